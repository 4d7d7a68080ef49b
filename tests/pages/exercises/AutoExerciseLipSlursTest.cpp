// The lip-slur setup of the exercise panel and its start-key and instrument
// pop-ups, opened from the setup button as a user opens them.
#include "AutoExerciseTestSupport.h"
#include "pages/exercises/GenericItemData.h"
#include "support/FakeMainComponentServices.h"
#include "support/gui/ScreenShots.h"

using exercisetest::ExerciseChooserTest;

namespace
{
// Marks a row without payload in the id comparisons below. It has to lie outside the real row ids,
// which run from 15 down to -7 in these tests; -1 would not do, since two of the pop-ups use it as
// an id.
constexpr int noId = -1000;

juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// The notation is passed explicitly, so an expected name stays the same when a test switches
// config() to another notation, as the Movable Do case does.
juce::String nameOnly (int note, AccidentalOverride accidentals = kAccidentalsOwn)
{
    return KavoAudio::TuningManager::getNoteNameOnly (note, true, kNotationEnglish, accidentals);
}

// A missing payload becomes noId instead of a null pointer, so headers and text rows can be
// compared in the same loop as rows that can be chosen.
int idOf (GenericItemChooser& chooser, int row)
{
    const auto* data = chooserPayload<GenericItemData> (&chooser, row);
    return data != nullptr ? data->value : noId;
}

/** The row of the chooser whose payload is id; -1 when none is. */
int rowOf (GenericItemChooser& chooser, int id)
{
    // Searching from the top makes the first match win. Asking for noId would therefore return the
    // first header, so the row of plain text is found from its neighbour's id instead.
    for (int row = 0; row < chooser.getItems().size(); ++row)
        if (idOf (chooser, row) == id)
            return row;
    return -1;
}
} // namespace

// Fixture for the nested choosers: openLipSlurs() presses the setup button, openNested() chooses a
// row that opens a further pop-up, and both read the result back from the children of top. The
// references they return are good only while the call-out stays open, so a test that calls
// closeCallOuts() has to fetch the chooser again.
class LipSlurSetupTest : public ExerciseChooserTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the lines after it write through config() and
        // panel.
        ExerciseChooserTest::SetUp();
        config().tone_use_harm_series = true;
        config().last_autoscale_brassindex = 0;
        config().last_autoscale_brassinstindex = 0;
        // Family 0 and instrument 0 are what the panel falls back on when the exercise names no
        // instrument; the first test shows them to be the B-flat trumpet.
        panel->brassFamilyIndex = panel->brassInstrumentIndex = 0;
    }

    /** A B-flat trumpet exercise, written a tone above the sound. */
    void useTrumpet()
    {
        exercise().brass_family = 100;
        exercise().brass_inst = 100;
        // A shown note is the sounding note minus transpose_note, so sounding 46 is written 46 -
        // (-2) = 48. Expectations for this trumpet are two semitones above the stored start keys.
        config().transpose_note = -2;
    }

    /** The choosers of the open call-outs, oldest first. */
    std::vector<GenericItemChooser*> openChoosers()
    {
        // The order comes from the child list of top, which JUCE keeps from back to front. A
        // call-out opened last is in front and so ends the list, which is why the helpers below
        // take back().
        std::vector<GenericItemChooser*> choosers;
        for (auto* c : top.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (c); box != nullptr && box->getNumChildComponents() > 0)
                if (auto* chooser = dynamic_cast<GenericItemChooser*> (box->getChildComponent (0)))
                    choosers.push_back (chooser);
        return choosers;
    }

    GenericItemChooser& openLipSlurs()
    {
        // Calling onClick directly runs the handler before the next line, so the chooser can be
        // looked up without running the message loop.
        panel->setupButton->onClick();
        const auto choosers = openChoosers();
        // An exception is used because GoogleTest's ASSERT macros return without a value and
        // cannot stand in a function that returns a reference.
        if (choosers.empty())
            throw std::logic_error ("no lip-slur chooser");
        return *choosers.back();
    }

    /** Chooses the lip-slur row with that id and returns the nested pop-up it opened. */
    GenericItemChooser& openNested (GenericItemChooser& lipSlurs, int id)
    {
        // Counting before and after shows that the pop-up was added while its parent stayed open.
        // One that replaced the lip-slur chooser would leave the count unchanged and end in the
        // exception.
        const auto before = openChoosers().size();
        choose (lipSlurs, rowOf (lipSlurs, id));
        const auto choosers = openChoosers();
        if (choosers.size() != before + 1)
            throw std::logic_error ("no nested pop-up");
        return *choosers.back();
    }

    // Headers and text rows are included, so an index into the result is also the row number in
    // the chooser.
    static juce::StringArray texts (GenericItemChooser& chooser)
    {
        juce::StringArray t;
        for (auto& item : chooser.getItems())
            t.add (item.name);
        return t;
    }
};

