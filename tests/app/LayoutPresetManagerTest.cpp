// The layout preset lists: saving, selecting, deleting, replacing, renaming,
// reordering and switching window layouts and custom view presets, and lists that
// were changed by another list before their rebuild arrived.
#include "app/CustomLayoutView.h"
#include "app/CustomLayoutWindow.h"
#include "app/LayoutManagerWindow.h"
#include "app/LayoutPresetManagerComponent.h"
#include "app/ShellTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

namespace
{
using namespace shelltest;
using State = MVCustomWindowLayoutState;
using Tab = LayoutPresetManagerComponent::PresetTabComponent;

/** Pane trees told apart by their shape; empty panes build no pages. */
State stacked()
{
    // The true flag sets this tree apart from whatever sideBySide() returns, even at the same
    // ratio of 0.5, so a test can tell a saved or restored state by comparing it with stacked().
    return State::makeSplit (State(), State(), true, 0.5f);
}
State sideBySide (float ratio)
{
    // The ratio is the mark of identity here: two results are meant to compare equal only when
    // built with the same ratio, which lets a test follow one preset through moves and deletions.
    return State::makeSplit (State(), State(), false, ratio);
}

juce::StringArray namesOf (const std::vector<MVConfig::CustomViewPreset>& presets)
{
    // The names are kept in list order, so comparing the whole array checks order, count and
    // duplicates at once.
    juce::StringArray names;
    for (const auto& p : presets)
        names.add (p.name);
    return names;
}

juce::StringArray namesOf (const MVWindowLayout::Presets& presets)
{
    // These names are held as UTF-8 bytes and are decoded explicitly; the plain juce::String
    // constructor expects ASCII and would garble other characters.
    juce::StringArray names;
    for (const auto& n : presets.names())
        names.add (juce::String::fromUTF8 (n.c_str()));
    return names;
}

// Fixture over a running application. The lists built here and those of the application's own
// windows work on the same config(), so a test can change presets through one list and look at the
// effect on another. Helpers that fill config() directly do not tell an existing list; such a list
// needs refreshPresets().
class LayoutPresetManagerTest : public ApplicationTest
{
protected:
    LayoutPresetManagerTest()
    {
        start();
        // A loop past half a second would bring back the last used tab in the middle of a test.
        mainComponent().timerCallback (MainComponent::restoreLastPageTimerId);
        // Alert boxes are answered without a user. With 1 the delete and replace questions are
        // confirmed, with 0 they are refused, so a test of the refusal sets 0 first and goes back
        // to 1.
        answerAlerts (1);
    }

    // The current modifiers are a static of JUCE that outlives the fixture; left set, they would
    // count as held keys in the next test.
    ~LayoutPresetManagerTest() override { juce::ModifierKeys::currentModifiers = {}; }

    LayoutPresetManagerComponent& openManager()
    {
        // The manager is detached first because its window is dereferenced on the next line. The
        // returned reference belongs to that window and is valid only as long as the window is.
        mainComponent().setLayoutManagerWindowAttached (false);
        return mainComponent().layoutManagerWindow->getManager();
    }

    /** Custom view presets "P0" … "P(n-1)", each its own split ratio. */
    static void storeCustomPresets (int n)
    {
        // Preset i gets the ratio 0.1 * (i + 1), so for n = 5 the list runs from P0 at 0.1 to P4
        // at 0.5. Later expectations use this: a state with 0.2 is P1, wherever it has moved to.
        config().customViewPresets.clear();
        for (int i = 0; i < n; ++i)
            config().customViewPresets.push_back ({ "P" + juce::String (i), sideBySide (0.1f * (float)(i + 1)) });
    }

    /** Window layout presets "P0" … "P(n-1)", each its own current tab. */
    static void storeWindowPresets (int n)
    {
        // The tab index 10 + i serves only as a mark: an entry with 13 came from P3, whatever its
        // name or place is by then.
        auto& entries = config().windowLayoutPresets.entries;
        entries.clear();
        for (int i = 0; i < n; ++i)
        {
            MVWindowLayout layout;
            layout.mainWindowTab = 10 + i;
            entries.push_back ({ "P" + std::to_string (i), layout });
        }
    }

