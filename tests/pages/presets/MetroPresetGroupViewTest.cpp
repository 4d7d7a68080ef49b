// The preset browser: its view modes and navigation, the narrow and wide layouts,
// holding the edited preset, titles, copy and paste, dismissal and its screens.
#include "pages/presets/MetroPresetGroupView.h"

#include "pages/presets/GroupListTestSupport.h"
#include "state/DataFolders.h"
#include "support/ScopedUnwritable.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <functional>

using namespace grouplisttest;

namespace
{
// The tests steer the preset browser between its pages and compare its mode, its visible parts and
// the shared state after each step. At 400 pixels wide it shows one page at a time, given by
// viewMode; at 1024 it shows columns side by side and stays in wideMode, with countInShown telling
// whether the count-in page covers them. Most tests start with enter(), call the handlers of
// buttons and child views directly, and then read the browser's fields, the config and the engine.
// The last fixture, further down, runs on a started controller, because closing the browser writes
// the presets to disk.
class BrowserTest : public presetstriptest::PresetStripTest
{
protected:
    // The groups have to exist before the browser is built, because it reads them. When the
    // fixture runs on the program's own state, that state is left alone instead of being replaced
    // by groups A, B and C with five presets each.
    void SetUp() override
    {
        PresetStripTest::SetUp();
        if (!program)
        {
            makeGroups (config(), { "A", "B", "C" }, 5);
            metronome.enabled.store (false);
        }
        owner.setSize (400, 720);
        browser = std::make_unique<MetroPresetGroupView>();
        owner.addAndMakeVisible (*browser);
        browser->setBounds (owner.getLocalBounds());
    }

    // The browser goes first, while the config and the engine it refers to still exist; the base
    // class then takes those down.
    void TearDown() override
    {
        browser = nullptr;
        PresetStripTest::TearDown();
    }

    /** Brings the browser into the narrow mode by the ways the user gets there. */
    void enter (int mode)
    {
        // Every entry first returns to group 0, preset 0 and the group editor, with the fields
        // written directly and the layout forced. The mode reached therefore does not depend on
        // where the previous step ended.
        auto& b = *browser;
        b.setPresetGroupAndIndex (0, 0);
        b.viewMode = MetroPresetGroupView::groupEditorMode;
        b.countInShown = false;
        b.setupLayout (true);
        // From the group editor each of the other pages is one step away, and that step goes
        // through the browser's own handler. This also creates what the page needs, such as the
        // preset editor, which is null in a new browser.
        if (mode == MetroPresetGroupView::groupListMode)
            b.backButtonPressed();
        else if (mode == MetroPresetGroupView::presetEditorMode)
            b.metroPresetGroupEditViewEditPreset (&b.groupEditor, 1);
        else if (mode == MetroPresetGroupView::countInMode)
            b.metroPresetGroupEditViewConfigCountin (&b.groupEditor);
        b.updateState();
        // A failed ASSERT leaves only this function, not the test that called it. The test goes on
        // in the wrong mode, so its later failures can be a result of this one.
        ASSERT_EQ (b.viewMode, mode);
    }

    juce::Component owner;
    std::unique_ptr<MetroPresetGroupView> browser;
};

using Action = std::function<void (MetroPresetGroupView&)>;
void click (MetroPresetGroupView& b, juce::Button& button)
{
    b.buttonClicked (&button);
}
} // namespace

TEST_F (BrowserTest, StartsInTheGroupEditorWithNothingOpened)
{
    // Built apart from the fixture's browser and never given a size, so the values are those of
    // the constructor. The titles still show "Default" and not the name of a group.
    MetroPresetGroupView fresh;
    EXPECT_EQ (fresh.viewMode, MetroPresetGroupView::groupEditorMode);
    EXPECT_TRUE (fresh.isPortrait);
    EXPECT_FALSE (fresh.countInShown || fresh.presetEditorHidden || fresh.listCollapsed);
    EXPECT_EQ (fresh.presetEditor, nullptr);
    EXPECT_EQ (fresh.titleLabel.getText(), "Default");
    EXPECT_EQ (fresh.countInTitleLabel.getText(), "Count-In");
    EXPECT_EQ (fresh.modeButton.getButtonText(), "< Groups");
    EXPECT_EQ (fresh.countInBackButton.getButtonText(), "< Default");
    EXPECT_EQ (fresh.presetEditorToggle.getButtonText(), "Hide Preset Editor");
    EXPECT_EQ (fresh.groupsBackButton.getButtonText(), "< Preset Groups");
    EXPECT_EQ (fresh.groupsBackButton.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff66ccff));
    EXPECT_EQ (fresh.modeButton.findColour (juce::TextButton::textColourOnId), juce::Colour (0xff020202));
    EXPECT_EQ (fresh.modeButton.findColour (KavoTextButton::outlineColourId), juce::Colour (0x00000000));
    EXPECT_EQ (fresh.countInViewport.getViewedComponent(), &fresh.countInView);
    EXPECT_FALSE (fresh.countInViewport.isVisible());
    EXPECT_EQ (fresh.groupEditor.getToolbar(), &fresh.toolbar);
}

