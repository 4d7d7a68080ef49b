// The audio-thread half of AdvancedAudioPlayer: everything here runs under
// the try-locked trackLock, allocates nothing and waits for nothing.
#include "engine/AdvancedAudioPlayer.h"
#include "engine/AdvancedAudioPlayerTrack.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KavoAudio
{
namespace
{
/** Blocks longer than this are rendered in pieces. */
constexpr int maxRenderFrames = 4096;

/** While priming, the stretcher is fed at most this many times the block size
    per block: no more work than a block at twice the speed costs anyway. */
constexpr int primingFramesPerBlockFrame = 2;

/** Equal-power gains for crossfading unrelated audio (a jump), at step i of n. */
float jumpGainIn (int i, int n) noexcept
{
    return (float)std::sin (juce::MathConstants<double>::halfPi * (i + 0.5) / n);
}
float jumpGainOut (int i, int n) noexcept
{
    return (float)std::cos (juce::MathConstants<double>::halfPi * (i + 0.5) / n);
}

/** Gains that sum to one for crossfading two renderings of the same audio. */
float blendGainIn (int i, int n) noexcept
{
    return (float)(0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * (i + 0.5) / n));
}
} // namespace

double AdvancedAudioPlayer::clampedRate() const noexcept
{
    const double rate = playbackRate.load();
    return std::isfinite (rate) ? juce::jlimit (minimumRate, maximumRate, rate) : 1.0;
}

bool AdvancedAudioPlayer::processStereo (float* left, float* right, int numFrames) noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (trackLock);
    if (!lock.isLocked() || track == nullptr)
    {
        juce::FloatVectorOperations::clear (left, numFrames);
        juce::FloatVectorOperations::clear (right, numFrames);
        return false;
    }

    for (int done = 0; done < numFrames;)
    {
        const int count = std::min (numFrames - done, maxRenderFrames);
        float* out[2] = { left + done, right + done };
        renderBlock (*track, out, count);
        done += count;
    }
    return track->producedLast;
}

void AdvancedAudioPlayer::renderBlock (Track& t, float* const* out, int numFrames) noexcept
{
    applySeekRequest (t);

    const auto serial = playSerial.load();
    if (!playRequested.load() || endSerial.load() == serial)
    {
        juce::FloatVectorOperations::clear (out[0], numFrames);
        juce::FloatVectorOperations::clear (out[1], numFrames);
        t.producedLast = false;
        return;
    }

    const double rate = clampedRate();
    const int cents = juce::jlimit (-maxPitchShiftCents, maxPitchShiftCents, pitchShiftCents.load());
    const bool wantStretch = rate != 1.0 || cents != 0;
    if (!wantStretch && t.stretch == Track::Stretch::on)
        disengageStretcher (t);
    else if (!wantStretch)
        t.stretch = Track::Stretch::off; // priming is simply dropped
    else if (t.stretch == Track::Stretch::off)
        beginPriming (t, rate, cents, numFrames);

    int produced = 0, tailOffset = 0;
    bool ended = false;
    if (t.stretch == Track::Stretch::priming)
    {
        applyStretchRatios (t, rate, cents);
        produced = renderWhilePriming (t, out, numFrames, tailOffset, ended);
    }
    else if (t.stretch == Track::Stretch::on)
    {
        applyStretchRatios (t, rate, cents);
        produced = renderStretched (t, out, numFrames);
        ended = produced < numFrames;
    }
    else
    {
        produced = readSource (t, t.direct, out, numFrames);
        ended = produced < numFrames;
    }

    for (int ch = 0; ch < t.channels; ++ch)
        juce::FloatVectorOperations::clear (out[ch] + produced, numFrames - produced);
    mixTail (t, out, tailOffset, numFrames);
    if (t.channels == 1)
        juce::FloatVectorOperations::copy (out[1], out[0], numFrames);

    if (ended)
    {
        // The end of the file: stay there until played or moved again. The
        // stretcher, fed silence past the end, starts afresh next time.
        endSerial = serial;
        t.direct.moveTo (t.length);
        t.heardPosition = (double)t.length;
        t.stretch = Track::Stretch::off;
    }
    positionSeconds = (t.stretch == Track::Stretch::on ? t.heardPosition : (double)t.direct.position) / t.rate;
    t.producedLast = produced > 0;
}

