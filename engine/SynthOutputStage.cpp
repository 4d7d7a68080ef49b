/*
 * Finishes a stereo block in place: first the reverb, then the gain. The setters leave their
 * values in atomics, or behind a spin lock for the reverb parameters, and process() picks them up
 * once per block, turning a changed target into a ramp. prepare() must come first, because it
 * sizes the wet buffer and sets the ramp lengths. While reverbRunning is false the reverb's
 * contents count as stale, and its next use begins with a reset.
 */
#include "engine/SynthOutputStage.h"

#include <algorithm>
#include <cmath>

namespace KavoAudio
{
namespace
{
float peakOf (const float* samples, int numSamples) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
    return std::max (std::abs (range.getStart()), std::abs (range.getEnd()));
}
} // namespace

SynthOutputStage::SynthOutputStage()
{
    gain.setCurrent (1.0f);
    reverbMix.setCurrent (0.0f);
}

void SynthOutputStage::setTargetGain (float newGain)
{
    // A NaN, infinite or negative gain is dropped and the previous target stays; zero is accepted
    // and mutes the output.
    if (std::isfinite (newGain) && newGain >= 0.0f)
        targetGain.store (newGain);
}

void SynthOutputStage::setReverbParameters (const juce::Reverb::Parameters& parameters)
{
    const juce::SpinLock::ScopedLockType guard (parametersLock);
    pendingParameters = parameters;
    // Set under the lock, where takeReverbParameters() also clears it, so a change made while the
    // audio thread copies is not lost.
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
    quietSamples = 0;
    reverbWorking.store (false);
    reverbSleepSamples = (int)std::ceil (reverbSleepSeconds * sampleRate);
    // Makes the next block hand the pending parameters to the reverb, even if they were taken
    // before.
    parametersChanged.store (true);

    const float startGain = targetGain.load();
    // Rounded up to whole samples: 0.03 s at 48000 Hz gives 1440.
    gainRampSamples = (int)std::ceil (gainRampSeconds * sampleRate);
    gain.setCurrent (startGain);
    currentGain.store (startGain);
    reverbFadeSamples = (int)std::ceil (reverbFadeSeconds * sampleRate);
    reverbMix.setCurrent (reverbEnabled.load() ? 1.0f : 0.0f);
}

void SynthOutputStage::takeReverbParameters() noexcept
{
    if (!parametersChanged.load (std::memory_order_acquire))
        return;
    const juce::SpinLock::ScopedTryLockType guard (parametersLock);
    // The flag stays set, so a later block tries again; this one keeps the old parameters.
    if (!guard.isLocked())
        return;
    reverb.setParameters (pendingParameters);
    parametersChanged.store (false, std::memory_order_release);
}

void SynthOutputStage::runReverb (float* left, float* right, int numSamples) noexcept
{
    // With nothing coming in, a tail that stayed below quietLevel long enough is
    // let go: the block is silence already, and the reverb starts clean (reset)
    // when sound comes again. A frozen reverb never falls quiet, so it never sleeps.
    const bool silentInput = peakOf (left, numSamples) == 0.0f && peakOf (right, numSamples) == 0.0f;
    // At 48000 Hz the limit is 4800 samples, so with blocks of 480 ten quiet ones fill it and the
    // eleventh sleeps. A moving mix prevents sleep, since its ramp only advances in the loop
    // below.
    if (!silentInput)
        quietSamples = 0;
    else if (quietSamples >= reverbSleepSamples && !reverbMix.isMoving())
    {
        reverbRunning = false;
        return;
    }

    if (!reverbRunning)
    {
        reverb.reset();
        reverbRunning = true;
    }

    // The block runs through the reverb; the output is the dry block crossfaded
    // towards the reverb's output (which holds the dry part too).
    float* wetLeft = wet.getWritePointer (0);
    float* wetRight = wet.getWritePointer (1);
    juce::FloatVectorOperations::copy (wetLeft, left, numSamples);
    juce::FloatVectorOperations::copy (wetRight, right, numSamples);
    reverb.processStereo (wetLeft, wetRight, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const float mix = reverbMix.next();
        left[i] += mix * (wetLeft[i] - left[i]);
        right[i] += mix * (wetRight[i] - right[i]);
    }

    // Only blocks with silent input count towards sleep, and a single one whose tail is still too
    // loud sets the count back to 0.
    if (silentInput)
    {
        const bool tailQuiet = peakOf (wetLeft, numSamples) < quietLevel && peakOf (wetRight, numSamples) < quietLevel;
        quietSamples = tailQuiet ? quietSamples + numSamples : 0;
    }
}

void SynthOutputStage::process (float* left, float* right, int numSamples) noexcept
{
    takeReverbParameters();

    const float mixTarget = reverbEnabled.load (std::memory_order_relaxed) ? 1.0f : 0.0f;
    // Compared with the target, not the current mix, so a fade under way is not restarted at every
    // block.
    if (mixTarget != reverbMix.getTarget())
        reverbMix.moveTo (mixTarget, reverbFadeSamples);
    // A fade-out still needs the reverb although its target is 0; once the ramp ends, the reverb
    // is skipped and marked for a reset.
    if (reverbMix.isMoving() || reverbMix.getTarget() > 0.0f)
        runReverb (left, right, numSamples);
    else
        reverbRunning = false;
    reverbWorking.store (reverbRunning, std::memory_order_relaxed);

    const float newGain = targetGain.load (std::memory_order_relaxed);
    if (newGain != gain.getTarget())
        gain.moveTo (newGain, gainRampSamples);
    if (gain.isMoving())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float g = gain.next();
            left[i] *= g;
            right[i] *= g;
        }
    }
    else
    {
        juce::FloatVectorOperations::multiply (left, gain.getTarget(), numSamples);
        juce::FloatVectorOperations::multiply (right, gain.getTarget(), numSamples);
    }
    currentGain.store (gain.getCurrent(), std::memory_order_relaxed);
}
} // namespace KavoAudio