// Each row names a starting page, one action and the page it must lead to. Making a group current
// in the list is the one action here that stays on its page; opening a group leads on to the group
// editor.
TEST_F (BrowserTest, NavigationFollowsTheTableOfModes)
{
    using M = MetroPresetGroupView;
    struct Case
    {
        const char* what;
        int from;
        Action action;
        int to;
    };
    const Case cases[] = {
        { "list: back opens the group editor", M::groupListMode, [] (M& b) { b.backButtonPressed(); },
          M::groupEditorMode },
        { "list: a group opened", M::groupListMode,
          [] (M& b) { b.metroPresetGroupsListViewEditGroup (&b.groupsList, 2); }, M::groupEditorMode },
        { "list: a group made current stays in the list", M::groupListMode,
          [] (M& b) { b.metroPresetGroupsListViewSelectGroup (&b.groupsList, 2); }, M::groupListMode },
        { "group editor: its back button", M::groupEditorMode, [] (M& b) { click (b, b.groupsBackButton); },
          M::groupListMode },
        { "group editor: back", M::groupEditorMode, [] (M& b) { b.backButtonPressed(); }, M::groupListMode },
        { "group editor: a preset opened", M::groupEditorMode,
          [] (M& b) { b.metroPresetGroupEditViewEditPreset (&b.groupEditor, 2); }, M::presetEditorMode },
        { "group editor: count-in options", M::groupEditorMode,
          [] (M& b) { b.metroPresetGroupEditViewConfigCountin (&b.groupEditor); }, M::countInMode },
        { "preset editor: its back button", M::presetEditorMode, [] (M& b) { click (b, b.groupsBackButton); },
          M::groupEditorMode },
        { "preset editor: back", M::presetEditorMode, [] (M& b) { b.backButtonPressed(); }, M::groupEditorMode },
        { "preset editor: the preset deleted", M::presetEditorMode, [] (M& b) { b.presetEditor->onPresetDeleted(); },
          M::groupEditorMode },
        { "count-in: its back button", M::countInMode, [] (M& b) { click (b, b.countInBackButton); },
          M::groupEditorMode },
        { "count-in: back", M::countInMode, [] (M& b) { b.backButtonPressed(); }, M::groupEditorMode },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Made visible for each case, so that a browser still visible afterwards proves that this
        // action did not close it.
        browser->setVisible (true);
        enter (c.from);
        c.action (*browser);
        EXPECT_EQ (browser->viewMode, c.to);
        EXPECT_TRUE (browser->isVisible()) << "only the close button leaves";
        // viewMode and countInShown both describe the count-in page and have to agree: the flag is
        // set exactly when the action ended there.
        EXPECT_EQ (browser->countInShown, c.to == M::countInMode);
    }

    // What each mode shows.
    enter (M::groupListMode);
    EXPECT_TRUE (browser->groupsList.isVisible() && browser->modeButton.isVisible());
    EXPECT_FALSE (browser->groupEditor.isVisible() || browser->toolbar.isVisible());
    enter (M::groupEditorMode);
    EXPECT_TRUE (browser->groupEditor.isVisible() && browser->toolbar.isVisible());
    EXPECT_FALSE (browser->groupsList.isVisible());
    enter (M::presetEditorMode);
    // In the narrow layout the preset editor brings its own toolbar, so that one is active while
    // the browser's toolbar is hidden. The back button names the group it returns to.
    EXPECT_TRUE (browser->presetEditor->isVisible() && browser->presetEditor->toolbar->toolbarActive);
    EXPECT_FALSE (browser->groupEditor.isVisible() || browser->toolbar.isVisible());
    EXPECT_EQ (browser->groupsBackButton.getButtonText(), "< A");
    enter (M::countInMode);
    EXPECT_TRUE (browser->countInViewport.isVisible() && browser->playPauseButton.isVisible());
    EXPECT_EQ (browser->countInViewport.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);
    EXPECT_FALSE (browser->countInViewport.isHorizontalScrollBarShown());

    // From every narrow mode the close button leaves (a bare browser hides itself).
    for (int mode : { M::groupListMode, M::groupEditorMode, M::presetEditorMode })
    {
        // The close button hid the browser in the previous round, so it is shown again before the
        // next mode is tried.
        browser->setVisible (true);
        enter (mode);
        click (*browser, browser->closeButton);
        EXPECT_FALSE (browser->isVisible()) << mode;
    }
}