void AdvancedAudioPlayer::applySeekRequest (Track& t) noexcept
{
    const auto serial = seekSerial.load();
    if (serial == appliedSeekSerial.load())
        return;

    const auto target = juce::jlimit<juce::int64> (0, t.length, (juce::int64)std::llround (seekTargetSeconds * t.rate));
    const int fade = t.producedLast && playRequested.load() ? t.fadeFrames : 0;
    if (t.stretch == Track::Stretch::on)
    {
        // The stretcher reads on from the target; what it holds plays out meanwhile.
        t.input.jumpTo (target, fade);
        t.inputEnded = false;
        t.direct.moveTo (target);
        t.heardPosition = (double)target;
    }
    else
    {
        t.stretch = Track::Stretch::off; // priming aimed at the old place
        t.direct.jumpTo (target, fade);
    }

    positionSeconds = (double)target / t.rate;
    appliedSeekSerial = serial;
}

AdvancedAudioPlayer::LoopFrames AdvancedAudioPlayer::loopFor (const Track& t, juce::int64 position) const noexcept
{
    LoopFrames loop;
    const double start = loopStartSeconds.load(), length = loopLengthSeconds.load();
    if (looping.load() && std::isfinite (start) && std::isfinite (length) && length > 0.0)
    {
        loop.start = juce::jlimit<juce::int64> (0, t.length, (juce::int64)std::llround (start * t.rate));
        loop.end = std::min (t.length, loop.start + (juce::int64)std::llround (length * t.rate));
        loop.armed = loop.end > loop.start && position < loop.end;
    }
    return loop;
}

int AdvancedAudioPlayer::readSource (Track& t, PlayCursor& cursor, float* const* dest, int numFrames) noexcept
{
    int done = 0;
    while (done < numFrames)
    {
        const auto loop = loopFor (t, cursor.position);
        const juce::int64 limit = loop.armed ? loop.end : t.length;
        if (cursor.position >= limit)
            break;

        const int count = (int)std::min<juce::int64> (numFrames - done, limit - cursor.position);
        float* target[2] = { dest[0] + done, t.channels > 1 ? dest[1] + done : nullptr };
        t.audio->read (cursor.position, count, target);

        if (cursor.jumpDone < cursor.jumpLength)
        {
            // Fade out the audio that would have followed the jump while the new fades in.
            const int fade = std::min (count, cursor.jumpLength - cursor.jumpDone);
            t.audio->read (cursor.jumpFrom, fade, t.scratch.getArrayOfWritePointers());
            for (int ch = 0; ch < t.channels; ++ch)
            {
                const float* old = t.scratch.getReadPointer (ch);
                for (int i = 0; i < fade; ++i)
                    target[ch][i] = target[ch][i] * jumpGainIn (cursor.jumpDone + i, cursor.jumpLength) +
                                    old[i] * jumpGainOut (cursor.jumpDone + i, cursor.jumpLength);
            }
            cursor.jumpFrom += fade;
            cursor.jumpDone += fade;
        }

        cursor.position += count;
        done += count;

        if (loop.armed && cursor.position == loop.end)
        {
            cursor.position = loop.end;
            cursor.jumpTo (loop.start, (int)std::min<juce::int64> (t.fadeFrames, loop.end - loop.start));
        }
    }
    return done;
}

