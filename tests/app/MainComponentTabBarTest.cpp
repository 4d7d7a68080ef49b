// The tab bar: the click rule of the tab buttons with their type choosers, the
// choosers' callbacks, the window-command menus, the recording of the last used
// tab and the tab icons.
#include "app/ContainerComponent.h"
#include "app/MetronomeWindow.h"
#include "app/PreferencesWindow.h"
#include "app/ShellTestSupport.h"
#include "app/SoundWindow.h"
#include "app/TunerWindow.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/TunerPage.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
using namespace shelltest;

// In these tests `right` and `ctrlLeft` both stand for a pop-up click; `left` is the plain click
// that may switch tabs and open choosers.
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

/** A click on a tab button as the mouse delivers it. */
void click (juce::TabBarButton& button, juce::ModifierKeys mods)
{
    // One event serves for press and release, so both happen at the same spot and the pair counts
    // as a click, not a drag.
    const auto e = widgettest::mouseEvent (button, mods);
    juce::Component& c = button; // the button's handlers are reached as the mouse reaches them
    c.mouseDown (e);
    c.mouseUp (e);
}

// Drives a main component whose start-up restore is already over. Tests click tabs through
// `click()`, read the result from `currentTab()` and `shownChooser()`, and let an open call-out go
// before the next step, because dismissal needs the message loop to run.
class TabBarTest : public ShellTest
{
protected:
    /** The main component with the start-up restore done (back on the Tuner tab). */
    void build()
    {
        // The order matters: the component exists before its settings are changed, it gets a size
        // so that the tab buttons have bounds, and `last_used_page` is set before the restore
        // callback, which selects the tab from it. Calling the callback directly saves waiting for
        // the timer.
        makeMainComponent();
        main->setSize (400, 600);
        config().last_used_page = MainComponent::tunerTab;
        main->timerCallback (MainComponent::restoreLastPageTimerId);
    }

    juce::TabBarButton& button (int tab) { return *main->tabbedComponent->getTabbedButtonBar().getTabButton (tab); }
    // The `::` is needed because this member hides the free `click()`; without it the call would
    // look for a match among the members alone.
    void click (int tab, juce::ModifierKeys mods = left) { ::click (button (tab), mods); }
    int currentTab() const { return main->tabbedComponent->getCurrentTabIndex(); }

    /** Which chooser the open call-out shows: "tuner", "sound", "metro", or "" for none. */
    juce::String shownChooser() const
    {
        // The call-out is recognised by the type of its content. A box holding none of the three
        // choosers gives "other", so a test expecting "" still fails when something unexpected is
        // open.
        if (kittest::findCallOutContent<TunerTypeChooser> (*main) != nullptr)
            return "tuner";
        if (kittest::findCallOutContent<TonePlayTypeChooser> (*main) != nullptr)
            return "sound";
        if (kittest::findCallOutContent<MetTypeChooser> (*main) != nullptr)
            return "metro";
        return kittest::findCallOut (*main) != nullptr ? "other" : "";
    }

    /** Lets the dismissed call-out go. */
    bool callOutGone() const
    {
        // A dismissed call-out closes through a posted message, so it is still there right after
        // `dismiss()`. With no call-out open the condition already holds.
        return kittest::runMessageLoopUntil ([this] { return kittest::findCallOut (*main) == nullptr; });
    }

    /** Closes the open call-out as a click outside it would. */
    void closeChooser()
    {
        // With nothing open this passes straight through, so it can follow any step, including one
        // that should not have opened a chooser.
        if (auto* box = kittest::findCallOut (*main))
            box->dismiss();
        ASSERT_TRUE (callOutGone());
    }

