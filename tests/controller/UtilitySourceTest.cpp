// The utility audio source rendered offline: keep-alive noise, the metronome's start
// in the first block after the request, and drone notes on the metronome's beats.
#include "MetronomeTestSupport.h"
#include "engine/MetronomeFixtures.h"

#include <cmath>

using namespace mvtest;

namespace
{
// Adds nothing to the base fixture; TEST_F takes the class name as the suite name, so these tests
// are listed on their own.
class UtilitySource : public MetronomeControllerTest
{
};

// The largest absolute sample value, so 0 means that the whole channel is silent.
float peak (const juce::AudioBuffer<float>& b, int channel)
{
    return b.getMagnitude (channel, 0, b.getNumSamples());
}
} // namespace

TEST_F (UtilitySource, KeepAliveNoiseIsFaintAndOnTheFirstTwoChannelsOnly)
{
    prepareSources();
    auto& source = *bridge->utilityCallback;
    for (const int channels : { 1, 2, 3 })
    {
        SCOPED_TRACE (channels);
        juce::AudioBuffer<float> block (channels, blockSize);
        block.clear();
        config().allow_bt_silence_mitigation = false;
        // Follows each change of the config flag, so that the source renders the next block with
        // the new setting.
        bridge->configureBluetooth();
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        for (int c = 0; c < channels; ++c)
            EXPECT_EQ (peak (block, c), 0.0f);

        config().allow_bt_silence_mitigation = true;
        bridge->configureBluetooth();
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        EXPECT_GT (peak (block, 0), 0.0f);
        // 0.00015 of full scale is about -76 dB.
        EXPECT_LE (peak (block, 0), 0.00015f);
        if (channels >= 2)
        {
            // Both channels must carry the same noise sample for sample, not two independent
            // streams.
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (block.getSample (0, i), block.getSample (1, i));
        }
        if (channels == 3)
        {
            // The block is not cleared between the two renders, but the first one left it silent,
            // so a sound here would come from the noise.
            EXPECT_EQ (peak (block, 2), 0.0f);
        }
    }
}

TEST_F (UtilitySource, AStartWaitsForTheFirstBlockAndClicksInIt)
{
    // Creates the source without preparing it, which is the state before a device runs.
    bridge->createUtilitySource();
    metronome().getSampleSet (KavoAudio::Metronome::mainSlot)->setData (Impulse::clicks (1.0f, rate));

    // No device runs yet: the start stays a request.
    bridge->setMetronomeEnabled (true);
    // The bridge reports what was asked for, while the metronome's own flag shows that the engine
    // has not started.
    EXPECT_TRUE (bridge->isMetronomeEnabled());
    EXPECT_FALSE (metronome().enabled.load());

    prepareSources();
    juce::AudioBuffer<float> out (2, blockSize);
    renderBlock (out);
    EXPECT_TRUE (metronome().running.load());
    // The first block has used up the request, so later blocks do not start the metronome again.
    EXPECT_FALSE (bridge->utilityCallback->startRequest.load());
    EXPECT_GT (std::abs (out.getSample (0, 0)), 0.1f); // the downbeat on the block's first sample
}

TEST_F (UtilitySource, AStopBeforeTheNextBlockCancelsTheStart)
{
    prepareSources();
    bridge->setMetronomeEnabled (true);
    bridge->setMetronomeEnabled (false);
    EXPECT_FALSE (bridge->isMetronomeEnabled());
    // Two blocks, so that a start that came one block late would be noticed as well.
    renderBlocks (2);
    EXPECT_FALSE (metronome().running.load());
}

namespace
{
struct RecordedStart
{
    float note;
    juce::int64 sample;
};

KavoAudio::DroneNote droneNote (float pitch, double beats)
{
    KavoAudio::DroneNote n;
    n.note = pitch;
    n.lenBeat = beats;
    return n;
}
} // namespace

TEST_F (UtilitySource, DroneNotesStartOnTheMetronomesBeatsAndTheRunStopsAtItsEnd)
{
    prepareSources();
    std::vector<RecordedStart> starts;
    // The voice callback gets an offset within the current block. The lambda captures this
    // variable by reference and adds it, which turns the offset into a position in the whole run;
    // the render loop must therefore advance this same variable.
    juce::int64 blockStart = 0;
    int nextId = 0;
    auto& voices = bridge->utilityCallback->voiceInterface;
    voices.start = [&] (float note, float, float, int offset)
    {
        starts.push_back ({ note, blockStart + offset });
        return nextId++;
    };
    voices.stop = [] (int, int) { return true; };

    // One bar of 4/4 played once.
    KavoAudio::DroneSequence drone;
    // Notes on beats 0, 1 and 3. Beat 2 stays empty, so the third start also shows that a rest
    // keeps its length.
    drone.insertNote ({ 0, 0.0 }, droneNote (60, 0.5), 4);
    drone.insertNote ({ 0, 1.0 }, droneNote (62, 0.5), 4);
    drone.insertNote ({ 0, 3.0 }, droneNote (64, 0.5), 4);
    drone.repeatCount = 1;
    config().currentDroneSequencePreset.droneSequence = drone;
    // Reads the preset from the config, so the sequence must be stored there first.
    bridge->setDroneSequencerFromCurrent();
    bridge->setDroneForSequence (true);
    config().metroAutoAdvance = false;
    bridge->setTempo (120.0);
    bridge->setMetronomeEnabled (true);
    ASSERT_TRUE (sequencer().sequenceActive.load());

    juce::AudioBuffer<float> out (2, blockSize);
    // At 120 BPM the bar lasts 2 s. Rendering 3 s leaves room for a second pass, which would add
    // starts and break the count of three.
    for (; blockStart < (juce::int64) (3.0 * rate); blockStart += blockSize)
        renderBlock (out);

    ASSERT_EQ (starts.size(), 3u);
    const juce::int64 beat = (juce::int64) (rate / 2.0); // 120 BPM
    EXPECT_EQ (starts[0].sample, 0);
    EXPECT_EQ (starts[1].sample, beat);
    EXPECT_EQ (starts[2].sample, 3 * beat);
    EXPECT_EQ (starts[2].note, 64.0f);

    // The run has played its one pass: the metronome is stopped on the message thread.
    EXPECT_TRUE (sequencer().finished.load());
    // Rendering sets the finished flag, but the stop is delivered as a message, so the loop has to
    // run before the bridge shows it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (bridge->isMetronomeEnabled());
}