void AdvancedAudioPlayer::beginPriming (Track& t, double rate, int cents, int blockSize) noexcept
{
    auto& s = *t.stretcher;
    if (!t.stretcherClean)
        s.reset();
    s.setTimeRatio (1.0 / rate);
    s.setPitchScale (pitchScaleForCents (cents));
    t.appliedRate = rate;
    t.appliedCents = cents;
    t.stretcherClean = false;
    t.inputEnded = false;
    t.preRollLength = (juce::int64)s.getPreferredStartPad();
    t.preRollFed = 0;
    t.discardFrames = (int)s.getStartDelay();

    // While audio plays, the stretcher takes over where direct playback will be
    // once priming is done; from silence it takes over at once, where it stands.
    t.primingBehindDirect = t.producedLast;
    t.primeTarget = t.direct.position;
    if (t.primingBehindDirect)
    {
        const auto work = t.preRollLength + (juce::int64) ((t.discardFrames + blockSize) * rate) + blockSize;
        const auto perBlock = (juce::int64)primingFramesPerBlockFrame * blockSize;
        const auto ahead = ((work + perBlock - 1) / perBlock + 1) * blockSize;
        const auto loop = loopFor (t, t.direct.position);
        // Too close to the loop's or the file's end to get there: take over now.
        if (t.direct.position + ahead < (loop.armed ? loop.end : t.length))
            t.primeTarget = t.direct.position + ahead;
    }
    t.input.moveTo (t.primeTarget);
    t.stretch = Track::Stretch::priming;
}

bool AdvancedAudioPlayer::isPrimed (const Track& t) const noexcept
{
    return t.preRollFed == t.preRollLength && t.discardFrames == 0 && t.stretcher->available() > 0;
}

void AdvancedAudioPlayer::primeStretcher (Track& t, juce::int64 budget) noexcept
{
    auto& s = *t.stretcher;
    while (!isPrimed (t))
    {
        if (t.preRollFed < t.preRollLength)
        {
            // The audio just before the take-over point, so the output starts there at full level.
            if (budget <= 0)
                break;
            const int count =
                (int)std::min<juce::int64> ({ t.preRollLength - t.preRollFed, budget, playerMaxFeedFrames });
            t.audio->read (t.primeTarget - t.preRollLength + t.preRollFed, count, t.feed.getArrayOfWritePointers());
            s.process (t.feed.getArrayOfReadPointers(), (size_t)count, false);
            t.preRollFed += count;
            budget -= count;
            continue;
        }

        const int available = s.available();
        if (available > 0 && t.discardFrames > 0)
        {
            const int count = std::min ({ available, t.discardFrames, playerMaxFeedFrames });
            s.retrieve (t.scratch.getArrayOfWritePointers(), (size_t)count);
            t.discardFrames -= count;
            continue;
        }
        if (budget <= 0)
            break;

        budget -= feedStretcher (t, (int)std::min<juce::int64> (budget, (juce::int64)s.getSamplesRequired()));
    }
}

int AdvancedAudioPlayer::feedStretcher (Track& t, int frames) noexcept
{
    // Past the end of the file the stretcher is fed silence: its last output
    // then comes out block by block, as all the rest, instead of in one flush.
    const int count = juce::jlimit (1, playerMaxFeedFrames, frames);
    const int got = readSource (t, t.input, t.feed.getArrayOfWritePointers(), count);
    if (got < count)
    {
        for (int ch = 0; ch < t.channels; ++ch)
            juce::FloatVectorOperations::clear (t.feed.getWritePointer (ch, got), count - got);
        t.inputEnded = true;
    }
    t.stretcher->process (t.feed.getArrayOfReadPointers(), (size_t)count, false);
    return count;
}

int AdvancedAudioPlayer::renderWhilePriming (Track& t, float* const* out, int numFrames, int& tailOffset,
                                             bool& ended) noexcept
{
    primeStretcher (t, (juce::int64)primingFramesPerBlockFrame * numFrames);

    int produced = 0;
    if (t.primingBehindDirect)
    {
        // Direct playback goes on up to the take-over point.
        const auto before = t.direct.position;
        const int count = (int)std::min<juce::int64> (numFrames, t.primeTarget - before);
        produced = readSource (t, t.direct, out, std::max (0, count));
        if (produced < count)
        {
            ended = true;
            return produced;
        }
        if (t.direct.position != before + produced)
        {
            // A loop wrapped on the way: the primed position will not come. Play
            // the block directly and prime afresh from the next one.
            t.stretch = Track::Stretch::off;
            float* rest[2] = { out[0] + produced, out[1] + produced };
            const int more = readSource (t, t.direct, rest, numFrames - produced);
            ended = more < numFrames - produced;
            return produced + more;
        }
        if (produced == numFrames)
            return produced;

        // The take-over point lies in this block: finish priming and switch.
        primeStretcher (t, std::numeric_limits<juce::int64>::max());
        t.audio->read (t.primeTarget, t.fadeFrames, t.tail.getArrayOfWritePointers());
        t.tailLength = t.fadeFrames;
        t.tailDone = 0;
        tailOffset = produced;
    }
    else if (!isPrimed (t))
    {
        return 0; // silence until the stretcher is ready to start
    }

    t.stretch = Track::Stretch::on;
    t.heardPosition = (double)t.primeTarget;
    float* rest[2] = { out[0] + produced, out[1] + produced };
    const int stretched = renderStretched (t, rest, numFrames - produced);
    ended = stretched < numFrames - produced;
    return produced + stretched;
}

