#pragma once

#include "controller/ActionBridgePassthroughCallback.h"
#include "controller/ActionBridgeUtilityCallback.h"
#include "controller/AudioDeviceCallbackChain.h"
#include "controller/AudioDeviceList.h"
#include "controller/ConfigFileStore.h"
#include "controller/ExternalLinkOpener.h"
#include "controller/LinkSession.h"
#include "controller/LinkedMetronome.h"
#include "controller/LocalDocumentLauncher.h"
#include "controller/MeterSubdivSetup.h"
#include "controller/MidiVoiceOperations.h"
#include "controller/TapTempoState.h"
#include "engine/DroneSequencer.h"
#include "engine/SynthEngineListener.h"
#include "model/TuningManager.h"
#include "state/StatsRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <vector>

class AppState;
class MidiDeviceLayer;
class MetronomeCountIn;
class MetronomeMeterMapInfo;
class MetronomePreset;
class MetronomePresetGroup;
namespace KavoAudio
{
class AudioTuner;
class PatchConfig;
class ScaleInfo;
class SynthEngine;
struct MetroState;
} // namespace KavoAudio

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
        Nothing inside fails loudly: what the user should know of (a settings file
        set aside, values reset, a statistics database replaced) goes to
        AppState's notice list. */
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
    /** Posted by the metronome page when a run or exercise has ended and it stopped
        the metronome; the metronome assistant listens. */
    juce::ChangeBroadcaster runFinishedBroadcaster;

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
    juce::Array<juce::URL> pendingImportUrls; // in the order they were handed over
    bool midiQueueRequest = false;            // written under midiInputLock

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
    /** Starts the release-feed check silently unless it already runs; installed by the
        application shell, whose checker needs the GUI. Timer 7 calls it once when
        check_new_version is on; empty (nothing happens) without a shell. */
    std::function<void()> updateCheckStarter;