    /** Opens the tab's chooser (the tab current and its chooser shown once already
        or not) and picks a row in it. Waiting for the call-out to go lets the
        200 ms raise happen too on a loaded machine, so checks of it come first. */
    template <typename Chooser>
    void pick (int tab, int row, bool waitForClose = true)
    {
        // The first click may only switch to the tab. The second is made just when no chooser came
        // up, since another click with one open would test something else.
        click (tab);
        if (shownChooser().isEmpty())
            click (tab);
        auto* chooser = kittest::findCallOutContent<Chooser> (*main);
        // A failed assertion leaves this helper alone, not the calling test, so the caller's later
        // checks still run.
        ASSERT_NE (chooser, nullptr) << "tab " << tab;
        kittest::clickRow (chooser->listBox, row);
        // Pass false when the test must see the pending window raise: pumping messages here could
        // let its 200 ms timer fire and clear `windowToFront` before the check.
        if (waitForClose)
        {
            EXPECT_TRUE (callOutGone()) << "the choice closes the chooser";
        }
    }
};
} // namespace

// The rule behind the table: a plain click on the current tab opens its chooser, while a click
// that switches opens it just if that tab's chooser has not been shown yet. In the second sequence
// Sound opens on its first visit, only switches on the next, and opens again when clicked while
// current.
TEST_F (TabBarTest, ClickRuleOfTheTabsAsSequences)
{
    struct Step
    {
        int tab;
        juce::ModifierKeys mods;
        // The tab and chooser expected once the click is done; an empty string means no call-out
        // at all.
        int tabAfter;
        const char* chooser;
    };
    struct Sequence
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Sequence sequences[] = {
        { "the first click on the current Tuner tab opens its chooser; so does the next",
          { { 0, left, 0, "tuner" }, { 0, left, 0, "tuner" } } },
        { "a click from Sound only switches, a second one opens the chooser",
          { { 0, left, 0, "tuner" },
            { 1, left, 1, "sound" },
            { 0, left, 0, "" },
            { 0, left, 0, "tuner" },
            { 1, left, 1, "" },
            { 1, left, 1, "sound" } } },
        { "right after start the first click from another tab already opens it",
          { { 1, left, 1, "sound" }, { 0, left, 0, "tuner" }, { 3, left, 3, "metro" }, { 1, left, 1, "" } } },
        { "the Metro tab follows the same rule",
          { { 3, left, 3, "metro" }, { 0, left, 0, "tuner" }, { 3, left, 3, "" }, { 3, left, 3, "metro" } } },
        { "pop-up clicks (right button, Ctrl with the left) neither switch nor open a chooser",
          { { 3, right, 0, "" },
            { 3, ctrlLeft, 0, "" },
            { 1, right, 0, "" },
            { 0, ctrlLeft, 0, "" },
            { 2, ctrlLeft, 0, "" } } },
        { "Analysis and Custom switch without a chooser",
          { { 2, left, 2, "" }, { 4, left, 4, "" }, { 2, left, 2, "" } } },
    };
    for (const auto& sequence : sequences)
    {
        // A new component for each sequence, because the expectations depend on which choosers
        // were shown before. The third sequence, for example, needs Tuner's chooser to be still
        // unseen when tab 0 is clicked from Sound.
        build();
        int n = 0;
        for (const auto& step : sequence.steps)
        {
            click (step.tab, step.mods);
            EXPECT_EQ (currentTab(), step.tabAfter) << sequence.name << ", step " << n;
            EXPECT_EQ (shownChooser(), step.chooser) << sequence.name << ", step " << n;
            // Closing after each step makes the next `shownChooser()` speak for its own click and
            // not for a box left over.
            closeChooser();
            ++n;
        }
        // The old component is destroyed before `build()` makes the next one.
        main = nullptr;
    }
}