//==============================================================================
TEST_F (LipSlurSetupTest, RowsFollowTheInstrumentTheStartKeysAndThePlayOrder)
{
    const auto arrow = utf8 (" \xe2\x86\x92 ");

    // No start keys, an exercise naming no instrument: the remembered B-flat trumpet,
    // partials over its lowest pedal note 40.
    exercise().brass_family = exercise().brass_inst = 999;
    {
        // Family and instrument 999 match nothing, so the remembered indices decide. Over pedal 40
        // the partials lie 0, 12, 19, 24, 28, 31, 34 and 36 semitones up, which gives 40, 52, 59,
        // 64, 68, 71, 74 and 76.
        auto& chooser = openLipSlurs();
        const juce::StringArray expected{ "Instrument",
                                          utf8 ("Trumpet (B\xe2\x99\xad)"),
                                          "Start Keys",
                                          "Select Start Keys",
                                          "Harmonic Series (Lip Slurs)",
                                          "8th Partial(" + name (76) + ")",
                                          "7th Partial(" + name (74) + ")",
                                          "6th Partial(" + name (71) + ")",
                                          "5th Partial(" + name (68) + ")",
                                          "4th Partial(" + name (64) + ")",
                                          "3rd Partial(" + name (59) + ")",
                                          "2nd Partial(" + name (52) + ")",
                                          "1st Partial (Pedal)(" + name (40) + ")",
                                          "Play Order",
                                          "Select Partials Above",
                                          "Clear Items",
                                          "Options",
                                          "Play Intermediate Partials",
                                          "Show High Partials (8-11)",
                                          "Show Very High Partials (12-16)" };
        EXPECT_EQ (texts (chooser), expected);
        // Ids of partials count from zero, so the 8th partial has id 7 and the pedal id 0.
        // Negative ids are commands: -2 and -3 open the nested pop-ups, -6 clears the play order,
        // and -4, -5 and -7 are the switches.
        const int ids[] = { noId, -2, noId, -3, noId, 7, 6, 5, 4, 3, 2, 1, 0, noId, noId, -6, noId, -7, -4, -5 };
        for (int row = 0; row < (int)std::size (ids); ++row)
        {
            const auto& item = chooser.getItems().getReference (row);
            EXPECT_EQ (idOf (chooser, row), ids[row]) << row;
            EXPECT_EQ (item.disabled, ids[row] == noId && row != 14) << row; // headers; the play order is text
            // The arrow belongs to the two rows that open a further pop-up, Instrument and Start
            // Keys.
            EXPECT_EQ (item.accessory == GenericItemChooserItem::disclosureAccessory, row == 1 || row == 3) << row;
            EXPECT_TRUE (item.secondaryText.isEmpty()) << row;
        }
        // Rows 3 and 14 list what has been chosen and can grow long, hence their two lines.
        EXPECT_TRUE (chooser.getItems()[3].twoLines && chooser.getItems()[14].twoLines);
        EXPECT_TRUE (marksOf (chooser).empty());
        EXPECT_EQ (chooser.getRowHeight(), AutoExerciseMainView::chooserRowHeight);
        // Choosing must leave the list open, since a play order is built by choosing several
        // partials one after the other.
        EXPECT_TRUE (chooser.multipleSelection && !chooser.dismissOnSelect && chooser.keepSelectionOnClick);
        closeCallOuts();
    }

    // No instrument selected at all: the partials over note 60.
    panel->brassFamilyIndex = 99;
    {
        // Index 99 lies outside the families and the exercise still names none, so the instrument
        // row is empty and the pedal falls back to 60.
        auto& chooser = openLipSlurs();
        EXPECT_EQ (chooser.getItems()[1].name, "");
        EXPECT_EQ (chooser.getItems()[12].name, "1st Partial (Pedal)(" + name (60) + ")");
        closeCallOuts();
    }

    // A B-flat trumpet with two keys and a play order using partial 0 twice; written pitch.
    useTrumpet();
    exercise().HarmonicSeriesStartKeys = { 46, 44 };
    // The list holds zero-based partials in playing order, and a repeated one is kept.
    exercise().HarmonicSeriesList = { 0, 2, 0 };
    exercise().harmonic_intermediate = true;
    {
        auto& chooser = openLipSlurs();
        // Opening the setup looked up family 100 of the exercise and replaced the index 99 left by
        // the block above.
        EXPECT_EQ (panel->brassFamilyIndex, 0);
        EXPECT_EQ (chooser.getItems()[1].name, utf8 ("Trumpet (B\xe2\x99\xad)"));
        EXPECT_EQ (chooser.getItems()[3].name, nameOnly (48) + ", " + nameOnly (46));
        // A partial shows its places in the play order, counted from one: partial 0 is first and
        // third, partial 2 second.
        EXPECT_EQ (chooser.getItems()[12].secondaryText, "#1,3");
        EXPECT_EQ (chooser.getItems()[10].secondaryText, "#2");
        EXPECT_EQ (chooser.getItems()[11].secondaryText, "");
        // The partials stand over the first start key, 46: the 3rd sounds 46 + 19 = 65 and is
        // written 67. The second key, 44, has no part in these names.
        EXPECT_EQ (chooser.getItems()[10].name, "3rd Partial(" + name (67) + ")");
        EXPECT_EQ (chooser.getItems()[14].name,
                   "1 (" + name (48) + ")" + arrow + "3(" + name (67) + ")" + arrow + "1(" + name (48) + ")");
        EXPECT_EQ (marksOf (chooser), std::vector<int> ({ 17 }));
        closeCallOuts();
    }

    // Both display switches: sixteen partials, highest first; their switches marked.
    config().show_autoscale_high_partials = config().show_autoscale_vhigh_partials = true;
    exercise().harmonic_intermediate = false;
    auto& chooser = openLipSlurs();
    // Eight more partials make 20 + 8 = 28 rows, which moves the two display switches to rows 26
    // and 27. The assertion also guards the indexed reads that follow.
    ASSERT_EQ (chooser.getItems().size(), 28);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (idOf (chooser, 5 + i), 15 - i);
    // The 16th partial is four octaves up: 46 + 48 = 94, written 96.
    EXPECT_EQ (chooser.getItems()[5].name, "16th Partial(" + name (96) + ")");
    EXPECT_EQ (marksOf (chooser), std::vector<int> ({ 26, 27 }));
    // Only the very high ones: the 16th to 12th, then the 8th.
    closeCallOuts();
    config().show_autoscale_high_partials = false;
    auto& veryHigh = openLipSlurs();
    // Rows 5 to 9 hold ids 15 to 11, and the next row drops straight to id 7 because ids 8 to 10
    // belong to the switch that is off.
    EXPECT_EQ (idOf (veryHigh, 9), 11);
    EXPECT_EQ (idOf (veryHigh, 10), 7);
}

