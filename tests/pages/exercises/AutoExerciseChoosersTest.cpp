// The exercise panel's kind, interval, scale, range and pattern choosers, opened
// from their buttons in a top-level component as a user opens them.
#include "AutoExerciseTestSupport.h"
#include "pages/exercises/GenericItemData.h"
#include "pages/exercises/ScaleItemData.h"
#include "support/gui/ScreenShots.h"

using exercisetest::ExerciseChooserTest;

namespace
{
/** One row as a test reads it: text, payload value (none: noId), header, separator. */
struct Row
{
    juce::String text;
    // Scale rows also read as noId: their payload is a ScaleItemData, which the lookup for
    // GenericItemData does not return.
    int id;
    // Taken from the item's disabled flag. Whether a disabled row is drawn as a heading is a
    // separate setting of the chooser, disabledRowsAsHeaders.
    bool header = false;
    bool separator = false;
};
// Must stay clear of the payload values the expected rows use, which run from -12 to 300. Neither
// 0 nor -1 would do, since both are real payloads: "Up" is 0 and "To P4 Interval" is -1.
constexpr int noId = -1000;

// Reads the rows by value, so the result can still be compared after the chooser has closed.
std::vector<Row> rowsOf (GenericItemChooser& chooser)
{
    std::vector<Row> rows;
    for (int i = 0; i < chooser.getItems().size(); ++i)
    {
        const auto& item = chooser.getItems().getReference (i);
        const auto* data = chooserPayload<GenericItemData> (&chooser, i);
        rows.push_back ({ item.name, data != nullptr ? data->value : noId, item.disabled, item.separator });
    }
    return rows;
}

void expectRows (GenericItemChooser& chooser, const std::vector<Row>& expected)
{
    const auto rows = rowsOf (chooser);
    // Comes first because the loop indexes both lists by the same i. A failed ASSERT leaves only
    // this helper, so the calling test carries on after a mismatch.
    ASSERT_EQ (rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (rows[i].text, expected[i].text) << "row " << i;
        EXPECT_EQ (rows[i].id, expected[i].id) << "row " << i;
        EXPECT_EQ (rows[i].header, expected[i].header) << "row " << i;
        EXPECT_EQ (rows[i].separator, expected[i].separator) << "row " << i;
    }
}

// The interval names hold the one-half sign as two UTF-8 bytes, and juce::String's plain const
// char* constructor is meant for ASCII only.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// The category travels in the tags field; an empty one ends up under the heading "Common" in the
// chooser. Intervals are in cents from the tonic, with 1200 closing the octave.
KavoAudio::ScaleInfo scale (const juce::String& name, const juce::String& category, std::vector<float> intervals)
{
    KavoAudio::ScaleInfo s;
    s.name = name;
    s.tags = category;
    s.intervals = std::move (intervals);
    return s;
}

/** Three categories in name order: unnamed ("Major", 0), "Jazz" without scales, and
    "Modes" ("Dorian" 1, a second "Major" 2). */
void useFixtureScales()
{
    auto* manager = new KavoAudio::ScaleManager();
    manager->addScale (scale ("Major", "", { 0, 200, 400, 500, 700, 900, 1100, 1200 }));
    manager->addScale (scale ("Dorian", "Modes", { 0, 200, 300, 500, 700, 900, 1000, 1200 }));
    manager->addScale (scale ("Major", "Modes", { 0, 200, 400, 500, 700, 900, 1100, 1200 }));
    // Indexing the map creates the key with an empty list, which gives a category without scales
    // that the chooser has to skip.
    manager->scaleIndicesByCategory["Jazz"];
    // The new manager is installed before the old one is deleted, so AppState does not point at a
    // freed object in between. From here AppState holds the raw pointer, and whoever replaces it
    // deletes it.
    delete std::exchange (AppState::getInstance()->scaleManager, manager);
}
} // namespace

class ExerciseChoosersTest : public ExerciseChooserTest
{
protected:
    void SetUp() override
    {
        ExerciseChooserTest::SetUp();
        // Has to follow the base set-up so that these scales replace whatever manager is installed
        // by then. The scale indices 0, 1 and 2 expected below depend on it.
        useFixtureScales();
    }
};

