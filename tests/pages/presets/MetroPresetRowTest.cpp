// The group editor's rows: what they show, how they are painted, their gestures
// and the row pool.
#include "model/TuningManager.h"
#include "pages/presets/GroupEditorTestSupport.h"
#include "support/gui/WidgetTestHelpers.h"

using namespace groupeditortest;

namespace
{
/** A row's reports in order: "selected", "long", "edit", "swiped", "moved 1>3",
    "offset 1", "refresh", "deleted". */
struct RowLog : MetroPresetRow::Listener
{
    void metroPresetRowRefreshAll (MetroPresetRow*) override { calls.push_back ("refresh"); }
    void metroPresetRowSelected (MetroPresetRow*) override { calls.push_back ("selected"); }
    void metroPresetRowLongPressed (MetroPresetRow*) override { calls.push_back ("long"); }
    void metroPresetRowEditSelected (MetroPresetRow*) override { calls.push_back ("edit"); }
    void metroPresetRowDeleted (MetroPresetRow*) override { calls.push_back ("deleted"); }
    void metroPresetRowSwiped (MetroPresetRow*) override { calls.push_back ("swiped"); }
    // Both indices go into the text, so a test can tell a clamped move from a full one: a drag of
    // row 4 by three rows reads "moved 4>5", not "moved 4>7".
    void metroPresetRowMoved (MetroPresetRow*, int f, int t) override
    {
        calls.push_back ("moved " + std::to_string (f) + ">" + std::to_string (t));
    }
    // The pixel offset is dropped and just the index kept, so expectations do not depend on
    // rounding inside the row.
    void metroPresetRowDraggingOffset (MetroPresetRow*, int i, float) override
    {
        calls.push_back ("offset " + std::to_string (i));
    }
    std::vector<std::string> calls;
};

/** Rows of their own over the fixture's group, in a column as the editor places them. */
class RowGesture : public GroupEditorTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the rows read the group it prepares.
        GroupEditorTest::SetUp();
        column.setSize (300, 62 * 6);
        // Each row takes a 62 px slot: 60 px of row with 1 px of margin above and below, so row 2
        // spans y 125 to 185.
        for (int i = 0; i < 6; ++i)
        {
            auto* r = own.add (new MetroPresetRow());
            // No editor hands out indices here, so each row is told its preset. The index decides
            // what it reports, as in "moved 1>3".
            r->presetIndex = i;
            r->setBounds (1, 62 * i + 1, 298, 60);
            r->addListener (&log);
            column.addAndMakeVisible (r);
        }
    }

    MetroPresetRow& r (int i) { return *own[i]; }
    void press (MetroPresetRow& row, juce::Point<float> at)
    {
        // Taken before the press is delivered, while the row is still at rest. drag() measures
        // against it once the row has started to follow the pointer.
        pressOrigin = row.getPosition().toFloat();
        row.mouseDown (widgettest::mouseEvent (row, {}, at));
    }
    /** The pointer dx right of where the press began, in the row's coordinates of
        the moment (the row may follow it). */
    void drag (MetroPresetRow& row, juce::Point<float> from, float dx)
    {
        // Cancels the row's own movement. If the row has slid 14 px right, shift is -14: a press
        // at x 100 with dx 20 arrives as local x 106, which is still 120 px from where the row's
        // left edge was at rest.
        const auto shift = pressOrigin - row.getPosition().toFloat();
        row.mouseDrag (widgettest::dragEvent (row, from + shift, from + shift + juce::Point<float> (dx, 0)));
    }
    juce::Point<float> pressOrigin;
    // Down and up positions are the same point, so the release itself adds no travel. Whether it
    // is a tap depends on what happened before, on the point lying inside the row and on the click
    // count.
    void release (MetroPresetRow& row, juce::Point<float> at, int clicks = 1)
    {
        row.mouseUp (widgettest::dragEvent (row, at, at, {}, clicks));
    }

    // Declared before the rows, so it is destroyed after them and each row can still detach from a
    // living parent.
    juce::Component column;
    juce::OwnedArray<MetroPresetRow> own;
    RowLog log;
};
} // namespace