TEST_F (LipSlurSetupTest, ChoicesAppendClearAndSwitchCommittingOnlyWhatChangesTheNotes)
{
    useTrumpet();
    exercise().HarmonicSeriesStartKeys = { 46 };
    auto& chooser = openLipSlurs();
    double tempo = 61.0;
    // Each choice ends with a refresh: the tempo field shows a tempo set just before.
    auto chooseId = [&] (int id)
    {
        // The tempo is written to the settings without telling the panel, so the field can show it
        // only if the choice itself caused a refresh. Raising it by one for each call keeps an
        // earlier refresh from passing for a new one.
        config().tempo = ++tempo;
        choose (chooser, rowOf (chooser, id));
        EXPECT_EQ (panel->tempoField.getText(), juce::String ((int)tempo)) << "refreshed after " << id;
    };

    chooseId (1);
    chooseId (1);
    EXPECT_EQ (exercise().HarmonicSeriesList, (std::vector<int>{ 1, 1 }));
    EXPECT_EQ (chooser.getItems()[rowOf (chooser, 1)].secondaryText, "#1,2");
    EXPECT_TRUE (committedSinceMark());

    const int rows = chooser.getItems().size();
    chooseId (-4);
    EXPECT_TRUE (config().show_autoscale_high_partials);
    // The first switch adds the 9th to 11th partials, three rows; the second adds the 12th to
    // 16th, five more, hence rows + 8.
    EXPECT_EQ (chooser.getItems().size(), rows + 3);
    chooseId (-5);
    EXPECT_EQ (chooser.getItems().size(), rows + 8);
    chooseId (-7);
    EXPECT_TRUE (exercise().harmonic_intermediate);
    EXPECT_EQ (marksOf (chooser).size(), 3u);
    // Counts from the previous commit check, so it covers the three switches alone,
    // harmonic_intermediate among them.
    EXPECT_FALSE (committedSinceMark()) << "switches only rebuild";

    // Rebuilt in place: the list keeps its scroll position.
    EXPECT_EQ (chooser.getHeight(), AutoExerciseMainView::lipSlurChooserMaxHeight);
    auto& viewport = *kittest::listOf (chooser).getViewport();
    viewport.setViewPosition (0, 200);
    chooseId (3);
    EXPECT_EQ (viewport.getViewPositionY(), 200);
    EXPECT_TRUE (committedSinceMark());

    // A row without payload does nothing.
    choose (chooser, rowOf (chooser, -6) - 1);
    EXPECT_EQ (exercise().HarmonicSeriesList.size(), 3u);

    chooseId (-6);
    EXPECT_TRUE (exercise().HarmonicSeriesList.empty());
    EXPECT_TRUE (committedSinceMark());
    EXPECT_EQ (chooser.getItems()[rowOf (chooser, -6) - 1].name, "Select Partials Above");
    EXPECT_EQ (panel->setupButton->getButtonText(), "Setup Partials...");

    // Still open, and the last call-out of the panel's other choosers is untouched.
    kittest::runMessageLoop (30);
    EXPECT_EQ (openChoosers().size(), 1u);
    EXPECT_EQ (panel->lastCallout, nullptr);
}