TEST_F (BrowserTest, WideningShowsAllColumnsAndNarrowingReturnsToTheGroupEditor)
{
    using M = MetroPresetGroupView;
    // The preset editor opens on preset 1 and the group's current preset is then set to 3. After
    // widening, the editor has to show 3, which proves that it takes the group's current preset
    // and does not keep the one it had.
    enter (M::presetEditorMode);
    config().metronomeGroups[0].currentPresetIndex = 3;
    // The metronome is switched on first because the browser leaves the hold alone while it is
    // stopped, and the release checked below would then not happen.
    metronome.enabled.store (true);
    config().holdEditedPreset = true;

    browser->setSize (1024, 720);
    EXPECT_EQ (browser->viewMode, M::wideMode);
    EXPECT_EQ (browser->presetEditor->presetIndex, 3) << "the group's current preset";
    EXPECT_FALSE (browser->presetEditor->toolbar->toolbarActive);
    EXPECT_FALSE (config().holdEditedPreset) << "the hold is let go";
    EXPECT_FALSE (browser->groupEditor.showRowEditButtons);
    // The type of the list is written out because the pointers have different classes, from which
    // the compiler could not deduce one common element type.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &browser->groupsList, &browser->groupEditor, browser->presetEditor.get(), &browser->toolbar,
             &browser->expandButton, &browser->presetEditorToggle, &browser->closeButton, &browser->modeButton })
        EXPECT_TRUE (c->isVisible()) << c->getName();
    EXPECT_LE (browser->groupsList.getRight(), browser->groupEditor.getX());
    EXPECT_LE (browser->groupEditor.getRight(), browser->presetEditor->getX());
    EXPECT_EQ (browser->titleLabel.getText(), "A");
    EXPECT_EQ (browser->editorTitleLabel.getText(), "A");

    // Collapsing the list, and back.
    click (*browser, browser->expandButton);
    // With the list collapsed, the back button takes over the way to it, and the close button goes
    // away with the list's column.
    EXPECT_TRUE (browser->listCollapsed);
    EXPECT_FALSE (browser->groupsList.isVisible());
    EXPECT_TRUE (browser->groupsBackButton.isVisible());
    EXPECT_FALSE (browser->closeButton.isVisible());
    click (*browser, browser->groupsBackButton);
    EXPECT_FALSE (browser->listCollapsed);
    EXPECT_TRUE (browser->groupsList.isVisible());
    // The flag is set without a new layout, as only the reaction of the back button matters. In
    // the wide layout this button opens the list again before it does anything else, and the mode
    // does not change.
    browser->listCollapsed = true;
    browser->backButtonPressed();
    EXPECT_FALSE (browser->listCollapsed) << "back shows the list again";
    EXPECT_EQ (browser->viewMode, M::wideMode);

    // The preset editor column hidden and shown.
    click (*browser, browser->presetEditorToggle);
    EXPECT_TRUE (browser->presetEditorHidden);
    EXPECT_FALSE (browser->presetEditor->isVisible());
    EXPECT_EQ (browser->presetEditorToggle.getButtonText(), "Show Preset Editor");
    click (*browser, browser->presetEditorToggle);
    EXPECT_TRUE (browser->presetEditor->isVisible());
    EXPECT_EQ (browser->presetEditorToggle.getButtonText(), "Hide Preset Editor");

    // The count-in page within the wide layout.
    browser->metroPresetGroupEditViewConfigCountin (&browser->groupEditor);
    EXPECT_EQ (browser->viewMode, M::wideMode);
    EXPECT_TRUE (browser->countInViewport.isVisible());
    EXPECT_FALSE (browser->toolbar.isVisible() || browser->presetEditor->isVisible() ||
                  browser->groupEditor.isVisible());
    // The page is narrower than its viewport by the vertical scroll bar and 4 pixels more, so it
    // fits beside the bar and needs no horizontal scrolling.
    EXPECT_EQ (browser->countInView.getWidth(),
               browser->countInViewport.getWidth() - browser->countInViewport.getScrollBarThickness() - 4);
    browser->metroPresetGroupEditViewSelectPreset (&browser->groupEditor, 2);
    EXPECT_FALSE (browser->countInShown) << "choosing a preset leaves the count-in page";
    EXPECT_EQ (browser->presetEditor->presetIndex, 2);
    browser->metroPresetGroupEditViewConfigCountin (&browser->groupEditor);
    click (*browser, browser->countInBackButton);
    EXPECT_FALSE (browser->countInShown);
    EXPECT_EQ (browser->viewMode, M::wideMode);

    // A group made current in the list comes to the group editor and the preset editor.
    config().metronomeGroups[2].currentPresetIndex = 4;
    browser->metroPresetGroupsListViewSelectGroup (&browser->groupsList, 2);
    EXPECT_EQ (browser->groupEditor.groupIndex, 2);
    EXPECT_EQ (browser->presetEditor->groupIndex, 2);
    EXPECT_EQ (browser->presetEditor->presetIndex, 4);
    EXPECT_EQ (browser->countInView.groupIndex, 2);

    // The browser was in the preset editor before it was widened. Narrowing does not restore that
    // page; it goes to the group editor, whose rows get their edit buttons back, and the preset
    // editor's own toolbar becomes active again.
    browser->setSize (400, 720);
    EXPECT_EQ (browser->viewMode, M::groupEditorMode) << "not back to the preset editor";
    EXPECT_TRUE (browser->groupEditor.showRowEditButtons);
    EXPECT_TRUE (browser->presetEditor->toolbar->toolbarActive);
}

