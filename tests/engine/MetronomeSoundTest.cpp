/*
 * Checks what the metronome sounds like rather than when it clicks: loading sample sets into
 * slots, converting a recorded voice to the device rate, drawing sets from the random pool, and
 * gliding gain and pan. Made-up sets with known sample values let a test read from the output
 * which set was played or which gain was applied. Sets and patterns are put in place before the
 * metronome is enabled, and output is then pulled block by block.
 */
#include "MetronomeFixtures.h"
#include "engine/ESFAudioFormat.h"
#include "engine/SampleSetManager.h"
#include "support/FactorySounds.h"

#include <gtest/gtest.h>

using namespace mvtest;
using KavoAudio::Metronome;

TEST (MetronomeSound, FactorySetsLoadIntoTheirSlotsAndPlayAtTheDeviceRate)
{
    auto folder = unpackFactorySounds();
    ASSERT_NE (folder, juce::File()) << "the build made no factory sound archives";
    KavoAudio::SampleSetManager catalogue;
    catalogue.userFolder = folder.getFullPathName().toStdString();
    catalogue.rescan();
    juce::AudioFormatManager formats;
    KavoAudio::SampleSet::registerFormats (formats, ESFAudioFormat::defaultKey);

    Metronome m;
    // The metronome is given a pointer. formats is declared before m and so is destroyed after it.
    m.setAudioFormatManager (&formats);
    const auto click = catalogue.findSampleSet ("Default Click");
    const auto voice = catalogue.findSampleSet ("Female");
    ASSERT_TRUE (click.has_value() && voice.has_value());
    EXPECT_TRUE (m.loadSampleSet (*click, Metronome::mainSlot));
    // Slot 47 is the last one. 48 and -1 are refused, and the name of slot 48 reads as empty.
    EXPECT_TRUE (m.loadSampleSet (*click, 47));
    EXPECT_FALSE (m.loadSampleSet (*click, 48));
    EXPECT_FALSE (m.loadSampleSet (*click, -1));
    EXPECT_TRUE (m.loadCountSampleSet (*voice));
    EXPECT_EQ (m.getSampleSetName (0), "Default Click");
    EXPECT_EQ (m.getSampleSetName (47), "Default Click");
    EXPECT_EQ (m.getSampleSetName (48), "");
    EXPECT_EQ (m.getCountSampleSetName(), "Female");

    // The counting voice is recorded at a lower rate than the device's: "1" must
    // sound for the length of its recording, not shortened by the rate ratio.
    const auto* one = m.getCountSampleSet().getData()->findSample (1, 64);
    ASSERT_NE (one, nullptr);
    const double seconds = one->numFrames / one->sampleRate;

    const double rate = 48000.0;
    m.prepareToPlay (512, rate);
    m.setLivePattern (
        []
        {
            auto x = MetroRig::meter (4);
            return x;
        }(),
        MetroRig::meter (3));
    m.setCountList ({ 1, 2, 3, 4 }); // voice only
    m.voiceCount = true;
    // With the clicks off, nonzero output comes from the voice, so the last nonzero sample marks
    // the end of the spoken "1".
    m.clicksWithCount = false;
    m.tempo = 30.0; // a beat every 2 s leaves the voice alone
    m.tempoChanged = true;
    m.enabled = true;

    juce::AudioBuffer<float> buffer (2, 512);
    std::int64_t last = -1, position = 0;
    // The last block ends at sample 91648, short of the second beat at 96000, so "2" cannot move
    // the measured end.
    for (; position < (std::int64_t) (rate * 1.9); position += 512)
    {
        juce::AudioSourceChannelInfo info (&buffer, 0, 512);
        m.getNextAudioBlock (info);
        for (int i = 0; i < 512; ++i)
            if (buffer.getSample (0, i) != 0.0f)
                last = position + i;
    }
    EXPECT_NEAR ((double)last / rate, seconds, 0.01);
}

