// The collection editor: taps, saving and replacing, reordering and deleting, the
// row gestures, export and select mode.
#include "ExerciseCollectionTestSupport.h"
#include "support/FileSizeLimit.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/GenericTextEntryView.h"
#include "widgets/KavoCallOutBox.h"

using exercisetest::CollectionTest;

namespace
{
// The five exercises of the test collection carry root keys 0 to 4, equal to their positions, so
// 11 cannot be mistaken for one of them. Found in the current exercise it shows that nothing was
// loaded; found in a stored one it shows that the current exercise was saved there.
constexpr int marker = 11; // the root key of the current exercise before a test loads one

/** The collections as the file on disk holds them. */
MVConfig readBack (const juce::File& file)
{
    // A file that is missing or does not parse leaves this at its default state rather than
    // failing, so the caller's comparison has to notice the difference.
    MVConfig read;
    if (auto xml = juce::parseXML (file))
        read.setDroneSequencePresetsState (*xml);
    return read;
}

// Calls the row's handlers directly, without hit testing or a message loop, so the long-press
// timer gets no chance to fire between press and release. The click count goes with the release: 2
// makes the tap a double click.
void tap (AutoExercisePresetRow& row, int clicks = 1)
{
    row.mouseDown (widgettest::mouseEvent (row, {}));
    const auto at = row.getLocalBounds().getCentre().toFloat();
    row.mouseUp (widgettest::dragEvent (row, at, at, {}, clicks));
}

/** Presses on the row's move handle; drags and releases of the handle then name
    the pointer by how far below the press it is in the row's parent, as the pointer
    stays where it is while the row follows it or goes back into its slot. */
struct Handle
{
    // Constructing a Handle is the press itself. The row must already have a parent, and the point
    // is taken in the parent's coordinates before the press is delivered, since the row may move
    // afterwards.
    explicit Handle (AutoExercisePresetRow& r)
        : row (r)
        , pressedAt (r.getParentComponent()->getLocalPoint (&r.moveButton,
                                                            r.moveButton.getLocalBounds().getCentre().toFloat()))
    {
        row.mouseDown (widgettest::dragEvent (row.moveButton, at (0), at (0)));
    }
    // Converts afresh on each call because the handle moves with its row. If a drag has lowered
    // the row by 21 pixels, at (40) lies 19 below the handle's centre and at (0) lies 21 above it,
    // so the distance between press and pointer is still 40.
    juce::Point<float> at (float dy) const
    {
        return row.moveButton.getLocalPoint (row.getParentComponent(), pressedAt + juce::Point<float> (0, dy));
    }
    void drag (float dy) { row.mouseDrag (widgettest::dragEvent (row.moveButton, at (0), at (dy))); }
    void release (float dy) { row.mouseUp (widgettest::dragEvent (row.moveButton, at (0), at (dy))); }

    AutoExercisePresetRow& row;
    juce::Point<float> pressedAt;
};

/** A row's reports in order. */
struct RowLog : AutoExercisePresetRow::Listener
{
    void aecPresetRowRefreshAll (AutoExercisePresetRow*) override { calls.push_back ("refresh"); }
    void aecPresetRowSelected (AutoExercisePresetRow*) override { calls.push_back ("selected"); }
    void aecPresetRowLongPressed (AutoExercisePresetRow*) override { calls.push_back ("long"); }
    void aecPresetRowEditSelected (AutoExercisePresetRow*) override { calls.push_back ("edit"); }
    void aecPresetRowMoved (AutoExercisePresetRow*, int f, int t) override
    {
        // Source and target position, as in "moved 1>21".
        calls.push_back ("moved " + std::to_string (f) + ">" + std::to_string (t));
    }
    void aecPresetRowDraggingOffset (AutoExercisePresetRow*, int i, float) override
    {
        // Only the row's index is logged. The amount of the offset is left out, so tests of the
        // order of reports do not depend on pixel fractions.
        calls.push_back ("offset " + std::to_string (i));
    }
    std::vector<std::string> calls;
};

class CollectionEditorTest : public CollectionTest
{
protected:
    void SetUp() override
    {
        // The base class has to come first, as it prepares the collections and the exercise that
        // are marked here. A test that calls the base SetUp again on its own skips these two
        // assignments and must set the marker itself.
        CollectionTest::SetUp();
        exercise().name = "Current";
        exercise().root_key = marker;
    }

