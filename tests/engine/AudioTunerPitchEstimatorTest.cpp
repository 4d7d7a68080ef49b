#include "engine/AudioTunerPitchEstimator.h"

#include "TunerTestSignals.h"
#include "engine/AudioTunerSpectrum.h"

#include <array>
#include <gtest/gtest.h>
#include <numbers>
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
    double maxCents;            // error allowed on the fundamental (when pitched)
    int partials;               // partials reported (when pitched; -1: not checked)
    double expectedRatio = 1.0; // the fundamental found, against the tone's
};

void PrintTo (const Case& c, std::ostream* os)
{
    *os << c.name;
}

/** A note of 1406 Hz (and its octave) as harmonics 25 and 50 of a grid of
    56.25 Hz, whose other harmonics up to the 60th sound 46 dB below. */
Tone sidebandGrid()
{
    Tone t{ 56.25, std::vector<double> (60, 0.0015) };
    t.amplitudes[24] = 0.3;
    t.amplitudes[49] = 0.02;
    return t;
}

class FrameCases : public ::testing::TestWithParam<Case>
{
};

AudioTunerPitchEstimator::Estimate analyse (const std::vector<float>& samples)
{
    AudioTunerSpectrum spectrum;
    spectrum.prepare (frame, rate);
    spectrum.analyse (samples.data() + samples.size() - frame - 1, (int)(10000.0 / spectrum.getBinWidth()));
    AudioTunerPitchEstimator estimator;
    estimator.setRange (25.0, 4500.0, 3.5);
    return estimator.estimate (spectrum);
}

AudioTunerPitchEstimator::Estimate analyse (const Signal& signal)
{
    return analyse (signal.get());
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
    const double cents = 1200.0 * std::log2 (e.frequency / (c.expectedRatio * c.tone.frequency));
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
        // A sampled attack may carry faint partials half-way between a note's
        // own (here some 40 dB down): they are no octave below the note ...
        Case{ "faint_subharmonics_under_a_note",
              { 69.3, { 0.0, 0.2, 0.003, 0.06, 0.002, 0.08, 0.001, 0.04 } },
              0.0,
              true,
              0.02,
              -1,
              2.0 },
        // ... while a low note's own odd harmonics, however weak, are its own.
        Case{ "weak_odd_harmonics_of_the_note", { 82.4, { 0.002, 0.2, 0.02, 0.15, 0.015, 0.1 } }, 0.0, true, 0.5, -1 },
        // An electric piano's tine sounds faint sidebands a twelfth below
        // the note (here a thirtieth of its power): they are no partials of a
        // note down there ...
        Case{ "faint_sidebands_a_twelfth_below",
              { 246.9, { 0.05, 0.02, 0.3, 0.0, 0.0, 0.06, 0.0, 0.0, 0.04 } },
              0.0,
              true,
              0.02,
              -1,
              3.0 },
        // ... while a note's first two harmonics, however weak under its
        // third, are its own where its other harmonics sound between the
        // third's multiples.
        Case{ "weak_first_harmonics_under_a_loud_third",
              { 600.0, { 0.004, 0.05, 0.3, 0.02, 0.02, 0.1, 0.02, 0.01, 0.13 } },
              0.0,
              true,
              0.02,
              -1 },
        // A clean rendering's sidebands 46 dB under a high note, on a grid a
        // 25th of it, stand far above its noise: they make no lower note.
        Case{ "clean_sidebands_45_dB_under_a_high_note", sidebandGrid(), 0.0, true, 0.02, -1, 25.0 },
        Case{ "white_noise", { 0.0, {} }, 0.1, false, 0.0, 0 }, Case{ "silence", { 0.0, {} }, 0.0, false, 0.0, 0 },
        Case{ "below_the_range", { 18.0, { 0.3 } }, 0.0, false, 0.0, 0 }),
    [] (const auto& info) { return std::string (info.param.name); });