private:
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

    /** Opens outside links (web pages, a mail to the support address) through
        "xdg-open" with an argument list; only web and plain mail links. */
    ExternalLinkOpener linkOpener;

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

    /** Stores the option; the first call that switches Link on creates the session
        (at 120 BPM), later calls only enable or disable that same session. */
    void setAbletonLinkEnabled (bool on);

    /** The monitor options; each also sets the pass-through's target gain or pan. */
    void setInputMonitorLevel (float level); // linear gain
    void setInputMonitorPan (float pan);     // 0 left .. 1 right
    void setInputMonitorEnabled (bool on);

    /** linkOutputLatencyMicros from deviceLatencySeconds. */
    void updateLinkOutputLatency();

    /** One block's Link step, called first in every pass-through block: keeps the
        metronome's tempo and bar phase on the session's timeline and pushes
        linkRequestedTempo into the session. Does nothing without a session.
        deviceSampleRate (Hz) stands in for linkSampleRate while that is unknown.
        audio thread: no locks, no allocation */
    void updateAbletonLinkState (const juce::AudioIODeviceCallbackContext& context, int numSamples,
                                 double deviceSampleRate);

    bool inputMonitorAllowed = true; // monitoring may sound; nothing clears it

    /** Makes the Link session; tests replace it so that no network session is ever
        joined. The default makes the real AbletonLinkSession. */
    std::function<std::unique_ptr<LinkSession> (double bpm)> createLinkSession;

    /** The session, made by the first enable and kept until the controller goes. */
    std::unique_ptr<LinkSession> abletonLink;
    /** The audio thread's view of abletonLink, published once its values are set. */
    std::atomic<LinkSession*> activeLinkSession{ nullptr };
    /** The metronome as the Link step sees it; null: the step moves no metronome. */
    std::atomic<LinkedMetronome*> linkedMetronome{ nullptr };
    /** What linkedMetronome points to once the engine start has made the metronome. */
    std::unique_ptr<LinkedMetronome> engineMetronomeLink;

    std::atomic<double> linkSampleRate{ 0.0 }; // Hz, turns a block length into time
    double microsPerSecond = 1000000.0;
    std::atomic<std::uint64_t> linkOutputLatencyMicros{ 0 }; // from the host time of a block to its output
    double linkBeatAtBlockEnd = 0.0;                         // session beat at the output of the last block's end
    std::atomic<double> linkRequestedTempo{ -1.0 };          // BPM pushed into the session next block; -1 none
    std::atomic<bool> linkHasPeers{ false };                 // the last block saw at least one peer
    /** Tells the metronome pages that peers came or went. An AsyncUpdater keeps its
        message ready, so the audio thread posts it without allocating. */
    struct LinkPeerNotice : juce::AsyncUpdater
    {
        void handleAsyncUpdate() override;
    } linkPeerNotice;
    double linkQuantum = 4.0;                    // beats; 8 once a session is made
    std::atomic<double> linkBarStartTime{ 0.0 }; // host seconds, at the output, when the session's bar began

    //==============================================================================
    // Background jobs (controller/ActionBridge.cpp)

    /** Resource unpacking, export zipping, recording trims and the statistics views'
        queries; one worker per processor core. Created by initState. */
    std::unique_ptr<juce::ThreadPool> threadPool;

    //==============================================================================
    // Audio device graph and engine start (controller/ActionBridgeAudioDevice.cpp)

    /** Creates the engines in their fixed order and stores them in AppState, opens
        the device (one input, two outputs), registers the device callbacks in their
        fixed order and raises engineReadyRequest. Runs once; without any device the
        engines exist, the callbacks stay registered and nothing is heard. */
    void initAudioEngine();

    /** Keeps the device state in savedDeviceState and closes the device; the
        registered callbacks stay registered. Stops the default-device poll. */
    void stopEngine();

    /** savedDeviceState becomes the manager's last explicit device choice, when it
        holds one; otherwise the state read at start-up stays. */
    void keepDeviceChoice();

    /** Opens the device again when none is open: with the system's default devices
        when asked to or when always_use_sysdefault_device is on, else the saved
        state. Starts the default-device poll. */
    void startEngine (bool useSystemDefaults);

    /** stopEngine, 100 ms, startEngine (true). */
    void reinitEngine (bool unused = false);

    /** Fits both pitch detectors' analysis frames and overlaps to the device. */
    void adjustTunerForSamplerate();

    /** What the beat displays ask of the device. The output is open when the manager
        holds a device that reports open (never without a manager). The output latency
        is that device's, in seconds at its current rate (0 without one); unlike
        deviceLatencySeconds it leaves the input out. Link enabled: a session exists
        and is enabled; the displays then compensate no latency. */
    bool isAudioOutputOpen() const;
    double getOutputLatencySeconds() const;
    bool isAbletonLinkEnabled() const;

    /** Reopens the device when the open one has gone from its type's list, or, with
        always_use_sysdefault_device, when the system's defaults moved. Run on every
        device-list notice and once a second while a device is meant to be open. */
    void checkAudioDeviceList();
    /** The same with the type's list as just scanned. */
    void checkAudioDeviceList (const AudioDeviceList& list);

    /** Makes the device manager at engine start; tests give one with stand-in devices. */
    std::function<std::unique_ptr<juce::AudioDeviceManager>()> createDeviceManager;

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

    std::unique_ptr<AudioDeviceCallbackChain> analysisChain; // pitch detectors, live displays; outputs discarded
    std::unique_ptr<AudioDeviceCallbackChain> outputChain;   // synthesiser and metronome; outputs summed
    std::unique_ptr<ActionBridgePassthroughCallback> passthroughCallback;

    /** Runs the device-list check asked for from any thread, and polls it once a
        second while started (JUCE's ALSA devices never report a change). */
    class DeviceListWatch : private juce::Timer, private juce::AsyncUpdater
    {
    public:
        explicit DeviceListWatch (ActionBridge& owner)
            : bridge (owner)
        {
        }
        ~DeviceListWatch() override { cancelPendingUpdate(); }
        /** Any thread. */
        void requestCheck() { triggerAsyncUpdate(); }
        /** Polls from now on, comparing with the list as it is now. */
        void startPolling();
        void stopPolling() { stopTimer(); }
        bool isPolling() const { return isTimerRunning(); }

    private:
        void timerCallback() override;
        void handleAsyncUpdate() override { bridge.checkAudioDeviceList(); }

        ActionBridge& bridge;
        std::unique_ptr<AudioDeviceList> lastList; // as the last poll saw it
    };

    DeviceListWatch deviceListWatch{ *this };

    //==============================================================================
    // Audio device settings window (controller/ActionBridgeAudioSettings.cpp)

    /** Opens the window in which the user chooses the audio devices, channels, rate
        and buffer of deviceManager, or brings the open one to the front. Nothing
        happens before the engine start has made the device manager. */
    void showAudioSettingsDialog();

    /** The window is a GUI class and this library links no GUI module: the
        application installs these at start-up. The opener makes the window for the
        device manager (or brings the open one forward); the closer closes it and
        runs first in the destructor, so the window never outlives the manager.
        While they are empty no window opens. */
    std::function<void (juce::AudioDeviceManager&)> audioSettingsWindowOpener;
    std::function<void()> audioSettingsWindowCloser;

    //==============================================================================
    // Tone-generator voices (controller/ActionBridgeVoices.cpp)
    //
    // Every note the tone generator sounds occupies one of the voice slots and
    // reaches the synthesiser as MIDI messages in its collector, each slot on its own
    // channel so that its pitch bend (the microtonal part of its pitch) bends it
    // alone. voiceLock guards the slots and everything below that the voice
    // operations keep: the message thread holds it for each operation; the drone
    // sequencer's voice functions, which run on the audio thread, only try it and
    // answer "busy" when it is taken. The operations run on the message thread
    // unless a declaration says otherwise.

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

    /** The MIDI channel (1..16) of a slot. */
    static constexpr int getChannelForSlot (int slot) noexcept { return slot % 16 + 1; }

    /** Starts a voice and returns its slot, or -1 when no note was started.
        note: fractional MIDI note in written pitch (the transposition is added);
        velocity 0..1; voiceId: the slot to (re)use, -1 for the first free one;
        maxVoices: how many slots from slot 0 the search may use (a full range steals
        its first slot); clearSustainOnRepeat: replaying a sustained note also ends
        the sustain. internal marks notes the program schedules itself (the drone
        sequencer): they arrive tempered, skip the key logic and the keyboard mirror.
        Without internal a repeated note may change the key (double tap) and a
        chord may name it (automatic root detection). */
    int playNoteWithVelocity (float note, float velocity, int voiceId, bool clearSustainOnRepeat, int maxVoices,
                              bool internal);

    /** Stops one slot; slots outside 0..28 and silent ones are ignored. Its note goes
        into the statistics lists. */
    void stopNote (int slot, bool internal);

    /** Stops every sounding slot, then ends the passage of played notes. */
    void stopAllNotes (bool unused = false);

    /** The slots the views that play a note on a tap (the interval trainer, the
        session note grid) play in and scan: the first 16. */
    static constexpr int numTapSlots = 16;

    /** One of the first numTapSlots slots sounds this note, as the caller asked
        for it (requestedNote, before transposition). */
    bool isSoundingInTapSlots (int note) const;

    /** Stops (as stopNote does) every one of the first numTapSlots slots that
        sounds this note as the caller asked for it. Returns how many it stopped. */
    int stopInTapSlots (int note, bool internal);

    /** Holds or releases the sustain; releasing stops every sounding slot that no
        key or touch holds any more. */
    void setSustained (bool on);
    bool isSustained() const noexcept { return sustained; }

    /** Re-sounds every sounding slot shifted by a number of semitones (folded by
        octaves into the instrument's range), in the tuning now in force. */
    void retriggerActiveNotes (float semitones);

    /** Re-sounds one sounding slot shifted by a number of semitones; with post the
        pages are told. A silent slot stays silent. */
    void retriggerNote (int slot, float semitones, bool post);

    /** Bends the voice on one MIDI channel (below 1: 1, above 16: 16) by a number
        of semitones over the bend range. The first and last arguments are not used. */
    void handlePitchBend (juce::MidiKeyboardState*, int channel, float semitones, double);

    /** Hands a message to the synthesiser, stamped with the current time when asked;
        nothing before the engine runs. Also on the audio thread inside the drone
        voice functions (the collector's own lock is the only one taken there). */
    void sendMidiMessage (const juce::MidiMessage& message, bool stamp);

    /** The message, stamped once, on each of the 16 channels. */
    void sendMidiMessageAllChannels (const juce::MidiMessage& message);

    /** Hands the stopped notes of one list to the statistics store as one passage
        and empties the list: the tones of slots 0..12 or the interval voices of
        slots 13..28. */
    void pushRecentlyPlayedNotes (KavoAudio::TonegenStatsMode mode);

    /** The passage record for a list of stopped notes: notes shorter than
        minimumNoteSeconds are left out. */
    KavoAudio::TonegenPitchStatsInfo
    makeRecentNotesRecord (KavoAudio::TonegenStatsMode mode,
                           const std::vector<KavoAudio::TonegenNoteStatsInfo>& notes) const;

    /** Semitones between written and sounding pitch: the key's pitch class folded
        into -5..6 in the movable-Do notations (whose syllables follow the key),
        else the transposition setting. */
    float getTransposeOffset() const;

    /** The two voice functions the drone sequencer plays its notes through, for the
        utility source; they use the controller, so they must not outlive it. start
        takes a sounding, tempered pitch and answers DroneSequencer::VoiceInterface::busy
        while the voices are taken; stop answers false then. Message thread (the
        functions themselves run on the audio thread). */
    KavoAudio::DroneSequencer::VoiceInterface makeDroneVoiceInterface();

    /** The block the drone voice functions are about to be called for: they place
        their notes at their sample offsets within it. Call it in every block before
        the sequencer runs; without it the notes sound at the end of the block.
        audio thread: no locks, no allocation */
    void beginDroneVoiceBlock (int numSamples, double sampleRate) noexcept;

    /** Notes shorter than this (seconds) are not counted in the statistics. */
    static constexpr double minimumNoteSeconds = 0.09;

    /** Room kept in each statistics list, so the audio thread never grows one; a
        note stopped there while its list is full is not counted. */
    static constexpr size_t noteStatsCapacity = 4096;

    /** Guards voiceSlots and the voice state below (recursive: the operations call
        each other). The audio thread only tries it. */
    juce::CriticalSection voiceLock;

    bool sustained = false;         // sustain held (pedal, sustain button, manual exercise)
    juce::uint32 lastNoteTime = 0;  // millisecond counter of the last note a player started
    bool mirrorSuppressed = false;  // an internal note is being started: steals leave the mirror alone
    double lastNoteStopTime = 0.0;  // host seconds of the last stop of a note with a start time
    double lastNoteStartTime = 0.0; // host seconds of the last note start
    std::vector<KavoAudio::TonegenNoteStatsInfo> toneNoteStats;     // notes stopped in slots 0..12
    std::vector<KavoAudio::TonegenNoteStatsInfo> intervalNoteStats; // notes stopped in slots 13..28

    /** The voice operations offered to the MIDI input path (midiVoices). */
    class MidiVoiceAdapter : public MidiVoiceOperations
    {
    public:
        explicit MidiVoiceAdapter (ActionBridge& owner)
            : bridge (owner)
        {
        }
        int playNoteWithVelocity (float note, float velocity, int voiceId, bool clearSustainOnRepeat, int maxVoices,
                                  bool internal) override;
        void stopNote (int slot, bool internal) override;
        void stopAllNotes (bool unused) override;
        void setSustained (bool on) override;
        bool isSustained() const override;
        void handlePitchBend (int channel, float semitones) override;

    private:
        ActionBridge& bridge;
    };

    /** Wired to midiVoices by the constructor. */
    MidiVoiceAdapter midiVoiceAdapter{ *this };

