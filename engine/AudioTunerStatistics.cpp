/*
 * Measures each analysed pitch against its nearest note's target and feeds the result into three
 * tallies: the class counts of the current note, a record for the stretch spent on one nearest
 * note, and the passage that collects those records. addFrame() updates all three and copies the
 * live figures into the tuner. finishNoteRecord() turns a record into an entry of the passage, and
 * closePassage() hands the passage to the handler and clears it. A record is stored only while its
 * passage is open, so it has to be finished before the passage is reset.
 */
#include "engine/AudioTunerStatistics.h"

#include "engine/AudioTuner.h"
#include "model/TuningManager.h"

#include <algorithm>
#include <cmath>

namespace KavoAudio
{
namespace
{
// The nearest note changes only once the pitch lies this far (semitones) from
// the current one's target, so a note played near a quarter tone does not flip
// between two neighbours from frame to frame.
constexpr double nearestNoteHysteresis = 0.55;

// A note record needs this many frames to count: shorter ones are attacks,
// slides or noise.
constexpr int minRecordFrames = 2;

double wallClockSeconds()
{
    return (double)juce::Time::currentTimeMillis() * 0.001;
}

// An empty total gives 0 instead of a division by zero, as happens when startNote() publishes
// counts it has just cleared.
float shareOf (std::int64_t part, std::int64_t whole)
{
    return whole > 0 ? (float)((double)part / (double)whole) : 0.0f;
}
} // namespace

AudioTunerStatistics::AudioTunerStatistics (AudioTuner& t)
    : tuner (t)
{
}

double AudioTunerStatistics::sampleRate() const
{
    return tuner.sampleRate.get();
}

// The result is in semitones on the same scale as the pitch. Without a temperament, or without a
// tuning manager, the note number itself is the target.
double AudioTunerStatistics::targetOf (int note) const
{
    const auto* manager = tuner.tuningManager.get();
    if (tuner.useCustomTemperament && manager != nullptr)
        return manager->applyTemperament ((float)note, tuner.temperamentKey);
    return note;
}

void AudioTunerStatistics::addFrame (double pitch, std::int64_t samples)
{
    // With an untempered target, a pitch of 60.52 stays on note 60, while 60.56 passes the limit
    // and rounds to 61. Under a temperament the limit is measured from the shifted target but the
    // rounding goes to whole notes, so it can give the same note again, and then nothing restarts.
    if (nearestNote < 0 || std::abs (pitch - targetOf (nearestNote)) > nearestNoteHysteresis)
    {
        const int nearest = (int)std::lround (pitch);
        if (nearest != nearestNote)
        {
            // The record is filed under nearestNote, so it must be finished before the new number
            // replaces the old one.
            finishNoteRecord();
            nearestNote = nearest;
            gridSamples = inTuneNoteSamples = 0;
        }
    }

    // An early look at an onset stands for no samples of its own: it sets the
    // nearest note but is no part of the note's measurements.
    if (samples <= 0)
        return;

    const double offset = pitch - targetOf (nearestNote); // semitones
    const double distance = std::abs (offset);
    const bool inTune = distance <= tuner.inTuneLowerBound;
    const bool near = !inTune && distance <= tuner.inTuneUpperBound;
    const bool far = !inTune && !near;
    // Index into noteCounts, with flat one above sharp in each pair: a far pitch with an offset of
    // -0.4 gives 3 + 1 = 4.
    const int noteClass = inTune ? 0 : (near ? 1 : 3) + (offset < 0.0 ? 1 : 0);
    noteCounts[noteClass] += samples;

    gridSamples += samples;
    if (inTune)
        inTuneNoteSamples += samples;

    const double now = wallClockSeconds();
    if (!passage.open)
    {
        passage.open = true;
        passage.startTime = now;
    }
    passage.lastPitchTime = now;
    passage.silentSamples = 0;
    passage.samples += samples;
    passage.inTune += inTune ? samples : 0;
    passage.near += near ? samples : 0;
    passage.far += far ? samples : 0;

    if (!record.open)
    {
        record = {};
        record.open = true;
        record.startTime = now;
    }
    const double cents = offset * 100.0;
    record.offset.add (cents);
    record.absoluteOffsetSum += std::abs (cents);
    // The first frame seeds both extremes. Starting from the default 0 would leave minOffset at 0
    // for a note that is sharp throughout.
    record.minOffset = record.frames == 0 ? cents : std::min (record.minOffset, cents);
    record.maxOffset = record.frames == 0 ? cents : std::max (record.maxOffset, cents);
    ++record.frames;
    if (cents > 0.0)
    {
        ++record.sharpFrames;
        record.sharpSum += cents;
    }
    else if (cents < 0.0)
    {
        ++record.flatFrames;
        record.flatSum += cents;
    }
    record.samples += samples;
    record.inTune += inTune ? samples : 0;
    record.near += near ? samples : 0;
    record.far += far ? samples : 0;

    publishNoteCounters();
    tuner.passageSamples = passage.samples;
    tuner.passageInTuneRatio = shareOf (passage.inTune, passage.samples);
    tuner.passageNearRatio = shareOf (passage.near, passage.samples);
    tuner.passageFarRatio = shareOf (passage.far, passage.samples);
}

void AudioTunerStatistics::publishNoteCounters()
{
    tuner.gridSamples = gridSamples;
    tuner.inTuneNoteSamples = inTuneNoteSamples;
    tuner.inTuneSamples = noteCounts[0];
    tuner.sharpSamples = noteCounts[1];
    tuner.flatSamples = noteCounts[2];
    tuner.farSharpSamples = noteCounts[3];
    tuner.farFlatSamples = noteCounts[4];
    const auto all = noteCounts[0] + noteCounts[1] + noteCounts[2] + noteCounts[3] + noteCounts[4];
    tuner.noteRatios[0] = shareOf (noteCounts[0], all);
    tuner.noteRatios[1] = shareOf (noteCounts[1] + noteCounts[2], all);
    tuner.noteRatios[2] = shareOf (noteCounts[3] + noteCounts[4], all);
}

void AudioTunerStatistics::addSilence (std::int64_t samples)
{
    if (!passage.open)
        return;
    passage.silentSamples += samples;
    // The reset time is in seconds: 2 s at 48000 Hz makes 96000 samples. A pitched frame sets the
    // count back to 0, so separate short gaps do not add up to a close.
    if ((double)passage.silentSamples >= tuner.statsResetTime * sampleRate())
        closePassage();
}

void AudioTunerStatistics::startNote()
{
    finishNoteRecord();
    std::fill (std::begin (noteCounts), std::end (noteCounts), 0);
    publishNoteCounters();
}

void AudioTunerStatistics::endNote()
{
    finishNoteRecord();
}

void AudioTunerStatistics::finishNoteRecord()
{
    if (!record.open)
        return;
    record.open = false;
    // A record that is too short is dropped, but its samples stay in the passage's shares, which
    // addFrame() counted as they came in.
    if (record.frames < minRecordFrames || !passage.open)
        return;

    NoteStatsInfo n;
    n.note = nearestNote;
    // The averages weigh every frame alike, however many samples it stood for, while the duration
    // and the three tuning shares go by samples.
    n.avgOffset = (float)record.offset.mean;
    n.avgAbsOffset = (float)(record.absoluteOffsetSum / record.frames);
    n.duration = (float)((double)record.samples / sampleRate());
    n.stdev = (float)record.offset.standardDeviation();
    n.minOffset = (float)record.minOffset;
    n.maxOffset = (float)record.maxOffset;
    n.inTuneRatio = shareOf (record.inTune, record.samples);
    n.outTuneRatio = shareOf (record.near, record.samples);
    n.farOutTuneRatio = shareOf (record.far, record.samples);
    n.count = record.frames;
    n.sharpCount = record.sharpFrames;
    n.flatCount = record.flatFrames;
    n.sharpOffset = record.sharpFrames > 0 ? (float)(record.sharpSum / record.sharpFrames) : 0.0f;
    n.flatOffset = record.flatFrames > 0 ? (float)(record.flatSum / record.flatFrames) : 0.0f;
    n.timestamp = record.startTime;
    passage.info.notes.push_back (n);
}

void AudioTunerStatistics::closePassage()
{
    // Comes first because the open record may still add the note that makes the list non-empty.
    finishNoteRecord();
    if (passage.open && !passage.info.notes.empty())
    {
        auto& info = passage.info;
        info.timestamp = passage.startTime;
        // This span runs from the first pitched frame to the last, so it includes pauses between
        // notes but not the silence that closed the passage. activeDuration adds up the notes' own
        // lengths instead.
        info.duration = (float)(passage.lastPitchTime - passage.startTime);
        info.activeDuration = 0.0f;
        for (const auto& n : info.notes)
            info.activeDuration += n.duration;
        info.gapThreshold = tuner.statsResetTime;
        info.inTuneRatio = shareOf (passage.inTune, passage.samples);
        info.outTuneRatio = shareOf (passage.near, passage.samples);
        info.farOutTuneRatio = shareOf (passage.far, passage.samples);
        info.aReference = tuner.referenceFrequency;
        info.rootKey = (int)tuner.temperamentKey.get();
        info.temperament = tuner.useCustomTemperament ? juce::String() : juce::String ("Equal");
        info.mode = tuner.instrumentFamily;
        info.outputType = 0;
        if (auto* handler = tuner.statsHandler.get())
            handler->pushPitchStats (info);
    }
    // Runs even when nothing was handed over, so the next passage starts with no notes or counts
    // from this one.
    resetPassage();
}

void AudioTunerStatistics::resetPassage()
{
    passage = {};
    tuner.passageSamples = 0;
    for (auto& r : tuner.statsRatios)
        r = 0.0f;
}
} // namespace KavoAudio
