/*
 * Teaches a RemoteControlManager triggers and checks which later input fires the bound command. In
 * learn mode one input through inputMidi or keyPressed becomes a ControlSource in bindings and is
 * saved to the file; outside it the same calls look for matching bindings and reach
 * FakeRemoteActions, whose log the tests count. makeManager reads the file, so a test that needs a
 * certain file, or none, must arrange that first. Control changes also depend on time, which is
 * why tests move the fixture's clock, now, by hand.
 */
#include "controller/RemoteControlTestSupport.h"

namespace mvtest
{
namespace
{
constexpr int shiftFlag = 1; // juce::ModifierKeys::shiftModifier
constexpr int ctrlFlag = 2;  // juce::ModifierKeys::ctrlModifier

// Leaves textDescription at its default; a test that compares the text has to set it afterwards.
ControlSource key (int code, int modifiers)
{
    ControlSource s;
    s.inputType = ControlSource::keyInput;
    s.keyNumber = code;
    s.modifier = modifiers;
    return s;
}

// Takes the fields of all MIDI kinds at once, so a case can also fill those its kind does not use
// and show that they are ignored.
ControlSource midi (int type, int channel, int note, int cc, int ccValue, int program)
{
    ControlSource s;
    s.inputType = ControlSource::midiInput;
    s.midiInputType = type;
    s.midiChannel = channel;
    s.noteNumber = note;
    s.ccNumber = cc;
    s.ccValue = ccValue;
    s.programNumber = program;
    return s;
}

ControlSource pedal (int button, const char* address)
{
    ControlSource s;
    s.inputType = ControlSource::airTurnInput;
    s.button = button;
    s.devaddr = address;
    return s;
}
} // namespace

// Each kind is learnt from a live trigger, then fires on what matches it and on
// nothing else.
TEST_F (RemoteControlTest, EachTriggerKindIsLearntAndMatched)
{
    // The inputs are functions taking the manager because each case gets a new one. They return
    // whether the input was used: keyPressed reports this itself, while the MIDI lambdas simply
    // return true.
    struct Case
    {
        const char* name;
        std::function<bool (RemoteControlManager&)> learnt; // the trigger that is learnt
        std::function<bool (RemoteControlManager&)> same;   // fires the command
        std::function<bool (RemoteControlManager&)> other;  // fires nothing
        ControlSource stored;
    };
    auto note = [] (int ch, int n)
    {
        return [=] (RemoteControlManager& m)
        {
            m.inputMidi (midiNoteInput, ch, n, 0);
            return true;
        };
    };
    auto program = [] (int ch, int p)
    {
        return [=] (RemoteControlManager& m)
        {
            m.inputMidi (midiProgramChangeInput, ch, p, 0);
            return true;
        };
    };
    // Mind the order: inputMidi takes the value before the controller number, so cc (2, 20, 100)
    // sends 100 as the third argument and 20 as the fourth.
    auto cc = [] (int ch, int number, int value)
    {
        return [=] (RemoteControlManager& m)
        {
            m.inputMidi (midiControlChangeInput, ch, value, number);
            return true;
        };
    };
    auto press = [] (int code, int mods)
    { return [=] (RemoteControlManager& m) { return m.keyPressed (code, mods, "shift + A"); }; };

    // The text is set here because isSameTrigger ignores it; the loop compares textDescription in
    // a separate check.
    auto storedKey = key ('A', shiftFlag);
    storedKey.textDescription = "shift + A";
    const Case cases[] = {
        { "key", press ('A', shiftFlag), press ('A', shiftFlag), press ('A', shiftFlag | ctrlFlag), storedKey },
        { "note", note (3, 60), note (3, 60), note (4, 60), midi (midiNoteInput, 3, 60, 0, 0, 0) },
        { "program change", program (1, 5), program (1, 5), program (1, 6),
          midi (midiProgramChangeInput, 1, 0, 0, 0, 5) },
        { "control change", cc (2, 20, 100), cc (2, 20, 127), cc (2, 21, 127),
          midi (midiControlChangeInput, 2, 0, 20, 100, 0) },
    };

    // Log, file and manager are renewed for each case. Without deleting the file, the new manager
    // would load the binding saved by the case before, and the size check of 1 would fail.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        log.clear();
        RemoteControlManager::getFile().deleteFile();
        auto& m = makeManager();

        // A successful learn does four things, checked below: it ends learn mode, sets
        // triggerLearnt, adds one binding and writes the file.
        learn (metronomeTapTempoCommand, [&] { EXPECT_TRUE (c.learnt (m)); });
        EXPECT_FALSE (m.learnMode);
        EXPECT_TRUE (m.triggerLearnt);
        EXPECT_TRUE (log.empty()) << "a trigger being learnt fires nothing";
        ASSERT_EQ (m.bindings[metronomeTapTempoCommand].size(), 1u);
        const auto& stored = m.bindings[metronomeTapTempoCommand][0];
        EXPECT_TRUE (stored.isSameTrigger (c.stored));
        EXPECT_EQ (stored.cmdId, metronomeTapTempoCommand);
        EXPECT_EQ (stored.textDescription, c.stored.textDescription);
        EXPECT_TRUE (RemoteControlManager::getFile().existsAsFile());

        // A whole second passes before each input, so the 50 ms limit on control changes cannot be
        // what decides the outcome. The control change learnt with value 100 fires here on 127:
        // the learnt value plays no part in firing.
        now += 1.0;
        EXPECT_TRUE (c.same (m));
        EXPECT_EQ (count ("tapTempoAction"), 1);
        now += 1.0;
        c.other (m);
        EXPECT_EQ (count ("tapTempoAction"), 1);
    }
}