TEST (MetronomeSound, RandomSoundsDrawFromThePoolInOrder)
{
    MetroRig rig;
    auto& m = rig.metronome;
    // Set i has an accent of 2 + i and a plain beat of half that: 2 and 1, 3 and 1.5, 4 and 2.
    // Each value together with its place in the bar thus names its set.
    for (int i = 0; i < 3; ++i)
        m.getSampleSet (Metronome::firstRandomSlot + i)->setData (Impulse::clicks (2.0f + (float)i));
    m.setRandomSampleSetSize (3);
    m.mainRandomSound = true;
    m.randomSoundInOrder = true;
    m.setLivePattern (MetroRig::meter (2), MetroRig::meter (3));
    rig.setTempo (120.0);
    rig.start();

    std::vector<float> values;
    for (auto& o : rig.render (rig.expectedSample (6, 1, 120.0)))
        values.push_back (o.value);
    // One draw per beat: accent of set 0, beat of set 1, accent of set 2, then beat of set 0,
    // accent of set 1, beat of set 2.
    EXPECT_EQ (values, (std::vector<float>{ 2.0f, 1.5f, 4.0f, 1.0f, 3.0f, 2.0f }));

    // Every bar instead: both beats of a bar share one set.
    MetroRig bars;
    for (int i = 0; i < 3; ++i)
        bars.metronome.getSampleSet (Metronome::firstRandomSlot + i)->setData (Impulse::clicks (2.0f + (float)i));
    bars.metronome.setRandomSampleSetSize (3);
    bars.metronome.mainRandomSound = bars.metronome.randomSoundInOrder = bars.metronome.randomSoundEveryBar = true;
    bars.metronome.setLivePattern (MetroRig::meter (2), MetroRig::meter (3));
    bars.setTempo (120.0);
    bars.start();
    values.clear();
    for (auto& o : bars.render (bars.expectedSample (6, 1, 120.0)))
        values.push_back (o.value);
    EXPECT_EQ (values, (std::vector<float>{ 2.0f, 1.0f, 3.0f, 1.5f, 4.0f, 2.0f }));
}

TEST (MetronomeSound, GainAndPanGlideOverOneBlock)
{
    // A click that holds 1.0 for a second makes the output the gain curve itself.
    Metronome m;
    m.getSampleSet (Metronome::mainSlot)->setData (Impulse::makeSet ({ { 0, 1.0f } }, 48000.0, 48000));
    m.prepareToPlay (100, 48000.0);
    // Current and target pan are set alike, so the first block has no glide and shows the steady
    // centre level.
    m.pan = m.targetPan = 0.5f;
    m.gain = 1.0f;
    m.setLivePattern (MetroRig::meter (1), MetroRig::meter (3));
    // A beat every 6 s: the four blocks of 100 samples lie inside one held click.
    m.tempo = 10.0;
    m.tempoChanged = true;
    m.enabled = true;

    juce::AudioBuffer<float> buffer (2, 100);
    juce::AudioSourceChannelInfo info (&buffer, 0, 100);
    m.getNextAudioBlock (info);
    // The pan law x (1.8317831 - 0.8317831 x) gives 0 at 0, 1 at 1 and about 0.708 at the centre,
    // close to -3 dB.
    const float centre = 0.5f * (1.8317831f - 0.8317831f * 0.5f);
    EXPECT_NEAR (buffer.getSample (0, 50), centre, 1e-6);
    EXPECT_NEAR (buffer.getSample (1, 50), centre, 1e-6);

    m.gain = 0.0f;
    m.targetPan = 0.0f; // hard left
    m.getNextAudioBlock (info);
    EXPECT_NEAR (buffer.getSample (0, 0), centre, 1e-6);
    // The product of gain and pan moves in a straight line for each channel: from 0.708 to 0 it
    // passes 0.354 at sample 50. Gliding the two separately would put the left near 0.453, outside
    // the tolerance.
    EXPECT_NEAR (buffer.getSample (0, 50), centre * 0.5f + 0.0f, 0.01f); // half-way down to 0
    EXPECT_NEAR (buffer.getSample (1, 50), centre * 0.5f, 0.01f);
    m.getNextAudioBlock (info);
    EXPECT_EQ (buffer.getMagnitude (0, 100), 0.0f);

    m.gain = 1.0f;
    // Both sides start from zero and the pan has already arrived at hard left, so the left climbs
    // from 0 to 1 while the right stays at 0.
    m.getNextAudioBlock (info);
    EXPECT_NEAR (buffer.getSample (0, 99), 0.99f, 0.011f); // left at full, right silent
    EXPECT_EQ (buffer.getMagnitude (1, 0, 100), 0.0f);
    EXPECT_FLOAT_EQ (m.pan.load(), 0.0f);
}