TEST_F (TabBarTest, ClicksInTheWindowOpenTheChooserAndAClickOutsideOnlyClosesIt)
{
    build();
    // Unlike `click()`, which calls a button's handlers directly, this mouse clicks at a position
    // in the window, so an open call-out can take the click before the tab button does.
    kittest::DesktopMouse mouse (*main);
    auto centreOf = [this] (int tab)
    { return main->getLocalArea (&button (tab), button (tab).getLocalBounds()).getCentre().toFloat(); };

    mouse.click (centreOf (MainComponent::tunerTab));
    EXPECT_EQ (shownChooser(), "tuner");
    // The click that closes the chooser goes no further: the Sound tab stays unchosen.
    // (A call-out ignores clicks in its first 200 ms, as a user's hand takes longer.)
    kittest::runMessageLoop (250);
    mouse.click (centreOf (MainComponent::soundTab));
    EXPECT_TRUE (callOutGone());
    EXPECT_EQ (currentTab(), MainComponent::tunerTab);
    // The same point again, now with no box in the way: the click reaches the Sound tab, and as
    // its chooser has not been shown before, switching opens it too.
    mouse.click (centreOf (MainComponent::soundTab));
    EXPECT_EQ (currentTab(), MainComponent::soundTab);
    EXPECT_EQ (shownChooser(), "sound");
    closeChooser();
}

TEST_F (TabBarTest, AChooserLeftAloneClosesAfterThreeSeconds)
{
    build();
    struct Case
    {
        int tab, timerId;
    };
    for (const auto& c : { Case{ 0, MainComponent::tunerChooserTimerId }, Case{ 1, MainComponent::soundChooserTimerId },
                           Case{ 3, MainComponent::metroChooserTimerId } })
    {
        // Tab 0 is current and tabs 1 and 3 are on their first visit, so one click should do; the
        // second covers a tab that merely switched.
        click (c.tab);
        if (shownChooser().isEmpty())
            click (c.tab);
        ASSERT_NE (shownChooser(), "") << c.tab;
        EXPECT_TRUE (main->isTimerRunning (c.timerId)) << c.tab;
        EXPECT_EQ (main->getTimerInterval (c.timerId), MainComponent::chooserTimeoutMs) << c.tab;

        // The box points at the tab button, inside the main component.
        auto* box = kittest::findCallOut (*main);
        // The box's bounds are compared with the main component's local bounds directly, while the
        // tab's area has to be converted from button coordinates first.
        EXPECT_TRUE (main->getLocalBounds().contains (box->getBounds())) << c.tab;
        const auto tabArea = main->getLocalArea (&button (c.tab), button (c.tab).getLocalBounds());
        // The box's centre lies above the tab's top edge and the two overlap horizontally, so the
        // box sits over its own button.
        EXPECT_LT (box->getBounds().getCentreY(), tabArea.getY()) << c.tab;
        EXPECT_TRUE (box->getBounds().getHorizontalRange().intersects (tabArea.getHorizontalRange())) << c.tab;

        // The expiry is triggered by hand, so the interval checked above is not waited for.
        main->timerCallback (c.timerId);
        EXPECT_TRUE (callOutGone()) << c.tab;
        EXPECT_FALSE (main->isTimerRunning (c.timerId));
        // A second expiry finds the box gone and changes nothing.
        main->timerCallback (c.timerId);
    }
}

TEST_F (TabBarTest, PrefsDetachesOrRaisesAndNeverBecomesCurrent)
{
    build();
    auto& layout = config().currentWindowLayout;
    // A right click is no exception here: on the other tabs it leaves the windows alone, on Prefs
    // it acts as the left one does.
    for (const auto mods : { left, right })
    {
        click (MainComponent::prefsTab, mods);
        EXPECT_EQ (currentTab(), MainComponent::tunerTab);
        EXPECT_FALSE (layout.preferencesWindowState.attached);
        ASSERT_NE (main->preferencesWindow, nullptr);
        // Kept to compare identity: a second click that built a new window would also leave
        // `preferencesWindow` non-null.
        auto* window = main->preferencesWindow.get();

        // The second click brings the same window forward.
        click (MainComponent::prefsTab, mods);
        EXPECT_EQ (main->preferencesWindow.get(), window);
        EXPECT_FALSE (layout.preferencesWindowState.attached);
        EXPECT_EQ (currentTab(), MainComponent::tunerTab);
        EXPECT_EQ (shownChooser(), "");
        // Attached again so that the next modifier starts from the docked state; otherwise its
        // first click would only raise the window and the detach would go untested.
        main->setPreferencesAttached (true);
    }
}

