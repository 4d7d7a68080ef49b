// The utility audio source: keep-alive noise, the metronome's start at a block
// boundary and the drone stepping; and the controller's operations on it.
#include "controller/ActionBridge.h"
#include "controller/ActionBridgeUtilityCallback.h"
#include "engine/DroneSequencer.h"
#include "engine/Metronome.h"
#include "state/AppState.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <shared_mutex>

ActionBridgeUtilityCallback::ActionBridgeUtilityCallback (ActionBridge& owner, KavoAudio::Metronome* metronomeToStart,
                                                          KavoAudio::DroneSequencer* sequencer)
    : controller (owner)
    , metronome (metronomeToStart)
    , droneSequencer (sequencer)
{
    juce::Random random;
    random.setSeedRandomly();
    noise.resize ((size_t)noiseLength);
    for (auto& v : noise)
        v = random.nextFloat() - 0.5f;
}

ActionBridgeUtilityCallback::~ActionBridgeUtilityCallback() = default;

void ActionBridgeUtilityCallback::prepareToPlay (int, double sampleRate)
{
    preparedRate.store (sampleRate);
}

void ActionBridgeUtilityCallback::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (info.buffer == nullptr || info.numSamples <= 0)
        return;
    info.clearActiveBufferRegion();
    if (keepAlive.load())
        addNoise (info);
    takeStartRequest();
    stepDrones (info.numSamples);
}

void ActionBridgeUtilityCallback::addNoise (const juce::AudioSourceChannelInfo& info) noexcept
{
    const int channels = std::min (2, info.buffer->getNumChannels());
    const float gain = noiseGain.load();
    for (int i = 0; i < info.numSamples; ++i)
    {
        const float v = noise[(size_t)noisePosition] * gain;
        for (int c = 0; c < channels; ++c)
            info.buffer->addSample (c, info.startSample + i, v);
        noisePosition = (noisePosition + 1) & noiseMask;
    }
}

void ActionBridgeUtilityCallback::takeStartRequest() noexcept
{
    if (metronome == nullptr)
        return;
    // A stop that runs between the exchange and the switch-on would be overridden;
    // the stop count shows it, and the start is then undone.
    const auto stopsBefore = stopCount.load();
    if (!startRequest.exchange (false))
        return;
    metronome->enabled.store (true);
    if (stopCount.load() != stopsBefore)
        metronome->enabled.store (false);
}

void ActionBridgeUtilityCallback::stopMetronome() noexcept
{
    startRequest.store (false);
    stopCount.fetch_add (1);
    if (metronome != nullptr)
        metronome->enabled.store (false);
}

