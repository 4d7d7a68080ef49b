// The exercise panel's rhythm chooser and the first-note, last-note, ending-rest
// and repeat-count choosers opened from it: rows, marks and summaries, what a
// choice writes and commits, sizes and anchoring, and the exercise the
// controller then builds.
#include "AutoExerciseTestSupport.h"
#include "pages/exercises/RhythmChooserRows.h"
#include "pages/exercises/RhythmItemData.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

using exercisetest::ExerciseChooserTest;

namespace
{
/** The 43 rows in order: payload (none for the title) and text. */
struct ExpectedRow
{
    // Compared with what valueOf() reads from the built row, so the title's entry has to hold
    // noPayload.
    int value;
    // Compared exactly with the row's name. An empty text therefore demands a nameless row, which
    // the chooser identifies by its picture.
    const char* text;
};
// Has to differ from the real payloads. Those go down to -5 in the table, so -1000 cannot be taken
// for one of them.
constexpr int noPayload = -1000;
const ExpectedRow expectedRows[] = {
    { noPayload, "Note Lengths / Patterns" },
    { -1, "Use Multiple" },
    { -2, "First Note" },
    { -3, "Last Note" },
    { -4, "Ending Rest" },
    { -5, "Repeat Count" },
    { 0, "" },
    { 1, "" },
    { 2, "" },
    { 3, "" },
    { 4, "" },
    { 5, "" },
    { 6, "" },
    { 170, "Non-Legato" },
    { 307, "Portato (long lifted)" },
    { 161, "Portato (short lifted)" },
    { 304, "Staccato (short)" },
    { 227, "Staccatissimo (very short)" },
    { 158, "" },
    { 300, "" },
    { 216, "" },
    { 550, "" },
    { 551, "" },
    { 552, "" },
    { 553, "" },
    { 554, "" },
    { 555, "" },
    { 556, "" },
    { 159, "" },
    { 302, "" },
    { 301, "" },
    { 303, "" },
    { 305, "" },
    { 306, "" },
    { 218, "" },
    { 219, "" },
    { 220, "" },
    { 221, "" },
    { 222, "" },
    { 223, "" },
    { 224, "" },
    { 225, "" },
    { 226, "" },
};
// Indices into expectedRows, not payloads: row 6 holds value 0, row 13 holds 170, row 18 holds 158
// and row 28 holds 159. Inserting a row above one of them means shifting these numbers too.
constexpr int separatorRows[] = { 2, 6, 13, 18, 28 }; // "First Note" and the first row of each group

// Turns a payload into its row by a linear search of the expected table, so rowOf (158) is 18 and
// rowOf (-1) is 1. It holds for the rhythm chooser alone, whose real order is checked against the
// same table; the sub-choosers number their rows differently.
int rowOf (int value)
{
    for (int r = 0; r < (int)std::size (expectedRows); ++r)
        if (expectedRows[r].value == value)
            return r;
    // Not found. As a result this is a row index and has nothing to do with the payload -1 of "Use
    // Multiple".
    return -1;
}

// The cast gives null both for a row without user data and for one with another type of data, so
// either case reads as noPayload.
int valueOf (const GenericItemChooserItem& row)
{
    const auto* data = dynamic_cast<const RhythmItemData*> (row.userdata.get());
    return data != nullptr ? data->value : noPayload;
}

// Compares size first and then pixel by pixel, because two separately drawn images share no
// identity that could be compared.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    // Two invalid images count as different. Otherwise a row that lost its picture would match a
    // catalogue lookup that also failed.
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Adds the handling of two stacked call-outs to the shared fixture: the rhythm chooser below and
// one sub-chooser above it. The helpers return references into open call-outs, so such a reference
// must not be used once its call-out has closed.
class RhythmChooserTest : public ExerciseChooserTest
{
protected:
    /** The choosers of the open call-outs, in the order they opened. */
    std::vector<GenericItemChooser*> openChoosers()
    {
        // Rebuilt from the window's children at each call, so it reflects closings as well.
        // Call-outs that are still empty or hold some other content are left out.
        std::vector<GenericItemChooser*> found;
        for (auto* c : top.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (c); box != nullptr && box->getNumChildComponents() > 0)
                if (auto* chooser = dynamic_cast<GenericItemChooser*> (box->getChildComponent (0)))
                    found.push_back (chooser);
        return found;
    }

