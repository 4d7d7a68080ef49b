// The menus: the bar at the top of the main window, each menu's items, the layout
// presets, the "Save Layout" prompt, the sidebar switch and the phone-like sizes.
#include "app/LayoutManagerWindow.h"
#include "app/LayoutPresetManagerComponent.h"
#include "app/ShellTestSupport.h"
#include "pages/analysis/RecordPlaySidebar.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

namespace
{
using namespace shelltest;

/** A menu's items as text: "-" for a separator, "[name]" for a sub-menu, a
    disabled item in parentheses, a ticked one with a leading "*". */
juce::StringArray itemsOf (const juce::PopupMenu& menu)
{
    // The marks go on from the inside out: sub-menu, tick, disabled. A disabled sub-menu named
    // Load Layout therefore reads "([Load Layout])", and an item both ticked and disabled would
    // read "(*name)".
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        juce::String text = item.isSeparator ? "-" : item.text;
        if (item.subMenu != nullptr)
            text = "[" + text + "]";
        if (item.isTicked)
            text = "*" + text;
        if (!item.isEnabled)
            text = "(" + text + ")";
        items.add (text);
    }
    return items;
}

// Compares the plain text, without the marks that itemsOf adds, and looks only at this menu's own
// level, not into its sub-menus. Null when nothing matches.
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}

// The menus are built by the application anew on each request, so a test sees the settings and
// windows of that moment. A menu fetched earlier keeps its old items, which one test uses on
// purpose.
class MenuBarTest : public ApplicationTest
{
protected:
    juce::PopupMenu menu (int index) { return app->getMenuForIndex (index, app->getMenuBarNames()[index]); }

    // 2 is the place of "View" in the bar's names, counted from 0.
    juce::PopupMenu viewMenu() { return menu (2); }

    /** Chooses a View menu item by its text, as a click does. */
    void choose (const juce::String& text)
    {
        // Held in a local because the item found points into the menu, and its action is run
        // further down.
        const auto view = viewMenu();
        const auto* item = findItem (view, text);
        ASSERT_NE (item, nullptr) << text;
        // Calling an empty std::function throws, so an item without an action is reported here
        // instead. A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE (item->action) << text;
        item->action();
    }

    // Answers each box shown from now on with the same result, from inside the answerer, so no
    // user is needed. The request is noted in boxes first, since answering it deletes the prompt.
    void answerPrompts (int result)
    {
        AlertBoxes::answerer = [this, result] (const AlertBoxes::Request& box, std::function<void (int)> answer)
        {
            boxes.push_back (box);
            answer (result);
        };
    }
};

TEST_F (MenuBarTest, SixMenusInOrderWithTheirCommands)
{
    start();
    // Cleared so that the sidebar item is expected without the leading "*".
    config().recordingSidebarAlwaysOn = false;
    EXPECT_EQ (app->getMenuBarNames(), juce::StringArray ({ "File", "Edit", "View", "Sound", "Metronome", "Help" }));

    // Written in the notation of itemsOf. Copy and Paste are disabled, and Load Layout is a
    // disabled sub-menu because no preset is stored yet.
    const juce::StringArray expected[] = {
        { "Import Audio File...", "Import Presets...", "-", "Preferences...", "Quit" },
        { "(Copy)", "(Paste)" },
        { "Save Layout...",
          "([Load Layout])",
          "Layout Manager...",
          "-",
          "Always Show Recording Sidebar",
          "-",
          "Set to Phone-like Layout (Portrait)",
          "Set to Phone-like Layout (Landscape)",
          "-",
          "Open New Custom Layout window",
          "Open Target Tuner in new window",
          "Open Pitch Wheel in new window",
          "Open Pitch Grid in new window",
          "Open String Tuner in new window",
          "Open Keyboard in new window",
          "Open Waveform/Pitch Analysis in new window",
          "Open Spectral Analysis in new window",
          "Open Harmonic Analysis in new window",
          "Open Note Staff in new window",
          "Open Metronome in new window" },
        { "Setup Audio Device Options...", "Choose Instrument Sound...", "-", "Record from mic input",
          "Record internal sounds" },
        { "Start/Stop Metronome", "Metronome Options..." },
        { "Users Guide...", "Send Feedback..." },
    };
    // Joined into one string, so an item that is missing, added or out of place fails the check
    // and the message shows both menus whole.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (itemsOf (menu (i)).joinIntoString ("|"), expected[i].joinIntoString ("|"))
            << app->getMenuBarNames()[i];

    // Command items carry their command, so choosing one invokes it.
    const auto* quit = findItem (menu (0), "Quit");
    ASSERT_NE (quit, nullptr);
    EXPECT_EQ (quit->itemID, juce::StandardApplicationCommandIDs::quit);
    EXPECT_EQ (quit->commandManager, &app->commandManager);

    // The next menu shows the window command by the page's state.
    mainComponent().setTunerAttached (false);
    // contains compares whole strings, so this also requires the item to be enabled and not
    // ticked.
    EXPECT_TRUE (itemsOf (viewMenu()).contains ("Close Target Tuner window"));
}