// The result of keyPressed says whether the key was used: false for code 0 in either mode and for
// a key without a binding, true once a command has fired.
TEST_F (RemoteControlTest, KeysReportWhetherTheyWereUsed)
{
    auto& m = makeManager();
    EXPECT_FALSE (m.keyPressed (0, 0, {}));
    m.learnMode = true;
    EXPECT_FALSE (m.keyPressed (0, 0, {})) << "key code 0 is not learnt either";
    EXPECT_TRUE (m.bindings.empty());

    m.learnMode = false;
    // These bindings go straight into the map, bypassing learn mode, so cmdId has to be set to
    // agree with the map key each time.
    auto bound = key ('K', 0);
    bound.cmdId = metronomeTapTempoCommand;
    m.bindings[metronomeTapTempoCommand].push_back (bound);
    bound.cmdId = metronomeStartCommand;
    m.bindings[metronomeStartCommand].push_back (bound);

    EXPECT_FALSE (m.keyPressed ('J', 0, "J"));
    EXPECT_TRUE (log.empty());
    EXPECT_TRUE (m.keyPressed ('K', 0, "K")) << "one key bound to two commands fires both";
    EXPECT_EQ (count ("tapTempoAction"), 1);
    EXPECT_EQ (count ("setMetronomeEnabled 1 0"), 1);
}

// Duplicates are judged per command: a repeated trigger is dropped only if that same command
// already has it.
TEST_F (RemoteControlTest, ATriggerAlreadyBoundIsNotLearntAgain)
{
    auto& m = makeManager();
    learn (metronomeTapTempoCommand, [&] { m.inputMidi (midiNoteInput, 1, 60, 0); });
    // Removing the file and resetting the flag clears the traces of the first learn, so a second
    // save or a newly set flag would show.
    RemoteControlManager::getFile().deleteFile();
    m.triggerLearnt = false;

    learn (metronomeTapTempoCommand, [&] { m.inputMidi (midiNoteInput, 1, 60, 0); });
    EXPECT_EQ (m.bindings[metronomeTapTempoCommand].size(), 1u);
    EXPECT_TRUE (m.learnMode) << "the page keeps waiting for another trigger";
    EXPECT_FALSE (m.triggerLearnt);
    EXPECT_FALSE (RemoteControlManager::getFile().exists()) << "nothing is saved";

    // The same trigger on another command, and several triggers on one command.
    learn (metronomeStopCommand, [&] { m.inputMidi (midiNoteInput, 1, 60, 0); });
    // This learn succeeds and so ends learn mode; the inputs that follow fire commands instead of
    // being learnt.
    learn (metronomeTapTempoCommand, [&] { m.keyPressed ('T', 0, "T"); });
    EXPECT_EQ (m.bindings[metronomeStopCommand].size(), 1u);
    ASSERT_EQ (m.bindings[metronomeTapTempoCommand].size(), 2u);
    EXPECT_EQ (m.bindings[metronomeTapTempoCommand][1].inputType, ControlSource::keyInput);

    // One note now drives two commands, tap tempo and stop, and each is logged once.
    m.inputMidi (midiNoteInput, 1, 60, 0);
    EXPECT_EQ (count ("tapTempoAction"), 1);
    EXPECT_EQ (count ("setMetronomeEnabled 0 0"), 1);
    m.keyPressed ('T', 0, "T");
    EXPECT_EQ (count ("tapTempoAction"), 2);
}

