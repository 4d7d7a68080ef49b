/*
 * Plays the part of audio hardware so that tests can drive a device manager without any. The
 * manager asks the type for a device by name, then opens and starts it; the device writes its
 * opens and stops into the type, where they outlast it. No thread or clock runs here: audio moves
 * only when a test calls render(), which passes one block through the started callback on the
 * caller's thread. Devices hold a reference to their type, so the type must outlive them.
 */
#include "support/FakeAudioDevices.h"

#include "controller/ActionBridge.h"

namespace mvtest
{
FakeAudioDevice::FakeAudioDevice (FakeAudioDeviceType& owner, const Spec& deviceSpec)
    : juce::AudioIODevice (deviceSpec.name, owner.getTypeName())
    , spec (deviceSpec)
    , type (owner)
{
    type.current = this;
}

FakeAudioDevice::~FakeAudioDevice()
{
    stop();
    // A replacement may have been made before this device goes away; its pointer must stay.
    if (type.current == this)
        type.current = nullptr;
}

juce::StringArray FakeAudioDevice::getOutputChannelNames()
{
    juce::StringArray names;
    for (int i = 0; i < spec.numOutputs; ++i)
        names.add ("Out " + juce::String (i + 1));
    return names;
}

juce::StringArray FakeAudioDevice::getInputChannelNames()
{
    juce::StringArray names;
    for (int i = 0; i < spec.numInputs; ++i)
        names.add ("In " + juce::String (i + 1));
    return names;
}

juce::String FakeAudioDevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                    double newSampleRate, int bufferSizeSamples)
{
    if (spec.openError.isNotEmpty())
        return spec.openError;
    activeInputs = inputChannels;
    // Drops requested channels that the device lacks. With 1 input and channels 0 and 1 asked for,
    // the highest bit is 1, so 1 + 1 - 1 = 1 bit is cleared from index 1. jmax covers smaller
    // requests, where the length would be negative.
    activeInputs.setRange (spec.numInputs, juce::jmax (0, activeInputs.getHighestBit() + 1 - spec.numInputs), false);
    activeOutputs = outputChannels;
    activeOutputs.setRange (spec.numOutputs, juce::jmax (0, activeOutputs.getHighestBit() + 1 - spec.numOutputs),
                            false);
    sampleRate = newSampleRate;
    bufferSize = bufferSizeSamples;
    opened = true;
    type.opens.push_back ({ getName(), sampleRate, bufferSize });
    return {};
}

void FakeAudioDevice::start (juce::AudioIODeviceCallback* newCallback)
{
    if (newCallback == nullptr)
        return;
    // Until the callback has prepared itself, isPlaying() is false and render() gives silence.
    newCallback->audioDeviceAboutToStart (this);
    callback = newCallback;
}

void FakeAudioDevice::stop()
{
    // Clearing the pointer first keeps a repeated stop, such as the destructor's after an explicit
    // one, from notifying or counting again.
    if (auto* old = std::exchange (callback, nullptr))
    {
        old->audioDeviceStopped();
        ++type.stops;
    }
}

juce::AudioBuffer<float> FakeAudioDevice::render (int numSamples, float input)
{
    const int numIns = activeInputs.countNumberOfSetBits();
    const int numOuts = activeOutputs.countNumberOfSetBits();
    // The buffers keep at least one channel, while the callback is told the true count, which may
    // be 0.
    juce::AudioBuffer<float> ins (juce::jmax (1, numIns), numSamples);
    for (int c = 0; c < ins.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill (ins.getWritePointer (c), input, numSamples);
    juce::AudioBuffer<float> outs (juce::jmax (1, numOuts), numSamples);
    outs.clear();
    if (callback != nullptr)
        callback->audioDeviceIOCallbackWithContext (ins.getArrayOfReadPointers(), numIns,
                                                    outs.getArrayOfWritePointers(), numOuts, numSamples, {});
    return outs;
}

//==============================================================================
juce::StringArray FakeAudioDeviceType::getDeviceNames (bool wantInputNames) const
{
    juce::StringArray names;
    // hasSeparateInputsAndOutputs() returns false here, so output-only devices are listed as
    // inputs too and both lists share their indices.
    for (const auto& device : devices)
        if (!wantInputNames || device.numInputs > 0 || !hasSeparateInputsAndOutputs())
            names.add (device.name);
    return names;
}

int FakeAudioDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    return device != nullptr ? getDeviceNames (asInput).indexOf (device->getName()) : -1;
}

juce::AudioIODevice* FakeAudioDeviceType::createDevice (const juce::String& outputDeviceName,
                                                        const juce::String& inputDeviceName)
{
    const auto& name = outputDeviceName.isNotEmpty() ? outputDeviceName : inputDeviceName;
    for (const auto& device : devices)
        if (device.name == name)
            return new FakeAudioDevice (*this, device);
    return nullptr;
}

//==============================================================================
FakeAudioDeviceManager::FakeAudioDeviceManager (std::vector<FakeAudioDevice::Spec> devices,
                                                juce::StringArray extraTypeNames)
    : initialDevices (std::move (devices))
    , extraTypes (std::move (extraTypeNames))
{
}

void FakeAudioDeviceManager::createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    auto type = std::make_unique<FakeAudioDeviceType>();
    type->devices = initialDevices;
    // Kept before ownership passes to the array; getFakeType() dereferences it and so needs this
    // method to have run.
    fakeType = type.get();
    types.add (type.release());
    for (const auto& name : extraTypes)
        types.add (new FakeAudioDeviceType (name));
}

FakeAudioDevice* startOnFakeDevice (ActionBridge& bridge, const FakeAudioDevice::Spec& spec)
{
    // spec is captured by copy, so the factory does not depend on the caller's object staying
    // alive.
    bridge.createDeviceManager = [spec]
    { return std::make_unique<FakeAudioDeviceManager> (std::vector<FakeAudioDevice::Spec>{ spec }); };
    bridge.initState();
    bridge.initAudioEngine();
    auto* manager = dynamic_cast<FakeAudioDeviceManager*> (bridge.deviceManager.get());
    return manager != nullptr ? manager->getFakeType().current : nullptr;
}
} // namespace mvtest
