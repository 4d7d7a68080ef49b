#pragma once

#include "engine/SmoothRamp.h"

#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>

namespace KavoAudio
{
/** The synthesiser's output: its gain, ramped to each new target, and its reverb,
    faded in and out when switched so neither ever steps the signal.

    Gain and reverb settings are written on the message thread (any thread but the
    audio thread); the audio thread takes them over at its next block. */
class SynthOutputStage
{
public:
    /** A gain change of any size is spread over this. */
    static constexpr double gainRampSeconds = 0.03;
    /** Switching the reverb on or off crossfades over this. */
    static constexpr double reverbFadeSeconds = 0.05;

    SynthOutputStage();

    void setTargetGain (float gain);
    float getTargetGain() const noexcept { return targetGain.load(); }
    /** The gain applied at the end of the last block. */
    float getGain() const noexcept { return currentGain.load(); }

    void setReverbParameters (const juce::Reverb::Parameters& parameters);
    juce::Reverb::Parameters getReverbParameters() const;
    void setReverbEnabled (bool on) { reverbEnabled.store (on); }
    bool isReverbEnabled() const noexcept { return reverbEnabled.load(); }

    /** Sizes the buffers for blocks of up to maxBlockSize; before the audio thread starts. */
    void prepare (double sampleRate, int maxBlockSize);

    /** Applies gain and reverb to a stereo block of at most maxBlockSize samples.
        audio thread: no locks (a try-lock), no allocation */
    void process (float* left, float* right, int numSamples) noexcept;

private:
    void takeReverbParameters() noexcept;

    std::atomic<float> targetGain{ 1.0f }, currentGain{ 1.0f };
    std::atomic<bool> reverbEnabled{ false };

    // Guards pendingParameters; the audio thread only try-locks it when
    // parametersChanged says there is something to take.
    mutable juce::SpinLock parametersLock;
    juce::Reverb::Parameters pendingParameters;
    std::atomic<bool> parametersChanged{ true };

    // Audio thread only (after prepare).
    SmoothRamp gain, reverbMix;
    int gainRampSamples = 0, reverbFadeSamples = 0;
    juce::Reverb reverb;
    juce::AudioBuffer<float> wet;
    bool reverbRunning = false;
};
} // namespace KavoAudio