TEST_F (TabBarTest, TabsWhosePagesAreAllDetachedRaiseTheirWindow)
{
    build();
    // The Tuner tab has two pages, the tuner and the string tuner, and both must be detached
    // before a click raises a window instead of switching.
    main->setTunerAttached (false);
    main->setStringTuningAttached (false);
    main->setMetronomeAttached (false);
    // Read after detaching, which moves the selection off the emptied Tuner tab. The assertion
    // below makes sure that staying on this tab differs from having gone to Tuner.
    const int current = currentTab();
    ASSERT_NE (current, MainComponent::tunerTab);
    ASSERT_NE (main->tunerWindow, nullptr);

    for (const int tab : { MainComponent::tunerTab, MainComponent::metroTab })
    {
        click (tab);
        EXPECT_EQ (currentTab(), current) << tab;
        EXPECT_EQ (shownChooser(), "") << tab;
    }

    // With every sound page in a window the Sound tab stays put but its chooser opens.
    for (const auto type : { TonePlayType::pitchWheel, TonePlayType::pitchGrid, TonePlayType::keyboard })
        main->setSoundWindowAttached (type, false);
    // Read again because detaching the sound pages may have changed the current tab.
    const int remaining = currentTab();
    ASSERT_NE (remaining, MainComponent::soundTab);
    click (MainComponent::soundTab);
    EXPECT_EQ (currentTab(), remaining);
    EXPECT_EQ (shownChooser(), "sound");
    closeChooser();
}

TEST_F (TabBarTest, SoundChooserRowsSwitchThePlayTypeOrRaiseItsWindowLater)
{
    build();
    struct Case
    {
        int row;
        TonePlayType type;
    };
    // The wheel comes last on purpose: it leaves `pitchWheel` as the play type, which the detached
    // case below expects to find unchanged.
    for (const auto& c :
         { Case{ 1, TonePlayType::pitchGrid }, Case{ 2, TonePlayType::keyboard }, Case{ 0, TonePlayType::pitchWheel } })
    {
        pick<TonePlayTypeChooser> (MainComponent::soundTab, c.row);
        EXPECT_EQ (config().tone_play_type, (int)c.type) << c.row;
        EXPECT_EQ (main->soundPage->playType, c.type) << c.row;
    }

    // A detached pitch grid comes to the front 200 ms later; the Sound tab stays.
    main->setSoundGridAttached (false);
    // Row 1 is the pitch grid, now in its own window. The choice must not alter the play type; it
    // only notes the window in `windowToFront` and starts the timer.
    pick<TonePlayTypeChooser> (MainComponent::soundTab, 1, false);
    EXPECT_EQ (config().tone_play_type, (int)TonePlayType::pitchWheel);
    ASSERT_NE (main->soundGridWindow, nullptr);
    EXPECT_EQ (main->windowToFront.get(), main->soundGridWindow.get());
    EXPECT_TRUE (main->isTimerRunning (MainComponent::windowToFrontTimerId));
    EXPECT_EQ (main->getTimerInterval (MainComponent::windowToFrontTimerId), 200);
    // The callback raises the noted window and clears `windowToFront`, so no second raise is
    // pending.
    main->timerCallback (MainComponent::windowToFrontTimerId);
    EXPECT_EQ (main->windowToFront.get(), nullptr);
    EXPECT_TRUE (callOutGone());
}