    // Requires that earlier call-outs are gone, since it insists on exactly one chooser. It throws
    // because the fatal gtest assertions need a function returning void, and this one returns a
    // reference.
    GenericItemChooser& openRhythm()
    {
        // Calls the handler directly, so the chooser can be looked up on the next line without
        // running the message loop.
        panel->noteLengthButton.onClick();
        const auto shown = openChoosers();
        if (shown.size() != 1)
            throw std::logic_error ("the rhythm chooser did not open alone");
        return *shown.front();
    }

    /** Chooses the row of the rhythm chooser that opens a sub-chooser and returns that one. */
    GenericItemChooser& openSub (GenericItemChooser& rhythm, int row)
    {
        // Takes the row index, not the payload: "First Note" is row 2 although its payload is -2.
        choose (rhythm, row);
        const auto shown = openChoosers();
        // The rhythm chooser stays open underneath, hence two. A previous sub-chooser that has not
        // yet gone would make it three and throw, so tests wait for subClosed() before opening the
        // next.
        if (shown.size() != 2)
            throw std::logic_error ("no sub-chooser opened");
        return *shown.back();
    }

    /** The sub-chooser has closed after a choice. */
    bool subClosed()
    {
        // The call-out does not vanish within the click, so the message loop has to run until the
        // rhythm chooser is alone again. The result is false if that does not happen in time.
        return kittest::runMessageLoopUntil ([this] { return openChoosers().size() == 1; });
    }

    juce::Image imageOf (int id) { return catalogue.imageForNoteLength (id); }
};
} // namespace

// Checks the row list as built, without opening a chooser. The other tests address rows through
// the same table, so a failure here explains failures there.
TEST_F (RhythmChooserTest, RowsInOrderWithTheirPayloadsSeparatorsArrowsAndPictures)
{
    const auto rows = RhythmChooserRows::rhythmRows (&catalogue);
    ASSERT_EQ (rows.size(), (int)std::size (expectedRows));
    for (int r = 0; r < rows.size(); ++r)
    {
        const auto& row = rows.getReference (r);
        EXPECT_EQ (valueOf (row), expectedRows[r].value) << r;
        EXPECT_EQ (row.name, expectedRows[r].text) << r;
        // The title is the one row that cannot be chosen.
        EXPECT_EQ (row.disabled, r == 0) << r;
        EXPECT_EQ (row.separator,
                   std::find (std::begin (separatorRows), std::end (separatorRows), r) != std::end (separatorRows))
            << r;
        // Rows 2 to 5 open the four sub-choosers. "Use Multiple" in row 1 switches in place and
        // has no arrow.
        EXPECT_EQ (row.accessory == GenericItemChooserItem::disclosureAccessory, r >= 2 && r <= 5) << r;
        // Summaries and list numbers are absent at this stage; refreshRhythmChooser() fills them
        // in from the exercise.
        EXPECT_TRUE (row.secondaryText.isEmpty()) << r;
        // Every offered length has its picture.
        EXPECT_EQ (row.image.isValid(), r >= RhythmChooserRows::firstNoteLengthRow) << r;
    }
}