// Equality looks only at the fields that matter to the kind. It is stricter than firing for
// control changes: the learnt value counts here, though a binding fires whatever value it was
// learnt with.
TEST (RemoteControlTriggers, EqualityFollowsTheFieldsOfEachKind)
{
    auto withText = key ('A', 0);
    withText.textDescription = "A";
    struct Case
    {
        const char* name;
        ControlSource a, b;
        bool same;
    };
    // In the cases that should differ, the other relevant fields are kept equal. For "MIDI type"
    // both note and program number are 5, and for "kinds differ" key code and note number are both
    // 60, leaving only the type to tell them apart.
    const Case cases[] = {
        { "key: text plays no part", key ('A', 0), withText, true },
        { "key: modifiers", key ('A', 0), key ('A', shiftFlag), false },
        { "key: code", key ('A', 0), key ('B', 0), false },
        { "note: number", midi (0, 1, 60, 0, 0, 0), midi (0, 1, 61, 0, 0, 0), false },
        { "note: other fields play no part", midi (0, 1, 60, 5, 5, 5), midi (0, 1, 60, 0, 0, 0), true },
        { "note: channel", midi (0, 1, 60, 0, 0, 0), midi (0, 2, 60, 0, 0, 0), false },
        { "control change: learnt value", midi (1, 1, 0, 20, 127, 0), midi (1, 1, 0, 20, 100, 0), false },
        { "control change: number", midi (1, 1, 0, 20, 127, 0), midi (1, 1, 0, 21, 127, 0), false },
        { "program change", midi (2, 1, 0, 0, 0, 5), midi (2, 1, 0, 0, 0, 6), false },
        { "MIDI type", midi (0, 1, 5, 0, 0, 5), midi (2, 1, 5, 0, 0, 5), false },
        { "unknown MIDI type: values play no part", midi (7, 1, 1, 2, 3, 4), midi (7, 1, 5, 6, 7, 8), true },
        { "page-turner: button", pedal (1, "00:11"), pedal (2, "00:11"), false },
        { "page-turner: address", pedal (1, "00:11"), pedal (1, "00:12"), false },
        { "page-turner: same", pedal (1, "00:11"), pedal (1, "00:11"), true },
        { "kinds differ", key (60, 0), midi (0, 0, 60, 0, 0, 0), false },
    };
    for (const auto& c : cases)
    {
        // Checked in both directions, since the result must not depend on which side is asked.
        EXPECT_EQ (c.a.isSameTrigger (c.b), c.same) << c.name;
        EXPECT_EQ (c.b.isSameTrigger (c.a), c.same) << c.name;
    }

    ControlSource unknownKind, otherUnknown;
    unknownKind.inputType = otherUnknown.inputType = 4;
    otherUnknown.keyNumber = 9;
    EXPECT_TRUE (unknownKind.isSameTrigger (otherUnknown)) << "another kind always counts as the same";
}

// A foot switch sends 127 while pressed and 0 when let go, often with bounces.
TEST_F (RemoteControlTest, AControlChangeFiresOnARisingEdgeAtMostEvery50ms)
{
    // Learning leaves no trace in the edge or the timing: the trigger is learnt with 127 at 100.0,
    // and the first step, with the same value at the same time, still fires.
    auto& m = makeManager();
    learn (metronomeTapTempoCommand, [&] { m.inputMidi (midiControlChangeInput, 1, 127, 20); });

    struct Step
    {
        double time;
        int value;
        int firedSoFar;
    };
    // A value of 64 or more is held, 63 or less is let go. Firing needs a change from let go to
    // held and at least 50 ms since the last firing: 100.33 is an edge but only 20 ms after
    // 100.31, while 100.60 follows a release and comes 290 ms after it.
    const Step steps[] = {
        { 100.00, 127, 1 }, // press
        { 100.10, 127, 1 }, // still held
        { 100.20, 64, 1 },  // 64 counts as held
        { 100.30, 63, 1 },  // let go
        { 100.31, 127, 2 }, // pressed again, long after the last firing
        { 100.32, 0, 2 },   // a bounce
        { 100.33, 127, 2 }, // too soon after the firing at 100.31
        { 100.34, 127, 2 }, // and held since, so no new edge
        { 100.50, 0, 2 },   { 100.60, 100, 3 },
    };
    for (const auto& step : steps)
    {
        now = step.time;
        m.inputMidi (midiControlChangeInput, 1, step.value, 20);
        EXPECT_EQ (count ("tapTempoAction"), step.firedSoFar) << "at " << step.time;
    }

    // The edge is kept per channel and controller.
    now = 101.0;
    // Neither message matches the binding for channel 1, controller 20, so the count stays at 3.
    m.inputMidi (midiControlChangeInput, 2, 127, 20);
    m.inputMidi (midiControlChangeInput, 1, 127, 21);
    EXPECT_EQ (count ("tapTempoAction"), 3);
}