TEST_F (MenuBarTest, TheMenuBarIsAtTheTopOfTheMainWindowUntilShutDown)
{
    start();
    ASSERT_TRUE (startUpIsOver());
    auto& window = *app->getMainWindow();
    auto* bar = window.getMenuBarComponent();
    ASSERT_NE (bar, nullptr);
    auto* menuBar = dynamic_cast<juce::MenuBarComponent*> (bar);
    ASSERT_NE (menuBar, nullptr);
    // The bar's model is the application itself, so the menus on the screen are the ones that
    // menu() asks for in the other tests.
    EXPECT_EQ (menuBar->getModel(), app.get());
    EXPECT_EQ (bar->getY(), 0);
    EXPECT_EQ (bar->getWidth(), window.getWidth());
    EXPECT_GT (bar->getHeight(), 0);
    auto* content = window.getContentComponent();
    // The bar and the content share the window's height with no gap or overlap: the bar from 0 to
    // its bottom edge, the content from there to the window's lower edge.
    EXPECT_EQ (content->getY(), bar->getBottom());
    EXPECT_EQ (content->getBottom(), window.getHeight());

    const auto image = widgettest::writeScreen (window, 400, 600, "main-window-menu-bar");
    EXPECT_EQ (image.getWidth(), 400);

    // Two menus as the bar opens them: the File menu with its shortcuts, the View menu.
    config().recordingSidebarAlwaysOn = true;
    // Each pair holds a menu's index in the bar and the name its picture is written under. The
    // setting above gives the View menu a ticked item to draw.
    for (const auto& [index, name] :
         { std::pair{ 0, "main-window-file-menu" }, std::pair{ 2, "main-window-view-menu" } })
    {
        menuBar->showMenu (index);
        juce::Component* popup = nullptr;
        // A popup menu is a desktop component of its own, which JUCE names "menu". The loop runs
        // until a visible one turns up among all the desktop's components.
        EXPECT_TRUE (kittest::runMessageLoopUntil (
            [&]
            {
                auto& desktop = juce::Desktop::getInstance();
                for (int i = 0; i < desktop.getNumComponents(); ++i)
                    if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
                        popup = c;
                return popup != nullptr;
            }))
            << name;
        // A popup that did not come has failed the check above without ending the test, so it has
        // to be skipped here.
        if (popup != nullptr)
            widgettest::writeScreen (*popup, popup->getWidth(), popup->getHeight(), name);
        // The loop runs on after this so that the popup can go. Otherwise the next round's search
        // could take the old popup for the new one.
        juce::PopupMenu::dismissAllActiveMenus();
        kittest::runMessageLoop (30);
    }

    // A SafePointer becomes null when its component is deleted, so the bar's end can be checked
    // without touching freed memory.
    juce::Component::SafePointer<juce::Component> barWatch (bar);
    app->shutdown();
    EXPECT_EQ (barWatch, nullptr);
}

TEST_F (MenuBarTest, LoadLayoutListsThePresetsAndIsDisabledWithoutOne)
{
    start();
    const auto* load = findItem (viewMenu(), "Load Layout");
    ASSERT_NE (load, nullptr);
    EXPECT_FALSE (load->isEnabled);

    // A reference to the live settings: what is added or cleared through it is what the next
    // viewMenu() lists.
    auto& presets = config().windowLayoutPresets.entries;
    MVWindowLayout practice, concert;
    // Only Practice detaches something, so a metronome window tells that this preset was loaded
    // and not Concert.
    practice.metronomeWindowState.attached = false;
    presets.push_back ({ "Practice", practice });
    presets.push_back ({ "Concert <b>", concert });
    const auto view = viewMenu();
    load = findItem (view, "Load Layout");
    ASSERT_NE (load, nullptr);
    EXPECT_TRUE (load->isEnabled);
    EXPECT_EQ (itemsOf (*load->subMenu), juce::StringArray ({ "Practice", "Concert <b>" }));

    // A new iterator stands before the first item, so one next() reaches Practice.
    juce::PopupMenu::MenuItemIterator it (*load->subMenu);
    ASSERT_TRUE (it.next());
    it.getItem().action();
    EXPECT_NE (mainComponent().metronomeWindow, nullptr) << "the first preset was applied";

    // A list made before a preset went loads nothing that is not there.
    const auto stale = viewMenu();
    // The menu built just before keeps its two items, while the presets they were made from are
    // gone.
    presets.clear();
    juce::PopupMenu::MenuItemIterator second (*findItem (stale, "Load Layout")->subMenu);
    // Two steps reach the second item. Nothing is compared afterwards: the test passes if the
    // action returns without crashing.
    second.next();
    second.next();
    second.getItem().action();
}

