/*
 * Plays one note from a sample, resampled to the wanted pitch, and adds it to a stereo mix.
 * start() sets up the whole state; render() then works in short chunks, where updateControl()
 * fixes the step, kernel and gain targets and renderSamples() reads, scales and adds the frames.
 * The stage drives the envelope: glideTo(), release() and fadeOut() only change it and its curve,
 * and the next render carries that out. A voice ends by reaching the idle stage, through its
 * envelope or the end of its sample.
 */
#include "engine/SynthVoice.h"

#include "engine/SampleInterpolator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace KavoAudio
{
namespace
{
// The release curve ends where a plain exponential would be 60 dB down; bending it
// to reach zero there leaves no step when the voice stops.
constexpr float releaseFloor = 0.001f;
// A sample that does not loop fades over its last frames, so one that was cut off
// while still sounding ends without a click.
constexpr double endFadeFrames = 64.0;
// Expression, pan and velocity changes move a voice's gain by at most a full swing per 10 ms.
constexpr double gainSwingSeconds = 0.01;
constexpr double twoPi = 2.0 * std::numbers::pi;
// A window begins leftTaps - 1 frames before the frame being played, so this many frames lie after
// it.
constexpr int windowTail = SampleInterpolator::taps - SampleInterpolator::leftTaps;

int rampSamples (float seconds, float shortest, double deviceRate) noexcept
{
    return (int)std::ceil (std::max (seconds, shortest) * deviceRate);
}
} // namespace

// With rateAuto, higher notes vibrate faster: note 69 keeps the rate, note 117 doubles it and note
// 21 halves it, and notes beyond those two get no further change. A negative rate counts as 0.
float SynthVoice::vibratoHz (float rate, int midiNote, bool rateAuto) noexcept
{
    float hz = std::max (0.0f, rate) * vibratoHzPerRateUnit;
    if (rateAuto)
        hz *= std::clamp (std::exp2 ((float)(midiNote - 69) / 48.0f), 0.5f, 2.0f);
    return hz;
}

void SynthVoice::start (const LoadedSample& newSample, const SampleSetData* newSet, int newChannel, int newNote,
                        float newVelocityGain, float attackSeconds, bool vibrato, bool rateAuto, std::uint64_t newOrder,
                        const SynthChannelState& channelState, const SynthVoiceParams& params) noexcept
{
    // Only the address is kept, so the sample must stay alive until the voice is idle.
    sample = &newSample;
    set = newSet;
    channel = newChannel;
    note = newNote;
    order = newOrder;

    const auto& zone = newSample.zone;
    numFrames = newSample.numFrames;
    // A loop that is empty, reversed or outside the sample is ignored, and the sample plays once
    // to its end. This also keeps the loop length above 0 for the remainders taken later.
    looping = zone.looping && zone.loopStart >= 0 && zone.loopEnd > zone.loopStart && zone.loopEnd <= numFrames;
    loopStart = zone.loopStart;
    loopEnd = zone.loopEnd;
    // From fastFirst up to, but not including, fastEnd a whole window can be read straight from
    // the sample data. Without a loop that may run into the guard frames behind the last frame;
    // with one it must stop short of loopEnd, where the following frames come from the loop's
    // start.
    fastFirst = SampleInterpolator::leftTaps - 1;
    fastEnd = (looping ? loopEnd : numFrames + LoadedSample::guardFrames) - windowTail;
    position = 0.0;
    wrapped = false;

    glideOffset = glidePerSample = 0.0;
    glideSamplesLeft = 0;

    stage = Stage::attack;
    level = 0.0f;
    ramp.setCurrent (0.0f);
    ramp.moveTo (1.0f, rampSamples (attackSeconds, shortestAttackSeconds, params.deviceRate));

    velocityGain = newVelocityGain;
    // At 48000 Hz the limit is 1/480 per sample, so a gain going from 0 to 1 takes 480 samples.
    gainStepLimit = (float)(1.0 / (gainSwingSeconds * params.deviceRate));
    // The envelope starts from silence, so the gains may start at their targets.
    gainLeft = targetLeft = velocityGain * channelState.expression * channelState.panLeft;
    gainRight = targetRight = velocityGain * channelState.expression * channelState.panRight;

    vibratoOn = vibrato;
    vibratoRateAuto = rateAuto;
    vibratoAmount = 0.0f;
    vibratoPhase = 0.0;
    samplesSinceStart = 0;

    keyDown = true;
    heldBySustain = ringing = false;
}

void SynthVoice::glideTo (int newNote, float newVelocityGain, float glideSeconds, float attackSeconds,
                          std::uint64_t newOrder, const SynthVoiceParams& params) noexcept
{
    if (stage == Stage::idle)
        return;
    // Taken before note and glideOffset change, so a glide begun during another one continues from
    // the pitch reached so far. The play position is left alone: the sample sounds on and is not
    // struck again.
    const double from = getPitch();
    note = newNote;
    order = newOrder;
    // Going from 60 to 64 in 0.5 s at 48000 Hz, the offset starts at -4 and rises by 4/24000 per
    // sample until it is 0.
    glideOffset = from - newNote;
    glideSamplesLeft = glideSeconds > 0.0f ? (std::int64_t)std::ceil (glideSeconds * params.deviceRate) : 0;
    glidePerSample = glideSamplesLeft > 0 ? -glideOffset / (double)glideSamplesLeft : 0.0;
    if (glideSamplesLeft == 0)
        glideOffset = 0.0;

    // Back to full level from wherever the envelope was, at the attack's rate.
    stage = Stage::attack;
    ramp.setCurrent (level);
    // Only the missing part of the level takes time: from 0.75, a quarter of the attack, but not
    // less than the shortest one.
    ramp.moveTo (1.0f, rampSamples ((1.0f - level) * attackSeconds, shortestAttackSeconds, params.deviceRate));
    velocityGain = newVelocityGain;
    keyDown = true;
    heldBySustain = ringing = false;
}

void SynthVoice::release (float releaseSeconds, double deviceRate) noexcept
{
    // A second release would start the curve afresh and lengthen the note, and a fade already
    // under way must keep its own end.
    if (stage == Stage::idle || stage == Stage::fade || stage == Stage::release)
        return;
    // Over the first quarter the exponent grows as the square of time, then linearly:
    // the curve spans releaseSeconds in all.
    const double total = std::max (releaseSeconds, shortestReleaseSeconds) * deviceRate;
    // For a total of 48000 samples the warmup is 12000 and exponentialPart 42000. The warmup
    // counts for only half its length, 6000, and the remaining 36000 samples count in full, which
    // makes up the 42000 powers of perSample that bring releaseX down to releaseFloor.
    const double warmup = std::max (1.0, std::floor (total / 4.0));
    const double exponentialPart = total - warmup / 2.0;
    const double perSample = std::pow ((double)releaseFloor, 1.0 / exponentialPart);
    releaseFrom = level;
    releaseX = 1.0f;
    // The exponent of each warmup step is an odd multiple of 1 / (2 * warmup): 1, then 3, then 5
    // and so on. After k steps they add up to k * k / (2 * warmup), which is warmup / 2 at the
    // end.
    releaseMultiplier = (float)std::pow (perSample, 1.0 / (2.0 * warmup));
    releaseGrowth = (float)std::pow (perSample, 1.0 / warmup);
    releaseFinalMultiplier = (float)perSample;
    releaseWarmup = (int)warmup;
    stage = Stage::release;
}

void SynthVoice::fadeOut (float seconds, double deviceRate) noexcept
{
    if (stage == Stage::idle)
        return;
    // A voice that has not sounded yet, such as one started since the last block, has nothing to
    // fade and stops at once.
    if (level <= 0.0f)
    {
        stop();
        return;
    }
    ramp.setCurrent (level);
    ramp.moveTo (0.0f, rampSamples (seconds, shortestReleaseSeconds, deviceRate));
    stage = Stage::fade;
}

void SynthVoice::setVibrato (bool on, bool rateAuto) noexcept
{
    vibratoOn = on;
    vibratoRateAuto = rateAuto;
    // Switched on again, the vibrato swells from nothing, not from its former depth.
    if (!on)
        vibratoAmount = 0.0f;
}

void SynthVoice::render (float* left, float* right, int numSamples, const SynthChannelState& channelState,
                         const SynthVoiceParams& params) noexcept
{
    const bool stereo = sample != nullptr && sample->getNumChannels() > 1;
    for (int done = 0; done < numSamples && stage != Stage::idle;)
    {
        // Pitch and gain targets are worked out once per chunk, so controlInterval sets how finely
        // glides, bends and vibrato are followed.
        const int n = std::min (controlInterval, numSamples - done);
        updateControl (n, channelState, params);
        // Most of the time a voice is held: then the envelope, the gains and the end
        // of the sample need no look per sample.
        const bool steady = stage == Stage::sustain && gainLeft == targetLeft && gainRight == targetRight &&
                            (looping || position + (n + 1) * step < (double)numFrames - endFadeFrames);
        if (stereo)
            steady ? renderSamples<2, true> (left + done, right + done, n)
                   : renderSamples<2, false> (left + done, right + done, n);
        else
            steady ? renderSamples<1, true> (left + done, right + done, n)
                   : renderSamples<1, false> (left + done, right + done, n);
        done += n;
    }
}

void SynthVoice::updateControl (int n, const SynthChannelState& channelState, const SynthVoiceParams& params) noexcept
{
    // The last chunk of a glide counts only the samples left, and the offset is then set to
    // exactly 0, so rounding leaves no detuning.
    if (glideSamplesLeft > 0)
    {
        const auto k = std::min<std::int64_t> (n, glideSamplesLeft);
        glideOffset += glidePerSample * (double)k;
        glideSamplesLeft -= k;
        if (glideSamplesLeft == 0)
            glideOffset = 0.0;
    }

    double vibrato = 0.0;
    if (vibratoOn)
    {
        // The delay runs from start(); glideTo() does not restart it, so a glided note keeps the
        // vibrato it has.
        if ((double)samplesSinceStart >= params.vibratoOnsetDelay * params.deviceRate)
            vibratoAmount = std::min (1.0f, vibratoAmount + (float)(n / (vibratoFadeInSeconds * params.deviceRate)));
        if (vibratoAmount > 0.0f)
        {
            vibratoPhase += twoPi * vibratoHz (params.vibratoRate, note, vibratoRateAuto) * n / params.deviceRate;
            // One subtraction is enough as long as a chunk advances the phase by less than a full
            // turn.
            if (vibratoPhase >= twoPi)
                vibratoPhase -= twoPi;
            vibrato = vibratoAmount * params.vibratoDepth * std::sin (vibratoPhase);
        }
    }
    samplesSinceStart += n;

    const double pitch = note + glideOffset + channelState.bendSemitones (params.bendRange) + vibrato;
    // Frames to advance per output sample. An octave above the root pitch, with equal sample rates
    // and a referenceRatio of 1, this is 2.0.
    step = std::exp2 ((pitch - sample->zone.getRootPitch()) / 12.0) * params.referenceRatio * sample->sampleRate /
           params.deviceRate;
    kernel = SampleInterpolator::get().kernelForStep (step);

    targetLeft = velocityGain * channelState.expression * channelState.panLeft;
    targetRight = velocityGain * channelState.expression * channelState.panRight;
}

// Gathers a window frame by frame where it crosses an end of the sample or the loop; frames
// outside the sample read as silence.
void SynthVoice::readWindow (int channelIndex, std::int64_t index, float* window) const noexcept
{
    const float* data = sample->getChannel (channelIndex);
    const std::int64_t loopLength = loopEnd - loopStart;
    for (int k = 0; k < SampleInterpolator::taps; ++k)
    {
        auto frame = index - (SampleInterpolator::leftTaps - 1) + k;
        // Once the loop has come round, what precedes its start is its own end.
        if (looping && (frame >= loopEnd || (wrapped && frame < loopStart)))
            frame = loopStart + ((frame - loopStart) % loopLength + loopLength) % loopLength;
        window[k] = frame >= 0 && frame < numFrames ? data[frame] : 0.0f;
    }
}

// Moves the level on by one sample. Reaching sustain sets it to exactly 1, which lets the steady
// loop leave it out.
void SynthVoice::advanceEnvelope() noexcept
{
    switch (stage)
    {
    case Stage::attack:
        level = ramp.next();
        if (!ramp.isMoving())
        {
            level = 1.0f;
            stage = Stage::sustain;
        }
        break;
    case Stage::release:
        releaseX *= releaseMultiplier;
        if (releaseWarmup > 0)
        {
            // The multiplier shrinks at each warmup step; the last one switches to the fixed
            // per-sample value, which also discards the rounding gathered so far.
            releaseMultiplier = --releaseWarmup > 0 ? releaseMultiplier * releaseGrowth : releaseFinalMultiplier;
        }
        if (releaseX <= releaseFloor)
        {
            level = 0.0f;
            stage = Stage::idle;
        }
        else
            level = releaseFrom * (releaseX - releaseFloor) / (1.0f - releaseFloor);
        break;
    case Stage::fade:
        level = ramp.next();
        if (!ramp.isMoving())
        {
            level = 0.0f;
            stage = Stage::idle;
        }
        break;
    case Stage::idle:
    case Stage::sustain:
        break;
    }
}

// steady is a template argument so that the held case carries no envelope, gain or end-fade work
// in its loop. A mono sample is interpolated once and feeds both sides.
template <int numChannels, bool steady>
void SynthVoice::renderSamples (float* left, float* right, int numSamples) noexcept
{
    const float* first = sample->getChannel (0);
    const float* second = numChannels > 1 ? sample->getChannel (1) : first;
    const double loopEndFrame = (double)loopEnd, loopLength = (double)(loopEnd - loopStart);
    const double endFrame = (double)numFrames;
    constexpr int back = SampleInterpolator::leftTaps - 1;

    for (int s = 0; s < numSamples; ++s)
    {
        const auto index = (std::int64_t)position;
        const float frac = (float)(position - (double)index);
        float a, b;
        // Away from the edges the interpolator reads the sample in place; elsewhere the window is
        // copied out first, with loop wrapping and silence filled in.
        if (index >= fastFirst && index < fastEnd)
        {
            a = SampleInterpolator::interpolate (first + index - back, frac, kernel);
            b = numChannels > 1 ? SampleInterpolator::interpolate (second + index - back, frac, kernel) : a;
        }
        else
        {
            float window[SampleInterpolator::taps];
            readWindow (0, index, window);
            a = SampleInterpolator::interpolate (window, frac, kernel);
            b = a;
            if (numChannels > 1)
            {
                readWindow (1, index, window);
                b = SampleInterpolator::interpolate (window, frac, kernel);
            }
        }

        if constexpr (steady)
        {
            left[s] += a * gainLeft;
            right[s] += b * gainRight;
        }
        else
        {
            float gain = level;
            // Measured in sample frames, not output samples: with 16 frames left the factor is 16
            // / 64 = 0.25.
            if (!looping && endFrame - position < endFadeFrames)
                gain *= (float)std::max (0.0, (endFrame - position) / endFadeFrames);
            // The clamp lets the final step be just the remaining gap, so the gain settles on its
            // target and render() can go back to the steady loop.
            if (gainLeft != targetLeft)
                gainLeft += std::clamp (targetLeft - gainLeft, -gainStepLimit, gainStepLimit);
            if (gainRight != targetRight)
                gainRight += std::clamp (targetRight - gainRight, -gainStepLimit, gainStepLimit);
            left[s] += a * gain * gainLeft;
            right[s] += b * gain * gainRight;
            advanceEnvelope();
        }

        position += step;
        if (looping)
        {
            if (position >= loopEndFrame)
            {
                position -= loopLength;
                // With a loop from 100 to 110, a position of 134.5 is still 124.5 after one loop
                // length is taken off; the remainder 4.5 then puts it at 104.5.
                if (position >= loopEndFrame) // a step longer than the loop
                    position = (double)loopStart + std::fmod (position - (double)loopStart, loopLength);
                if (!wrapped)
                {
                    wrapped = true;
                    // From now on frames before loopStart must come from the loop's end, so a
                    // window may be read in place only if it begins at loopStart or later.
                    fastFirst = loopStart + SampleInterpolator::leftTaps - 1;
                }
            }
        }
        else if (position >= endFrame)
            stage = Stage::idle;

        // Output is added to the buffers, so stopping here leaves the rest of the block as other
        // sources filled it.
        if (stage == Stage::idle)
            break;
    }
}
} // namespace KavoAudio