// As the learnt value is part of equality, 127 and 100 on one controller are stored as two
// bindings of the same command, and a single press fires the command once for each.
TEST_F (RemoteControlTest, TwoControlChangeTriggersDifferingInTheLearntValueBothFire)
{
    auto& m = makeManager();
    learn (metronomeTapTempoCommand, [&] { m.inputMidi (midiControlChangeInput, 1, 127, 20); });
    learn (metronomeTapTempoCommand, [&] { m.inputMidi (midiControlChangeInput, 1, 100, 20); });
    ASSERT_EQ (m.bindings[metronomeTapTempoCommand].size(), 2u);

    // 127, 0, 127 within 50 ms: one rising edge counts.
    for (const int value : { 127, 0, 127 })
    {
        m.inputMidi (midiControlChangeInput, 1, value, 20);
        now += 0.01;
    }
    // The edge at 100.00 fires both bindings, giving 2; the time limit therefore applies to the
    // edge, not between bindings. The edge at 100.02 comes too soon and adds nothing.
    EXPECT_EQ (count ("tapTempoAction"), 2);
}

TEST_F (RemoteControlTest, ChannelZeroAnswersOnEveryChannel)
{
    // The file must be in place before makeManager, which reads it. Channel 0 in a binding stands
    // for any channel.
    writeFile (R"(<?xml version="1.0" encoding="UTF-8"?>
<RemoteCommands>
  <Binding cmdId="4" label="x" InputType="2"><midi midiChannel="0" midiInputType="0" noteNumber="60"/></Binding>
</RemoteCommands>)");
    auto& m = makeManager();
    for (int channel = 1; channel <= 16; ++channel)
        m.inputMidi (midiNoteInput, channel, 60, 0);
    // The same number, 60, arrives as a program change and fires nothing, as the binding is for
    // notes. All the input comes at one clock time, so the sixteen notes do not hold each other
    // back.
    m.inputMidi (midiProgramChangeInput, 1, 60, 0);
    EXPECT_EQ (count ("tapTempoAction"), 16);
}

// The search skips MIDI bindings and returns the first key in the order learnt: the note at index
// 0 is passed over, and ctrl + R wins over S.
TEST_F (RemoteControlTest, FirstKeyBindingOfACommand)
{
    auto& m = makeManager();
    int code = -1, modifiers = -1;
    EXPECT_FALSE (m.findFirstKeybindingForCommand (recordInstrumentsCommand, code, modifiers));

    learn (recordInstrumentsCommand, [&] { m.inputMidi (midiNoteInput, 1, 60, 0); });
    EXPECT_FALSE (m.findFirstKeybindingForCommand (recordInstrumentsCommand, code, modifiers));
    learn (recordInstrumentsCommand, [&] { m.keyPressed ('R', ctrlFlag, "ctrl + R"); });
    learn (recordInstrumentsCommand, [&] { m.keyPressed ('S', 0, "S"); });
    EXPECT_TRUE (m.findFirstKeybindingForCommand (recordInstrumentsCommand, code, modifiers));
    EXPECT_EQ (code, 'R');
    EXPECT_EQ (modifiers, ctrlFlag);
}

// commandIds and commandNames run in parallel, so an index means the same command in both. An ID
// that is not registered has an empty label.
TEST_F (RemoteControlTest, ACommandTableInTheRegisteredOrder)
{
    auto& m = makeManager();
    ASSERT_EQ (m.commandIds.size(), 34u);
    ASSERT_EQ (m.commandNames.size(), 34u);
    EXPECT_EQ (m.commandIds[3], metronomeRestartCommand);
    EXPECT_EQ (m.commandNames[3], "Metronome Restart");
    EXPECT_EQ (m.commandIds.back(), temperamentToggleCommand);
    EXPECT_EQ (m.getLabelForID (playPauseCommand), "Play / Pause");
    EXPECT_EQ (m.getLabelForID ((RemoteControlCommand)23), "");

    // Adding a known ID again appends a second entry, raising the size to 35, but the label lookup
    // stops at the first.
    m.addCommandName ("Another", playPauseCommand);
    EXPECT_EQ (m.getLabelForID (playPauseCommand), "Play / Pause") << "the first registration wins";
    EXPECT_EQ (m.commandIds.size(), 35u);
}
} // namespace mvtest
