// Construction, start-up and shut-down of the controller.
#include "controller/ActionBridge.h"

#include "controller/RemoteControlBridgeActions.h"
#include "controller/RemoteControlManager.h"
#include "engine/AudioRecorder.h"
#include "engine/AudioTuner.h"
#include "engine/DroneSequencer.h"
#include "engine/Metronome.h"
#include "engine/MvxTransportSource.h"
#include "engine/PatchConfig.h"
#include "engine/PatchConfigManager.h"
#include "engine/SampleSet.h"
#include "engine/SampleSetInfo.h"
#include "engine/SampleSetManager.h"
#include "engine/SynthEngine.h"
#include "midi/MidiSettingsManager.h"
#include "model/MeterSubdivInfo.h"
#include "model/ScaleManager.h"
#include "state/AppState.h"
#include "state/StatsManager.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// The three texts of the daily-goal message, translated once at construction.
constexpr const char* goalMetTexts[] = {
    NEEDS_TRANS ("Keep on practicing. You met today's goal!"),
    NEEDS_TRANS ("You met today's goal! Now back to practicing!"),
    NEEDS_TRANS ("Keep it going. Today's goal met!"),
};

// A new practice session starts this long after the application comes to the
// foreground, once the start-up work on the message thread is over.
constexpr int sessionStartDelayMs = 400;

// The update check runs once, this long after start-up.
constexpr int updateCheckDelayMs = 5000;

// How long shut-down waits for running background jobs before it deletes the
// managers they may use.
constexpr int jobShutdownTimeoutMs = 5000;

/** Deletes an object that AppState points to and clears the pointer. */
template <typename T>
void deleteAndClear (T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}
} // namespace

ActionBridge::ActionBridge()
{
    keyboardState.addListener (this);
    midiVoices = &midiVoiceAdapter; // incoming MIDI plays the tone generator's voices
    for (const auto* text : goalMetTexts)
        goalMetMessages.add (juce::translate (text));
}

ActionBridge::~ActionBridge()
{
    auto* state = AppState::getInstanceWithoutCreating();

    // The settings window shows the device manager deleted below.
    if (audioSettingsWindowCloser)
        audioSettingsWindowCloser();

    if (deviceManager != nullptr)
    {
        deviceManager->removeAudioCallback (analysisChain.get());
        deviceManager->removeAudioCallback (outputChain.get());
        deviceManager->removeAudioCallback (&utilityPlayer);
        deviceManager->removeAudioCallback (passthroughCallback.get());
        deviceManager->removeAudioCallback (&transportPlayer);
        if (state != nullptr && state->audioRecorder != nullptr)
            deviceManager->removeAudioCallback (state->audioRecorder);
        deviceManager->removeMidiInputDeviceCallback ({}, this);
        if (observedDeviceType != nullptr) // no device-list notice during the teardown
            observedDeviceType->removeListener (this);
    }
    for (auto* chain : { analysisChain.get(), outputChain.get() })
        if (chain != nullptr)
            chain->clearCallbacks();
    synthPlayer.setSource (nullptr);
    metronomePlayer.setSource (nullptr);
    utilityPlayer.setSource (nullptr);
    transportPlayer.setSource (nullptr);

    if (state != nullptr)
        state->tuningBroadcaster.removeChangeListener (this);
    // The Link step no longer runs (the pass-through is off the device).
    linkedMetronome = nullptr;
    // A load notice still on its way must not reach a deleted controller.
    if (state != nullptr && state->synthEngine != nullptr)
        state->synthEngine->removeListener (this);

    stopEngine();

    // Jobs on the pool (resource unpacking, exports, trims, the statistics views'
    // queries) may use the managers deleted next, so they end first; the pool
    // itself goes with the other members.
    if (threadPool != nullptr)
        threadPool->removeAllJobs (true, jobShutdownTimeoutMs);

    if (state != nullptr)
    {
        deleteManagersAndEngines (*state);
        if (state->actionBridge == this)
            state->actionBridge = nullptr;
    }
}

//==============================================================================
void ActionBridge::initState()
{
    if (started)
        return;
    started = true;

    auto& state = *AppState::getInstance();
    createManagers (state);
    loadSettingsFiles (state);

    enteringForeground();
    updatedReferenceFreq();

    // Its completion raises resourcesUnpackedRequest, which leads to the catalogue
    // rescan and then to the engine start.
    threadPool->addJob (new UnpackResourceJob (*this), true);

    if (auto* services = state.mainComponentServices)
        services->setActivitySpinnerActive (true);

    state.tuningBroadcaster.addChangeListener (this);

    // Reads "RemoteControlConfig.xml"; learnt MIDI triggers reach it from the input
    // queue, and nothing once shut-down has deleted it.
    state.remoteControlManager =
        new RemoteControlManager (std::make_unique<RemoteControlBridgeActions> (*this), &state.notices);
    remoteControlMidiInput = [] (int kind, int channel, int value, int number)
    {
        if (auto* appState = AppState::getInstanceWithoutCreating();
            appState != nullptr && appState->remoteControlManager != nullptr)
            appState->remoteControlManager->inputMidi ((MidiInputType)kind, channel, value, number);
    };

    // Reads "MidiSettings.xml", makes the virtual ports when they are allowed and
    // starts the device refresh; the devices open at the first refresh.
    state.midiSettingsManager =
        new MidiSettingsManager (*this, createMidiDeviceLayer ? createMidiDeviceLayer() : nullptr, &state.notices);
    state.midiSettingsManager->startUp();

    if (juce::JUCEApplicationBase::isStandaloneApp())
        startTimer (updateCheckTimerId, updateCheckDelayMs);
}