void ActionBridgeUtilityCallback::stepDrones (int numSamples) noexcept
{
    if (metronome == nullptr || droneSequencer == nullptr || !voiceInterface.start || !voiceInterface.stop)
        return;
    auto& m = *metronome;
    const bool on = m.enabled.load();
    const bool started = on && !wasEnabled;
    wasEnabled = on;
    // A restart the sequencer has not seen yet, because a busy block was skipped.
    restartPending = restartPending || started;

    // The items are only read here; a writer swapping them in skips this block.
    std::shared_lock<std::shared_mutex> items (m.getSequenceLock(), std::try_to_lock);
    if (!items.owns_lock())
        return;

    const bool sequenceMode = m.sequenceMode.load();
    const int current = m.currentSequenceIndex.load();
    const int index = sequenceMode && m.sequenceChangePending.load() ? m.requestedSequenceIndex.load() : current;
    if (current < 0 || m.startSequenceIndex.load() < 0)
        return;

    const auto& list = m.getItemsLocked();
    const KavoAudio::MetroState* item =
        sequenceMode && index >= 0 && index < (int)list.size() ? &list[(size_t)index] : nullptr;

    KavoAudio::DroneSequencer::BlockClock clock;
    clock.numSamples = numSamples;
    const double rate = m.sampleRate.load() > 0.0 ? m.sampleRate.load() : preparedRate.load();
    clock.samplesPerBeat = KavoAudio::DroneSequencer::samplesPerBeatFor (
        rate, m.effectiveTempo.load(), m.tempo.load(), m.tempoScale.load(), m.appliedSequenceTempoScale.load());
    clock.beatsPerBar = std::max (1, m.beatsPerBar.load());
    clock.itemIndex = sequenceMode ? index : 0;
    clock.running = on;
    clock.droneMuted = m.droneMuted.load();
    clock.countInRunning = m.countInEnabled.load() && (m.countingIn.load() || m.countInPending.load());
    clock.countInDrone = clock.countInRunning && item != nullptr && item->useCountInDrone;

    const KavoAudio::DroneSequence* timeline = nullptr;
    if (item != nullptr && clock.countInDrone)
        timeline = &item->countInDroneSequence;
    else if (item != nullptr && item->useDrone)
        timeline = &item->droneSequence;
    // Outside a preset sequence the sequencer plays its own timeline, the exercise.
    clock.usesDrone = item == nullptr || item->useDrone || clock.countInDrone;

    // The metronome takes a reset up when it starts or in its next block; the
    // position then is the one the reset asks for, since what it published
    // describes the time before.
    const bool resetNow = started || (on && m.resetPositionRequest.load());
    clock.restarted = resetNow || restartPending;
    if (resetNow)
    {
        clock.bar = std::max (0, m.resetBar.load());
        clock.beat = std::max (0.0, m.resetBeat.load());
    }
    else if (m.countingIn.load())
    {
        // A count-in stands in the bar before the timeline's first, counted in
        // beats from the count-in's start.
        const double inBar = KavoAudio::DroneSequencer::beatFromBarPhase (m.barPhase.load(), clock.beatsPerBar);
        clock.bar = -1;
        clock.beat = inBar - std::floor (inBar) + std::max (1, m.countInPosition.load()) - 1;
    }
    else
    {
        clock.bar = std::max (0, m.barNumber.load() - 1);
        clock.beat = KavoAudio::DroneSequencer::beatFromBarPhase (m.barPhase.load(), clock.beatsPerBar);
    }

    // The voice functions place their notes within this block.
    controller.beginDroneVoiceBlock (numSamples, rate);
    if (droneSequencer->processBlock (clock, voiceInterface, timeline))
        restartPending = false;

    if (runEnded())
        endOfRunStop.triggerAsyncUpdate();
}

bool ActionBridgeUtilityCallback::runEnded() const noexcept
{
    return metronome != nullptr && droneSequencer != nullptr && metronome->enabled.load() &&
           !metronome->sequenceMode.load() && droneSequencer->droneForSequence.load() &&
           droneSequencer->stopMetronomeAtEnd.load() && droneSequencer->finished.load();
}

void ActionBridgeUtilityCallback::EndOfRunStop::handleAsyncUpdate()
{
    // The run may have been stopped or restarted since the audio thread posted.
    if (owner.runEnded())
        owner.controller.setMetronomeEnabled (false);
}

//==============================================================================
void ActionBridge::createUtilitySource()
{
    auto* state = AppState::getInstance();
    utilityPlayer.setSource (nullptr);
    utilityCallback = std::make_unique<ActionBridgeUtilityCallback> (*this, state->metronome, state->droneSequencer);
    const float level = state->config.bt_silence_mitigation;
    utilityCallback->noiseGain.store (std::isfinite (level) ? std::max (0.0f, level) : 0.0f);
    utilityCallback->voiceInterface = makeDroneVoiceInterface();
    configureBluetooth();
    utilityPlayer.setSource (utilityCallback.get());
}

void ActionBridge::configureBluetooth()
{
    const bool on = AppState::getInstance()->config.allow_bt_silence_mitigation;
    if (utilityCallback != nullptr && utilityCallback->keepAlive.load() != on)
        utilityCallback->keepAlive.exchange (on);
    updateLinkOutputLatency();
}
