#include "engine/AdvancedAudioPlayer.h"

#include "engine/AudioFileDecoder.h"
#include "engine/DecodedAudio.h"

#include <algorithm>
#include <cmath>
#include <juce_audio_basics/juce_audio_basics.h>
#include <rubberband/RubberBandStretcher.h>
#include <utility>

namespace KavoAudio
{
namespace
{
using Stretcher = RubberBand::RubberBandStretcher;

// The finer engine keeps a steady tone's pitch exact at every rate; its short
// window halves the cost and the latency (about 27 ms) of the standard one.
constexpr Stretcher::Options stretcherOptions = Stretcher::OptionProcessRealTime | Stretcher::OptionEngineFiner |
                                                Stretcher::OptionWindowShort | Stretcher::OptionPitchHighConsistency |
                                                Stretcher::OptionThreadingNever;

/** The most frames handed to the stretcher at once (and its scratch size). */
constexpr int maxFeedFrames = 8192;

/** Blocks longer than this are rendered in pieces. */
constexpr int maxRenderFrames = 4096;

/** Length of every crossfade (jumps, loop wraps, switching the stretcher in or out). */
constexpr double fadeSeconds = 0.010;

/** Keeps the stretcher silent: the program logs nothing. */
struct SilentLogger : Stretcher::Logger
{
    void log (const char*) override {}
    void log (const char*, double) override {}
    void log (const char*, double, double) override {}
};

double pitchScaleForCents (int cents) noexcept
{
    return std::pow (2.0, cents / 1200.0);
}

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

//==============================================================================
struct AdvancedAudioPlayer::Track
{
    Track (std::unique_ptr<DecodedAudio> decoded, double minRate, double maxRate)
        : audio (std::move (decoded))
        , channels (audio->getNumChannels())
        , rate (audio->getSampleRate())
        , length (audio->getNumFrames())
        , fadeFrames (juce::jlimit (16, 4096, (int)std::lround (fadeSeconds * rate)))
        , feed (channels, maxFeedFrames)
        , scratch (channels, maxFeedFrames)
        , tail (channels, fadeFrames)
    {
        stretcher = std::make_unique<Stretcher> ((size_t)rate, (size_t)channels, std::make_shared<SilentLogger>(),
                                                 stretcherOptions);
        stretcher->setMaxProcessSize (maxFeedFrames);
        warmUp (minRate, maxRate);
    }

    /** Runs the stretcher once at the extreme ratios so that every buffer it
        grows on demand is grown here, off the audio thread. */
    void warmUp (double minRate, double maxRate)
    {
        feed.clear();
        for (const double playRate : { minRate, maxRate })
            for (const int cents : { -maxPitchShiftCents, maxPitchShiftCents, 0 })
            {
                stretcher->setTimeRatio (1.0 / playRate);
                stretcher->setPitchScale (pitchScaleForCents (cents));
                for (int produced = 0, calls = 0; produced < maxFeedFrames && calls < 64; ++calls)
                {
                    const int need = juce::jlimit (1, maxFeedFrames, (int)stretcher->getSamplesRequired());
                    stretcher->process (feed.getArrayOfReadPointers(), (size_t)need, false);
                    while (stretcher->available() > 0)
                        produced += (int)stretcher->retrieve (scratch.getArrayOfWritePointers(),
                                                              (size_t)std::min (stretcher->available(), maxFeedFrames));
                }
            }
        stretcher->reset();
        stretcher->setTimeRatio (1.0);
        stretcher->setPitchScale (1.0);
    }

    std::unique_ptr<DecodedAudio> audio;
    const int channels;
    const double rate;
    const juce::int64 length;
    const int fadeFrames;
    std::unique_ptr<Stretcher> stretcher;
    juce::AudioBuffer<float> feed, scratch, tail;

