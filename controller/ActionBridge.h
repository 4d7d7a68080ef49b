#pragma once

#include "controller/ConfigFileStore.h"
#include "controller/LocalDocumentLauncher.h"
#include "controller/MeterSubdivSetup.h"
#include "controller/MidiVoiceOperations.h"
#include "engine/SynthEngineListener.h"
#include "model/TuningManager.h"

#include <array>
#include <atomic>
#include <functional>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <vector>

class AppState;
class MetronomeCountIn;
class MetronomeMeterMapInfo;
class MetronomePreset;
namespace KavoAudio
{
class PatchConfig;
struct MetroState;
}

/** The central controller between the pages and the engines. Exactly one exists: the
    application creates it before the main window, stores it in AppState and deletes it
    after the main window and before AppState. Everything here runs on the message
    thread unless a declaration says otherwise.

    The main component's services (pop-tips, page refreshes, the activity spinner, the
    window bounds) are reached through AppState's MainComponentServices pointer and
    skipped while it is null, so the controller also runs without a window.

    The class is large by design. Each concern is one section below, implemented in the
    source file its heading names; add members only inside your concern's section. The
    sections are declared in an order that is also the order in which their members are
    destroyed, last first: the broadcasters, the dispatcher's requests and the Ableton
    Link session outlive the thread pool (jobs still running while it shuts down write
    requests), and the pool outlives the audio device's players. */