    /** A list of one kind standing alone, over n presets "P0" …. */
    std::unique_ptr<Tab> makeTab (bool windowLayouts, int n, int width = 480, int height = 500)
    {
        // The presets are stored before the list is built, so its rows exist on return without a
        // refresh. Each call overwrites the stored presets of that kind, while lists made earlier
        // keep the rows they had.
        if (windowLayouts)
            storeWindowPresets (n);
        else
            storeCustomPresets (n);
        // With both last flags false the list has a replace button, which the tests dereference. A
        // list built with both true, as in Renders, has none.
        auto tab = std::make_unique<Tab> (windowLayouts ? nullptr : mainComponent().customLayoutView.get(),
                                          windowLayouts, false, false);
        // Rows need real bounds before a test can aim the mouse at them or compare their centres.
        tab->setSize (width, height);
        return tab;
    }

    static juce::StringArray storedNames (bool windowLayouts)
    {
        // This reads the store and not the list, so a test can check separately that config()
        // changed and that the list's own names followed.
        return windowLayouts ? namesOf (config().windowLayoutPresets) : namesOf (config().customViewPresets);
    }

    /** The centre of a part of row i, in the list's coordinates. */
    static juce::Point<float> centreOf (Tab& tab, juce::Component& part)
    {
        return tab.getLocalArea (&part, part.getLocalBounds()).getCentre().toFloat();
    }

    /** A click through the desktop with these keys held; clicks are kept apart so no
        two make a double click. */
    static void clickWith (kittest::DesktopMouse& mouse, juce::Point<float> at, juce::ModifierKeys keys = {})
    {
        // The keys are set just around the click and cleared straight after, so that a following
        // click or drag without keys is not taken for a modified one.
        juce::ModifierKeys::currentModifiers = keys;
        mouse.pause (1000);
        mouse.click (at);
        juce::ModifierKeys::currentModifiers = {};
    }