private:
    /** What the voice operations read of the settings and engines, copied under
        voiceLock at the start of each operation on the message thread; the audio
        thread reads only this copy. */
    struct VoiceSettings
    {
        KavoAudio::SynthEngine* synth = nullptr; // null until the engine runs
        float transposeOffset = 0.0f;            // getTransposeOffset()
        bool respectVelocity = false;            // respect_ext_velocity
        bool autoLimitVolume = false;            // auto_limit_volume_new
        float heldBend = 0.0f;                   // semitones of the last MIDI pitch bend, 0 when bends are off
        float bendRange = 12.0f;                 // semitones of a full bend
    };

    /** What a note start decided about the key. */
    struct KeyDecision
    {
        bool changed = false;   // key_note was set
        bool retrigger = false; // re-sound the other voices
        float shift = 0.0f;     // semitones they move by
        bool play = true;       // the new note sounds
    };

    /** Takes voiceLock and, unless the audio thread is inside, refreshes voiceSettings. */
    class VoiceScope;
    /** Marks a voice operation run by the audio thread (under voiceLock). */
    class AudioVoiceCall;

    /** The notices the audio thread cannot post itself (the notes broadcaster, the
        end of a passage), posted from the message thread. */
    class VoiceNotices : private juce::AsyncUpdater
    {
    public:
        explicit VoiceNotices (ActionBridge& owner)
            : bridge (owner)
        {
        }
        ~VoiceNotices() override { cancelPendingUpdate(); }

        /** audio thread: no locks (the post may take the message queue's briefly) */
        void post (bool notesChanged, bool passageEnded) noexcept;

    private:
        void handleAsyncUpdate() override;

        ActionBridge& bridge;
        std::atomic<bool> notesChangedPending{ false };
        std::atomic<bool> passageEndedPending{ false };
    };

    void refreshVoiceSettings();
    KeyDecision decideKeyChange (float note, int roundedNote, int soundingCount, juce::uint32 now);
    KeyDecision doubleTapKeyChange (float note, int soundingCount);
    int countSoundingSlots() const noexcept;
    void silenceSlot (int slot, bool mirror); // note-off and mirror note-off, no bookkeeping
    void recordStoppedNote (int slot, double hostNow);
    void postNotesChanged();
    void pushNotes (KavoAudio::TonegenStatsMode mode, size_t count);
    void serveVoiceNotices (bool notesChanged, bool passageEnded);
    double stampSeconds() const noexcept;
    /** The drone voice functions' bodies: a busy voiceLock is answered, never waited for.
        audio thread: try-lock only, no allocation */
    int startDroneVoice (float note, float velocity, int sampleOffset) noexcept;
    /** audio thread: try-lock only, no allocation */
    bool stopDroneVoice (int voiceId, int sampleOffset) noexcept;

    VoiceSettings voiceSettings;
    bool inAudioVoiceCall = false; // the audio thread is inside a voice operation (under voiceLock)
    double audioStamp = 0.0;       // seconds: the time stamp of its messages
    size_t endedPassageNotes = 0;  // tone notes of a passage the audio thread ended, not yet pushed
    KavoAudio::SynthEngine* collectorReservedFor = nullptr; // the synthesiser whose collector has its room
    // The block the drone voice functions run in; audio thread only.
    double droneBlockStart = 0.0; // seconds on the stamp clock of the block's first sample; 0: unknown
    double droneBlockRate = 0.0;  // samples per second
    VoiceNotices voiceNotices{ *this };