TEST_F (GroupEditorTest, RowsShowNamesTemposLengthsBarsDronesAndSubdivisions)
{
    auto& g = group();
    // A name that starts with a number is shown as it is, while "Intro" at index 2 gets its
    // position in front, "3. Intro". An empty name still shows its position.
    g.presets[1].name = "12 bars";
    g.presets[2].name = "Intro";
    g.presets[3].name = "";
    // The labels are filled from the presets by this call, so it has to follow each round of edits
    // before a label is read.
    editor->updatePresets();
    EXPECT_EQ (row (1).nameLabel.getText(), "12 bars");
    EXPECT_EQ (row (2).nameLabel.getText(), "3. Intro");
    EXPECT_EQ (row (3).nameLabel.getText(), "4. ");
    EXPECT_EQ (row (0).barLabel.getText(), "| 1 |");
    EXPECT_EQ (row (0).durationLabel.getText(), "1 bar");
    EXPECT_EQ (row (0).meterLabel.getText(), catalogue.meterStringForCode (g.presets[0].meterMap.front().meter));
    EXPECT_TRUE (row (0).subdivImage.getImage().isValid());

    // One tempo entry and the text its row should show. The fields follow the order of the table:
    // transition, style, starting tempo, tempo, adjustment, text.
    struct TempoCase
    {
        int transition, style;
        double start, tempo, adj;
        const char* text;
    };
    // An adjustment is shown with its sign, for style 2 even when a tempo is set: tempo 90 with
    // 2.5 reads "+2.5". For transitions 1 and 2 in style 1 the text joins start and target, and a
    // zero leaves its side blank, so 80 and 0 give "80->". With nothing set the label is empty.
    const TempoCase tempos[] = {
        { 1, 2, 0, 0, 5, "+5" },        { 2, 1, 80, 120, 0, "80-120" }, { 1, 1, 80, 0, 0, "80->" },
        { 1, 1, 0, 120, 0, "->120" },   { 1, 1, 0, 0, 0, "" },          { 3, 1, 0, 90, -4, "-4" },
        { 0, 2, 0, 90, 2.5, "+2.5" },   { 0, 1, 0, 96, 0, "96" },       { 0, 1, 0, 0, 0, "" },
        { 5, 1, 0, 100.5, 0, "100.5" },
    };
    // The same preset serves every case. All five tempo fields are written each time, so no value
    // leaks from one case into the next.
    for (const auto& c : tempos)
    {
        auto& t = g.presets[4].tempoMap.front();
        g.presets[4].usetempo = true;
        t.transition = c.transition;
        t.tempo_style = c.style;
        t.starting_tempo = c.start;
        t.tempo = c.tempo;
        t.tempo_adj = c.adj;
        editor->updatePresets();
        EXPECT_EQ (row (4).tempoLabel.getText(), c.text) << c.transition << "/" << c.style;
    }
    // The last case left a tempo of 100.5 in the entry, so the empty label can come from this flag
    // alone.
    g.presets[4].usetempo = false;
    editor->updatePresets();
    EXPECT_EQ (row (4).tempoLabel.getText(), "") << "a tempo that does not apply";

    // A count-only preset shows its top count as the length and leaves the meter blank.
    g.presets[5].meterMap.front().beatsonly = true;
    g.presets[5].meterMap.front().topcount = 8;
    // The time limit replaces the bar count as the length. The expected text comes from the same
    // formatter, so the test fixes the choice of value and not its wording.
    g.presets[4].usetimelimit = true;
    g.presets[4].timelimit = 75.0;
    g.presets[2].tempoMap.clear();
    editor->updatePresets();
    EXPECT_EQ (row (5).durationLabel.getText(), "8 counts");
    EXPECT_EQ (row (5).meterLabel.getText(), "");
    EXPECT_EQ (row (4).durationLabel.getText(), ActionBridge::durationToString (75.0, false, true));
    // The refresh repairs the preset itself, not just the label. An assertion is used because the
    // row's tempo is read from the first entry, which an empty map does not have.
    ASSERT_EQ (g.presets[2].tempoMap.size(), 1u) << "an empty tempo map gets its default entry";

    // Drone notes as written pitches, black keys spelt by the key at the start.
    using TM = KavoAudio::TuningManager;
    // With a transposition of 2, the sounding notes 64 and 68 are written as 62 and 66. The first
    // is a white key and the second a black one, so the second shows which accidentals are in use.
    config().transpose_note = 2;
    setDrone (g.presets[3], { 64.0f, 68.0f });
    editor->updatePresets();
    EXPECT_TRUE (row (3).droneIcon->isVisible());
    EXPECT_EQ (row (3).droneLabel.getText(), TM::getNoteNameOnly (62, true, gNotationType, kAccidentalsOwn) + " " +
                                                 TM::getNoteNameOnly (66, true, gNotationType, kAccidentalsOwn));
    // A flat key at the very start of the sequence switches the spelling of note 66. Note 62 is a
    // white key and reads the same either way, so checking the end of the label is enough.
    KavoAudio::KeyChange flatKey;
    flatKey.sharp = false;
    g.presets[3].droneSequencePreset.droneSequence.insertKeyChange ({ 0, 0.0 }, 4, flatKey);
    editor->updatePresets();
    EXPECT_TRUE (
        row (3).droneLabel.getText().endsWith (TM::getNoteNameOnly (66, true, gNotationType, kAccidentalsFlats)));
    // The notes stay in the preset. Icon and text must disappear because of the flag.
    g.presets[3].usedrone = false;
    editor->updatePresets();
    EXPECT_FALSE (row (3).droneIcon->isVisible());
    EXPECT_EQ (row (3).droneLabel.getText(), "");
}

