/*
 * Passes the notices and blocks of one audio device on to a list of members. A start notice
 * records the device and a stop notice forgets it, which is how a member or override set in
 * mid-run can be started on the spot. Each block takes one of two paths: the members hear the
 * device input and may be mixed into the output, or the override renders first and the members
 * hear its result. Both paths share one scratch buffer for the members' outputs.
 */
#include "controller/AudioDeviceCallbackChain.h"

void AudioDeviceCallbackChain::addCallback (juce::AudioIODeviceCallback* callback)
{
    const juce::ScopedLock sl (callbackLock);
    // The duplicate check and the add happen under one hold of the lock, so the list cannot change
    // between them.
    if (callback == nullptr || callbacks.contains (callback))
        return;

    callbacks.add (callback);
    // With no device running the start is left to audioDeviceAboutToStart, which goes through the
    // whole list. The lock is still held here, so no block can reach the member before it has been
    // started.
    if (currentDevice != nullptr)
        callback->audioDeviceAboutToStart (currentDevice);
}

void AudioDeviceCallbackChain::removeCallback (juce::AudioIODeviceCallback* callback)
{
    const juce::ScopedLock sl (callbackLock);
    // Counts down because a removal shifts the later entries: with three members i runs 2, 1, 0,
    // and removing entry 1 leaves entry 0 where it was.
    for (int i = callbacks.size(); --i >= 0;)
    {
        if (callbacks.getUnchecked (i) == callback)
        {
            callbacks.remove (i);
            callbacks.minimiseStorageOverheads();
        }
    }
}

void AudioDeviceCallbackChain::clearCallbacks()
{
    const juce::ScopedLock sl (callbackLock);
    // Keeps the array's storage for later adds, unlike removeCallback, which trims it.
    callbacks.clearQuick();
}

void AudioDeviceCallbackChain::setSourceOverride (juce::AudioIODeviceCallback* callback)
{
    const juce::ScopedLock sl (callbackLock);
    sourceOverride = callback;
    if (currentDevice != nullptr && callback != nullptr)
        callback->audioDeviceAboutToStart (currentDevice);
}

juce::Array<juce::AudioIODeviceCallback*> AudioDeviceCallbackChain::getCallbacks() const
{
    const juce::ScopedLock sl (callbackLock);
    // Returns a copy made under the lock, so the caller can loop over it while the chain changes.
    return callbacks;
}

juce::AudioIODeviceCallback* AudioDeviceCallbackChain::getSourceOverride() const
{
    const juce::ScopedLock sl (callbackLock);
    return sourceOverride;
}

//==============================================================================
void AudioDeviceCallbackChain::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    const juce::ScopedLock sl (callbackLock);
    currentDevice = device;

    // Sized here for the device's block, so the first blocks allocate nothing.
    if (device != nullptr)
        scratchBuffer.setSize (juce::jmax (1, device->getActiveInputChannels().countNumberOfSetBits(),
                                           device->getActiveOutputChannels().countNumberOfSetBits()),
                               juce::jmax (1, device->getCurrentBufferSizeSamples(), device->getDefaultBufferSize()),
                               false, false, true);

    for (auto* callback : callbacks)
        callback->audioDeviceAboutToStart (device);
}

void AudioDeviceCallbackChain::audioDeviceStopped()
{
    const juce::ScopedLock sl (callbackLock);
    for (auto* callback : callbacks)
        callback->audioDeviceStopped();
    // From here on addCallback and setSourceOverride start nobody until the next start notice.
    currentDevice = nullptr;
}

void AudioDeviceCallbackChain::clearChannels (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int channel = 0; channel < numChannels; ++channel)
        if (channels[channel] != nullptr)
            juce::FloatVectorOperations::clear (channels[channel], numSamples);
}

void AudioDeviceCallbackChain::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                                 int numInputChannels, float* const* outputChannelData,
                                                                 int numOutputChannels, int numSamples,
                                                                 const juce::AudioIODeviceCallbackContext& context)
{
    const juce::ScopedTryLock stl (callbackLock);
    // The lock test comes first, so the list and the override are not read when the lock was
    // missed.
    if (!stl.isLocked() || (callbacks.isEmpty() && sourceOverride == nullptr))
    {
        clearChannels (outputChannelData, numOutputChannels, numSamples);
        return;
    }

    // The last argument keeps the larger allocation when a block is smaller. With 2 inputs and 4
    // outputs the buffer gets 4 channels, so scratch has a pointer for every output channel.
    scratchBuffer.setSize (juce::jmax (1, numInputChannels, numOutputChannels), numSamples, false, false, true);
    scratchBuffer.setNotClear();
    auto* const* scratch = scratchBuffer.getArrayOfWritePointers();

    if (sourceOverride != nullptr)
    {
        sourceOverride->audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData,
                                                          numOutputChannels, numSamples, context);

        // The members analyse what the override rendered; their outputs go nowhere.
        for (auto* callback : callbacks)
            callback->audioDeviceIOCallbackWithContext (outputChannelData, numOutputChannels, scratch,
                                                        numOutputChannels, numSamples, context);
        return;
    }

    // The sum needs a zero start: members writing 0.25 and 0.5 then leave 0.75. When outputs are
    // discarded, this silence is what the device plays.
    clearChannels (outputChannelData, numOutputChannels, numSamples);
    for (auto* callback : callbacks)
    {
        // The next member overwrites scratch, so this one's output has to be added before the loop
        // goes on.
        callback->audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, scratch, numOutputChannels,
                                                    numSamples, context);
        if (discardOutputs)
            continue;

        for (int channel = 0; channel < numOutputChannels; ++channel)
            if (outputChannelData[channel] != nullptr)
                juce::FloatVectorOperations::add (outputChannelData[channel], scratch[channel], numSamples);
    }
}
