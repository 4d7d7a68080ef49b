// The transposition chooser: its three lists, the quick buttons with their hold
// and delayed close, the notation choice and the concert A keypad.
#include "pages/tonegen/TransposeChooser.h"

#include "ChooserTestSupport.h"
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/RunningProgramState.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/NumericEntryView.h"

using tonegentest::ChooserTest;

namespace
{
// The fixture of these tests. A test builds the chooser with makeChooser() or openInCallOut(),
// works it with list clicks, clickQuick(), press() and release(), then compares the stored
// config(), the selected rows, the lit buttons and the count from takeAnnouncements(). Settings
// that shape the chooser's texts are stored before it is built.
class TransposeChooserTest : public ChooserTest
{
protected:
    /** A chooser at the size the sound page gives it, refreshed. */
    std::unique_ptr<TransposeChooser> makeChooser()
    {
        auto chooser = std::make_unique<TransposeChooser>();
        chooser->setSize (300, 360);
        chooser->refreshData();
        // Drops whatever building and refreshing announced, so that a later count covers just the
        // test's own actions.
        takeAnnouncements();
        return chooser;
    }

    /** The same in a call-out box. */
    TransposeChooser& openInCallOut() { return showInCallOut (makeChooser()); }

    /** Long enough for the close after a quick button, on a loaded machine too. */
    static constexpr int closeWaitMs = 2000;

    // An empty selection gives -1, the value the tables below use for "no row fits".
    static int selectedRow (const juce::ListBox& list)
    {
        return list.getSelectedRows().isEmpty() ? -1 : list.getSelectedRow();
    }

    // Reads the toggle states in slot order. Comparing the whole vector also catches a second
    // button lit beside the right one.
    static std::vector<bool> litButtons (const TransposeChooser& chooser)
    {
        std::vector<bool> lit;
        for (auto& b : chooser.quickButtons)
            lit.push_back (b->getToggleState());
        return lit;
    }

    // Button texts in slot order; the callers join them to compare the whole row as one string.
    static juce::StringArray quickTexts (const TransposeChooser& chooser)
    {
        juce::StringArray texts;
        for (auto& b : chooser.quickButtons)
            texts.add (b->getButtonText());
        return texts;
    }

    /** A click as the button delivers it (asynchronously). */
    static void clickQuick (TransposeChooser& chooser, int k)
    {
        // triggerClick() posts a message, so nothing is stored until the loop has run. The 10 ms
        // end well before the delayed close, which lets callers look at the chooser while it is
        // still shown.
        chooser.quickButtons[(size_t)k]->triggerClick();
        kittest::runMessageLoop (10);
    }

    // Hands the press straight to the chooser's mouseDown(), with an event made for the button of
    // slot k, from which the chooser has to find the slot. The button itself gets no mouse event,
    // so a press alone does not click it.
    static void press (TransposeChooser& chooser, int k)
    {
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        chooser.mouseDown (widgettest::mouseEvent (*chooser.quickButtons[(size_t)k], left));
    }
    // The counterpart of press(). It must follow a hold, because until then the chooser ignores
    // clicks of the quick buttons.
    static void release (TransposeChooser& chooser, int k)
    {
        chooser.mouseUp (widgettest::mouseEvent (*chooser.quickButtons[(size_t)k], {}));
    }
};
} // namespace

