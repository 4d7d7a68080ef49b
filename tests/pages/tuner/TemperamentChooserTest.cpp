// The temperament list: rows, choosing, the mark on showing, selecting several
// rows, and deleting.
#include "pages/tuner/TemperamentTestSupport.h"

using namespace temperamenttest;

namespace
{
// Adds nothing to the page fixture and only gives these tests a suite name of their own.
class TemperamentChooserTest : public TemperamentPageTest
{
};
} // namespace

TEST_F (TemperamentChooserTest, UserRowsComeFirstAndChoosingARowMakesItCurrentAndTellsThePages)
{
    addUser ("A", "a");
    addUser ("B", "b");
    makeCurrent ("Just / Pure");
    auto& page = showPage();
    // Created after the page is shown, so only the clicks below are counted.
    ChangeCounter tuningChanges (state().tuningBroadcaster);

    auto& chooser = page.chooser;
    // The row numbers used below rest on this layout: two user rows, then the built-in ones from
    // row 2. A wrong count therefore stops the test.
    ASSERT_EQ (chooser.getNumRows(), 2 + (int)tuning->builtInTemperaments.size());
    EXPECT_EQ (chooser.getNameForRow (0), "A");
    EXPECT_EQ (chooser.getNameForRow (1), "B");
    EXPECT_EQ (chooser.getNameForRow (2), "Just / Pure");
    // A row outside the list has an empty name.
    EXPECT_EQ (chooser.getNameForRow (-1), "");
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ 2 }));

    clickRow (factoryRow ("Pythagorean"));
    // One click must reach the saved setting, the tuning manager and the list's own selection, so
    // all three are checked.
    EXPECT_EQ (config().custom_temperament, "Pythagorean");
    EXPECT_EQ (tuning->getTemperament(), "Pythagorean");
    EXPECT_FALSE (tuning->isCurrentUserTemperament());
    EXPECT_EQ (chooser.getSelectedTemperamentName(), "Pythagorean");
    // The chooser's notice is delivered later, so it is pushed through before counting. take()
    // also restarts the count, which is why the next click expects 1 and not 2.
    chooser.dispatchPendingMessages();
    EXPECT_EQ (tuningChanges.take(), 1);

    clickRow (1);
    EXPECT_EQ (tuning->getTemperament(), "B");
    EXPECT_TRUE (tuning->isCurrentUserTemperament());
    EXPECT_EQ (chooser.getSelectedCustomTemperamentNames(), juce::StringArray ("B"));
    chooser.dispatchPendingMessages();
    EXPECT_EQ (tuningChanges.take(), 1);

    // The same row again changes nothing and tells no one.
    clickRow (1);
    chooser.dispatchPendingMessages();
    EXPECT_EQ (tuningChanges.take(), 0);
}

TEST_F (TemperamentChooserTest, ShowingThePageMarksTheChosenRowWithoutChoosingIt)
{
    struct Case
    {
        const char* customTemperament;
        int markedRow; // -1: none; 100 + n: factory row n
    };
    // The users fill rows 0 to 2, so the user Pythagorean is row 2 and the factory one is row 5.
    const Case cases[] = {
        { "B", 1 },
        { "Pythagorean", 100 + 2 }, // a user temperament of the same name loses to the factory row
        { "Nowhere", -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.customTemperament);
        tuning->userTemperaments.clear();
        addUser ("A", "a");
        addUser ("B", "b");
        addUser ("Pythagorean", "myPy");
        makeCurrent ("A");
        // The setting is made to differ from the current temperament on purpose. The mark must
        // follow the setting, and showing the page must not bring the two into line.
        config().custom_temperament = c.customTemperament;
        // Created before the page is shown, unlike in the test above, because here a notice sent
        // by showing would be the failure.
        ChangeCounter tuningChanges (state().tuningBroadcaster);

        auto& page = showPage();
        // For Pythagorean this gives 3 + 102 - 100 = 5. A plain row number and -1 pass through
        // unchanged.
        const int expected = c.markedRow >= 100 ? page.chooser.userCount + c.markedRow - 100 : c.markedRow;
        EXPECT_EQ (page.chooser.lastSelectedRow, expected);
        EXPECT_EQ (selectedRows(), expected < 0 ? juce::Array<int>() : juce::Array<int> ({ expected }));
        if (expected >= 0)
        {
            EXPECT_EQ (page.chooser.getNameForRow (expected), c.customTemperament);
        }

        // Marking is not choosing: the model and the setting stay as they were.
        page.chooser.dispatchPendingMessages();
        EXPECT_EQ (tuningChanges.take(), 0);
        EXPECT_EQ (tuning->getTemperament(), "A");
        EXPECT_EQ (config().custom_temperament, c.customTemperament);
    }
}

