#pragma once

#include "engine/AudioTuner.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace tunertest
{
inline double midiOf (double hz, double reference = 440.0)
{
    return 69.0 + 12.0 * std::log2 (hz / reference);
}

/** A steady tone: partial k (from 1) at k * frequency * sqrt (1 + stiffness k^2),
    amplitude amplitudes[k - 1] (0 leaves the partial out). */
struct Tone
{
    double frequency = 440.0;
    std::vector<double> amplitudes{ 0.3 };
    double stiffness = 0.0;

    double partialFrequency (int k) const { return k * frequency * std::sqrt (1.0 + stiffness * k * k); }
};

/** Renders tones, silences and noise, and keeps the sample position. */
class Signal
{
public:
    explicit Signal (double rate, unsigned seed = 7)
        : sampleRate (rate)
        , rng (seed)
    {
    }

    void addTone (const Tone& tone, double seconds, double noiseRms = 0.0)
    {
        const auto n = (size_t)(seconds * sampleRate);
        std::normal_distribution<double> noise (0.0, noiseRms > 0.0 ? noiseRms : 1.0);
        for (size_t i = 0; i < n; ++i, ++time)
        {
            double x = noiseRms > 0.0 ? noise (rng) : 0.0;
            for (size_t k = 0; k < tone.amplitudes.size(); ++k)
                x += tone.amplitudes[k] *
                     std::sin (2.0 * std::numbers::pi * tone.partialFrequency ((int)k + 1) * (double)time / sampleRate +
                               0.7 * (double)k);
            samples.push_back ((float)x);
        }
    }

    void addSilence (double seconds, double noiseRms = 0.0) { addTone ({ 0.0, {} }, seconds, noiseRms); }

    const std::vector<float>& get() const { return samples; }
    size_t size() const { return samples.size(); }

private:
    double sampleRate;
    std::mt19937 rng;
    std::vector<float> samples;
    long time = 0;
};

/** Delivers a signal to a detector through its device callback in blocks of
    the given size, on numChannels channels (the signal on channel signalChannel,
    a quiet different tone on the others), and lets a caller-driven detector
    analyse after every block. */
inline void feed (KavoAudio::AudioTuner& tuner, const std::vector<float>& signal, int blockSize, int numChannels = 1,
                  int signalChannel = 0, size_t from = 0, size_t to = (size_t)-1)
{
    to = std::min (to, signal.size());
    std::vector<std::vector<float>> channels ((size_t)numChannels, std::vector<float> ((size_t)blockSize));
    std::vector<const float*> pointers;
    for (auto& c : channels)
        pointers.push_back (c.data());
    for (size_t start = from; start < to; start += (size_t)blockSize)
    {
        const int count = (int)std::min<size_t> ((size_t)blockSize, to - start);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < count; ++i)
                channels[(size_t)c][(size_t)i] = c == signalChannel
                                                     ? signal[start + (size_t)i]
                                                     : 0.2f * (float)std::sin (0.05 * (double)(start + (size_t)i));
        tuner.audioDeviceIOCallbackWithContext (pointers.data(), numChannels, nullptr, 0, count, {});
        tuner.analysePending();
    }
}
} // namespace tunertest
