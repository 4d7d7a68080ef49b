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
    spectrum.analyse (sum.data() + sum.size() - longFrame - 1, (int)(10000.0 / spectrum.getBinWidth()));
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
