// The group editor: the range rules through its rows, its commands over a small
// group, following the playing preset, and its screens.
#include "model/RecordLimits.h"
#include "pages/presets/GroupEditorTestSupport.h"
#include "support/ChangeCounter.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

using namespace groupeditortest;
using Range = std::pair<int, int>;

namespace
{
// The tests drive the preset group editor by calling its listener methods directly, as its rows,
// toolbar and menus would, and then read its fields. The fixture supplies the editor, its toolbar,
// a metronome engine and a small group of presets named P0, P1 and so on. An action usually has to
// show up in three places: the group in the config, the engine's atomics, and the notices to the
// editor's listener, recorded as texts in heard.calls. Tests that write a field such as groupIndex
// themselves call updateState() afterwards, because a plain assignment refreshes nothing. This
// subclass only enlarges the group to ten presets, since the range rules below use indices up to
// 8.
class GroupEditorOfTen : public GroupEditorTest
{
protected:
    int presetCount() const override { return 10; }
};

// The labels are arbitrary: the tests report a choice by its index, where 0 sets the start of the
// range and 1 its end. What matters is that the chooser carries rangeMenuId.
GenericItemChooser rangeMenu()
{
    juce::Array<GenericItemChooserItem> items;
    for (auto* t : { "a", "b", "c", "d" })
        items.add (GenericItemChooserItem (t));
    return GenericItemChooser (items, MetroPresetGroupEditView::rangeMenuId, false);
}
} // namespace

