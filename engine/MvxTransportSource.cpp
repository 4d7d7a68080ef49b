/*
 * Wraps an owned player as an audio source and keeps the transport flags, loop range, tempo and
 * gain around it. Calls on the message thread act on the player and the flags and send a change
 * message when the playback state changes. The timer polls the player for opened and failed
 * events, the end of the file and a deleted file, and reports them the same way. The audio thread
 * pulls blocks through getNextAudioBlock, sharing the player under playerLock and the gain as an
 * atomic.
 */
#include "engine/MvxTransportSource.h"

#include <cmath>

namespace
{
/** Frames rendered at once into the scratch channel of a mono output. */
constexpr int scratchFrames = 4096;
} // namespace

// The scratch channel gets its full size here, so the audio thread does not have to allocate it.
MvxTransportSource::MvxTransportSource()
    : rightScratch (1, scratchFrames)
{
}

MvxTransportSource::~MvxTransportSource()
{
    // The timer stops first, so that no callback comes while the object is being taken apart.
    stopTimer();
    setPlayer (nullptr);
}

void MvxTransportSource::setPlayer (std::unique_ptr<KavoAudio::AdvancedAudioPlayer> newPlayer)
{
    // The rate is set before the swap, so the first block taken from the new player is already at
    // the output rate.
    if (newPlayer != nullptr)
        newPlayer->setOutputSampleRate ((int)sampleRate);
    {
        // A block that falls on the swap comes out silent, so only the pointer exchange is done
        // under the lock.
        const juce::SpinLock::ScopedLockType lock (playerLock);
        std::swap (player, newPlayer);
    }
    // The old player (now in newPlayer) goes here, off the audio thread.
}

void MvxTransportSource::stop()
{
    if (player != nullptr)
        player->pause();
    playing = false;
    sendChangeMessage();
}

void MvxTransportSource::close()
{
    if (player != nullptr)
    {
        player->pause();
        player->close();
    }
    playing = false;
    // The loop range and the looping switch stay as they are; with looping on, the next opened
    // event applies the range again.
    ready = false;
    openFailed = false;
    endOfFile = false;
    sendChangeMessage();
}

bool MvxTransportSource::isPlaying() const
{
    // Both must agree: the flag holds what was asked for, the player reports what it is doing.
    return playing && player != nullptr && player->isPlaying();
}

void MvxTransportSource::setLoopRangeSec (double start, double length)
{
    loopStart = start;
    loopLength = length;
    if (looping)
        applyLoop (true);
}

void MvxTransportSource::getLoopRangeSec (double& start, double& length) const
{
    start = loopStart;
    length = loopLength;
}

void MvxTransportSource::getLoopRange (juce::int64& start, juce::int64& length) const
{
    // A loop start of 1.5 s at 44100 Hz gives sample 66150. Without a player the rate is 0, and so
    // are both results.
    const double rate = player != nullptr ? player->getFileSampleRate() : 0.0;
    start = (juce::int64) (loopStart * rate);
    length = (juce::int64) (loopLength * rate);
}

void MvxTransportSource::setLooping (bool shouldLoop)
{
    looping = shouldLoop;
    // Switching off leaves the stored range alone, so switching on again uses the same one.
    if (looping)
        applyLoop (true);
    else if (player != nullptr)
        player->exitLoop();
}

void MvxTransportSource::applyLoop (bool jumpWhenOutside)
{
    // Before a file is open the range is only stored; timerCallback applies it on the opened event
    // when looping is on.
    if (player != nullptr && player->isOpened())
        player->loop (loopStart, loopLength, jumpWhenOutside);
}

void MvxTransportSource::setTempoScale (double percent)
{
    if (percent == tempoScale)
        return;
    tempoScale = percent;
    // 25 per cent gives a rate of 1.25, -50 per cent gives 0.5.
    if (player != nullptr)
        player->playbackRate = 1.0 + percent / 100.0;
}

void MvxTransportSource::setPosition (double seconds, bool andStop)
{
    if (player == nullptr)
        return;

    player->setPosition (seconds, andStop);
    endOfFile = false; // it no longer stands at the end
    // A plain seek sends no message; listeners hear of it only when playing really changes.
    if (andStop && playing)
    {
        playing = false;
        sendChangeMessage();
    }
}

double MvxTransportSource::getCurrentPosition() const
{
    return player != nullptr ? player->getPositionSeconds() : 0.0;
}

