#pragma once

#include "controller/LinkSession.h"

#include <memory>

/** The real Ableton Link session. Joining it sends and receives multicast on the
    local network once enabled: tests never make one (they use a stand-in
    LinkSession). The only place that includes Link's headers. */
class AbletonLinkSession : public LinkSession
{
public:
    /** A session at this tempo, not yet enabled. */
    explicit AbletonLinkSession (double bpm);
    ~AbletonLinkSession() override;

    void enable (bool shouldBeEnabled) override;
    bool isEnabled() const override;
    void setTempoCallback (std::function<void (double)> callback) override;
    void setNumPeersCallback (std::function<void (std::size_t)> callback) override;

    // audio thread: lock-free, no allocation
    std::size_t numPeers() const override;
    void captureAudioSessionState() override;
    double tempo() const override;
    double beatAtTime (std::chrono::microseconds hostTime, double quantum) const override;
    void setTempo (double bpm, std::chrono::microseconds hostTime) override;
    void commitAudioSessionState() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