TEST_F (TabBarTest, TunerChooserRowsShowATunerOrRaiseItsWindowLater)
{
    build();
    // The tab holds a container and the tuner in use is its first child, so this shows which page
    // is really displayed, not just which one the setting names.
    auto tabPage = [this] { return main->getTabContainer (MainComponent::tunerTab)->getChildComponent (0); };

    pick<TunerTypeChooser> (MainComponent::tunerTab, 1);
    EXPECT_EQ (config().tuning_page_type, 1);
    EXPECT_EQ (tabPage(), main->stringTunerPage.get());
    pick<TunerTypeChooser> (MainComponent::tunerTab, 0);
    EXPECT_EQ (config().tuning_page_type, 0);
    EXPECT_EQ (tabPage(), static_cast<juce::Component*> (main->tunerPage.get()));

    // Detached tuners are raised instead, each by its own window.
    main->setTunerAttached (false);
    // The checks come before any wait, as the raise is pending for 200 ms only.
    pick<TunerTypeChooser> (MainComponent::tunerTab, 0, false);
    EXPECT_EQ (main->windowToFront.get(), main->tunerWindow.get());
    main->timerCallback (MainComponent::windowToFrontTimerId);
    EXPECT_TRUE (callOutGone());

    main->setTunerAttached (true);
    main->setStringTuningAttached (false);
    pick<TunerTypeChooser> (MainComponent::tunerTab, 1, false);
    // Still 0 although row 1 was picked: raising a detached tuner does not change which page the
    // tab shows.
    EXPECT_EQ (config().tuning_page_type, 0);
    ASSERT_NE (main->soundStringWindow, nullptr);
    EXPECT_EQ (main->windowToFront.get(), main->soundStringWindow.get());
    EXPECT_EQ (main->getTimerInterval (MainComponent::windowToFrontTimerId), 200);
    EXPECT_TRUE (callOutGone());
}

TEST_F (TabBarTest, MetronomeChooserRowsSwitchTheControllersMode)
{
    build();
    // Starts as false so that picking row 0 has to change it; row 1 then has to change it back.
    config().use_basic_met = false;
    pick<MetTypeChooser> (MainComponent::metroTab, 0);
    EXPECT_TRUE (config().use_basic_met);
    pick<MetTypeChooser> (MainComponent::metroTab, 1);
    EXPECT_FALSE (config().use_basic_met);
}

TEST_F (TabBarTest, LastUsedPageIsWrittenForTabsZeroToFourOnceTheStartUpRestoreIsDone)
{
    writeSettings ({ { "last_used_page", "3" } });
    makeMainComponent();
    auto& tabs = *main->tabbedComponent;

    // Before the restore nothing is recorded.
    tabs.setCurrentTabIndex (2);
    EXPECT_EQ (config().last_used_page, 3);
    main->timerCallback (MainComponent::restoreLastPageTimerId);
    EXPECT_EQ (tabs.getCurrentTabIndex(), 3);
    EXPECT_EQ (config().last_used_page, 3);

    // Starting from tab 3, each entry differs from the one before, so each call is a real change.
    // The list ends on 3, the value that must survive the switch to Prefs.
    for (const int tab : { 0, 4, 1, 2, 3 })
    {
        tabs.setCurrentTabIndex (tab);
        EXPECT_EQ (config().last_used_page, tab);
    }
    // Selected through the tab component, because a click on Prefs opens its window and leaves the
    // current tab as it was.
    tabs.setCurrentTabIndex (MainComponent::prefsTab);
    EXPECT_EQ (config().last_used_page, 3) << "the Prefs tab is never recorded";
}