    static juce::Array<int> selectedRows (Tab& tab)
    {
        // Gathered from the row components, hence in row order, while the list's selection array
        // keeps the order of the clicks. Comparing the two means sorting the latter first.
        juce::Array<int> shown;
        for (auto* row : tab.rows)
            if (row->isSelected())
                shown.add (row->getIndex());
        return shown;
    }
};

//==============================================================================
TEST_F (LayoutPresetManagerTest, SavingNumbersTheNameAndEveryOpenListFollows)
{
    // Three lists over the same presets are open in this test: the manager window's, the panel in
    // the main window's Custom tab, and the panel in a separate layout window. A save in one has
    // to reach the other two.
    auto& managerTab = *openManager().customViewTab;
    auto& main = mainComponent();
    main.customLayoutView->showLayoutManager();
    ASSERT_NE (main.customLayoutView->layoutManagerPanel, nullptr);
    auto& mainPanel = *main.customLayoutView->layoutManagerPanel;

    // The separate window gets a tree of its own, different from the one the main view is given
    // later, so the two views cannot be mistaken for each other.
    MVCustomLayoutWindowState windowState;
    windowState.paneTree = sideBySide (0.25f);
    windowState.width = 800;
    windowState.height = 600;
    main.openCustomLayoutWindow (windowState);
    kittest::runMessageLoop (20); // the window restores its panes asynchronously
    auto& windowView = dynamic_cast<CustomLayoutWindow*> (main.customLayoutWindows.getLast())->getView();
    ASSERT_EQ (windowView.computeState(), sideBySide (0.25f));
    windowView.showLayoutManager();
    ASSERT_NE (windowView.layoutManagerPanel, nullptr);
    auto& windowPanel = *windowView.layoutManagerPanel;

    for (int i = 0; i < 3; ++i)
        managerTab.buttonClicked (&managerTab.saveButton);
    // The first free name carries no number and counting goes on from 2. The store is right at
    // once, but the rows are only compared after the message loop has run, since the lists rebuild
    // asynchronously.
    const juce::StringArray expected{ "New Preset", "New Preset 2", "New Preset 3" };
    EXPECT_EQ (namesOf (config().customViewPresets), expected);
    kittest::runMessageLoop (20);
    for (auto* tab : { &managerTab, &mainPanel, &windowPanel })
    {
        EXPECT_EQ (tab->names, expected);
        ASSERT_EQ (tab->rows.size(), 3);
        EXPECT_EQ (tab->rows[2]->nameLabel.getText(), "New Preset 3");
    }

    // The window's own panel saves the main window's Custom tab, and switches its own view.
    config().customViewPresets[1].state = sideBySide (0.75f);
    // Now three different states are in play: preset 1 holds 0.75, the main view is stacked and
    // the window still shows 0.25. Saving from the wrong view or switching the wrong one would
    // show up as the wrong state.
    main.customLayoutView->restoreState (stacked());
    windowPanel.buttonClicked (&windowPanel.saveButton);
    EXPECT_EQ (config().customViewPresets.back().name, "New Preset 4");
    EXPECT_EQ (config().customViewPresets.back().state, stacked());
    windowPanel.rows[1]->buttonClicked (&windowPanel.rows[1]->switchButton);
    EXPECT_EQ (windowView.computeState(), sideBySide (0.75f));
    EXPECT_EQ (main.customLayoutView->computeState(), stacked());

    // A window layout too, which the "Load Layout" menu then lists.
    auto& layoutsTab = *main.layoutManagerWindow->getManager().windowLayoutsTab;
    // Window layouts are numbered on their own: the first is "New Preset" again, although the
    // custom view list already holds that name.
    layoutsTab.buttonClicked (&layoutsTab.saveButton);
    layoutsTab.buttonClicked (&layoutsTab.saveButton);
    EXPECT_EQ (namesOf (config().windowLayoutPresets), juce::StringArray ({ "New Preset", "New Preset 2" }));
}

TEST_F (LayoutPresetManagerTest, ClicksSelectRangesTogglesAndClearOnHandlesAndButtons)
{
    auto tab = makeTab (true, 6);
    kittest::DesktopMouse mouse (*tab);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    enum Part
    {
        name,
        background,
        handle,
        switchButton,
        outside
    };
    struct Click
    {
        Part part;
        int row;
        juce::ModifierKeys keys;
        juce::Array<int> selection;
    };
    // Each click starts from the selection the one before left, so the order of the entries
    // matters. Selections are listed in click order. From { 1 }, shift on 4 appends 2, 3 and 4;
    // alt or ctrl on a selected row removes it; ctrl on 3 in { 1, 4 } appends it, giving { 1, 4, 3
    // }. From { 5 }, shift on 2 keeps the 5 in front and appends 2, 3, 4 in rising order.
    const Click clicks[] = {
        { name, 1, {}, { 1 } },         { name, 4, shift, { 1, 2, 3, 4 } },
        { name, 2, alt, { 1, 3, 4 } },  { background, 3, ctrl, { 1, 4 } },
        { name, 3, ctrl, { 1, 4, 3 } }, { handle, 0, {}, {} },
        { background, 5, {}, { 5 } },   { name, 2, shift, { 5, 2, 3, 4 } },
        { switchButton, 2, {}, {} },    { name, 0, {}, { 0 } },
        { outside, 0, {}, {} },
    };
    for (const auto& click : clicks)
    {
        // The row is looked up for every kind of click, so even a click outside the rows needs a
        // valid index in the table.
        auto& row = *tab->rows[click.row];
        juce::Point<float> at;
        switch (click.part)
        {
        case name:
            at = centreOf (*tab, row.nameLabel);
            break;
        case background:
            // Two pixels right of the name and two below the row's top, which aims at the row
            // itself instead of the name or a button.
            at = tab->getLocalPoint (&row, juce::Point<float> (row.nameLabel.getRight() + 2.0f, 2.0f));
            break;
        case handle:
            at = centreOf (*tab, row.dragHandle);
            break;
        case switchButton:
            at = centreOf (*tab, row.switchButton);
            break;
        case outside:
            at = { 200.0f, (float)tab->viewport.getBottom() + 2.0f }; // the list itself, above its buttons
            break;
        }
        clickWith (mouse, at, click.keys);
        SCOPED_TRACE ("row " + juce::String (click.row) + " part " + juce::String ((int)click.part));
        EXPECT_EQ (tab->selection, click.selection);
        // Sorted into row order to match selectedRows(), so { 1, 4, 3 } is compared as { 1, 3, 4
        // }.
        auto sorted = click.selection;
        sorted.sort();
        EXPECT_EQ (selectedRows (*tab), sorted);
        // Deleting needs at least one selected row, replacing exactly one, because one live
        // arrangement can only take the place of one entry.
        EXPECT_EQ (tab->deleteButton.isEnabled(), !click.selection.isEmpty());
        EXPECT_EQ (tab->replaceButton->isEnabled(), click.selection.size() == 1);
    }
    // The switch button of row 2 was clicked, and P2 carries the mark 10 + 2 = 12. The click
    // cleared the selection and still did its own work.
    EXPECT_EQ (config().currentWindowLayout.mainWindowTab, 12) << "the click on Switch To still switched";

    // The name is edited by a double click only.
    auto& label = tab->rows[3]->nameLabel;
    clickWith (mouse, centreOf (*tab, label));
    EXPECT_FALSE (label.isBeingEdited());
    // No pause before this click, unlike in clickWith(), so together with the single click above
    // it forms the double click that opens the editor.
    mouse.click (centreOf (*tab, label));
    EXPECT_TRUE (label.isBeingEdited());
}

TEST_F (LayoutPresetManagerTest, DeleteRemovesTheSelectedRowsOnYesOnly)
{
    for (const bool windowLayouts : { true, false })
    {
        SCOPED_TRACE (windowLayouts ? "window layouts" : "custom view presets");
        auto tab = makeTab (windowLayouts, 6);
        // The record of alert boxes would otherwise carry over from the first round of the loop
        // and spoil the counts below.
        boxes.clear();
        // The second argument extends the selection as shift does, the third toggles one row as
        // ctrl does: { 1 }, then { 1, 2, 3, 4 }, then 2 taken out again.
        tab->handleSelection (1, false, false);
        tab->handleSelection (4, true, false);
        tab->handleSelection (2, false, true);
        ASSERT_EQ (tab->selection, juce::Array<int> ({ 1, 3, 4 }));

        // Refused first: the question has to appear once, and both the six stored presets and the
        // three selected rows have to stay.
        answerAlerts (0);
        tab->buttonClicked (&tab->deleteButton);
        ASSERT_EQ (boxes.size(), 1u);
        EXPECT_EQ (boxes[0].title, "Delete Selected Presets");
        EXPECT_EQ (boxes[0].message, "Are you sure you want to delete the selected presets?");
        EXPECT_EQ (boxes[0].buttons, juce::StringArray ({ "Yes", "No" }));
        EXPECT_EQ (boxes[0].icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ (boxes[0].associated, tab.get());
        EXPECT_EQ (storedNames (windowLayouts).size(), 6);
        EXPECT_EQ (tab->selection.size(), 3);

        answerAlerts (1);
        tab->buttonClicked (&tab->deleteButton);
        // The gap at row 2 makes the order of removal matter. Erasing by rising index would take
        // P1 first, after which index 3 would be P4 and not P3.
        const juce::StringArray left{ "P0", "P2", "P5" };
        EXPECT_EQ (storedNames (windowLayouts), left);
        EXPECT_EQ (tab->names, left);
        EXPECT_TRUE (tab->selection.isEmpty());
        EXPECT_FALSE (tab->deleteButton.isEnabled());
        // The contents must have moved along with the names. The third entry is now P5, marked
        // with 10 + 5 = 15 or with the ratio 0.1 * 6 = 0.6.
        if (windowLayouts)
            EXPECT_EQ (config().windowLayoutPresets.entries[2].layout.mainWindowTab, 15);
        else
            EXPECT_EQ (config().customViewPresets[2].state, sideBySide (0.6f));

        // Nothing selected: no question.
        tab->buttonClicked (&tab->deleteButton);
        EXPECT_EQ (boxes.size(), 2u);
    }
}

TEST_F (LayoutPresetManagerTest, ReplaceStoresTheLiveArrangementAtTheOneSelectedRow)
{
    auto tab = makeTab (true, 3);
    // Two presets may share a name: the selected one is replaced, not the first of its name.
    config().windowLayoutPresets.entries[0].name = "P1";
    // The name was changed directly in config(), so the list has to read it again before it shows
    // what is stored.
    tab->refreshPresets();
    boxes.clear();

    tab->handleSelection (0, false, false);
    tab->handleSelection (1, true, false);
    // Calling the handler directly gets past the disabled button, so this tests the handler's own
    // check that exactly one row is selected.
    tab->buttonClicked (tab->replaceButton.get());
    EXPECT_TRUE (boxes.empty()) << "two rows selected";

    openManager(); // the live arrangement: the layout manager's window open
    // A copy, not a reference, so it still holds the old entries when the stored ones are compared
    // with it after the replacement.
    const auto before = config().windowLayoutPresets;
    tab->handleSelection (1, false, false);
    answerAlerts (0);
    tab->buttonClicked (tab->replaceButton.get());
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].title, "Replace Selected Preset");
    EXPECT_EQ (boxes[0].message, "Are you sure you want to replace the selected preset?");
    EXPECT_EQ (boxes[0].buttons, juce::StringArray ({ "Yes", "No" }));
    EXPECT_EQ (config().windowLayoutPresets, before);

