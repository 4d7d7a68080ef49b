/*
 * Makes test signals and plays them into an audio callback through a simulated device whose thread
 * stands in for the hardware. The manager passes its signal to the device type, which passes it to
 * the devices it creates. A device's thread fills a block from the signal, hands it to the
 * callback and waits until the next block is due. start launches that thread and stop ends it;
 * close and the destructor both go through stop. The WAV helpers move the same kind of buffer to
 * and from disk.
 */
#include "support/TestToneDeviceType.h"

#include <cmath>
#include <numbers>

namespace mvtest
{
TestSignal TestSignals::tone (double frequency, std::vector<float> amplitudes, double sampleRate)
{
    struct Partial
    {
        double step, phase = 0.0; // radians per sample, radians
        float amplitude;
    };
    std::vector<Partial> partials;
    // Entry k is the amplitude of harmonic k + 1: a frequency of 440 with amplitudes { 1, 0.5 }
    // gives 440 Hz at 1 and 880 Hz at 0.5.
    for (size_t k = 0; k < amplitudes.size(); ++k)
        partials.push_back ({ 2.0 * std::numbers::pi * frequency * (double)(k + 1) / sampleRate, 0.0, amplitudes[k] });

    // The phases live in the lambda and carry over between calls, so consecutive blocks join
    // without a jump.
    return [partials] (float* samples, int numSamples) mutable
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double sum = 0.0;
            for (auto& p : partials)
            {
                sum += p.amplitude * std::sin (p.phase);
                p.phase += p.step;
                // Wrapping keeps the phase small, so the sine stays precise in long runs. One
                // subtraction is enough while a step is below a full turn.
                if (p.phase > 2.0 * std::numbers::pi)
                    p.phase -= 2.0 * std::numbers::pi;
            }
            samples[i] = (float)sum;
        }
    };
}

TestSignal TestSignals::loop (juce::AudioBuffer<float> buffer)
{
    // A length of zero would make the modulo below divide by zero.
    if (buffer.getNumSamples() == 0 || buffer.getNumChannels() == 0)
        return silence();
    return [buffer = std::move (buffer), position = 0] (float* samples, int numSamples) mutable
    {
        const int length = buffer.getNumSamples();
        for (int done = 0; done < numSamples;)
        {
            // Copies up to the end of the block or of the buffer, whichever is nearer. With 1000
            // samples and blocks of 256, the fourth block starts at 768, takes 232, wraps to 0 and
            // takes 24 more.
            const int n = juce::jmin (numSamples - done, length - position);
            juce::FloatVectorOperations::copy (samples + done, buffer.getReadPointer (0, position), n);
            done += n;
            position = (position + n) % length;
        }
    };
}

TestSignal TestSignals::silence()
{
    return [] (float* samples, int numSamples) { juce::FloatVectorOperations::clear (samples, numSamples); };
}

juce::AudioBuffer<float> TestSignals::loopableTone (double frequency, std::vector<float> amplitudes, double seconds,
                                                    double sampleRate)
{
    // A whole number of cycles in a whole number of samples: the tone comes out
    // within a hundredth of a cent of the frequency asked for.
    const double cycles = std::round (frequency * seconds);
    // For 440.3 Hz over 1 s at 44100, 440 cycles need 44069.95 samples, rounded to 44070; the tone
    // is then made at 440.2995 Hz to fit that length. The minimum of 1 covers a request too short
    // for half a cycle, which rounds to no cycles at all.
    const int length = juce::jmax (1, (int)std::round (cycles * sampleRate / frequency));
    const double exact = cycles * sampleRate / length;
    juce::AudioBuffer<float> buffer (1, length);
    tone (exact, std::move (amplitudes), sampleRate) (buffer.getWritePointer (0), length);
    return buffer;
}

bool TestSignals::writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    // An output stream on an existing file appends to it, so old contents have to go first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned)buffer.getNumChannels(), 24, {}, 0));
    // Without a writer the stream still belongs to the unique_ptr, which deletes it on this
    // return.
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

juce::AudioBuffer<float> TestSignals::readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    // The upper limit of 67108864 samples, about 25 minutes at 44.1 kHz, bounds the memory used
    // and keeps the casts to int in range. An empty buffer tells the caller that reading failed.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1 << 26))
        return {};
    juce::AudioBuffer<float> buffer ((int)reader->numChannels, (int)reader->lengthInSamples);
    if (!reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true))
        return {};
    return buffer;
}

