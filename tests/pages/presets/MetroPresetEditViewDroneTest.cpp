/*
 * Drives the drone part of a preset edit view with key presses, mouse clicks and button clicks,
 * then compares what the preset stores, what the engine plays and which preview voices sound. A
 * press edits the preset's drone sequence at once and starts a preview voice; the engine gets the
 * chord when the last held key goes up. The fixture switches the drone and its keyboard on before
 * a test body runs. Tests that write to the preset directly have to refresh the view or rebuild
 * its layout before they look at the controls.
 */
#include "model/NotationType.h"
#include "model/ScaleManager.h"
#include "pages/presets/PresetEditorTestSupport.h"
#include "support/gui/ScreenShots.h"

namespace
{
using preseteditortest::PresetEditorTest;

class DroneEditorTest : public PresetEditorTest
{
protected:
    // The base fixture comes first because preset() and editor are used right after it. Both flags
    // are set before refresh(), so the view is brought up to date with the drone on and its
    // keyboard shown.
    void SetUp() override
    {
        PresetEditorTest::SetUp();
        preset().usedrone = true;
        editor->droneKeyboardShown = true;
        refresh();
    }

    // Goes through the keyboard state, not the mouse. MidiKeyboardState calls its listeners inside
    // noteOn, so a test can check the result on the next line without running the message loop.
    void press (int note) { editor->droneKeyboardState.noteOn (1, note, 1.0f); }
    // MidiKeyboardState reports a note-off for a key that is on and ignores one for a key that is
    // already up. Several tests below rely on that.
    void release (int note) { editor->droneKeyboardState.noteOff (1, note, 0.0f); }

