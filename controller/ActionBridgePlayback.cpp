// The playback file and its loop sidecar, playback, playback analysis and the
// playback's transposition.
#include "controller/ActionBridge.h"
#include "controller/LoopSidecar.h"
#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "state/AppState.h"

namespace
{
// The player's time-stretching range (playback rate, 1 = normal speed).
constexpr double minimumPlaybackRate = 0.501;
constexpr double maximumPlaybackRate = 2.0;

// How often the transport looks for the player's opened and end-of-file events.
constexpr int transportWatchIntervalMs = 200;

juce::File localFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

/** Stores one of the two transposition values (half steps or fine tune) for the
    panel and, when it changed, in the transport, whose player then shifts by their
    sum in whole cents (the player shifts by integers). Nothing without a transport. */
void setTransposition (double AppState::*panelValue, double MvxTransportSource::*transportValue, double value)
{
    auto& state = *AppState::getInstance();
    auto* transport = state.transportSource;
    if (transport == nullptr)
        return;

    state.*panelValue = value;
    if (value == transport->*transportValue)
        return;
    transport->*transportValue = value;

    auto* player = transport->getPlayer();
    if (player == nullptr)
        return;
    const int cents = (int)(transport->halfSteps * 100.0 + transport->fineTune);
    if (cents == transport->lastPitchShift)
        return;
    transport->lastPitchShift = cents;
    player->pitchShiftCents = cents;
}
} // namespace

bool ActionBridge::loadPlaybackFile (const juce::String& path, bool force)
{
    auto& state = *AppState::getInstance();
    auto* transport = state.transportSource;
    if (transport == nullptr || (path == currentPlaybackFile && !force))
        return false;

    if (currentPlaybackFile.isNotEmpty() && currentPlaybackFile != path)
        storeFileMetadata();

    resumeAfterLoad = transport->isPlaying();
    transport->stop();
    transport->close();
    setAnalyzeFilePlayback (false);
    playbackLoopStart = 0.0;
    playbackLoopLength = 0.0;
    currentPlaybackFile = path;

    if (const auto file = localFile (path); file != juce::File())
    {
        if (const auto loop = LoopSidecar::read (file))
        {
            playbackLoopStart = loop->start;
            playbackLoopLength = loop->length;
            state.config.loop_playback = loop->looping;
        }
    }

    transport->setLoopRangeSec (playbackLoopStart, playbackLoopLength);
    transport->setLooping (state.config.loop_playback);
    if (auto* player = transport->getPlayer())
    {
        player->exitLoop();
        player->pause();
        transport->ready = false;
        transport->endOfFile = false;
    }
    else
    {
        transport->setPlayer (std::make_unique<KavoAudio::AdvancedAudioPlayer> (
            (int)transport->sampleRate, minimumPlaybackRate, maximumPlaybackRate));
    }

    auto* player = transport->getPlayer();
    player->open (path);
    // A stored scale of 1 differs from the 0 set below, so the rate is applied afresh.
    transport->tempoScale = 1.0;
    transport->halfSteps = 0.0;
    transport->fineTune = 0.0;
    transport->lastPitchShift = 0;
    player->playbackRate = 1.0;
    player->pitchShiftCents = 0;

    state.playbackTempoScale = 0.0;
    state.playbackHalfSteps = 0.0;
    state.playbackFineTune = 0.0;
    transport->setTempoScale (0.0);
    setHalfStepsScale (0.0);
    setFineTuneScale (0.0);

    // Its ready and end-of-file notices reach playbackTransportChanged.
    transport->addChangeListener (this);
    state.playbackFileBroadcaster.sendChangeMessage();
    transport->startTimer (transportWatchIntervalMs);
    return true;
}

void ActionBridge::storeFileMetadata()
{
    const auto file = localFile (currentPlaybackFile);
    // A file renamed, moved or deleted meanwhile gets no sidecar left behind under its old name.
    if (file == juce::File() || !file.existsAsFile())
        return;
    // A failed write is not reported: the previous sidecar stays as it was.
    LoopSidecar::write (file, { AppState::getInstance()->config.loop_playback, playbackLoopStart, playbackLoopLength });
}

void ActionBridge::clearCurrentPlaybackFile()
{
    if (currentPlaybackFile.isNotEmpty())
        storeFileMetadata();
    currentPlaybackFile.clear();
    if (auto* transport = AppState::getInstance()->transportSource)
    {
        transport->stop();
        transport->close();
    }
    setAnalyzeFilePlayback (false);
}

void ActionBridge::startPlayback()
{
    auto& state = *AppState::getInstance();
    auto* transport = state.transportSource;
    if (transport == nullptr)
        return;

    if (state.config.analyze_playback)
        setAnalyzeFilePlayback (true);
    if (auto* player = transport->getPlayer())
    {
        transport->endOfFile = false;
        player->play();
        transport->playing = true;
        transport->sendChangeMessage();
    }
}

void ActionBridge::pausePlayback()
{
    if (auto* transport = AppState::getInstance()->transportSource)
    {
        transport->stop();
        setAnalyzeFilePlayback (false);
    }
}

void ActionBridge::setAnalyzeFilePlayback (bool on)
{
    if (on == analyzingPlayback)
        return;

    // The player moves between the device and the analysis chain, never on both,
    // so it never renders twice in one block; in the chain its sound still reaches
    // the outputs, as the chain renders its override into them.
    if (deviceManager == nullptr || analysisChain == nullptr)
        return;
    if (on)
    {
        deviceManager->removeAudioCallback (&transportPlayer);
        analysisChain->setSourceOverride (&transportPlayer);
    }
    else
    {
        analysisChain->setSourceOverride (nullptr);
        deviceManager->addAudioCallback (&transportPlayer);
    }
    analyzingPlayback = on;
}

void ActionBridge::setHalfStepsScale (double halfSteps)
{
    setTransposition (&AppState::playbackHalfSteps, &MvxTransportSource::halfSteps, halfSteps);
}

void ActionBridge::setFineTuneScale (double cents)
{
    setTransposition (&AppState::playbackFineTune, &MvxTransportSource::fineTune, cents);
}

void ActionBridge::playbackTransportChanged()
{
    auto* transport = AppState::getInstance()->transportSource;
    if (transport == nullptr)
        return;

    if (transport->ready)
    {
        // Without a stored loop the transport loops the whole file.
        if (playbackLoopLength == 0.0)
            transport->getLoopRangeSec (playbackLoopStart, playbackLoopLength);
        if (resumeAfterLoad)
        {
            resumeAfterLoad = false;
            startPlayback();
        }
    }
    if (transport->endOfFile)
        setAnalyzeFilePlayback (false);
}

juce::CriticalSection& ActionBridge::getPendingPlaybackFileLock()
{
    static juce::CriticalSection lock;
    return lock;
}

void ActionBridge::loadPendingPlaybackFile()
{
    juce::String path;
    {
        const juce::ScopedLock sl (getPendingPlaybackFileLock());
        path = pendingPlaybackFile;
    }
    loadPlaybackFile (path, true);
}