TEST_F (TransposeChooserTest, RowTextsInEnglishAndInTheIndianNotations)
{
    struct Case
    {
        int notation;
        int row;
        const char* text;
    };
    // Row r stands for r - 11 semitones, so row 9 is 9 - 11 = -2 and row 22 is +11. Carnatic
    // counts a black key as a half (B♭ is 6½), while Hindustani numbers black and white keys apart
    // (Kali 1, Safed 7).
    const Case cases[] = {
        { kNotationEnglish, 0, "D♭ (-11)" },   { kNotationEnglish, 9, "B♭ (-2)" },
        { kNotationEnglish, 11, "C (0)" },     { kNotationEnglish, 13, "D (+2)" },
        { kNotationEnglish, 22, "B (+11)" },   { kNotationFrench, 9, "B♭ (-2)" }, // plain names in every other notation
        { kNotationCarnatic, 11, "1 Kattai" }, { kNotationCarnatic, 9, "6½ Kattai" },
        { kNotationHindustani, 0, "Kali 1" },  { kNotationHindustani, 22, "Safed 7" },
    };
    for (const auto& c : cases)
    {
        config().notation_type = c.notation;
        // The setting and the global are changed together and before the chooser is built, since
        // its texts are read below without a refreshData().
        gNotationType = (NotationType)c.notation;
        TransposeChooser chooser;
        ASSERT_EQ (chooser.semitoneModel.getNumRows(), 23);
        EXPECT_EQ (chooser.semitoneModel.texts[c.row], juce::String::fromUTF8 (c.text)) << c.notation << " " << c.row;
    }

    // The last case left Hindustani in force, so the octave and instrument texts are shown here
    // not to follow the notation: the trumpet is still in "B♭".
    TransposeChooser chooser;
    // Row r stands for r - 3 octaves. Row 3, no shift, has an empty text.
    EXPECT_EQ (chooser.octaveModel.texts.joinIntoString ("|"), "-3 8ve|-2 8ve|-1 8ve||+1 8ve|+2 8ve|+3 8ve");
    ASSERT_EQ (chooser.instrumentModel.getNumRows(), 29);
    EXPECT_EQ (chooser.instrumentModel.getNameForRow (0), "[By Instrument]");
    EXPECT_EQ (chooser.instrumentModel.getNameForRow (14), "Bass Clarinet");
    EXPECT_EQ (chooser.instrumentModel.getNameForRow (21), juce::String::fromUTF8 ("B♭ Trumpet"));
    // Rows run from 0 to 28, so 29 is the first one past the end. A row outside on either side
    // gives an empty name.
    EXPECT_EQ (chooser.instrumentModel.getNameForRow (29), "");
    EXPECT_EQ (chooser.instrumentModel.getNameForRow (-1), "");
}

TEST_F (TransposeChooserTest, AClickStoresItsRowAndTheOtherListsFollow)
{
    auto chooser = makeChooser();
    auto& c = *chooser;
    struct Step
    {
        juce::ListBox* list;
        int row;
        int semitones, octaves;
        // The rows expected in the three lists after the click, -1 for no selection.
        int semitoneRow, octaveRow, instrumentRow;
    };
    // The steps build on each other: a click in one list keeps what the other settings hold, so
    // their order matters. The semitone row is semitones + 11 and the octave row octaves + 3,
    // except that no octave shift selects nothing. The instrument row is the first instrument
    // matching both numbers, unless an instrument was clicked itself.
    const Step steps[] = {
        { &c.semitoneList, 9, -2, 0, 9, -1, 11 },    // B♭: the first instrument in B♭ is the clarinet
        { &c.instrumentList, 14, -2, -1, 9, 2, 14 }, // Bass Clarinet
        { &c.instrumentList, 19, -2, -1, 9, 2, 19 }, // Tenor Sax, the same: the clicked row stays
        { &c.octaveList, 1, -2, -2, 9, 1, 16 },      // two octaves down: Contrabass Clarinet
        { &c.octaveList, 2, -2, -1, 9, 2, 14 },      // back: the first of Bass Clarinet and Tenor Sax
        { &c.semitoneList, 12, 1, -1, 12, 2, -1 },   // no instrument in D♭
        { &c.octaveList, 3, 1, 0, 12, -1, -1 },      // no shift: the octave list shows none
        { &c.instrumentList, 2, 0, 1, 11, 4, 2 },    // Piccolo
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.row);
        kittest::clickListRow (*s.list, s.row);
        EXPECT_EQ (config().transpose_note, s.semitones);
        EXPECT_EQ (config().transposeoctave, s.octaves);
        EXPECT_EQ (selectedRow (c.semitoneList), s.semitoneRow);
        EXPECT_EQ (selectedRow (c.octaveList), s.octaveRow);
        EXPECT_EQ (selectedRow (c.instrumentList), s.instrumentRow);
        // Two lists may move their selection to follow the clicked one. Those moves must not
        // announce again, so the count stays at one.
        EXPECT_EQ (takeAnnouncements(), 1);
    }

    // The header of the instrument list stands for nothing and marks nothing.
    kittest::clickListRow (c.instrumentList, 0);
    // The Piccolo step left 0 semitones and +1 octave, and both must survive the click on the
    // header.
    EXPECT_EQ (config().transpose_note, 0);
    EXPECT_EQ (config().transposeoctave, 1);
    // The selection returns to the Piccolo's row instead of resting on the header.
    EXPECT_EQ (selectedRow (c.instrumentList), 2);
    EXPECT_EQ (takeAnnouncements(), 0);
}

