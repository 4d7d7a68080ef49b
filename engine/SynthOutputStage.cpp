#include "engine/SynthOutputStage.h"

#include <cmath>

namespace KavoAudio
{
SynthOutputStage::SynthOutputStage()
{
    gain.setCurrentAndTargetValue (1.0f);
    reverbMix.setCurrentAndTargetValue (0.0f);
}

void SynthOutputStage::setTargetGain (float newGain)
{
    if (std::isfinite (newGain) && newGain >= 0.0f)
        targetGain.store (newGain);
}

void SynthOutputStage::setReverbParameters (const juce::Reverb::Parameters& parameters)
{
    const juce::SpinLock::ScopedLockType guard (parametersLock);
    pendingParameters = parameters;
    parametersChanged.store (true);
}

juce::Reverb::Parameters SynthOutputStage::getReverbParameters() const
{
    const juce::SpinLock::ScopedLockType guard (parametersLock);
    return pendingParameters;
}

void SynthOutputStage::prepare (double sampleRate, int maxBlockSize)
{
    wet.setSize (2, maxBlockSize);
    reverb.setSampleRate (sampleRate);
    reverb.reset();
    reverbRunning = false;
    parametersChanged.store (true);

    const float startGain = targetGain.load();
    gain.reset (sampleRate, gainRampSeconds);
    gain.setCurrentAndTargetValue (startGain);
    currentGain.store (startGain);
    reverbMix.reset (sampleRate, reverbFadeSeconds);
    reverbMix.setCurrentAndTargetValue (reverbEnabled.load() ? 1.0f : 0.0f);
}

void SynthOutputStage::takeReverbParameters() noexcept
{
    if (!parametersChanged.load (std::memory_order_acquire))
        return;
    const juce::SpinLock::ScopedTryLockType guard (parametersLock);
    if (!guard.isLocked())
        return;
    reverb.setParameters (pendingParameters);
    parametersChanged.store (false, std::memory_order_release);
}

void SynthOutputStage::process (float* left, float* right, int numSamples) noexcept
{
    takeReverbParameters();

    // Reverb: the block runs through it while it is on or fading; the output is the
    // dry block crossfaded towards the reverb's output (which holds the dry part too).
    reverbMix.setTargetValue (reverbEnabled.load (std::memory_order_relaxed) ? 1.0f : 0.0f);
    if (reverbMix.isSmoothing() || reverbMix.getTargetValue() > 0.0f)
    {
        if (!reverbRunning)
        {
            reverb.reset();
            reverbRunning = true;
        }
        float* wetLeft = wet.getWritePointer (0);
        float* wetRight = wet.getWritePointer (1);
        juce::FloatVectorOperations::copy (wetLeft, left, numSamples);
        juce::FloatVectorOperations::copy (wetRight, right, numSamples);
        reverb.processStereo (wetLeft, wetRight, numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            const float mix = reverbMix.getNextValue();
            left[i] += mix * (wetLeft[i] - left[i]);
            right[i] += mix * (wetRight[i] - right[i]);
        }
    }
    else
        reverbRunning = false;

    gain.setTargetValue (targetGain.load (std::memory_order_relaxed));
    if (gain.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float g = gain.getNextValue();
            left[i] *= g;
            right[i] *= g;
        }
    }
    else
    {
        juce::FloatVectorOperations::multiply (left, gain.getTargetValue(), numSamples);
        juce::FloatVectorOperations::multiply (right, gain.getTargetValue(), numSamples);
    }
    currentGain.store (gain.getCurrentValue(), std::memory_order_relaxed);
}
} // namespace KavoAudio
