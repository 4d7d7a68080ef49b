#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <vector>

class ActionBridge;

namespace mvtest
{
class FakeAudioDeviceType;

/** A device that plays nothing: it records how it was opened, starts and stops its
    callback as a real one does, and renders a block on request (render), so a test
    drives the device manager's whole callback list with buffers of its own. */
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    struct Spec
    {
        juce::String name;
        juce::Array<double> sampleRates{ 44100.0, 44100.5, 48000.0, 8000.0 };
        juce::Array<int> bufferSizes{ 256, 512, 1024, 4096 };
        int numInputs = 1; // channels; 0 for an output-only device
        int numOutputs = 2;
        int inputLatency = 0; // samples
        int outputLatency = 0;
        juce::String openError; // not empty: the device refuses to open with this message
    };

    FakeAudioDevice (FakeAudioDeviceType& owner, const Spec& spec);
    ~FakeAudioDevice() override;

    /** One block: `input` (one sample value for every input channel and sample)
        through the manager's callbacks; returns the device outputs. */
    juce::AudioBuffer<float> render (int numSamples, float input = 0.0f);

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override { return spec.sampleRates; }
    juce::Array<int> getAvailableBufferSizes() override { return spec.bufferSizes; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                       int bufferSizeSamples) override;
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return spec.outputLatency; }
    int getInputLatencyInSamples() override { return spec.inputLatency; }

    const Spec spec;

private:
    FakeAudioDeviceType& type;
    bool opened = false;
    double sampleRate = 0.0;
    int bufferSize = 0;
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
};

/** A device type with a list of devices the test changes at will. */
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    explicit FakeAudioDeviceType (const juce::String& typeName = "Fake")
        : juce::AudioIODeviceType (typeName)
    {
    }

    struct Open
    {
        juce::String name;
        double sampleRate;
        int bufferSize;
    };

    std::vector<FakeAudioDevice::Spec> devices;
    int defaultOutput = 0;
    int defaultInput = 0;

    std::vector<Open> opens; // every open, in order
    int stops = 0;           // every stop of a started device
    FakeAudioDevice* current = nullptr;

    /** Tells the listeners (the device manager, the controller) that the list changed. */
    void notifyListChanged() { callDeviceChangeListeners(); }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool forInput) const override { return forInput ? defaultInput : defaultOutput; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName,
                                       const juce::String& inputDeviceName) override;
};

/** A device manager that offers only the fake type (no ALSA, no JACK), and after it
    a device-less fake type for each of extraTypeNames. */
class FakeAudioDeviceManager : public juce::AudioDeviceManager
{
public:
    /** The type is made with the manager's device types; until then, its devices. */
    explicit FakeAudioDeviceManager (std::vector<FakeAudioDevice::Spec> devices, juce::StringArray extraTypeNames = {});

    FakeAudioDeviceType& getFakeType() { return *fakeType; }

private:
    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override;

    std::vector<FakeAudioDevice::Spec> initialDevices;
    juce::StringArray extraTypes;
    FakeAudioDeviceType* fakeType = nullptr; // owned by the manager
};

/** Starts the bridge (its state, then its engine) on a manager offering just this
    one fake device, and returns the device the engine opened, nullptr if none. */
FakeAudioDevice* startOnFakeDevice (ActionBridge&, const FakeAudioDevice::Spec&);
} // namespace mvtest