    // Reads the key from the preset and not from a control, so it shows what was stored.
    KavoAudio::KeyChange startKey() { return MetroPresetEditView::startKeyOf (preset()); }
};

TEST_F (DroneEditorTest, KeysBuildAChordThatTheEngineHearsWhenTheLastKeyIsLifted)
{
    press (60);
    press (64);
    press (67);
    // The preset already holds the whole chord while the three keys are down; the engine checks
    // below show that the engine does not have it yet.
    EXPECT_EQ (pitches (mainDrone()), (std::vector<float>{ 60, 64, 67 }));
    EXPECT_EQ (startKey().key, 60) << "the first note of a new chord is its key";
    for (const auto& [pos, note] : mainDrone().notes)
        EXPECT_TRUE (note.fermata && pos == KavoAudio::DroneNotePos{}) << "a held chord from the preset's start";

    release (60);
    EXPECT_TRUE (engineDrone().empty()) << "keys still held";
    release (64);
    EXPECT_TRUE (engineDrone().empty()) << "a key still held";
    release (67);
    EXPECT_EQ (engineDrone(), (std::vector<float>{ 60, 64, 67 }));
    EXPECT_TRUE (heard.heard.empty()) << "the browser is not told";

    // With no key held, a press replaces the chord instead of adding to it: 62 takes the place of
    // 60, 64 and 67, and the start key moves from 60 to 62.
    press (62);
    release (62);
    EXPECT_EQ (pitches (mainDrone()), std::vector<float>{ 62 }) << "a new gesture starts a new chord";
    EXPECT_EQ (startKey().key, 62);
    EXPECT_EQ (engineDrone(), std::vector<float>{ 62 });

    // With auto-advance every item is rebuilt; a group that is not current
    // leaves the engine alone.
    config().metroAutoAdvance = true;
    // The second preset's drone is written past the view, so the engine learns of 48 when the edit
    // of the first preset rebuilds the items.
    preset (1).usedrone = true;
    mainDrone (1).clearEvents();
    mainDrone (1).insertNote ({}, KavoAudio::DroneNote{ 48.0f }, 4);
    press (65);
    release (65);
    EXPECT_EQ (engineDrone (0), std::vector<float>{ 65 });
    EXPECT_EQ (engineDrone (1), std::vector<float>{ 48 });
    // The new group is a copy, so its first preset starts out with 65 as well. After the edit the
    // copy holds 67 while the engine still plays 65, which shows where the press went.
    config().metronomeGroups.push_back (group());
    editor->groupIndex = 1;
    press (67);
    release (67);
    EXPECT_EQ (pitches (config().metronomeGroups[1].presets[0].droneSequencePreset.droneSequence),
               std::vector<float>{ 67 });
    EXPECT_EQ (engineDrone (0), std::vector<float>{ 65 });
}

// In add mode a press toggles its pitch in the existing chord: absent pitches are added, present
// ones removed. Removal also switches the key off on the keyboard, so the view has to end the
// gesture without a release.
TEST_F (DroneEditorTest, AddModeTogglesNotesAndEndsTheGestureOfARemovedNote)
{
    setDrone (preset(), { 60 });
    click (*editor->droneAddButton);
    ASSERT_TRUE (editor->droneAddMode);

    // Outside add mode this press would start a new chord of 64 alone; here 60 stays.
    press (64);
    release (64);
    EXPECT_EQ (pitches (mainDrone()), (std::vector<float>{ 60, 64 }));

    press (64);
    EXPECT_EQ (pitches (mainDrone()), std::vector<float>{ 60 });
    EXPECT_TRUE (soundingNotes().empty()) << "a removed note sounds nothing";
    EXPECT_FALSE (editor->droneKeyboardState.isNoteOn (1, 64));
    // The key is off on the keyboard, so its release never comes: the gesture
    // ended at the press, and the next chord reaches the engine as usual.
    EXPECT_EQ (engineDrone(), std::vector<float>{ 60 });
    // If 64 still counted as held, lifting 67 would not be the last release and the engine would
    // stay at 60.
    press (67);
    release (67);
    EXPECT_EQ (engineDrone(), (std::vector<float>{ 60, 67 }));
}

// Takes the same path as the tests above, but from real mouse positions, so scrolling, hit testing
// and the keyboard component take part.
TEST_F (DroneEditorTest, MouseOnTheKeyboardPlaysAndTogglesNotes)
{
    auto& e = *editor;
    kittest::DesktopMouse mouse (page);
    // The click points are page coordinates, so the panel has to be scrolled into view, and the
    // keyboard to the wanted keys, before keyAt() works out a point.
    e.viewport->setViewPosition (0, e.dronePanel.getY());
    auto& keys = e.droneKeyboard->keyboard;
    e.droneKeyboard->scrollToKey (55);
    // Aims at the middle of the key's width and 85 % down its height, so for a key 100 high the
    // point is 85 below its top. That low on the keyboard the black keys do not reach, and the
    // white key is hit.
    auto keyAt = [&] (int note)
    {
        const auto r = keys.getRectangleForKey (note);
        return page.getLocalPoint (&keys, juce::Point<float> (r.getCentreX(), r.getY() + r.getHeight() * 0.85f));
    };

    // A click is a press and a release. With no other key down it is a complete gesture, so the
    // engine has the chord by the next lines.
    mouse.click (keyAt (60));
    EXPECT_EQ (pitches (mainDrone()), std::vector<float>{ 60 });
    EXPECT_EQ (engineDrone(), std::vector<float>{ 60 });
    EXPECT_TRUE (soundingNotes().empty());

    click (*e.droneAddButton);
    mouse.pause (500);
    mouse.click (keyAt (64));
    EXPECT_EQ (pitches (mainDrone()), (std::vector<float>{ 60, 64 }));
    mouse.pause (500);
    // The press removes 64 and switches its key off while the mouse button is still down. The
    // mouse release that follows must not leave a key counted as held, which the click on 67 then
    // proves.
    mouse.click (keyAt (64));
    EXPECT_EQ (pitches (mainDrone()), std::vector<float>{ 60 });
    EXPECT_EQ (engineDrone(), std::vector<float>{ 60 });
    mouse.pause (500);
    mouse.click (keyAt (67));
    EXPECT_EQ (engineDrone(), (std::vector<float>{ 60, 67 })) << "the removed key left no key held";
    EXPECT_TRUE (soundingNotes().empty());
}

// Holds more keys than the view tracks one by one, which is six. The seventh must still enter the
// chord and sound, and its release must stop its own voice.
TEST_F (DroneEditorTest, ASeventhKeyStillEditsTheChordAndItsPreviewStops)
{
    const std::vector<int> keys{ 60, 62, 64, 65, 67, 69, 71 };
    for (int k : keys)
        press (k);
    EXPECT_EQ (mainDrone().notes.size(), keys.size());
    EXPECT_EQ (soundingNotes().size(), keys.size());
    // The seventh key goes up first: seven voices become six, and the engine is still without the
    // chord because the other keys are down.
    release (71);
    EXPECT_EQ (soundingNotes().size(), 6u) << "the untracked key stops its own note";
    EXPECT_TRUE (engineDrone().empty()) << "six keys still held";
    // The list includes 71, which is already up; the keyboard state passes no second release on
    // for it.
    for (int k : keys)
        release (k);
    EXPECT_TRUE (soundingNotes().empty());
    EXPECT_EQ (engineDrone().size(), keys.size());
}

TEST_F (DroneEditorTest, EachReleaseStopsItsPreviewAlsoBeyondTheFirstSixteenSlots)
{
    press (60);
    press (64);
    EXPECT_EQ (soundingNotes(), (std::vector<int>{ 60, 64 }));
    release (60);
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 64 });
    release (64);
    EXPECT_TRUE (soundingNotes().empty());

    // Slots 0-15 taken by other notes, one of them the drone's own pitch.
    for (int s = 0; s < 16; ++s)
        bridge.playNoteWithVelocity (s == 5 ? 72.0f : 30.0f + (float)s, 1.0f, s, false, 16, true);
    // With slots 0 to 15 busy the preview has to land at 16 or above. The search below starts
    // there, so the note of pitch 72 in slot 5 is not mistaken for the preview.
    press (72);
    int previewSlot = -1;
    for (int s = 16; s < ActionBridge::numVoiceSlots; ++s)
        if (bridge.voiceSlots[(size_t)s].active && bridge.voiceSlots[(size_t)s].requestedNote == 72)
            previewSlot = s;
    ASSERT_GE (previewSlot, 16);
    // Two voices now play 72. The release has to stop the slot its own press started; stopping by
    // pitch would silence slot 5 too and leave 15 notes instead of 16.
    release (72);
    EXPECT_FALSE (bridge.voiceSlots[(size_t)previewSlot].active);
    EXPECT_TRUE (bridge.voiceSlots[5].active) << "another input's note of the same pitch sounds on";
    EXPECT_EQ (soundingNotes().size(), 16u);
}