    // Looks the call-out up by the type of its content and gives null when none is open, which
    // tests also use to check that no question was asked.
    GenericTextEntryView* prompt() { return kittest::findCallOutContent<GenericTextEntryView> (*host); }
    GenericItemChooser* chooser() { return kittest::findCallOutContent<GenericItemChooser> (*host); }

    /** Saves under the name and answers the "Replace" question with row. */
    void saveAndAnswer (const juce::String& name, int row)
    {
        editor->saveAsNewPresetNamed (name);
        auto* question = chooser();
        // A failed ASSERT returns from this helper only; the calling test goes on to its own
        // expectations. Row 0 of the question is "Replace" and row 1 is "Cancel".
        ASSERT_NE (question, nullptr);
        question->onItemSelected (question, row);
        closeCallOuts();
    }
};
} // namespace

//==============================================================================
TEST_F (CollectionEditorTest, TapsLoadTheExerciseAndATapOnTheCurrentOneClosesOutsideEditMode)
{
    struct TapCase
    {
        const char* what;
        int groupIndex, currentBefore;
        bool editMode, onHandle;
        int row, rowIndex; // rowIndex: what the row claims to show
        int currentAfter, loadedRootKey;
        std::vector<std::string> calls;
    };
    // Rows are tapped by position but act on the index they claim. In "an index past the end" row
    // 2 claims 7, so the current index stays 1, the marker stays loaded and nothing is reported.
    // Tapping the current exercise adds "dismiss" outside edit mode only. In the collection that
    // is not current the index moves to 0, but the exercise being played is left alone.
    const TapCase cases[] = {
        { "another exercise", 0, -1, false, false, 2, 2, 2, 2, { "select 2" } },
        { "an index past the end", 0, 1, false, false, 2, 7, 1, marker, {} },
        { "a negative index", 0, 1, false, false, 2, -1, 1, marker, {} },
        { "the current one again", 0, 2, false, false, 2, 2, 2, 2, { "select 2", "dismiss" } },
        { "the current one in edit mode", 0, 2, true, false, 2, 2, 2, 2, { "select 2" } },
        { "a collection that is not current", 1, -1, false, false, 0, 0, 0, marker, { "select 0" } },
        { "a press on the current one's move handle", 0, 3, true, true, 3, 3, 3, 3, { "select 3" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The case before may have loaded an exercise, so the marker is put back; otherwise a tap
        // that loads nothing could not be told from one that does.
        exercise().root_key = marker;
        config().droneSeqGroups[(size_t)c.groupIndex].currentPresetIndex = c.currentBefore;
        log.calls.clear();
        auto& e = makeEditor (c.groupIndex);
        e.setEditMode (c.editMode);
        auto& row = *e.rows[c.row];
        // Makes the row's label disagree with its place in the list. The last expectation of the
        // loop then shows that even an ignored tap puts the right index back.
        row.index = c.rowIndex;
        // The handle is pressed and not released: a handle selects on the press, whereas an
        // ordinary tap selects on the release.
        if (c.onHandle)
            Handle press (row);
        else
            tap (row);
        EXPECT_EQ (config().droneSeqGroups[(size_t)c.groupIndex].currentPresetIndex, c.currentAfter);
        EXPECT_EQ (exercise().root_key, c.loadedRootKey);
        EXPECT_EQ (log.calls, c.calls);
        // A tap re-labels the rows.
        EXPECT_EQ (row.index, c.row);
    }
}

TEST_F (CollectionEditorTest, ADoubleClickLoadsAndReportsAnEdit)
{
    auto& e = makeEditor();
    // The load comes first and is reported once, so the edit that follows applies to the exercise
    // just loaded.
    tap (*e.rows[2], 2);
    EXPECT_EQ (exercise().root_key, 2);
    EXPECT_EQ (log.calls, (std::vector<std::string>{ "select 2", "edit 2" }));
}

//==============================================================================
TEST_F (CollectionEditorTest, SavingUnderANewNameAppendsTheCurrentExerciseAndWritesTheFile)
{
    // Position 1 is Minor, which is the name the prompt proposes below.
    scales().currentPresetIndex = 1;
    auto& e = makeEditor();
    e.saveAsNewPreset();
    auto* entry = prompt();
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->promptLabel.getText(), "Save Exercise");
    EXPECT_EQ (entry->confirmButton.getButtonText(), "Save");
    EXPECT_EQ (entry->textEditor.getTextToShowWhenEmpty(), "Enter Name");
    EXPECT_EQ (entry->textEditor.getText(), "Minor"); // the current entry's name is proposed
    {
        // The prompt stays while the program is in the background.
        const bool inFront = false;
        const widgettest::ScopedForegroundAnswer background (inFront);
        // Runs for 100 ms longer than the call-out's background interval, so that a check made
        // while the program is in the background falls within the wait.
        kittest::runMessageLoop (KavoCallOutBox::backgroundCheckMs + 100);
        ASSERT_EQ (prompt(), entry);
    }

    entry->textEditor.setText ("Warm-up", false);
    // Stands in for a click on Save by calling the handler with the button it tests for.
    entry->buttonClicked (&entry->confirmButton);
    closeCallOuts();
    EXPECT_EQ (prompt(), nullptr);

    EXPECT_EQ (namesOf (scales()),
               (std::vector<juce::String>{ "Major", "Minor", "Blues", "Dorian", "Lydian", "Warm-up" }));
    // The new entry holds the marker, so the exercise being edited was stored and not a copy of
    // Minor, the entry that was current.
    EXPECT_EQ (scales().presets.back().root_key, marker);
    EXPECT_EQ (scales().currentPresetIndex, 5);
    EXPECT_EQ (exercise().name, "Warm-up");
    EXPECT_EQ (log.calls, std::vector<std::string>{ "updated" });
    EXPECT_TRUE (e.rows[5]->isCurrentRow());

    const auto stored = readBack (collectionsFile());
    // Both collections are in the file although only one was changed. The count is asserted before
    // the first is indexed, since a failed read would give a default state.
    ASSERT_EQ (stored.droneSeqGroups.size(), 2u);
    EXPECT_EQ (namesOf (stored.droneSeqGroups[0]), namesOf (scales()));

    // An empty name clashes with no exercise here: appended as it is.
    e.saveAsNewPresetNamed ({});
    // Five to begin with, then "Warm-up", then the nameless one.
    EXPECT_EQ (scales().getNumPresets(), 7);
    EXPECT_EQ (scales().presets.back().name, "");
    EXPECT_EQ (chooser(), nullptr);
}

TEST_F (CollectionEditorTest, ATakenNameAsksReplaceWithCancelMarkedAndCancelChangesNothing)
{
    scales().currentPresetIndex = 0;
    auto& e = makeEditor();
    e.saveAsNewPresetNamed ("blues"); // letter case counts: a new exercise
    EXPECT_EQ (scales().getNumPresets(), 6);

    e.saveAsNewPresetNamed ("Dorian");
    auto* question = chooser();
    ASSERT_NE (question, nullptr);
    ASSERT_EQ (question->getItems().size(), 2);
    EXPECT_EQ (question->getItems()[0].name, "Replace");
    EXPECT_EQ (question->getItems()[1].name, "Cancel");
    // The marked row is Cancel, so replacing takes a deliberate choice.
    EXPECT_EQ (question->currentIndex, 1);
    question->onItemSelected (question, 1);
    // Dorian keeps its own key 3 instead of the marker. The count of 6 is the original five plus
    // the "blues" appended above.
    EXPECT_EQ (scales().presets[3].root_key, 3);
    EXPECT_EQ (scales().getNumPresets(), 6);
}

TEST_F (CollectionEditorTest, ReplaceOverwritesTheExerciseOfTheEnteredNameAndMakesItCurrent)
{
    struct ReplaceCase
    {
        const char* what;
        int currentBefore;
        const char* name;
        int replaced;
    };
    // The entered name alone decides what is overwritten, never the current index. With Blues (2)
    // current and "Dorian" entered, exercise 3 gets the marker and becomes current while Blues
    // keeps key 2. That is also why -1 and 9 are acceptable starting values.
    const ReplaceCase cases[] = {
        { "the current entry's own name", 2, "Blues", 2 },
        { "another exercise's name", 2, "Dorian", 3 },
        { "no current exercise", -1, "Minor", 1 },
        { "a current index past the end", 9, "Lydian", 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CollectionTest::SetUp(); // the five exercises afresh
        // Only the base SetUp ran, and the marker is what the loop below looks for in the replaced
        // exercise.
        exercise().root_key = marker;
        scales().currentPresetIndex = c.currentBefore;
        log.calls.clear();
        makeEditor();
        saveAndAnswer (c.name, 0);

        EXPECT_EQ (namesOf (scales()), (std::vector<juce::String>{ "Major", "Minor", "Blues", "Dorian", "Lydian" }));
        // Checks all five: the replaced one holds the marker and the others still hold their own
        // positions as keys, so a write to the wrong place shows up twice.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (scales().presets[(size_t)i].root_key, i == c.replaced ? marker : i) << "exercise " << i;
        EXPECT_EQ (scales().currentPresetIndex, c.replaced);
        // The default exercise is never stored: nothing is written into it.
        EXPECT_EQ (scales().defaultPreset.root_key, 0);
        EXPECT_EQ (log.calls, std::vector<std::string>{ "updated" });
        EXPECT_EQ (readBack (collectionsFile()).droneSeqGroups[0].presets[(size_t)c.replaced].root_key, marker);
    }
}

TEST_F (CollectionEditorTest, AnEditorGoneBeforeTheAnswerChangesNothing)
{
    makeEditor().saveAsNewPreset();
    auto* entry = prompt();
    ASSERT_NE (entry, nullptr);
    entry->textEditor.setText ("Late", false);
    // The call-out belongs to the host and outlives the editor, so its answer can still arrive.
    // The callback must then notice that its editor is gone and do nothing.
    editor.reset();
    entry->buttonClicked (&entry->confirmButton);
    EXPECT_EQ (scales().getNumPresets(), 5);
    closeCallOuts();

    makeEditor().saveAsNewPresetNamed ("Blues");
    auto* question = chooser();
    ASSERT_NE (question, nullptr);
    editor.reset();
    // Row 0 is "Replace", the answer that would have overwritten Blues had the editor still been
    // there.
    question->onItemSelected (question, 0);
    EXPECT_EQ (scales().presets[2].root_key, 2);
    EXPECT_FALSE (collectionsFile().exists());
}

TEST_F (CollectionEditorTest, ASaveThatCannotBeWrittenLeavesThePreviousFile)
{
    auto& e = makeEditor();
    e.saveAsNewPresetNamed ("First");
    // Without a first successful save there would be no earlier content to compare with.
    ASSERT_TRUE (collectionsFile().existsAsFile());
    juce::MemoryBlock previous, after;
    ASSERT_TRUE (collectionsFile().loadFileAsData (previous));
    {
        // As on a full disk: the longer file does not fit.
        const mvtest::ScopedFileSizeLimit diskFull (collectionsFile().getSize() + 16);
        // The limit is 16 bytes above the present size and this name alone is longer than that, so
        // the write must fail. The limit ends with the block, before the file is read again.
        e.saveAsNewPresetNamed ("Second, with a long name that makes the file longer");
    }
    EXPECT_EQ (scales().getNumPresets(), 7); // kept in memory for the next save
    ASSERT_TRUE (collectionsFile().loadFileAsData (after));
    EXPECT_EQ (after, previous);
    // A single file in the folder means that the failed save left no partial or temporary file
    // beside the old one.
    EXPECT_EQ (data.get().getNumberOfChildFiles (juce::File::findFiles), 1);
}

//==============================================================================
TEST_F (CollectionEditorTest, TheMoveHandleFollowsWithinARowAndMovesOnePositionPerWholeRow)
{
    auto& e = makeEditor();
    e.setEditMode (true);
    auto& row = *e.rows[1];
    Handle handle (row);
    EXPECT_EQ (scales().currentPresetIndex, 1); // the press loads it

    handle.drag (20.0f); // about half a row: the row follows
    // Slots are 40 pixels apart with a 1 pixel margin, and rows are 38 high. A drag of 20 is 20 /
    // 38 = 0.53 rows, so the row from slot 1 sits at 1.53 * 40 + 1, cut to 62, against 41 at rest.
    // The order of the exercises is still untouched.
    EXPECT_EQ (row.getY(), (int)((1.0f + 20.0f / 38.0f) * 40.0f + 1.0f));
    EXPECT_EQ (namesOf (scales())[1], "Minor");

    handle.drag (40.0f); // one whole row down from the press
    EXPECT_EQ (namesOf (scales()), (std::vector<juce::String>{ "Major", "Blues", "Minor", "Dorian", "Lydian" }));
    // The current index follows the moved exercise, so Minor stays the loaded one at its new
    // position.
    EXPECT_EQ (scales().currentPresetIndex, 2);
    EXPECT_EQ (row.getY(), 41); // back in its slot, which now shows Blues

    // Distances count from the press, not from the last move: 120 / 38 is three whole rows, one of
    // which is already done, so Minor goes from 2 to 4.
    handle.drag (120.0f); // two more rows
    EXPECT_EQ (namesOf (scales()), (std::vector<juce::String>{ "Major", "Blues", "Dorian", "Lydian", "Minor" }));
    EXPECT_EQ (scales().currentPresetIndex, 4);

    // Five whole rows from the press would mean position 6, while the last position is 4.
    handle.drag (200.0f); // past the end: the move from there is ignored
    EXPECT_EQ (namesOf (scales()), (std::vector<juce::String>{ "Major", "Blues", "Dorian", "Lydian", "Minor" }));
    EXPECT_EQ (scales().currentPresetIndex, 4);
}

TEST_F (CollectionEditorTest, TheLastRowStaysAtTheEndAndTheFirstGoesNoHigher)
{
    auto& e = makeEditor();
    e.setEditMode (true);
    Handle last (*e.rows[4]);
    // One whole row below position 4 is 5, and the next drag of 130 asks for 7. Neither exists, so
    // the order stays as it was.
    last.drag (45.0f);
    last.drag (130.0f);
    EXPECT_EQ (namesOf (scales()), (std::vector<juce::String>{ "Major", "Minor", "Blues", "Dorian", "Lydian" }));
    EXPECT_EQ (scales().currentPresetIndex, 4);

    Handle first (*e.rows[0]);
    // One whole row above position 0 would be -1, which is refused in the same way.
    first.drag (-45.0f);
    EXPECT_EQ (namesOf (scales()), (std::vector<juce::String>{ "Major", "Minor", "Blues", "Dorian", "Lydian" }));
    EXPECT_EQ (scales().currentPresetIndex, 0);
}

TEST_F (CollectionEditorTest, DeletingInFrontOfTheCurrentExerciseMovesTheMark)
{
    scales().currentPresetIndex = 3; // Dorian
    auto& e = makeEditor();
    e.setEditMode (true);
    // The handler is called directly below and would run for a hidden button too, so its
    // visibility in edit mode is asserted separately.
    ASSERT_TRUE (e.rows[1]->delButton.isVisible());
    e.rows[1]->buttonClicked (&e.rows[1]->delButton);
    EXPECT_EQ (namesOf (scales()), (std::vector<juce::String>{ "Major", "Blues", "Dorian", "Lydian" }));
    EXPECT_EQ (scales().currentPresetIndex, 3);
    EXPECT_TRUE (e.rows[3]->isCurrentRow()); // Lydian now
    EXPECT_EQ (e.rows.size(), 4);
    EXPECT_FALSE (collectionsFile().exists()); // in memory only
}

TEST_F (CollectionEditorTest, DeleteSelectedRemovesTheTickedExercisesAndClearsTheSelection)
{
    auto& e = makeEditor();
    e.buttonClicked (&e.selectButton);
    tap (*e.rows[0]);
    tap (*e.rows[2]);
    EXPECT_EQ (exercise().root_key, marker); // select mode loads nothing
    // Removing the first ticked exercise shifts the rest down by one. Deleting position 2 after
    // position 0 without allowing for that would take Dorian instead of Blues, which the expected
    // names rule out.
    e.buttonClicked (&e.trashButton);
    EXPECT_EQ (namesOf (scales()), (std::vector<juce::String>{ "Minor", "Dorian", "Lydian" }));
    EXPECT_EQ (e.numSelected(), 0);
    // Deleting does not leave select mode; with no tick left the title returns to its prompt and
    // the trash button is disabled.
    EXPECT_TRUE (e.selectMode);
    EXPECT_EQ (e.title.getText(), "Select exercise(s)");
    EXPECT_FALSE (e.trashButton.isEnabled());
}

//==============================================================================
TEST_F (CollectionEditorTest, RowGesturesTellTapsFromLongPressesAndDrags)
{
    AutoExercisePresetRow row;
    // The row needs a parent because Handle measures its pointer there. No editor is involved, so
    // the log shows what the row reports by itself.
    juce::Component column;
    column.setSize (300, 200);
    column.addAndMakeVisible (row);
    // The bounds of slot 1 in the editor's list: 40 pixels per slot, with a margin of 1 on each
    // side.
    row.setBounds (1, 41, 298, 38);
    row.index = 1;
    row.setEditMode (metroPresetEditList);
    RowLog rowLog;
    row.addListener (&rowLog);

    // Held 800 ms: the release is no tap.
    row.mouseDown (widgettest::mouseEvent (row, {}));
    EXPECT_TRUE (row.isTimerRunning (AutoExercisePresetRow::longPressTimer));
    // Fires the long press by hand instead of waiting for it, after the line above has shown that
    // the press started the timer.
    row.timerCallback (AutoExercisePresetRow::longPressTimer);
    row.mouseUp (widgettest::mouseEvent (row, {}));
    EXPECT_EQ (rowLog.calls, std::vector<std::string>{ "long" });

    // A handle drag released outside the row snaps the rows back.
    rowLog.calls.clear();
    Handle handle (row);
    // Less than the 38 pixels of a row, so only an offset is reported and no move.
    handle.drag (15.0f);
    handle.release (60.0f);
    EXPECT_EQ (rowLog.calls, (std::vector<std::string>{ "selected", "offset 1", "refresh" }));

    // The row sets no upper bound on where its exercise goes.
    rowLog.calls.clear();
    Handle far (row);
    // Twenty row heights from index 1 give 21. Refusing such a target is left to the listener, as
    // the editor does when a drag goes past the end.
    far.drag (38.0f * 20);
    EXPECT_EQ (rowLog.calls, (std::vector<std::string>{ "selected", "moved 1>21" }));
}

TEST_F (CollectionEditorTest, RowColoursFollowSelectionTheCurrentExerciseAndEditMode)
{
    using C = AutoExercisePresetRow::Colours;
    struct ColourCase
    {
        const char* what;
        bool selectMode, selected, current, listEdit, pressed;
        juce::uint32 background, name;
    };
    // The cases set several flags at once to fix which one wins. A press beats selection,
    // selection beats the list-edit colour of the current row, and in select mode an unselected
    // row looks plain even when it is current.
    const ColourCase cases[] = {
        { "ordinary", false, false, false, false, false, C::normal, C::name },
        { "current", false, false, true, false, false, C::normal, C::nameMarked },
        { "current in list edit", false, false, true, true, false, C::currentInListEdit, C::nameMarked },
        { "other in list edit", false, false, false, true, false, C::normal, C::name },
        { "selected", true, true, true, true, false, C::selected, C::nameMarked },
        { "unselected in select mode", true, false, true, true, false, C::normal, C::nameUnselected },
        { "pressed", true, true, false, false, true, C::pressed, C::nameMarked },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The row under test has index 1, so 1 makes it the current one and 0 makes another row
        // current.
        scales().currentPresetIndex = c.current ? 1 : 0;
        AutoExercisePresetRow row;
        row.setSize (300, 38);
        row.index = 1;
        row.selectMode = c.selectMode;
        row.selected = c.selected;
        row.setEditMode (c.listEdit ? metroPresetEditList : metroPresetEditNormal);
        if (c.pressed)
            row.mouseDown (widgettest::mouseEvent (row, {}));
        // Settles the row after its fields were set directly, before colours and tick are read.
        row.updateState();
        EXPECT_EQ (row.backgroundColour(), juce::Colour (c.background));
        EXPECT_EQ (row.nameColour(), juce::Colour (c.name));
        // The tick marks the current or a chosen row, outside list edit only.
        EXPECT_EQ (row.checkmark.isVisible(), (c.selectMode ? c.selected : c.current) && !c.listEdit);
    }
}

TEST_F (CollectionEditorTest, ScrollingTheListByDragCancelsTheTap)
{
    // Ten more exercises make fifteen slots of 40 pixels, 600 in all, so that the list is taller
    // than its view and can scroll.
    for (int i = 5; i < 15; ++i)
        scales().insertPreset (i, exerciseNamed ("More " + juce::String (i), 0));
    auto& e = makeEditor();
    // Unlike tap, this mouse works through the host, so the list and the row both take part in the
    // gesture, as they must for a scroll to cancel a tap.
    kittest::DesktopMouse mouse (*host);
    const auto start = host->getLocalPoint (e.rows[4], e.rows[4]->getLocalBounds().getCentre()).toFloat();
    // Dragging 120 pixels upwards scrolls the list down. The gesture starts on a row, which would
    // load its exercise if it were still taken for a tap.
    mouse.drag (start, start - juce::Point<float> (0, 120));
    EXPECT_GT (e.list.getViewPositionY(), 0);
    EXPECT_EQ (log.calls, std::vector<std::string>{});
    EXPECT_EQ (scales().currentPresetIndex, -1);

    // A refresh keeps the scroll position.
    const int scrolled = e.list.getViewPositionY();
    e.updateState();
    EXPECT_EQ (e.list.getViewPositionY(), scrolled);
}

//==============================================================================
TEST_F (CollectionEditorTest, ExportWritesEachTickedExerciseUnderALegalNameAndSharesWhatWasWritten)
{
    scales().presets[0].name = "Scales: a/b?";
    // Positions 1 and 2 are now both called Blues and export to the same file name.
    scales().presets[1].name = "Blues";
    auto& e = makeEditor();
    e.setSelectMode (true);
    for (int i : { 0, 1, 2 })
        tap (*e.rows[i]);
    e.buttonClicked (&e.shareButton);

    const auto legal = seqgroups().getChildFile (juce::File::createLegalFileName ("Scales: a/b?.mvxex"));
    const auto blues = seqgroups().getChildFile ("Blues.mvxex");
    ASSERT_EQ (shared.size(), 1u);
    // One path for each ticked exercise: Blues appears twice in the shared list although the
    // folder holds only two files, because the second export overwrote the first.
    EXPECT_EQ (shared[0],
               (juce::StringArray{ legal.getFullPathName(), blues.getFullPathName(), blues.getFullPathName() }));
    EXPECT_EQ (seqgroups().getNumberOfChildFiles (juce::File::findFiles), 2);
    DroneSequencePreset read;
    const auto xml = juce::parseXML (blues);
    ASSERT_NE (xml, nullptr);
    ASSERT_TRUE (read.setState (*xml));
    EXPECT_EQ (read.root_key, 2); // the later of the two
    // The exported text uses CR LF line ends on whichever platform writes it.
    EXPECT_TRUE (blues.loadFileAsString().contains ("\r\n"));
    // Select mode and the ticks stay.
    EXPECT_TRUE (e.selectMode);
    EXPECT_EQ (e.numSelected(), 3);

    // A file that cannot be written is left out; with none written nothing is shared.
    ASSERT_TRUE (seqgroups().getChildFile ("Dorian.mvxex/taken").create());
    // Leaving select mode and entering it again drops the three ticks from the first export.
    e.setSelectMode (false);
    e.setSelectMode (true);
    // A folder named Dorian.mvxex now stands where this export would go, so its file cannot be
    // written, while Lydian's can.
    tap (*e.rows[3]);
    tap (*e.rows[4]);
    e.buttonClicked (&e.shareButton);
    ASSERT_EQ (shared.size(), 2u);
    EXPECT_EQ (shared[1], juce::StringArray (seqgroups().getChildFile ("Lydian.mvxex").getFullPathName()));
    // Unticks Lydian, so only the exercise that cannot be written remains and the count of shares
    // stays at 2.
    tap (*e.rows[4]);
    e.buttonClicked (&e.shareButton);
    EXPECT_EQ (shared.size(), 2u);
}

TEST_F (CollectionEditorTest, SelectModeCountsTheTicksAndEnablesShareAndTrashOnlyWithOne)
{
    auto& e = makeEditor();
    EXPECT_FALSE (e.title.isVisible());
    e.buttonClicked (&e.selectButton);
    EXPECT_EQ (e.selectButton.getButtonText(), "Done");
    EXPECT_TRUE (e.title.isVisible());
    EXPECT_FALSE (e.playStopButton.isVisible());
    // Each step toggles one row: ticking 1 and 3 counts up to 2, then unticking them in the same
    // order leaves 3 alone and finally none. At zero the title shows the prompt, not "0 selected".
    const std::pair<int, const char*> steps[] = {
        { 1, "1 selected" }, { 3, "2 selected" }, { 1, "1 selected" }, { 3, "Select exercise(s)" }
    };
    for (const auto& [row, text] : steps)
    {
        tap (*e.rows[row]);
        EXPECT_EQ (e.title.getText(), text);
        const bool any = e.numSelected() > 0;
        EXPECT_EQ (e.shareButton.isEnabled(), any);
        EXPECT_EQ (e.trashButton.isEnabled(), any);
    }
    // Leaves a tick in place, so that the count of 0 after "Done" shows that leaving the mode
    // clears it.
    tap (*e.rows[0]);
    e.buttonClicked (&e.selectButton);
    EXPECT_EQ (e.selectButton.getButtonText(), "Select");
    EXPECT_EQ (e.numSelected(), 0);
    EXPECT_TRUE (e.playStopButton.isVisible());

    e.buttonClicked (&e.playStopButton);
    EXPECT_EQ (log.calls.back(), "playstop");
}

TEST_F (CollectionEditorTest, AnEmptyCollectionShowsTheSaveBarAndHeadingOnly)
{
    // Emptied before the editor is made, so it builds its list without a single row.
    scales().presets.clear();
    auto& e = makeEditor();
    EXPECT_EQ (e.rows.size(), 0);
    // The heading starts at 50, below the 48 pixel save bar and a gap of 2; the remaining 28 hold
    // the heading and the space under it.
    EXPECT_EQ (e.listContent.getHeight(), 78);
    EXPECT_TRUE (e.saveButton.isVisible());
    EXPECT_EQ (e.saveBar.getBounds(), juce::Rectangle<int> (0, 0, 336 - e.list.getScrollBarThickness(), 48));
    EXPECT_EQ (e.heading.getText(), "LOAD EXERCISE");
    EXPECT_EQ (e.heading.getY(), 50); // just under the save bar
    // With nothing to tick, select mode can still be entered, but share and trash stay disabled.
    e.setSelectMode (true);
    EXPECT_EQ (e.title.getText(), "Select exercise(s)");
    EXPECT_FALSE (e.shareButton.isEnabled());
    EXPECT_FALSE (e.trashButton.isEnabled());
}

using CollectionEditorScreens = exercisetest::OnTheProgramsState<CollectionEditorTest>;

// Writes pictures of the four looks and makes no expectations of its own. The steps share one
// editor, so each look depends on the mode being reset before the next.
TEST_F (CollectionEditorScreens, Screens)
{
    scales().currentPresetIndex = 1;
    auto& e = makeEditor();
    widgettest::writeScreen (e, 336, 352, "AutoExerciseGroupEditView-normal");
    e.setEditMode (true);
    widgettest::writeScreen (e, 336, 352, "AutoExerciseGroupEditView-edit");
    e.setEditMode (false);
    e.setSelectMode (true);
    tap (*e.rows[0]);
    tap (*e.rows[3]);
    widgettest::writeScreen (e, 336, 352, "AutoExerciseGroupEditView-select");
    scales().presets.clear();
    e.setSelectMode (false);
    // The exercises were removed behind the editor's back, so it has to be told to rebuild its
    // rows before the empty look is drawn.
    e.updateState();
    widgettest::writeScreen (e, 336, 352, "AutoExerciseGroupEditView-empty");
}