    answerAlerts (1);
    tab->buttonClicked (tab->replaceButton.get());
    // Only the layout of row 1 may change. Its name stays "P1", and row 0, which has the same
    // name, and row 2 must equal the copy taken before.
    const auto& entries = config().windowLayoutPresets.entries;
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0], before.entries[0]);
    EXPECT_EQ (entries[1].name, "P1");
    EXPECT_FALSE (entries[1].layout.layoutManagerWindowState.attached);
    EXPECT_EQ (entries[1].layout.mainWindowTab, mainComponent().tabbedComponent->getCurrentTabIndex());
    EXPECT_EQ (entries[2], before.entries[2]);
}

TEST_F (LayoutPresetManagerTest, ADropMovesTheEntryToTheRowOfTheNearestCentre)
{
    for (const bool windowLayouts : { true, false })
    {
        SCOPED_TRACE (windowLayouts ? "window layouts" : "custom view presets");
        auto tab = makeTab (windowLayouts, 5);
        // Builds the same details a real drag delivers: the row index as description, the row as
        // source, and a position in the list's coordinates. The point is given in the content's
        // coordinates and converted, because the content lies inside a viewport.
        auto dropAt = [&] (int source, juce::Point<int> inContent) {
            tab->itemDropped ({ source, tab->rows[source], tab->getLocalPoint (&tab->content, inContent) });
        };
        auto centreY = [&] (int row) { return tab->rows[row]->getBounds().getCentreY(); };

        // Five pixels past the centre of row 3 is still nearest to row 3. P1 is taken out and put
        // back at index 3, so P2 and P3 each move up by one.
        dropAt (1, { 20, centreY (3) + 5 });
        EXPECT_EQ (storedNames (windowLayouts), juce::StringArray ({ "P0", "P2", "P3", "P1", "P4" }));
        EXPECT_EQ (tab->names, storedNames (windowLayouts));
        if (windowLayouts)
            EXPECT_EQ (config().windowLayoutPresets.entries[3].layout.mainWindowTab, 11);
        else
            EXPECT_EQ (config().customViewPresets[3].state, sideBySide (0.2f));

        // The store and the names follow a drop at once, the row components only after the message
        // loop. The next drops take their source and centres from those rows.
        kittest::runMessageLoop (20);
        ASSERT_EQ (tab->rows.size(), 5);
        EXPECT_EQ (tab->rows[3]->nameLabel.getText(), "P1");

        // Onto its own row; half way between two centres (the upper wins); below the last row.
        dropAt (2, { 20, centreY (2) - 10 });
        // Ten pixels above its own centre, row 2 is still the nearest, so source and target are
        // the same and the order stays.
        EXPECT_EQ (storedNames (windowLayouts), juce::StringArray ({ "P0", "P2", "P3", "P1", "P4" }));
        dropAt (4, { 20, (centreY (1) + centreY (2)) / 2 });
        // P4 lands at index 1, the upper of the two rows it was dropped between, and pushes P2, P3
        // and P1 down by one.
        EXPECT_EQ (storedNames (windowLayouts), juce::StringArray ({ "P0", "P4", "P2", "P3", "P1" }));
        kittest::runMessageLoop (20);
        dropAt (0, { 20, tab->content.getHeight() + 200 });
        EXPECT_EQ (storedNames (windowLayouts), juce::StringArray ({ "P4", "P2", "P3", "P1", "P0" }));
    }

    // No rows to drop on, and a drag from another list.
    auto empty = makeTab (false, 0);
    // Storing three presets again leaves the first list without rows, so its drop below has no
    // centre to compare with although the index 0 exists in the store.
    auto other = makeTab (false, 3);
    empty->itemDropped ({ 0, other->rows[0], { 10, 10 } });
    auto elsewhere = makeTab (false, 3);
    // Index and position would both be valid here; only the source row belongs to another list. If
    // the drop were taken, P0 would move to the end and the order would be P1, P2, P0.
    other->itemDropped ({ 0, elsewhere->rows[0], other->getLocalPoint (other->rows[2], juce::Point<int> (5, 20)) });
    EXPECT_EQ (storedNames (false), juce::StringArray ({ "P0", "P1", "P2" }));
}