// Runs the panel's refresh on a chooser that was never shown, which separates the display of the
// stored state from the handling of choices.
TEST_F (RhythmChooserTest, RefreshShowsSummariesPicturesMarksAndListNumbers)
{
    struct Case
    {
        const char* what;
        int length;
        std::vector<int> list;
        // A value of -1 means that the note follows the main length.
        int first, last;
        float restBeats;
        bool fill;
        int repeats;
        // In ascending order, because the marks found are sorted before the comparison. The
        // payload -1 stands for the "Use Multiple" row, marked when there is a list.
        std::vector<int> marked; // by value
        const char* restText;
    };
    // The rest summaries cover the combinations of beats and bar filling: neither gives "None",
    // filling alone "To Bar", both "2 (bar)", and beats alone "8".
    const Case cases[] = {
        { "one length", 2, {}, -1, -1, 0.0f, false, 1, { 2 }, "None" },
        { "a list", 3, { 3, 0, 158 }, 5, -1, 0.0f, true, 12, { -1, 0, 3, 158 }, "To Bar" },
        { "two beats to the bar", 170, {}, -1, 5, 2.0f, true, 2, { 170 }, "2 (bar)" },
        { "eight beats", 226, {}, 4, 0, 8.0f, false, 1, { 226 }, "8" },
    };
    for (const auto& c : cases)
    {
        // The same exercise serves all cases, so each one writes every field the refresh is
        // checked on. A field left out would keep its value from the case before.
        auto& e = exercise();
        e.note_length_id = c.length;
        e.NoteLengthList = c.list;
        e.first_note_length_id = c.first;
        e.last_note_length_id = c.last;
        e.end_rest_beats = c.restBeats;
        e.pad_rests_bar = c.fill;
        e.repeat_note = c.repeats;
        // A fresh chooser for each case, so that marks and numbers cannot be left over from the
        // previous one.
        GenericItemChooser chooser (RhythmChooserRows::rhythmRows (&catalogue), 0, false);
        panel->refreshRhythmChooser (&chooser, true);
        const auto& rows = chooser.getItems();

        std::vector<int> marked;
        // marksOf() gives row indices; they are turned into payloads here so that the cases can be
        // written in terms of note lengths.
        for (int r : marksOf (chooser))
            marked.push_back (valueOf (rows.getReference (r)));
        std::sort (marked.begin(), marked.end());
        EXPECT_EQ (marked, c.marked) << c.what;
        for (int r = RhythmChooserRows::firstNoteLengthRow; r < rows.size(); ++r)
        {
            const int value = valueOf (rows.getReference (r));
            const auto at = std::find (c.list.begin(), c.list.end(), value);
            // The number is the place in the list counted from 1, not the order of the rows. With
            // { 3, 0, 158 } the row of value 0 shows "2", although it stands above the row of
            // value 3, which shows "1".
            const auto number = at == c.list.end() ? juce::String() : juce::String ((int)(at - c.list.begin()) + 1);
            EXPECT_EQ (rows.getReference (r).secondaryText, number) << c.what << " row " << r;
        }
        EXPECT_EQ (rows.getReference (4).secondaryText, c.restText) << c.what;
        EXPECT_EQ (rows.getReference (5).secondaryText, juce::String (c.repeats)) << c.what;
        // Without its own length the row shows the picture of the main one. In the third case the
        // first note therefore shows 170 while the last note shows 5.
        EXPECT_TRUE (sameImage (rows.getReference (2).image, imageOf (c.first < 0 ? c.length : c.first))) << c.what;
        EXPECT_TRUE (sameImage (rows.getReference (3).image, imageOf (c.last < 0 ? c.length : c.last))) << c.what;
    }
}

