// The callback chain driven with buffers: run order, summing and discarding, the
// source override, the start notices, and silence while a mutator holds the lock.
#include "controller/AudioDeviceCallbackChain.h"

#include "support/FakeAudioDevices.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace mvtest;

namespace
{
/** Writes a constant into every output channel and records what it was given. */
struct Probe : juce::AudioIODeviceCallback
{
    Probe (std::vector<juce::String>& runLog, juce::String probeName, float outputValue)
        : log (runLog)
        , name (std::move (probeName))
        , value (outputValue)
    {
    }

    void audioDeviceIOCallbackWithContext (const float* const* ins, int numIns, float* const* outs, int numOuts,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        log.push_back (name);
        lastNumInputs = numIns;
        lastNumOutputs = numOuts;
        lastInput = numIns > 0 ? ins[0][numSamples - 1] : -1.0f;
        for (int c = 0; c < numOuts; ++c)
            juce::FloatVectorOperations::fill (outs[c], value, numSamples);
    }
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override
    {
        ++starts;
        startedWith = device;
        if (onStart)
            onStart();
    }
    void audioDeviceStopped() override { ++stops; }

    std::vector<juce::String>& log;
    juce::String name;
    float value;
    int starts = 0, stops = 0;
    juce::AudioIODevice* startedWith = nullptr;
    int lastNumInputs = -1, lastNumOutputs = -1;
    float lastInput = 0.0f;
    std::function<void()> onStart;
};

constexpr int blockSize = 64;

class ChainTest : public ::testing::Test
{
protected:
    ChainTest()
    {
        device.open (1, 3, 48000.0, blockSize); // one input, two outputs
    }

    /** One device block with the input at `inputValue`; the outputs start as garbage. */
    juce::AudioBuffer<float> render (AudioDeviceCallbackChain& target, float inputValue = 0.125f)
    {
        juce::AudioBuffer<float> ins (1, blockSize), outs (2, blockSize);
        juce::FloatVectorOperations::fill (ins.getWritePointer (0), inputValue, blockSize);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (outs.getWritePointer (c), 9.0f, blockSize);
        target.audioDeviceIOCallbackWithContext (ins.getArrayOfReadPointers(), 1, outs.getArrayOfWritePointers(), 2,
                                                 blockSize, {});
        return outs;
    }

    static void expectOutputs (const juce::AudioBuffer<float>& outs, float expected)
    {
        for (int c = 0; c < outs.getNumChannels(); ++c)
            for (int i = 0; i < outs.getNumSamples(); ++i)
                ASSERT_FLOAT_EQ (outs.getSample (c, i), expected) << "channel " << c << ", sample " << i;
    }

    FakeAudioDeviceType type;
    FakeAudioDevice device{ type, { "Device" } };
    std::vector<juce::String> log;
    Probe first{ log, "first", 0.25f }, second{ log, "second", 0.5f }, source{ log, "override", 0.75f };
    AudioDeviceCallbackChain chain;
};
} // namespace

TEST_F (ChainTest, SummingChainRunsMembersInOrderOnTheDeviceInput)
{
    chain.discardOutputs = false;
    chain.addCallback (&first);
    chain.addCallback (&second);

    expectOutputs (render (chain), 0.75f);
    EXPECT_EQ (log, (std::vector<juce::String>{ "first", "second" }));
    for (auto* probe : { &first, &second })
    {
        EXPECT_EQ (probe->lastNumInputs, 1);
        EXPECT_EQ (probe->lastNumOutputs, 2);
        EXPECT_FLOAT_EQ (probe->lastInput, 0.125f);
    }
}

TEST_F (ChainTest, SilenceWithoutMembersOrWhenDiscarding)
{
    expectOutputs (render (chain), 0.0f); // empty, no override

    chain.addCallback (&first);
    expectOutputs (render (chain), 0.0f); // discarding is the default
    EXPECT_EQ (log.size(), 1u);
}

TEST_F (ChainTest, MembersAreNeverNullOrTwiceAndLeaveSilently)
{
    chain.discardOutputs = false;
    chain.addCallback (nullptr);
    chain.addCallback (&first);
    chain.addCallback (&first);
    chain.removeCallback (&second); // not a member
    EXPECT_EQ (chain.getCallbacks(), juce::Array<juce::AudioIODeviceCallback*> ({ &first }));
    expectOutputs (render (chain), 0.25f);
    EXPECT_EQ (log.size(), 1u);

    chain.audioDeviceAboutToStart (&device);
    chain.removeCallback (&first);
    EXPECT_TRUE (chain.getCallbacks().isEmpty());
    EXPECT_EQ (first.stops, 0);
}

TEST_F (ChainTest, MembersStartWithTheRunningDeviceOnly)
{
    chain.addCallback (&first); // stopped: started with the rest later
    EXPECT_EQ (first.starts, 0);

    chain.audioDeviceAboutToStart (&device);
    EXPECT_EQ (first.starts, 1);
    EXPECT_EQ (first.startedWith, &device);

    chain.addCallback (&second); // running: started at once
    EXPECT_EQ (second.starts, 1);
    EXPECT_EQ (second.startedWith, &device);

    chain.audioDeviceStopped();
    EXPECT_EQ (first.stops, 1);
    EXPECT_EQ (second.stops, 1);

    chain.setSourceOverride (&source); // stopped again: not started
    EXPECT_EQ (source.starts, 0);
    chain.audioDeviceAboutToStart (&device); // the override is not told either
    EXPECT_EQ (source.starts, 0);
    chain.setSourceOverride (&source);
    EXPECT_EQ (source.starts, 1);
}

TEST_F (ChainTest, OverrideFeedsTheMembersAndAloneReachesTheDevice)
{
    chain.setSourceOverride (&source);
    expectOutputs (render (chain), 0.75f); // with no members

    chain.discardOutputs = false; // even a summing chain keeps its members' outputs away
    chain.addCallback (&first);
    log.clear();
    expectOutputs (render (chain), 0.75f);
    EXPECT_EQ (log, (std::vector<juce::String>{ "override", "first" }));
    EXPECT_EQ (source.lastNumInputs, 1);
    EXPECT_FLOAT_EQ (source.lastInput, 0.125f);
    EXPECT_EQ (first.lastNumInputs, 2);
    EXPECT_EQ (first.lastNumOutputs, 2);
    EXPECT_FLOAT_EQ (first.lastInput, 0.75f); // what the override rendered

    chain.setSourceOverride (nullptr);
    expectOutputs (render (chain), 0.25f);
}

TEST_F (ChainTest, ABlockWhileAMutatorHoldsTheLockIsSilentAndRunsNoMember)
{
    chain.discardOutputs = false;
    chain.addCallback (&first);
    chain.audioDeviceAboutToStart (&device);

    // The second member's start notice runs under the chain's lock; it holds the
    // lock there until the block below has been rendered.
    std::promise<void> lockHeld, blockDone;
    second.onStart = [&]
    {
        lockHeld.set_value();
        blockDone.get_future().wait();
    };
    std::thread mutator ([&] { chain.addCallback (&second); });
    lockHeld.get_future().wait();

    log.clear();
    const auto outs = render (chain);
    blockDone.set_value();
    mutator.join();

    expectOutputs (outs, 0.0f);
    EXPECT_TRUE (log.empty());
    expectOutputs (render (chain), 0.75f); // free again: both members
}