TEST_F (LayoutPresetManagerTest, OnlyTheHandleStartsADragAndTheDropReorders)
{
    auto tab = makeTab (false, 5);
    kittest::DesktopMouse mouse (*tab);

    // From the name: no drag, nothing moves.
    mouse.press (centreOf (*tab, tab->rows[1]->nameLabel));
    mouse.moveTo (centreOf (*tab, tab->rows[3]->nameLabel));
    EXPECT_FALSE (tab->isDragAndDropActive());
    mouse.release (centreOf (*tab, tab->rows[3]->nameLabel));

    // Keeps the next press apart from the release on the name, so the two are not joined into a
    // double click.
    mouse.pause (1000);
    const auto from = centreOf (*tab, tab->rows[1]->dragHandle);
    const auto to = centreOf (*tab, tab->rows[3]->dragHandle);
    mouse.press (from);
    // The way is cut into ten moves so that the list sees a drag in progress, as from a real
    // mouse, and not one jump to the target.
    for (int i = 1; i <= 10; ++i)
        mouse.moveTo (from + (to - from) * ((float)i / 10.0f));
    EXPECT_TRUE (tab->isDragAndDropActive());
    // The description is the index of the dragged row. The drop handler gets its source from it,
    // which is why the hand-made drops in the other tests carry a plain number too.
    EXPECT_EQ (tab->getCurrentDragDescription(), juce::var (1));
    mouse.release (to);
    EXPECT_EQ (storedNames (false), juce::StringArray ({ "P0", "P2", "P3", "P1", "P4" }));
    // The drop has left a rebuild pending; it arrives here while the list still exists.
    kittest::runMessageLoop (50);
}