public:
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

    /** Makes the MIDI system the MIDI settings manager lists and opens, at start-up;
        unset, the machine's own. Tests give one with stand-in devices or none. */
    std::function<std::unique_ptr<MidiDeviceLayer>()> createMidiDeviceLayer;

    //==============================================================================
    // Instrument, tuning and reverb settings (controller/ActionBridgeInstrument.cpp)

    /** Makes a patch the tone generator's instrument: an empty name reads the
        user's "default.quilpatch" (falling back to defaultPatchName); a name the
        catalogue does not know keeps the current patch and is handed to the
        synthesiser as a sample-set name. Then level, pan and reverb are applied.
        The second argument is not used. */
    void loadInstrument (const juce::String& patchName, int unused = 0);

    /** The patch loaded when the user has none of their own. */
    static constexpr const char* defaultPatchName = "Clarinet Full Range";

    /** The synthesiser's output gain from a level in dB (-100 and below: silence);
        the synthesiser ramps to it. */
    void setInstrumentVolumeDb (float dB);

    /** instrument_pan (0 left .. 1 right), sent to the synthesiser on every channel. */
    void setInstrumentPan (float pan);

    /** Recomputes the reference pitch from the A reference, the key and the
        temperament, and hands it to the detectors and the synthesiser. */
    void updatedReferenceFreq();

    /** Switches the custom temperament; the detectors follow and sounding voices
        are re-sounded in the new tuning. */
    void setUseCustomTemperament (bool on);

    /** The A reference in Hz; a value that is not a positive number is refused. */
    void setAReferenceHz (double hz);

    /** The settings' reverb handed to the synthesiser. */
    void sendReverbParams();

    /** The pitch-bend range of the synthesiser's voices, in semitones. */
    void setMidiBendRange (float semitones);

    /** A sounding note back in written pitch: the transposition offset taken off. */
    float reverseTranspose (float note) const;

    /** Both pitch detectors get use_custom_temperament and the key. */
    void sendKeyToDetectors();

    /** Configures a pitch detector from the tuner settings; for both detectors at
        the engine start. */
    void initTunerSettings (KavoAudio::AudioTuner* detector);

    /** Re-applies one instrument family's damping, skill and in-tune parameters to
        the main detector (nothing while it does not exist); a family outside 0..2
        takes the wind tables and leaves the damping averages alone. */
    void updateSettingsForDamp (int family, int dampIndex, int skillIndex);

    /** The highest frequency the detectors analyse, Hz. */
    static constexpr float tunerUpperFrequency = 10000.0f;

    //==============================================================================
    // Microphone tracking and manual exercise transposition
    // (controller/ActionBridgeMicTracking.cpp)

    /** Follows the note the player holds with up to three interval voices (slots
        13 to 15), stepping every 100 ms on timer 0. Off stops every voice. */
    void setMicTrackingEnabled (bool on);

    /** Switches one of the three listen intervals (index clamped to 0..2); off
        stops its voice, on sounds it at the next step. */
    void setListenIntervalEnabled (int index, bool on);

    /** One tracking step at host time now (seconds); timer 0 runs it. */
    void micTrackingStep (double now);

    /** Starts (on) or ends (off) the manual exercise: a sustained root, or with
        auto_chord_mode the chord tones of a short scale. Nothing when it already is
        in that state. */
    void manualAECSetActive (bool on);

    /** tone_transpose_interval becomes the next step of the current scale in the
        manual exercise's direction. The argument is not used. */
    void updateManualAecIntervalForNextScaleStep (int unused = 0);

    /** Moves the manual exercise's notes one step: up for a direction of 0 or more,
        down below 0; by the fixed interval or through the current scale. */
    void doManualAecTransposeWithDirection (int direction);

    /** The scale at AppState's current scale index, else the first one, else the
        built-in default. */
    const KavoAudio::ScaleInfo& getCurrentScale() const;

    /** Timer 0's period, and how long held interval voices outlast the input, in
        seconds; a note tracked must lie in this range of MIDI notes. */
    static constexpr int micTrackingIntervalMs = 100;
    static constexpr double listenHoldReleaseSeconds = 0.8;
    static constexpr int lowestTrackedNote = 10;
    static constexpr int highestTrackedNote = 108;
    static constexpr int firstListenSlot = 13;

    struct PlayedNoteInfo
    {
        int slot = -1;
        float note = 0.0f;
    };

    bool micTrackingEnabled = false;
    bool trackingDetectorAdded = false;      // the tracking detector is in the analysis chain
    bool listenHold = false;                 // keep the interval voices when the input stops or drifts
    float trackedNote = 0.0f;                // rounded detected pitch minus the transposition offset
    double lastTrackedNote = 0.0;            // the previous step's tracked note, 0 when none
    bool trackingVoicesSounding = false;     // interval voices were started and not yet stopped
    double releaseStartTime = -1.0;          // host seconds since the input went missing while held; -1: not counting
    std::vector<PlayedNoteInfo> playedNotes; // the manual exercise's sounding notes, root first
    int manualStepIndex = 0;                 // position in the current scale's steps
    int manualStepTotal = 0;                 // scale steps taken in all, for the octave
    int manualDirection = 1;                 // manual exercise steps: +1 up, -1 down
    int manualStartKey = 0;                  // trunc(key_note) when the exercise started