//==============================================================================
TEST_F (ExerciseChoosersTest, KindChooserMarksTheKindAndResetsTheManualSteps)
{
    // A live reference: the tests write settings through it and then press a button, and the
    // chooser opened by that press shows the new values.
    auto& c = config();
    struct MarkCase
    {
        bool scale, harmonic;
        // Row number of the mark, counting the header as row 0.
        int marked;
    };
    // The two flags give four combinations for three kinds. With both set no kind fits, and the
    // mark lands on the header, row 0.
    for (const auto& m : { MarkCase{ true, false, 2 }, MarkCase{ true, true, 0 }, MarkCase{ false, false, 1 },
                           MarkCase{ false, true, 3 } })
    {
        c.tone_transpose_with_scale = m.scale;
        c.tone_use_harm_series = m.harmonic;
        auto& chooser = press (*panel->modeButton);
        expectRows (chooser, { { "Exercise Mode", noId, true },
                               { "Interval", noId },
                               { "Scale", noId },
                               { "Harmonic Series (Lip Slurs)", noId } });
        EXPECT_EQ (marksOf (chooser), std::vector<int> ({ m.marked })) << m.scale << m.harmonic;
        EXPECT_TRUE (chooser.dismissOnSelect && chooser.showCheckmarks && chooser.disabledRowsAsHeaders);
        EXPECT_FALSE (chooser.multipleSelection);
        closeCallOuts();
    }

    // The header cannot be chosen: nothing changes and the box stays open.
    c.tone_transpose_with_scale = true;
    c.tone_use_harm_series = false;
    // 9 is a value the reset would not produce (it writes 2 here), so finding it unchanged shows
    // that no reset ran.
    c.tone_transpose_interval = 9;
    auto& chooser = press (*panel->modeButton);
    choose (chooser, 0);
    // Closing goes through the message loop, so the loop runs for a moment to let a wrong
    // dismissal show itself.
    kittest::runMessageLoop (20);
    EXPECT_EQ (lastChooser(), &chooser);
    EXPECT_EQ (c.tone_transpose_interval, 9);
    EXPECT_FALSE (committedSinceMark());

    // Automatic: lip slurs, the steps from the first scale step upward, a commit.
    bridge.manualStepIndex = 3;
    // Both start away from their reset values, 0 and 1, or the checks below would pass without any
    // reset.
    bridge.manualDirection = -1;
    choose (chooser, 3);
    EXPECT_TRUE (c.tone_use_harm_series);
    EXPECT_FALSE (c.tone_transpose_with_scale);
    // The exercise keeps its own copy of the flag, which has to follow the configuration. The
    // Manual case below expects the same although nothing is committed there.
    EXPECT_TRUE (exercise().use_harmonic_series);
    EXPECT_EQ (bridge.manualStepIndex, 0);
    EXPECT_EQ (bridge.manualDirection, 1);
    EXPECT_EQ (c.tone_transpose_interval, 2); // major's first step
    EXPECT_TRUE (committedSinceMark());
    EXPECT_EQ (panel->modeButton->getButtonText(), "Harmonic Series (Lip Slurs)");
    EXPECT_TRUE (kittest::runMessageLoopUntil ([this] { return lastChooser() == nullptr; }));

    // Manual: the flags and the steps change, nothing is committed.
    c.auto_tone_mode_new = false;
    // The choice above has already reset the interval and the direction, so both are moved away
    // again to make the second reset visible.
    c.tone_transpose_interval = 9;
    bridge.manualDirection = -1;
    choose (press (*panel->modeButton), 2);
    EXPECT_TRUE (c.tone_transpose_with_scale);
    EXPECT_FALSE (c.tone_use_harm_series);
    EXPECT_FALSE (exercise().use_harmonic_series);
    EXPECT_EQ (bridge.manualDirection, 1);
    EXPECT_EQ (c.tone_transpose_interval, 2);
    EXPECT_FALSE (committedSinceMark());
    EXPECT_EQ (panel->modeButton->getButtonText(), "Scale");
    closeCallOuts();

    // A scale of a single step leaves the interval as it is, whichever kind is chosen.
    useScales ({ 1 });
    choose (press (*panel->modeButton), 1);
    // The 2 is left from the Manual case above. Choosing "Interval" still clears the scale flag,
    // so only the step is left alone.
    EXPECT_EQ (c.tone_transpose_interval, 2);
    EXPECT_FALSE (c.tone_transpose_with_scale);
}