// Runs a table of gestures against one editor. Each case sets the range, the current item and
// auto-advance afresh, so a case depends on its own row of the table and not on the result of the
// one before.
TEST_F (GroupEditorOfTen, TapsSwipesAndTheRangeMenuFollowTheSharedRules)
{
    enum Kind
    {
        tap,
        swipe,
        menuStart,
        menuEnd
    };
    struct Step
    {
        Kind kind;
        int index;
    };
    // A range is a pair of preset indices with both ends included, and { -1, -1 } means that there
    // is none. The steps run in order and only the final range is compared, so a case with two
    // swipes does not check the range between them.
    struct Case
    {
        const char* what;
        bool autoAdvance;
        Range before;
        std::vector<Step> steps;
        Range after;
        int current; // -1: not checked
    };
    // A tap inside 2..5 keeps the range, while a tap on 7 drops it. Swipes outside widen it: 7 and
    // then 1 turn 2..5 into 1..7. A swipe inside collapses it to that one preset. From the menu,
    // an end placed before the start, such as 1 over 3..6, or a start placed after the end, such
    // as 8, would give a reversed range, so both ends move to the chosen preset.
    const Case cases[] = {
        { "tap inside, not playing", true, { 2, 5 }, { { tap, 3 } }, { 2, 5 }, 3 },
        { "tap outside", true, { 2, 5 }, { { tap, 7 } }, { -1, -1 }, 7 },
        { "swipes 7, 1, 3", true, { 2, 5 }, { { swipe, 7 }, { swipe, 1 } }, { 1, 7 }, -1 },
        { "then 3 is the one preset", true, { 1, 7 }, { { swipe, 3 } }, { 3, 3 }, 3 },
        { "swipe without auto-advance", false, { -1, -1 }, { { swipe, 4 } }, { 4, 4 }, 4 },
        { "range end on 1 over 3..6", true, { 3, 6 }, { { menuEnd, 1 } }, { 1, 1 }, -1 },
        { "range start on 8 over 3..6", true, { 3, 6 }, { { menuStart, 8 } }, { 8, 8 }, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        config().metroAutoAdvance = c.autoAdvance;
        setGroupRange (c.before.first, c.before.second);
        // The engine is put back on item 0 and the recorded notices are emptied, so that the last
        // notice checked below comes from this case's own steps.
        metronome.currentSequenceIndex = 0;
        heard.calls.clear();
        auto menu = rangeMenu();
        for (const auto& s : c.steps)
            switch (s.kind)
            {
            case tap:
                editor->metroPresetRowSelected (&row (s.index));
                break;
            case swipe:
                editor->metroPresetRowSwiped (&row (s.index));
                break;
            case menuStart:
            case menuEnd:
                // The menu's answer says only start or end. The row it applies to is taken from
                // rangeMenuIndex, which must therefore be set before the choice is delivered.
                editor->rangeMenuIndex = s.index;
                editor->genericItemChooserSelected (&menu, s.kind == menuStart ? 0 : 1);
                break;
            }
        EXPECT_EQ (range(), c.after);
        if (c.current >= 0)
        {
            EXPECT_EQ (group().currentPresetIndex, c.current);
            EXPECT_EQ (heard.calls.back(), "select " + std::to_string (c.current));
        }
        // Checked after every case, but it tells something only for the one that starts with
        // auto-advance off: there the swipe itself has to turn it on.
        EXPECT_TRUE (config().metroAutoAdvance) << "a swipe switches presets in sequence on";
    }
}

// Removing 2..4 from six presets leaves P0, P1 and P5. Index 2, the first deleted place, now holds
// P5 and becomes current. The range has to go too, as its old end 4 lies beyond the three presets
// that are left.
TEST_F (GroupEditorTest, DeletingTheRangeLeavesItsFirstPlaceCurrentAndNoRange)
{
    config().metroAutoAdvance = true;
    setGroupRange (2, 4);
    editor->deleteRangePressed();
    EXPECT_EQ (names(), juce::StringArray ({ "P0", "P1", "P5" }));
    EXPECT_EQ (group().currentPresetIndex, 2);
    EXPECT_EQ (range(), Range (-1, -1));
    EXPECT_EQ (editor->rows.size(), 3) << "surplus rows go";
    EXPECT_EQ (metronome.sequenceLength.load(), 3);
    EXPECT_EQ (metronome.currentSequenceIndex.load(), 2) << "the engine follows";

    // The first deletion cleared the range, so this press finds { -1, -1 } and the count stays at
    // 3.
    editor->deleteRangePressed(); // no range: nothing removed
    EXPECT_EQ (group().getNumPresets(), 3);
}

// Copy takes the range if there is one and otherwise the current preset. Paste inserts after the
// end of the range, or after the current preset when there is no range, and makes the first copy
// current.
TEST_F (GroupEditorTest, CopyAndPastePlaceTheCopiesAfterTheRangeOrTheCurrentPreset)
{
    config().metroAutoAdvance = true;
    auto& clip = config().metronomePresetClipboard;

    group().currentPresetIndex = 2;
    setGroupRange (-1, -1);
    editor->editCopyPressed();
    ASSERT_EQ (clip.size(), 1u);
    EXPECT_EQ (clip[0].name, "P2") << "without a range only the current preset";

    struct Case
    {
        Range rangeAtPaste;
        int current;
        int firstPasted;
    };
    // With the range 1..3 the copies start at 3 + 1 = 4, although the current preset is 0. Without
    // a range and with preset 5 current, they start at 5 + 1 = 6, which is the end of the group.
    for (const auto& c : { Case{ { 1, 3 }, 0, 4 }, Case{ { -1, -1 }, 5, 6 } })
    {
        // Cuts the nine presets of the previous round back to six. Places 4 and 5 then hold copies
        // of P1 and P2, not P4 and P5, which does no harm because only places 1..3 are copied. The
        // vector is changed behind the editor's back, so the bar numbers are recomputed by hand.
        group().presets.resize (6);
        group().recomputeBarNumbers();
        setGroupRange (1, 3);
        editor->editCopyPressed();
        // The range is changed between copy and paste, so the place of insertion comes from the
        // range at the time of pasting and not from the one that was copied.
        setGroupRange (c.rangeAtPaste.first, c.rangeAtPaste.second);
        group().currentPresetIndex = c.current;
        editor->editPastePressed();
        ASSERT_EQ (group().getNumPresets(), 9);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (group().presets[(size_t)(c.firstPasted + k)].name, "P" + juce::String (k + 1));
        EXPECT_EQ (group().currentPresetIndex, c.firstPasted);
        EXPECT_EQ (range(), Range (-1, -1));
        // The copies were made from a range, but the engine must not keep one: a range start left
        // in it would confine playback. The jump to the first copy goes through
        // requestedSequenceIndex.
        EXPECT_EQ (metronome.rangeStart.load(), -1) << "the engine is not left looping the pasted run";
        EXPECT_EQ (metronome.requestedSequenceIndex.load(), c.firstPasted);
        EXPECT_EQ (editor->rows.size(), 9);
    }

    // With nothing to insert the count stays at 9, yet the current index still moves to the place
    // of insertion, 2 + 1 = 3.
    clip.clear();
    setGroupRange (-1, -1);
    group().currentPresetIndex = 2;
    editor->editPastePressed();
    EXPECT_EQ (group().getNumPresets(), 9) << "an empty clipboard inserts nothing";
    EXPECT_EQ (group().currentPresetIndex, 3);
}

// The group starts one short of the limit with three presets on the clipboard, so the paste takes
// one and drops two. Adding to the full group then changes nothing.
TEST_F (GroupEditorTest, PastesAndAddsStopAtTheLimitTheReaderKeeps)
{
    group().presets.resize ((size_t)RecordLimits::maxPresetsPerGroup - 1, group().presets[0]);
    group().currentPresetIndex = 0;
    config().metronomePresetClipboard.assign (3, group().presets[1]);
    editor->editPastePressed();
    EXPECT_EQ (group().getNumPresets(), RecordLimits::maxPresetsPerGroup);
    editor->addPresetPressed();
    EXPECT_EQ (group().getNumPresets(), RecordLimits::maxPresetsPerGroup);
}

// The copy goes in right after its source, 1 + 1 = 2, so six presets become seven. The tempo of 77
// shows that the content is copied, and the blank name that the name is not.
TEST_F (GroupEditorTest, AddingCopiesTheCurrentPresetUnnamedAndOpensIt)
{
    group().currentPresetIndex = 1;
    group().presets[1].tempoMap.front().tempo = 77.0;
    editor->addPresetPressed();
    ASSERT_EQ (group().getNumPresets(), 7);
    EXPECT_EQ (group().presets[2].name, "");
    EXPECT_EQ (group().presets[2].tempoMap.front().tempo, 77.0);
    EXPECT_EQ (group().currentPresetIndex, 2);
    EXPECT_EQ (heard.calls.back(), "edit 2");

    // With no presets there is nothing to copy and no valid index to insert after. Adding still
    // has to produce a preset, at index 0, and open it.
    group().presets.clear();
    group().currentPresetIndex = -1;
    heard.calls.clear();
    editor->addPresetPressed();
    ASSERT_EQ (group().getNumPresets(), 1) << "into an empty group at 0";
    EXPECT_EQ (group().currentPresetIndex, 0);
    EXPECT_EQ (heard.calls.back(), "edit 0");
}

// An index that points at no preset still gives a defined place: any negative one inserts at 0,
// and one past the end appends.
TEST_F (GroupEditorTest, AddingWithoutAValidCurrentPresetPutsTheCopyAtTheTop)
{
    for (int current : { -1, -7 })
    {
        group().currentPresetIndex = current;
        editor->addPresetPressed();
        EXPECT_EQ (names()[0], "") << current;
        EXPECT_EQ (names()[1], "P0") << current;
        EXPECT_EQ (heard.calls.back(), "edit 0");
        // Takes the added copy out again, so that the second round also starts with P0 on top.
        group().removePreset (0);
    }
    // Index 40 in a group of six must not be used as a position. The copy becomes the last of
    // seven, directly behind P5.
    group().currentPresetIndex = 40; // past the end: after it is the end
    editor->addPresetPressed();
    EXPECT_EQ (names()[group().getNumPresets() - 1], "");
    EXPECT_EQ (names()[group().getNumPresets() - 2], "P5");
}

// Starting from the group editor means playing the group, so a hold left over from editing a
// single preset has to be released in both the config and the engine. Otherwise the engine would
// stay on that one item.
TEST_F (GroupEditorTest, PlayStartsTheSequenceNotTheHeldEditAndStopReturnsToTheShownGroup)
{
    mvtest::ChangeCounter views (AppState::getInstance()->metronomeBroadcaster);
    config().metroAutoAdvance = true;
    // Sets up the state of a held edit by hand: the flag in the config, the engine out of sequence
    // mode and its item held. The press has to reverse all three.
    config().holdEditedPreset = true;
    metronome.sequenceMode = false;
    metronome.holdItem = true;
    editor->buttonClicked (&toolbar->metronomeButton);
    ASSERT_TRUE (bridge.isMetronomeEnabled());
    EXPECT_FALSE (config().holdEditedPreset);
    EXPECT_TRUE (metronome.sequenceMode.load()) << "the group's presets play in sequence";
    EXPECT_FALSE (metronome.holdItem.load());
    EXPECT_GE (views.take(), 1) << "the other metronome views refresh";

    // The user went on to another group while the first one played.
    addPresets (3, &config().metronomeGroups.emplace_back());
    // From here the editor shows group 1 while the config still names group 0 as current. The
    // press below stops the metronome and makes the shown group the current one.
    editor->groupIndex = 1;
    editor->updateState();
    editor->buttonClicked (&toolbar->metronomeButton);
    EXPECT_FALSE (bridge.isMetronomeEnabled());
    EXPECT_EQ (config().current_met_group, 1);
    EXPECT_GE (views.take(), 1);
}

// The engine reports only item indices, which would fit a row in any group. The editor has to
// compare its own group with the playing one before it applies them; otherwise row 2 here would
// show the progress of group 0.
TEST_F (GroupEditorTest, RowsOfAGroupTheEngineDoesNotPlayShowNoProgress)
{
    addPresets (3, &config().metronomeGroups.emplace_back());
    editor->groupIndex = 1; // shown, while group 0 plays
    editor->updateState();
    config().metroAutoAdvance = true;
    metronome.running = true;
    metronome.currentSequenceIndex = metronome.nextSequenceIndex = 2;
    metronome.beatsPerBar = 4;
    metronome.barPhase = 0.5;
    metronome.beatsPlayedInItem = 2;
    // Several ticks, since a wrong follow could also show itself only after the first one.
    for (int tick = 0; tick < 3; ++tick)
    {
        editor->timerCallback (MetroPresetGroupEditView::followTimer);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE (row (i).progressBar.isVisible()) << "tick " << tick << ", row " << i;
    }
    EXPECT_EQ (editor->followedIndex, -1) << "its own current preset stays";
    EXPECT_EQ (config().metronomeGroups[1].currentPresetIndex, 0);
    metronome.running = false;
}

// The target of a move is the index the preset has afterwards. Taking P1 out of the six leaves P0,
// P2, P3, P4, P5, and putting it back at 3 gives P0, P2, P3, P1, P4, P5. The moved preset becomes
// current, and the engine is asked to go there.
TEST_F (GroupEditorTest, MovesLandWhereThePresetWentAndDragsPastTheEndStopAtTheLastRow)
{
    config().metroAutoAdvance = true;
    editor->setEditMode (true);
    editor->metroPresetRowMoved (&row (1), 1, 3);
    EXPECT_EQ (names(), juce::StringArray ({ "P0", "P2", "P3", "P1", "P4", "P5" }));
    EXPECT_EQ (group().currentPresetIndex, 3);
    EXPECT_EQ (metronome.requestedSequenceIndex.load(), 3);

    // A target of 40 is limited to the last index, 5. The current index has to be the limited one
    // too, or it would point past the end of the group.
    editor->metroPresetRowMoved (&row (0), 0, 40); // an old caller's target past the end
    EXPECT_EQ (names()[5], "P0");
    EXPECT_EQ (group().currentPresetIndex, 5) << "current is where it landed";
    // A source has no sensible nearest value, so unlike the target it is not limited: 9 and -1
    // leave the group as it is.
    editor->metroPresetRowMoved (&row (0), 9, 0);
    editor->metroPresetRowMoved (&row (0), -1, 0);
    EXPECT_EQ (group().getNumPresets(), 6) << "invalid sources are ignored";

    // A drag of the handle far below the last row sends the last preset as target.
    struct MoveLog : MetroPresetRow::Listener
    {
        void metroPresetRowMoved (MetroPresetRow*, int f, int t) override { moves.push_back ({ f, t }); }
        std::vector<Range> moves;
    } log;
    auto& r = row (4);
    r.addListener (&log);
    const auto at = r.moveButton.getBounds().getCentre().toFloat();
    // Both events are given relative to the handle, as JUCE delivers them to a listener of the
    // button. The drag is built in row coordinates and then converted. Ten row heights below row 4
    // would be row 14, and the row itself limits this to 5.
    r.mouseDown (widgettest::mouseEvent (r.moveButton, {}, r.moveButton.getLocalBounds().getCentre().toFloat()));
    r.mouseDrag (widgettest::dragEvent (r, at, at + juce::Point<float> (0, 10.0f * (float)r.getHeight()))
                     .getEventRelativeTo (&r.moveButton));
    ASSERT_EQ (log.moves.size(), 1u);
    EXPECT_EQ (log.moves[0], Range (4, 5));
    // The log lives on the stack and the row outlives it, so it is taken off the listener list
    // before the scope ends.
    r.removeListener (&log);
}

TEST_F (GroupEditorTest, SwitchesAndTheCountInChoice)
{
    ASSERT_EQ (editor->countInChoice.getNumItems(), 5);
    // The items are not in the order of the stored types: the second item stores 4, the third 2.
    // The group keeps the id of the item, so using its index instead would save the wrong type.
    const int shownIds[] = { 1, 4, 2, 3, 5 };
    for (int k = 0; k < 5; ++k)
    {
        editor->choiceButtonSelected (&editor->countInChoice, k, editor->countInItems[k].id);
        EXPECT_EQ (group().countin_type, shownIds[k]);
    }
    group().countin_type = 0;
    editor->updateState();
    EXPECT_EQ (editor->countInChoice.getSelectedItemIndex(), 0) << "type 0 shows Start";

    // The state is set without a notification and the handler is then called by hand, so it runs
    // exactly once. The type is still 0 from above, and switching the count-in on has to turn it
    // into 1.
    editor->countInToggle.setToggleState (true, juce::dontSendNotification);
    editor->buttonClicked (&editor->countInToggle);
    EXPECT_TRUE (group().do_countin);
    EXPECT_EQ (group().countin_type, 1);

    config().metroAutoAdvance = false;
    group().drone_enabled = false;
    editor->buttonClicked (&editor->dronesButton);
    EXPECT_TRUE (group().drone_enabled);
    EXPECT_FALSE (config().droneSequenceActive) << "drones on without auto-advance";

    // Read before the press, so the check holds whichever way the group starts. The engine keeps
    // its own copy of the flag, which has to change with it.
    const bool loop = group().loop_presets;
    editor->buttonClicked (&toolbar->loopButton);
    EXPECT_EQ (group().loop_presets, !loop);
    EXPECT_EQ (metronome.loopSequence.load(), !loop);

    editor->buttonClicked (&editor->countInPrefs);
    EXPECT_EQ (heard.calls.back(), "countin");
}

TEST_F (GroupEditorTest, CountInLengthAndTempoTexts)
{
    struct Case
    {
        int unit, count;
        const char* text;
    };
    for (const auto& c : { Case{ 0, 1, "1 bar" }, Case{ 2, 3, "3 eighths" }, Case{ 1, 4, "4 beats" } })
    {
        auto& ci = group().countIn;
        ci.unit = c.unit;
        // The three counts get the same value, so the number in the text cannot differ and the
        // cases tell the units apart by their words: 0 is bars, 1 beats and 2 eighths. A count of
        // 1 takes the singular.
        ci.barcount = ci.eighthcount = ci.beatcount = c.count;
        editor->updateState();
        EXPECT_EQ (editor->countInLengthLabel.getText(), c.text);
    }

    // The ratio comes from the preset at nextSequenceIndex. 120 times 1.1 gives 132, shown with
    // its percentage. A ratio of 1.000001 differs from 1 only by rounding and must not bring up
    // the two-line form with +0%.
    metronome.currentTempo = 120.0;
    metronome.nextSequenceIndex = 1;
    config().metroAutoAdvance = true;
    group().presets[1].tempo_adjust_ratio = 1.1;
    editor->updateTempo (true);
    EXPECT_EQ (toolbar->tempoButton.getButtonText(), "120+10%\n= 132");
    group().presets[1].tempo_adjust_ratio = 1.000001;
    editor->updateTempo (true);
    EXPECT_EQ (toolbar->tempoButton.getButtonText(), "120 bpm");
}

// Ticks are delivered by calling timerCallback, so each step sees exactly the engine state set
// before it, and no real time has to pass.
TEST_F (GroupEditorTest, TheTimerFollowsThePlayingPresetAndStopsAtTheEnd)
{
    config().metroAutoAdvance = true;
    metronome.running = true;
    metronome.currentSequenceIndex = 3;
    metronome.nextSequenceIndex = 3;
    editor->timerCallback (MetroPresetGroupEditView::followTimer);
    EXPECT_EQ (editor->followedIndex, 3);
    EXPECT_EQ (group().currentPresetIndex, 3);
    EXPECT_EQ (heard.calls.back(), "select 3");

    heard.calls.clear();
    editor->timerCallback (MetroPresetGroupEditView::followTimer);
    EXPECT_TRUE (heard.calls.empty()) << "no notice while the same preset plays";

    // Progress of the followed row, in beats of its item.
    metronome.beatsPerBar = 4;
    // A phase of 0.5 in a bar of 4 beats is 2.0 beats, so the fraction within the beat is 0. The
    // third beat has started, which leaves 3 - 1 = 2 beats done, and the row shows 2 / total.
    metronome.barPhase = 0.5;
    metronome.beatsPlayedInItem = 3;
    const int total = metronome.getSequenceItemBeatCount (3);
    ASSERT_GT (total, 0);
    editor->timerCallback (MetroPresetGroupEditView::followTimer);
    EXPECT_NEAR (row (3).progress, (0.0 + 3 - 1) / total, 1e-9);

    metronome.countInEnabled = true;
    metronome.countingIn = true;
    // Four beats played would give 3 / total if this tick were counted. While the engine counts
    // in, the row keeps its earlier 2 / total.
    metronome.beatsPlayedInItem = 4;
    editor->timerCallback (MetroPresetGroupEditView::followTimer);
    EXPECT_NEAR (row (3).progress, 2.0 / total, 1e-9) << "no progress while counting in";
    metronome.countingIn = false;

    KavoAudio::MetroState empty;
    // An item without beats would make the total a zero divisor. The progress has to be 0 then,
    // not infinite or undefined.
    empty.totalBeats = 0;
    metronome.setSequenceItems (3, { empty });
    editor->timerCallback (MetroPresetGroupEditView::followTimer);
    EXPECT_EQ (row (3).progress, 0.0) << "an item of no beats";

    metronome.enabled = true;
    // The engine only raises a flag at the end of its sequence. It is the editor's tick that
    // notices it and switches the metronome off.
    metronome.endOfSequence = true;
    editor->timerCallback (MetroPresetGroupEditView::followTimer);
    EXPECT_FALSE (bridge.isMetronomeEnabled());
    metronome.running = false;
    kittest::runMessageLoop (1);
}

TEST_F (GroupEditorTest, TheTimerStopsItselfOnceASecondWhenNotShowingAndWithoutAnEngineShowsTheGroup)
{
    double now = 100.0;
    // The editor asks this function for the time, so the check for being on screen follows a clock
    // the test controls. The very first tick already performs it.
    editor->hostSeconds = [&] { return now; };
    editor->ensureUpdateTimer();
    editor->timerCallback (MetroPresetGroupEditView::followTimer);
    EXPECT_FALSE (editor->isTimerRunning (MetroPresetGroupEditView::followTimer)) << "the owner is on no screen";

    // Without an engine the names still come from the group, numbered from 1, so index 2 shows as
    // "3. Solo", and a tick follows nothing. The pointer belongs to the shared AppState and is put
    // back at the end.
    AppState::getInstance()->metronome = nullptr;
    group().presets[2].name = "Solo";
    editor->updateState();
    EXPECT_EQ (row (2).nameLabel.getText(), "3. Solo");
    editor->timerCallback (MetroPresetGroupEditView::followTimer);
    EXPECT_EQ (editor->followedIndex, -1);
    AppState::getInstance()->metronome = &metronome;
}

TEST_F (GroupEditorTest, TheNameIsTakenOnReturnAndTheBrowserHears)
{
    // The text is set without notifying listeners, so the new name can reach the group only
    // through the return key handler.
    editor->groupNameEditor.setText ("Warm-ups", false);
    editor->textEditorReturnKeyPressed (editor->groupNameEditor);
    EXPECT_EQ (group().name, "Warm-ups");
    EXPECT_EQ (heard.calls.back(), "updated");
}

// The two widths fall into different layouts: at 320 the metronome button shrinks to 46, at 420 it
// has at least 60. Edit mode swaps the playing controls for the copy commands.
TEST_F (GroupEditorTest, TheToolbarShowsTheButtonsOfItsMode)
{
    toolbar->setSize (320, 48);
    EXPECT_TRUE (toolbar->tempoButton.isVisible());
    EXPECT_FALSE (toolbar->copyButton.isVisible());
    EXPECT_EQ (toolbar->metronomeButton.getWidth(), 46);
    toolbar->setSize (420, 48);
    EXPECT_GE (toolbar->metronomeButton.getWidth(), 60);
    editor->buttonClicked (&toolbar->editButton);
    EXPECT_EQ (toolbar->editButton.getButtonText(), "Done");
    EXPECT_TRUE (toolbar->copyButton.isVisible());
    EXPECT_FALSE (toolbar->tempoButton.isVisible());
    EXPECT_EQ (row (0).editMode, metroPresetEditList);
    EXPECT_EQ (group().presets[0].editMode, metroPresetEditList) << "mirrored into the preset";
}

// The presets are given different contents so that one picture covers the kinds of row: unnamed,
// named, with a drone, and with a tempo of its own that changes from 80 to 120. The pictures are
// written for viewing and nothing in them is compared.
TEST_F (GroupEditorTest, Screens)
{
    // The toolbar is transparent: the browser's backdrop shows through it.
    const juce::Colour browserBackground (0xff101010);
    config().metroAutoAdvance = true;
    auto& g = group();
    g.name = "Concert Warm-up";
    g.presets[0].name = "";
    g.presets[1].name = "12 bars";
    g.presets[2].name = "Intro";
    setDrone (g.presets[3], { 62.0f, 66.0f, 69.0f });
    g.presets[4].usetempo = true;
    g.presets[4].tempoMap.front().transition = 1;
    g.presets[4].tempoMap.front().starting_tempo = 80;
    g.presets[4].tempoMap.front().tempo = 120;
    setGroupRange (1, 3);
    metronome.running = true;
    metronome.currentSequenceIndex = 2;
    metronome.nextSequenceIndex = 3;
    // The presets were changed directly in the group, so the engine's items are rebuilt from them
    // before the rows are drawn as playing.
    bridge.updateAllMetronomeSequenceItems();
    for (const int w : { 400, 360 })
    {
        layOut (w, 720);
        editor->updateState();
        widgettest::writeScreen (owner, w, 720,
                                 w == 400 ? "MetroPresetGroupEditView-normal" : "MetroPresetGroupEditView-normal-360",
                                 browserBackground);
        editor->setEditMode (true);
        widgettest::writeScreen (owner, w, 720,
                                 w == 400 ? "MetroPresetGroupEditView-edit" : "MetroPresetGroupEditView-edit-360",
                                 browserBackground);
        // Back to normal mode, as the next width begins with its normal picture.
        editor->setEditMode (false);
    }
    metronome.running = false;
}

using GroupEditorOnTheProgram = choosertest::OnTheProgramsState<GroupEditorTest>;

TEST_F (GroupEditorOnTheProgram, ToolbarScreens)
{
    // Both widths, each the toolbar of an editor of the factory group, whose tempo
    // refresh writes the tempo button.
    juce::Component strip;
    strip.setSize (420, 104);
    MetroPresetGroupsToolbarView wide;
    MetroPresetGroupEditView other; // goes before its toolbar
    other.setToolbar (&wide);
    toolbar->setBounds (0, 0, 320, 48);
    wide.setBounds (0, 52, 420, 48);
    strip.addAndMakeVisible (*toolbar);
    strip.addAndMakeVisible (wide);
    for (auto* e : { editor.get(), &other })
    {
        e->updateState();
        e->updateTempo (true);
    }
    EXPECT_TRUE (toolbar->tempoButton.getButtonText().isNotEmpty());
    widgettest::writeScreen (strip, 420, 104, "MetroPresetGroupsToolbarView", juce::Colour (0xff101010));
    // The fixture owns the first toolbar and the strip does not, so the children are detached
    // before the local objects go out of scope.
    strip.removeAllChildren();
}

TEST_F (GroupEditorTest, TheHintComesOnceAndLeavesTheOptionButtonsFreeWhenGone)
{
    using E = MetroPresetGroupEditView;
    auto& hint = editor->presetInfoStaticLabel;
    EXPECT_FALSE (hint.isVisible()) << "faded out it must not take the option buttons' presses";
    // A component is told of its visibility only when it changes, so it is hidden first. Showing
    // it again starts the timer that brings the hint in.
    editor->setVisible (false);
    editor->setVisible (true);
    EXPECT_TRUE (editor->isTimerRunning (E::hintInTimer));
    editor->timerCallback (E::hintInTimer);
    EXPECT_TRUE (hint.isVisible());
    EXPECT_TRUE (editor->isTimerRunning (E::hintOutTimer));
    // The hint lies at the height of the option buttons, which is why it has to be really
    // invisible afterwards and not merely transparent.
    EXPECT_EQ (hint.getY(), editor->eighthEquals.getY());
    editor->timerCallback (E::hintOutTimer);
    EXPECT_FALSE (hint.isVisible());
    EXPECT_FALSE (editor->isTimerRunning (E::hintOutTimer));

    // Hiding stops the follow timer and showing restarts it, but the hint timer stays off the
    // second time.
    editor->setVisible (false);
    EXPECT_FALSE (editor->isTimerRunning (E::followTimer));
    editor->setVisible (true);
    EXPECT_FALSE (editor->isTimerRunning (E::hintInTimer)) << "once per editor";
    EXPECT_TRUE (editor->isTimerRunning (E::followTimer));
}
