/*
 * Opens audio files on a background thread and holds the transport state that the control methods
 * change. An open request is left in a single slot, the disk thread decodes it into a Track, and
 * the finished Track is swapped in. Under requestLock are the request, the path, the latest event
 * and openSerial, which tells a current job from an outdated one; trackLock covers the exchange of
 * the Track. Where both are held, requestLock is taken first. Seeks and play commands pass through
 * values and serial counters instead, so those calls take no lock.
 */
#include "engine/AdvancedAudioPlayer.h"

#include "engine/AdvancedAudioPlayerTrack.h"
#include "engine/AudioFileDecoder.h"

#include <algorithm>
#include <cmath>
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

/** Length of every crossfade (jumps, loop wraps, switching the stretcher in or out). */
constexpr double fadeSeconds = 0.010;

/** Keeps the stretcher silent: the program logs nothing. */
struct SilentLogger : Stretcher::Logger
{
    void log (const char*) override {}
    void log (const char*, double) override {}
    void log (const char*, double, double) override {}
};
} // namespace

//==============================================================================
AdvancedAudioPlayer::Track::Track (std::unique_ptr<DecodedAudio> decoded, double minRate, double maxRate)
    : audio (std::move (decoded))
    , channels (audio->getNumChannels())
    , rate (audio->getSampleRate())
    , length (audio->getNumFrames())
    , fadeFrames (juce::jlimit (16, 4096, (int)std::lround (fadeSeconds * rate)))
    , feed (channels, playerMaxFeedFrames)
    , scratch (channels, playerMaxFeedFrames)
    , tail (channels, fadeFrames)
{
    stretcher = std::make_unique<Stretcher> ((size_t)rate, (size_t)channels, std::make_shared<SilentLogger>(),
                                             stretcherOptions);
    // The warm-up never passes more than this in one process call, and larger blocks would break
    // the promise made here.
    stretcher->setMaxProcessSize (playerMaxFeedFrames);
    warmUp (minRate, maxRate);
}

void AdvancedAudioPlayer::Track::warmUp (double minRate, double maxRate)
{
    // Runs the stretcher once at the extreme ratios, so every buffer it grows
    // on demand is grown here, off the audio thread.
    feed.clear();
    // Two rates with three pitch shifts make six runs. Both rates must be above 0, since each is
    // used as a divisor.
    for (const double playRate : { minRate, maxRate })
        for (const int cents : { -maxPitchShiftCents, maxPitchShiftCents, 0 })
        {
            // The time ratio is output length over input length, so playing at rate 2 needs 0.5.
            stretcher->setTimeRatio (1.0 / playRate);
            stretcher->setPitchScale (pitchScaleForCents (cents));
            // The cap of 64 calls ends the loop even if the stretcher yields too little output at
            // some setting.
            for (int produced = 0, calls = 0; produced < playerMaxFeedFrames && calls < 64; ++calls)
            {
                // The stretcher may ask for 0 frames; at least 1 is fed so that each call makes
                // progress.
                const int need = juce::jlimit (1, playerMaxFeedFrames, (int)stretcher->getSamplesRequired());
                stretcher->process (feed.getArrayOfReadPointers(), (size_t)need, false);
                while (stretcher->available() > 0)
                    produced +=
                        (int)stretcher->retrieve (scratch.getArrayOfWritePointers(),
                                                  (size_t)std::min (stretcher->available(), playerMaxFeedFrames));
            }
        }
    // Drops the silence still inside the stretcher, so that playback starts from a clean state at
    // neutral ratios.
    stretcher->reset();
    stretcher->setTimeRatio (1.0);
    stretcher->setPitchScale (1.0);
}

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
            // A notify sent while a request is being served is remembered, so the next wait
            // returns at once. Several of them may merge into one wake-up, which is enough because
            // only the newest request is kept.
            wait (-1);
            // The destructor wakes the thread too, and then no request should be served.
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
    // Started in the constructor body, when all the members the thread uses have been constructed.
    diskThread->startThread();
}

AdvancedAudioPlayer::~AdvancedAudioPlayer()
{
    {
        const std::lock_guard<std::mutex> guard (requestLock);
        ++openSerial; // abandons a decode in progress
        requestPending = false;
    }
    // requestLock has to be free by now: the abandon test of a running decode takes it, and the
    // thread could not finish while this one held it.
    diskThread->signalThreadShouldExit();
    diskThread->notify();
    diskThread->stopThread (10000);
}

void AdvancedAudioPlayer::open (const juce::String& newPath)
{
    // A newly opened file starts paused and without the old loop. setOutputSampleRate calls
    // requestOpen directly and so keeps both.
    playRequested = false;
    looping = false;
    requestOpen (newPath, 0.0);
}

void AdvancedAudioPlayer::close()
{
    {
        const std::lock_guard<std::mutex> guard (requestLock);
        // Raised before the track is removed, so a decode that finishes later finds its serial
        // outdated and cannot bring the file back.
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
        // There is one slot, so a newer request overwrites one that has not been started. The
        // serial stored here also outdates a job already being decoded.
        request = { newPath, outputRate.load(), ++openSerial, startSeconds };
        requestPending = true;
        latestEvent = Event::none;
        path = newPath;
    }
    // The start position is reported at once, while the file is still being decoded.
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
        // Marks a seek meant for the old track as done. Otherwise getPositionSeconds would go on
        // returning its target instead of positionAfter.
        appliedSeekSerial = seekSerial.load();
        // Without this the end reached in the old file could count as the end of the next one.
        endSerial = notEnded;
        positionSeconds = positionAfter;
    }
    // old is freed here, outside the lock and never on the audio thread.
}