// One chooser goes through all the steps, so each step starts from the result of the one before
// and their order matters.
TEST_F (RhythmChooserTest, ChoosingLengthsBuildsAndEndsTheListAndCommitsEachTime)
{
    exercise().note_length_id = 2;
    auto& rhythm = openRhythm();
    EXPECT_EQ (panel->lastCallout.getComponent(), nullptr); // the options panel's, not the rhythm chooser's

    // Reads the numbers in the order of the list rather than of the rows, so a correct display
    // gives 1, 2, 3 and so on, whatever rows the entries are in.
    auto numbers = [&]
    {
        std::vector<juce::String> shown;
        for (int v : exercise().NoteLengthList)
            shown.push_back (rhythm.getItems().getReference (rowOf (v)).secondaryText);
        return shown;
    };
    using List = std::vector<int>;
    struct Step
    {
        int value;
        // The list and the main length expected after the choice, not before it.
        List list;
        int mainLength;
    };
    // The main length follows the first entry of the list: removing 3 from { 3, 0, 158 } makes it
    // 0. Once the list has ended, it stays at the last such value.
    const Step steps[] = {
        { 3, {}, 3 },              // a plain choice with no list
        { -1, { 3 }, 3 },          // the list starts with the main length
        { 0, { 3, 0 }, 3 },        // appended
        { 158, { 3, 0, 158 }, 3 }, // appended
        { 3, { 0, 158 }, 0 },      // removed, the rest renumbered
        { 158, { 0 }, 0 },         // removed
        { 0, { 0 }, 0 },           // the only entry stays
        { -1, {}, 0 },             // the list ends, the main length kept
    };
    for (const auto& s : steps)
    {
        choose (rhythm, rowOf (s.value));
        EXPECT_EQ (exercise().NoteLengthList, s.list) << s.value;
        EXPECT_EQ (exercise().note_length_id, s.mainLength) << s.value;
        // Also expected of the step that tries to remove the only entry and leaves the list at { 0
        // }.
        EXPECT_TRUE (committedSinceMark()) << s.value;
        std::vector<juce::String> expectedNumbers;
        for (size_t i = 0; i < s.list.size(); ++i)
            expectedNumbers.push_back (juce::String ((int)i + 1));
        EXPECT_EQ (numbers(), expectedNumbers) << s.value;
        // Row 1 is "Use Multiple", which has to be marked exactly while the list has entries.
        const auto marks = marksOf (rhythm);
        EXPECT_EQ (std::find (marks.begin(), marks.end(), 1) != marks.end(), !s.list.empty()) << s.value;
    }
    EXPECT_EQ (openChoosers().size(), 1u); // it stays open

    // The title row does nothing.
    choose (rhythm, 0);
    EXPECT_FALSE (committedSinceMark());
}