TEST_F (TemperamentChooserTest, SelectingModeSelectsUserRowsTogetherAndAFactoryRowAlone)
{
    addUser ("A", "a");
    addUser ("B", "b");
    addUser ("C", "c");
    makeCurrent ("Pythagorean");
    auto& page = showPage();
    // The test needs a selected factory row to begin with, or the emptied selection below would
    // prove nothing.
    ASSERT_EQ (selectedRows(), juce::Array<int> ({ factoryRow ("Pythagorean") }));

    // Entering the mode drops the factory row.
    press (page.selectButton);
    EXPECT_TRUE (page.chooser.isSelecting());
    EXPECT_TRUE (selectedRows().isEmpty());
    // The two buttons take turns: select all shows while nothing is selected, select none once all
    // the user rows are.
    EXPECT_TRUE (page.selectAllButton.isVisible());
    EXPECT_FALSE (page.selectNoneButton.isVisible());

    // Select all: every user row, each chosen in turn, so the last one stays current.
    press (page.selectAllButton);
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ 0, 1, 2 }));
    EXPECT_EQ (tuning->getTemperament(), "C");
    EXPECT_EQ (config().custom_temperament, "C");
    EXPECT_FALSE (page.selectAllButton.isVisible());
    EXPECT_TRUE (page.selectNoneButton.isVisible());

    // Select none: nothing selected, the current one kept.
    press (page.selectNoneButton);
    EXPECT_TRUE (selectedRows().isEmpty());
    EXPECT_EQ (tuning->getTemperament(), "C");
    EXPECT_TRUE (page.selectAllButton.isVisible());

    // Clicks toggle user rows; a factory row is then selected alone.
    clickRow (0);
    clickRow (2);
    clickRow (1);
    clickRow (1);
    // Row 1 was clicked twice and is off again, which leaves rows 0 and 2.
    EXPECT_EQ (page.chooser.getSelectedCustomTemperamentNames(), juce::StringArray ("A", "C"));
    clickRow (factoryRow ("Werckmeister III"));
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ factoryRow ("Werckmeister III") }));
    EXPECT_EQ (tuning->getTemperament(), "Werckmeister III");
    // Only user rows are reported here, so a selected factory row gives an empty list.
    EXPECT_TRUE (page.chooser.getSelectedCustomTemperamentNames().isEmpty());

    // A user row clicked then drops the factory row; leaving the mode keeps the selection.
    clickRow (0);
    // The same button enters and leaves the mode.
    press (page.selectButton);
    EXPECT_FALSE (page.chooser.isSelecting());
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ 0 }));
    EXPECT_TRUE (page.newButton.isVisible());
    EXPECT_FALSE (page.shareButton.isVisible());
}

TEST_F (TemperamentChooserTest, DeleteRemovesTheSelectedUserRowsAndNeverLeavesTheNameBlank)
{
    // The selection is given as row numbers, and the last field is how many tuning notices the
    // deletion must send.
    struct Case
    {
        const char* name;
        const char* current;
        std::initializer_list<int> selected;
        juce::StringArray remaining;
        const char* currentAfter;
        int tuningChanges;
    };
    // The users take rows 0 to 3, so row 5 is the second factory row. In the third case the name
    // stays the same but now means the factory temperament, so one notice is still due.
    const Case cases[] = {
        { "other rows go, the current stays", "B", { 0, 2 }, { "B", "Pythagorean" }, "B", 0 },
        { "the current goes: the factory default", "B", { 1 }, { "A", "C", "Pythagorean" }, "Just / Pure", 1 },
        { "the current goes: the factory one of its name", "Pythagorean", { 3 }, { "A", "B", "C" }, "Pythagorean", 1 },
        { "factory rows are never deleted", "A", { 5 }, { "A", "B", "C", "Pythagorean" }, "A", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        tuning->userTemperaments.clear();
        for (auto* n : { "A", "B", "C", "Pythagorean" })
            addUser (n, n, { 0.0f, 0.25f });
        makeCurrent (c.current);
        // The page is shown again for each case, after the users are rebuilt, so that its rows
        // match the new list.
        auto& page = showPage();
        // Set directly, as choosing rows one by one would make each current.
        page.chooser.listBox.setSelectedRows (kittest::rows (c.selected), juce::dontSendNotification);
        ChangeCounter tuningChanges (state().tuningBroadcaster);

        page.deleteSelected();
        EXPECT_EQ (userNames(), c.remaining);
        // The manager and the setting must name the same temperament after a deletion, whether or
        // not the current one was deleted.
        EXPECT_EQ (tuning->getTemperament(), c.currentAfter);
        EXPECT_EQ (config().custom_temperament, c.currentAfter);
        EXPECT_TRUE (selectedRows().isEmpty());
        EXPECT_EQ (page.chooser.userCount, c.remaining.size());
        // The count is read straight after the deletion, with no dispatch from the chooser in
        // between as there is after a click.
        EXPECT_EQ (tuningChanges.take(), c.tuningChanges);
    }
}

TEST_F (TemperamentChooserTest, BeforeTheManagersExistThePageIsEmptyAndItsButtonsDoNothing)
{
    // Cleared before the page is shown, so that building the page has to cope with it as well as
    // the buttons do.
    state().tuningManager = nullptr;
    auto& page = showPage();
    EXPECT_EQ (page.chooser.getNumRows(), 0);
    for (auto* b : { &page.newButton, &page.editButton })
        press (*b);
    page.shareSelected();
    page.deleteSelected();
    // Sharing would have to open a file dialog, so an empty list shows that it stopped early.
    EXPECT_TRUE (services->fileDialogs.empty());
    state().tuningManager = tuning; // the controller deletes it
}