//==============================================================================
TestToneDevice::TestToneDevice (const juce::String& name, TestSignal deviceSignal)
    : juce::AudioIODevice (name, "Test Tone")
    , juce::Thread ("Test tone device")
    , signal (std::move (deviceSignal))
{
}

TestToneDevice::~TestToneDevice()
{
    stop();
}

juce::String TestToneDevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                   double, int)
{
    // The requested rate and block size are ignored; run uses the device's own.
    activeInputs = inputChannels;
    // Clears the channels beyond those the device has, so run never announces more than its
    // buffers hold. If numInputs were 2 and channels 0 to 3 were requested, the highest bit 3
    // gives a count of 2, clearing bits 2 and 3. With no bits set the count is 0.
    activeInputs.setRange (numInputs, juce::jmax (0, activeInputs.getHighestBit() + 1 - numInputs), false);
    activeOutputs = outputChannels;
    activeOutputs.setRange (numOutputs, juce::jmax (0, activeOutputs.getHighestBit() + 1 - numOutputs), false);
    opened = true;
    return {};
}

void TestToneDevice::close()
{
    stop();
    opened = false;
}

void TestToneDevice::start (juce::AudioIODeviceCallback* newCallback)
{
    // A second start while a callback is running is ignored; stop has to come first.
    if (newCallback == nullptr || callback != nullptr)
        return;
    // The callback is told and stored before the thread starts, because run uses it from its first
    // block without a null check.
    newCallback->audioDeviceAboutToStart (this);
    callback = newCallback;
    startThread();
}

void TestToneDevice::stop()
{
    if (callback == nullptr)
        return;
    signalThreadShouldExit();
    // Wakes run from its wait between blocks, so stopping needn't last until the next one is due.
    notify();
    stopThread (2000);
    // Comes after the thread has been stopped, so the callback gets no block after this notice.
    // Clearing the pointer makes a repeated stop do nothing and lets start work again.
    std::exchange (callback, nullptr)->audioDeviceStopped();
}

void TestToneDevice::run()
{
    const int ins = activeInputs.countNumberOfSetBits();
    const int outs = activeOutputs.countNumberOfSetBits();
    juce::AudioBuffer<float> input (numInputs, blockSize), output (numOutputs, blockSize);
    // The playing time of one block in milliseconds: 480 samples at 48000 Hz would be 10 ms.
    const double blockMs = 1000.0 * blockSize / sampleRate;
    double due = juce::Time::getMillisecondCounterHiRes();

    while (!threadShouldExit())
    {
        signal (input.getWritePointer (0), blockSize);
        output.clear();
        callback->audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), ins,
                                                    output.getArrayOfWritePointers(), outs, blockSize, {});
        ++blocks;

        // Real-time pace on average; after a stall (a loaded machine) the device
        // goes on from now rather than rushing to catch up.
        due += blockMs;
        // The wait drops the fraction, 7.6 ms becoming 7, but due keeps it, so the error doesn't
        // add up. A lag of up to 100 ms is made up by running blocks without waiting.
        const double ahead = due - juce::Time::getMillisecondCounterHiRes();
        if (ahead > 1.0)
            wait ((int)ahead);
        else if (ahead < -100.0)
            due = juce::Time::getMillisecondCounterHiRes();
    }
}

//==============================================================================
TestToneDeviceType::TestToneDeviceType (TestSignal deviceSignal)
    : juce::AudioIODeviceType ("Test Tone")
    , signal (std::move (deviceSignal))
{
}

juce::AudioIODevice* TestToneDeviceType::createDevice (const juce::String& outputDeviceName,
                                                       const juce::String& inputDeviceName)
{
    // One matching name is enough, so the device can be opened for input or output alone.
    if (outputDeviceName != deviceName && inputDeviceName != deviceName)
        return nullptr;
    // Each device opened starts the signal afresh.
    return new TestToneDevice (deviceName, signal);
}

//==============================================================================
TestToneDeviceManager::TestToneDeviceManager (TestSignal deviceSignal)
    : signal (std::move (deviceSignal))
{
}

void TestToneDeviceManager::createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    // The array owns the type; the member is a plain pointer to it and must not be deleted here.
    type = new TestToneDeviceType (signal);
    types.add (type);
}
} // namespace mvtest