// Partials a fifth and a twelfth above a note are the harmonics 3 and 5 of the
// octave below only when they lie where that series puts them: some cents off
// (another rank of an organ, a second instrument) they leave the note alone. A
// quint rank alone (the fifth below the octave and its own harmonics, on the
// multiples of three of that series) leaves the note alone too: nothing then
// sounds on the octave below's other odd places (a faint peak there is no
// partial of that series), nor when a high note has only a few partials below
// the top of the search.
TEST (AudioTunerPitchEstimator, TakesOddPartialsOffTheSeriesForAnotherSound)
{
    using Partials = std::vector<std::pair<double, double>>; // multiples of the note, amplitude
    struct Extra
    {
        const char* name;
        Partials partials;
        double expectedRatio; // the fundamental found, against the note
        double note = 587.3;  // Hz
        Partials own = {};    // the note's own partials (none given: harmonics 1 to 6)
    };
    const Extra cases[] = {
        { "fifth and twelfth in tune", { { 1.5, 0.1 }, { 2.5, 0.05 } }, 0.5 },
        { "fifth and twelfth 7 cents sharp", { { 1.5 * 1.004, 0.1 }, { 2.5 * 1.004, 0.05 } }, 1.0 },
        { "a quint rank", { { 1.5, 0.18 }, { 4.5, 0.02 } }, 1.0 },
        { "a quint rank and a faint peak off it", { { 1.5, 0.18 }, { 4.5, 0.02 }, { 6.5, 0.001 } }, 1.0 },
        { "a quint rank beside a high note",
          { { 1.5, 0.1 }, { 4.5, 0.02 } },
          1.0,
          1318.5,
          { { 1.0, 0.2 }, { 5.0, 0.06 } } },
    };
    for (const auto& c : cases)
    {
        const double note = c.note;
        std::vector<std::pair<double, double>> partials; // Hz, amplitude
        if (c.own.empty())
            for (int k = 1; k <= 6; ++k)
                partials.push_back ({ k * note, 0.2 / k });
        for (const auto& [multiple, amplitude] : c.own)
            partials.push_back ({ multiple * note, amplitude });
        for (const auto& [multiple, amplitude] : c.partials)
            partials.push_back ({ multiple * note, amplitude });
        std::vector<float> samples ((size_t)(0.25 * rate));
        for (size_t i = 0; i < samples.size(); ++i)
        {
            double x = 0.0;
            for (size_t p = 0; p < partials.size(); ++p)
                x += partials[p].second * std::sin (2.0 * std::numbers::pi * partials[p].first * (double)i / rate + p);
            samples[i] = (float)x;
        }
        const auto e = analyse (samples);
        ASSERT_TRUE (e.found) << c.name;
        EXPECT_LT (std::abs (1200.0 * std::log2 (e.frequency / (c.expectedRatio * note))), 0.05)
            << c.name << ": found " << e.frequency << " Hz";
    }
}