TEST_F (ApplicationTest, PopupClicksOnATabShowItsWindowCommandsAndNoChooser)
{
    start();
    auto& mainComp = mainComponent();
    std::vector<juce::Array<int>> shown;
    // The static hook receives the menu in place of a display, so the test can read the item ids
    // without a modal menu. It captures the local `shown` by reference and is therefore cleared at
    // the end of the test.
    MainComponent::tabMenuShower = [&] (const juce::PopupMenu& menu, juce::Component&)
    {
        juce::Array<int> ids;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            ids.add (it.getItem().itemID);
        shown.push_back (ids);
    };
    auto& bar = mainComp.tabbedComponent->getTabbedButtonBar();

    for (const auto mods : { right, ctrlLeft })
    {
        shown.clear();
        click (*bar.getTabButton (MainComponent::metroTab), mods);
        ASSERT_EQ (shown.size(), 1u);
        EXPECT_EQ (shown[0], juce::Array<int> ({ 29 }));
        EXPECT_EQ (kittest::findCallOut (mainComp), nullptr);
        EXPECT_EQ (bar.getCurrentTabIndex(), MainComponent::tunerTab);
    }

    struct Case
    {
        int tab;
        juce::Array<int> commands;
    };
    // The command ids each tab's menu must list, in this order. Tab 4 has none, and then the hook
    // must not be called at all.
    const Case cases[] = {
        { 0, { 20, 23 } }, { 1, { 21, 22, 24 } }, { 2, { 25, 26, 27, 28 } }, { 3, { 29 } }, { 4, {} },
    };
    for (const auto& c : cases)
    {
        shown.clear();
        click (*bar.getTabButton (c.tab), right);
        if (c.commands.isEmpty())
        {
            EXPECT_TRUE (shown.empty()) << "an empty menu does not appear";
        }
        else
        {
            ASSERT_EQ (shown.size(), 1u) << c.tab;
            EXPECT_EQ (shown[0], c.commands) << c.tab;
        }
    }
    MainComponent::tabMenuShower = nullptr;
}

//==============================================================================
TEST (TabIcons, GreyAndBlueVariantsAreTheIconsShapeInOneColour)
{
    // The image starts fully transparent, and two opaque pixels of different colours form the
    // shape. Both must come out in the same tint, so the result follows the icon's alpha and not
    // its colour.
    juce::Image icon (juce::Image::ARGB, 8, 8, true);
    icon.setPixelAt (1, 1, juce::Colours::red);
    icon.setPixelAt (2, 2, juce::Colours::white);
    juce::Array<juce::Image> grey, blue;
    MainComponent::initTabImage (grey, blue, icon);
    // The second call shows that one entry is appended to each list per call, which gives two in
    // each.
    MainComponent::initTabImage (grey, blue, icon);
    ASSERT_EQ (grey.size(), 2);
    ASSERT_EQ (blue.size(), 2);
    for (const auto& point : { juce::Point<int> (1, 1), juce::Point<int> (2, 2) })
    {
        EXPECT_TRUE (widgettest::near (grey[0].getPixelAt (point.x, point.y), juce::Colour (0xffcccccc)));
        EXPECT_TRUE (widgettest::near (blue[0].getPixelAt (point.x, point.y), juce::Colour (0xff66ccff)));
    }
    EXPECT_EQ (grey[0].getPixelAt (5, 5).getAlpha(), 0);
    EXPECT_EQ (blue[0].getPixelAt (5, 5).getAlpha(), 0);
}