// Holding keeps the engine on the preset being edited. The flag in the config and the engine's
// holdItem are set when the editor opens and cleared when it is left, but only while the metronome
// runs.
TEST_F (BrowserTest, TheEditedPresetIsHeldOnlyWhileTheMetronomeRuns)
{
    using M = MetroPresetGroupView;
    metronome.enabled.store (true);
    enter (M::groupEditorMode);
    browser->metroPresetGroupEditViewEditPreset (&browser->groupEditor, 1);
    EXPECT_TRUE (config().holdEditedPreset);
    EXPECT_TRUE (metronome.holdItem.load());
    browser->backButtonPressed();
    EXPECT_FALSE (config().holdEditedPreset);
    EXPECT_FALSE (metronome.holdItem.load());

    // Returning to the preset editor this way has to take the hold again, just as opening a preset
    // does. It also gives the dismissal below something to release.
    browser->resetToPresetViewMode();
    EXPECT_TRUE (config().holdEditedPreset);
    browser->dismissSelf();
    EXPECT_FALSE (config().holdEditedPreset) << "dismissal lets go";

    // Stopped: nothing touches the engine's sequence mode.
    metronome.enabled.store (false);
    // The values are chosen so that any interference would show: leaving the editor would clear
    // the config's flag, and opening a preset would end sequence mode and set holdItem. With the
    // metronome stopped, all three stay as they are.
    metronome.sequenceMode.store (true);
    metronome.holdItem.store (false);
    config().holdEditedPreset = true;
    // The dismissal above hid the browser, so it is shown again for the second half.
    browser->setVisible (true);
    browser->resetToPresetViewMode();
    EXPECT_TRUE (config().holdEditedPreset);
    browser->backButtonPressed();
    browser->metroPresetGroupEditViewEditPreset (&browser->groupEditor, 2);
    EXPECT_TRUE (config().holdEditedPreset);
    EXPECT_TRUE (metronome.sequenceMode.load());
    EXPECT_FALSE (metronome.holdItem.load());
}