class ActionBridge : private juce::MidiKeyboardState::Listener,
                     public juce::ChangeListener,
                     public juce::AsyncUpdater,
                     public juce::MessageListener,
                     public KavoAudio::SynthEngineListener,
                     public juce::MultiTimer,
                     public juce::MidiInputCallback,
                     private juce::AudioIODeviceType::Listener
{
public:
    //==============================================================================
    // Construction, start-up and shut-down (controller/ActionBridge.cpp)

    /** Builds the members in their construction state; starts no engine, device or
        thread. */
    ActionBridge();

    /** Closes the device, ends background jobs and deletes every manager and engine
        held in AppState, in a fixed order. Call after the main window is gone. */
    ~ActionBridge() override;

    /** Creates the managers and stores them in AppState, resolves the folders, loads
        every settings file and the statistics database, and queues the resource job
        whose completion leads to the engine start. Called once, by the main
        component's constructor before it builds the pages; later calls do nothing.
        Every failure inside is silent. */
    void initState();

    /** A new practice session starts 400 ms later, unless the application kept
        running in the background. */
    void enteringForeground();

    /** Runs a function once, a set time after start() on the message thread; a new
        start() replaces the pending call, and destroying it cancels the call (so a
        delayed call can never reach a deleted controller). */
    class DelayedCall : private juce::Timer
    {
    public:
        explicit DelayedCall (std::function<void()> function)
            : call (std::move (function))
        {
        }
        void start (int delayMs) { startTimer (delayMs); }
        bool isPending() const { return isTimerRunning(); }

    private:
        void timerCallback() override
        {
            stopTimer();
            call();
        }
        std::function<void()> call;
    };

    /** Starts the practice session (initSessionStartTime) after a delay. */
    DelayedCall sessionStart{ [this] { initSessionStartTime(); } };

    /** Posted by the tuner display options; the tuner and analysis pages listen. */
    juce::ChangeBroadcaster tunerPageStyleBroadcaster;
    juce::ChangeBroadcaster analysisPageStyleBroadcaster;
    juce::ChangeBroadcaster tunerLayoutBroadcaster;
    juce::ChangeBroadcaster analysisTunerStyleBroadcaster;

    //==============================================================================
    // Callbacks of the public bases, in the order of their slots, each implemented in
    // the file named beside it.

    void timerCallback (int timerId) override; // ActionBridgeDispatcher.cpp
    /** MIDI input thread. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage&) override; // ActionBridgeMidi.cpp
    void changeListenerCallback (juce::ChangeBroadcaster* source) override; // ActionBridgeDispatcher.cpp
    void instrumentLoaded (bool success) override;                          // ActionBridgeDispatcher.cpp
    void handleAsyncUpdate() override;                                      // ActionBridgeDispatcher.cpp
    void handleMessage (const juce::Message&) override;                     // ActionBridgeDispatcher.cpp

    //==============================================================================
    // Settings files (controller/ActionBridgeSettingsFiles.cpp)

    /** Writes every settings file, in a fixed order (patch, loop sidecar, preferences,
        exercises, temperaments, statistics bookkeeping, metronome presets, settings,
        device state). Called on quit and when the application is suspended. */
    void saveAllConfig();

    void savePrefs();                // ".qzprefs"
    void saveDroneSequencePresets(); // ".drone_presets.xml"
    void saveStatsConfig();          // ".stats_prefs.xml"
    void saveMetPresets();           // ".met_presets.xml", with its backup
    /** ".config.xml", after storing the main window's bounds and its detached
        windows in the current window layout. */
    void saveMainConfig();

    /** How each settings file of the data folder is read and written; created by
        initState once the folders are resolved. */
    std::unique_ptr<ConfigFileStore> configFiles;

    /** The audio device state as the device manager writes it ("DEVICESETUP"), read
        from ".audiosetup.xml" at start-up, refreshed when the engine stops and written
        back by saveAllConfig; null when none was ever chosen. */
    std::unique_ptr<juce::XmlElement> savedDeviceState;

    //==============================================================================
    // Deferred-action dispatcher, timers and change notices
    // (controller/ActionBridgeDispatcher.cpp)

    /** The controller's numbered timers. */
    enum TimerId
    {
        micTrackingTimerId = 0,       // 100 ms, while microphone tracking runs
        timedEventTimerId = 5,        // 1000 ms, while a timed event with a target runs
        defaultDevicePollTimerId = 6, // 1000 ms, while a device is meant to be open
        updateCheckTimerId = 7        // once, 5000 ms after start-up
    };

    // Requests served by handleAsyncUpdate() in its fixed order. Raising one means
    // setting it, then calling triggerAsyncUpdate(). The two raised by thread-pool
    // jobs are atomic; every other one is touched on the message thread only.
    std::atomic<bool> resourcesUnpackedRequest{ false };
    bool resourcesScanned = false;
    bool engineInitRequest = false;
    bool engineReadyRequest = false;
    bool instrumentLoadedRequest = false;
    std::atomic<bool> playbackFileRequest{ false };
    juce::String pendingPlaybackFile;
    bool importUrlRequest = false;
    juce::URL pendingImportUrl;
    bool midiQueueRequest = false; // written under midiInputLock

    /** The dispatcher's steps, in the order one pass serves them. */
    enum class DispatchStep
    {
        catalogueRescan,  // resourcesUnpackedRequest
        engineStart,      // engineInitRequest, once resourcesScanned
        engineReady,      // engineReadyRequest
        instrumentLoaded, // instrumentLoadedRequest
        playbackFile,     // playbackFileRequest
        importUrl,        // importUrlRequest
        midiQueue         // midiQueueRequest
    };

    /** Null in the program: each step does its own work. Tests put a recorder here to
        follow the order of a pass without starting engines; the dispatcher still
        tests, raises and clears the requests itself. */
    std::function<void (DispatchStep)> dispatchStepRunner;

    /** Tells the controller that a download of sounds into a folder has ended; with
        success, the sets and patches directly in that folder are added to the
        catalogues. Posted with postMessage. */
    class DownloadFinishMessage : public juce::Message
    {
    public:
        DownloadFinishMessage (bool succeeded, std::string folder)
            : success (succeeded)
            , folderPath (std::move (folder))
        {
        }
        const bool success;
        const std::string folderPath;
    };

    /** The device type whose device-list notices the controller receives; owned by
        deviceManager. */
    juce::AudioIODeviceType* observedDeviceType = nullptr;

    /** One pass of the default-device poll (timer 6): when the setting
        always_use_sysdefault_device is on and the system's default input or output
        device changed since the last poll, the engine restarts on it. The first poll
        after the engine starts only records the defaults. */
    void pollDefaultDevices();

    /** A MIDI control change: controller number and value. */
    struct ControlChange
    {
        int controller;
        int value;
    };

    /** The control changes that fit the synthesiser's channels to a freshly loaded
        patch, in the order they are sent on all 16 channels: release ignored (69),
        legato off (68), pan centre (10), portamento time (5) from the glide time,
        legato off again. */
    static std::array<ControlChange, 5> instrumentControlChanges (const KavoAudio::PatchConfig& patch);

private:
    void runDispatchStep (DispatchStep step);
    void serveEngineReady();
    void serveInstrumentLoaded();
    void checkTimedEvent();
    void startUpdateCheck();
    void temperamentSettingsChanged();

public:
    //==============================================================================
    // Resource archives (controller/ActionBridgeResources.cpp)

    /** Unpacks the bundled resource archives into the data folder on a pool worker,
        then raises resourcesUnpackedRequest. The pool deletes it when it finishes. */
    class UnpackResourceJob : public juce::ThreadPoolJob
    {
    public:
        explicit UnpackResourceJob (ActionBridge& owner);
        JobStatus runJob() override;

    private:
        ActionBridge* owner;   // not owned; outlives the pool
        juce::File dataFolder; // taken on the message thread when the job is made
        juce::File assetsFolder;
    };

    /** Opens local documents (the users' guide found among the unpacked resources)
        through "xdg-open" with an argument list, only when they are regular files
        without execute permission. */
    LocalDocumentLauncher documentLauncher;

    /** Searches the data folder for the users' guide of the unpacked resources and
        stores its path in AppState; a search that finds none leaves the path. */
    void findUsersGuide();

    //==============================================================================
    // Scale, string-tuning, sample-set and patch catalogues
    // (controller/ActionBridgeCatalogues.cpp)

    /** Rebuilds, in this order, the sample-set and patch catalogues (from the data
        folder and the catalogues' second folders), the string tunings (from the
        assets folder) and the scales with the favourites (data folder, then assets
        folder). A catalogue that does not exist yet is skipped. */
    void rescanCatalogues();

    //==============================================================================
    // Input pass-through and Ableton Link (controller/ActionBridgePassthrough.cpp)

    bool inputMonitorAllowed = true; // monitoring may sound; nothing clears it

    //==============================================================================
    // Background jobs (controller/ActionBridge.cpp)

    /** Resource unpacking, export zipping, recording trims and the statistics views'
        queries; one worker per processor core. Created by initState. */
    std::unique_ptr<juce::ThreadPool> threadPool;

    //==============================================================================
    // Audio device graph and engine start (controller/ActionBridgeAudioDevice.cpp)

    /** Keeps the device state in savedDeviceState and closes the device; the
        registered callbacks stay registered. Stops the default-device poll. */
    void stopEngine();

    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    juce::AudioSourcePlayer synthPlayer;
    juce::AudioSourcePlayer metronomePlayer;
    juce::AudioSourcePlayer utilityPlayer;
    juce::AudioSourcePlayer transportPlayer;
    int preferredBufferSize = 1024;    // samples, asked for when there is no saved device state
    double deviceLatencySeconds = 0.0; // input + output latency of the device opened at engine start
    bool engineRunning = false;        // the engine start has completed; never cleared
    int lastDefaultInputIndex = -1;
    int lastDefaultOutputIndex = -1;
    juce::String lastDefaultInputName;
    juce::String lastDefaultOutputName;

    //==============================================================================
    // Audio device settings window (controller/ActionBridgeAudioSettings.cpp)

    //==============================================================================
    // Tone-generator voices (controller/ActionBridgeVoices.cpp)

    static constexpr int numVoiceSlots = 29;

    /** One tone-generator voice; slot s plays on MIDI channel (s mod 16) + 1. */
    struct VoiceSlot
    {
        bool active = false;
        int sentNote = 0;           // MIDI note sent to the synthesiser
        int requestedNote = 0;      // the caller's note, rounded, before transposition
        float fraction = 0.0f;      // semitones above sentNote, sent as pitch bend
        int holder = -1;            // -1 once no key or touch holds the note
        int item = -1;              // the voice id asked for, or the page's pad or string
        double hostStartTime = 0.0; // seconds, host clock
        double wallStartTime = 0.0; // seconds since 1970
    };

    std::array<VoiceSlot, numVoiceSlots> voiceSlots;

    /** Mirror of the sounding notes; the controller is its listener. */
    juce::MidiKeyboardState keyboardState;

    int lastNote = -1;        // requested note of the last note started by a player
    int lastBendValue = 8192; // last MIDI pitch bend received, 0..16383
    double passageGap = 5.0;  // seconds of silence that end a passage of played notes

    //==============================================================================
    // MIDI input and output routing (controller/ActionBridgeMidi.cpp)

    /** Any thread (the MIDI input thread above all): queues a copy of the message
        for the message thread and raises midiQueueRequest. The flag is not used. */
    void handleExternalMidiMessage (const juce::MidiMessage& message, bool);

    /** Dispatcher step: takes every queued message and handles them in arrival
        order: notes play and stop voices, the sustain pedal latches, pitch bend
        bends every voice slot, and notes, control changes and program changes are
        offered to the remote control. Does nothing unless midiQueueRequest is set. */
    void handleMidiInputQueue();

    /** Messages from the MIDI input thread, drained on the message thread. */
    juce::Array<juce::MidiMessage> midiInputQueue;
    juce::CriticalSection midiInputLock; // guards midiInputQueue and midiQueueRequest

    /** The millisecond counter when the sustain pedal was last pressed. */
    juce::uint32 sustainPressTime = 0;

    /** The millisecond counter the sustain pedal's timing reads (tests replace it). */
    std::function<juce::uint32()> midiMillisecondCounter{ [] { return juce::Time::getMillisecondCounter(); } };

    /** Where incoming notes, the pedal and pitch bend go; not owned. Null until the
        tone generator's voices are wired in: the messages then only reach the
        remote control. */
    MidiVoiceOperations* midiVoices = nullptr;

    /** Hands a learnt-trigger candidate to the remote control: kind (0 note-on,
        1 control change, 2 program change), channel 1..16, value (note number,
        controller value or program) and controller number (0 unless a control
        change). Empty until the remote-control manager is wired in. */
    std::function<void (int kind, int channel, int value, int number)> remoteControlMidiInput;

    //==============================================================================
    // Instrument, tuning and reverb settings (controller/ActionBridgeInstrument.cpp)

    /** The pitch-bend range of the synthesiser's voices, in semitones. */
    void setMidiBendRange (float semitones);

    /** Recomputes the reference pitch from the A reference, the key and the
        temperament, and hands it to the detectors and the synthesiser. */
    void updatedReferenceFreq();

    //==============================================================================
    // Microphone tracking and manual exercise transposition
    // (controller/ActionBridgeMicTracking.cpp)

    double releaseStartTime = -1.0; // host seconds since the input went missing while held; -1: not counting
    int manualDirection = 1;        // manual exercise steps: +1 up, -1 down

    //==============================================================================
    // Metronome sequence items (controller/ActionBridgeMetronomeItems.cpp)
    //
    // The metronome plays one item per preset of the current group, and the tempo
    // assistant's item after them (at index = preset count) while the assistant runs.
    // The conversions are MetroItemBuilder's; these hand their results to the engine
    // and do nothing while there is none.

    /** Fills `item` from `preset`: meter entries with their polyrhythm, tempo items,
        drones, silencing, limits and mix. The preset's meter entries take back the beat
        and accent masks the conversion derives. Null arguments do nothing. */
    void configMetroStateWithPreset (KavoAudio::MetroState* item, MetronomePreset* preset);

    /** Rebuilds the items of presets first .. first + count - 1 of the current group
        (those that exist) with their count-ins and counting, and hands them to the
        metronome with the group's range and eighth-note rule. The sequence is cut to
        the group's presets. */
    void updateMetronomeSequenceItems (int first, int count);

    /** The sequence becomes one item per preset of the current group, all rebuilt. */
    void updateAllMetronomeSequenceItems();

    /** Selects the item to play. While a preset sequence runs the metronome moves
        there at the end of the item playing; otherwise the sequence starts there. */
    void setMetronomeSequenceIndex (int index);

    /** Installs the assistant's item and makes it the one to play (`forced`: an
        exercise run, which plays the assistant's drone at the current tempo), setting
        the metronome's count-in from it with `programCountIn`; or removes it and
        returns the metronome to the current group and settings. */
    void configureAutomatePresetSequenceItem (bool active, bool programCountIn, bool forced);

    bool assistantFromStart = false; // the assistant item came from a forced start: reprogram when the metronome stops
    bool exerciseItemActive = false; // an exercise's item is installed; cleared when the assistant item changes

    //==============================================================================
    // Meter, subdivision and count-in setup (controller/ActionBridgeMeterSetup.cpp)

    /** The click pattern of one meter and subdivision pair (MeterSubdivSetup::Info). */
    using MeterSubdivSetupInfo = MeterSubdivSetup::Info;

    /** Fills `info` from the two codes (MeterSubdivSetup::setup); null does nothing. */
    static void setupMeterSubdivInfo (MeterSubdivSetupInfo* info, int meterCode, int subdivCode);

    /** One count descriptor per counted beat of `countIn` before `preset`'s first meter
        entry and tempo (MetroCountSetup::countInList); empty for null arguments. */
    static void configBeatCountInList (std::vector<int>& out, const MetronomeCountIn* countIn,
                                       const MetronomePreset* preset);

    /** Programs the metronome's count-in from the current group and the current meter,
        subdivision, masks and tempo. */
    void configMetroCountInFromSettings();

    /** Programs the counting voice while playing from the current meter entry and the
        group's counting options. */
    void configMetroCountFromSettings();

    /** Makes a meter current. `beatScale` 0 takes the scale remembered for the meter's
        note value, `noteBase` 0 the meter's own note value; unless `keepMasks` the
        beats all sound with the meter's own accents. When the group keeps the eighth
        note's speed the tempo follows a change of beat unit. `reprogram` then installs
        the settings in the metronome. */
    void setMetroMeterCode (int meterCode, bool reprogram, double beatScale = 0.0, int noteBase = 0,
                            bool keepMasks = false);

    /** Makes a subdivision current; `userChange` says that the user chose it. */
    void setMetroSubdivisionCode (int subdivCode, bool userChange, bool reprogram);

    /** Makes a meter entry's meter current with its note base, beats, bar duration and
        beats-only flag, and installs it; the last flag is not used. */
    void setMetroMeterWithInfo (MetronomeMeterMapInfo* entry, bool keepMasks, bool = false);

    bool subdivisionFromUser = false; // the current subdivision was the user's choice

    //==============================================================================
    // Metronome control and tap tempo (controller/ActionBridgeMetronome.cpp)

    //==============================================================================
    // Utility audio source (controller/ActionBridgeUtility.cpp)

    //==============================================================================
    // Metronome group, preset and mode selection (controller/ActionBridgeMetronomeGroups.cpp)

    //==============================================================================
    // Exercise sequence building (controller/ActionBridgeExercises.cpp)

    /** Rebuilds the current generated exercise from the settings: its timeline in
        the assistant preset in use, that preset's meter map, and the settings'
        current exercise (ExerciseSequenceBuilder). The caller then starts or
        restarts the metronome, which plays the assistant preset. */
    void commitDroneSequencerSettings();

    //==============================================================================
    // File import (controller/ActionBridgeImport.cpp)

    //==============================================================================
    // Sharing and export archives (controller/ActionBridgeExport.cpp)

    //==============================================================================
    // Playback file and loop sidecar (controller/ActionBridgePlayback.cpp)

    /** Writes the loop sidecar of the current playback file. */
    void storeFileMetadata();

    //==============================================================================
    // Recording and trimming (controller/ActionBridgeRecording.cpp)

    //==============================================================================
    // Practice-statistics feeding and timed events (controller/ActionBridgeStatistics.cpp)

    /** Starts a new practice session. */
    void initSessionStartTime();

    /** The translated texts of the daily-goal message, one picked at random. */
    juce::StringArray goalMetMessages;

    /** The application was suspended while its audio kept running. */
    bool keptRunningInBackground = false;

private:
    //==============================================================================
    // Callbacks of the private bases, in the order of their slots.

    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note,
                       float velocity) override; // ActionBridgeMidi.cpp
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note,
                        float velocity) override; // ActionBridgeMidi.cpp
    /** Any thread. */
    void audioDeviceListChanged() override; // ActionBridgeAudioDevice.cpp

    //==============================================================================
    // Construction, start-up and shut-down (controller/ActionBridge.cpp)

    void createManagers (AppState& state);
    void loadSettingsFiles (AppState& state);
    void deleteManagersAndEngines (AppState& state);

    /** Keeps the setting `custom_temperament` naming the current temperament when the
        tuning catalogue changes it by itself (a user temperament was removed). */
    struct TemperamentFollower : KavoAudio::TuningManager::Listener
    {
        void currentTemperamentChanged (KavoAudio::TuningManager& tuning) override;
    };

    TemperamentFollower temperamentFollower;
    bool started = false; // initState has run

    JUCE_DECLARE_NON_COPYABLE (ActionBridge)
};
