// Input monitoring: the pan law, the one-block glides of gain and pan, one output,
// no input, and the controller's three monitor options.
#include "controller/ActionBridge.h"
#include "controller/ActionBridgePassthroughCallback.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

namespace
{
constexpr int blockSize = 100;
constexpr float inputLevel = 0.5f;

/** One block of a constant input through the callback; outputs start as garbage. */
juce::AudioBuffer<float> monitor (ActionBridgePassthroughCallback& callback, int numOutputs, int numInputs = 1)
{
    juce::AudioBuffer<float> ins (1, blockSize), outs (juce::jmax (1, numOutputs), blockSize);
    juce::FloatVectorOperations::fill (ins.getWritePointer (0), inputLevel, blockSize);
    for (int c = 0; c < outs.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill (outs.getWritePointer (c), 9.0f, blockSize);
    callback.audioDeviceIOCallbackWithContext (ins.getArrayOfReadPointers(), numInputs, outs.getArrayOfWritePointers(),
                                               numOutputs, blockSize, {});
    return outs;
}

/** The factor a channel applied to the input at a sample. */
float factorAt (const juce::AudioBuffer<float>& outs, int channel, int sample)
{
    return outs.getSample (channel, sample) / inputLevel;
}

// Factors given to four places are compared to that precision.
constexpr float fourPlaces = 0.00005f;

void expectConstant (const juce::AudioBuffer<float>& outs, int channel, float factor, float tolerance = 1.0e-5f)
{
    for (int i = 0; i < blockSize; ++i)
        ASSERT_NEAR (factorAt (outs, channel, i), factor, tolerance) << "channel " << channel << ", sample " << i;
}

/** Each channel ramps linearly from `from` at the first sample towards `to`, which the
    next block starts at. */
void expectGlide (const juce::AudioBuffer<float>& outs, int channel, float from, float to)
{
    for (int i : { 0, blockSize / 4, blockSize / 2, blockSize - 1 })
        EXPECT_NEAR (factorAt (outs, channel, i), from + (to - from) * (float)i / (float)blockSize, 1.0e-5f)
            << "channel " << channel << ", sample " << i;
}
} // namespace

TEST (PassthroughCallback, PanLawKeepsTheCentreAtMinusThreeDecibels)
{
    struct Case
    {
        float pan, left, right;
    };
    for (const auto& c : { Case{ 0.5f, 0.7079f, 0.7079f }, Case{ 0.25f, 0.9060f, 0.4060f }, Case{ 0.0f, 1.0f, 0.0f },
                           Case{ 1.0f, 0.0f, 1.0f } })
    {
        ActionBridgePassthroughCallback callback (nullptr);
        callback.targetGain = 1.0f;
        callback.targetPan = c.pan;
        monitor (callback, 2); // glides in from silence
        const auto outs = monitor (callback, 2);
        expectConstant (outs, 0, c.left, fourPlaces);
        expectConstant (outs, 1, c.right, fourPlaces);
    }
    EXPECT_NEAR (20.0f * std::log10 (ActionBridgePassthroughCallback::panLaw (1.0f, 0.5f)), -3.0f, 0.001f);
}

TEST (PassthroughCallback, GainAndPanGlideOverOneBlock)
{
    ActionBridgePassthroughCallback callback (nullptr);
    callback.targetGain = 0.5f;
    callback.targetPan = 0.5f;
    const float centre = ActionBridgePassthroughCallback::panLaw (0.5f, 0.5f);

    // In from silence (the current values start at 0, pan hard left).
    auto outs = monitor (callback, 2);
    expectGlide (outs, 0, 0.0f, centre);
    expectGlide (outs, 1, 0.0f, centre);
    expectConstant (monitor (callback, 2), 0, centre);

    // A pan move glides each side to its new factor.
    callback.targetPan = 0.0f;
    outs = monitor (callback, 2);
    expectGlide (outs, 0, centre, 0.5f);
    expectGlide (outs, 1, centre, 0.0f);

    // Off: down over one block, then cleared outputs.
    callback.targetGain = 0.0f;
    outs = monitor (callback, 2);
    expectGlide (outs, 0, 0.5f, 0.0f);
    expectConstant (outs, 1, 0.0f);
    outs = monitor (callback, 2);
    expectConstant (outs, 0, 0.0f);
    expectConstant (outs, 1, 0.0f);
}

TEST (PassthroughCallback, OneOutputIgnoresThePan)
{
    ActionBridgePassthroughCallback callback (nullptr);
    callback.targetGain = 1.0f;
    callback.targetPan = 0.0f;
    expectGlide (monitor (callback, 1), 0, 0.0f, 1.0f);

    const auto outs = monitor (callback, 1);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (outs.getSample (0, i), inputLevel); // unity copies the input unchanged
}

TEST (PassthroughCallback, WithoutAnInputChannelTheOutputsAreCleared)
{
    ActionBridgePassthroughCallback callback (nullptr);
    callback.targetGain = 1.0f;
    callback.targetPan = 0.5f;
    for (int block = 0; block < 2; ++block)
    {
        const auto outs = monitor (callback, 2, 0);
        expectConstant (outs, 0, 0.0f);
        expectConstant (outs, 1, 0.0f);
    }
}

TEST (PassthroughCallback, OutputsSharingTheInputStillCarryIt)
{
    ActionBridgePassthroughCallback callback (nullptr);
    callback.targetGain = 1.0f;
    callback.targetPan = 0.5f;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int block = 0; block < 2; ++block)
    {
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), inputLevel, blockSize);
        // The device's first output is its input's memory, as some drivers hand them over.
        callback.audioDeviceIOCallbackWithContext (buffer.getArrayOfReadPointers(), 1, buffer.getArrayOfWritePointers(),
                                                   2, blockSize, {});
    }
    expectConstant (buffer, 0, 0.7079f, fourPlaces);
    expectConstant (buffer, 1, 0.7079f, fourPlaces);
}

TEST (PassthroughCallback, ControllerOptionsSetTheTargets)
{
    {
        ActionBridge controller;
        controller.passthroughCallback = std::make_unique<ActionBridgePassthroughCallback> (&controller);
        auto& callback = *controller.passthroughCallback;
        auto& config = AppState::getInstance()->config;

        controller.setInputMonitorPan (0.25f);
        controller.setInputMonitorLevel (0.5f);
        EXPECT_FLOAT_EQ (callback.targetPan, 0.25f);
        EXPECT_FLOAT_EQ (callback.targetGain, 0.0f) << "monitoring is off";

        controller.setInputMonitorEnabled (true);
        EXPECT_FLOAT_EQ (callback.targetGain, 0.5f);
        EXPECT_TRUE (config.inputmon_enabled);
        EXPECT_FLOAT_EQ (config.inputmon_level, 0.5f);
        EXPECT_FLOAT_EQ (config.inputmon_pan, 0.25f);

        controller.inputMonitorAllowed = false;
        controller.setInputMonitorLevel (0.75f);
        EXPECT_FLOAT_EQ (callback.targetGain, 0.0f);
        EXPECT_FLOAT_EQ (config.inputmon_level, 0.75f);

        controller.passthroughCallback.reset();
    }
    AppState::deleteInstance();
}