// Where the series an octave up is tried and refused (here a loud fifth and
// twelfth off tune beside the note leave too much unexplained), the partials
// reported are those of the series read: each on its own harmonic's place, and
// no fundamental power where nothing sounds.
TEST (AudioTunerPitchEstimator, ReportsThePartialsOfTheSeriesItReads)
{
    const double note = 587.3;
    std::vector<std::pair<double, double>> partials; // Hz, amplitude
    for (int k = 1; k <= 6; ++k)
        partials.push_back ({ k * note, 0.2 / k });
    partials.push_back ({ 1.5 * 1.004 * note, 0.5 });
    partials.push_back ({ 2.5 * 1.004 * note, 0.25 });
    std::vector<float> samples ((size_t)(0.25 * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        for (size_t p = 0; p < partials.size(); ++p)
            samples[i] += (float)(partials[p].second *
                                  std::sin (2.0 * std::numbers::pi * partials[p].first * (double)i / rate + (double)p));
    const auto e = analyse (samples);
    ASSERT_TRUE (e.found);
    for (int k = 1; k < e.numPartials; ++k)
    {
        const auto& partial = e.partials[(size_t)k];
        EXPECT_NEAR (partial.frequency / (partial.harmonic * e.frequency), 1.0, 0.01)
            << "harmonic " << partial.harmonic << " at " << partial.frequency << " Hz of " << e.frequency << " Hz";
    }
    const bool fundamentalSounds = std::abs (e.frequency - note) < 0.01 * note;
    EXPECT_EQ (e.partials[0].power > 0.0, fundamentalSounds) << "read " << e.frequency << " Hz";
}

// A short frame at an organ note's onset measures the partials of a quint
// rank coarsely, and the pipe's first partial may still sound some cents off:
// the fit leaves that partial out, yet the partials the series matched show
// the quint rank, and the note is read in its own octave.
TEST (AudioTunerPitchEstimator, ReadsAQuintRankInItsOwnOctaveInAShortFrame)
{
    constexpr int shortFrame = 1024;
    const double note = 587.3;
    for (const double firstPartialCents : { 0.0, 12.0 })
    {
        const std::pair<double, double> partials[] = { // Hz, amplitude
                                                       { note * std::exp2 (firstPartialCents / 1200.0), 0.05 },
                                                       { 1.5 * note, 0.05 },
                                                       { 2.0 * note, 0.1 },
                                                       { 3.0 * note, 0.04 }
        };
        std::vector<float> samples (shortFrame + 1);
        for (size_t i = 0; i < samples.size(); ++i)
            for (const auto& [hz, amplitude] : partials)
                samples[i] += (float)(amplitude * std::sin (2.0 * std::numbers::pi * hz * (double)i / rate));
        AudioTunerSpectrum spectrum;
        spectrum.prepare (shortFrame, rate);
        spectrum.analyse (samples.data(), (int)(10000.0 / spectrum.getBinWidth()));
        AudioTunerPitchEstimator estimator;
        estimator.setRange (25.0, 4500.0, 3.5);
        const auto e = estimator.estimate (spectrum);
        ASSERT_TRUE (e.found) << firstPartialCents;
        EXPECT_LT (std::abs (1200.0 * std::log2 (e.frequency / note)), 20.0)
            << "first partial " << firstPartialCents << " cents off: found " << e.frequency << " Hz";
    }
}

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

// The partials of a wide vibrato glide through a short frame, and in some
// frames the upper ones come out as if stretched: were a stiff string believed
// there, those frames would read their first partial alone while the others
// average all partials, and the note would read flat over a vibrato's cycle.
// Over the phases of a ±48-cent vibrato at 6 Hz, read in frames of 43 ms, the
// mean reading keeps to the centre.
TEST (AudioTunerPitchEstimator, ReadsAVibratoInShortFramesWithoutBias)
{
    constexpr int shortFrame = 2048;
    constexpr int phases = 24;
    constexpr double depth = 48.0, vibratoRate = 6.0; // cents, Hz
    AudioTunerSpectrum spectrum;
    spectrum.prepare (shortFrame, rate);
    AudioTunerPitchEstimator estimator;
    estimator.setRange (25.0, 4500.0, 3.5);
    std::vector<float> samples (shortFrame + 1);
    double sum = 0.0;
    int readings = 0;
    for (const double centre : { 57.0, 62.0, 67.0, 72.0, 77.0, 81.0 }) // A3 to A5
    {
        const double f0 = 440.0 * std::exp2 ((centre - 69.0) / 12.0);
        for (int k = 0; k < phases; ++k)
        {
            std::array<double, 6> phase{};
            for (size_t h = 0; h < phase.size(); ++h)
                phase[h] = 0.7 * (double)(h + 1);
            for (int i = 0; i <= shortFrame; ++i)
            {
                const double t = (i - shortFrame / 2) / rate;
                const double f =
                    f0 * std::exp2 (depth / 1200.0 *
                                    std::sin (2.0 * std::numbers::pi * (vibratoRate * t + (double)k / phases)));
                double x = 0.0;
                for (size_t h = 0; h < phase.size(); ++h)
                {
                    x += 0.3 / (double)(h + 1) * std::sin (phase[h]);
                    phase[h] += 2.0 * std::numbers::pi * (double)(h + 1) * f / rate;
                }
                samples[(size_t)i] = (float)x;
            }
            spectrum.analyse (samples.data(), (int)(5000.0 / spectrum.getBinWidth()));
            const auto e = estimator.estimate (spectrum);
            ASSERT_TRUE (e.found) << "centre " << centre << ", phase " << k;
            sum += 1200.0 * std::log2 (e.frequency / f0);
            ++readings;
        }
    }
    EXPECT_NEAR (sum / readings, 0.0, 0.3); // cents; believing every stretch seen put it near -0.6
}