TEST_F (DroneEditorTest, SustainAndLengthRewriteEveryNote)
{
    // Starts in length mode with 3 beats, so that both directions of the switch show: to sustain,
    // and back to the stored length.
    setDrone (preset(), { 60, 67 });
    preset().sustaindrone = false;
    preset().dronebeatlen = 3;
    refresh();

    click (editor->droneSustainButton);
    EXPECT_TRUE (preset().sustaindrone);
    for (const auto& [pos, note] : mainDrone().notes)
    {
        EXPECT_TRUE (note.fermata);
        EXPECT_EQ (note.lenBeat, KavoAudio::DroneSequence::heldNoteBeats);
        EXPECT_EQ (note.lenBar, 0);
    }
    editor->updateState();
    EXPECT_EQ (editor->droneBeatsSlider.getValue(), 4.0) << "a held drone shows the bar's beats";
    // Slider values reach the view through messages. Running the loop delivers a stray change, if
    // there is one, before the stored 3 is checked against the 4 on display.
    kittest::runMessageLoop (10);
    EXPECT_EQ (preset().dronebeatlen, 3) << "showing the bar's beats stores nothing";

    // Back in length mode the notes take the 3 beats kept in the preset, not the 4 the slider was
    // showing.
    click (editor->droneLengthButton);
    EXPECT_FALSE (preset().sustaindrone);
    for (const auto& [pos, note] : mainDrone().notes)
        EXPECT_TRUE (!note.fermata && note.lenBeat == 3.0);

    editor->droneBeatsSlider.setValue (5.0, juce::sendNotificationSync);
    kittest::runMessageLoop (10);
    EXPECT_EQ (preset().dronebeatlen, 5);
    for (const auto& [pos, note] : mainDrone().notes)
        EXPECT_EQ (note.lenBeat, 5.0);
}