void ActionBridge::createManagers (AppState& state)
{
    state.sampleSetManager = new KavoAudio::SampleSetManager();
    state.patchConfigManager = new KavoAudio::PatchConfigManager();
    state.currentPatch = new KavoAudio::PatchConfig (std::string());

    state.tuningManager = new KavoAudio::TuningManager();
    state.tuningManager->populateDefaults();
    state.tuningManager->addListener (&temperamentFollower);

    state.statsManager = new StatsManager();
    state.statsManager->setNoticeList (&state.notices);
    state.statsManager->startWorkerThread();

    state.scaleManager = new KavoAudio::ScaleManager();
    state.patchConfigManager->sampleSetManager = state.sampleSetManager;

    state.currentSampleSetInfo = new KavoAudio::SampleSetInfo();
    state.meterSubdivInfo = new MeterSubdivInfo();
    state.meterSubdivInfo->initMeterInfo();

    threadPool = std::make_unique<juce::ThreadPool> (juce::SystemStats::getNumCpus());

    // A folder that cannot be created is not reported: every file read below then
    // falls back to its defaults, and every write fails quietly.
    state.resolveFolders();
    const auto dataFolder = state.dataFolderPath.toStdString();
    state.sampleSetManager->userFolder = dataFolder;
    state.patchConfigManager->userFolder = dataFolder;

    configFiles = std::make_unique<ConfigFileStore> (juce::File (state.dataFolderPath), &state.notices);
}

void ActionBridge::loadSettingsFiles (AppState& state)
{
    // A run killed while it saved (at logout, say) leaves a temporary file per file
    // it was writing, as large as that file, which no later save would reuse. This
    // instance holds the data folder, and nothing of it writes yet.
    configFiles->removeLeftoverTemporaries ({ MidiSettingsManager::settingsFileName, RemoteControlManager::fileName });

    configFiles->readPrefs (state.prefs);
    state.pitchBendRange = (float)state.prefs.midi_bendrange;
    setMidiBendRange (state.pitchBendRange);

    configFiles->readUserTemperaments (*state.tuningManager);

    if (configFiles->readMainConfig (state.config))
    {
        // Output-only mode never survives a restart.
        state.config.output_only = false;
        state.tuningManager->setTemperament (state.config.custom_temperament);
    }

    savedDeviceState = configFiles->readDeviceState();
    configFiles->readDroneSequencePresets (state.config);
    configFiles->readMetronomePresets (state.config);

    // The store's worker opens the database; a failure leaves the statistics closed.
    state.statsManager->initDatabase (configFiles->getFile (ConfigFileStore::FileId::statsDatabase).getFullPathName());
    configFiles->readStatsPrefs (*state.statsManager);
}

void ActionBridge::enteringForeground()
{
    if (!keptRunningInBackground)
        sessionStart.start (sessionStartDelayMs);
}

//==============================================================================
void ActionBridge::deleteManagersAndEngines (AppState& state)
{
    if (state.tuningManager != nullptr)
        state.tuningManager->removeListener (&temperamentFollower);

    // In this order; a comment line keeps the place of an object whose class is not
    // built yet. The two pitch detectors go before the managers: their analysis
    // threads apply the temperament and report passages to the statistics store
    // until the detectors are deleted.
    deleteAndClear (state.synthEngine);
    deleteAndClear (state.audioFormatManager);
    deleteAndClear (state.audioTuner);
    deleteAndClear (state.trackingAudioTuner);
    deleteAndClear (state.sampleSetManager);
    deleteAndClear (state.patchConfigManager);
    deleteAndClear (state.tuningManager);
    deleteAndClear (state.scaleManager);
    deleteAndClear (state.statsManager);
    deleteAndClear (state.remoteControlManager);
    deleteAndClear (state.midiSettingsManager);
    deleteAndClear (state.currentPatch);
    deleteAndClear (state.currentSampleSetInfo);
    deleteAndClear (state.sampleSet);
    deleteAndClear (state.metronome);
    deleteAndClear (state.droneSequencer);
    deleteAndClear (state.audioRecorder);
    deleteAndClear (state.transportSource);
    deleteAndClear (state.meterSubdivInfo);
}

void ActionBridge::TemperamentFollower::currentTemperamentChanged (KavoAudio::TuningManager& tuning)
{
    AppState::getInstance()->config.custom_temperament = tuning.getTemperament();
}
