#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

/** What the controller uses of an Ableton Link session: AbletonLinkSession is the
    real one; tests give a stand-in, so that no test ever joins a network session.

    Times are microseconds of the host clock the engines use
    (juce::Time::getMillisecondCounterHiRes() x 1000); a session whose own clock
    differs converts them. Beats count from the session's timeline origin for a
    quantum, as Link's do.

    Threads: enable and the two callbacks belong to the message thread, and the
    callbacks are called on one of the session's own threads. The rest is the
    audio thread's: lock-free and allocation-free. captureAudioSessionState takes
    a copy of the session's timeline that tempo, beatAtTime and setTempo then read
    and change, and commitAudioSessionState hands the changed copy back. */
class LinkSession
{
public:
    virtual ~LinkSession() = default;

    virtual void enable (bool shouldBeEnabled) = 0;
    virtual bool isEnabled() const = 0;

    /** Called with the new tempo (BPM) whenever the session's tempo changes. */
    virtual void setTempoCallback (std::function<void (double bpm)> callback) = 0;
    /** Called with the new count whenever the number of peers changes. */
    virtual void setNumPeersCallback (std::function<void (std::size_t numPeers)> callback) = 0;

    // audio thread: lock-free, no allocation
    virtual std::size_t numPeers() const = 0;
    virtual void captureAudioSessionState() = 0;
    virtual double tempo() const = 0;
    virtual double beatAtTime (std::chrono::microseconds hostTime, double quantum) const = 0;
    /** Link keeps tempos within 20 to 999 BPM. */
    virtual void setTempo (double bpm, std::chrono::microseconds hostTime) = 0;
    virtual void commitAudioSessionState() = 0;
};