// The rhythm chooser stays open throughout, so each stored choice has to appear in its row at
// once, without reopening it.
TEST_F (RhythmChooserTest, SubChoosersMarkStoreRefreshAndCommit)
{
    auto& e = exercise();
    e.note_length_id = 2;
    e.first_note_length_id = -1;
    e.last_note_length_id = 4;
    e.end_rest_beats = 4.0f;
    e.pad_rests_bar = true;
    e.repeat_note = 12;
    auto& rhythm = openRhythm();
    EXPECT_EQ (rhythm.getItems().getReference (5).secondaryText, "12");
    EXPECT_EQ (rhythm.getItems().getReference (4).secondaryText, "4 (bar)");

    // First and last note: "Use Main" (-1), then the plain note values 0 to 6.
    for (const bool first : { true, false })
    {
        // Rows 2 and 3 of the rhythm chooser open the first-note and last-note choosers, which
        // have the same layout.
        auto& sub = openSub (rhythm, first ? 2 : 3);
        ASSERT_EQ (sub.getItems().size(), 8);
        EXPECT_EQ (sub.getItems().getReference (0).name, "Use Main");
        // A length stands one row below its id because "Use Main" takes row 0. The first note's -1
        // thus marks row 0, and the last note's 4 marks row 5.
        EXPECT_EQ (marksOf (sub), (std::vector<int>{ first ? 0 : 5 }));
        // Set after the sub-chooser has opened, so that the commit checked below has to come from
        // the choice itself.
        markUncommitted();
        choose (sub, 6); // id 5
        EXPECT_EQ (first ? e.first_note_length_id : e.last_note_length_id, 5);
        EXPECT_TRUE (committedSinceMark());
        EXPECT_TRUE (sameImage (rhythm.getItems().getReference (first ? 2 : 3).image, imageOf (5)));
        EXPECT_TRUE (subClosed());
    }

    // Ending rest: the beats and the measure switch are marked side by side.
    {
        // Row 0 is a title here, unlike in the note choosers, where row 0 can be chosen.
        auto& sub = openSub (rhythm, 4);
        ASSERT_EQ (sub.getItems().size(), 8);
        EXPECT_TRUE (sub.getItems().getReference (0).disabled);
        // Row 5 is the stored 4 beats and row 7 the switch that fills the bar.
        EXPECT_EQ (marksOf (sub), (std::vector<int>{ 5, 7 }));
        // The switch flips its own flag and leaves the beats alone, so the summary goes from "4
        // (bar)" to "4".
        choose (sub, 7);
        EXPECT_FALSE (e.pad_rests_bar);
        EXPECT_EQ (e.end_rest_beats, 4.0f);
        EXPECT_EQ (rhythm.getItems().getReference (4).secondaryText, "4");
        EXPECT_TRUE (committedSinceMark());
        EXPECT_TRUE (subClosed());
    }
    {
        auto& sub = openSub (rhythm, 4);
        // Reopened to see that the marks come from the stored values: with the switch off, the
        // beats alone are marked.
        EXPECT_EQ (marksOf (sub), (std::vector<int>{ 5 }));
        // Row 3 is 2 beats. Choosing beats must not turn the switch back on.
        choose (sub, 3);
        EXPECT_EQ (e.end_rest_beats, 2.0f);
        EXPECT_FALSE (e.pad_rests_bar);
        EXPECT_EQ (rhythm.getItems().getReference (4).secondaryText, "2");
        EXPECT_TRUE (committedSinceMark());
        EXPECT_TRUE (subClosed());
    }

    // Repeat count: 1 to 8 only; a stored 12 marks nothing.
    {
        // With the title in row 0, the row index equals the count, so choosing row 3 stores 3.
        auto& sub = openSub (rhythm, 5);
        ASSERT_EQ (sub.getItems().size(), 9);
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ (sub.getItems().getReference (n).name, juce::String (n));
        EXPECT_TRUE (marksOf (sub).empty());
        choose (sub, 3);
        EXPECT_EQ (e.repeat_note, 3);
        EXPECT_EQ (rhythm.getItems().getReference (5).secondaryText, "3");
        EXPECT_TRUE (committedSinceMark());
        EXPECT_TRUE (subClosed());
    }
    EXPECT_EQ (panel->lastCallout.getComponent(), nullptr);
}

TEST_F (RhythmChooserTest, SizesFitASmallSafeAreaAndSubChoosersOpenAtTheScrolledRow)
{
    // The panel asks this function for the space available, so a fixed area makes the sizes
    // independent of the screen. The margins are 24 in height and 10 in width, giving 176 by 190.
    panel->safeFitArea = [] (const juce::Component*) { return juce::Rectangle<int> (0, 0, 200, 200); };
    auto& rhythm = openRhythm();
    EXPECT_EQ (rhythm.getHeight(), 200 - 24);
    EXPECT_EQ (rhythm.getWidth(), 200 - 10);
    auto& sub = openSub (rhythm, 5);
    EXPECT_EQ (sub.getHeight(), 200 - 24);
    closeCallOuts();

    // Back to the real function. The call-outs were closed first because openRhythm() accepts just
    // one open chooser.
    panel->safeFitArea = &KavoCallOutBox::getSafeCalloutFitArea;
    auto& full = openRhythm();
    EXPECT_EQ (full.getHeight(), 500);
    // The chooser's parent is its call-out box. The bounds are returned by value, so they can
    // still be compared after the box has closed.
    auto boxOf = [] (GenericItemChooser& c) { return c.getParentComponent()->getBounds(); };
    const auto unscrolled = boxOf (openSub (full, 4));
    closeCallOuts();

    auto& scrolled = openRhythm();
    // Scrolling down by 40 moves the row up by 40, and the sub-chooser has to follow it by the
    // same distance. An anchor that ignored the scroll position would leave the box where it was.
    kittest::listOf (scrolled).getViewport()->setViewPosition (0, 40);
    const auto moved = boxOf (openSub (scrolled, 4));
    EXPECT_EQ (moved, unscrolled.translated (0, -40));
}