    // Render state, touched only by whoever holds trackLock (the audio thread while it plays).
    juce::int64 cursor = 0;   // next frame read from the file, in play order
    juce::int64 jumpFrom = 0; // where the audio faded out after a jump continues
    int jumpDone = 0, jumpLength = 0;
    bool stretching = false, stretcherClean = true, finalFed = false, producedLast = false;
    int discardFrames = 0;      // stretcher start delay still to drop
    double heardPosition = 0.0; // file frame now leaving the stretcher
    double appliedRate = 1.0;
    int appliedCents = 0;
    int tailDone = 0, tailLength = 0; // crossfade from the tail buffer after a switch
};

namespace
{
struct LoopFrames
{
    bool armed = false;
    juce::int64 start = 0, end = 0;
};
} // namespace

//==============================================================================
class AdvancedAudioPlayer::DiskThread : public juce::Thread
{
public:
    explicit DiskThread (AdvancedAudioPlayer& p)
        : juce::Thread ("playback disk thread")
        , player (p)
    {
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            wait (-1);
            if (!threadShouldExit())
                player.serviceRequest();
        }
    }

private:
    AdvancedAudioPlayer& player;
};

//==============================================================================
AdvancedAudioPlayer::AdvancedAudioPlayer (int outputSampleRate, double minRate, double maxRate)
    : minimumRate (std::min (minRate, maxRate))
    , maximumRate (std::max (minRate, maxRate))
    , outputRate (outputSampleRate)
    , diskThread (std::make_unique<DiskThread> (*this))
{
    diskThread->startThread();
}

AdvancedAudioPlayer::~AdvancedAudioPlayer()
{
    {
        const std::lock_guard<std::mutex> guard (requestLock);
        ++openSerial; // abandons a decode in progress
        requestPending = false;
    }
    diskThread->signalThreadShouldExit();
    diskThread->notify();
    diskThread->stopThread (10000);
}

void AdvancedAudioPlayer::open (const juce::String& newPath)
{
    playRequested = false;
    looping = false;
    requestOpen (newPath, 0.0);
}

void AdvancedAudioPlayer::close()
{
    {
        const std::lock_guard<std::mutex> guard (requestLock);
        ++openSerial;
        requestPending = false;
        latestEvent = Event::none;
        path = {};
    }
    removeTrack (0.0);
}

void AdvancedAudioPlayer::requestOpen (const juce::String& newPath, double startSeconds)
{
    {
        const std::lock_guard<std::mutex> guard (requestLock);
        request = { newPath, outputRate.load(), ++openSerial, startSeconds };
        requestPending = true;
        latestEvent = Event::none;
        path = newPath;
    }
    removeTrack (startSeconds);
    diskThread->notify();
}

void AdvancedAudioPlayer::removeTrack (double positionAfter)
{
    std::unique_ptr<Track> old;
    {
        const juce::SpinLock::ScopedLockType lock (trackLock);
        old = std::move (track);
        opened = false;
        durationSeconds = 0.0;
        durationSamples = 0;
        fileSampleRate = 0.0;
        appliedSeekSerial = seekSerial.load();
        endSerial = notEnded;
        positionSeconds = positionAfter;
    }
    // old is freed here, outside the lock and never on the audio thread.
}

AdvancedAudioPlayer::Event AdvancedAudioPlayer::getLatestEvent()
{
    const std::lock_guard<std::mutex> guard (requestLock);
    return std::exchange (latestEvent, Event::none);
}

juce::String AdvancedAudioPlayer::getPath() const
{
    const std::lock_guard<std::mutex> guard (requestLock);
    return path;
}

void AdvancedAudioPlayer::serviceRequest()
{
    OpenRequest job;
    {
        const std::lock_guard<std::mutex> guard (requestLock);
        if (!requestPending)
            return;
        job = request;
        requestPending = false;
    }

    auto newTrack = makeTrack (job);

    const std::lock_guard<std::mutex> guard (requestLock);
    if (job.serial != openSerial)
        return; // closed or replaced meanwhile; the track is freed here

    if (newTrack == nullptr)
    {
        latestEvent = Event::openFailed;
        return;
    }

    auto& t = *newTrack;
    t.cursor = juce::jlimit<juce::int64> (0, t.length, (juce::int64)std::llround (job.startSeconds * t.rate));
    {
        const juce::SpinLock::ScopedLockType lock (trackLock);
        durationSeconds = t.audio->sourceFrames / t.audio->sourceSampleRate;
        durationSamples = t.audio->sourceFrames;
        fileSampleRate = t.audio->sourceSampleRate;
        positionSeconds = (double)t.cursor / t.rate;
        std::swap (track, newTrack);
        opened = true;
    }
    latestEvent = Event::opened;
}

std::unique_ptr<AdvancedAudioPlayer::Track> AdvancedAudioPlayer::makeTrack (const OpenRequest& job)
{
    auto abandoned = [this, serial = job.serial]
    {
        const std::lock_guard<std::mutex> guard (requestLock);
        return serial != openSerial || diskThread->threadShouldExit();
    };

    auto audio = AudioFileDecoder::decode (juce::File (job.path), job.rate, abandoned);
    if (audio == nullptr || abandoned())
        return {};
    return std::make_unique<Track> (std::move (audio), minimumRate, maximumRate);
}

void AdvancedAudioPlayer::setOutputSampleRate (int newRate)
{
    if (newRate <= 0 || newRate == outputRate.load())
        return;
    outputRate = newRate;

    const auto current = getPath();
    if (current.isNotEmpty())
        requestOpen (current, getPositionSeconds());
}

//==============================================================================
void AdvancedAudioPlayer::play() noexcept
{
    ++playSerial;
    playRequested = true;
}

void AdvancedAudioPlayer::pause() noexcept
{
    playRequested = false;
}

bool AdvancedAudioPlayer::isPlaying() const noexcept
{
    return opened && playRequested && !eofReached();
}

bool AdvancedAudioPlayer::eofReached() const noexcept
{
    return opened && endSerial.load() == playSerial.load();
}

void AdvancedAudioPlayer::setPosition (double seconds, bool andStop) noexcept
{
    if (andStop)
        playRequested = false;
    // While a file is still opening its length is unknown; the audio thread
    // clamps again once it takes the request up.
    const double duration = durationSeconds.load();
    double target = std::isfinite (seconds) ? std::max (0.0, seconds) : 0.0;
    if (opened)
        target = std::min (target, duration);
    seekTargetSeconds = target;
    ++seekSerial;
    ++playSerial;
}

double AdvancedAudioPlayer::getPositionSeconds() const noexcept
{
    // A seek the audio thread has not taken up yet already counts.
    return seekSerial.load() != appliedSeekSerial.load() ? seekTargetSeconds.load() : positionSeconds.load();
}

void AdvancedAudioPlayer::loop (double startSeconds, double lengthSeconds, bool jumpWhenOutside) noexcept
{
    loopStartSeconds = startSeconds;
    loopLengthSeconds = lengthSeconds;
    looping = true;

    const double position = getPositionSeconds();
    if (jumpWhenOutside && opened && (position < startSeconds || position >= startSeconds + lengthSeconds))
        setPosition (startSeconds, false);
}

void AdvancedAudioPlayer::exitLoop() noexcept
{
    looping = false;
}

double AdvancedAudioPlayer::clampedRate() const noexcept
{
    const double rate = playbackRate.load();
    return std::isfinite (rate) ? juce::jlimit (minimumRate, maximumRate, rate) : 1.0;
}

//==============================================================================
// Audio thread.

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
    if (wantStretch && !t.stretching)
        engageStretcher (t, rate, cents);
    else if (!wantStretch && t.stretching)
        disengageStretcher (t);

