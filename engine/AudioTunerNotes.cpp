#include "engine/AudioTunerNotes.h"

#include "engine/AudioTuner.h"
#include "engine/AudioTunerHistory.h"

#include <algorithm>
#include <cmath>

namespace KavoAudio
{
namespace
{
// A frame further than this (semitones) from the sounding note is a jump.
constexpr double jumpDistance = 0.75;
// Two frames agree when they lie this close (semitones) ...
constexpr double agreeDistance = 0.5;
// ... and the second follows within a hop and a block of the first.
constexpr std::int64_t agreeSlackSamples = 512;
constexpr int framesToEndNote = 2;
// A frame this close (semitones) to the sounding note that the next frame does
// not confirm may be a turn of the note's vibrato: a wide one (60 cents) swings
// this far from one turn to the other.
constexpr double turnReach = 1.25;

// The onset window covers about the first 100 ms of a note.
constexpr double onsetWindowSeconds = 0.1;

// The tone colour counts as steady while each frame's timbre stays within this
// many harmonic numbers of its running mean (forgetting factor below).
constexpr double steadyTimbreDistance = 0.5;
constexpr double timbreForgetting = 0.8;

// The detector's stable flag: the chosen track has more than one frame of
// weight and a variance below this (semitones squared).
constexpr double stableVariance = 3.5;

// Frames more precise than half a cent count alike in the tracks, so a few
// excellent frames (the turns of a vibrato, which are measured best) cannot
// outweigh the rest of a note (semitones).
constexpr double precisionFloor = 0.005;

// The slow track averages a note over about a second, so each frame weighs in
// its mean by the time it stands for: an early look at the note's first
// moments (a frame of no samples) counts as this share of a step, or a
// vibrato's phase at the onset would linger in it.
constexpr double lookShareOfStep = 1.0e-3;
} // namespace

void AudioTunerNotes::Track::reset() noexcept
{
    frames.reset();
    weight = mean = variance = 0.0;
}

void AudioTunerNotes::Track::add (double note, double precision, double forgetting) noexcept
{
    frames.add (note, forgetting);
    if (weight <= 0.0)
    {
        weight = precision;
        mean = note;
        variance = 0.0;
        return;
    }
    const double kept = forgetting * weight;
    const double total = kept + precision;
    const double d = note - mean;
    mean += precision / total * d;
    variance = kept / total * (variance + precision / total * d * d);
    weight = total;
}

void AudioTunerNotes::Track::publishTo (PitchTrack& track) const noexcept
{
    track.set (frames.n, mean, variance);
}

AudioTunerNotes::AudioTunerNotes (AudioTuner& t, AudioTunerHistory& h)
    : tuner (t)
    , history (h)
    , statistics (t)
{
}

void AudioTunerNotes::setTiming (std::int64_t hopSamples, double sampleRate)
{
    hop = std::max<std::int64_t> (1, hopSamples);
    onsetWindowFrames = std::max (1, (int)std::lround (onsetWindowSeconds * sampleRate / (double)hop));
}

void AudioTunerNotes::process (const AudioTunerFrame& frame)
{
    if (tuner.closeStatsGroup.exchange (false))
        statistics.closePassage();

    if (frame.pitched)
    {
        if (inNote && std::abs (frame.note - fast.mean) <= jumpDistance)
        {
            missedFrames = 0;
            addTurnBefore (frame);
            numCandidates = 0;
            addFrame (frame);
            return;
        }
        if (const auto* agreeing = findAgreeing (frame))
        {
            const auto first = *agreeing;
            startNote (first);
            addFrame (frame);
            return;
        }
        // A pitch that no earlier frame confirms: it waits for the next frame,
        // and until then the detector reports no pitch.
        addCandidate (frame);
    }

    publishFrame ({});
    tuner.stable = false;
    if (inNote && ++missedFrames >= framesToEndNote)
    {
        // A jump that came as the note faded (the frame that ends it, say)
        // still waits for the next frame to confirm it.
        const int waiting = numCandidates;
        endNote();
        numCandidates = waiting;
    }
    if (!inNote)
        statistics.addSilence (frame.samples);
}

bool AudioTunerNotes::processLook (const AudioTunerFrame& look)
{
    if (!look.pitched || (inNote && std::abs (look.note - fast.mean) <= jumpDistance))
        return false;
    if (const auto* agreeing = findAgreeing (look))
    {
        const auto first = *agreeing;
        startNote (first);
        addFrame (look);
        return true;
    }
    addCandidate (look);
    return false;
}

bool AudioTunerNotes::showLook (const AudioTunerFrame& look)
{
    if (!look.pitched || !inNote || std::abs (look.note - fast.mean) > jumpDistance)
        return false;
    publishFrame (look);
    return true;
}

void AudioTunerNotes::addTurnBefore (const AudioTunerFrame& frame)
{
    // The frame before this one left the note, and this one is back on it: the
    // pitch moved and returned within a step. It was the note's own movement
    // (the turn of a wide vibrato, measured from a fast track that a note
    // begun at the other turn still holds there), not a new note, and counts
    // in the tracks like any other frame of the note.
    for (int i = numCandidates; --i >= 0;)
    {
        const auto& c = candidates[(size_t)i];
        if (c.samples <= 0)
            continue; // a look: the frames carry the tracks
        if (frame.position - c.position <= (double)(hop + agreeSlackSamples) &&
            std::abs (c.note - fast.mean) <= turnReach)
            addFrame (c);
        return;
    }
}

const AudioTunerFrame* AudioTunerNotes::findAgreeing (const AudioTunerFrame& frame) const
{
    for (int i = numCandidates; --i >= 0;)
    {
        const auto& c = candidates[(size_t)i];
        if (std::abs (frame.note - c.note) <= agreeDistance &&
            frame.position - c.position <= (double)(hop + agreeSlackSamples))
            return &c;
    }
    return nullptr;
}

void AudioTunerNotes::addCandidate (const AudioTunerFrame& frame)
{
    // Candidates older than the agreement window can confirm nothing any more.
    int kept = 0;
    for (int i = 0; i < numCandidates; ++i)
        if (frame.position - candidates[(size_t)i].position <= (double)(hop + agreeSlackSamples))
            candidates[(size_t)kept++] = candidates[(size_t)i];
    if (kept == maxCandidates)
    {
        std::move (candidates.begin() + 1, candidates.end(), candidates.begin());
        --kept;
    }
    candidates[(size_t)kept++] = frame;
    numCandidates = kept;
}

void AudioTunerNotes::publishFrame (const AudioTunerFrame& frame)
{
    tuner.valid = frame.pitched;
    tuner.partialCount = frame.pitched ? frame.numPartials : 0;
    tuner.timbre = frame.pitched ? (float)frame.timbre : -1.0f; // -1 also while a pitch came without partials
    if (frame.pitched)
        tuner.latestNote = frame.note;
}

void AudioTunerNotes::startNote (const AudioTunerFrame& first)
{
    endNote();
    inNote = true;
    tuner.noteActive = true;
    missedFrames = 0;
    numCandidates = 0;
    normal.reset();
    fast.reset();
    slow.reset();
    lastSlowPosition = -1.0;
    timbreRun.reset();
    noteStart = first.position;
    onsetFrames = onsetTimbreFrames = 0;
    tuner.onsetTimbre = 0.0;
    onsetPitchSum = onsetTimbreSum = 0.0;
    onsetPowerSum.fill (0.0);
    noteSamples = stableSamples = steadySamples = 0;
    for (int h = 0; h < AudioTuner::numHarmonicStats; ++h)
    {
        tuner.harmonicOnsetLevel[(size_t)h] = 0.0f;
        tuner.harmonicMinPower[(size_t)h] = 1.0e9f;
        tuner.harmonicMaxPower[(size_t)h] = 0.0f;
    }
    statistics.startNote();
    addFrame (first);
}

void AudioTunerNotes::addFrame (const AudioTunerFrame& frame)
{
    publishFrame (frame);

    const double sigma = std::max (frame.uncertainty, precisionFloor);
    const double precision = 1.0 / (sigma * sigma);
    normal.add (frame.note, precision, tuner.windDamping);
    fast.add (frame.note, precision, tuner.stringsDamping);
    // A step that comes soon after the look that started the note stands only
    // for the time since then.
    const double since = lastSlowPosition < 0.0 ? (double)frame.samples : frame.position - lastSlowPosition;
    const double share =
        frame.samples > 0 ? std::clamp (since / (double)frame.samples, lookShareOfStep, 1.0) : lookShareOfStep;
    lastSlowPosition = std::max (lastSlowPosition, frame.position);
    slow.add (frame.note, share * precision, tuner.voiceDamping);
    normal.publishTo (tuner.normalTrack);
    fast.publishTo (tuner.fastTrack);
    slow.publishTo (tuner.slowTrack);

    for (int h = 0; h < AudioTunerFrame::numHarmonics; ++h)
    {
        const float power = frame.harmonicPower[(size_t)h];
        if (power <= 0.0f)
            continue;
        tuner.harmonicMinPower[(size_t)h] = std::min (tuner.harmonicMinPower[(size_t)h].get(), power);
        tuner.harmonicMaxPower[(size_t)h] = std::max (tuner.harmonicMaxPower[(size_t)h].get(), power);
    }

    if (onsetFrames < onsetWindowFrames)
    {
        ++onsetFrames;
        onsetPitchSum += frame.note;
        tuner.onsetPitch = onsetPitchSum / onsetFrames;
        if (frame.timbre >= 0.0)
        {
            ++onsetTimbreFrames;
            onsetTimbreSum += frame.timbre;
            tuner.onsetTimbre = onsetTimbreSum / onsetTimbreFrames;
        }
        for (int h = 0; h < AudioTunerFrame::numHarmonics; ++h)
        {
            onsetPowerSum[(size_t)h] += frame.harmonicPower[(size_t)h];
            tuner.harmonicOnsetLevel[(size_t)h] = (float)(onsetPowerSum[(size_t)h] / onsetFrames);
        }
        if (onsetFrames == onsetWindowFrames && tuner.historyRecording)
            history.append ({ tuner.onsetPitch, tuner.onsetTimbre, tuner.peakLevel, noteStart });
    }

    if (frame.timbre >= 0.0)
    {
        const bool steady = timbreRun.n == 0.0 || std::abs (frame.timbre - timbreRun.mean) <= steadyTimbreDistance;
        timbreRun.add (frame.timbre, timbreForgetting);
        steadySamples = steady ? steadySamples + frame.samples : 0;
    }

    const auto& stabilityTrack = tuner.responseMode == 0 ? slow : normal;
    const bool isStable = stabilityTrack.frames.n > 1.0 && stabilityTrack.variance < stableVariance;
    tuner.stable = isStable;
    noteSamples += frame.samples;
    if (isStable)
        stableSamples += frame.samples;
    tuner.noteSamples = noteSamples;
    tuner.stableSamples = stableSamples;
    tuner.steadyToneSamples = steadySamples;

    const int mode = tuner.responseMode;
    const auto& statisticsTrack = mode == 0 ? slow : (mode == 2 ? fast : normal);
    statistics.addFrame (statisticsTrack.mean, frame.samples);
}

void AudioTunerNotes::endNote()
{
    if (!inNote)
        return;
    inNote = false;
    numCandidates = 0;
    missedFrames = 0;
    tuner.noteActive = false;
    tuner.stable = false;
    statistics.endNote();
}
} // namespace KavoAudio