// A list acts when its row changes, not on the click as such. A repeated click must therefore not
// write the old value over one set meanwhile by another page.
TEST_F (TransposeChooserTest, ASecondClickOnTheSameRowDoesNothingEvenAfterAChangeElsewhere)
{
    auto chooser = makeChooser();
    kittest::clickListRow (chooser->semitoneList, 11);
    EXPECT_EQ (config().transpose_note, 0);
    takeAnnouncements();

    // The chooser is not refreshed, so its list still has row 11 selected while the setting has
    // moved on.
    config().transpose_note = 5; // another page changed it
    kittest::clickListRow (chooser->semitoneList, 11);
    EXPECT_EQ (config().transpose_note, 5);
    EXPECT_EQ (takeAnnouncements(), 0);

    // Each list remembers its own row.
    kittest::clickListRow (chooser->octaveList, 4);
    kittest::clickListRow (chooser->semitoneList, 10);
    // Row 10 stores 10 - 11 = -1, and the octave from row 4, 4 - 3 = +1, stays beside it.
    EXPECT_EQ (config().transpose_note, -1);
    EXPECT_EQ (config().transposeoctave, 1);
}

// Covers settings beyond the rows of the lists, -11 to +11 semitones and -3 to +3 octaves. A list
// without a fitting row must clear its selection, while the quick buttons are judged on their own.
TEST_F (TransposeChooserTest, ValuesTheListsCannotShowSelectNothingAndTheQuickButtonsStillLight)
{
    struct Case
    {
        int semitones, octaves;
        int semitoneRow, octaveRow;
        std::vector<bool> lit; // slots 0, -2, -9, +2
    };
    // In these cases a slot lights when the semitones equal it or lie exactly 12 away, whatever
    // the octave setting: -12 lights slot 0 even with -4 octaves. 48 is a multiple of 12 but not
    // 12 itself, so slot 0 stays dark.
    const Case cases[] = {
        { 14, 0, -1, -1, { false, false, false, true } }, // +14 is +2 an octave up
        { -12, -4, -1, -1, { true, false, false, false } },
        { 11, 3, 22, 6, { false, false, false, false } },
        { -11, -3, 0, 0, { false, false, false, false } },
        { 3, 4, 14, -1, { false, false, true, false } }, // -9 and +3: an octave apart
        { -2, 0, 9, -1, { false, true, false, false } },
        { 48, 1, -1, 4, { false, false, false, false } }, // four octaves is not one
    };
    // The last slot holds +2 instead of the factory -7, which gives the value 14 a slot exactly an
    // octave below it.
    config().quick_transpose = { 0, -2, -9, 2 };
    auto chooser = makeChooser();
    // A selection the lists made before must not stay behind.
    kittest::clickListRow (chooser->semitoneList, 5);
    // Both lists now have a selection, which the first case, 14 semitones and no octave, has to
    // clear.
    kittest::clickListRow (chooser->octaveList, 5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.semitones);
        config().transpose_note = c.semitones;
        config().transposeoctave = c.octaves;
        // The settings were written behind the chooser's back, so it has to be told to read them
        // again.
        chooser->refreshData();
        EXPECT_EQ (selectedRow (chooser->semitoneList), c.semitoneRow);
        EXPECT_EQ (selectedRow (chooser->octaveList), c.octaveRow);
        EXPECT_EQ (litButtons (*chooser), c.lit);
    }
}

