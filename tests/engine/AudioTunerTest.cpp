#include "engine/AudioTuner.h"

#include "TunerTestSignals.h"
#include "model/TuningManager.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using KavoAudio::AudioTuner;
using tunertest::feed;
using tunertest::midiOf;
using tunertest::Signal;
using tunertest::Tone;

namespace
{
std::unique_ptr<AudioTuner> makeTuner (double sampleRate)
{
    auto tuner = std::make_unique<AudioTuner> (AudioTuner::AnalysisThread::caller);
    tuner->upperFrequency = 10000.0f;
    tuner->prepareToAnalyse (sampleRate);
    return tuner;
}

const Tone violinA{ 440.0, { 0.20, 0.15, 0.10, 0.08, 0.05, 0.03 } };

struct Layout
{
    int blockSize, numChannels, channelSetting, signalChannel;
    double sampleRate;
};

void PrintTo (const Layout& c, std::ostream* os)
{
    *os << "block " << c.blockSize << ", " << c.numChannels << " channel(s), channel setting " << c.channelSetting
        << ", " << c.sampleRate << " Hz";
}

class AudioTunerLayouts : public ::testing::TestWithParam<Layout>
{
};
} // namespace

// The callback takes the analysed channel (clamped to what the device delivers)
// whatever the block size, and the published pitch, level, tracks and partials
// follow the tone.
TEST_P (AudioTunerLayouts, PublishesTheToneOfTheAnalysedChannel)
{
    const auto layout = GetParam();
    auto tuner = makeTuner (layout.sampleRate);
    tuner->inputChannel = layout.channelSetting;
    Signal signal (layout.sampleRate);
    const Tone tone{ 261.0, { 0.2, 0.1, 0.08, 0.05 } };
    signal.addSilence (0.2);
    signal.addTone (tone, 1.0);
    feed (*tuner, signal.get(), layout.blockSize, layout.numChannels, layout.signalChannel);

    const double truth = midiOf (tone.frequency);
    EXPECT_TRUE (tuner->valid);
    EXPECT_TRUE (tuner->noteActive);
    EXPECT_NEAR (tuner->latestNote, truth, 0.001);
    EXPECT_NEAR (tuner->normalTrack.mean, truth, 0.001);
    EXPECT_NEAR (tuner->slowTrack.mean, truth, 0.001);
    EXPECT_NEAR (tuner->fastTrack.mean, truth, 0.001);
    EXPECT_GT (tuner->fastTrack.weight, 2.0);
    EXPECT_LT (tuner->normalTrack.variance, 1.0e-4);
    EXPECT_TRUE (tuner->stable);
    EXPECT_EQ (tuner->partialCount, 4);
    EXPECT_NEAR (tuner->peakLevel, 0.43, 0.05); // the four partials peak near 0.43
    EXPECT_DOUBLE_EQ (tuner->getSampleRate(), layout.sampleRate);

    std::vector<std::pair<int, double>> harmonics;
    ASSERT_EQ (tuner->getCurrentHarmonics (harmonics), 4);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (harmonics[(size_t)k].first, k + 1);
        EXPECT_NEAR (harmonics[(size_t)k].second, tone.partialFrequency (k + 1), 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P (BlockSizesAndChannels, AudioTunerLayouts,
                          ::testing::Values (Layout{ 64, 1, 0, 0, 48000.0 }, Layout{ 480, 2, 1, 1, 44100.0 },
                                             Layout{ 512, 2, 0, 0, 48000.0 },
                                             Layout{ 1024, 2, 7, 1, 48000.0 }, // beyond the device: the last channel
                                             Layout{ 4096, 1, 3, 0, 96000.0 }, Layout{ 333, 1, -2, 0, 44100.0 }));

TEST (AudioTuner, ReportsNothingForSilenceNoiseOrInputlessBlocks)
{
    auto tuner = makeTuner (48000.0);
    Signal signal (48000.0);
    signal.addSilence (0.5);
    signal.addSilence (1.5, 0.05); // white noise at -26 dBFS
    for (size_t at = 0; at < signal.size(); at += 512)
    {
        feed (*tuner, signal.get(), 512, 1, 0, at, at + 512);
        ASSERT_FALSE (tuner->valid) << "at sample " << at;
        ASSERT_EQ (tuner->partialCount, 0);
    }
    EXPECT_FALSE (tuner->noteActive);
    EXPECT_FLOAT_EQ (tuner->timbre, -1.0f);
    EXPECT_GT (tuner->peakLevel, 0.1f);

    // A device without inputs delivers nothing to analyse; outputs are silenced.
    const auto steps = tuner->getAnalysisStepCount();
    float out[256];
    std::fill (std::begin (out), std::end (out), 1.0f);
    float* outputs[] = { out };
    tuner->audioDeviceIOCallbackWithContext (nullptr, 0, outputs, 1, 256, {});
    tuner->analysePending();
    EXPECT_EQ (tuner->getAnalysisStepCount(), steps);
    EXPECT_TRUE (std::all_of (std::begin (out), std::end (out), [] (float x) { return x == 0.0f; }));
}

// Notes are measured against the reference pitch; the spectrum covers the
// requested bins with bin k at k * sampleRate / analysisSize.
TEST (AudioTuner, FollowsTheReferencePitchAndPublishesTheSpectrum)
{
    auto tuner = makeTuner (48000.0);
    tuner->referenceFrequency = 442.0;
    tuner->spectrumBins = 1001; // kept as a multiple of 4
    Signal signal (48000.0);
    signal.addTone ({ 442.0 * std::pow (2.0, 3.0 / 12.0), { 0.2, 0.1 } }, 0.8); // C5 at A = 442
    feed (*tuner, signal.get(), 512);

    EXPECT_NEAR (tuner->latestNote, 72.0, 0.001);
    EXPECT_EQ (tuner->analysisSize, 8192);
    EXPECT_EQ (tuner->currentFrame, 8192);
    EXPECT_EQ (tuner->keptBins, 1000);
    const double binWidth = tuner->sampleRate / tuner->analysisSize;
    const auto peakBin = [&] (double hz)
    {
        int best = 0;
        for (int k = (int)(hz / binWidth) - 3; k <= (int)(hz / binWidth) + 3; ++k)
            if (tuner->spectrum[(size_t)k] > tuner->spectrum[(size_t)best])
                best = k;
        return best;
    };
    const double f0 = 442.0 * std::pow (2.0, 3.0 / 12.0);
    EXPECT_NEAR (peakBin (f0) * binWidth, f0, binWidth);
    EXPECT_NEAR (peakBin (2.0 * f0) * binWidth, 2.0 * f0, binWidth);
    // 0.2 amplitude under a Hann window of 8192: about (0.2 * 8192 / 4)^2 at the peak.
    EXPECT_NEAR (10.0 * std::log10 (tuner->spectrum[(size_t)peakBin (f0)]),
                 10.0 * std::log10 (std::pow (0.2 * 2048.0, 2.0)), 1.5);
    EXPECT_LT (tuner->spectrum[(size_t)peakBin (f0) + 40], tuner->spectrum[(size_t)peakBin (f0)] * 1.0e-6f);
}

// A new frame takes effect at the next analysis step, which then sets the
// initialised flag again; the overlap sets the hop.
TEST (AudioTuner, SetsUpARequestedFrameAtTheNextStep)
{
    auto tuner = makeTuner (48000.0);
    Signal signal (48000.0);
    signal.addTone (violinA, 1.0);
    feed (*tuner, signal.get(), 512, 1, 0, 0, 24000);
    EXPECT_TRUE (tuner->analysisInitialised);
    EXPECT_EQ (tuner->currentFrame, 8192);

    tuner->requestedFrame = 1500; // the power of two at or above it
    tuner->overlap = 0;           // used as 1
    tuner->analysisInitialised = false;
    const auto before = tuner->getAnalysisStepCount();
    feed (*tuner, signal.get(), 512, 1, 0, 24000, 24000 + 20 * 512);
    EXPECT_TRUE (tuner->analysisInitialised);
    EXPECT_EQ (tuner->currentFrame, 2048);
    EXPECT_EQ (tuner->analysisSize, 2048);
    EXPECT_EQ (tuner->getAnalysisStepCount() - before, 5); // one step per 2048 samples
    EXPECT_NEAR (tuner->latestNote, 69.0, 0.01);
}

// A stiff string's upper partials run sharp; what a tuner must show is the
// pitch of the first partial, not a fundamental pulled up by the upper ones.
TEST (AudioTuner, ReportsTheFirstPartialOfAStiffString)
{
    auto tuner = makeTuner (48000.0);
    Tone string{ 110.0, { 0.2, 0.2, 0.15, 0.12, 0.1, 0.08, 0.06, 0.05, 0.04, 0.03, 0.03, 0.02 } };
    string.stiffness = 3.0e-4; // partial 12 lies 35 cents sharp of 12 times partial 1 / sqrt (1 + B)
    Signal signal (48000.0);
    signal.addTone (string, 1.2);
    feed (*tuner, signal.get(), 512);
    EXPECT_NEAR (tuner->latestNote, midiOf (string.partialFrequency (1)), 0.003);
}

namespace
{
struct PassageCollector : KavoAudio::PitchStatsHandler
{
    std::vector<KavoAudio::PitchStatsInfo> passages;
    void pushPitchStats (const KavoAudio::PitchStatsInfo& passage) override { passages.push_back (passage); }
};
} // namespace

// Notes played without a long gap form one passage; the reset time of silence
// (or the close request) hands it to the statistics handler with one record
// per note, measured against the in-tune and near bounds.
TEST (AudioTuner, HandsEachPassageToTheStatisticsHandler)
{
    auto tuner = makeTuner (48000.0);
    PassageCollector collector;
    tuner->statsHandler = &collector;
    tuner->statsResetTime = 0.5f;
    tuner->inTuneLowerBound = 0.05f;
    tuner->inTuneUpperBound = 0.30f;
    tuner->instrumentFamily = 1;
    const double sharpE5 = 659.255 * std::pow (2.0, 0.2 / 12.0); // 20 cents sharp: near, not in tune

    Signal signal (48000.0);
    signal.addSilence (0.2);
    signal.addTone (violinA, 1.0);
    const auto firstEnd = signal.size();
    signal.addSilence (0.3);
    signal.addTone ({ sharpE5, { 0.2, 0.1, 0.05 } }, 1.0);
    const auto secondEnd = signal.size();
    signal.addSilence (1.0);

    feed (*tuner, signal.get(), 512, 1, 0, 0, firstEnd);
    EXPECT_GT (tuner->inTuneNoteSamples, 30000);
    EXPECT_EQ (tuner->inTuneNoteSamples, tuner->gridSamples);
    EXPECT_FLOAT_EQ (tuner->noteRatios[0], 1.0f);
    EXPECT_FLOAT_EQ (tuner->passageInTuneRatio, 1.0f);

    feed (*tuner, signal.get(), 512, 1, 0, firstEnd, secondEnd);
    EXPECT_EQ (tuner->inTuneNoteSamples, 0); // a new nearest note, never in tune
    EXPECT_FLOAT_EQ (tuner->noteRatios[1], 1.0f);
    EXPECT_GT (tuner->sharpSamples, 30000);
    EXPECT_NEAR (tuner->passageInTuneRatio, 0.5f, 0.1f);
    EXPECT_NEAR (tuner->passageNearRatio, 0.5f, 0.1f);
    EXPECT_TRUE (collector.passages.empty()); // the gap was shorter than the reset time

    feed (*tuner, signal.get(), 512, 1, 0, secondEnd);
    ASSERT_EQ (collector.passages.size(), 1u);
    const auto& passage = collector.passages[0];
    ASSERT_EQ (passage.notes.size(), 2u);
    EXPECT_EQ (passage.notes[0].note, 69);
    // Frames that hold the abrupt start or end of a tone are off by a cent or two.
    EXPECT_NEAR (passage.notes[0].avgOffset, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ (passage.notes[0].inTuneRatio, 1.0f);
    EXPECT_EQ (passage.notes[1].note, 76);
    EXPECT_NEAR (passage.notes[1].avgOffset, 20.0f, 0.5f);
    EXPECT_FLOAT_EQ (passage.notes[1].outTuneRatio, 1.0f);
    EXPECT_GT (passage.notes[1].sharpCount, 10);
    EXPECT_EQ (passage.notes[1].flatCount, 0);
    EXPECT_NEAR (passage.activeDuration, 2.1f, 0.3f); // the frames reach a frame past each tone
    EXPECT_FLOAT_EQ (passage.gapThreshold, 0.5f);
    EXPECT_EQ (passage.mode, 1);
    EXPECT_EQ (passage.temperament, "Equal");
    EXPECT_DOUBLE_EQ (passage.aReference, 440.0);
    EXPECT_NEAR (passage.timestamp, juce::Time::currentTimeMillis() * 0.001, 60.0);
    EXPECT_EQ (tuner->passageSamples, 0); // the live statistics start afresh
    EXPECT_FLOAT_EQ (tuner->passageInTuneRatio, 0.0f);

    std::vector<KavoAudio::AudioTunerHistoryInfo> starts;
    ASSERT_EQ (tuner->readHistory (starts), 2);
    EXPECT_NEAR (starts[0].note, 69.0, 0.05);
    EXPECT_NEAR (starts[1].note, midiOf (sharpE5), 0.05);
    EXPECT_NEAR (starts[0].time, 0.2 * 48000.0, 0.06 * 48000.0);
    EXPECT_NEAR (starts[1].time, (double)firstEnd + 0.3 * 48000.0, 0.06 * 48000.0);

    // A close request ends the passage at the next step, while the note sounds.
    Signal more (48000.0);
    more.addTone (violinA, 0.6);
    feed (*tuner, more.get(), 512);
    tuner->closeStatsGroup = true;
    feed (*tuner, more.get(), 512, 1, 0, 0, 4096);
    EXPECT_FALSE (tuner->closeStatsGroup);
    ASSERT_EQ (collector.passages.size(), 2u);
    EXPECT_EQ (collector.passages[1].notes.size(), 1u);
}

// The history ring takes note starts only while recording, forgets the sounding
// note on request, and consuming or clearing moves the read position.
TEST (AudioTuner, ControlsTheHistoryOfNoteStarts)
{
    auto tuner = makeTuner (48000.0);
    Signal signal (48000.0);
    for (int i = 0; i < 3; ++i)
    {
        signal.addTone (violinA, 0.5);
        signal.addSilence (0.3);
    }
    const size_t third = signal.size() / 3;
    tuner->setHistoryRecording (false);
    feed (*tuner, signal.get(), 512, 1, 0, 0, third);
    EXPECT_EQ (tuner->getHistoryWritePosition(), 0u);

    tuner->setHistoryRecording (true);
    feed (*tuner, signal.get(), 512, 1, 0, third, 2 * third);
    std::vector<KavoAudio::AudioTunerHistoryInfo> records;
    EXPECT_EQ (tuner->readHistory (records), 1);
    EXPECT_EQ (tuner->consumeHistory (records), 1);
    EXPECT_EQ (tuner->getHistoryReadPosition(), 1u);
    EXPECT_EQ (tuner->readHistory (records), 0);

    // Clearing the note start in the middle of a note starts a second record.
    Signal longNote (48000.0);
    longNote.addTone (violinA, 1.2);
    feed (*tuner, longNote.get(), 512, 1, 0, 0, 24000);
    tuner->clearNoteStart();
    feed (*tuner, longNote.get(), 512, 1, 0, 24000);
    EXPECT_EQ (tuner->getHistoryWritePosition(), 3u);
    tuner->clearHistory();
    EXPECT_EQ (tuner->readHistory (records), 0);
}

// When the device stops, no stale note stays on show and the passage played
// so far is not lost.
TEST (AudioTuner, EndsTheNoteAndThePassageWhenTheDeviceStops)
{
    auto tuner = makeTuner (48000.0);
    PassageCollector collector;
    tuner->statsHandler = &collector;
    Signal signal (48000.0);
    signal.addTone (violinA, 0.8);
    feed (*tuner, signal.get(), 512);
    ASSERT_TRUE (tuner->valid);

    tuner->audioDeviceStopped();
    tuner->analysePending();
    EXPECT_FALSE (tuner->valid);
    EXPECT_FALSE (tuner->noteActive);
    EXPECT_EQ (tuner->partialCount, 0);
    EXPECT_FLOAT_EQ (tuner->peakLevel, 0.0f);
    ASSERT_EQ (collector.passages.size(), 1u);
    EXPECT_EQ (collector.passages[0].notes.size(), 1u);

    // A restarted device is analysed afresh.
    tuner->prepareToAnalyse (44100.0);
    Signal again (44100.0);
    again.addTone (violinA, 0.8);
    feed (*tuner, again.get(), 512);
    EXPECT_DOUBLE_EQ (tuner->sampleRate, 44100.0);
    EXPECT_NEAR (tuner->latestNote, 69.0, 0.001);
}

// With a temperament on, notes are measured against their tempered pitch in the
// key: a just major third above C is in tune, while in equal temperament it is
// 13.7 cents flat.
TEST (AudioTuner, MeasuresNotesAgainstTheTemperamentInTheKey)
{
    KavoAudio::TuningManager tuning;
    tuning.populateDefaults(); // the first temperament is just intonation
    const double justE4 = 64.0 - 0.13686;
    const Tone e4{ 440.0 * std::pow (2.0, (justE4 - 69.0) / 12.0), { 0.2, 0.1, 0.05 } };

    for (const bool tempered : { true, false })
    {
        auto tuner = makeTuner (48000.0);
        PassageCollector collector;
        tuner->statsHandler = &collector;
        tuner->tuningManager = &tuning;
        tuner->useCustomTemperament = tempered;
        tuner->temperamentKey = 0.0f; // C
        Signal signal (48000.0);
        signal.addTone (e4, 1.0);
        feed (*tuner, signal.get(), 512);
        EXPECT_NEAR (tuner->latestNote, justE4, 0.001); // the reported pitch itself is not tempered
        tuner->closeStatsGroup = true;
        feed (*tuner, signal.get(), 512, 1, 0, 0, 2048);
        ASSERT_EQ (collector.passages.size(), 1u);
        const auto& note = collector.passages[0].notes.at (0);
        EXPECT_EQ (note.note, 64);
        EXPECT_NEAR (note.avgOffset, tempered ? 0.0f : -13.686f, 0.3f);
        EXPECT_EQ (collector.passages[0].temperament, tempered ? "" : "Equal");
        EXPECT_GT (tempered ? note.inTuneRatio : note.outTuneRatio, 0.9f);
    }
}

namespace
{
constexpr double playRate = 48000.0;
constexpr int playBlock = 512;

/** A harmonic tone whose pitch follows pitchAt (seconds from its start, in
    fractional MIDI notes), partial k (from 1) at amplitude amplitudes[k - 1]. */
std::vector<float> playedTone (const std::vector<double>& amplitudes, double seconds,
                               const std::function<double (double)>& pitchAt)
{
    std::vector<float> out ((size_t)(seconds * playRate));
    std::vector<double> phases (amplitudes.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double f = 440.0 * std::exp2 ((pitchAt ((double)i / playRate) - 69.0) / 12.0);
        double x = 0.0;
        for (size_t k = 0; k < phases.size(); ++k)
        {
            x += amplitudes[k] * std::sin (phases[k]);
            phases[k] += 2.0 * std::numbers::pi * f * (double)(k + 1) / playRate;
        }
        out[i] = (float)x;
    }
    return out;
}

std::vector<float> silenceThen (double seconds, std::vector<float> sound)
{
    sound.insert (sound.begin(), (size_t)(seconds * playRate), 0.0f);
    return sound;
}

/** A mains hum's fundamental and the levels of its harmonics 1.. */
struct HumSeries
{
    double frequency;
    std::vector<double> levels;
};

/** 50 Hz and its harmonics 2 to 6, the odd ones stronger. */
const HumSeries mainsHum{ 50.02, { 1.0, 0.25, 0.5, 0.15, 0.3, 0.1 } };

/** The RMS of a sum of sine partials of these amplitudes. */
double rmsOf (const std::vector<double>& amplitudes)
{
    double power = 0.0;
    for (double a : amplitudes)
        power += 0.5 * a * a;
    return std::sqrt (power);
}

/** Adds hum `db` below a tone whose partials have these amplitudes. */
void addHum (std::vector<float>& signal, const std::vector<double>& toneAmplitudes, double db,
             const HumSeries& hum = mainsHum)
{
    const double scale = rmsOf (toneAmplitudes) * std::pow (10.0, -db / 20.0) / rmsOf (hum.levels);
    for (size_t i = 0; i < signal.size(); ++i)
        for (size_t k = 0; k < hum.levels.size(); ++k)
            signal[i] +=
                (float)(scale * hum.levels[k] *
                        std::sin (2.0 * std::numbers::pi * hum.frequency * (double)(k + 1) * (double)i / playRate +
                                  (double)k));
}

struct Reading
{
    double seconds; // end of the frame analysed
    bool valid;
    double note, slowPitch;
};

/** Feeds the signal in blocks and keeps what each analysis step published. */
std::vector<Reading> play (AudioTuner& tuner, const std::vector<float>& signal)
{
    struct Recorder : AudioTuner::Listener
    {
        std::vector<Reading> readings;
        void analysisStepFinished (AudioTuner& t, double framePosition) override
        {
            readings.push_back ({ framePosition / playRate, t.valid, t.latestNote, t.slowPitch });
        }
    } recorder;
    tuner.setListener (&recorder);
    feed (tuner, signal, playBlock);
    tuner.setListener (nullptr);
    return recorder.readings;
}

/** Seconds from onset to the first reading within cents of the note; -1: none. */
double firstCloseReading (const std::vector<Reading>& readings, double onset, double note, double cents)
{
    for (const auto& r : readings)
        if (r.seconds >= onset && r.valid && std::abs (r.note - note) * 100.0 <= cents)
            return r.seconds - onset;
    return -1.0;
}

/** The first reading after onset half a semitone or more off the note; null: none. */
const Reading* firstWrongReading (const std::vector<Reading>& readings, double onset, double note)
{
    for (const auto& r : readings)
        if (r.seconds > onset && r.valid && std::abs (r.note - note) >= 0.5)
            return &r;
    return nullptr;
}

/** Plays the signal, whose note begins at `onset`: the note is read within
    10 cents in `within` seconds, and no reading is half a semitone or more
    off it. */
void expectStart (const std::vector<float>& signal, double onset, double note, double within)
{
    auto tuner = makeTuner (playRate);
    const auto readings = play (*tuner, signal);
    const double delay = firstCloseReading (readings, onset, note, 10.0);
    EXPECT_GE (delay, 0.0) << "note " << note;
    EXPECT_LE (delay, within) << "note " << note;
    if (const auto* wrong = firstWrongReading (readings, onset, note))
        ADD_FAILURE() << "note " << note << " read as " << wrong->note << " at " << wrong->seconds - onset;
}

/** The tone after 0.4 s of silence starts in 50 ms, in its own octave. */
void expectStartInOwnOctave (const std::vector<float>& tone, double note)
{
    expectStart (silenceThen (0.4, tone), 0.4, note, 0.05);
}

const std::vector<double> richTone{ 0.1, 0.08, 0.06, 0.05, 0.04, 0.03, 0.025, 0.02 };
} // namespace

// A vibrato 40 cents deep bends every partial: the detector follows the pitch
// as it moves, within a few cents, and never falls to another octave. A low
// note's wide vibrato dips at its troughs just below what the follow frame
// resolves; with four steps to a cycle the troughs fall on the same steps, and
// they are read as closely as the rest.
TEST (AudioTuner, FollowsAVibratoWithoutOctaveErrors)
{
    struct Case
    {
        double centre, depth, rate; // MIDI note, semitones, Hz
        double followed;            // semitones: most readings this close to the pitch
    };
    for (const auto& c : { Case{ 57.0, 0.4, 6.0, 0.05 }, Case{ 76.0, 0.4, 6.0, 0.05 }, Case{ 91.0, 0.4, 6.0, 0.05 },
                           Case{ 40.2, 0.43, 5.9, 0.05 } }) // A3, E5, G6, E2
    {
        const double centre = c.centre;
        auto tuner = makeTuner (playRate);
        const auto pitchAt = [c] (double t)
        { return c.centre + c.depth * std::sin (2.0 * std::numbers::pi * c.rate * t); };
        const auto readings = play (*tuner, silenceThen (0.3, playedTone (richTone, 1.5, pitchAt)));
        int valid = 0, settled = 0, close = 0;
        double slowSum = 0.0;
        for (const auto& r : readings)
        {
            if (r.seconds < 0.3 + 0.3)
                continue;
            ++settled;
            if (!r.valid)
                continue;
            ++valid;
            slowSum += r.slowPitch;
            // A frame's pitch is that of its centre, some 20 ms before its end.
            double nearest = 1.0e9;
            for (double lag = 0.0; lag <= 0.03; lag += 0.001)
                nearest = std::min (nearest, std::abs (r.note - pitchAt (r.seconds - 0.3 - lag)));
            ASSERT_LT (nearest, 0.5) << "centre " << centre << " at " << r.seconds;
            close += nearest < c.followed ? 1 : 0;
        }
        EXPECT_GT (valid, settled * 9 / 10) << "centre " << centre;
        EXPECT_GT (close, valid * 9 / 10) << "centre " << centre;
        // The slow track swings a little with the vibrato, about its centre.
        EXPECT_NEAR (slowSum / valid, centre, 0.03) << "centre " << centre;
    }
}

// A bend of a few tenths of a semitone over a note moves the pitch slowly:
// slowly enough that the long frame's pitch at times stands and at times gives
// way to the short frame's, which trails the sound less (the more often, the
// noisier the note: noise widens how far apart the two may read and agree).
// Every reading keeps one lag all the same, so that, at the lag that fits
// best, half the readings lie within a fifth of a cent of the bend (a long
// frame that trails by its own lag put the median above half a cent).
TEST (AudioTuner, ReadsASlowBendWithOneLag)
{
    struct Case
    {
        double centre, cents; // MIDI note; the bend runs from centre - cents to centre + cents
        double snr;           // dB
    };
    constexpr double onset = 0.3;
    static constexpr double seconds = 1.2;
    for (const auto& c : { Case{ 69.0, 15.0, 10.0 }, Case{ 64.0, 20.0, 10.0 }, Case{ 81.0, 25.0, 10.0 } })
    {
        const auto pitchAt = [c] (double t)
        {
            t = std::clamp (t, 0.0, seconds);
            return c.centre + c.cents / 100.0 * std::sin (std::numbers::pi * t / seconds - 0.5 * std::numbers::pi);
        };
        auto tuner = makeTuner (playRate);
        auto signal = silenceThen (onset, playedTone (richTone, seconds, pitchAt));
        std::mt19937 rng (3);
        std::normal_distribution<float> noise (0.0f, (float)(rmsOf (richTone) * std::pow (10.0, -c.snr / 20.0)));
        for (auto& x : signal)
            x += noise (rng);
        const auto readings = play (*tuner, signal);
        double best = 1.0e9;
        for (double lag = 0.0; lag <= 0.1; lag += 0.002)
        {
            std::vector<double> errors;
            for (const auto& r : readings)
                if (r.valid && r.seconds >= onset + 0.25 && r.seconds < onset + seconds)
                    errors.push_back (std::abs (r.note - pitchAt (r.seconds - onset - lag)) * 100.0);
            ASSERT_FALSE (errors.empty());
            std::sort (errors.begin(), errors.end());
            best = std::min (best, errors[errors.size() / 2]);
        }
        EXPECT_LT (best, 0.2) << "centre " << c.centre; // cents, median at the best lag
    }
}

// Mains hum 10 dB below the note is neither read while nothing is played nor
// taken for the note's fundamental; a note whose partials lie near the hum's
// is still read to a hundredth of a cent. Nor does a hum partial some per cent
// below the octave under an organ note with a quint rank pass for that
// octave's fundamental. An E1 with a weak fundamental, whose samples repeat
// better after half its period with the hum under it, is not read an octave
// up in its first readings either.
TEST (AudioTuner, ReadsTheNoteAndNotTheHumUnderIt)
{
    struct Case
    {
        double note;                    // read
        double series;                  // fundamental of the partials played
        std::vector<double> amplitudes; // harmonics 1.. of the series
        double settled = 0.05;          // seconds after the onset from which every reading is the note
        HumSeries humSeries = mainsHum;
        double precision = 0.0005; // semitones: the last reading this close to the note
    };
    // Eb5 (622 Hz) with a quint rank, as the series of Eb4 (311 Hz, 3.5 %
    // above the hum's sixth partial) without its fundamental and with odd
    // partials on the multiples of three only. The short looks at its onset
    // blur that hum partial with the place of the fundamental and may read the
    // octave below; the long frame, which resolves the two, settles it.
    const std::vector<double> quintRank{ 0.0, 0.2, 0.18, 0.1, 0.0, 0.07, 0.0, 0.05, 0.02, 0.04, 0.0, 0.03 };
    const std::vector<double> e1{ 0.089, 0.356, 0.032, 0.243, 0.034, 0.069, 0.015, 0.012,
                                  0.009, 0.032, 0.023, 0.032, 0.021, 0.017, 0.005, 0.005 };
    const Case cases[] = {
        { 43.0, 43.0, richTone }, // G2
        { 55.0, 55.0, richTone }, // G3: partials near 200, 400, ... Hz
        { 69.0, 69.0, richTone }, // A4
        { 75.0, 63.0, quintRank, 0.25 },
        { 28.04, 28.04, e1, 0.0, { 50.04, { 1.0, 0.19, 0.22, 0.12, 0.24, 0.09, 0.19, 0.15 } }, 0.002 },
    };
    for (const auto& [note, series, amplitudes, settled, humSeries, precision] : cases)
    {
        auto tuner = makeTuner (playRate);
        auto signal = silenceThen (0.8, playedTone (amplitudes, 1.2, [series] (double) { return series; }));
        addHum (signal, amplitudes, 10.0, humSeries);
        const auto readings = play (*tuner, signal);
        for (const auto& r : readings)
        {
            if (r.seconds < 0.8)
            {
                ASSERT_FALSE (r.valid) << "note " << note << ": the hum read at " << r.seconds << " as " << r.note;
            }
            else if (r.seconds > 0.8 + settled && r.valid)
            {
                ASSERT_NEAR (r.note, note, 0.1) << "note " << note << " at " << r.seconds;
            }
        }
        EXPECT_TRUE (tuner->valid);
        EXPECT_NEAR (tuner->latestNote, note, precision) << "note " << note;
    }
}

// Hum 10 dB below a note does not repeat after the note's period: its
// partials turn part of a cycle in it. Once a note over hum is read, the
// hum does not make its own next blocks pass for the onset of another note,
// and no step goes without a reading.
TEST (AudioTuner, KeepsReadingANoteOverHumOnceRead)
{
    for (double note : { 29.0, 39.0, 57.0 }) // F1, D#2, A3
    {
        auto tuner = makeTuner (playRate);
        auto signal = silenceThen (0.8, playedTone (richTone, 1.0, [note] (double) { return note; }));
        addHum (signal, richTone, 10.0);
        bool read = false;
        for (const auto& r : play (*tuner, signal))
        {
            if (r.seconds < 0.8 || r.seconds > 1.8)
                continue;
            read = read || (r.valid && std::abs (r.note - note) < 0.5);
            if (read)
            {
                ASSERT_TRUE (r.valid) << "note " << note << ": no reading at " << r.seconds;
                ASSERT_NEAR (r.note, note, 0.5) << "note " << note << " at " << r.seconds;
            }
        }
        EXPECT_TRUE (read) << "note " << note;
    }
}

// Under hum the longer early looks wait until the note has sounded a hum
// period; meanwhile the 21 ms frame, too short to resolve a note below about
// 160 Hz, shows a note with strong even partials as its octave. Its looks do
// not start the note an octave up.
TEST (AudioTuner, StartsANoteOverHumInItsOwnOctave)
{
    struct Case
    {
        double note, humHz;
    };
    const std::vector<double> strongEvens{ 0.03, 0.1, 0.02, 0.06, 0.01, 0.03 };
    for (const auto& c : { Case{ 46.0, 50.02 }, Case{ 44.0, 59.95 } }) // A#2, G#2
    {
        auto signal = silenceThen (0.8, playedTone (strongEvens, 0.5, [c] (double) { return c.note; }));
        addHum (signal, strongEvens, 20.0, HumSeries{ c.humHz, mainsHum.levels });
        expectStart (signal, 0.8, c.note, 0.5); // read at some time in the note, never wrongly
    }
}

// Hum alone, sounding from the start, is learnt within two long frames and
// then never read as a note, whatever the shape of its series: the first frame
// that shows it may pass for a note on the mains frequency, and that note must
// not keep the hum from being learnt.
TEST (AudioTuner, NeverReadsHumAloneAsANote)
{
    struct Hum
    {
        double fundamental;         // Hz
        std::vector<double> levels; // partials 1.., amplitude
    };
    const Hum hums[] = {
        { 50.02, { 1.0, 0.25, 0.5, 0.15, 0.3, 0.1 } },
        { 59.92, { 1.0, 0.25, 0.38, 0.24, 0.41, 0.1, 0.17, 0.09 } },
    };
    for (const auto& hum : hums)
    {
        std::vector<float> signal ((size_t)(1.5 * playRate));
        for (size_t i = 0; i < signal.size(); ++i)
            for (size_t k = 0; k < hum.levels.size(); ++k)
                signal[i] += (float)(0.01 * hum.levels[k] *
                                     std::sin (2.0 * std::numbers::pi * hum.fundamental * (double)(k + 1) * (double)i /
                                                   playRate +
                                               0.9 * (double)k));
        auto tuner = makeTuner (playRate);
        for (const auto& r : play (*tuner, signal))
        {
            if (r.seconds > 0.4)
            {
                ASSERT_FALSE (r.valid) << hum.fundamental << " Hz: read at " << r.seconds << " as " << r.note;
            }
        }
    }
}

// Piano strings are stiff: their upper partials run ever sharper. From the
// lowest string to the middle of the keyboard, the reading is the first
// partial's pitch, not one that the upper partials pull sharp.
TEST (AudioTuner, ReadsTheFirstPartialOfStronglyStretchedStrings)
{
    struct Case
    {
        double firstPartialHz, stiffness;
        int partials;
    };
    for (const auto& c : { Case{ 27.5, 4.0e-4, 60 }, Case{ 55.0, 1.0e-3, 40 }, Case{ 130.8, 6.0e-4, 30 } })
    {
        auto tuner = makeTuner (playRate);
        Tone string{ c.firstPartialHz / std::sqrt (1.0 + c.stiffness), {} };
        string.stiffness = c.stiffness;
        for (int k = 1; k <= c.partials; ++k)
            string.amplitudes.push_back (0.2 / k);
        Signal signal (playRate);
        signal.addTone (string, 1.2);
        feed (*tuner, signal.get(), playBlock);
        EXPECT_NEAR (tuner->latestNote, midiOf (string.partialFrequency (1)), 0.01) << c.firstPartialHz << " Hz";
    }
}

// The first reading within 10 cents comes quickly: after silence, after the
// previous note without a gap, and for the very first sound after the detector
// starts; for the lowest notes within 100 ms.
TEST (AudioTuner, ReadsANewNoteQuickly)
{
    struct Case
    {
        const char* name;
        double firstNote, secondNote; // 0: no first note
        double gapSeconds;            // between them (before the only note: silence)
        double withinSeconds;
        bool twoPartials = false; // only the fundamental and its octave sound
    };
    const Case cases[] = {
        { "after silence", 0.0, 64.0, 0.4, 0.05 },          { "as the detector starts", 0.0, 64.0, 0.0, 0.05 },
        { "legato, a fourth up", 60.0, 65.0, 0.0, 0.05 },   { "legato, a third down", 72.0, 68.0, 0.0, 0.05 },
        { "B0 after silence", 0.0, 23.0, 0.4, 0.1 },        { "E1 after silence", 0.0, 28.0, 0.4, 0.1 },
        { "two partials, G4", 0.0, 67.0, 0.4, 0.05, true }, { "two partials, F6", 0.0, 89.0, 0.4, 0.05, true },
    };
    for (const auto& c : cases)
    {
        auto tuner = makeTuner (playRate);
        const std::vector<double> bass{ 0.05, 0.1, 0.08, 0.06, 0.05, 0.04, 0.03, 0.03, 0.02, 0.02 };
        const std::vector<double> octave{ 0.2, 0.1 };
        const auto& partials = c.twoPartials ? octave : c.secondNote < 40.0 ? bass : richTone;
        std::vector<float> signal ((size_t)(c.gapSeconds * playRate), 0.0f);
        if (c.firstNote > 0.0)
        {
            const auto first = playedTone (partials, 0.6, [&] (double) { return c.firstNote; });
            signal.insert (signal.end(), first.begin(), first.end());
        }
        const double onset = (double)signal.size() / playRate;
        const auto second = playedTone (partials, 0.6, [&] (double) { return c.secondNote; });
        signal.insert (signal.end(), second.begin(), second.end());
        const double delay = firstCloseReading (play (*tuner, signal), onset, c.secondNote, 10.0);
        EXPECT_GE (delay, 0.0) << c.name;
        EXPECT_LE (delay, c.withinSeconds) << c.name;
    }
}

// An organ note with a quint rank drawn (the fifth above the octave below, 5
// 1/3') sounds partials at 1, 1.5, 2 and 3 times its pitch: the harmonics 2,
// 3, 4 and 6 of the octave below, which never sounds its other odd harmonics.
// The note is read in its own octave from its first looks on, not an octave
// low until the long frame has filled.
TEST (AudioTuner, ReadsAnOrganNoteWithAQuintRankInItsOwnOctave)
{
    const std::vector<double> quintRank{ 0.0, 0.05, 0.05, 0.1, 0.0, 0.04 }; // of the octave below
    for (const double note : { 70.0, 74.0, 81.0, 88.0 })                    // A#4, D5, A5, E6
    {
        expectStartInOwnOctave (playedTone (quintRank, 0.6, [&] (double) { return note - 12.0; }), note);
    }
}

// A reed's first partial may stand some cents off the series of its upper
// partials while the note begins, loudest of them all, and the fit of a short
// look leaves it out; a faint trace half-way between the partials is then no
// sign of the octave below, and the note starts from its first looks.
TEST (AudioTuner, ReadsAnAttackWhoseFirstPartialStandsOffItsSeries)
{
    struct Case
    {
        double note;
        double firstPartialCents; // its offset from the series at the onset
        double halfWayAmplitude;  // of the trace at 2.5 times the pitch, against the first partial's
    };
    constexpr double attackSeconds = 0.1; // the first partial's offset and the trace fade out in this time
    for (const auto& c : { Case{ 68.0, 25.0, 0.08 }, Case{ 68.0, 40.0, 0.08 }, Case{ 62.0, 30.0, 0.08 } })
    {
        const double hz = 440.0 * std::exp2 ((c.note - 69.0) / 12.0);
        const std::vector<double> upper{ 0.5, 0.09, 0.03, 0.02 }; // harmonics 2 to 5
        std::vector<float> tone ((size_t)(0.6 * playRate));
        double firstPhase = 0.0;
        for (size_t i = 0; i < tone.size(); ++i)
        {
            const double t = (double)i / playRate, attack = std::max (0.0, 1.0 - t / attackSeconds);
            double x = 0.1 * std::sin (firstPhase);
            firstPhase += 2.0 * std::numbers::pi * hz * std::exp2 (attack * c.firstPartialCents / 1200.0) / playRate;
            x += 0.1 * attack * c.halfWayAmplitude * std::sin (2.0 * std::numbers::pi * 2.5 * hz * t);
            for (size_t k = 0; k < upper.size(); ++k)
                x += 0.1 * upper[k] * std::sin (2.0 * std::numbers::pi * (double)(k + 2) * hz * t + (double)k);
            tone[i] = (float)x;
        }
        expectStartInOwnOctave (tone, c.note);
    }
}

// A note whose spectrum shows only its fundamental and one more partial in
// noise (too weak for those two to start it alone) starts as soon as the period
// of the newest samples agrees with them, at the same moment, not a look later.
TEST (AudioTuner, StartsANoteOnTwoPartialsThatItsPeriodConfirms)
{
    for (const double note : { 55.0, 58.0, 63.0 }) // G3, A#3, D#4
    {
        Signal signal (playRate);
        signal.addSilence (0.4, 0.04);
        signal.addTone ({ 440.0 * std::exp2 ((note - 69.0) / 12.0), { 0.1, 0.0, 0.1 } }, 0.6, 0.04);
        expectStart (signal.get(), 0.4, note, 0.03);
    }
}

// A low note that starts out of noise 20 dB below it is read once about two of
// its periods have sounded, not when a fixed window has filled with it; so too
// one whose second partial outweighs the first so far that half its period
// repeats nearly as well as the period itself.
TEST (AudioTuner, ReadsALowNoteOutOfNoiseOnceTwoPeriodsHaveSounded)
{
    struct Case
    {
        double note;
        std::vector<double> partials;
        double within; // seconds from the onset to the first reading within 10 cents
    };
    const Case cases[] = {
        { 28.0, { 0.1, 0.08, 0.06, 0.05, 0.04 }, 0.062 }, // E1, 41 Hz: two periods are 49 ms
        { 33.0, { 0.1, 0.08, 0.06, 0.05, 0.04 }, 0.061 },
        { 38.0, { 0.02, 0.2, 0.03, 0.02 }, 0.05 },
    };
    for (const auto& c : cases)
    {
        const double noise = 0.1 * rmsOf (c.partials);
        Signal signal (playRate);
        signal.addSilence (0.4, noise);
        signal.addTone ({ 440.0 * std::exp2 ((c.note - 69.0) / 12.0), c.partials }, 0.6, noise);
        expectStart (signal.get(), 0.4, c.note, c.within);
    }
}

// A brass or reed note often starts a quarter tone flat and rises to its pitch
// within the first 100 ms or so: while the long frame fills with the note, the
// readings between its steps follow that rise instead of showing the pitch a
// step found up to a hop before.
TEST (AudioTuner, FollowsTheRisingPitchOfAnAttack)
{
    for (const double note : { 64.0, 76.0 }) // E4, E5
    {
        auto tuner = makeTuner (playRate);
        const auto pitchAt = [note] (double t) { return note - 0.3 * std::max (0.0, 1.0 - t / 0.12); };
        const auto readings = play (*tuner, silenceThen (0.4, playedTone (richTone, 0.6, pitchAt)));
        double last = -1.0;
        int followed = 0;
        for (const auto& r : readings)
        {
            const double t = r.seconds - 0.4;
            if (t < 0.04 || t > 0.15)
                continue;
            ASSERT_TRUE (r.valid) << "note " << note << " at " << t;
            if (last >= 0.0)
            {
                EXPECT_LE (t - last, 1.5 * playBlock / playRate) << "note " << note << ": no reading before " << t;
            }
            last = t;
            // A short frame's pitch is that of its centre, up to 32 ms back.
            double nearest = 1.0e9;
            for (double lag = 0.0; lag <= 0.035; lag += 0.001)
                nearest = std::min (nearest, std::abs (r.note - pitchAt (t - lag)));
            followed += nearest <= 0.03 ? 1 : 0;
        }
        EXPECT_GE (followed, 15) << "note " << note;
    }
}

// A low note whose fundamental and odd harmonics are weak (here 26 and some
// 10 dB under their neighbours) shows, in a frame too short to resolve it,
// mostly its even harmonics: the series of the octave above. No reading may
// show that octave while the note begins, and the note is still read.
TEST (AudioTuner, ReadsLowNotesWithWeakOddPartialsInTheirOwnOctave)
{
    const std::vector<double> evenHeavy{ 0.005, 0.1, 0.03, 0.08, 0.025, 0.06, 0.02, 0.04, 0.015, 0.03 };
    for (const double note : { 23.0, 28.0, 33.0, 38.0 }) // B0, E1, A1, D2
    {
        auto tuner = makeTuner (playRate);
        const auto readings =
            play (*tuner, silenceThen (0.4, playedTone (evenHeavy, 0.6, [note] (double) { return note; })));
        for (const auto& r : readings)
        {
            if (r.valid)
            {
                ASSERT_LT (std::abs (r.note - note), 0.5)
                    << "note " << note << " read as " << r.note << " at " << r.seconds;
            }
        }
        EXPECT_TRUE (tuner->valid) << "note " << note;
        EXPECT_NEAR (tuner->latestNote, note, 0.01) << "note " << note;
    }
}

// The next note may begin while the last one still rings: its first pitch
// comes as quickly as after silence, and the fading note's reading gives way.
TEST (AudioTuner, ReadsTheNextNoteOverTheLastOnesTail)
{
    constexpr double release = 0.5, onset = 0.65;
    auto signal = playedTone (richTone, 1.2, [] (double) { return 64.0; });
    for (size_t i = (size_t)(release * playRate); i < signal.size(); ++i)
        signal[i] *= (float)std::exp (-((double)i / playRate - release) / 0.08); // -16 dB at the onset
    const auto next = playedTone (richTone, 0.5, [] (double) { return 57.0; });
    for (size_t i = 0; i < next.size(); ++i)
        signal[(size_t)(onset * playRate) + i] += next[i];
    auto tuner = makeTuner (playRate);
    const auto readings = play (*tuner, signal);
    const double delay = firstCloseReading (readings, onset, 57.0, 10.0);
    EXPECT_GE (delay, 0.0);
    EXPECT_LE (delay, 0.05);
    for (const auto& r : readings)
    {
        if (r.seconds > onset + 0.03 && r.seconds < onset + 0.5 && r.valid)
        {
            EXPECT_LT (std::abs (r.note - 57.0), 0.5) << "at " << r.seconds << ": " << r.note;
        }
    }
}

// A note whose sound has gone ends before the next one begins, though the
// long frame still holds its tail (here 120 ms after a 50 ms fade): the next
// note an octave below it, whose strong harmonic 2 repeats after the last
// note's period, is no more of that note. So too over mains hum 20 dB below
// the notes, learnt before the first: the hum keeps every block above the
// level threshold, and the next note's first block does not yet rise above it.
TEST (AudioTuner, EndsANoteWhoseSoundHasGoneBeforeTheNextOne)
{
    struct Case
    {
        const char* name;
        double lead;   // seconds of silence (or hum alone) before the first note
        double humDb;  // hum below the notes; 0: none
        double within; // seconds from the onset to the first reading within 10 cents
    };
    // Under hum the period test waits until the note has sounded a hum period.
    for (const auto& c : { Case{ "without hum", 0.0, 0.0, 0.05 }, Case{ "over hum", 0.5, 20.0, 0.08 } })
    {
        constexpr double release = 0.5;
        const double onset = c.lead + 0.62;
        auto signal = playedTone (richTone, release, [] (double) { return 62.0; });
        for (size_t i = (size_t)(0.45 * playRate); i < signal.size(); ++i)
            signal[i] *= (float)((release * playRate - (double)i) / (0.05 * playRate)); // fades out in 50 ms
        signal.resize ((size_t)(0.62 * playRate), 0.0f);
        const std::vector<double> strongSecond{ 0.02, 0.1, 0.03, 0.05, 0.01, 0.03 };
        const auto next = playedTone (strongSecond, 0.5, [] (double) { return 50.0; });
        signal.insert (signal.end(), next.begin(), next.end());
        signal = silenceThen (c.lead, signal);
        if (c.humDb > 0.0)
        {
            addHum (signal, richTone, c.humDb);
        }
        SCOPED_TRACE (c.name);
        expectStart (signal, onset, 50.0, c.within);
    }
}

// A pipe may speak an octave low for its first moments (here the odd
// harmonics of the octave below sound for 30 or 50 ms): once the note's own
// octave holds alone, the short frames' reading of it takes over, though the
// note was begun an octave low and its period is one of that lower note's.
// So too where a reed holds the octave below so long (80 or 100 ms) that the
// note has started there: the long frame, still full of the lower note, does
// not hold the reading down once the short frames hear it gone.
TEST (AudioTuner, LeavesAnOctaveLowStartForTheNotesOwnOctave)
{
    struct Case
    {
        double note, lowSeconds;
        double within; // seconds from the onset to the first reading within 10 cents
    };
    for (const auto& c :
         { Case{ 64.0, 0.03, 0.23 }, Case{ 76.0, 0.05, 0.23 }, Case{ 73.0, 0.08, 0.13 }, Case{ 80.0, 0.1, 0.15 } })
    {
        const double lowHz = 440.0 * std::exp2 ((c.note - 12.0 - 69.0) / 12.0);
        std::vector<float> tone ((size_t)(0.6 * playRate));
        for (size_t i = 0; i < tone.size(); ++i)
        {
            const double t = (double)i / playRate;
            double x = 0.0;
            for (int k = 1; k <= 12; ++k)
            {
                const double amplitude = k % 2 == 0 ? 0.16 / k : (t < c.lowSeconds ? 0.08 / k : 0.0);
                x += amplitude * std::sin (2.0 * std::numbers::pi * k * lowHz * t + k);
            }
            tone[i] = (float)x;
        }
        auto tuner = makeTuner (playRate);
        const double delay = firstCloseReading (play (*tuner, silenceThen (0.4, tone)), 0.4, c.note, 10.0);
        EXPECT_GE (delay, 0.0) << "note " << c.note;
        EXPECT_LE (delay, c.within) << "note " << c.note;
    }
}

// A high reed note may begin swinging at every other period: a faint partial
// half-way between its second and third harmonics (the fifth of the octave
// below) sounds for the first 150 ms, with nothing on that lower note's
// fundamental or third harmonic. The note starts in its own octave, and no
// reading shows the octave below.
TEST (AudioTuner, StartsAReedNoteWithAPassingHalfWayPartialInItsOwnOctave)
{
    struct Case
    {
        double note;
        double halfWayAmplitude; // against the fundamental's, at the onset
    };
    constexpr double passingSeconds = 0.15;
    for (const auto& c : { Case{ 73.0, 0.1 }, Case{ 78.0, 0.08 }, Case{ 80.0, 0.1 }, Case{ 76.0, 0.08 } })
    {
        const double hz = 440.0 * std::exp2 ((c.note - 69.0) / 12.0);
        const std::vector<double> series{ 0.1, 0.03, 0.012, 0.006 }; // harmonics 1 to 4
        std::vector<float> tone ((size_t)(0.6 * playRate));
        for (size_t i = 0; i < tone.size(); ++i)
        {
            const double t = (double)i / playRate, passing = std::max (0.0, 1.0 - t / passingSeconds);
            double x = 0.1 * passing * c.halfWayAmplitude * std::sin (2.0 * std::numbers::pi * 2.5 * hz * t);
            for (size_t k = 0; k < series.size(); ++k)
                x += series[k] * std::sin (2.0 * std::numbers::pi * (double)(k + 1) * hz * t + (double)k);
            tone[i] = (float)x;
        }
        expectStartInOwnOctave (tone, c.note);
    }
}
