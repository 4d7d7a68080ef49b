#pragma once

#include <atomic>
#include <functional>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>
#include <vector>

namespace mvtest
{
/** What a stand-in device feeds its input with: called on the device's thread
    for each block, it writes numSamples samples. */
using TestSignal = std::function<void (float* samples, int numSamples)>;

/** Signals for the stand-in device. */
struct TestSignals
{
    /** A steady harmonic tone: partial k + 1 (k from 0) at amplitude amplitudes[k],
        all starting in sine phase, at the device's rate. */
    static TestSignal tone (double frequency, std::vector<float> amplitudes, double sampleRate = 48000.0);
    /** The first channel of a buffer, over and over. An empty buffer is silence. */
    static TestSignal loop (juce::AudioBuffer<float> buffer);
    static TestSignal silence();

    /** About `seconds` of the tone, cut to a whole number of its cycles so that it
        loops without a step. */
    static juce::AudioBuffer<float> loopableTone (double frequency, std::vector<float> amplitudes, double seconds,
                                                  double sampleRate = 48000.0);
    /** A one-channel 24-bit WAV file; false when it could not be written. */
    static bool writeWav (const juce::File&, const juce::AudioBuffer<float>&, double sampleRate);
    /** Every channel of a WAV file; an empty buffer when it could not be read. */
    static juce::AudioBuffer<float> readWav (const juce::File&);
};

/** A stand-in audio device: once started, its own thread delivers input blocks of
    512 samples at 48 kHz (one input, two outputs) at the pace of a real device,
    taken from its signal; the outputs are discarded. Nothing here touches the
    machine's sound hardware. */
class TestToneDevice : public juce::AudioIODevice, private juce::Thread
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;
    static constexpr int numInputs = 1, numOutputs = 2;

    TestToneDevice (const juce::String& name, TestSignal signal);
    ~TestToneDevice() override;

    /** Blocks delivered since the device was made. Any thread. */
    juce::int64 getBlocksDelivered() const noexcept { return blocks.load(); }

    juce::StringArray getOutputChannelNames() override { return { "Output 1", "Output 2" }; }
    juce::StringArray getInputChannelNames() override { return { "Input 1" }; }
    juce::Array<double> getAvailableSampleRates() override { return { sampleRate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }
    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double rate,
                       int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback*) override;
    void stop() override;
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    void run() override;

    TestSignal signal;
    bool opened = false;
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr; // set before the thread starts, cleared after it stops
    std::atomic<juce::int64> blocks{ 0 };
};

/** The device type offering one TestToneDevice ("Test Tone"). */
class TestToneDeviceType : public juce::AudioIODeviceType
{
public:
    static constexpr const char* deviceName = "Test Tone";

    explicit TestToneDeviceType (TestSignal signal);

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { deviceName }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName,
                                       const juce::String& inputDeviceName) override;

private:
    TestSignal signal;
};

/** A device manager that knows only the test-tone type. */
class TestToneDeviceManager : public juce::AudioDeviceManager
{
public:
    explicit TestToneDeviceManager (TestSignal signal);

    /** The type, once the manager has made it (on initialise); null before. */
    TestToneDeviceType* getTestToneType() const noexcept { return type; }

    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override;

private:
    TestSignal signal;
    TestToneDeviceType* type = nullptr; // owned by the manager
};
} // namespace mvtest