    int produced = 0;
    if (t.stretching)
    {
        applyStretchRatios (t, rate, cents);
        produced = renderStretched (t, out, numFrames);
    }
    else
    {
        produced = readSource (t, out, numFrames);
    }

    for (int ch = 0; ch < t.channels; ++ch)
        juce::FloatVectorOperations::clear (out[ch] + produced, numFrames - produced);

    // Crossfade from the audio captured just before switching the stretcher.
    const int blend = std::min (numFrames, t.tailLength - t.tailDone);
    for (int ch = 0; ch < t.channels; ++ch)
    {
        const float* old = t.tail.getReadPointer (ch, t.tailDone);
        for (int i = 0; i < blend; ++i)
        {
            const float g = blendGainIn (t.tailDone + i, t.tailLength);
            out[ch][i] = out[ch][i] * g + old[i] * (1.0f - g);
        }
    }
    t.tailDone += std::max (0, blend);

    if (t.channels == 1)
        juce::FloatVectorOperations::copy (out[1], out[0], numFrames);

    if (produced < numFrames)
    {
        // The end of the file: stay there until played or moved again.
        endSerial = serial;
        t.cursor = t.length;
        t.heardPosition = (double)t.length;
        if (t.stretching)
            t.stretching = false; // a finished stretcher is reset before its next use
    }
    positionSeconds = (t.stretching ? t.heardPosition : (double)t.cursor) / t.rate;
    t.producedLast = true;
}