TEST_F (LipSlurSetupTest, StartKeyPopupNamesWrittenPedalsAndRefreshesTheSetup)
{
    useTrumpet();
    auto& lipSlurs = openLipSlurs();
    auto& keys = openNested (lipSlurs, -3);
    EXPECT_EQ (panel->lastCallout, nullptr);
    // The trumpet's pedals sound from 46 down to 40 and are written 48 down to 42. A note between
    // two naturals gets both its flat and its sharp name.
    const juce::StringArray expected{
        "Start Keys",          nameOnly (48),
        nameOnly (47),         nameOnly (46, kAccidentalsFlats) + " / " + nameOnly (46, kAccidentalsSharps),
        nameOnly (45),         nameOnly (44, kAccidentalsFlats) + " / " + nameOnly (44, kAccidentalsSharps),
        nameOnly (43),         nameOnly (42, kAccidentalsFlats) + " / " + nameOnly (42, kAccidentalsSharps),
        "Select Key(s) Above", "Clear Keys"
    };
    EXPECT_EQ (texts (keys), expected);
    EXPECT_EQ (keys.getItems()[1].name, "C");
    EXPECT_EQ (keys.getItems()[3].name, utf8 ("B\xe2\x99\xad / A\xe2\x99\xaf"));
    EXPECT_EQ (keys.getItems()[7].name, utf8 ("G\xe2\x99\xad / F\xe2\x99\xaf"));
    for (int row = 1; row <= 7; ++row)
        EXPECT_EQ (idOf (keys, row), 47 - row);
    EXPECT_TRUE (keys.getItems()[8].separator && keys.getItems()[8].twoLines);
    // Ids belong to their own pop-up: here -1 clears the keys, while in the instrument pop-up it
    // is the first instrument.
    EXPECT_EQ (idOf (keys, 9), -1);
    EXPECT_GE (keys.getWidth(), AutoExerciseMainView::startKeysMinWidth);

    // A key shows at once in the setup's start-key row and its place in the pop-up.
    choose (keys, 3);
    choose (keys, 1);
    choose (keys, 3);
    EXPECT_EQ (exercise().HarmonicSeriesStartKeys, (std::vector<int>{ 44, 46, 44 }));
    EXPECT_EQ (keys.getItems()[3].secondaryText, "#1,3");
    EXPECT_EQ (keys.getItems()[1].secondaryText, "#2");
    EXPECT_EQ (lipSlurs.getItems()[3].name, nameOnly (46) + ", " + nameOnly (48) + ", " + nameOnly (46));
    EXPECT_EQ (keys.getItems()[8].name, lipSlurs.getItems()[3].name);
    EXPECT_TRUE (committedSinceMark());
    choose (keys, 9);
    EXPECT_TRUE (exercise().HarmonicSeriesStartKeys.empty());
    EXPECT_EQ (lipSlurs.getItems()[3].name, "Select Start Keys");
    closeCallOuts();

    // Movable Do names after the key: D as the key writes 46 as 44.
    config().notation_type = kNotationMoveableDoAsc;
    config().key_note = 2.0f;
    auto& movable = openNested (openLipSlurs(), -3);
    // Row 1 is still the pedal 46, and 46 - 2 = 44. It now falls between two naturals and so has
    // two names, where the same row read C above.
    EXPECT_EQ (movable.getItems()[1].name,
               nameOnly (44, kAccidentalsFlats) + " / " + nameOnly (44, kAccidentalsSharps));
    closeCallOuts();

    // No valid family: an empty pop-up.
    exercise().brass_family = 999;
    // Both sources have to fail for the list to be empty: the exercise's family is unknown and the
    // remembered index is out of range.
    panel->brassFamilyIndex = 42;
    EXPECT_EQ (openNested (openLipSlurs(), -3).getItems().size(), 0);
}