// Follows choices through to the built note sequence. The checks are ratios between successive
// builds, so they do not depend on how many notes the scale has.
TEST_F (RhythmChooserTest, ChoicesChangeTheExerciseTheControllerBuilds)
{
    exercise().octaves = 1;
    exercise().pattern_id = 0;
    exercise().note_length_id = 2;
    struct Built
    {
        // Entries with a negative note are not counted, which keeps rests out of the number.
        int sounding = 0;
        // The length of the whole sequence including rests, which is where an ending rest becomes
        // visible.
        double beats = 0.0;
    };
    auto built = [&]
    {
        Built b;
        for (const auto& [position, note] : exercise().droneSequence.notes)
            if (note.note >= 0.0f)
                ++b.sounding;
        int bars = 0;
        b.beats = exercise().droneSequence.getTotalBeatCount (4, bars);
        return b;
    };
    // Builds once before any choice to get the baseline for the ratios below.
    panel->commitAutoScaleSettingsAndRestart();
    const auto quarters = built();
    ASSERT_GT (quarters.sounding, 0);

    auto& rhythm = openRhythm();
    choose (rhythm, rowOf (158)); // two eighths a step
    const auto eighths = built();
    EXPECT_EQ (eighths.sounding, 2 * quarters.sounding);

    choose (openSub (rhythm, 5), 2); // each step's pattern twice
    // The next openSub() would throw if this sub-chooser were still open.
    ASSERT_TRUE (subClosed());
    const auto repeated = built();
    EXPECT_EQ (repeated.sounding, 2 * eighths.sounding);

    choose (openSub (rhythm, 4), 6); // 8 beats of rest at the end
    ASSERT_TRUE (subClosed());
    const auto rested = built();
    // The rest lengthens the sequence without adding sounding notes, so the count stays at four
    // times the baseline.
    EXPECT_EQ (rested.sounding, repeated.sounding);
    EXPECT_GE (rested.beats, repeated.beats + 8.0);
}

using RhythmChooserScreens = exercisetest::OnTheProgramsState<RhythmChooserTest>;

// Writes pictures for viewing and compares nothing. A failure comes from a chooser that does not
// open.
TEST_F (RhythmChooserScreens, Screens)
{
    auto shoot = [] (GenericItemChooser& c, const char* name)
    { widgettest::writeScreen (c, c.getWidth(), c.getHeight(), name, juce::Colour (0xff1a1a1a)); };
    // Values other than the defaults of the summaries, so that the pictures show "4 (bar)" and a
    // repeat count of 2.
    exercise().note_length_id = 2;
    exercise().repeat_note = 2;
    exercise().end_rest_beats = 4.0f;
    exercise().pad_rests_bar = true;
    auto& rhythm = openRhythm();
    shoot (rhythm, "RhythmChooser");
    shoot (openSub (rhythm, 2), "FirstNoteChooser");
    closeCallOuts();
    // Set while no chooser is open; the one opened next reads it.
    exercise().last_note_length_id = 0;
    shoot (openSub (openRhythm(), 3), "LastNoteChooser");
    closeCallOuts();
    shoot (openSub (openRhythm(), 4), "EndingRestChooser");
    closeCallOuts();
    shoot (openSub (openRhythm(), 5), "RepeatCountChooser");
    closeCallOuts();

    // The main length is set to the first entry, the state that choices in the chooser would leave
    // behind.
    exercise().NoteLengthList = { 3, 158, 170 };
    exercise().note_length_id = 3;
    shoot (openRhythm(), "RhythmChooser-multiple");
}
