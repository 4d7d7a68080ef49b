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
    /** Once no sound comes in and the tail has stayed below quietLevel for this
        long, the reverb sleeps until sound comes again: an idle synthesiser then
        costs nothing. */
    static constexpr double reverbSleepSeconds = 0.1;
    /** 100 dB below full scale: far under anything heard, far above rounding noise. */
    static constexpr float quietLevel = 1.0e-5f;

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

    /** The last block ran through the reverb (it is on or fading, and awake). */
    bool isReverbWorking() const noexcept { return reverbWorking.load (std::memory_order_relaxed); }

private:
    void takeReverbParameters() noexcept;
    /** Runs the block through the reverb and crossfades it in, unless the reverb is
        asleep and the block, silent, passes as it is. */
    void runReverb (float* left, float* right, int numSamples) noexcept;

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
    int quietSamples = 0, reverbSleepSamples = 0; // of silent input with the tail below quietLevel
    std::atomic<bool> reverbWorking{ false };
};
} // namespace KavoAudio