TEST_F (LayoutPresetManagerTest, RenamingAcceptsDuplicatesAndTheLoadLayoutMenuFollows)
{
    auto tab = makeTab (true, 3);
    auto& label = tab->rows[1]->nameLabel;
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText ("Stage");
    // False keeps the typed text instead of discarding it, which is what commits the new name.
    label.hideEditor (false);
    EXPECT_EQ (namesOf (config().windowLayoutPresets), juce::StringArray ({ "P0", "Stage", "P2" }));
    EXPECT_EQ (tab->names[1], "Stage");

    // A synchronous notification reaches the list's listener before setText() returns, so the
    // store can be checked on the next line. The name P0 is already taken by the first row and is
    // accepted unchanged.
    tab->rows[2]->nameLabel.setText ("P0", juce::sendNotificationSync);
    EXPECT_EQ (namesOf (config().windowLayoutPresets), juce::StringArray ({ "P0", "Stage", "P0" }));

    // The menu is asked for after the renaming, so its entries have to come from the presets as
    // they are stored now, duplicates included.
    const auto view = app->getMenuForIndex (2, "View");
    for (juce::PopupMenu::MenuItemIterator it (view); it.next();)
        if (it.getItem().text == "Load Layout")
        {
            juce::StringArray shown;
            for (juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu); sub.next();)
                shown.add (sub.getItem().text);
            EXPECT_EQ (shown, juce::StringArray ({ "P0", "Stage", "P0" }));
        }

    // A custom view preset too; both lists reach the settings file.
    auto custom = makeTab (false, 2);
    custom->rows[0]->nameLabel.setText ("Duo", juce::sendNotificationSync);
    // Written out and read back, to check that the file holds both lists and not only the
    // configuration in memory. P1 must still carry its ratio 0.1 * 2 = 0.2, as renaming row 0
    // concerns no other entry.
    AppState::getInstance()->actionBridge->saveMainConfig();
    const auto saved = readSettings();
    EXPECT_EQ (namesOf (saved.windowLayoutPresets), juce::StringArray ({ "P0", "Stage", "P0" }));
    EXPECT_EQ (namesOf (saved.customViewPresets), juce::StringArray ({ "Duo", "P1" }));
    EXPECT_EQ (saved.customViewPresets[1].state, sideBySide (0.2f));
}

