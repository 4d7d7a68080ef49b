#include "engine/AudioTunerHum.h"

#include "TunerTestSignals.h"
#include "engine/AudioTunerSpectrum.h"

#include <gtest/gtest.h>

using KavoAudio::AudioTunerHum;
using KavoAudio::AudioTunerSpectrum;
using tunertest::Tone;

namespace
{
constexpr double rate = 48000.0;
constexpr int longFrame = 8192;

const Tone mainsHum{ 50.02, { 0.01, 0.0025, 0.005, 0.0015, 0.003, 0.001 } };

/** The spectrum of a long frame of the tones played together. */
void analyse (AudioTunerSpectrum& spectrum, const std::vector<Tone>& tones)
{
    std::vector<float> sum;
    for (const auto& tone : tones)
    {
        tunertest::Signal signal (rate);
        signal.addTone (tone, 0.25);
        const auto& samples = signal.get();
        sum.resize (samples.size(), 0.0f);
        for (size_t i = 0; i < samples.size(); ++i)
            sum[i] += samples[i];
    }
    spectrum.analyse (sum.data() + sum.size() - spectrum.getFrameSize() - 1, (int)(10000.0 / spectrum.getBinWidth()));
}
} // namespace

// Hum is forgotten after a few frames without it while the level is that of
// the background, but not while a louder sound (a note beginning on a partial
// beside the hum's, whose peaks then take the hum's in) covers it.
TEST (AudioTunerHum, IsForgottenOnlyWhereNothingCoversIt)
{
    struct Case
    {
        const char* name;
        bool louder;
        bool stillPresent;
    };
    const Case cases[] = {
        { "frames at the background's level", false, false },
        { "frames louder than the background", true, true },
    };
    AudioTunerSpectrum humAlone, covered;
    humAlone.prepare (longFrame, rate);
    covered.prepare (longFrame, rate);
    analyse (humAlone, { mainsHum });
    std::vector<double> note;
    for (int k = 1; k <= 16; ++k)
        note.push_back (0.2 / k);
    analyse (covered, { mainsHum, Tone{ 51.9, note } }); // G#1
    for (const auto& c : cases)
    {
        AudioTunerHum hum;
        hum.learn (humAlone, 0.0);
        hum.learn (humAlone, 0.0);
        ASSERT_TRUE (hum.isPresent()) << c.name;
        EXPECT_NEAR (hum.getFundamental(), mainsHum.frequency, 0.05) << c.name;
        for (int i = 0; i < 6; ++i)
            hum.learn (covered, 0.0, c.louder);
        EXPECT_EQ (hum.isPresent(), c.stillPresent) << c.name;
    }
}

// A frame louder than the background may hold a note's partials right beside
// the hum's (the tail of a note on 99.4 Hz, its partials 1 and 3 beside hum
// harmonics 2 and 6, about as loud as the hum): they pull the series off the
// mains frequency, and do not retune the hum already known.
TEST (AudioTunerHum, KeepsItsFundamentalBesideALouderNote)
{
    AudioTunerSpectrum humAlone, beside;
    humAlone.prepare (longFrame, rate);
    beside.prepare (longFrame, rate);
    analyse (humAlone, { mainsHum });
    analyse (beside, { mainsHum, Tone{ 99.4, { 0.004, 0.002, 0.003 } } });
    AudioTunerHum hum;
    hum.learn (humAlone, 0.0);
    hum.learn (humAlone, 0.0);
    ASSERT_TRUE (hum.isPresent());
    for (int i = 0; i < 3; ++i)
        hum.learn (beside, 0.0, true);
    EXPECT_TRUE (hum.isPresent());
    EXPECT_NEAR (hum.getFundamental(), mainsHum.frequency, 0.02);
}

// A short frame's bins are wider than the hum's spacing: it blurs hum partials
// beside each other (here 250, 300 and 350 Hz, as loud as each other) into one
// peak louder than any of them. That peak hides a partial of a note only where
// it is louder than the hum the window gathers there, as it is with a partial
// at 311 Hz in it.
TEST (AudioTunerHum, HidesANotesPartialOnlyWhereLouderThanTheHumGatheredThere)
{
    const Tone eightPartials{ 50.06, { 0.01, 0.002, 0.004, 0.0015, 0.004, 0.004, 0.004, 0.0008 } };
    struct Case
    {
        const char* name;
        std::vector<Tone> tones;
        bool hides;
    };
    const Case cases[] = {
        { "hum alone", { eightPartials }, false },
        { "a partial at 311 Hz beside the hum", { eightPartials, Tone{ 311.0, { 0.015 } } }, true },
    };
    AudioTunerSpectrum humAlone;
    humAlone.prepare (longFrame, rate);
    analyse (humAlone, { eightPartials });
    AudioTunerHum hum;
    hum.learn (humAlone, 0.0);
    hum.learn (humAlone, 0.0);
    ASSERT_TRUE (hum.isPresent());
    for (const auto& c : cases)
    {
        AudioTunerSpectrum shortFrame; // 21 ms
        shortFrame.prepare (1024, rate);
        analyse (shortFrame, c.tones);
        const AudioTunerSpectrum::Peak* nearest = nullptr;
        for (const auto& p : shortFrame.getPeaks())
            if (std::abs (p.frequency - 300.0) < shortFrame.getBinWidth() &&
                (nearest == nullptr || p.power > nearest->power))
                nearest = &p;
        ASSERT_NE (nearest, nullptr) << c.name;
        EXPECT_EQ (hum.mayHideMore (*nearest, shortFrame), c.hides) << c.name << ": peak at " << nearest->frequency;
    }
}
