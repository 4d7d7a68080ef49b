#pragma once

#include "state/MVConfig.h"
#include "state/MVXPrefs.h"
#include "state/MainComponentServices.h"
#include "state/NoticeList.h"

#include <juce_events/juce_events.h>

// Everything below is owned elsewhere (see the groups in AppState); only pointers
// are kept here, so the settings library needs none of these headers.
namespace juce
{
class AudioFormatManager;
}
namespace KavoAudio
{
class AudioTuner;
class DroneSequencer;
class Metronome;
class PatchConfig;
class PatchConfigManager;
class SampleSet;
class SampleSetInfo;
class SampleSetManager;
class ScaleManager;
class SynthEngine;
class TuningManager;
} // namespace KavoAudio
class ActionBridge;
class AudioRecorder;
class MainComponent;
class MeterSubdivInfo;
class MidiSettingsManager;
class MvxTransportSource;
class RemoteControlManager;
class StatsManager;
class VavaderAvazoApplication;

/** The process-wide state: the settings, the change broadcasters through which the
    pages learn of changes, the folders, a few shared run-time values, and links to
    the application object, the main component, the controller, the managers and
    the engines.

    Created with factory settings on first use (no file is read here) and deleted at
    shut-down, after the controller. It has no lock: it belongs to the message
    thread; the audio thread never reaches it (the engines get what they need from
    the controller). */
class AppState : private juce::DeletedAtShutdown
{
public:
    ~AppState() override;

    JUCE_DECLARE_SINGLETON (AppState, false)

    /** Resolves the folders through DataFolders, creates the data, export and
        recordings folders when missing, and fills the folder fields (the current
        recordings folder becomes the recordings root). Called once by the
        controller's start-up; a folder that cannot be created is not reported. */
    void resolveFolders();

    /** Registers the main component (GUI type T, which implements
        MainComponentServices); called at the start of its constructor. Null clears. */
    template <typename T>
    void registerMainComponent (T* component)
    {
        mainComponent = component;
        mainComponentServices = component;
    }

    //==============================================================================
    // Settings, held by value.
    MVConfig config;
    MVXPrefs prefs;

    /** What the core library has to tell the user about its files; the application
        shows it. Outlives the controller, whose statistics worker may still add. */
    NoticeList notices;

    //==============================================================================
    // Change broadcasters. sendChangeMessage posts one asynchronous, coalesced
    // message to the listeners on the message thread.
    juce::ChangeBroadcaster tuningBroadcaster; // temperament, reference, key, transposition, notation, instrument,
                                               // string tuning, tuner mode/range/damping
    juce::ChangeBroadcaster
        metronomeBroadcaster; // metronome state, group, mode, tempo scale, auto-advance, timed events
    juce::ChangeBroadcaster presetGroupsBroadcaster; // the metronome preset groups changed
    juce::ChangeBroadcaster recordingsBroadcaster;   // recordings changed (recorded, imported, sort order)
    juce::ChangeBroadcaster notesStoppedBroadcaster; // tone-generator notes started, stopped or were retriggered
    juce::ChangeBroadcaster tapTempoBroadcaster;     // a tap-tempo action ran
    juce::ChangeBroadcaster touchOverlayBroadcaster; // touch overlays clear their indicator
    juce::ChangeBroadcaster playbackFileBroadcaster; // a playback file was loaded
    juce::ChangeBroadcaster suspendedBroadcaster;    // the application was suspended or resumed

    //==============================================================================
    // Shell links, not owned: the application object (set first by its
    // initialise), the main component (registered from its constructor, with its
    // services) and the controller (set right after the application creates it).
    VavaderAvazoApplication* application = nullptr;
    MainComponent* mainComponent = nullptr;
    MainComponentServices* mainComponentServices = nullptr;
    ActionBridge* actionBridge = nullptr;

    // Managers, filled by the controller's start-up and deleted by its destructor.
    KavoAudio::SampleSetManager* sampleSetManager = nullptr;
    KavoAudio::PatchConfigManager* patchConfigManager = nullptr;
    KavoAudio::PatchConfig* currentPatch = nullptr;
    KavoAudio::TuningManager* tuningManager = nullptr;
    StatsManager* statsManager = nullptr;
    KavoAudio::ScaleManager* scaleManager = nullptr;
    KavoAudio::SampleSetInfo* currentSampleSetInfo = nullptr;
    MeterSubdivInfo* meterSubdivInfo = nullptr;
    RemoteControlManager* remoteControlManager = nullptr;
    MidiSettingsManager* midiSettingsManager = nullptr;

    // Engines, written once by the engine start and null until then; deleted by the
    // controller's destructor.
    KavoAudio::SynthEngine* synthEngine = nullptr;
    juce::AudioFormatManager* audioFormatManager = nullptr;
    KavoAudio::AudioTuner* audioTuner = nullptr;         // the main pitch detector
    KavoAudio::AudioTuner* trackingAudioTuner = nullptr; // the microphone-tracking detector
    AudioRecorder* audioRecorder = nullptr;
    MvxTransportSource* transportSource = nullptr;
    KavoAudio::Metronome* metronome = nullptr;
    KavoAudio::DroneSequencer* droneSequencer = nullptr;
    KavoAudio::SampleSet* sampleSet = nullptr; // the loaded sample set

    //==============================================================================
    // Folders, filled by resolveFolders.
    juce::String dataFolderPath;           // the data folder (settings, presets, statistics)
    juce::String supportFolderPath;        // the same folder, second field
    juce::String assetsFolderPath;         // the installed assets
    juce::String resourceAssetsFolderPath; // the same folder, second field
    juce::URL recordingsRootUrl;           // the recordings folder; imported audio goes here
    juce::URL browseFolderUrl;             // the folder the recordings browsers show and record into
    juce::String exportFolderPath;         // exports are written below it before they are shared
    juce::String usersGuidePath;           // the installed users' guide; empty until found

    //==============================================================================
    // Run-time values, never saved.
    float pitchBendRange = 12.0f; // semitones
    float instrumentLevelDb = -6.0f;
    double referencePitchFactor = 1.0;                // makes the tempered A4 sound at the A reference
    int currentScaleIndex = -1;                       // index into the scale catalogue; checked where used
    static constexpr double initialLinkTempo = 120.0; // BPM
    bool droneForSequence = false;   // set with the drone sequencer's flag when an exercise starts or stops
    double playbackTempoScale = 0.0; // percent of speed change of the playback file
    double playbackHalfSteps = 0.0;  // semitones
    double playbackFineTune = 0.0;   // cents
    bool suspended = false;          // set when the application is suspended, never cleared

private:
    AppState();

    JUCE_DECLARE_NON_COPYABLE (AppState)
};