TEST_F (ExerciseChoosersTest, IntervalChooserNamesTwelveIntervalsAndMarksTheCurrentOne)
{
    auto& c = config();
    // The same button opens two choosers: intervals while this flag is false, scales while it is
    // true.
    c.tone_transpose_with_scale = false;
    c.tone_transpose_interval = 7;
    auto& chooser = press (*panel->setupButton);
    std::vector<Row> expected{ { "Interval", noId, true } };
    const char* names[] = { "m2 (\xc2\xbd)",  "M2 (1)", "m3 (1\xc2\xbd)", "M3 (2)", "P4 (2\xc2\xbd)", "TT (3)",
                            "P5 (3\xc2\xbd)", "m6 (4)", "M6 (4\xc2\xbd)", "m7 (5)", "M7 (5\xc2\xbd)", "8ve" };
    // The payload is the interval in semitones while the bracketed figure counts whole tones: i =
    // 6 gives "P5 (3½)" with payload 7. As the header takes row 0, row number and semitones agree.
    for (int i = 0; i < 12; ++i)
        expected.push_back ({ utf8 (names[i]), i + 1 });
    expectRows (chooser, expected);
    EXPECT_EQ (marksOf (chooser), std::vector<int> ({ 7 }));
    closeCallOuts();

    // 0 falls on the header and 13 on no row: no interval shows a mark.
    for (int interval : { 0, 13, -3 })
    {
        c.tone_transpose_interval = interval;
        // Accepts two outcomes: no mark at all, where the body never runs, or a mark on the
        // header.
        for (int row : marksOf (press (*panel->setupButton)))
            EXPECT_EQ (row, 0) << interval;
        closeCallOuts();
    }

    // Manual: written, not committed; Automatic: committed.
    c.auto_tone_mode_new = false;
    choose (press (*panel->setupButton), 4);
    EXPECT_EQ (c.tone_transpose_interval, 4);
    EXPECT_FALSE (committedSinceMark());
    EXPECT_EQ (panel->setupButton->getButtonText(), "M3 (2)");
    closeCallOuts();
    c.auto_tone_mode_new = true;
    choose (press (*panel->setupButton), 12);
    EXPECT_EQ (c.tone_transpose_interval, 12);
    EXPECT_TRUE (committedSinceMark());
}