double MvxTransportSource::getLengthInSeconds() const
{
    return player != nullptr ? player->getDurationSeconds() : 0.0;
}

juce::int64 MvxTransportSource::getTotalLength() const
{
    return player != nullptr ? player->getDurationSamples() : 0;
}

void MvxTransportSource::timerCallback()
{
    if (player == nullptr)
        return;

    bool changed = false;
    switch (player->getLatestEvent())
    {
    case KavoAudio::AdvancedAudioPlayer::Event::opened:
    {
        ready = true;
        openFailed = false;
        endOfFile = false;
        // No loop known yet (or one that no longer fits): loop the whole file.
        const double length = player->getDurationSeconds();
        // The negated test catches NaN as well. In a 10 s file a start of 4 s gives a length of 6
        // s, while a start of 12 s falls back to 0 with a length of 10 s.
        if (!(loopLength > 0.0) || !std::isfinite (loopLength))
        {
            if (!(loopStart >= 0.0 && loopStart < length))
                loopStart = 0.0;
            loopLength = length - loopStart;
        }
        if (looping)
            applyLoop (true);
        changed = true;
        break;
    }
    case KavoAudio::AdvancedAudioPlayer::Event::openFailed:
        ready = false;
        openFailed = true;
        changed = true;
        break;
    case KavoAudio::AdvancedAudioPlayer::Event::none:
        break;
    }

    // The flag is a latch: the end is reported once, until a seek, a close or a newly opened file
    // clears it.
    if (ready && !endOfFile && player->eofReached())
    {
        endOfFile = true;
        playing = false;
        changed = true;
    }

    // The disk is asked last, so an idle transport does not look for the file on each tick.
    if (ready && isPlaying() && !juce::File (player->getPath()).existsAsFile())
    {
        // The file was deleted while it played: nothing left to play from.
        player->pause();
        player->close();
        playing = false;
        ready = false;
        changed = true;
    }

    // Several changes in one tick go out as one message.
    if (changed)
        sendChangeMessage();
}

void MvxTransportSource::prepareToPlay (int, double newSampleRate)
{
    // A rate of zero or less keeps the last one. It is stored even without a player, for setPlayer
    // to pass on later.
    if (newSampleRate > 0.0)
        sampleRate = newSampleRate;
    if (player != nullptr)
        player->setOutputSampleRate ((int)sampleRate);
}

void MvxTransportSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& buffer = *info.buffer;
    const int channels = buffer.getNumChannels();
    const juce::SpinLock::ScopedTryLockType lock (playerLock);
    // The player is tested only with the lock held, since setPlayer could otherwise swap it after
    // the test.
    if (!lock.isLocked() || player == nullptr || channels == 0)
    {
        info.clearActiveBufferRegion();
        // Nothing sounds, so there is nothing to ramp: the next block starts straight at the
        // present gain.
        appliedGain = gain.load();
        return;
    }

    if (channels >= 2)
    {
        player->processStereo (buffer.getWritePointer (0, info.startSample),
                               buffer.getWritePointer (1, info.startSample), info.numSamples);
        // The player fills two channels; the others would keep whatever the buffer held before.
        for (int ch = 2; ch < channels; ++ch)
            buffer.clear (ch, info.startSample, info.numSamples);
    }
    else
    {
        // One output channel: the mean of the two.
        for (int done = 0; done < info.numSamples;)
        {
            // A block of 10000 samples is rendered in pieces of 4096, 4096 and 1808, so the right
            // channel fits its scratch space.
            const int count = std::min (info.numSamples - done, scratchFrames);
            float* left = buffer.getWritePointer (0, info.startSample + done);
            float* right = rightScratch.getWritePointer (0);
            player->processStereo (left, right, count);
            juce::FloatVectorOperations::add (left, right, count);
            juce::FloatVectorOperations::multiply (left, 0.5f, count);
            done += count;
        }
    }

    // Ramp gain changes over the block so a moved level slider does not click.
    const float target = gain.load();
    for (int ch = 0; ch < std::min (channels, 2); ++ch)
    {
        // A gain moved from 1.0 to 0.5 fades over one block, then stays a constant 0.5. At a
        // settled 1.0 the samples are left untouched.
        if (target != appliedGain)
            buffer.applyGainRamp (ch, info.startSample, info.numSamples, appliedGain, target);
        else if (target != 1.0f)
            buffer.applyGain (ch, info.startSample, info.numSamples, target);
    }
    // The next ramp starts where this one ended.
    appliedGain = target;
}