TEST_F (MenuBarTest, SaveLayoutStoresTheNameThenANumberedOneAndCancelStoresNothing)
{
    start();
    ASSERT_TRUE (startUpIsOver());
    // Opened before anything is saved, so that its list can be seen to follow both saves.
    mainComponent().setLayoutManagerWindowAttached (false);
    auto& managerTab = *mainComponent().layoutManagerWindow->getManager().windowLayoutsTab;
    // 1 is the answer that saves and 0 the one that cancels, although the buttons are listed as
    // Cancel, Ok.
    answerPrompts (1);
    // The false makes the call synchronous: the prompt has been shown and answered by the time the
    // next line looks at boxes.
    app->commandManager.invokeDirectly (VavaderAvazoApplication::saveLayoutCommand, false);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].title, "Save Layout");
    EXPECT_EQ (boxes[0].message, "Save new layout named:");
    EXPECT_EQ (boxes[0].buttons, juce::StringArray ({ "Cancel", "Ok" }));
    EXPECT_EQ (boxes[0].icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (app->layoutNameDialog, nullptr) << "deleted once answered";
    // Accepted again without typing. "My layout" is taken by now, so the second preset is stored
    // as "My layout 2".
    app->commandManager.invokeDirectly (VavaderAvazoApplication::saveLayoutCommand, false);
    EXPECT_EQ (config().windowLayoutPresets.names(), (std::vector<std::string>{ "My layout", "My layout 2" }));
    EXPECT_EQ (managerTab.names, juce::StringArray ({ "My layout", "My layout 2" })) << "the open list follows at once";

    // The typed name, and Cancel.
    AlertBoxes::answerer = [] (const AlertBoxes::Request& box, std::function<void (int)> answer)
    {
        // The answerer runs while the prompt is still open, so it can draw the window and type
        // into its editor before it answers.
        ASSERT_NE (box.window, nullptr);
        widgettest::writeScreen (*box.window, box.window->getWidth(), box.window->getHeight(), "save-layout-prompt");
        box.window->getTextEditor ("name")->setText ("Stage");
        answer (0);
    };
    app->showLayoutNamePrompt();
    // Still the two from before: the typed name was dropped by the answer 0.
    EXPECT_EQ (config().windowLayoutPresets.names().size(), 2u);
    AlertBoxes::answerer = [] (const AlertBoxes::Request& box, std::function<void (int)> answer)
    {
        box.window->getTextEditor ("name")->setText ("Stage");
        answer (1);
    };
    app->showLayoutNamePrompt();
    EXPECT_EQ (config().windowLayoutPresets.names().back(), "Stage");
    EXPECT_TRUE (findItem (viewMenu(), "Load Layout")->isEnabled);
}

TEST_F (MenuBarTest, ASecondPromptReplacesTheFirstWhoseLateAnswerStoresNothing)
{
    start();
    std::vector<std::function<void (int)>> answers;
    // Keeps the callbacks instead of calling them, so both prompts stay unanswered until the test
    // picks one.
    AlertBoxes::answerer = [&] (const AlertBoxes::Request&, std::function<void (int)> answer)
    { answers.push_back (std::move (answer)); };
    app->showLayoutNamePrompt();
    juce::Component::SafePointer<juce::AlertWindow> first (app->layoutNameDialog.get());
    app->showLayoutNamePrompt();
    EXPECT_EQ (first, nullptr) << "the first prompt was deleted";
    ASSERT_EQ (answers.size(), 2u);
    // This callback belongs to the deleted prompt. It must neither store a name nor close the
    // prompt that took its place.
    answers[0](1);
    EXPECT_TRUE (config().windowLayoutPresets.names().empty());
    EXPECT_NE (app->layoutNameDialog, nullptr) << "the second prompt stays open";
    // Had the late answer stored its name after all, this one would come out as "My layout 2".
    answers[1](1);
    EXPECT_EQ (config().windowLayoutPresets.names(), (std::vector<std::string>{ "My layout" }));
}