TEST_F (ExerciseChoosersTest, ScaleChooserListsCategoriesInNameOrderAndMarksTheLastScaleOfTheName)
{
    auto& state = *AppState::getInstance();
    auto& c = config();
    // The kind is not set here, so the test relies on the fixture starting with scales behind the
    // setup button.
    c.scale_name = "Major";
    auto& chooser = press (*panel->setupButton);
    expectRows (chooser, { { "Common", noId, true },
                           { "Major", noId },
                           { "Modes", noId, true },
                           { "Dorian", noId },
                           { "Major", noId } });
    const auto* second = chooserPayload<ScaleItemData> (&chooser, 4);
    ASSERT_NE (second, nullptr);
    // The index is the scale's place in the manager, not its row: the second "Major" was added
    // third, hence 2, and sits in row 4.
    EXPECT_EQ (second->index, 2);
    EXPECT_EQ (chooserPayload<ScaleItemData> (&chooser, 2), nullptr);
    EXPECT_EQ (chooserPayload<GenericItemData> (&chooser, 4), nullptr);
    // The setting holds only a name, so rows 1 and 4 both match "Major"; one mark is expected, on
    // the later row.
    EXPECT_EQ (marksOf (chooser), std::vector<int> ({ 4 }));
    closeCallOuts();

    // A scale of a later category, after the empty one, is marked on its own row.
    c.scale_name = "Dorian";
    auto& dorian = press (*panel->setupButton);
    // Common, Major, Modes, Dorian are rows 0 to 3. The empty "Jazz" adds no row and must not
    // shift the mark.
    EXPECT_EQ (marksOf (dorian), std::vector<int> ({ 3 }));
    // Choosing writes the setting, the index and the exercise, and always commits.
    c.auto_tone_mode_new = false;
    // Row 1 is the unnamed category's "Major", so index 0 is expected, although reopening on that
    // name would mark row 4.
    choose (dorian, 1);
    EXPECT_EQ (c.scale_name, "Major");
    EXPECT_EQ (state.currentScaleIndex, 0);
    EXPECT_EQ (exercise().scale_name, "Major");
    EXPECT_TRUE (committedSinceMark());
    EXPECT_EQ (panel->setupButton->getButtonText(), "Major");
    closeCallOuts();

    c.scale_name = "Locrian";
    EXPECT_TRUE (marksOf (press (*panel->setupButton)).empty());
    closeCallOuts();

    // Indices out of range name the first scale; with no scales, the built-in one.
    state.scaleManager->scaleIndicesByCategory["Jazz"] = { 9, -1 };
    auto& outOfRange = press (*panel->setupButton);
    // "Jazz" now has two entries and sorts before "Modes", so its header is row 2 and its scales
    // are rows 3 and 4. Index 9 lies past the three scales and -1 before them.
    EXPECT_EQ (outOfRange.getItems()[3].name, "Major");
    EXPECT_EQ (outOfRange.getItems()[4].name, "Major");
    closeCallOuts();
    auto* empty = new KavoAudio::ScaleManager();
    // The category refers to index 0 of a manager that holds no scale, so the row's name can only
    // come from the built-in one.
    empty->scaleIndicesByCategory["Any"] = { 0 };
    delete std::exchange (state.scaleManager, empty);
    expectRows (press (*panel->setupButton), { { "Any", noId, true }, { "Major", noId } });
}

TEST_F (ExerciseChoosersTest, RangeChooserOffersTonicToSevenOctavesAndMarksOnlyWhatItOffers)
{
    exercise().octaves = 3;
    auto& chooser = press (*panel->rangeButton);
    // The payload is the value written to octaves. Ranges shorter than an octave use negative
    // codes, and whole octaves stand for themselves.
    expectRows (chooser, { { "Tonic Note Only", -12 },
                           { "To P4 Interval", -1 },
                           { "To P5 Interval", -2 },
                           { "1 Octave", 1, false, true },
                           { "2 Octaves", 2 },
                           { "3 Octaves", 3 },
                           { "4 Octaves", 4 },
                           { "5 Octaves", 5 },
                           { "6 Octaves", 6 },
                           { "7 Octaves", 7 } });
    // Three short ranges come first, so n octaves sit in row n + 2: 3 gives row 5.
    EXPECT_EQ (marksOf (chooser), std::vector<int> ({ 5 }));
    EXPECT_FALSE (chooser.disabledRowsAsHeaders);
    closeCallOuts();

    // Pairs of an octaves value and the rows it marks. 0 shares row 2 with -2, the fifth; 8, 16
    // and -5 are not offered and leave the list unmarked.
    const std::pair<int, std::vector<int>> marks[] = { { -12, { 0 } }, { -1, { 1 } }, { -2, { 2 } },
                                                       { 0, { 2 } },   { 1, { 3 } },  { 7, { 9 } },
                                                       { 8, {} },      { 16, {} },    { -5, {} } };
    for (const auto& [octaves, rows] : marks)
    {
        exercise().octaves = octaves;
        EXPECT_EQ (marksOf (press (*panel->rangeButton)), rows) << octaves;
        closeCallOuts();
    }

    // Always committed, in Manual mode too.
    config().auto_tone_mode_new = false;
    choose (press (*panel->rangeButton), 0);
    EXPECT_EQ (exercise().octaves, -12);
    EXPECT_TRUE (committedSinceMark());
    config().auto_tone_mode_new = true;
    EXPECT_TRUE (kittest::runMessageLoopUntil ([this] { return lastChooser() == nullptr; }));
    // The label is read after an explicit refresh. It shows a shorter text than the chosen row,
    // "Tonic" for "Tonic Note Only".
    panel->updateState();
    EXPECT_EQ (panel->rangeText->getText(), "Tonic");
}