TEST_F (TransposeChooserTest, QuickButtonsNameTheKeyOfAnyStoredValue)
{
    TransposeChooser factory;
    // The factory slots are 0, -2, -9 and -7. Folded into one octave they are 0, 10, 3 and 5,
    // which gives C, B♭, E♭ and F.
    EXPECT_EQ (quickTexts (factory).joinIntoString (" "), juce::String::fromUTF8 ("C B♭ E♭ F"));

    // Values far outside the lists still fold to a key: -14 + 24 = 10 is B♭, 14 - 12 = 2 is D, -61
    // + 72 = 11 is B and 48 - 48 = 0 is C.
    config().quick_transpose = { -14, 14, -61, 48 };
    TransposeChooser stored;
    EXPECT_EQ (quickTexts (stored).joinIntoString (" "), juce::String::fromUTF8 ("B♭ D B C"));
}

TEST_F (TransposeChooserTest, AQuickButtonStoresItsSlotAndClosesTheCallOutAfterADelay)
{
    // The chooser has been handed over to the box, so this reference must not be used once the box
    // has closed.
    auto& chooser = openInCallOut();
    ASSERT_NE (kittest::findCallOut (window), nullptr);

    clickQuick (chooser, 2);
    EXPECT_EQ (config().transpose_note, -9);
    // Slot 2 holds -9, and -9 + 11 is row 2.
    EXPECT_EQ (selectedRow (chooser.semitoneList), 2);
    EXPECT_EQ (selectedRow (chooser.instrumentList), 13); // Alto Clarinet
    EXPECT_EQ (litButtons (chooser), (std::vector<bool>{ false, false, true, false }));
    EXPECT_EQ (takeAnnouncements(), 1);

    // Checks the lower end of the delay: about 160 ms after the click the box must still be there.
    // The wait after it polls, so a slow machine costs time but does not fail the test.
    kittest::runMessageLoop (150);
    EXPECT_NE (kittest::findCallOut (window), nullptr); // the lit button shows a moment
    EXPECT_TRUE (
        kittest::runMessageLoopUntil ([this] { return kittest::findCallOut (window) == nullptr; }, closeWaitMs));
}

TEST_F (TransposeChooserTest, AQuickButtonEndsTheDialogItIsShownIn)
{
    auto chooser = makeChooser();
    // Taken before release(), because the dialog owns the chooser from then on. It is valid as
    // long as the dialog lives.
    auto* shown = chooser.get();
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (chooser.release());
    options.dialogTitle = "Transposition";
    auto* dialog = options.launchAsync();
    ASSERT_NE (dialog, nullptr);
    // Turns null when the dialog is deleted, so the wait below tells a deleted dialog from one
    // that is merely hidden.
    juce::Component::SafePointer<juce::DialogWindow> watched (dialog);
    ASSERT_TRUE (dialog->isCurrentlyModal());

    clickQuick (*shown, 1);
    EXPECT_EQ (config().transpose_note, -2);
    // Ending its modal state with a result closes and deletes the launched dialog.
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&watched] { return watched == nullptr; }, closeWaitMs));
}

// Three cases with neither a call-out box nor a dialog around the chooser: it hides itself, it
// stays because dismissOnQuick is off, or it is deleted first.
TEST_F (TransposeChooserTest, AQuickButtonWithoutASheetHidesTheChooserUnlessAskedNotTo)
{
    {
        auto chooser = makeChooser();
        // A new component starts out invisible. Without this line the check for a hidden chooser
        // would pass before anything had happened.
        chooser->setVisible (true);
        clickQuick (*chooser, 3);
        EXPECT_EQ (config().transpose_note, -7);
        EXPECT_TRUE (kittest::runMessageLoopUntil ([&chooser] { return !chooser->isVisible(); }, closeWaitMs));
    }
    {
        auto chooser = makeChooser();
        chooser->setVisible (true);
        chooser->dismissOnQuick = false;
        clickQuick (*chooser, 0);
        // Nothing is expected to happen, so there is nothing to poll for. The loop simply runs for
        // a fixed time, long enough for the close to come if it were still scheduled.
        kittest::runMessageLoop (450);
        EXPECT_EQ (config().transpose_note, 0);
        EXPECT_TRUE (chooser->isVisible());
    }
    {
        // Gone before the delay ends: the close finds nothing to close.
        auto chooser = makeChooser();
        clickQuick (*chooser, 1);
        // The delayed close is still pending here and must not reach into the deleted chooser. The
        // value was stored with the click and is not lost.
        chooser.reset();
        kittest::runMessageLoop (450);
        EXPECT_EQ (config().transpose_note, -2);
    }
}

