#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** Lets several device callbacks share one registration with the device manager.

    Each block the chain calls its members in order. Without a source override they
    all get the device input; their outputs are summed into the device outputs, or
    thrown away when discardOutputs is set (an analysis chain). With an override, the
    override renders into the device outputs first and the members then get that
    rendered signal as their input (a file being analysed as if it were the input);
    their outputs never reach the device.

    The members are not owned: whoever adds one must remove it before destroying it.
    On a summing chain every member must write all of its output channels in every
    block, since the scratch space is not cleared between members.

    Threads. The mutators run on the message thread and take callbackLock with a
    blocking wait; the device thread only try-locks it, and a block that finds it
    busy is rendered as silence with no member run, so a mutator never makes the
    device wait. The start and stop notices reach the members with the lock held:
    a member must not call back into its chain from them. */
class AudioDeviceCallbackChain : public juce::AudioIODeviceCallback
{
public:
    AudioDeviceCallbackChain() = default;
    ~AudioDeviceCallbackChain() override = default;

    /** Appends a member; null or a member already present changes nothing. While a
        device runs the new member is started with it at once. */
    void addCallback (juce::AudioIODeviceCallback* callback);

    /** Removes the member wherever it appears; it is not told that it stopped. */
    void removeCallback (juce::AudioIODeviceCallback* callback);

    /** Removes every member without telling them. */
    void clearCallbacks();

    /** The callback that renders the device outputs before the members run (null
        removes it). While a device runs a new override is started at once; the one
        replaced is told nothing. */
    void setSourceOverride (juce::AudioIODeviceCallback* callback);

    /** For the controller's checks and tests; message thread. */
    juce::Array<juce::AudioIODeviceCallback*> getCallbacks() const;
    juce::AudioIODeviceCallback* getSourceOverride() const;

    /** True: the members' outputs are thrown away; false: they are summed into the
        device outputs. Set by the chain's builder right after construction. */
    bool discardOutputs = true;

    //==============================================================================
    /** audio thread: try-lock only; allocates only while the block outgrows the
        scratch space */
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

private:
    static void clearChannels (float* const* channels, int numChannels, int numSamples) noexcept;

    juce::Array<juce::AudioIODeviceCallback*> callbacks; // in call order; never null, never twice
    juce::AudioIODeviceCallback* sourceOverride = nullptr;
    juce::AudioIODevice* currentDevice = nullptr; // the running device; null while stopped
    juce::CriticalSection callbackLock;           // guards the three above

    juce::AudioBuffer<float> scratchBuffer; // the members' outputs; device thread only

    JUCE_DECLARE_NON_COPYABLE (AudioDeviceCallbackChain)
};