// The number in a title is the index plus one. Index 3 has a blank name and gives "4. Unnamed
// Preset". Index 40 lies beyond the five presets and falls back to the group's default preset,
// which gives "41. Fallback".
TEST_F (BrowserTest, TitlesNameTheViewGroupAndPreset)
{
    using M = MetroPresetGroupView;
    auto& a = config().metronomeGroups[0];
    a.presets[3].name = "";
    a.defaultPreset.name = "Fallback";
    struct Case
    {
        int mode;
        int preset; // for the preset editor
        // A pointer to a member, since the group editor has its title in a different label from
        // the other pages.
        juce::Label M::*label;
        const char* title;
    };
    const Case cases[] = {
        { M::groupListMode, 0, &M::titleLabel, "Preset Groups" },
        { M::groupEditorMode, 0, &M::editorTitleLabel, "A" },
        { M::presetEditorMode, 1, &M::titleLabel, "2. A1" },
        { M::presetEditorMode, 3, &M::titleLabel, "4. Unnamed Preset" },
        { M::presetEditorMode, 40, &M::titleLabel, "41. Fallback" },
        { M::countInMode, 0, &M::titleLabel, "Count-In" },
    };
    for (const auto& c : cases)
    {
        enter (c.mode);
        if (c.mode == M::presetEditorMode)
        {
            // enter() opens preset 1, so the preset of the case is chosen afterwards. The titles
            // are compared after updateState().
            browser->setPresetGroupAndIndex (0, c.preset);
            browser->updateState();
        }
        EXPECT_EQ (((*browser).*(c.label)).getText(), c.title);
    }

    // A translated title is built from the translation.
    widgettest::ScopedTranslation german ("de");
    enter (M::presetEditorMode);
    browser->setPresetGroupAndIndex (0, 3);
    browser->updateState();
    EXPECT_EQ (browser->titleLabel.getText(), "4. " + juce::translate ("Unnamed Preset"));
    // If the language had no entry for this text, translate() would return it unchanged and the
    // check above would pass without any translation. This line rules that out.
    EXPECT_NE (browser->titleLabel.getText(), "4. Unnamed Preset");
}

TEST_F (BrowserTest, CopyAndPasteOnlyWhileTheGroupEditorShows)
{
    using M = MetroPresetGroupView;
    // JUCE counts a component as showing only when its top parent is on the desktop and its
    // parents are visible. An owner kept off screen would make the browser look hidden.
    owner.addToDesktop (0);
    owner.setVisible (true);
    auto& clipboard = config().metronomePresetClipboard;

    enter (M::groupListMode);
    // A known entry is put on the clipboard, so that a copy made by mistake would replace "Before"
    // and a paste made by mistake would raise the count above 5.
    clipboard.assign (1, MetronomePreset (203, 104));
    clipboard[0].name = "Before";
    EXPECT_FALSE (browser->attemptCopyItem());
    EXPECT_FALSE (browser->attemptPasteItem());
    EXPECT_EQ (clipboard[0].name, "Before");
    EXPECT_EQ (config().metronomeGroups[0].presets.size(), 5u);

    enter (M::groupEditorMode);
    config().metronomeGroups[0].currentPresetIndex = 2;
    EXPECT_TRUE (browser->attemptCopyItem());
    ASSERT_EQ (clipboard.size(), 1u);
    EXPECT_EQ (clipboard[0].name, "A2");
    EXPECT_TRUE (browser->attemptPasteItem());
    EXPECT_EQ (config().metronomeGroups[0].presets.size(), 6u);

    browser->setSize (1024, 720);
    ASSERT_EQ (browser->viewMode, M::wideMode);
    // The group editor is also visible in the wide layout, so the commands must not be tied to
    // groupEditorMode alone.
    EXPECT_TRUE (browser->attemptCopyItem());
    owner.removeFromDesktop();
}

