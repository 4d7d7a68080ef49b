/*
 * Fires remote-control commands through triggerCommand and checks what they ask for, as strings in
 * the order the calls came, and what they change in the configuration. The table tests make a
 * manager for each row, set the config and the fake's flags, clear the log, fire one command and
 * compare the whole log, so an extra, missing or reordered call fails. The other tests fire
 * several commands in a row on one manager and look at the accumulated log or at config fields. An
 * empty expected list is a claim too: the command must stay silent in that state.
 */
#include "controller/RemoteControlTestSupport.h"
#include "engine/DroneSequencer.h"

namespace mvtest
{
namespace
{
using Log = std::vector<std::string>;
using Prepare = std::function<void (FakeRemoteActions&, MVConfig&)>;

// Sets nothing, so it leaves the loop's defaults (tempo 120, manual exercises, auto-advance and
// custom temperament off) and relies on makeManager() handing out a fake with its flags clear:
// "restart when stopped" follows a row that switched the metronome on.
const Prepare asIs = [] (FakeRemoteActions&, MVConfig&) {};
const Prepare running = [] (FakeRemoteActions& a, MVConfig&) { a.metronomeOn = true; };
const Prepare recording = [] (FakeRemoteActions& a, MVConfig&) { a.recording = true; };
const Prepare playing = [] (FakeRemoteActions& a, MVConfig&) { a.playing = true; };
const Prepare manualWithNotes = [] (FakeRemoteActions& a, MVConfig&) { a.manualNotes = true; };
// This config flag decides what the exercise commands do: false leads to manualAECSetActive, true
// to the route through the drone sequencer settings and the metronome.
const Prepare generated = [] (FakeRemoteActions&, MVConfig& c) { c.auto_tone_mode_new = true; };
// A generated exercise counts as running when the metronome runs, so both are set. In this state
// start asks for nothing and stop switches the metronome off.
const Prepare generatedRunning = [] (FakeRemoteActions& a, MVConfig& c)
{
    c.auto_tone_mode_new = true;
    a.metronomeOn = true;
};

// The start/stop toggle and the plain start command make the same four calls but swap the last
// two. The comparison is ordered, so each needs its own list.
const Log startExerciseViewsLast{ "commitDroneSequencerSettings", "setMetronomeEnabled 1 1", "showAutoExerciseView 1",
                                  "updateMetronomeViews" };
const Log startExerciseViewsFirst{ "commitDroneSequencerSettings", "setMetronomeEnabled 1 1", "updateMetronomeViews",
                                   "showAutoExerciseView 1" };
// Stopping passes 0 as the second argument, as the plain metronome commands do; in these tables
// only starting a generated exercise passes 1.
const Log stopExercise{ "setMetronomeEnabled 0 0", "updateMetronomeViews" };
} // namespace

// What each command asks of the controller and of the main window, in order.
TEST_F (RemoteControlTest, EachCommandReachesTheController)
{
    struct Case
    {
        const char* name;
        RemoteControlCommand id;
        // Runs after the loop has written its defaults, so it can override any of them.
        Prepare setup;
        // The complete log expected, not a part of it; {} means that no call may be made.
        Log calls;
    };
    // Toggles choose by the current state, while the separate start, stop, play and pause commands
    // ask regardless: "start" on a running metronome still sends setMetronomeEnabled 1 0. Tempo
    // steps add to the 120 set in the loop, so -2 gives 118 and +5 gives 125. Id 23 lies between 0
    // and 37, which are tested further down as out of range, but has no command and must be just
    // as silent.
    const Case cases[] = {
        { "on/off when stopped", metronomeOnOffCommand, asIs, { "setMetronomeEnabled 1 0" } },
        { "on/off when running", metronomeOnOffCommand, running, { "setMetronomeEnabled 0 0" } },
        { "start", metronomeStartCommand, running, { "setMetronomeEnabled 1 0" } },
        { "stop", metronomeStopCommand, asIs, { "setMetronomeEnabled 0 0" } },
        { "restart when running",
          metronomeRestartCommand,
          running,
          { "setMetronomeEnabled 0 0", "setMetronomeEnabled 1 0" } },
        { "restart when stopped", metronomeRestartCommand, asIs, { "setMetronomeEnabled 1 0" } },
        { "tap tempo", metronomeTapTempoCommand, asIs, { "tapTempoAction" } },
        { "auto-advance on", metronomeAutoAdvanceCommand, asIs, { "setMetronomeAutoAdvance 1" } },
        { "auto-advance off",
          metronomeAutoAdvanceCommand,
          [] (FakeRemoteActions&, MVConfig& c) { c.metroAutoAdvance = true; },
          { "setMetronomeAutoAdvance 0" } },
        { "tempo +1", tempoPlus1Command, asIs, { "setTempo 121" } },
        { "tempo -2", tempoMinus2Command, asIs, { "setTempo 118" } },
        { "tempo +5", tempoPlus5Command, asIs, { "setTempo 125" } },
        { "tempo -10", tempoMinus10Command, asIs, { "setTempo 110" } },
        { "record from mic", recordFromMicCommand, asIs, { "startRecording" } },
        { "record from mic while recording", recordFromMicCommand, recording, { "stopRecording" } },
        { "record instruments", recordInstrumentsCommand, asIs, { "startRecordingTone" } },
        { "record instruments while recording", recordInstrumentsCommand, recording, { "stopRecording" } },
        { "play/pause when paused", playPauseCommand, asIs, { "startPlayback" } },
        { "play/pause when playing", playPauseCommand, playing, { "pausePlayback" } },
        { "play", playCommand, playing, { "startPlayback" } },
        { "pause", pauseCommand, asIs, { "pausePlayback" } },
        { "sustain on", sustainOnOffCommand, asIs, { "setSustained 1", "updateStuff 0" } },
        { "sustain off",
          sustainOnOffCommand,
          [] (FakeRemoteActions& a, MVConfig&) { a.sustained = true; },
          { "setSustained 0", "updateStuff 0" } },
        { "manual exercise start/stop, none running",
          autoExerciseStartStopCommand,
          asIs,
          { "manualAECSetActive 1", "showAutoExerciseView 1" } },
        { "manual exercise start/stop, running",
          autoExerciseStartStopCommand,
          manualWithNotes,
          { "manualAECSetActive 0" } },
        { "manual exercise start", autoExerciseStartCommand, manualWithNotes, { "manualAECSetActive 1" } },
        { "manual exercise stop", autoExerciseStopCommand, asIs, { "manualAECSetActive 0" } },
        { "exercise start/stop, stopped", autoExerciseStartStopCommand, generated, startExerciseViewsLast },
        { "exercise start/stop, running", autoExerciseStartStopCommand, generatedRunning, stopExercise },
        { "exercise start, stopped", autoExerciseStartCommand, generated, startExerciseViewsFirst },
        { "exercise start, running", autoExerciseStartCommand, generatedRunning, {} },
        { "exercise stop, running", autoExerciseStopCommand, generatedRunning, stopExercise },
        { "exercise stop, stopped", autoExerciseStopCommand, generated, {} },
        { "manual transpose up", manualTransposeUpCommand, asIs, { "doManualAecTransposeWithDirection 1" } },
        { "manual transpose down", manualTransposeDownCommand, asIs, { "doManualAecTransposeWithDirection -1" } },
        { "manual transpose with generated exercises", manualTransposeUpCommand, generated, {} },
        { "octave up", shiftOctaveUpCommand, asIs, { "retriggerActiveNotes 12" } },
        { "octave down", shiftOctaveDownCommand, asIs, { "retriggerActiveNotes -12" } },
        { "semitone up",
          shiftSemitoneUpCommand,
          asIs,
          { "sendKeyToDetectors", "updatedReferenceFreq", "retriggerActiveNotes 1" } },
        { "temperament toggle on", temperamentToggleCommand, asIs, { "setUseCustomTemperament 1" } },
        { "temperament toggle off",
          temperamentToggleCommand,
          [] (FakeRemoteActions&, MVConfig& c) { c.use_custom_temperament = true; },
          { "setUseCustomTemperament 0" } },
        { "unassigned id", (RemoteControlCommand)23, asIs, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& m = makeManager();
        auto& config = state().config;
        // The config outlives a row, and some rows change it through their setup or their command,
        // so each value that the rows depend on is written again here.
        config.tempo = 120.0;
        config.auto_tone_mode_new = false;
        config.metroAutoAdvance = false;
        config.use_custom_temperament = false;
        c.setup (*actions, config);
        // Comes after the setup, so that only calls made by the command itself are compared.
        log.clear();
        m.triggerCommand (c.id);
        EXPECT_EQ (log, c.calls);
    }
}

TEST_F (RemoteControlTest, TempoStepsTellTheMetronomePages)
{
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } pages;
    auto& m = makeManager();
    state().metronomeBroadcaster.addChangeListener (&pages);
    m.triggerCommand (tempoMinus1Command);
    // Change messages are asynchronous; this delivers a pending one at once, without running a
    // message loop.
    state().metronomeBroadcaster.dispatchPendingMessages();
    // The listener is a local object, so it must be gone from the broadcaster before the test
    // returns.
    state().metronomeBroadcaster.removeChangeListener (&pages);
    // Asynchronous messages posted before a dispatch are merged into one callback, so 1 proves
    // that the pages were told, not how many times the command posted.
    EXPECT_EQ (pages.calls, 1);
}

TEST_F (RemoteControlTest, NothingRunsBeforeTheEngineExistsOrForAnIdOutOfRange)
{
    auto& m = makeManager();
    // 0 and 37 are the nearest values tested outside the range; -1 and 1000 cover a negative and a
    // far one.
    for (const auto id : { 0, 37, -1, 1000 })
        m.triggerCommand ((RemoteControlCommand)id);
    EXPECT_TRUE (log.empty());

    // Takes the pointer by reference, clears it for one command and puts it back. Without the
    // restore, the second check would run with both parts gone and the final command would have no
    // engine.
    auto dropEnginePart = [&] (auto*& part)
    {
        auto* kept = part;
        part = nullptr;
        m.triggerCommand (metronomeTapTempoCommand);
        part = kept;
    };
    dropEnginePart (state().audioTuner);
    dropEnginePart (state().metronome);
    EXPECT_TRUE (log.empty());

    // The counterpart of the checks above: with both parts back the same command gets through, so
    // the silence came from the missing part and not from the command.
    m.triggerCommand (metronomeTapTempoCommand);
    EXPECT_EQ (log, Log{ "tapTempoAction" });
}

// A group of three presets, stepped with and without auto-advance.
TEST_F (RemoteControlTest, PresetStepsStayInsideTheGroup)
{
    struct Case
    {
        const char* name;
        RemoteControlCommand id;
        // The group's selected preset before the command, which need not be the item the metronome
        // is playing.
        int current;
        bool autoAdvance, metronomeRuns;
        int playing; // the metronome's current item
        Log calls;
        int currentAfter;
    };
    // Playing differs from current where it matters which one the step starts from. With
    // auto-advance and a running metronome, current 0 and playing 1 give 2, so the step counts
    // from the playing item. When stopped, current 0 and playing 2 give 1, so the playing item is
    // ignored. At either end there is no call and no wrap, and the index stays.
    const Case cases[] = {
        { "next",
          nextPresetCommand,
          0,
          false,
          false,
          0,
          { "loadMetronomePresetWithIndex 1", "updateMetronomeViews" },
          1 },
        { "previous",
          previousPresetCommand,
          2,
          false,
          true,
          0,
          { "loadMetronomePresetWithIndex 1", "updateMetronomeViews" },
          1 },
        { "next at the last", nextPresetCommand, 2, false, false, 0, {}, 2 },
        { "previous at the first", previousPresetCommand, 0, false, false, 0, {}, 0 },
        { "auto-advance, stopped",
          nextPresetCommand,
          0,
          true,
          false,
          2,
          { "loadMetronomePresetWithIndex 1", "setMetronomeSequenceIndex 1", "updateMetronomeViews" },
          1 },
        { "auto-advance, running: from the item playing",
          nextPresetCommand,
          0,
          true,
          true,
          1,
          { "setMetronomeSequenceIndex 2", "updateMetronomeViews" },
          2 },
        { "auto-advance, running, at the last item", nextPresetCommand, 0, true, true, 2, {}, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& m = makeManager();
        auto& config = state().config;
        config.use_basic_met = false;
        // Replaces the whole list, so presets from an earlier row do not pile up: with six in the
        // group, index 2 would no longer be the last.
        config.metronomeGroups.assign (1, MetronomePresetGroup());
        config.current_met_group = 0;
        // Taken after the assign, which would invalidate an earlier reference into the vector.
        auto& group = config.metronomeGroups[0];
        for (int i = 0; i < 3; ++i)
            group.insertPreset (-1, MetronomePreset());
        group.currentPresetIndex = c.current;
        config.metroAutoAdvance = c.autoAdvance;
        actions->metronomeOn = c.metronomeRuns;
        state().metronome->currentSequenceIndex = c.playing;
        log.clear();

        m.triggerCommand (c.id);
        EXPECT_EQ (log, c.calls);
        EXPECT_EQ (config.metronomeGroups[0].currentPresetIndex, c.currentAfter);
    }
}

TEST_F (RemoteControlTest, GroupStepsStayInsideTheGroupList)
{
    auto& m = makeManager();
    auto& config = state().config;
    // With three groups, 0 and 2 are the two ends and 1 can be reached from both.
    config.metronomeGroups.assign (3, MetronomePresetGroup());

    config.current_met_group = 0;
    m.triggerCommand (previousPresetGroupCommand);
    m.triggerCommand (nextPresetGroupCommand);
    config.current_met_group = 2;
    m.triggerCommand (nextPresetGroupCommand);
    m.triggerCommand (previousPresetGroupCommand);
    // Four commands but two calls: previous at group 0 and next at group 2 ask for nothing, while
    // next from 0 and previous from 2 both ask for group 1. A wrap at either end would add an
    // entry.
    EXPECT_EQ (log, (Log{ "setCurrentMetronomeGroup 1", "setCurrentMetronomeGroup 1" }));
}

TEST_F (RemoteControlTest, KeyShiftsWrapAndOctaveShiftsHaveNoLimit)
{
    auto& m = makeManager();
    auto& config = state().config;

    struct Step
    {
        RemoteControlCommand id;
        float keyBefore, keyAfter;
    };
    // Keys run from 0 to 11. One down from 0 gives 11, one up from 11 gives 0, and 4 to 5 shows a
    // plain step.
    const Step steps[] = {
        { shiftSemitoneDownCommand, 0.0f, 11.0f },
        { shiftSemitoneUpCommand, 11.0f, 0.0f },
        { shiftSemitoneUpCommand, 4.0f, 5.0f },
    };
    for (const auto& step : steps)
    {
        config.key_note = step.keyBefore;
        m.triggerCommand (step.id);
        EXPECT_FLOAT_EQ (config.key_note, step.keyAfter);
    }

    config.tone_octave = 8;
    m.triggerCommand (shiftOctaveUpCommand);
    EXPECT_EQ (config.tone_octave, 9) << "no limit is applied";
    m.triggerCommand (shiftOctaveDownCommand);
    // Two steps down from 9 give 7, so going past 8 loses no step on the way back.
    m.triggerCommand (shiftOctaveDownCommand);
    EXPECT_EQ (config.tone_octave, 7);
}

TEST_F (RemoteControlTest, AGeneratedExerciseSwitchesTheDroneOnAndOff)
{
    auto& m = makeManager();
    auto& config = state().config;
    // The test makes this object itself and must delete it at the end; the drone flag is checked
    // on it as well as in the state.
    state().droneSequencer = new KavoAudio::DroneSequencer();
    config.auto_tone_mode_new = true;

    for (const bool basic : { false, true })
    {
        SCOPED_TRACE (basic ? "simple metronome" : "advanced metronome");
        config.use_basic_met = basic;
        // Both presets start with the drone off and auto-advance starts on, so the values checked
        // after the start command can only come from that command.
        config.automateMetroPreset.usedrone = false;
        config.basicAutomateMetroPreset.usedrone = false;
        config.metroAutoAdvance = true;
        // Starting does nothing while the metronome runs, so each pass begins with it stopped.
        actions->metronomeOn = false;

        m.triggerCommand (autoExerciseStartCommand);
        // Only the preset of the metronome in use gets the drone: with basic true,
        // basicAutomateMetroPreset has it and automateMetroPreset does not.
        EXPECT_EQ (config.basicAutomateMetroPreset.usedrone, basic);
        EXPECT_EQ (config.automateMetroPreset.usedrone, !basic);
        EXPECT_FALSE (config.metroAutoAdvance);
        // The flag is held twice, in the state and in the sequencer, and both copies must change
        // together.
        EXPECT_TRUE (state().droneForSequence);
        EXPECT_TRUE (state().droneSequencer->droneForSequence);

        m.triggerCommand (autoExerciseStopCommand);
        EXPECT_FALSE (state().droneForSequence);
        EXPECT_FALSE (state().droneSequencer->droneForSequence);
    }

    // The loop uses only EXPECT checks, which do not return, so a failed check still gets here.
    // Clearing the pointer keeps the fixture's teardown from seeing a deleted object.
    delete state().droneSequencer;
    state().droneSequencer = nullptr;
}
} // namespace mvtest