TEST_F (DroneEditorTest, NoteButtonNamesTheChordAtWrittenPitch)
{
    // The notation is a global, so it is put back at the end of the test. The checks in between
    // are EXPECTs, which carry on after a failure; an ASSERT would return before the last line.
    const auto savedNotation = gNotationType;
    gNotationType = kNotationEnglish;
    struct Case
    {
        std::vector<float> notes;
        int transpose;
        bool sharpKey;
        juce::String label;
    };
    // A negative note shows as a dash. The label subtracts the transposition: 62 with transpose 2
    // reads as 60, C4. Names keep the stored order, so 61, 66, 64 is not sorted by pitch. The
    // string literals are split before each 4 because a hex escape would otherwise swallow the
    // digit.
    const Case cases[] = {
        { { -1.0f, 62.0f }, 0, false, " - D4" },
        { { 62.0f }, 2, false, " C4" },
        { { 61.0f, 66.0f, 64.0f },
          0,
          false,
          juce::String::fromUTF8 (" D\xe2\x99\xad"
                                  "4 G\xe2\x99\xad"
                                  "4 E4") },
        { { 61.0f, 66.0f, 64.0f },
          0,
          true,
          juce::String::fromUTF8 (" C\xe2\x99\xaf"
                                  "4 F\xe2\x99\xaf"
                                  "4 E4") },
    };
    for (const auto& c : cases)
    {
        setDrone (preset(), c.notes);
        // setDrone places the notes one beat apart; a key change at the start
        // spells them all.
        mainDrone().insertKeyChange ({}, 4, { 61, c.sharpKey, false, 0 });
        config().transpose_note = c.transpose;
        // The refresh updates the button and the keyboard differently: with transpose 2 the label
        // says C4 while key 62 is the one switched on.
        editor->updateDroneButtonState (false);
        EXPECT_EQ (editor->droneNoteButton->getButtonText(), c.label);
        for (float n : c.notes)
            if (n >= 0)
                EXPECT_TRUE (editor->droneKeyboardState.isNoteOn (1, (int)n)) << "the keyboard shows the chord";
    }
    // The refresh is not taken for key presses.
    EXPECT_EQ (pitches (mainDrone()).size(), 3u);
    EXPECT_TRUE (soundingNotes().empty());
    gNotationType = savedNotation;
}

TEST_F (DroneEditorTest, ClearRemovesTheNotesAndKeepsTheKey)
{
    press (64);
    release (64);
    // No key is lifted here, so the button has to hand the empty chord to the engine itself. The
    // key change that 64 made stays in the sequence.
    click (*editor->droneClearButton);
    EXPECT_TRUE (mainDrone().notes.empty());
    EXPECT_EQ (startKey().key, 64);
    EXPECT_TRUE (engineDrone().empty());
    EXPECT_EQ (editor->droneNoteButton->getButtonText(), juce::String());

    // Outside the group the keyboard and the clear button work on the default preset.
    editor->presetIndex = 7;
    press (50);
    release (50);
    EXPECT_EQ (pitches (group().defaultPreset.droneSequencePreset.droneSequence), std::vector<float>{ 50 });
    click (*editor->droneClearButton);
    EXPECT_TRUE (group().defaultPreset.droneSequencePreset.droneSequence.notes.empty());
}

TEST_F (DroneEditorTest, CountInKeyboardEditsTheCountInDrone)
{
    // The count-in gets its own drone when it is on and does not borrow the main one. Its keyboard
    // has a separate state, so this press must leave the main drone empty.
    preset().usecountindrone = true;
    preset().usemaindroneforcountin = false;
    editor->countInKeyboardShown = true;
    editor->resized();
    editor->countInKeyboardState.noteOn (1, 55, 1.0f);
    editor->countInKeyboardState.noteOff (1, 55, 0.0f);
    EXPECT_EQ (pitches (preset().countInDroneSequencePreset.droneSequence), std::vector<float>{ 55 });
    EXPECT_TRUE (mainDrone().notes.empty());
    EXPECT_EQ (editor->countInNoteButton->getButtonText(), " G3");

    click (editor->countInSameAsMainButton);
    EXPECT_TRUE (preset().usemaindroneforcountin);
}