TEST_F (LayoutPresetManagerTest, IndicesFromAListChangedElsewhereTouchNothing)
{
    auto& manager = openManager();
    storeCustomPresets (5);
    auto& first = *manager.customViewTab;
    // The manager was opened before the presets were stored, so its list is refreshed by hand. The
    // second list is built afterwards and starts with all five rows.
    first.refreshPresets();
    auto second = std::make_unique<Tab> (mainComponent().customLayoutView.get(), false, true, true);
    second->setSize (360, 480);
    kittest::DesktopMouse mouse (*second);

    second->handleSelection (3, false, false);
    second->handleSelection (4, true, false);
    // A drag from row 4 is under way in the second list.
    const auto from = centreOf (*second, second->rows[4]->dragHandle);
    mouse.press (from);
    mouse.moveTo (from + juce::Point<float> (0.0f, -30.0f));
    mouse.moveTo (from + juce::Point<float> (0.0f, -60.0f));
    ASSERT_TRUE (second->isDragAndDropActive());
    // Captured while row 4 still exists. JUCE holds the source component through a weak reference,
    // so once the rebuild deletes the row these details no longer name a source.
    const Tab::SourceDetails staleDrop{ 4, second->rows[4], { 20, 20 } };

    // Rows 2 to 4 go, leaving P0 and P1. The message loop does not run here, so the second list
    // keeps five rows, its selection { 3, 4 } and the drag from row 4.
    first.handleSelection (2, false, false);
    first.handleSelection (4, true, false);
    first.buttonClicked (&first.deleteButton);
    ASSERT_EQ (storedNames (false), juce::StringArray ({ "P0", "P1" }));

    // Before the second list has heard of it.
    second->buttonClicked (&second->deleteButton);
    // Delete, drop, switch and rename all arrive with index 3 or 4 while the store holds two
    // entries. Each one has to check its index against the store, or it would reach past the end.
    second->itemDropped (staleDrop);
    second->rows[4]->buttonClicked (&second->rows[4]->switchButton);
    second->rows[3]->nameLabel.setText ("Renamed", juce::sendNotificationSync);
    EXPECT_EQ (storedNames (false), juce::StringArray ({ "P0", "P1" }));

    // In range but another preset's place now: the second list still shows P1 at row 1
    // after the first has deleted it.
    storeCustomPresets (3);
    first.refreshPresets();
    first.handleSelection (1, false, false);
    first.buttonClicked (&first.deleteButton); // stored: P0, P2
    // Row 1 reads P1 in this list, but the store has P2 at index 1. A range check alone would let
    // the deletion through and remove P2, so the entry itself has to be compared as well.
    second->handleSelection (1, false, false);
    second->buttonClicked (&second->deleteButton);
    EXPECT_EQ (storedNames (false), juce::StringArray ({ "P0", "P2" }));

    kittest::runMessageLoop (20);
    EXPECT_EQ (second->names, juce::StringArray ({ "P0", "P2" }));
    EXPECT_TRUE (second->selection.isEmpty());
    EXPECT_FALSE (second->deleteButton.isEnabled());
    // The drag's row has gone with the rebuild: its drop changes nothing.
    second->itemDropped (staleDrop);
    // The mouse button is still down from the drag begun above. Letting go over row 0 ends that
    // drag for real, after its source row has been deleted.
    mouse.moveTo (centreOf (*second, second->rows[0]->nameLabel));
    mouse.release (centreOf (*second, second->rows[0]->nameLabel));
    kittest::runMessageLoop (50);
    EXPECT_EQ (storedNames (false), juce::StringArray ({ "P0", "P2" }));
}

