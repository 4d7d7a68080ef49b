#include "controller/AbletonLinkSession.h"

#include <ableton/Link.hpp>
#include <juce_core/juce_core.h>
#include <optional>

struct AbletonLinkSession::Impl
{
    explicit Impl (double bpm)
        : link (bpm)
    {
    }

    /** Link's clock is the raw monotonic clock, the engines' the adjusted one; the
        two drift apart by up to half a millisecond a second, so the offset is taken
        afresh with every captured state. */
    std::chrono::microseconds toLinkTime (std::chrono::microseconds hostTime) const noexcept
    {
        return hostTime + linkMinusHost;
    }

    ableton::Link link;
    std::optional<ableton::Link::SessionState> state; // audio thread only
    std::chrono::microseconds linkMinusHost{ 0 };     // audio thread only
};

AbletonLinkSession::AbletonLinkSession (double bpm)
    : impl (std::make_unique<Impl> (bpm))
{
}

// Link's destructor leaves the session and joins its threads.
AbletonLinkSession::~AbletonLinkSession() = default;

void AbletonLinkSession::enable (bool shouldBeEnabled)
{
    impl->link.enable (shouldBeEnabled);
}

bool AbletonLinkSession::isEnabled() const
{
    return impl->link.isEnabled();
}

void AbletonLinkSession::setTempoCallback (std::function<void (double)> callback)
{
    impl->link.setTempoCallback (std::move (callback));
}

void AbletonLinkSession::setNumPeersCallback (std::function<void (std::size_t)> callback)
{
    impl->link.setNumPeersCallback (std::move (callback));
}

std::size_t AbletonLinkSession::numPeers() const
{
    return impl->link.numPeers();
}

void AbletonLinkSession::captureAudioSessionState()
{
    const auto hostNow = std::chrono::microseconds ((std::int64_t) (juce::Time::getMillisecondCounterHiRes() * 1000.0));
    impl->linkMinusHost = impl->link.clock().micros() - hostNow;
    impl->state.emplace (impl->link.captureAudioSessionState());
}

double AbletonLinkSession::tempo() const
{
    return impl->state ? impl->state->tempo() : 0.0;
}

double AbletonLinkSession::beatAtTime (std::chrono::microseconds hostTime, double quantum) const
{
    return impl->state ? impl->state->beatAtTime (impl->toLinkTime (hostTime), quantum) : 0.0;
}

void AbletonLinkSession::setTempo (double bpm, std::chrono::microseconds hostTime)
{
    if (impl->state)
        impl->state->setTempo (bpm, impl->toLinkTime (hostTime));
}

void AbletonLinkSession::commitAudioSessionState()
{
    if (impl->state)
        impl->link.commitAudioSessionState (*impl->state);
}