TEST_F (DroneEditorTest, AutoTransposeButtonsAndTheRowsTheyShow)
{
    auto& d = preset().droneSequencePreset;
    auto& e = *editor;
    // Choosing the circle moves the mode to 3. Clicking the loop button afterwards does not return
    // there but falls back to mode 1.
    click (e.autoTransEveryLoopButton);
    click (e.autoTransCircleButton);
    EXPECT_EQ (d.auto_trans_mode, 3);
    click (e.autoTransEveryLoopButton);
    EXPECT_EQ (d.auto_trans_mode, 1) << "switching on again starts from a fixed interval";
    EXPECT_FALSE (d.auto_trans_every_bar);
    click (e.autoTransEveryBarButton);
    EXPECT_TRUE (d.auto_trans_every_bar);

    struct Rows
    {
        int mode;
        bool ignore, kinds, interval, direction, scale;
    };
    // Interval button, octave limit and root-key switch appear together in modes 1 to 3, hence the
    // one column "kinds". Mode 0 hides them and shows the ignore switch instead.
    const Rows table[] = {
        { 0, true, false, false, false, false },
        { 1, false, true, true, false, false },
        { 2, false, true, false, true, true },
        { 3, false, true, false, true, false },
    };
    for (const auto& r : table)
    {
        d.auto_trans_mode = r.mode;
        e.resized();
        EXPECT_EQ (e.ignorePrevTransposeSwitch.isVisible(), r.ignore) << r.mode;
        for (auto* c : std::initializer_list<juce::Component*>{ &e.autoTransIntervalButton, &e.octaveLimitSlider,
                                                                &e.transposeRootKeySwitch })
            EXPECT_EQ (c->isVisible(), r.kinds) << r.mode;
        EXPECT_EQ (e.intervalSlider.isVisible(), r.interval) << r.mode;
        EXPECT_EQ (e.directionUpButton.isVisible(), r.direction) << r.mode;
        EXPECT_EQ (e.scaleButton.isVisible(), r.scale) << r.mode;
    }

    d.auto_trans_mode = 2;
    e.resized();
    click (e.directionDownButton);
    EXPECT_EQ (d.auto_trans_value, -1);
    click (e.directionUpButton);
    EXPECT_EQ (d.auto_trans_value, 1);

    // The root-key switch edits the drone's key lock and shows it.
    click (e.transposeRootKeySwitch);
    EXPECT_TRUE (d.auto_trans_lock_key);
    // Puts the switch out of step without telling the view, so it can be on again only if
    // updateState() reads the lock from the preset.
    e.transposeRootKeySwitch.setToggleState (false, juce::dontSendNotification);
    e.updateState();
    EXPECT_TRUE (e.transposeRootKeySwitch.getToggleState());

    e.octaveLimitSlider.setValue (3.0, juce::sendNotificationSync);
    kittest::runMessageLoop (10);
    EXPECT_EQ (d.auto_trans_octlimit, 3);
}

TEST_F (DroneEditorTest, ScaleChooserListsTheCatalogueWithoutUserScales)
{
    KavoAudio::ScaleManager scales;
    scales.clear();
    auto add = [&scales] (const char* name, const char* tags)
    {
        KavoAudio::ScaleInfo s;
        s.name = name;
        s.tags = tags;
        scales.addScale (s);
    };
    // Lydian is added after the user scale yet must join Dorian under one heading, and the scale
    // tagged "User" must not appear.
    add ("Major", "");
    add ("Dorian", "Modes");
    add ("Mine", "User");
    add ("Lydian", "Modes");
    AppState::getInstance()->scaleManager = &scales;
    preset().droneSequencePreset.auto_trans_scale_name = "Dorian";

    editor->showScaleSelection();
    auto* chooser = kittest::findCallOutContent<GenericItemChooser> (page);
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->tag, MetroPresetEditView::scaleChooserId);
    // Headings are the rows both disabled and marked as separators; a bar after the name makes
    // them visible in the joined text. Headings count as rows, so Dorian is row 3 and Lydian row
    // 4.
    juce::StringArray names;
    for (const auto& item : chooser->getItems())
        names.add (item.name + (item.disabled && item.separator ? "|" : ""));
    EXPECT_EQ (names.joinIntoString (","), "COMMON|,Major,MODES|,Dorian,Lydian");
    juce::SparseSet<int> selected;
    chooser->getSelectionState (selected);
    EXPECT_TRUE (selected.contains (3));
    EXPECT_LE (chooser->getWidth(), page.getWidth() - 16);

    kittest::clickRow (*chooser, 4);
    EXPECT_EQ (preset().droneSequencePreset.auto_trans_scale_name, "Lydian");
    EXPECT_EQ (editor->scaleButton.getButtonText(), "Lydian");
    // The manager is a local of this test, so the shared pointer to it is cleared before it goes
    // out of scope.
    AppState::getInstance()->scaleManager = nullptr;
}