TEST_F (LayoutPresetManagerTest, Renders)
{
    ASSERT_TRUE (startUpIsOver());
    storeWindowPresets (3);
    config().windowLayoutPresets.entries[0].name = "Practice";
    config().windowLayoutPresets.entries[1].name = "Two tuners and a metronome";
    config().windowLayoutPresets.entries[2].name = "Concert";
    config().customViewPresets = { { "Tuner over keyboard", stacked() },
                                   { "Analysis wall", sideBySide (0.5f) },
                                   { "Metronome and tuner", sideBySide (0.3f) } };
    auto& manager = openManager();
    manager.setSize (480, 500);
    // Both lists are refreshed before rows are selected, so that the selections apply to the
    // presets stored above.
    manager.windowLayoutsTab->refreshPresets();
    manager.customViewTab->refreshPresets();
    manager.windowLayoutsTab->handleSelection (1, false, false);
    manager.customViewTab->handleSelection (0, false, false);

    manager.tabs.setCurrentTabIndex (0);
    const auto layouts = widgettest::writeScreen (manager, 480, 500, "layout-manager-window-layouts");
    const auto selectedRow = manager.windowLayoutsTab->rows[1]->getBounds();
    // The row's bounds are relative to the scrolled content, while the picture shows the whole
    // manager, so they are converted before a pixel is picked.
    const auto inImage = manager.getLocalArea (&manager.windowLayoutsTab->content, selectedRow);
    EXPECT_TRUE (widgettest::near (layouts.getPixelAt (inImage.getX() + 52, inImage.getCentreY()),
                                   juce::Colour (LayoutPresetComponent::selectedFill)));
    manager.tabs.setCurrentTabIndex (1);
    widgettest::writeScreen (manager, 480, 500, "layout-manager-custom-presets");

    Tab panel (mainComponent().customLayoutView.get(), false, true, true);
    panel.handleSelection (2, false, false);
    widgettest::writeScreen (panel, 360, 480, "layout-presets-panel");
    EXPECT_TRUE (widgettest::showsTexts (panel, { "View Presets", "Save New Layout", "Delete Selected", "Switch To" }));
    EXPECT_EQ (panel.replaceButton, nullptr);
}
} // namespace