void AdvancedAudioPlayer::applySeekRequest (Track& t) noexcept
{
    const auto serial = seekSerial.load();
    if (serial == appliedSeekSerial.load())
        return;

    const auto target = juce::jlimit<juce::int64> (0, t.length, (juce::int64)std::llround (seekTargetSeconds * t.rate));
    if (t.producedLast && playRequested.load())
    {
        t.jumpFrom = t.cursor;
        t.jumpDone = 0;
        t.jumpLength = t.fadeFrames;
    }
    else
    {
        t.jumpLength = 0;
    }
    t.cursor = target;
    t.heardPosition = (double)target;
    if (t.finalFed)
        t.stretching = false; // the stretcher saw its last input; start it afresh

    positionSeconds = (double)target / t.rate;
    appliedSeekSerial = serial;
}

int AdvancedAudioPlayer::readSource (Track& t, float* const* dest, int numFrames) noexcept
{
    const bool loopOn = looping.load();
    const double loopStart = loopStartSeconds.load(), loopLength = loopLengthSeconds.load();

    int done = 0;
    while (done < numFrames)
    {
        LoopFrames loop;
        if (loopOn && std::isfinite (loopStart) && std::isfinite (loopLength) && loopLength > 0.0)
        {
            loop.start = juce::jlimit<juce::int64> (0, t.length, (juce::int64)std::llround (loopStart * t.rate));
            loop.end = std::min (t.length, loop.start + (juce::int64)std::llround (loopLength * t.rate));
            loop.armed = loop.end > loop.start && t.cursor < loop.end;
        }

        const juce::int64 limit = loop.armed ? loop.end : t.length;
        if (t.cursor >= limit)
            break;

        const int count = (int)std::min<juce::int64> (numFrames - done, limit - t.cursor);
        float* target[2] = { dest[0] + done, t.channels > 1 ? dest[1] + done : nullptr };
        t.audio->read (t.cursor, count, target);

        if (t.jumpDone < t.jumpLength)
        {
            // Fade out the audio that would have followed the jump while fading in the new.
            const int fade = std::min (count, t.jumpLength - t.jumpDone);
            t.audio->read (t.jumpFrom, fade, t.scratch.getArrayOfWritePointers());
            for (int ch = 0; ch < t.channels; ++ch)
            {
                const float* old = t.scratch.getReadPointer (ch);
                for (int i = 0; i < fade; ++i)
                    target[ch][i] = target[ch][i] * jumpGainIn (t.jumpDone + i, t.jumpLength) +
                                    old[i] * jumpGainOut (t.jumpDone + i, t.jumpLength);
            }
            t.jumpFrom += fade;
            t.jumpDone += fade;
        }

        t.cursor += count;
        done += count;

        if (loop.armed && t.cursor == loop.end)
        {
            t.jumpFrom = loop.end;
            t.jumpDone = 0;
            t.jumpLength = (int)std::min<juce::int64> (t.fadeFrames, loop.end - loop.start);
            t.cursor = loop.start;
        }
    }
    return done;
}

