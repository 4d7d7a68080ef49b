// The deferred-action dispatcher, the numbered timers and the change notices.
#include "controller/ActionBridge.h"
#include "controller/MetronomeSoundSelection.h"
#include "engine/AudioRecorder.h"
#include "engine/AudioTuner.h"
#include "engine/DroneSequencer.h"
#include "engine/HostTime.h"
#include "engine/Metronome.h"
#include "engine/MvxTransportSource.h"
#include "engine/PatchConfig.h"
#include "engine/PatchConfigManager.h"
#include "engine/SampleSetManager.h"
#include "midi/MidiSettingsManager.h"
#include "state/AppState.h"

#include <cmath>

void ActionBridge::handleAsyncUpdate()
{
    // Each step tests its own request, so requests raised together are served in one
    // pass in this order, and one raised several times is served once. A request is
    // cleared after its work even when the work failed.
    if (resourcesUnpackedRequest)
    {
        runDispatchStep (DispatchStep::catalogueRescan);
        resourcesUnpackedRequest = false;
        resourcesScanned = true;
        engineInitRequest = true;
    }

    // An engine start asked for before the first rescan waits for it: the engine
    // loads its instrument from the catalogues.
    if (engineInitRequest && resourcesScanned)
    {
        runDispatchStep (DispatchStep::engineStart);
        engineInitRequest = false;
    }

    if (engineReadyRequest)
    {
        runDispatchStep (DispatchStep::engineReady);
        engineReadyRequest = false;
    }

    if (instrumentLoadedRequest)
    {
        runDispatchStep (DispatchStep::instrumentLoaded);
        instrumentLoadedRequest = false;
    }

    // Cleared first: the load may finish a trim that asks for the next file.
    if (playbackFileRequest.exchange (false))
        runDispatchStep (DispatchStep::playbackFile);

    if (importUrlRequest)
    {
        runDispatchStep (DispatchStep::importUrl);
        importUrlRequest = false;
    }

    // The step takes the queue and clears this request together under the lock, so a
    // message that arrives meanwhile raises a request of its own.
    bool midiQueued = false;
    {
        const juce::ScopedLock lock (midiInputLock);
        midiQueued = midiQueueRequest;
    }
    if (midiQueued)
        runDispatchStep (DispatchStep::midiQueue);
}

void ActionBridge::runDispatchStep (DispatchStep step)
{
    if (dispatchStepRunner != nullptr)
    {
        dispatchStepRunner (step);
        return;
    }

    auto& state = *AppState::getInstance();
    switch (step)
    {
    case DispatchStep::catalogueRescan:
        rescanCatalogues();
        findUsersGuide();
        break;
    case DispatchStep::engineStart:
        initAudioEngine();
        break;
    case DispatchStep::engineReady:
        serveEngineReady();
        break;
    case DispatchStep::instrumentLoaded:
        serveInstrumentLoaded();
        break;
    case DispatchStep::playbackFile:
        state.recordingsBroadcaster.sendChangeMessage();
        loadPendingPlaybackFile(); // ActionBridgePlayback.cpp
        break;
    case DispatchStep::importUrl:
    {
        // Taken first: an import may hand over further URLs, which wait for the next pass.
        juce::Array<juce::URL> urls;
        urls.swapWith (pendingImportUrls);
        // Only local files are imported; any other URL is ignored.
        for (const auto& url : urls)
            if (url.isLocalFile())
                doImportFile (url.getLocalFile().getFullPathName());
        break;
    }
    case DispatchStep::midiQueue:
        handleMidiInputQueue();
        break;
    }
}

void ActionBridge::serveEngineReady()
{
    auto& state = *AppState::getInstance();

    // The devices open only now that the engine runs.
    if (auto* midi = state.midiSettingsManager)
    {
        midi->updateDeviceList (true);
        midi->updateDeviceList (false);
    }
    loadInstrument ("");

    if (state.currentPatch != nullptr)
        state.config.patchname = juce::String (state.currentPatch->name);

    auto* group = state.config.getCurrentMetronomeGroup();
    if (auto* metronome = state.metronome;
        metronome != nullptr && group != nullptr && state.sampleSetManager != nullptr)
    {
        const auto sounds = MetronomeSoundSelection::forGroup (*group, *state.sampleSetManager);
        for (const auto& slotSet : sounds.slotSets)
            metronome->loadSampleSet (slotSet.info, slotSet.slot);
        metronome->setRandomSampleSetSize (sounds.randomSetCount);
        if (sounds.countSet)
            metronome->loadCountSampleSet (*sounds.countSet);
        if (sounds.wordSet)
            metronome->loadWordSampleSet (*sounds.wordSet);
    }

    setCurrentMetronomeGroup (state.config.current_met_group);

    if (state.transportSource != nullptr)
        state.transportSource->addChangeListener (this);

    updatedReferenceFreq();
}