TEST_F (BrowserTest, PointingAtTheShownGroupRefreshesOnlyThePresetEditorAndTheCountInPage)
{
    // The first call changes the group from 0 to 1 and refreshes the group editor. The second
    // names the same group with another preset and must leave the group editor alone, while the
    // preset editor and the count-in page are still brought up to date.
    enter (MetroPresetGroupView::presetEditorMode);
    browser->setPresetGroupAndIndex (1, 2);
    EXPECT_EQ (browser->groupEditor.groupNameEditor.getText(), "B");
    // Three marks are set directly to show what the second call refreshes. The old name "B" stays
    // if the group editor is left alone, the index -1 is replaced if the count-in page is updated,
    // and the keyboard flag is cleared if the preset editor is pointed anew.
    config().metronomeGroups[1].name = "Renamed";
    browser->countInView.groupIndex = -1;
    browser->presetEditor->droneKeyboardShown = true;
    browser->setPresetGroupAndIndex (1, 4);
    EXPECT_EQ (browser->groupEditor.groupNameEditor.getText(), "B") << "the group editor was not refreshed";
    EXPECT_EQ (browser->presetEditor->groupIndex, 1);
    EXPECT_EQ (browser->presetEditor->presetIndex, 4);
    EXPECT_FALSE (browser->presetEditor->droneKeyboardShown) << "its keyboards closed";
    EXPECT_EQ (browser->countInView.groupIndex, 1);
}

TEST_F (BrowserTest, TheSelectionToggleTwiceLeavesEveryRowUnselected)
{
    enter (MetroPresetGroupView::groupListMode);
    click (*browser, browser->modeButton);
    EXPECT_TRUE (browser->groupsList.selectionMode);
    EXPECT_TRUE (browser->modeButton.getToggleState());
    EXPECT_EQ (browser->modeButton.getButtonText(), "Done");
    // A row has to be selected in between, or the check that nothing is selected at the end would
    // prove nothing. Leaving selection mode must clear both the marks on the rows and the set of
    // selected groups.
    browser->groupsList.metroPresetGroupRowSelected (browser->groupsList.rows[1]);
    EXPECT_TRUE (browser->groupsList.rows[1]->selected);
    click (*browser, browser->modeButton);
    EXPECT_FALSE (browser->groupsList.selectionMode);
    EXPECT_FALSE (browser->modeButton.getToggleState());
    EXPECT_EQ (browser->modeButton.getButtonText(), "Select");
    for (auto* row : browser->groupsList.rows)
        EXPECT_FALSE (row->selected);
    EXPECT_TRUE (browser->groupsList.selectedGroups.empty());
}

// The engine pointer can be null, so opening a page, changing the layout, pressing play or pause
// and closing must each do without it. There is little to compare: the test mainly shows that none
// of these steps reads through the pointer.
TEST_F (BrowserTest, EveryModeOpensWithoutAMetronomeEngine)
{
    AppState::getInstance()->metronome = nullptr;
    for (int mode : { 0, 1, 2, 3 })
        enter (mode);
    // Pressed once with the toggle as it stands and once switched on, so that the handler runs for
    // stopping as well as for starting.
    click (*browser, browser->playPauseButton);
    browser->playPauseButton.setToggleState (true, juce::dontSendNotification);
    click (*browser, browser->playPauseButton);
    browser->setSize (1024, 720);
    EXPECT_EQ (browser->viewMode, MetroPresetGroupView::wideMode);
    browser->dismissSelf();
    EXPECT_FALSE (browser->isVisible());
}

TEST_F (BrowserTest, PlayAndPauseStartAndStopTheMetronome)
{
    enter (MetroPresetGroupView::countInMode);
    // JUCE changes the toggle state of a button before it reports the click. The handler is called
    // directly here, so the test sets the state first, and the handler takes it as the wish to
    // start.
    browser->playPauseButton.setToggleState (true, juce::dontSendNotification);
    click (*browser, browser->playPauseButton);
    EXPECT_TRUE (bridge.isMetronomeEnabled());
    // The metronome is shown by two buttons, one on the count-in page and one in the toolbar.
    // Starting from one of them has to update the other.
    EXPECT_TRUE (browser->toolbar.metronomeButton.getToggleState());
    browser->setMetronomeState (false);
    EXPECT_FALSE (bridge.isMetronomeEnabled());
    EXPECT_FALSE (browser->playPauseButton.getToggleState());
}

//==============================================================================
using BrowserOnTheProgram = choosertest::OnTheProgramsState<BrowserTest>;

