// Input monitoring options and the Ableton Link session: its creation, its notices
// and the step that keeps the metronome on the session's timeline.
#include "controller/AbletonLinkSession.h"
#include "controller/ActionBridge.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
// A session's tempo counts as the metronome's when they differ by no more than
// this (BPM): finer changes would only jitter the clicks.
constexpr double tempoTolerance = 0.001;
// Bar starts within this (seconds) of a whole number of bars apart are left alone.
constexpr double barPhaseTolerance = 0.001;
// The session's beats are counted in bars of this many beats.
constexpr double sessionQuantum = 8.0;
// Tempo and peer notices reach the pages this long after the session reports them (ms).
constexpr int linkNoticeDelayMs = 500;

void sendMetronomeNotice()
{
    if (auto* state = AppState::getInstanceWithoutCreating())
        state->metronomeBroadcaster.sendChangeMessage();
}

/** From a session thread: the notice goes out on the message thread after a delay. */
void postDelayedMetronomeNotice()
{
    juce::MessageManager::callAsync ([] { juce::Timer::callAfterDelay (linkNoticeDelayMs, sendMetronomeNotice); });
}

std::chrono::microseconds toMicros (double micros) noexcept
{
    return std::chrono::microseconds ((std::int64_t)micros);
}
} // namespace

//==============================================================================
void ActionBridge::setInputMonitorLevel (float level)
{
    auto& config = AppState::getInstance()->config;
    config.inputmon_level = level;
    if (passthroughCallback != nullptr)
        passthroughCallback->targetGain = config.inputmon_enabled && inputMonitorAllowed ? level : 0.0f;
}

void ActionBridge::setInputMonitorPan (float pan)
{
    AppState::getInstance()->config.inputmon_pan = pan;
    if (passthroughCallback != nullptr)
        passthroughCallback->targetPan = pan;
}

void ActionBridge::setInputMonitorEnabled (bool on)
{
    auto& config = AppState::getInstance()->config;
    config.inputmon_enabled = on;
    if (passthroughCallback != nullptr)
        passthroughCallback->targetGain = on && inputMonitorAllowed ? config.inputmon_level : 0.0f;
}

//==============================================================================
void ActionBridge::setAbletonLinkEnabled (bool on)
{
    AppState::getInstance()->config.ableton_link_enabled = on;

    if (abletonLink == nullptr && on)
    {
        auto session = createLinkSession ? createLinkSession (AppState::initialLinkTempo)
                                         : std::make_unique<AbletonLinkSession> (AppState::initialLinkTempo);
        if (session == nullptr)
            return;

        auto* device = deviceManager != nullptr ? deviceManager->getCurrentAudioDevice() : nullptr;
        linkSampleRate = device != nullptr ? device->getCurrentSampleRate() : 0.0;
        microsPerSecond = 1000000.0;
        updateLinkOutputLatency();
        linkBeatAtBlockEnd = 0.0;
        linkRequestedTempo = -1.0;
        linkHasPeers = false;
        linkQuantum = sessionQuantum;

        // The audio thread sees the session only once its values are in place.
        abletonLink = std::move (session);
        activeLinkSession.store (abletonLink.get(), std::memory_order_release);

        // The tempo itself reaches the metronome through the Link step, and the peer
        // count is read there every block: the pages only need a nudge.
        abletonLink->setTempoCallback ([] (double) { postDelayedMetronomeNotice(); });
        abletonLink->setNumPeersCallback ([] (std::size_t) { postDelayedMetronomeNotice(); });
    }

    if (abletonLink != nullptr)
        abletonLink->enable (on);
}

void ActionBridge::updateLinkOutputLatency()
{
    linkOutputLatencyMicros = (std::uint64_t)juce::jmax (0.0, deviceLatencySeconds * microsPerSecond);
}

void ActionBridge::LinkPeerNotice::handleAsyncUpdate()
{
    sendMetronomeNotice();
}

void ActionBridge::updateAbletonLinkState (const juce::AudioIODeviceCallbackContext& context, int numSamples,
                                           double deviceSampleRate)
{
    auto* session = activeLinkSession.load (std::memory_order_acquire);
    if (session == nullptr)
        return;
    auto* metronome = linkedMetronome.load (std::memory_order_acquire);

    const double hostMicros = context.hostTimeNs != nullptr
                                  ? (double)*context.hostTimeNs * 0.000000001 * microsPerSecond
                                  : juce::Time::getMillisecondCounterHiRes() * 1000.0;
    const double outputMicros = hostMicros + (double)linkOutputLatencyMicros.load();
    const double outputSeconds = outputMicros / microsPerSecond;

    session->captureAudioSessionState();

    if (session->numPeers() == 0)
    {
        if (linkHasPeers.exchange (false))
            linkPeerNotice.triggerAsyncUpdate();
        if (metronome != nullptr)
            metronome->setLinkOutputTime (0.0);
    }
    else
    {
        const double tempo = session->tempo();
        const bool tempoValid = std::isfinite (tempo) && tempo > 0.0;
        const int beatsPerBar = metronome != nullptr ? juce::jmax (1, metronome->getBeatsPerBar()) : 1;

        if (tempoValid)
        {
            const double beatsPerSecond = tempo / 60.0;
            const double whole = std::trunc (linkBeatAtBlockEnd);
            const double fraction = linkBeatAtBlockEnd - whole;
            linkBarStartTime =
                outputSeconds - fraction / beatsPerSecond - std::fmod (whole, beatsPerBar) / beatsPerSecond;
        }

        if (metronome != nullptr)
        {
            if (tempoValid && std::abs (tempo - metronome->getEffectiveTempo()) > tempoTolerance)
                metronome->setTempo (tempo);
            metronome->setLinkOutputTime (outputSeconds);

            if (tempoValid)
            {
                const double barLength = beatsPerBar / (tempo / 60.0);
                const double barStart = linkBarStartTime.load();
                const double offset = std::fmod (std::abs (barStart - metronome->getLinkBarStartTime()), barLength);
                if (offset > barPhaseTolerance && offset < barLength - barPhaseTolerance)
                    metronome->alignToLinkBar (barStart);
            }
        }

        if (!linkHasPeers.exchange (true))
            linkPeerNotice.triggerAsyncUpdate();

        const double rate = linkSampleRate.load() > 0.0 ? linkSampleRate.load() : deviceSampleRate;
        const double blockMicros = rate > 0.0 ? microsPerSecond * numSamples / rate : 0.0;
        linkBeatAtBlockEnd = session->beatAtTime (toMicros (outputMicros + blockMicros), linkQuantum);
    }

    // Taken with one exchange, so a tempo set while the block runs is pushed next block.
    const double requested = linkRequestedTempo.exchange (-1.0);
    if (requested > 0.0)
    {
        session->setTempo (requested, toMicros (outputMicros));
        session->commitAudioSessionState();
    }
}