TEST_F (ExerciseChoosersTest, PatternChooserStaysOpenAndMarksTheDirectionAndEverySwitch)
{
    auto& e = exercise();
    // Direction ids run from 0 to 3, so 7 selects none and the only mark left is the switch in row
    // 5.
    e.pattern_id = 7;
    e.return_to_root = true;
    auto& chooser = press (*panel->patternButton);
    // Payloads 0 to 3 are pattern ids, of which one applies at a time; 100 and above stand for
    // switches that turn on and off independently.
    expectRows (chooser, { { "Up", 0 },
                           { "Down", 1 },
                           { "Up/Down", 2 },
                           { "Down/Up", 3 },
                           { "2x Root Length", 100, false, true },
                           { "Intervals Return to Root", 200, false, true },
                           { "Ensure Last Note when Looping", 250 },
                           { "Vastrel Turn", 300, false, true } });
    EXPECT_EQ (marksOf (chooser), std::vector<int> ({ 5 })) << "no direction for pattern 7";
    EXPECT_FALSE (chooser.dismissOnSelect);

    struct Step
    {
        int row;
        std::vector<int> marks;
    };
    // The steps run on one open chooser and each builds on the marks before it. Rows 0 to 3
    // replace one another, so row 0 removes the mark of row 3 and keeps the switches. Rows 4 to 7
    // toggle: row 4 comes twice and ends off, and row 5 starts on and is turned off by its single
    // step.
    for (const auto& step :
         { Step{ 3, { 3, 5 } }, Step{ 4, { 3, 4, 5 } }, Step{ 6, { 3, 4, 5, 6 } }, Step{ 5, { 3, 4, 6 } },
           Step{ 7, { 3, 4, 6, 7 } }, Step{ 0, { 0, 4, 6, 7 } }, Step{ 4, { 0, 6, 7 } } })
    {
        choose (chooser, step.row);
        EXPECT_EQ (marksOf (chooser), step.marks) << "after row " << step.row;
        EXPECT_TRUE (committedSinceMark());
    }
    EXPECT_EQ (e.pattern_id, 0);
    EXPECT_FALSE (e.double_len_tonic);
    EXPECT_FALSE (e.return_to_root);
    EXPECT_TRUE (e.ensure_last);
    EXPECT_TRUE (e.vastrel_turnaround);
    // The text names the direction and the Vastrel turn; the "ensure last" switch is on as well
    // but does not appear in it.
    EXPECT_EQ (panel->patternButton->getButtonText(), "Up Vas");
    kittest::runMessageLoop (50);
    EXPECT_EQ (lastChooser(), &chooser) << "still open";
}

TEST_F (ExerciseChoosersTest, IntervalAndScaleChoosersKeepInsideASmallSafeArea)
{
    // Rows are 32 + 2 high; the limit is the safe area less 10 across and 24 down.
    panel->safeFitArea = [] (const juce::Component*) { return juce::Rectangle<int> (0, 0, 90, 150); };
    config().tone_transpose_with_scale = false;
    auto& intervals = press (*panel->setupButton);
    EXPECT_EQ (intervals.getWidth(), 80);
    // 150 - 24 = 126, far less than the 13 rows need (13 x 34 = 442), so the height is cut to the
    // limit.
    EXPECT_EQ (intervals.getHeight(), 126);
    closeCallOuts();

    config().tone_transpose_with_scale = true;
    auto& scales = press (*panel->setupButton);
    // Only an upper bound, as the width may come out narrower than the limit. The height is exact
    // because five rows need 170 and are cut to 126.
    EXPECT_LE (scales.getWidth(), 80);
    EXPECT_EQ (scales.getHeight(), 126);
    closeCallOuts();

    // A roomy area leaves the full height; the range chooser has no limit at all.
    panel->safeFitArea = [] (const juce::Component*) { return juce::Rectangle<int> (0, 0, 1000, 2000); };
    config().tone_transpose_with_scale = false;
    EXPECT_EQ (press (*panel->setupButton).getHeight(), 13 * 34);
    closeCallOuts();
    panel->safeFitArea = [] (const juce::Component*) { return juce::Rectangle<int> (0, 0, 90, 100); };
    // All ten rows keep their height, 340, although the area is only 100 high.
    EXPECT_EQ (press (*panel->rangeButton).getHeight(), 10 * 34);
}