void AdvancedAudioPlayer::disengageStretcher (Track& t) noexcept
{
    if (t.producedLast)
    {
        t.tailLength = renderStretched (t, t.tail.getArrayOfWritePointers(), t.fadeFrames);
        t.tailDone = 0;
    }
    t.direct.moveTo (juce::jlimit<juce::int64> (0, t.length, (juce::int64)std::llround (t.heardPosition)));
    t.stretch = Track::Stretch::off;
}

void AdvancedAudioPlayer::applyStretchRatios (Track& t, double rate, int cents) noexcept
{
    if (rate != t.appliedRate)
    {
        t.stretcher->setTimeRatio (1.0 / rate);
        t.appliedRate = rate;
    }
    if (cents != t.appliedCents)
    {
        t.stretcher->setPitchScale (pitchScaleForCents (cents));
        t.appliedCents = cents;
    }
}

void AdvancedAudioPlayer::mixTail (Track& t, float* const* out, int offset, int numFrames) noexcept
{
    // Crossfade from the audio captured just before the stretcher was switched.
    const int count = std::min (numFrames - offset, t.tailLength - t.tailDone);
    for (int ch = 0; ch < t.channels; ++ch)
    {
        const float* old = t.tail.getReadPointer (ch, t.tailDone);
        float* target = out[ch] + offset;
        for (int i = 0; i < count; ++i)
        {
            const float g = blendGainIn (t.tailDone + i, t.tailLength);
            target[i] = target[i] * g + old[i] * (1.0f - g);
        }
    }
    t.tailDone += std::max (0, count);
}

int AdvancedAudioPlayer::renderStretched (Track& t, float* const* dest, int numFrames) noexcept
{
    auto& s = *t.stretcher;
    const auto loop = loopFor (t, (juce::int64)0);
    const double loopStart = (double)loop.start, loopEnd = (double)loop.end;

    int produced = 0;
    while (produced < numFrames && !(t.inputEnded && t.heardPosition >= (double)t.length))
    {
        const int available = s.available();
        if (available <= 0)
        {
            feedStretcher (t, (int)s.getSamplesRequired());
            continue;
        }
        if (t.discardFrames > 0)
        {
            const int count = std::min ({ available, t.discardFrames, playerMaxFeedFrames });
            s.retrieve (t.scratch.getArrayOfWritePointers(), (size_t)count);
            t.discardFrames -= count;
            continue;
        }

        int count = std::min (available, numFrames - produced);
        if (t.inputEnded) // stop where the file's last frame has been heard
            count =
                std::min (count, std::max (1, (int)std::ceil (((double)t.length - t.heardPosition) / t.appliedRate)));
        float* target[2] = { dest[0] + produced, t.channels > 1 ? dest[1] + produced : nullptr };
        const int got = (int)s.retrieve (target, (size_t)count);
        const bool heardInLoop = loop.armed && t.heardPosition < loopEnd;
        t.heardPosition += got * t.appliedRate;
        if (heardInLoop && t.heardPosition >= loopEnd)
            t.heardPosition -= loopEnd - loopStart;
        produced += got;
    }
    t.heardPosition = std::min (t.heardPosition, (double)t.length);
    return produced;
}
} // namespace KavoAudio