std::array<ActionBridge::ControlChange, 5> ActionBridge::instrumentControlChanges (const KavoAudio::PatchConfig& patch)
{
    const auto glide = patch.drag_pitch_mode == KavoAudio::PatchConfig::dragRetrigger
                           ? 0.0f
                           : juce::jlimit (0.0f, 1.0f, patch.glide_time);
    constexpr int releaseIgnored = 69, legato = 68, pan = 10, portamentoTime = 5;
    return { { { releaseIgnored, patch.ignore_release ? 127 : 0 },
               { legato, 0 },
               { pan, 64 },
               { portamentoTime, juce::roundToInt (std::sqrt (glide) * 127.0f) },
               { legato, 0 } } };
}

void ActionBridge::serveInstrumentLoaded()
{
    auto& state = *AppState::getInstance();

    if (state.currentPatch != nullptr)
    {
        for (const auto& change : instrumentControlChanges (*state.currentPatch))
            sendMidiMessageAllChannels (juce::MidiMessage::controllerEvent (1, change.controller, change.value));
    }

    if (auto* services = state.mainComponentServices)
        services->updateStuff (false);

    if (auto* services = state.mainComponentServices)
    {
        // The sound pages' octave, pitch grid and keyboard follow the new range.
        services->applyInstrumentRangeToSoundPages();
        services->setActivitySpinnerActive (false);
    }

    // The manager polls the device lists for changes and configures the inputs again
    // itself: JUCE 7.0.5 has no notice of MIDI device changes.
    if (auto* midi = state.midiSettingsManager)
        midi->configureMidiInput();
}

//==============================================================================
void ActionBridge::timerCallback (int timerId)
{
    switch (timerId)
    {
    case micTrackingTimerId:
        micTrackingStep (KavoAudio::get_current_host_time_secs());
        break;
    case timedEventTimerId:
        checkTimedEvent();
        break;
    case defaultDevicePollTimerId:
        pollDefaultDevices();
        break;
    case updateCheckTimerId:
        startUpdateCheck();
        stopTimer (updateCheckTimerId); // runs once
        break;
    default:
        break;
    }
}

void ActionBridge::checkTimedEvent()
{
    timedEventTimerTick(); // ActionBridgeStatistics.cpp
}

void ActionBridge::startUpdateCheck()
{
    if (AppState::getInstance()->config.check_new_version && updateCheckStarter != nullptr)
        updateCheckStarter();
}

void ActionBridge::pollDefaultDevices()
{
    auto* type = deviceManager != nullptr ? deviceManager->getCurrentDeviceTypeObject() : nullptr;
    if (!AppState::getInstance()->config.always_use_sysdefault_device || type == nullptr)
        return;

    const auto output = type->getDefaultDeviceIndex (false);
    const auto input = type->getDefaultDeviceIndex (true);
    if (output == lastDefaultOutputIndex && input == lastDefaultInputIndex)
        return;

    // Nothing was recorded before the first poll, so that one never restarts.
    if (lastDefaultInputIndex >= 0)
        reinitEngine (true);
    lastDefaultOutputIndex = output;
    lastDefaultInputIndex = input;
}

//==============================================================================
void ActionBridge::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& state = *AppState::getInstance();

    if (deviceManager != nullptr && source == deviceManager.get())
    {
        auto* type = deviceManager->getCurrentDeviceTypeObject();
        if (type != observedDeviceType)
        {
            if (observedDeviceType != nullptr)
                observedDeviceType->removeListener (this);
            if (type != nullptr)
                type->addListener (this);
            observedDeviceType = type;
        }
    }
    else if (source == &state.tuningBroadcaster)
    {
        temperamentSettingsChanged();
    }
    else if (state.transportSource != nullptr && source == state.transportSource)
    {
        playbackTransportChanged(); // ActionBridgePlayback.cpp
    }
    else if (state.audioRecorder != nullptr && source == state.audioRecorder)
    {
        recorderChanged(); // ActionBridgeRecording.cpp
    }
}

void ActionBridge::temperamentSettingsChanged()
{
    auto& state = *AppState::getInstance();
    sendKeyToDetectors();
    if (state.droneSequencer != nullptr)
        state.droneSequencer->useCustomTemperament = state.config.use_custom_temperament;
    updatedReferenceFreq();
}

void ActionBridge::instrumentLoaded (bool)
{
    instrumentLoadedRequest = true;
    triggerAsyncUpdate();
}

void ActionBridge::handleMessage (const juce::Message& message)
{
    const auto* finished = dynamic_cast<const DownloadFinishMessage*> (&message);
    if (finished == nullptr || !finished->success || finished->folderPath.empty())
        return;
    auto& state = *AppState::getInstance();
    if (state.sampleSetManager != nullptr)
        state.sampleSetManager->scanInDirectory (finished->folderPath);
    if (state.patchConfigManager != nullptr)
        state.patchConfigManager->scanInDirectory (finished->folderPath);
}