void AdvancedAudioPlayer::engageStretcher (Track& t, double rate, int cents) noexcept
{
    auto& s = *t.stretcher;
    if (t.producedLast)
    {
        t.audio->read (t.cursor, t.fadeFrames, t.tail.getArrayOfWritePointers());
        t.tailLength = t.fadeFrames;
        t.tailDone = 0;
    }

    if (!t.stretcherClean)
        s.reset();
    s.setTimeRatio (1.0 / rate);
    s.setPitchScale (pitchScaleForCents (cents));
    t.appliedRate = rate;
    t.appliedCents = cents;

    // Prime with the audio just before the position, so the output starts at
    // the position at full level, and drop the stretcher's start delay.
    const auto pad = (juce::int64)s.getPreferredStartPad();
    for (juce::int64 fed = 0; fed < pad;)
    {
        const int count = (int)std::min<juce::int64> (maxFeedFrames, pad - fed);
        t.audio->read (t.cursor - pad + fed, count, t.feed.getArrayOfWritePointers());
        s.process (t.feed.getArrayOfReadPointers(), (size_t)count, false);
        fed += count;
    }
    t.discardFrames = (int)s.getStartDelay();
    t.heardPosition = (double)t.cursor;
    t.stretching = true;
    t.stretcherClean = false;
    t.finalFed = false;
}

void AdvancedAudioPlayer::disengageStretcher (Track& t) noexcept
{
    if (t.producedLast)
    {
        t.tailLength = renderStretched (t, t.tail.getArrayOfWritePointers(), t.fadeFrames);
        t.tailDone = 0;
    }
    t.cursor = juce::jlimit<juce::int64> (0, t.length, (juce::int64)std::llround (t.heardPosition));
    t.jumpLength = 0;
    t.stretching = false;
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

int AdvancedAudioPlayer::renderStretched (Track& t, float* const* dest, int numFrames) noexcept
{
    auto& s = *t.stretcher;
    const bool loopOn = looping.load();
    const double loopStart = loopStartSeconds.load() * t.rate, loopEnd = loopStart + loopLengthSeconds.load() * t.rate;

    int produced = 0;
    while (produced < numFrames)
    {
        const int available = s.available();
        if (available < 0)
            break; // everything after the last input has been delivered

        if (available > 0)
        {
            if (t.discardFrames > 0)
            {
                const int count = std::min ({ available, t.discardFrames, maxFeedFrames });
                s.retrieve (t.scratch.getArrayOfWritePointers(), (size_t)count);
                t.discardFrames -= count;
                continue;
            }

            float* target[2] = { dest[0] + produced, t.channels > 1 ? dest[1] + produced : nullptr };
            const int got = (int)s.retrieve (target, (size_t)std::min (available, numFrames - produced));
            const bool heardInLoop = loopOn && loopEnd > loopStart && t.heardPosition < loopEnd;
            t.heardPosition += got * t.appliedRate;
            if (heardInLoop && t.heardPosition >= loopEnd)
                t.heardPosition -= loopEnd - loopStart;
            produced += got;
            continue;
        }

        if (t.finalFed)
            break;

        const int need = juce::jlimit (1, maxFeedFrames, (int)s.getSamplesRequired());
        const int got = readSource (t, t.feed.getArrayOfWritePointers(), need);
        t.finalFed = got < need;
        s.process (t.feed.getArrayOfReadPointers(), (size_t)got, t.finalFed);
    }
    t.heardPosition = std::min (t.heardPosition, (double)t.length);
    return produced;
}
} // namespace KavoAudio