TEST_F (ExerciseChoosersTest, LaunchedBoxesPointAtTheirButtonsAndCloseInTheBackground)
{
    config().auto_tone_mode_new = true;
    // The casts give the list one element type, since the buttons are not all held as plain
    // juce::Button pointers.
    for (auto* button : { (juce::Button*)panel->modeButton.get(), (juce::Button*)panel->setupButton.get(),
                          (juce::Button*)panel->rangeButton.get(), (juce::Button*)panel->patternButton.get() })
    {
        auto& chooser = press (*button);
        auto* box = panel->lastCallout.getComponent();
        ASSERT_NE (box, nullptr);
        // With top as parent, the box's bounds are in top's coordinates and can be compared
        // directly with buttonArea below.
        EXPECT_EQ (box->getParentComponent(), &top);
        auto* kavoBox = dynamic_cast<KavoCallOutBox*> (box);
        ASSERT_NE (kavoBox, nullptr);
        EXPECT_TRUE (kavoBox->isDismissedInBackground());
        EXPECT_EQ (chooser.getRowHeight(), AutoExerciseMainView::chooserRowHeight);
        // The box touches the button's area (where its arrow points) and leaves it free.
        const auto buttonArea = top.getLocalArea (button, button->getLocalBounds());
        EXPECT_TRUE (box->getBounds().expanded (2).intersects (buttonArea)) << button->getTitle();
        // Tests the chooser rather than the box, because the box's own bounds take in the arrow
        // and may reach the button.
        EXPECT_FALSE (top.getLocalArea (&chooser, chooser.getLocalBounds()).intersects (buttonArea));
        EXPECT_TRUE (top.getLocalBounds().contains (box->getBounds()));
        closeCallOuts();
    }

    // In front, a box stays over several checks; in the background it closes.
    press (*panel->rangeButton);
    // Three check periods pass, so a box that closed wrongly while in front would be gone by now.
    kittest::runMessageLoop (3 * KavoCallOutBox::backgroundCheckMs);
    EXPECT_NE (lastChooser(), nullptr);
    // From here the fixture reports the program as being in the background. The box notices at its
    // next periodic check, so the wait below polls, for up to ten periods.
    inFront = false;
    EXPECT_TRUE (kittest::runMessageLoopUntil ([this] { return panel->lastCallout == nullptr; },
                                               10 * KavoCallOutBox::backgroundCheckMs));
}

using ExerciseChoosersScreens = exercisetest::OnTheProgramsState<ExerciseChoosersTest>;

TEST_F (ExerciseChoosersScreens, ChooserScreens)
{
    // These values give the interval, scale, range and pattern pictures a marked row each.
    config().scale_name = "Dorian";
    config().tone_transpose_interval = 7;
    exercise().octaves = 2;
    exercise().pattern_id = 2;
    exercise().return_to_root = true;
    auto shoot = [this] (juce::Button& button, const char* name)
    {
        auto& chooser = press (button);
        // Drawn at the size the chooser took when it opened, so the picture shows the layout as
        // launched.
        widgettest::writeScreen (chooser, chooser.getWidth(), chooser.getHeight(), name);
        closeCallOuts();
    };
    shoot (*panel->modeButton, "ExerciseKindChooser");
    // Switches what the setup button opens, so the same button yields the interval picture here
    // and the scale picture after the flag is set back.
    config().tone_transpose_with_scale = false;
    shoot (*panel->setupButton, "ExerciseIntervalChooser");
    config().tone_transpose_with_scale = true;
    shoot (*panel->setupButton, "ExerciseScaleChooser");
    shoot (*panel->rangeButton, "ExerciseRangeChooser");
    shoot (*panel->patternButton, "ExercisePatternChooser");
}