TEST_F (GroupEditorTest, RowColoursFollowPressCurrentEditModeRangeAndFlashing)
{
    using C = MetroPresetRow::Colours;
    // Ranges count just while auto-advance is on. Rows 1 and 2 lie inside the range and row 4
    // outside it, and row 2 is also the current one, which gives the three kinds of row the table
    // needs.
    config().metroAutoAdvance = true;
    setGroupRange (1, 3);
    group().currentPresetIndex = 2;
    auto& current = row (2);
    auto& other = row (4);
    auto& inRange = row (1);

    struct Case
    {
        const char* what;
        MetroPresetRow* r;
        // Puts the row into the state under test, starting from the cleared state the loop sets
        // up.
        std::function<void (MetroPresetRow&)> set;
        juce::uint32 colour;
    };
    // Flashing swaps the marking in its dark phase: a current row looks normal and another row
    // looks current. In the lit phase the row has its ordinary colour. List edit wins over
    // flashing, which is why that case sets both. A press is shown when dragIndex matches the
    // row's own preset.
    const Case cases[] = {
        { "pressed", &other, [] (MetroPresetRow& r) { r.pressed = true, r.dragIndex = r.presetIndex; }, C::pressed },
        { "current in range", &current, [] (MetroPresetRow&) {}, C::currentInRange },
        { "current in list edit", &current,
          [] (MetroPresetRow& r) { r.editMode = metroPresetEditList, r.flashing = true; }, C::currentInListEdit },
        { "current, dark flash phase", &current, [] (MetroPresetRow& r) { r.flashing = true; }, C::normal },
        { "other in range", &inRange, [] (MetroPresetRow&) {}, C::inRange },
        { "other flashing in range", &inRange, [] (MetroPresetRow& r) { r.flashing = true; }, C::currentInRange },
        { "other flashing, lit phase", &inRange, [] (MetroPresetRow& r) { r.flashing = true, r.flashPhase = true; },
          C::inRange },
        { "other", &other, [] (MetroPresetRow&) {}, C::normal },
        { "other flashing", &other, [] (MetroPresetRow& r) { r.flashing = true; }, C::current },
    };
    for (const auto& c : cases)
    {
        auto& r = *c.r;
        // Three rows serve nine cases, so flags left by an earlier case would decide a later
        // colour unless they are cleared here.
        r.pressed = r.flashing = r.flashPhase = false;
        r.editMode = metroPresetEditNormal;
        r.dragIndex = -1;
        c.set (r);
        EXPECT_EQ (r.backgroundColour().getARGB(), c.colour) << c.what;
    }
    // The last case for this row left it flashing in the dark phase, which would show it as normal
    // below.
    current.flashing = false;
    current.editMode = metroPresetEditNormal;

    config().metroAutoAdvance = false;
    EXPECT_EQ (inRange.backgroundColour().getARGB(), C::normal) << "no range without auto-advance";
    EXPECT_EQ (current.backgroundColour().getARGB(), C::current);

    // Another group's current preset is never marked and shows no progress.
    config().metroAutoAdvance = true;
    metronome.running = true;
    // The copy gets preset 4 as its current one, which matches the index of the row moved into it.
    // The row must still look normal, because the copied group is not the one in use.
    config().metronomeGroups.push_back (config().metronomeGroups[0]);
    config().metronomeGroups[1].currentPresetIndex = 4;
    other.groupIndex = 1;
    other.flashing = false;
    // Bar and value start out in the wrong state on purpose. Asking for the background colour is
    // what also updates the progress, so the two checks after it would fail if that update were
    // skipped.
    other.progressBar.setVisible (true);
    other.progress = 0.5;
    EXPECT_EQ (other.backgroundColour().getARGB(), C::normal);
    EXPECT_FALSE (other.progressBar.isVisible());
    EXPECT_EQ (other.progress, 0.0);
    EXPECT_EQ (current.backgroundColour().getARGB(), C::currentInRange);
    EXPECT_TRUE (current.progressBar.isVisible()) << "the playing preset shows its progress";
    metronome.running = false;
}

