#include "controller/ActionBridgePassthroughCallback.h"

#include "controller/ActionBridge.h"

namespace
{
// Pan law coefficients: side(g, p) = g x p x (a - b x p) gives 0.7079 (-3 dB) per side
// in the centre and unity at the side the pan points to.
constexpr float panLawA = 1.8317831f;
constexpr float panLawB = 0.8317831f;

// Gain or pan changes smaller than this are not glided.
constexpr float glideThreshold = 0.000001f;

/** out[i] = in[i] x a linear ramp from `from` (first sample) rising by (to - from) / n
    per sample; a constant gain when the two are equal. */
void applyRamp (const float* in, float* out, int numSamples, float from, float to) noexcept
{
    if (from == to)
    {
        juce::FloatVectorOperations::multiply (out, in, from, numSamples);
        return;
    }
    const float step = (to - from) / (float)numSamples;
    for (int i = 0; i < numSamples; ++i)
        out[i] = in[i] * (from + step * (float)i);
}
} // namespace

ActionBridgePassthroughCallback::ActionBridgePassthroughCallback (ActionBridge* owner)
    : controller (owner)
{
}

ActionBridgePassthroughCallback::~ActionBridgePassthroughCallback() = default;

float ActionBridgePassthroughCallback::panLaw (float gain, float side) noexcept
{
    return gain * side * (panLawA - panLawB * side);
}

void ActionBridgePassthroughCallback::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (device == nullptr)
        return;
    deviceSampleRate = device->getCurrentSampleRate();
    inputCopy.setSize (2, juce::jmax (device->getDefaultBufferSize(), device->getCurrentBufferSizeSamples()), false,
                       false, true);
}

void ActionBridgePassthroughCallback::audioDeviceIOCallbackWithContext (
    const float* const* inputChannelData, int numInputChannels, float* const* outputChannelData, int numOutputChannels,
    int numSamples, const juce::AudioIODeviceCallbackContext& context)
{
    if (controller != nullptr)
        controller->updateAbletonLinkState (context, numSamples, deviceSampleRate);

    const float* input = numInputChannels > 0 ? inputChannelData[0] : nullptr;
    monitor (input, outputChannelData, numOutputChannels, numSamples);
}

void ActionBridgePassthroughCallback::monitor (const float* input, float* const* outputs, int numOutputs,
                                               int numSamples) noexcept
{
    const float newGain = targetGain.load (std::memory_order_relaxed);
    const float newPan = targetPan.load (std::memory_order_relaxed);

    auto clearOutputs = [&] (int from)
    {
        for (int channel = from; channel < numOutputs; ++channel)
            if (outputs[channel] != nullptr)
                juce::FloatVectorOperations::clear (outputs[channel], numSamples);
    };

    if (newGain == 0.0f && currentGain == newGain)
    {
        clearOutputs (0);
        currentGain = newGain;
        currentPan = newPan;
        return;
    }

    // An output-only device has nothing to monitor. The current values stay, so that
    // an input arriving later glides in from where the monitor stood.
    if (input == nullptr || numSamples <= 0)
    {
        clearOutputs (0);
        return;
    }

    // The outputs may share memory with the inputs: every output is written from a copy.
    if (inputCopy.getNumSamples() < numSamples)
        inputCopy.setSize (juce::jmax (1, inputCopy.getNumChannels()), numSamples, false, false, true);
    auto* copy = inputCopy.getWritePointer (0);
    juce::FloatVectorOperations::copy (copy, input, numSamples);

    if (numOutputs == 1)
    {
        if (outputs[0] != nullptr)
            applyRamp (copy, outputs[0], numSamples, currentGain, newGain);
        currentGain = newGain;
        return;
    }
    if (numOutputs < 2)
        return;

    const bool glide =
        std::abs (newPan - currentPan) > glideThreshold || std::abs (newGain - currentGain) > glideThreshold;
    const float fromLeft = panLaw (currentGain, 1.0f - currentPan);
    const float fromRight = panLaw (currentGain, currentPan);
    const float toLeft = glide ? panLaw (newGain, 1.0f - newPan) : fromLeft;
    const float toRight = glide ? panLaw (newGain, newPan) : fromRight;

    if (outputs[0] != nullptr)
        applyRamp (copy, outputs[0], numSamples, fromLeft, toLeft);
    if (outputs[1] != nullptr)
        applyRamp (copy, outputs[1], numSamples, fromRight, toRight);
    clearOutputs (2);

    if (glide)
    {
        currentPan = newPan;
        currentGain = newGain;
    }
}