TEST_F (LipSlurSetupTest, InstrumentPopupChoosesInstrumentsAndFamiliesAndTheTransposition)
{
    // Stands in for the main component during the test and records the page refreshes in updates,
    // so the length of that list tells how many a choice caused.
    mvtest::FakeMainComponentServices services;
    useTrumpet();
    auto& lipSlurs = openLipSlurs();
    auto& instruments = openNested (lipSlurs, -2);
    auto t = texts (instruments);
    ASSERT_EQ (t.size(), 14);
    EXPECT_EQ (t[0], "Instrument Family");
    EXPECT_EQ (t[1], "Trumpets");
    EXPECT_EQ (t[5], "Tubas");
    EXPECT_EQ (t[6], "Instrument");
    EXPECT_EQ (t[13], "Piccolo Trumpet (A)");
    // Families and instruments share one list and are told apart by sign: a family's id is its
    // index, an instrument's is -1 minus its index. Row 4 is thus family 3, and row 13 is
    // instrument 6 with id -7.
    EXPECT_EQ (idOf (instruments, 4), 3);
    EXPECT_EQ (idOf (instruments, 7), -1);
    EXPECT_EQ (idOf (instruments, 13), -7);
    EXPECT_EQ (marksOf (instruments), std::vector<int> ({ 1, 7 }));

    // An instrument: its id, index and transposition, and one refresh of the pages.
    choose (instruments, 9);
    EXPECT_EQ (exercise().brass_inst, 102);
    EXPECT_EQ (config().last_autoscale_brassinstindex, 2);
    EXPECT_EQ (config().transpose_note, 0);
    EXPECT_EQ (services.updates, std::vector<bool> ({ false }));
    EXPECT_EQ (marksOf (instruments), std::vector<int> ({ 1, 9 }));
    EXPECT_EQ (lipSlurs.getItems()[1].name, "Trumpet (C)");
    EXPECT_TRUE (committedSinceMark());

    // A family: no start keys, its first instrument and that one's transposition.
    exercise().HarmonicSeriesStartKeys = { 42 };
    choose (instruments, 2);
    EXPECT_EQ (exercise().brass_family, 200);
    EXPECT_EQ (exercise().brass_inst, 200);
    EXPECT_EQ (config().transpose_note, -7);
    EXPECT_EQ (config().last_autoscale_brassindex, 1);
    EXPECT_TRUE (exercise().HarmonicSeriesStartKeys.empty());
    EXPECT_EQ (services.updates, std::vector<bool> ({ false, false }));
    EXPECT_EQ (texts (instruments)[7], "French Horn (F)");
    EXPECT_EQ (marksOf (instruments), std::vector<int> ({ 2, 7 }));
    EXPECT_EQ (lipSlurs.getItems()[1].name, "French Horn (F)");
    closeCallOuts();

    // An exercise naming no family: the setup keeps the remembered instrument, the
    // pop-up takes the first family and marks no family.
    exercise().brass_family = 999;
    // The instrument number alone does not count without a known family: what the setup shows
    // comes from the indices 2 and 1 set below.
    exercise().brass_inst = 301;
    panel->brassFamilyIndex = 2;
    panel->brassInstrumentIndex = 1;
    auto& kept = openLipSlurs();
    EXPECT_EQ (kept.getItems()[1].name, utf8 ("Tenor Trombone (B\xe2\x99\xad/F)"));
    auto& first = openNested (kept, -2);
    EXPECT_EQ (texts (first)[7], utf8 ("Trumpet (B\xe2\x99\xad)"));
    EXPECT_TRUE (marksOf (first).empty());
    // Opening the instrument pop-up also moves the remembered family to the first one, which
    // merely opening the setup did not do.
    EXPECT_EQ (panel->brassFamilyIndex, 0);
}