TEST_F (RowGesture, SwipeDistanceIsAFifthOfTheWidthWithinLimits)
{
    struct Case
    {
        int width, distance;
    };
    // A fifth of 300 is 60, cut to the upper limit of 50. For 60 and 20 it is 12 and 4, both
    // raised to 15. At 150 the result is 30, between the limits.
    for (const auto& c : { Case{ 300, 50 }, Case{ 60, 15 }, Case{ 150, 30 }, Case{ 20, 15 } })
    {
        r (0).setSize (c.width, 60);
        EXPECT_EQ (r (0).swipeDistance(), c.distance) << c.width;
    }
}

TEST_F (RowGesture, PressesBecomeTapsLongPressesSwipesAndDoubleTaps)
{
    const juce::Point<float> at (100, 30);
    auto& row = r (1);
    const int x0 = row.getX();

    // 5 px: still a press that may become long; 6 px: a horizontal drag.
    press (row, at);
    // Five pixels leave the long-press timer running and the row in place, so a slightly unsteady
    // finger can still hold.
    drag (row, at, 5);
    EXPECT_TRUE (row.isTimerRunning (MetroPresetRow::longPressTimer));
    EXPECT_EQ (row.getX(), x0);
    drag (row, at, 6);
    EXPECT_FALSE (row.isTimerRunning (MetroPresetRow::longPressTimer));
    drag (row, at, 20); // the row follows, within the swipe distance
    // The row follows from the point where the drag was recognised, 6 px in, so 20 px of travel
    // move it by 14.
    EXPECT_EQ (row.getX(), x0 + 14);
    // The pointer crosses the swipe distance three times in both directions. The row is 298 px
    // wide, so it stops 50 px from its place, and the swipe is reported a single time.
    drag (row, at, 80);
    drag (row, at, -80);
    drag (row, at, 80);
    EXPECT_EQ (row.getX(), x0 + row.swipeDistance());
    release (row, at);
    EXPECT_EQ (row.getX(), x0) << "snaps back";
    EXPECT_EQ (log.calls, std::vector<std::string> ({ "swiped" })) << "once per press, and no tap";

    log.calls.clear();
    press (row, at);
    // The timer is fired by hand, so the test need not wait. The release after it must add nothing
    // to the log.
    row.timerCallback (MetroPresetRow::longPressTimer);
    release (row, at);
    EXPECT_EQ (log.calls, std::vector<std::string> ({ "long" })) << "a long press is no tap";

    log.calls.clear();
    press (row, at);
    // A release with a click count of two reports the selection first and then the edit request.
    release (row, at, 2);
    EXPECT_EQ (log.calls, std::vector<std::string> ({ "selected", "edit" }));

    log.calls.clear();
    press (row, at);
    // The row is 60 px high, so y 90 is below it and the press is abandoned without a report.
    release (row, { 100, 90 }); // outside the row
    EXPECT_TRUE (log.calls.empty());

    // The edit button sends the same report as a double tap. The log is still empty here because
    // the abandoned press added nothing.
    row.buttonClicked (&row.editButton);
    row.buttonClicked (&row.delButton);
    EXPECT_EQ (log.calls, std::vector<std::string> ({ "edit", "deleted" }));
}