private:
    void stopTrackingVoices (double now);
    void playListenIntervals (double previousTracked);
    bool isExerciseRunning() const;
    void setKeyFromManualStep (float newKey);
    void resoundPlayedNote (PlayedNoteInfo& played, float note);

public:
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
    /** Switches the current group's count-in on or off, then programs it. Switched on
        with no kind chosen yet (0), it takes kind 1. */
    void toggleMetroCountIn();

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

    /** A preset `MetronomePreset(203, 104)` at the current tempo whose first meter
        entry holds the current meter, subdivision, beat and accent masks, beats-only
        flag, top count, note base and bar duration; each caller adds the entry's
        voice fields as its rules give them. */
    static MetronomePreset presetFromWorkingFields (const MVConfig& config);

    bool subdivisionFromUser = false; // the current subdivision was the user's choice

    //==============================================================================
    // Metronome control and tap tempo (controller/ActionBridgeMetronome.cpp)

    /** Starts or stops the metronome. Starting resets the play position, builds the
        count and count-in, selects what plays (the assistant's item when it carries
        a tempo programme or a time limit, or when forceSequence is set; the group's
        presets with auto-advance), notes the start for the statistics and hands the
        start to the audio thread, which switches the engine on at its next block.
        Stopping switches the engine off at once, records the run in the statistics
        and returns the settings to the preset or state the run began from. The last
        two arguments are not used. Nothing happens before the metronome exists. */
    void setMetronomeEnabled (bool on, int forceSequence = 0, int = 0, bool = false);

    /** The metronome plays, or a start waits for the audio thread. */
    bool isMetronomeEnabled() const;

    /** Plays the sequence items (active) or the live pattern; hold keeps the engine
        on its current item. The master tempo scale becomes the current preset's. */
    void setMetronomeSequenceActive (bool active, bool hold);

    /** A tempo in BPM for the engine and the settings; ignored unless it is a finite
        number above 0 and the metronome exists. The second argument is not used. */
    void setTempo (double bpm, double = 0.0);

    /** Sets the presets' master tempo scale by tempo_adjust_commit_mode (the current
        preset, the group's range or the whole group), rebuilds their items and hands
        the scale to the engine. A scale that is not a positive number is ignored.
        The second argument is not used. */
    void setMasterTempoScale (double scale, bool = false);

    /** One tap of tap tempo (TapTempoState): measures, and unless
        tap_tempo_measure_only sets the tempo or the master tempo scale; posts
        tapTempoBroadcaster. */
    void tapTempoAction();

    /** Brings the main window's count-in overlay up to date with the engine. */
    void updateCountInView();

    /** Posts metronomeBroadcaster. */
    void updateMetronomeViews();

    /** The polyrhythm layer mixes, 0 (layer A) to 1 (layer B), as the mix modes let them. */
    void adjustPolyBeatMix (float mix);
    void adjustPolySubdivMix (float mix);

    /** While an exercise plays with the metronome, takes the drone sequencer's key
        and temperament into the settings, the detectors and the sounding voices. */
    void updateKeyFromDroneSequencer();

    double metronomeStartWallTime = 0.0; // seconds since 1970 at the run's start; 0: no run recorded
    double metronomeStartHostTime = 0.0; // host seconds at the run's start

    /** The tap statistics, kept from one tap to the next. */
    std::unique_ptr<TapTempoState> tapTempo = std::make_unique<TapTempoState>();

    /** The clock taps are timed by, in seconds (tests replace it). */
    std::function<double()> tapTempoClock{ [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; } };

    /** Posts metronomeBroadcaster a while after a start or stop, once the audio
        thread has taken the change up and the views can read it. */
    DelayedCall metronomeViewsRefresh{ [this] { updateMetronomeViews(); } };

    //==============================================================================
    // Utility audio source (controller/ActionBridgeUtility.cpp)

    /** Creates utilityCallback for the metronome and the drone sequencer in AppState,
        with the keep-alive level bt_silence_mitigation. Called by the engine start
        once both exist; utilityPlayer then plays it. */
    void createUtilitySource();

    /** Switches the keep-alive noise by allow_bt_silence_mitigation and recomputes
        the Link output latency. */
    void configureBluetooth();

    /** Keep-alive noise, the metronome's start at a block boundary and the drone
        stepping; created by the engine start, null before it. */
    std::unique_ptr<ActionBridgeUtilityCallback> utilityCallback;

    //==============================================================================
    // Metronome group, preset and mode selection (controller/ActionBridgeMetronomeGroups.cpp)

    /** Makes group `index` current (an index out of range keeps the current group),
        loads its sounds into the metronome, sets its options in the engine and
        rebuilds the sequence items; a new group starts at its first preset. */
    void setCurrentMetronomeGroup (int index);

    /** Copies preset `index` of the current group (the group's default preset when
        out of range) into the settings, with its tempo when restore_preset_tempo is
        on, and reprograms the metronome. */
    void loadMetronomePresetWithIndex (int index);

    /** Switches the stepping through the group's presets on or off. */
    void setMetronomeAutoAdvance (bool on);

    /** Stop the metronome and enter or leave the simple metronome. */
    void switchToMetronomeModeBasic();
    void switchToMetronomeModeNormal();

    /** Gives the drone sequencer the current exercise (or, in a preset sequence,
        rebuilds the current item that carries it). */
    void setDroneSequencerFromCurrent();

    /** Posts presetGroupsBroadcaster. */
    void updatedMetronomePresetGroups();

    /** Installs the settings' meter, subdivision, masks, polyrhythm and tempo as the
        metronome's live pattern, and the live meter in the assistant preset. */
    void configMetroFromSettings();

    /** The group's click, polyrhythm, random-pool, counting and word sounds, each
        loaded into its metronome slot when installed and not loaded already. */
    void loadMetronomeGroupSounds (const MetronomePresetGroup& group);

    /** Hands an item's first meter entries, tempo, limits and silencing to the
        metronome's live fields; a running metronome takes the pattern up at its
        next bar. */
    void installLiveMetroState (const KavoAudio::MetroState& item);

    /** The drone run with the metronome, in the settings and the drone sequencer. */
    void setDroneForSequence (bool on);

    /** New tab images and a new layout of the main window after a mode switch. */
    void refreshMainWindowLayout();

    //==============================================================================
    // Exercise sequence building (controller/ActionBridgeExercises.cpp)

    /** Rebuilds the current generated exercise from the settings: its timeline in
        the assistant preset in use, that preset's meter map, and the settings'
        current exercise (ExerciseSequenceBuilder). The caller then starts or
        restarts the metronome, which plays the assistant preset. */
    void commitDroneSequencerSettings();

    //==============================================================================
    // File import (controller/ActionBridgeImport.cpp)

    /** Opens the import dialog for one existing file matching the semicolon-separated
        wildcard; a chosen file goes to handleImportedURL, and the recordings
        broadcaster is posted. */
    void browseForFileToImport (const juce::String& wildcard);

    /** Queues the URL for import and raises importUrlRequest; the dispatcher then
        imports every queued URL that is a local file, in the order handed over, so
        several documents given at once are all imported. Also for documents handed
        over by the system. The flag is not used. */
    void handleImportedURL (const juce::URL& url, bool flag = false);

    /** Imports one file by its kind and tells the user in a pop-tip: audio files are
        copied into the recordings folder, preset-group and exercise files become new
        groups or exercises in the settings (saved at the usual save points),
        temperament files extend the user temperaments, drill-chart CSV files become
        metronome groups, zips import the files of these kinds they hold, and a ".db"
        file replaces the statistics database when it is databaseImportArmedFor. The
        source file is never moved or changed.

        True when an import succeeded; temperaments and databases answer false even
        then. Other files are ignored silently (false), except damaged files of the
        program's own exchange kinds, which get the failure pop-tip. A named pipe, a
        device or a socket is refused with a pop-tip before anything opens it.
        The flag is not used. Virtual so that tests of its callers can stand in for
        it. */
    virtual bool doImportFile (const juce::String& path, bool flag = false);

    /** Opens the import dialog for "*.db" and arms the statistics import for the file
        chosen there, which then replaces the database; a cancelled dialog arms
        nothing. */
    void browseForStatisticsDatabase();

    /** The one ".db" file the statistics import waits for, set when it is chosen in
        browseForStatisticsDatabase and cleared when it is imported. Any other ".db"
        file (dropped on the window, on the command line) is ignored. */
    juce::File databaseImportArmedFor;

    /** Appends one metronome preset per data row of a drill-chart CSV text to the
        group and returns the rows it left out (the group was full). Empty until the
        drill-chart converter is wired in; CSV files are then not imported. */
    std::function<int (const juce::String& csvText, MetronomePresetGroup& group)> drillChartConverter;

    //==============================================================================
    // Sharing and export archives (controller/ActionBridgeExport.cpp)

    /** Offers one exported file: a save dialog asks where to put it and the file is
        moved there (a folder gets it under a free name; a name typed without
        extension keeps the file's extension); a recording from the recordings folder
        is copied instead and stays. Cancelling leaves it in place. The MIME
        type and the flag are for platforms with a share sheet and are not used. */
    void shareFile (const juce::String& path, const juce::String& mimeType, bool flag = false);

    /** Offers exported files: one existing file goes to shareFile; anything else (several
        paths, a folder) is packed on the thread pool into the export archive
        "MVXExported" + name + "Files.zip" in the export folder, which is then offered
        in a save dialog. Nothing is offered when none of the paths names a file. The
        progress pointer is not used. */
    void shareFiles (const juce::StringArray& paths, const juce::String& name, double* progress = nullptr);

    /** Opens a local document named by a URL or path text in the desktop's default
        application when it exists and is not executable; does nothing otherwise. The
        title is not used. */
    void launchURLInAlert (const juce::String& urlText, const juce::String& title);

    /** The diagnostic text the preferences write to "debugInfo.txt" unchanged;
        empty unless something fills it. */
    juce::String diagnosticText;

    /** Packs the listed files into the export archive on a pool worker, then hands the
        archive to the save dialog on the message thread. The pool deletes it. */
    class ShareFilesJob : public juce::ThreadPoolJob
    {
    public:
        ShareFilesJob (ActionBridge& owner, const juce::StringArray& paths, const juce::String& name);
        JobStatus runJob() override;

    private:
        juce::WeakReference<ActionBridge> owner; // made on the message thread, read there only
        juce::StringArray paths;
        juce::File archive; // the export archive of the name given
    };

    JUCE_DECLARE_WEAK_REFERENCEABLE (ActionBridge)

    //==============================================================================
    // Playback file and loop sidecar (controller/ActionBridgePlayback.cpp)

    /** Makes path the playback file: stores the loop sidecar of the previous file,
        stops and closes the transport, reads the new file's sidecar and opens the file
        with its loop; the tempo and pitch values start at 0 again. False, doing
        nothing, when there is no transport yet or path is already the playback file
        and force is false. */
    bool loadPlaybackFile (const juce::String& path, bool force);

    /** Writes the loop sidecar of the current playback file (nothing when none, or
        when the file no longer exists). A failed write keeps the previous sidecar. */
    void storeFileMetadata();

    /** Stores the sidecar, forgets the playback file, stops and closes the transport
        and ends playback analysis. */
    void clearCurrentPlaybackFile();

    /** Starts the transport's player; with `analyze_playback` the pitch analysis
        follows the playback instead of the input. Nothing without a transport. */
    void startPlayback();

    /** Stops the transport and ends playback analysis. */
    void pausePlayback();

    /** On: the transport's player leaves the device and becomes the analysis chain's
        source override, so the detectors analyse the file; off: back on the device.
        Nothing changes while the analysis chain does not exist. */
    void setAnalyzeFilePlayback (bool on);

    /** Transposition of the playback: semitones (-12..12) and cents (-100..100). The
        player's pitch shift is their sum in whole cents. Nothing without a transport. */
    void setHalfStepsScale (double halfSteps);
    void setFineTuneScale (double cents);

    /** The transport reported a change: once the file is ready an unknown loop takes
        the transport's own and an interrupted playback resumes; at the end of the file
        playback analysis ends. */
    void playbackTransportChanged();

    /** The dispatcher's playback-file step: loads the pending file with force. */
    void loadPendingPlaybackFile();

    juce::String currentPlaybackFile; // full path; empty when none is loaded
    double playbackLoopStart = 0.0;   // seconds; the playback views write it while a loop is dragged
    double playbackLoopLength = 0.0;  // seconds; 0: not known yet
    bool resumeAfterLoad = false;     // the transport played when the current file was loaded
    bool analyzingPlayback = false;   // the transport's player feeds the analysis chain

    /** Guards pendingPlaybackFile, which trimming jobs write from pool threads. A
        process-wide lock, so that it outlives any job still running while the pool
        shuts down. */
    static juce::CriticalSection& getPendingPlaybackFileLock();

    //==============================================================================
    // Recording and trimming (controller/ActionBridgeRecording.cpp)

    /** Records the microphone into a new WAV file "Session_<date>_<time>.wav" in the
        current recordings folder (AppState::browseFolderUrl). A playing file is
        paused and a running recording ended first. */
    void startRecording();

    /** The same for the program's own sound (tone generator, drones, metronome):
        the output chain leaves the device and the recorder renders it in its place;
        the file is named "ToneSession_<date>_<time>.wav". */
    void startRecordingTone();

    /** Ends either kind: the output chain goes back on the device, the user is told
        where the file went, the file becomes the playback file and the recording goes
        to the statistics. Only a recording that wrote a file is announced and loaded. */
    void stopRecording();

    bool isRecording() const;
    bool isRecordingTone() const;

    /** The recorder reported a change: a recording that ended by itself (its file
        could not be written, or the device rate changed) is stopped as by the user. */
    void recorderChanged();

    /** Both kinds of startRecording: 0 microphone, 1 the program's own sound. */
    void startRecordingOf (int kind);

    /** Moves the output chain from the device into the recorder, which then renders
        it in its place (true), or back onto the device (false). */
    void renderOutputChainInRecorder (bool inRecorder);

    /** Copies the range [start, start + length) seconds of an audio file into a
        one-channel 16-bit WAV file beside it named "<name>-trim<extension>" (the first
        free variant), and with replace moves it over the source and deletes the
        source's loop sidecar. A negative length keeps the rest of the file. The source
        is replaced only once the whole copy is written; a copy that fails is removed.
        On success the result becomes the pending playback file and
        playbackFileRequest is raised. Runs on the controller's thread pool. */
    class TrimFileJob : public juce::ThreadPoolJob
    {
    public:
        /** Message thread: takes the application's audio formats from AppState. */
        TrimFileJob (ActionBridge& owner, const juce::String& sourcePath, double startSeconds, double lengthSeconds,
                     bool replaceSource);
        JobStatus runJob() override;

        /** The file written (the source path after a replace); empty until the job
            has succeeded. */
        juce::File getResult() const { return result; }

    private:
        bool writeTrimmedCopy (const juce::File& target);

        ActionBridge* owner;               // not owned; outlives the pool
        juce::AudioFormatManager* formats; // the application's, deleted after the pool stops
        juce::File source;
        double start, length; // seconds
        bool replace;
        juce::File result;
    };

    juce::String recordingFile;      // full path of the current or last recording; empty: none written
    double recordingHostStart = 0.0; // host seconds at the start
    double recordingWallStart = 0.0; // seconds since 1970 at the start; 0: no recording to report
    int recordingKind = 0;           // 0 microphone, 1 the program's own sound

    //==============================================================================
    // Practice-statistics feeding and timed events (controller/ActionBridgeStatistics.cpp)

    /** Starts a new practice session and creates its statistics row at once. */
    void initSessionStartTime();

    /** Records the session so far (one row per session, updated by each push);
        returns the wall time of the record, or the session start when no session
        runs. */
    double pushSessionStats();

    /** Adds the time since the page clock to the current page's total. */
    void updatePageSessionDurations();

    /** Starts a practice timer, discarding a running one unrecorded. A positive
        limit (seconds) ends it by timer 5 once reached; 0 or less runs open-ended. */
    void startTimedEvent (double limitSeconds);

    /** Drops the running timed event without a record: its start and target become
        0 and timer 5 stops. Nothing happens to the metronome. */
    void cancelTimedEvent();

    /** Stores the running timed event and ends it; with a limit the practice stops
        too (metronome, notes, exercise). Returns the stored row id, -1 when it could
        not be stored, 0 when no event ran. */
    juce::int64 finishTimedEvent();

    /** Timer 5: ends the timed event once its limit is reached. */
    void timedEventTimerTick();

    /** Shows a goal-met message once, at the first check after today's practice
        crossed the daily goal. Called once a second by the pages' label timers. */
    void checkUsageGoals();

    /** Metronome seconds in this session: the stored runs plus the running one. */
    double getCurrentSessionMetDuration() const;

    /** The shell's quit or suspend. stopping false: the audio keeps running in the
        background. true: the session (and the recently played notes) go to the
        statistics. */
    void goingToBackground (bool stopping);

    /** Seconds as "1:02:05" / "01:05" (clock style) or "1h2m5s" / "1m5s" / "5s";
        below 3 seconds with tenths "00:2.5" / "2.5s". */
    static juce::String durationToString (double seconds, bool clockStyle, bool tenths);

    /** The translated name of an onboarding show mode; empty for an unknown one. */
    static juce::String getOnboardModeToString (int mode);

    /** The clocks of the playback, recording and statistics sections: host seconds
        (KavoAudio::get_current_host_time_secs) and wall seconds since 1970. Null:
        the real clocks; tests put fakes here. */
    std::function<double()> hostClock, wallClock;
    double hostNow() const;
    double wallNow() const;

    static constexpr int numPracticePages = 4; // tuner, sound, analysis, metronome (`last_used_page` 0..3)

    // Practice session; times in seconds, wall = since 1970, host = host clock.
    double sessionStartTime = 0.0;      // wall; 0: no session
    double sessionResumeHostTime = 0.0; // host time at the session start
    double lastSessionPushTime = 0.0;   // wall time of the last session record
    double pageClock = 0.0;             // host time up to which page time is counted; 0: not counting
    std::array<double, numPracticePages> pageDurations{};
    int currentStreakDays = 1;
    double todayPracticeSeconds = 0.0; // recorded today before this session
    double sessionStartMark = 0.0;     // the session start, kept for the goal check
    double goalCheckPracticed = 0.0;   // practice seconds at the previous goal check

    /** The translated texts of the daily-goal message, one picked at random. */
    juce::StringArray goalMetMessages;

    // The running timed event; 0: none.
    double timedEventStartTime = 0.0;     // wall
    double timedEventStartHostTime = 0.0; // host
    double timedEventTargetSeconds = 0.0; // 0 or less: open-ended
    juce::int64 lastTimedEventId = 0;     // row id of the last stored event; below 1: none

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