AdvancedAudioPlayer::Event AdvancedAudioPlayer::getLatestEvent()
{
    const std::lock_guard<std::mutex> guard (requestLock);
    // Reading clears the event, so each is reported once, and one that is not fetched in time is
    // replaced by its successor.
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
        // The request may have been withdrawn by close, or already served on an earlier wake-up.
        if (!requestPending)
            return;
        job = request;
        requestPending = false;
    }

    // Decoding runs without the lock, so control calls need not wait for it to finish.
    auto newTrack = makeTrack (job);

    // Held until the end, so that no close or newer request can come between the serial test and
    // the swap.
    const std::lock_guard<std::mutex> guard (requestLock);
    if (job.serial != openSerial)
        return; // closed or replaced meanwhile; the track is freed here

    // An abandoned job also gives null, but its serial no longer matches and it has returned
    // above. Only a real failure is reported here.
    if (newTrack == nullptr)
    {
        latestEvent = Event::openFailed;
        return;
    }

    auto& t = *newTrack;
    // Seconds become frames of the decoded audio: 2.5 s at 48000 Hz is frame 120000. A start
    // beyond the end is held at length.
    t.direct.moveTo (juce::jlimit<juce::int64> (0, t.length, (juce::int64)std::llround (job.startSeconds * t.rate)));
    {
        const juce::SpinLock::ScopedLockType lock (trackLock);
        // The duration comes from the file's own frame count and rate, not from those of the
        // decoded audio.
        durationSeconds = t.audio->sourceFrames / t.audio->sourceSampleRate;
        durationSamples = t.audio->sourceFrames;
        fileSampleRate = t.audio->sourceSampleRate;
        positionSeconds = (double)t.direct.position / t.rate;
        // Only pointers change hands under the spin lock. Whatever track held before moves to
        // newTrack and is freed on return, after both locks are released.
        std::swap (track, newTrack);
        opened = true;
    }
    latestEvent = Event::opened;
}

std::unique_ptr<AdvancedAudioPlayer::Track> AdvancedAudioPlayer::makeTrack (const OpenRequest& job)
{
    // Takes requestLock on every call, so neither makeTrack nor the decoder may call it with that
    // lock held.
    auto abandoned = [this, serial = job.serial]
    {
        const std::lock_guard<std::mutex> guard (requestLock);
        return serial != openSerial || diskThread->threadShouldExit();
    };

    auto audio = AudioFileDecoder::decode (juce::File (job.path), job.rate, abandoned);
    // Asked once more because building a Track includes the costly stretcher warm-up, which an
    // outdated job can be spared.
    if (audio == nullptr || abandoned())
        return {};
    return std::make_unique<Track> (std::move (audio), minimumRate, maximumRate);
}

void AdvancedAudioPlayer::setOutputSampleRate (int newRate)
{
    if (newRate <= 0 || newRate == outputRate.load())
        return;
    // Stored before requestOpen, which copies the rate into the request.
    outputRate = newRate;

    const auto current = getPath();
    if (current.isNotEmpty())
        requestOpen (current, getPositionSeconds());
}

//==============================================================================
void AdvancedAudioPlayer::play() noexcept
{
    // Outdates a recorded end: with endSerial 3, moving playSerial from 3 to 4 makes eofReached
    // false. It comes before playRequested so that the old end is already void when playing is
    // requested.
    ++playSerial;
    playRequested = true;
}

void AdvancedAudioPlayer::pause() noexcept
{
    playRequested = false;
}

bool AdvancedAudioPlayer::isPlaying() const noexcept
{
    // playRequested stays set at the end of the file, so the end has to be tested separately.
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
    // NaN and infinite values become 0, and negative ones are raised to 0.
    double target = std::isfinite (seconds) ? std::max (0.0, seconds) : 0.0;
    if (opened)
        target = std::min (target, duration);
    // The target is stored before the serial is raised, so a reader that sees the new serial finds
    // the new target.
    seekTargetSeconds = target;
    ++seekSerial;
    // A seek also cancels a reached end, so a player still asked to play carries on from the new
    // position.
    ++playSerial;
}

double AdvancedAudioPlayer::getPositionSeconds() const noexcept
{
    // A seek the audio thread has not taken up yet already counts.
    return seekSerial.load() != appliedSeekSerial.load() ? seekTargetSeconds.load() : positionSeconds.load();
}

void AdvancedAudioPlayer::loop (double startSeconds, double lengthSeconds, bool jumpWhenOutside) noexcept
{
    // The bounds are stored before the flag, so that looping is not switched on with the old ones.
    loopStartSeconds = startSeconds;
    loopLengthSeconds = lengthSeconds;
    looping = true;

    const double position = getPositionSeconds();
    // The start belongs to the loop and its end does not: with start 4 and length 2, position 4.0
    // stays and 6.0 jumps back to 4.
    if (jumpWhenOutside && opened && (position < startSeconds || position >= startSeconds + lengthSeconds))
        setPosition (startSeconds, false);
}

void AdvancedAudioPlayer::exitLoop() noexcept
{
    // Only the flag changes; the position is left alone and playback runs on past the loop's end.
    looping = false;
}
} // namespace KavoAudio