// The pictures are taken in a chain and each starts from the layout the last one left. The list is
// therefore opened again before the editor column is hidden, and that column is shown again before
// the count-in page.
TEST_F (BrowserOnTheProgram, Screens)
{
    using M = MetroPresetGroupView;
    for (int mode : { 0, 1, 2, 3 })
    {
        enter (mode);
        widgettest::writeScreen (*browser, 400, 720, "MetroPresetGroupView-mode" + juce::String (mode));
    }
    enter (M::groupEditorMode);
    browser->setSize (1024, 720);
    ASSERT_EQ (browser->viewMode, M::wideMode);
    widgettest::writeScreen (*browser, 1024, 720, "MetroPresetGroupView-wide");
    click (*browser, browser->expandButton);
    widgettest::writeScreen (*browser, 1024, 720, "MetroPresetGroupView-wide-collapsed");
    click (*browser, browser->groupsBackButton);
    click (*browser, browser->presetEditorToggle);
    widgettest::writeScreen (*browser, 1024, 720, "MetroPresetGroupView-wide-noeditor");
    click (*browser, browser->presetEditorToggle);
    browser->metroPresetGroupEditViewConfigCountin (&browser->groupEditor);
    widgettest::writeScreen (*browser, 1024, 720, "MetroPresetGroupView-wide-countin");
}

//==============================================================================
namespace
{
class BrowserDismissalTest : public StartedControllerTest
{
protected:
    // Dismissal saves the presets to this file. The test deletes it before each dismissal, so that
    // its existence afterwards proves a new save and not an old one.
    juce::File presetsFile() const { return DataFolders::getDataFolder().getChildFile (".met_presets.xml"); }
};
} // namespace

// One browser is placed in a dialog window, a call-out box and a plain parent in turn.
// dismissSelf() has to find out which of them holds it and close that one, saving in each case.
TEST_F (BrowserDismissalTest, ClosesItsSheetAndSavesThePresetsEachTime)
{
    MetroPresetGroupView browser;
    browser.setSize (400, 720);

    // Inside a dialog window: its modal state ends with result 1.
    {
        juce::DialogWindow window ("Presets", juce::Colours::black, false, true);
        // The window does not own the browser, which lives on the stack and is used again below.
        window.setContentNonOwned (&browser, true);
        // A value that differs from the expected 1, so the wait below can tell that the callback
        // has run. JUCE delivers the end of a modal state later through the message loop, not
        // within dismissSelf().
        int result = -1;
        window.enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }));
        presetsFile().deleteFile();
        browser.dismissSelf();
        EXPECT_TRUE (kittest::runMessageLoopUntil ([&result] { return result != -1; }));
        EXPECT_EQ (result, 1);
        EXPECT_TRUE (presetsFile().existsAsFile());
        // Taken out before the window is destroyed, so that the browser is free for the next host.
        window.clearContentComponent();
    }

    // Inside a call-out box: dismissed.
    {
        juce::Component parent;
        parent.setSize (800, 800);
        auto box = std::make_unique<juce::CallOutBox> (browser, juce::Rectangle<int> (10, 10, 20, 20), &parent);
        presetsFile().deleteFile();
        browser.dismissSelf();
        // The box also closes through a posted message, so the loop has to run until it is gone
        // from view. The file, in contrast, must be there once the wait is over.
        EXPECT_TRUE (kittest::runMessageLoopUntil ([&box] { return !box->isVisible(); }));
        EXPECT_TRUE (presetsFile().existsAsFile());
        box = nullptr;
    }

    // Bare: hidden.
    juce::Component parent;
    parent.addAndMakeVisible (browser);
    presetsFile().deleteFile();
    browser.dismissSelf();
    EXPECT_FALSE (browser.isVisible());
    EXPECT_TRUE (presetsFile().existsAsFile());

    // Into a data folder that takes no writes: the previous file stays.
    juce::MemoryBlock before;
    ASSERT_TRUE (presetsFile().loadFileAsData (before));
    // The name is changed so that a successful save would produce different bytes. Without this,
    // equal contents below would not show that nothing was written.
    config().metronomeGroups[0].name = "Changed";
    {
        mvtest::ScopedUnwritable locked (DataFolders::getDataFolder());
        // Some accounts and file systems ignore the write protection. The save would then succeed
        // and the comparison would fail for no fault of the browser, so the test is skipped.
        if (!locked.isActive())
            GTEST_SKIP() << "this file system lets every write through";
        browser.setVisible (true);
        browser.dismissSelf();
    }
    juce::MemoryBlock after;
    ASSERT_TRUE (presetsFile().loadFileAsData (after));
    // The bytes are compared, not just the existence of the file: a save that emptied the old file
    // before failing would lose the user's presets.
    EXPECT_EQ (after, before);
    parent.removeChildComponent (&browser);
}