TEST_F (LipSlurSetupTest, WithoutAMainComponentAnInstrumentChoiceStillApplies)
{
    useTrumpet();
    auto& instruments = openNested (openLipSlurs(), -2);
    choose (instruments, 8);
    EXPECT_EQ (exercise().brass_inst, 101);
    EXPECT_EQ (config().transpose_note, -3);
}

TEST_F (LipSlurSetupTest, NestedPopupsPointAtTheirRowAndStayOpenInFront)
{
    useTrumpet();
    auto& lipSlurs = openLipSlurs();
    auto* lipSlurBox = lipSlurs.getParentComponent();
    ASSERT_NE (dynamic_cast<KavoCallOutBox*> (lipSlurBox), nullptr);
    EXPECT_TRUE (dynamic_cast<KavoCallOutBox*> (lipSlurBox)->isDismissedInBackground());
    const auto buttonArea = top.getLocalArea (panel->setupButton.get(), panel->setupButton->getLocalBounds());
    // Both areas are in the coordinates of top. The box lies beside its target instead of over it,
    // so it is widened by two pixels to let touching edges count as an overlap.
    EXPECT_TRUE (lipSlurBox->getBounds().expanded (2).intersects (buttonArea));

    auto& keys = openNested (lipSlurs, -3);
    const auto rowArea = top.getLocalArea (&lipSlurs, lipSlurs.getRowArea (3));
    EXPECT_TRUE (keys.getParentComponent()->getBounds().expanded (2).intersects (rowArea)) << rowArea.toString();
    // Three check periods pass with the program in front, time enough for a wrong dismissal to
    // show. Once inFront is false, both call-outs have to go within ten periods.
    kittest::runMessageLoop (3 * KavoCallOutBox::backgroundCheckMs);
    EXPECT_EQ (openChoosers().size(), 2u);
    inFront = false;
    EXPECT_TRUE (kittest::runMessageLoopUntil ([this] { return openChoosers().empty(); },
                                               10 * KavoCallOutBox::backgroundCheckMs));
}

using LipSlurSetupScreens = exercisetest::OnTheProgramsState<LipSlurSetupTest>;

TEST_F (LipSlurSetupScreens, LipSlurScreens)
{
    useTrumpet();
    exercise().HarmonicSeriesStartKeys = { 46, 44 };
    exercise().HarmonicSeriesList = { 0, 2, 4 };
    auto shoot = [] (GenericItemChooser& chooser, const char* name)
    { widgettest::writeScreen (chooser, chooser.getWidth(), chooser.getHeight(), name); };
    auto& lipSlurs = openLipSlurs();
    shoot (lipSlurs, "LipSlurChooser");
    shoot (openNested (lipSlurs, -3), "LipSlurStartKeysPopup");
    // The start-key pop-up is not closed first. That does no harm, as openNested() compares with
    // the count taken just before its own choice.
    shoot (openNested (lipSlurs, -2), "LipSlurInstrumentPopup");
}
