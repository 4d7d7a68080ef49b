#include "engine/AudioTunerPitchEstimator.h"

#include "TunerTestSignals.h"
#include "engine/AudioTunerSpectrum.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>

using KavoAudio::AudioTunerPitchEstimator;
using KavoAudio::AudioTunerSpectrum;
using tunertest::Signal;
using tunertest::Tone;

namespace
{
constexpr double rate = 48000.0;
constexpr int frame = 8192;

struct Case
{
    const char* name;
    Tone tone;
    double noiseRms;
    bool pitched;
    double maxCents; // error allowed on the fundamental (when pitched)
    int partials;    // partials reported (when pitched; -1: not checked)
};

void PrintTo (const Case& c, std::ostream* os)
{
    *os << c.name;
}

class FrameCases : public ::testing::TestWithParam<Case>
{
};

AudioTunerPitchEstimator::Estimate analyse (const Signal& signal)
{
    AudioTunerSpectrum spectrum;
    spectrum.prepare (frame, rate);
    spectrum.analyse (signal.get().data() + signal.size() - frame - 1, (int)(10000.0 / spectrum.getBinWidth()));
    AudioTunerPitchEstimator estimator;
    estimator.setRange (25.0, 4500.0, 3.5);
    return estimator.estimate (spectrum);
}
} // namespace

// The fundamental of one frame, octave errors included: a weak or missing
// fundamental, sparse or odd-only spectra, the ends of the range, and frames
// with nothing to find.
TEST_P (FrameCases, FindsTheFundamental)
{
    const auto& c = GetParam();
    Signal signal (rate);
    signal.addTone (c.tone, 0.25, c.noiseRms);
    const auto e = analyse (signal);
    ASSERT_EQ (e.found, c.pitched);
    if (!c.pitched)
        return;
    const double cents = 1200.0 * std::log2 (e.frequency / c.tone.frequency);
    EXPECT_LT (std::abs (cents), c.maxCents) << "found " << e.frequency << " Hz";
    if (c.partials >= 0)
    {
        EXPECT_EQ (e.numPartials, c.partials);
    }
    EXPECT_EQ (e.partials[0].harmonic, 1);
    EXPECT_DOUBLE_EQ (e.partials[0].frequency, e.frequency);
}

INSTANTIATE_TEST_SUITE_P (
    AudioTunerPitchEstimator, FrameCases,
    ::testing::Values (
        Case{ "pure_sine", { 440.0, { 0.3 } }, 0.0, true, 0.005, 1 },
        Case{ "rich_tone", { 196.0, { 0.2, 0.2, 0.15, 0.1, 0.1, 0.05, 0.05, 0.03 } }, 0.0, true, 0.005, 8 },
        Case{ "fundamental_26dB_under_the_second", { 130.8, { 0.01, 0.2, 0.1, 0.12, 0.05 } }, 0.002, true, 0.02, 5 },
        // The fundamental is always the first pair, found or not.
        Case{ "missing_fundamental", { 220.0, { 0.0, 0.2, 0.2, 0.2, 0.1 } }, 0.0, true, 0.005, 5 },
        Case{ "odd_harmonics_only", { 146.8, { 0.2, 0.0, 0.15, 0.0, 0.1, 0.0, 0.07 } }, 0.0, true, 0.005, 4 },
        // Partials only 7 bins apart leak into each other: a single frame of E1
        // is good to a fraction of a cent (the tracks average frames further).
        Case{ "low_E1", { 41.2, { 0.1, 0.2, 0.2, 0.15, 0.1, 0.1, 0.05 } }, 0.001, true, 0.5, 7 },
        Case{ "high_C7", { 2093.0, { 0.2, 0.1, 0.05 } }, 0.001, true, 0.005, 3 },
        // Above 2 kHz only four harmonics lie below the 10 kHz top: a weak
        // fundamental must still not pass for harmonics 2 and 4 of an octave up.
        Case{ "high_note_with_weak_fundamental", { 2018.0, { 0.002, 0.035, 0.0096, 0.055 } }, 0.0158, true, 1.0, -1 },
        Case{ "tone_in_noise_at_10_dB", { 330.0, { 0.2, 0.12, 0.08, 0.05 } }, 0.055, true, 0.5, -1 },
        Case{ "white_noise", { 0.0, {} }, 0.1, false, 0.0, 0 }, Case{ "silence", { 0.0, {} }, 0.0, false, 0.0, 0 },
        Case{ "below_the_range", { 18.0, { 0.3 } }, 0.0, false, 0.0, 0 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (AudioTunerPitchEstimator, ReportsHarmonicLevelsAndTimbre)
{
    Signal signal (rate);
    signal.addTone ({ 300.0, { 0.2, 0.1, 0.0, 0.05 } }, 0.25);
    const auto e = analyse (signal);
    ASSERT_TRUE (e.found);
    ASSERT_EQ (e.numPartials, 3);
    EXPECT_EQ (e.partials[1].harmonic, 2);
    EXPECT_EQ (e.partials[2].harmonic, 4);
    // Powers in Hann-window bin units: (amplitude * frame / 4)^2.
    EXPECT_NEAR (e.partials[0].power / e.partials[1].power, 4.0, 0.05);
    EXPECT_NEAR (e.partials[1].power / e.partials[2].power, 4.0, 0.05);
    // Amplitude-weighted mean harmonic number minus 1: (0.2 + 0.2 + 0.2) / 0.35 - 1.
    EXPECT_NEAR (e.timbre, 0.6 / 0.35 - 1.0, 0.01);
}

// Noise alone must make no partials: a noise floor estimate that comes out low
// in some band lets noise peaks through, and one of those is enough to start or
// prolong a note.
TEST (AudioTunerPitchEstimator, FindsNoPartialsInNoiseAlone)
{
    AudioTunerSpectrum spectrum;
    spectrum.prepare (frame, rate);
    AudioTunerPitchEstimator estimator;
    estimator.setRange (25.0, 4500.0, 3.5);
    std::mt19937 rng (11);
    std::normal_distribution<float> noise (0.0f, 0.01f);
    std::vector<float> samples (frame + 1);
    size_t peaks = 0;
    int pitched = 0;
    for (int i = 0; i < 1000; ++i)
    {
        float previous = 0.0f;
        for (auto& x : samples)
            x = previous = 0.5f * previous + noise (rng); // white, then tilted towards the bass
        spectrum.analyse (samples.data(), (int)(10000.0 / spectrum.getBinWidth()));
        peaks += spectrum.getPeaks().size();
        pitched += estimator.estimate (spectrum).found ? 1 : 0;
    }
    EXPECT_EQ (peaks, 0u);
    EXPECT_EQ (pitched, 0);
}