TEST_F (MenuBarTest, TheSidebarSwitchTicksAndShowsTheMainSidebar)
{
    start();
    auto& sidebar = *mainComponent().recordPlaySidebar;
    config().recordingSidebarAlwaysOn = false;
    EXPECT_FALSE (findItem (viewMenu(), "Always Show Recording Sidebar")->isTicked);
    // choose fetches the menu again, so its item and tick are made from the setting as it is now.
    choose ("Always Show Recording Sidebar");
    EXPECT_TRUE (config().recordingSidebarAlwaysOn);
    EXPECT_TRUE (sidebar.isVisible());
    EXPECT_TRUE (findItem (viewMenu(), "Always Show Recording Sidebar")->isTicked);
    // The same item switches back: the setting, the sidebar and the tick have to change together
    // in both directions.
    choose ("Always Show Recording Sidebar");
    EXPECT_FALSE (config().recordingSidebarAlwaysOn);
    EXPECT_FALSE (sidebar.isVisible());
}

TEST_F (MenuBarTest, PhoneLikeLayoutsFitTheDisplayKeepTheCornerAndClearTheSidebar)
{
    start();
    juce::Rectangle<int> askedFor;
    // Replaces the lookup of the display's usable area, so the expected sizes do not depend on the
    // machine's screen, and notes the bounds it was asked with.
    app->userAreaFor = [&] (juce::Rectangle<int> windowBounds)
    {
        askedFor = windowBounds;
        return juce::Rectangle<int> (0, 0, 1440, 800);
    };
    auto& window = *app->getMainWindow();
    const struct
    {
        const char* item;
        juce::Rectangle<int> expected;
    } cases[] = {
        { "Set to Phone-like Layout (Portrait)", { 120, 60, 460, 760 } },
        { "Set to Phone-like Layout (Landscape)", { 120, 60, 860, 460 } },
    };
    for (const auto& c : cases)
    {
        // Both rounds start from the same bounds with the sidebar on, so the second cannot pass on
        // what the first one left behind.
        window.setBounds (120, 60, 700, 500);
        config().recordingSidebarAlwaysOn = true;
        mainComponent().recordPlaySidebar->setVisible (true);
        choose (c.item);
        // The area is asked for with the bounds the window had before the change, not with the new
        // size.
        EXPECT_EQ (askedFor, juce::Rectangle<int> (120, 60, 700, 500)) << c.item;
        EXPECT_EQ (window.getBounds(), c.expected) << c.item;
        EXPECT_FALSE (config().recordingSidebarAlwaysOn) << c.item;
        EXPECT_FALSE (mainComponent().recordPlaySidebar->isVisible()) << c.item;
        EXPECT_FALSE (findItem (viewMenu(), "Always Show Recording Sidebar")->isTicked) << c.item;
    }

    // A small display limits both sides.
    app->userAreaFor = [] (juce::Rectangle<int>) { return juce::Rectangle<int> (0, 0, 400, 500); };
    choose ("Set to Phone-like Layout (Portrait)");
    // The portrait width of 460 is cut to the area's 400. The height comes to 460, which is 40
    // below the area's 500, just as 760 was 40 below 800 above.
    EXPECT_EQ (window.getBounds().getWidth(), 400);
    EXPECT_EQ (window.getBounds().getHeight(), 460);
}

TEST_F (MenuBarTest, OnlyTheApplicationMenusExtraItemsActThroughMenuItemSelected)
{
    start();
    auto& main = mainComponent();
    // 0 is the index of the File menu. Bar items carry their command manager and are invoked
    // through it, so acting on this call as well would run the command twice. The loop gives a
    // posted command time to show.
    app->menuItemSelected (VavaderAvazoApplication::preferencesCommand, 0); // a command item of the bar
    kittest::runMessageLoop (30);
    EXPECT_EQ (main.preferencesWindow, nullptr);
    app->menuItemSelected (VavaderAvazoApplication::preferencesCommand, -1);
    EXPECT_EQ (main.preferencesWindow, nullptr) << "invoked later";
    // The command is only posted by the call, so the window appears once the message loop runs.
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return main.preferencesWindow != nullptr; }));
}
} // namespace