TEST_F (TabBarTest, EachTabShowsTheIconOfItsModeBlueOnlyWhenCurrent)
{
    build();
    auto isBlue = [] (const juce::Image& image)
    {
        // One pixel near the highlight colour is enough, since the rest of the icon is
        // transparent.
        return widgettest::anyPixel (image, image.getBounds(),
                                     [] (juce::Colour c) { return widgettest::near (c, juce::Colour (0xff66ccff)); });
    };
    using Main = MainComponent;
    for (int current = 0; current < Main::numTabs; ++current)
    {
        main->tabbedComponent->setCurrentTabIndex (current);
        for (int tab = 0; tab < Main::numTabs; ++tab)
        {
            auto* icon = main->getTabIconComponent (tab);
            ASSERT_NE (icon, nullptr);
            // Centred across the button, one pixel below its top: a button 66 wide puts the icon
            // at x = (66 - 32) / 2 = 17.
            EXPECT_EQ (icon->getBounds(), juce::Rectangle<int> ((button (tab).getWidth() - 32) / 2, 1, 32, 32));
            bool clicks = true, childClicks = true;
            icon->getInterceptsMouseClicks (clicks, childClicks);
            // The icon lies over the button, so it has to let clicks through or the tab could not
            // be chosen there.
            EXPECT_FALSE (clicks);
            EXPECT_TRUE (icon->getImage().isValid()) << tab;
            EXPECT_EQ (isBlue (icon->getImage()), tab == current) << "tab " << tab << ", current " << current;
        }
    }

    // The entry follows the mode of the tab's page.
    struct Case
    {
        const char* setting;
        int value;
        int tab;
        Main::TabIconGroup group;
        int entry;
    };
    const Case cases[] = {
        { "tone_play_type", 0, Main::soundTab, Main::soundIcons, 0 },
        { "tone_play_type", 3, Main::soundTab, Main::soundIcons, 1 },
        { "tone_play_type", 2, Main::soundTab, Main::soundIcons, 2 },
        { "tone_play_type", 1, Main::soundTab, Main::soundIcons, 2 }, // the string tuner marks "Keyboard"
        { "tuning_page_type", 0, Main::tunerTab, Main::tunerIcons, 0 },
        { "tuning_page_type", 1, Main::tunerTab, Main::tunerIcons, 1 },
        { "use_basic_met", 1, Main::metroTab, Main::metroIcons, 0 },
        { "use_basic_met", 0, Main::metroTab, Main::metroIcons, 1 },
    };
    // Analysis is current, so the Sound, Tuner and Metro tabs are all grey and can be compared
    // with the grey lists below.
    main->tabbedComponent->setCurrentTabIndex (Main::analysisTab);
    for (const auto& c : cases)
    {
        auto& settings = config();
        if (juce::String (c.setting) == "tone_play_type")
            settings.tone_play_type = c.value;
        else if (juce::String (c.setting) == "tuning_page_type")
            settings.tuning_page_type = c.value;
        else
            settings.use_basic_met = c.value != 0;
        // The settings are written directly, so the icons must be refreshed by hand.
        main->updateTabImages();
        // Comparing two JUCE images tests whether they share the same pixel data, so this proves
        // that the very entry of the list is shown, not a lookalike.
        EXPECT_EQ (main->getTabIconComponent (c.tab)->getImage(), main->tabIcons[(size_t)c.group].grey[c.entry])
            << c.setting << " " << c.value;
    }
    EXPECT_EQ (TonePlayTypeChooser::rowForPlayType (1), 2) << "its chooser marks the keyboard's row";

    // An entry outside its list shows no icon.
    config().tuning_page_type = 5;
    main->updateTabImages();
    EXPECT_FALSE (main->getTabIconComponent (Main::tunerTab)->getImage().isValid());
}

TEST_F (TabBarTest, RendersTheTabBarWithEachTabCurrentInTurn)
{
    MVXLookAndFeel lookAndFeel;
    // The default is a plain pointer to this local object, so the component is destroyed and the
    // default reset before the test ends.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    writeSettings ({ { "show_streaks_mode", "0" } });
    build();
    showMainComponent();
    ASSERT_TRUE (startUpIsOver());

    constexpr int w = 400, h = 600;
    // One tall strip with a 600 pixel band per tab: tab 2, for instance, is drawn from y = 1200.
    juce::Image stacked (juce::Image::RGB, w, h * MainComponent::numTabs, true);
    for (int tab = 0; tab < MainComponent::numTabs; ++tab)
    {
        main->tabbedComponent->setCurrentTabIndex (tab);
        main->setBounds (0, 0, w, h);
        const auto image = widgettest::paintToImage (*main);
        juce::Graphics (stacked).drawImageAt (image, 0, tab * h);
    }

    // The tuner chooser in its call-out over the Tuner tab.
    main->tabbedComponent->setCurrentTabIndex (MainComponent::tunerTab);
    // Tuner was just made current, so a single click opens its chooser whatever was shown before.
    click (MainComponent::tunerTab);
    ASSERT_EQ (shownChooser(), "tuner");
    widgettest::writeScreen (*main, w, h, "main-component-tuner-chooser");
    closeChooser();
    main = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    const auto file = widgettest::screensFolder().getChildFile ("tab-bar.png");
    // A JUCE file stream writes at the end of an existing file, so an old picture must go first or
    // the new PNG would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (stacked, out));
}