TEST_F (RowGesture, HandleDragsMoveByWholeRowsAndStayInsideTheGroup)
{
    struct Case
    {
        int row;
        float rows; // pointer travel in row heights
        std::vector<std::string> calls;
    };
    // Travel counts in whole rows: 2.5 heights are 150 px and move the preset two places, from 1
    // to 3, while half a height reports an offset without a move. Targets outside the group are
    // pulled back to its first or last preset, and no move is reported if that is where the drag
    // began.
    const Case cases[] = {
        { 1, 0.5f, { "selected", "offset 1" } },
        { 1, 2.5f, { "selected", "moved 1>3" } },
        { 0, -1.2f, { "selected" } },             // above the first row
        { 4, 3.0f, { "selected", "moved 4>5" } }, // past the last row: the last preset
        { 5, 2.0f, { "selected" } },              // already the last
    };
    for (const auto& c : cases)
    {
        log.calls.clear();
        auto& row = r (c.row);
        row.setEditMode (metroPresetEditList);
        // Lays the row out for list mode before the centre of its handle is taken, so that the
        // press lands on the handle.
        row.resized();
        auto& handle = row.moveButton;
        const auto at = handle.getLocalBounds().getCentre().toFloat();
        // The event names the handle as its component but is delivered to the row, which tells a
        // handle drag from a swipe by it.
        row.mouseDown (widgettest::mouseEvent (handle, {}, at));
        row.mouseDrag (widgettest::dragEvent (handle, at, at + juce::Point<float> (0, c.rows * 60.0f)));
        // Compared before the release, so whatever the release reports stays out of the table. The
        // next round clears it.
        EXPECT_EQ (log.calls, c.calls) << c.row << " by " << c.rows;
        row.mouseUp (widgettest::dragEvent (handle, at, at + juce::Point<float> (0, c.rows * 60.0f)));
        row.setEditMode (metroPresetEditNormal);
    }
    // Belongs to the last case: row 5 was let go 120 px below the press, well outside its 60 px.
    EXPECT_EQ (log.calls.back(), "refresh") << "a drag released outside the row asks for a refresh";
    EXPECT_EQ (group().presets[5].editMode, metroPresetEditNormal);
}

TEST_F (GroupEditorTest, ThePoolGrowsAndShrinksExactlyAndKeepsTheDraggedRow)
{
    // The address is remembered to prove that the very same object survives, not merely an equal
    // row at the same index.
    auto* kept = &row (1);
    group().presets.resize (3);
    editor->updatePresets();
    ASSERT_EQ (editor->rows.size(), 3);
    EXPECT_EQ (&row (1), kept);

    // Three remaining presets and four new ones make seven, and the pool must match that count
    // exactly.
    addPresets (4);
    editor->updatePresets();
    ASSERT_EQ (editor->rows.size(), 7);
    EXPECT_EQ (&row (1), kept) << "rows are reused";

    // The row under the pointer lives through the refreshes its moves cause.
    editor->setEditMode (true);
    auto& handle = kept->moveButton;
    const auto at = handle.getLocalBounds().getCentre().toFloat();
    // Rows are placed 2 px apart, so 1.2 pitches carry the pointer past one whole row but not two.
    const float pitch = (float)kept->getHeight() + 2.0f;
    kept->mouseDown (widgettest::mouseEvent (handle, {}, at));
    kept->mouseDrag (widgettest::dragEvent (handle, at, at + juce::Point<float> (0, 1.2f * pitch)));
    // The preset moves and the row object does not. P1 goes from slot 1 to slot 2 and stays the
    // current preset, while the pressed row keeps slot 1. Deleting it during the refresh would
    // leave the running mouse handler on a dead object.
    EXPECT_EQ (&row (1), kept);
    EXPECT_EQ (group().currentPresetIndex, 2);
    EXPECT_EQ (group().presets[2].name, "P1");
    EXPECT_EQ (editor->rows.size(), 7);
    kept->mouseUp (widgettest::dragEvent (handle, at, at));
}