// Follows the hold from press to release: the timer, the set-up list, the click that must be
// swallowed while the hold lasts, storing and resetting the slot, and the return to normal clicks.
TEST_F (TransposeChooserTest, AHoldOpensTheSetUpListWhoseItemsStoreOrResetTheSlot)
{
    auto& chooser = openInCallOut();
    // Changed without a refresh. The set-up list has to name the setting as it is when the list
    // opens, hence "D (+14)" below.
    config().transpose_note = 14;

    // A release before the hold time opens nothing.
    press (chooser, 1);
    // Holds the slot being pressed, and -1 again after the release.
    EXPECT_EQ (chooser.pressedQuickButton, 1);
    EXPECT_TRUE (chooser.isTimerRunning (TransposeChooser::holdTimerId));
    EXPECT_EQ (chooser.getTimerInterval (TransposeChooser::holdTimerId), 800);
    release (chooser, 1);
    EXPECT_FALSE (chooser.isTimerRunning (TransposeChooser::holdTimerId));
    EXPECT_EQ (chooser.pressedQuickButton, -1);

    // Searches the window anew on each call, so a null result means that the list has closed. The
    // chooser's own call-out box is passed over because its content is not a GenericItemChooser.
    auto setUpList = [this]
    {
        GenericItemChooser* list = nullptr;
        for (auto* c : window.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
                if (auto* items = dynamic_cast<GenericItemChooser*> (box->getChildComponent (0)))
                    list = items;
        return list;
    };

    press (chooser, 1);
    // Calling the callback directly saves the 800 ms wait. The callback has to stop the timer
    // itself, or the list would open again while the button is held.
    chooser.timerCallback (TransposeChooser::holdTimerId);
    EXPECT_FALSE (chooser.isTimerRunning (TransposeChooser::holdTimerId));
    auto* list = setUpList();
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (list->getItems().size(), 2);
    EXPECT_EQ (list->getItems()[0].name, "Set to: D (+14)");
    EXPECT_EQ (list->getItems()[1].name, "Reset to default");

    // The box stays open on a display that never gives the program the focus.
    kittest::runMessageLoop (450);
    ASSERT_EQ (setUpList(), list);

    // The release that ends the hold is not a click of the button.
    clickQuick (chooser, 1);
    release (chooser, 1);
    // Had the click counted, slot 1 would have stored its -2 here.
    EXPECT_EQ (config().transpose_note, 14);

    kittest::clickRow (*list, 0);
    EXPECT_EQ (config().quick_transpose[1], 14);
    EXPECT_EQ (chooser.quickButtons[1]->getButtonText(), "D");
    // Slot 1 now holds 14, the same as the current setting, so it lights without a click of its
    // own.
    EXPECT_EQ (litButtons (chooser), (std::vector<bool>{ false, true, false, false }));
    EXPECT_EQ (takeAnnouncements(), 1);
    kittest::runMessageLoop (50);
    EXPECT_EQ (setUpList(), nullptr);
    EXPECT_NE (kittest::findCallOut (window), nullptr); // the chooser's own box stays

    press (chooser, 1);
    chooser.timerCallback (TransposeChooser::holdTimerId);
    list = setUpList();
    ASSERT_NE (list, nullptr);
    kittest::clickRow (*list, 1);
    EXPECT_EQ (config().quick_transpose[1], -2);
    EXPECT_EQ (chooser.quickButtons[1]->getButtonText(), juce::String::fromUTF8 ("B♭"));
    // Back at -2 the slot is 16 semitones from the current 14, neither equal nor an octave away,
    // so its light goes out.
    EXPECT_EQ (litButtons (chooser), (std::vector<bool>{ false, false, false, false }));
    EXPECT_EQ (takeAnnouncements(), 1);
    // Ends the second hold. Without it the chooser would still take the next click as part of that
    // hold.
    release (chooser, 1);

    // After a plain press and release the button works as a button again.
    press (chooser, 0);
    release (chooser, 0);
    clickQuick (chooser, 0);
    EXPECT_EQ (config().transpose_note, 0);
}

TEST_F (TransposeChooserTest, NotationChoicesInTheirOrderWriteTheNotationOnce)
{
    // Display order, with the notation each entry chooses.
    const std::pair<const char*, int> expected[] = {
        { "English", 0 },
        { "English (♭)", 2 },
        { "English (♯)", 1 },
        { "Fixed Do Solfège (♭)", 5 },
        { "Fixed Do Solfège (♯)", 4 },
        { "French (♭)", 11 },
        { "French (♯)", 10 },
        { "Moveable Do Solfège", 6 },
        { "Moveable Do Solfège (Asc)", 7 },
        { "Moveable Do Solfège (Desc)", 8 },
        { "Northern European (-is)", 13 },
        { "Northern European (-es)", 14 },
        { "Carnatic", 15 },
        { "Hindustani", 16 },
        { "Japanese 1", 17 },
        { "Japanese 1 (♭)", 19 },
        { "Japanese 1 (♯)", 18 },
        { "Japanese 2", 20 },
        { "Japanese 2 (♭)", 22 },
        { "Japanese 2 (♯)", 21 },
    };
    auto chooser = makeChooser();
    auto& choice = chooser->notationChoice;
    ASSERT_EQ (choice.getNumItems(), (int)std::size (expected));
    for (int i = 0; i < choice.getNumItems(); ++i)
    {
        const auto text = juce::String::fromUTF8 (expected[i].first);
        // Calls the callback that the list would call, without opening one, so there is no list to
        // pass.
        choice.genericItemChooserSelected (nullptr, i); // the entry picked in its list
        EXPECT_EQ (choice.getItemText(), text);
        EXPECT_EQ (config().notation_type, expected[i].second) << text;
        EXPECT_EQ (config().notation_type_name, text);
        EXPECT_EQ ((int)gNotationType, expected[i].second);
        // A chosen name spells the notes as it says.
        EXPECT_EQ (KavoAudio::TuningManager::getNotationNameForType ((NotationType)config().notation_type), text);
        EXPECT_EQ (takeAnnouncements(), 1);
    }

    // Opening shows the stored notation.
    config().notation_type = kNotationFrenchSharp;
    chooser->refreshData();
    EXPECT_EQ (choice.getItemText(), juce::String::fromUTF8 ("French (♯)"));
}

TEST_F (TransposeChooserTest, TheNotationChooserStaysOpenWithoutTheFocus)
{
    auto chooser = makeChooser();
    window.addAndMakeVisible (*chooser);
    chooser->notationChoice.triggerClick();
    kittest::runMessageLoop (450); // the box would be gone within 200 ms if it asked for the focus
    auto* list = contentOfCallOut<GenericItemChooser>();
    ASSERT_NE (list, nullptr);
    // Row 12, counted from 0, is "Carnatic" in the display order above.
    kittest::clickRow (*list, 12);
    EXPECT_EQ (config().notation_type, kNotationCarnatic);
    kittest::runMessageLoop (50);
    EXPECT_EQ (kittest::findCallOut (window), nullptr);
}

TEST_F (TransposeChooserTest, ConcertAOpensTheKeypadAndOnlyAPositiveValueReachesTheReference)
{
    auto chooser = makeChooser();
    window.addAndMakeVisible (*chooser);
    EXPECT_EQ (chooser->concertAValue.getText(), "440");

    chooser->concertAButton.triggerClick();
    kittest::runMessageLoop (20);
    auto* pad = contentOfCallOut<NumericEntryView>();
    ASSERT_NE (pad, nullptr);
    EXPECT_FALSE (pad->allowNegative);
    EXPECT_TRUE (pad->nonZero);
    EXPECT_TRUE (pad->allowDecimal);
    EXPECT_EQ ((double)pad->value.getValue(), 440.0);

    // What the keypad writes reaches the chooser through the shared value.
    pad->insertValue ("4");
    pad->insertValue ("4");
    pad->insertValue ("2");
    pad->insertValue (".");
    pad->insertValue ("5");
    pad->commit();
    // A juce::Value tells its listeners asynchronously, so the setting changes when the loop runs,
    // not inside commit().
    kittest::runMessageLoop (20);
    EXPECT_EQ (config().reference_freq, 442.5);
    EXPECT_EQ (chooser->concertAValue.getText(), "442.5");
    EXPECT_EQ (takeAnnouncements(), 1);

    for (const double refused : { 0.0, -415.0 })
    {
        // Written past the keypad, whose own check would stop a zero. The chooser has to refuse it
        // as well and put the last good value back into the shared value.
        chooser->referenceValue = refused;
        kittest::runMessageLoop (20);
        EXPECT_EQ (config().reference_freq, 442.5) << refused;
        EXPECT_EQ (chooser->concertAValue.getText(), "442.5");
        EXPECT_EQ ((double)chooser->referenceValue.getValue(), 442.5);
        EXPECT_EQ (takeAnnouncements(), 0);
    }

    // Opening shows the reference in force and sets nothing.
    config().reference_freq = 415.3;
    chooser->refreshData();
    // Lets any notice caused by the refresh arrive, so that one taken for an entry would show up
    // in the count.
    kittest::runMessageLoop (20);
    EXPECT_EQ (chooser->concertAValue.getText(), "415.3");
    EXPECT_EQ (config().reference_freq, 415.3);
    EXPECT_EQ (takeAnnouncements(), 0);
}

TEST_F (TransposeChooserTest, LayoutKeepsTheListsInTheirShares)
{
    auto chooser = makeChooser();
    const auto semis = chooser->semitoneList.getBounds(), octs = chooser->octaveList.getBounds(),
               instrs = chooser->instrumentList.getBounds();
    EXPECT_EQ (semis.getWidth(), octs.getWidth());
    // The widths are split 1 : 1 : 2. The tolerance takes up rounding and gaps.
    EXPECT_NEAR (instrs.getWidth(), 2 * semis.getWidth(), 2);
    EXPECT_EQ (chooser->quickButtons[0]->getHeight(), 42);
    EXPECT_EQ (chooser->concertAButton.getHeight(), 40);
    EXPECT_EQ (chooser->concertAButton.getBottom(), 360 - 4);
    EXPECT_LT (chooser->concertAButton.getRight(), chooser->notationChoice.getX());
    EXPECT_GE (semis.getHeight(), 160);

    // On a short page the lists keep their minimum height.
    chooser->setSize (300, 250);
    EXPECT_EQ (chooser->semitoneList.getHeight(), 160);
}

TEST_F (TransposeChooserTest, Screens)
{
    // The running program's settings, with the transpositions the names say.
    mvtest::RunningProgramState program;
    const juce::Colour callOutFill (0xff1a1a1a);
    config().transpose_note = -2;
    config().transposeoctave = -1;
    auto chooser = makeChooser();
    // Tenor Sax and Bass Clarinet share -2 and -1, so the refresh alone would mark row 14. The
    // click moves the mark to row 19.
    kittest::clickListRow (chooser->instrumentList, 19); // Tenor Sax
    const auto image = widgettest::writeScreen (*chooser, 300, 360, "transpose-chooser", callOutFill);
    EXPECT_TRUE (chooser->quickButtons[1]->getToggleState());
    // Compares the fill 4 pixels below the top edge, clear of the centred text, so the lit button
    // has to differ in colour and not just in its label.
    EXPECT_FALSE (widgettest::near (
        image.getPixelAt (chooser->quickButtons[1]->getBounds().getCentreX(), chooser->quickButtons[1]->getY() + 4),
        image.getPixelAt (chooser->quickButtons[0]->getBounds().getCentreX(), chooser->quickButtons[0]->getY() + 4)));

    config().notation_type = kNotationCarnatic;
    gNotationType = kNotationCarnatic;
    config().transpose_note = 2;
    config().transposeoctave = 0;
    auto carnatic = makeChooser();
    widgettest::writeScreen (*carnatic, 300, 360, "transpose-chooser-carnatic", callOutFill);
}
