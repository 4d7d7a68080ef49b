/*
 * Moves audio from the device callback to the pitch analysis and holds the thread that runs it.
 * The callback copies one input channel into the ring and signals; the woken thread then runs the
 * analysis over the blocks that are complete. Device start and stop only bump counters, which the
 * next analysis run compares with the values it last saw.
 */
#include "engine/AudioTuner.h"

#include "engine/AudioTunerAnalysis.h"

#include <algorithm>

namespace KavoAudio
{
namespace
{
constexpr int stopTimeoutMilliseconds = 2000;
} // namespace

class AudioTuner::ButlerThread : public juce::Thread
{
public:
    explicit ButlerThread (AudioTuner& t)
        : juce::Thread ("ButlerThread")
        , tuner (t)
    {
    }

    // The audio thread wakes the analysis for each block it delivers, and the
    // device's start and stop wake it too, so it sleeps while there is nothing to
    // analyse and starts on a note's first block at once.
    void run() override
    {
        while (!threadShouldExit())
        {
            tuner.runAnalysis();
            tuner.work.wait (-1);
        }
    }

    void stop()
    {
        signalThreadShouldExit();
        // The loop waits on this signal without a timeout, so the exit flag is set first and the
        // signal then wakes the loop to see it.
        tuner.work.signal();
        stopThread (stopTimeoutMilliseconds);
    }

private:
    AudioTuner& tuner;
};

AudioTuner::AudioTuner (AnalysisThread thread)
    : analysis (std::make_unique<AudioTunerAnalysis> (*this))
{
    if (thread == AnalysisThread::butler)
    {
        // The analysis already exists here, built in the initialiser list, since the new thread
        // uses it at once.
        butler = std::make_unique<ButlerThread> (*this);
        butler->startThread (juce::Thread::Priority::high);
    }
}

AudioTuner::~AudioTuner()
{
    // The thread's loop uses the ring, the signal and the analysis, so it ends before they are
    // destroyed.
    if (butler != nullptr)
        butler->stop();
}

void AudioTuner::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                                   float* const* outputChannelData, int numOutputChannels,
                                                   int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    if (numInputChannels > 0 && inputChannelData != nullptr && numSamples > 0)
    {
        // With two inputs, a setting of 3 reads channel 1 and a negative one reads channel 0.
        const int channel = std::clamp (inputChannel.get(), 0, numInputChannels - 1);
        if (const float* source = inputChannelData[channel])
        {
            ring.write (source, numSamples);
            work.signal();
        }
    }

    // The detector makes no sound.
    for (int c = 0; c < numOutputChannels; ++c)
        if (outputChannelData != nullptr && outputChannelData[c] != nullptr)
            juce::FloatVectorOperations::clear (outputChannelData[c], numSamples);
}

void AudioTuner::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (device != nullptr)
        prepareToAnalyse (device->getCurrentSampleRate());
}

void AudioTuner::audioDeviceStopped()
{
    stopGeneration = stopGeneration + 1;
    work.signal();
}

void AudioTuner::prepareToAnalyse (double newSampleRate)
{
    // A rate of zero or less keeps the previous one, yet the analysis still restarts.
    if (newSampleRate > 0.0)
        preparedSampleRate = newSampleRate;
    preparedGeneration = preparedGeneration + 1;
    work.signal();
}

int AudioTuner::analysePending()
{
    // The analysis has one user at a time, so callers are turned away while the thread exists.
    return butler == nullptr ? runAnalysis() : 0;
}

int AudioTuner::runAnalysis()
{
    return analysis->run();
}

int AudioTuner::getCurrentHarmonics (std::vector<std::pair<int, double>>& out) const
{
    const int count = (int)std::min<std::int64_t> (partialCount.get(), numHarmonicStats);
    for (int i = 0; i < count; ++i)
        out.emplace_back (harmonicNumbers[(size_t)i].get(), harmonicFrequencies[(size_t)i].get());
    return std::max (0, count);
}
} // namespace KavoAudio