TEST_F (DroneEditorTest, SpokenCountChooserEditsTheVoiceElements)
{
    preset().usevoice = true;
    editor->resized();
    ASSERT_EQ (preset().getBeatsPerBarAtBeat (0), 4);
    // Two entries for a bar of four beats. Opening the chooser pads the list with zeros, so that a
    // beat past its end can be written.
    preset().meterMap.front().VoiceElements = { 0, 7 };

    editor->showVoiceElementChooser (1);
    EXPECT_EQ (preset().meterMap.front().VoiceElements, (std::vector<int>{ 0, 7, 0, 0 })) << "padded to the bar";
    auto* chooser = kittest::findCallOutContent<GenericItemChooser> (page);
    ASSERT_NE (chooser, nullptr);
    const auto items = chooser->getItems();
    // Two leading rows, 20 counts and 13 words make 35 rows. Count n sits at row n + 1, so 7 is
    // row 8.
    ASSERT_EQ (items.size(), 2 + 20 + 13);
    juce::StringArray separated;
    for (const auto& item : items)
        if (item.separator)
            separated.add (item.name);
    EXPECT_EQ (separated.joinIntoString (","), "Default,1,BREATHE");
    EXPECT_EQ (items[0].name, "Reset All");
    EXPECT_EQ (items[items.size() - 1].name, "STOP");
    juce::SparseSet<int> selected;
    chooser->getSelectionState (selected);
    EXPECT_TRUE (selected.contains (2 + 6)) << "\"7\" is what the beat says";

    kittest::clickRow (*chooser, 0);
    kittest::runMessageLoop (10);
    EXPECT_EQ (preset().meterMap.front().VoiceElements, (std::vector<int>{ 0, 0, 0, 0 }));

    // A long press on the third pad opens the same chooser for beat index 2. Counts are stored as
    // themselves, words as codes: picking "GO" stores 510.
    editor->beatToggleGridLongPressed (&editor->voiceGrid, 2);
    chooser = kittest::findCallOutContent<GenericItemChooser> (page);
    ASSERT_NE (chooser, nullptr);
    constexpr int goRow = 2 + 20 + 10;
    ASSERT_EQ (chooser->getItems()[goRow].name, "GO");
    kittest::clickRow (*chooser, goRow);
    EXPECT_EQ (preset().meterMap.front().VoiceElements[2], 510);
    EXPECT_EQ (editor->voiceGrid.pads[2]->label.getText(), "GO");
}

// Writes three pictures and checks nothing, so a change in looks does not fail it.
TEST_F (DroneEditorTest, Screens)
{
    auto& e = *editor;
    setDrone (preset(), {});
    // All three keys go down before the first goes up; lifting one at a time would leave a chord
    // of one note.
    for (int k : { 60, 64, 67 })
        press (k);
    for (int k : { 60, 64, 67 })
        release (k);
    preset().usevoice = true;
    e.updateState();
    e.useDroneSwitch.setToggleState (true, juce::dontSendNotification);
    kittest::settleSwitches (e);
    e.resized();
    e.viewport->setViewPosition (0, e.useDroneSwitch.getY() - 12);
    widgettest::writeScreen (page, 420, 900, "MetroPresetEditView-drone-keyboard");

    preset().droneSequencePreset.auto_trans_mode = 2;
    preset().droneSequencePreset.auto_trans_scale_name = "Dorian";
    preset().usecountindrone = true;
    preset().usemaindroneforcountin = false;
    e.countInKeyboardShown = true;
    refresh();
    kittest::settleSwitches (e);
    // The button's position is relative to its parent, so the parent's own offset is added to get
    // the scroll position, less 12 for a margin.
    e.viewport->setViewPosition (0, e.keyTemperamentButton.getParentComponent()->getY() +
                                        e.keyTemperamentButton.getY() - 12);
    widgettest::writeScreen (page, 420, 900, "MetroPresetEditView-drone-auto-transpose");

    preset().usecountindrone = false;
    refresh();
    e.viewport->setViewPosition (0, e.voiceGrid.getY() - 200);
    e.showVoiceElementChooser (0);
    widgettest::writeScreen (page, 420, 900, "MetroPresetEditView-spoken-count-chooser");
}
} // namespace
