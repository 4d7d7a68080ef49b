#pragma once

#include <atomic>
#include <juce_audio_devices/juce_audio_devices.h>

class ActionBridge;

/** The controller's last device callback: input monitoring and the Ableton Link step.

    Each block it first lets the controller follow its Link session (when it holds
    one), then plays the first input channel to the outputs at the monitor gain and
    pan. Gain and pan changes glide linearly over one block, so switching the monitor
    on or off, or moving its level or pan, never clicks; the current values start at
    0, so the first block after the engine start fades the monitor in.

    Two outputs are panned with a law that keeps the loudness even across the field:
    side(g, p) = g x p x (1.8317831 - 0.8317831 x p) for the right (p for the left
    is 1 - pan), -3 dB on each side in the centre. One output gets the gain alone.

    targetGain and targetPan are written on the message thread and read once a block
    on the audio thread; the current values belong to the audio thread. */
class ActionBridgePassthroughCallback : public juce::AudioIODeviceCallback
{
public:
    /** The controller gives the Link step; null runs the monitor alone. */
    explicit ActionBridgePassthroughCallback (ActionBridge* owner);
    ~ActionBridgePassthroughCallback() override;

    /** One side's factor of the pan law: the right side's at pan p, or the left's at 1 - p. */
    static float panLaw (float gain, float side) noexcept;

    std::atomic<float> targetGain{ 1.0f }; // linear monitor gain wanted
    std::atomic<float> targetPan{ 1.0f };  // 0 left .. 1 right

    /** What the last block ended with; audio thread (tests read them between blocks). */
    float getCurrentGain() const noexcept { return currentGain; }
    float getCurrentPan() const noexcept { return currentPan; }

    //==============================================================================
    /** audio thread: no locks; allocates only while a block outgrows the input copy */
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}

private:
    void monitor (const float* input, float* const* outputs, int numOutputs, int numSamples) noexcept;

    ActionBridge* controller; // not owned; the owner
    juce::AudioBuffer<float> inputCopy;
    double deviceSampleRate = 0.0; // Hz, of the device last started
    float currentGain = 0.0f;
    float currentPan = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (ActionBridgePassthroughCallback)
};
