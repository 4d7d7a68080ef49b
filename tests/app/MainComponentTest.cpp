/*
 * Drives the main component the way a running program would, then checks its tabs, pages,
 * overlays, timers and stored settings. Where a test needs particular stored settings, it writes
 * them before building the component, because construction already reads them. The tests then call
 * the component's methods directly, timer callbacks included, and look at the members of the pages
 * and at the shared AppState. A test that starts up twice releases the component, the bridge and
 * the AppState singleton in between, so that the second start reads its own settings.
 */
#include "app/ContainerComponent.h"
#include "app/CustomLayoutView.h"
#include "app/PreferencesMainView.h"
#include "app/PreferencesView.h"
#include "app/ShellTestSupport.h"
#include "app/VavaderAvazoApplication.h"
#include "controller/RemoteControlManager.h"
#include "engine/PatchConfig.h"
#include "engine/PatchConfigManager.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/stats/StreaksOnboardView.h"
#include "pages/tonegen/SwipeOutMixerView.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/TunerPage.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/CountInView.h"
#include "widgets/ImageSpinner.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
using namespace shelltest;

// Adds to the shared fixture a way to ask which page a tab shows, so that tests can compare it
// with the page objects the component owns.
class MainComponentTest : public ShellTest
{
protected:
    // Takes the first child of the tab's container. A missing container or an empty one gives
    // nullptr, so a misplaced page fails a comparison instead of crashing the test.
    juce::Component* pageInTab (int tab) const
    {
        auto* container = main->getTabContainer (tab);
        return container != nullptr && container->getNumChildComponents() > 0 ? container->getChildComponent (0)
                                                                              : nullptr;
    }
};

// If the pages were built first, the sound page would come up with a default type instead of the
// stored one.
TEST_F (MainComponentTest, LoadsTheSettingsBeforeBuildingThePages)
{
    writeSettings ({ { "tone_play_type", "2" } });
    makeMainComponent();

    // The stored 2 comes out as the keyboard type.
    EXPECT_EQ (main->soundPage->playType, TonePlayType::keyboard);
    // The string tuner page keeps its own type whatever the setting says; only the sound page
    // follows it.
    EXPECT_EQ (main->stringTunerPage->playType, TonePlayType::stringTuner);
}

// Covers the state straight after construction, then the first pass of the message loop, then
// destruction. The order of these parts matters, since each one changes what the next would see.
TEST_F (MainComponentTest, SixTabsEachWithItsPageAndTheSpinnerRunningUntilTheEngineIsReady)
{
    makeMainComponent();
    auto& tabs = *main->tabbedComponent;
    EXPECT_EQ (tabs.getTabNames(), juce::StringArray ({ "Tuner", "Sound", "Analysis", "Metro", "Custom", "Prefs" }));
    EXPECT_EQ (tabs.getOrientation(), juce::TabbedButtonBar::TabsAtBottom);
    EXPECT_EQ (tabs.getCurrentTabIndex(), MainComponent::tunerTab);

    // Listed in tab order, as the loop below uses the tab index as the index into this array.
    const juce::Component* pages[] = { main->tunerPage.get(),        main->soundPage.get(),
                                       main->analysisPage.get(),     main->metronomePage.get(),
                                       main->customLayoutView.get(), main->preferencesView.get() };
    for (int i = 0; i < MainComponent::numTabs; ++i)
        EXPECT_EQ (pageInTab (i), pages[i]) << "tab " << i;
    ASSERT_NE (main->customLayoutView->paneTree->pane, nullptr); // one empty pane
    EXPECT_TRUE (main->customLayoutView->computeState() == MVCustomWindowLayoutState (0));

    // The controller's start showed the spinner through the registered services.
    EXPECT_EQ (AppState::getInstance()->mainComponentServices, main.get());
    EXPECT_TRUE (main->activitySpinner->isVisible());
    EXPECT_TRUE (main->activitySpinner->isTimerRunning());
    // Hiding the spinner must also stop its timer; otherwise it would go on animating out of
    // sight.
    main->setActivitySpinnerActive (false);
    EXPECT_FALSE (main->activitySpinner->isVisible());
    EXPECT_FALSE (main->activitySpinner->isTimerRunning());

    // The Custom tab's panes come back on the first pass of the message loop.
    juce::Component::SafePointer<juce::Component> firstPane (main->customLayoutView->paneTree->pane.get());
    // The safe pointer turns null only when its component is deleted, so a null here proves that
    // the pane was replaced and not merely updated.
    kittest::runMessageLoop (20);
    EXPECT_EQ (firstPane, nullptr); // rebuilt from the stored tree
    EXPECT_TRUE (main->customLayoutView->computeState() ==
                 AppState::getInstance()->config.currentWindowLayout.customLayoutDetailState);

    // AppState outlives the component and holds plain references to it. Destruction has to clear
    // both, or later callers would reach a deleted object.
    main = nullptr;
    EXPECT_EQ (AppState::getInstance()->mainComponentServices, nullptr);
    EXPECT_EQ (AppState::getInstance()->mainComponent, nullptr);
}

// Each page that is expected to react is first put into the state opposite to the one its reaction
// leaves behind. After the call, a changed state means the page was told, and an unchanged one
// means it was not.
TEST_F (MainComponentTest, VisibilityChangeReachesTheContainerAndThePagesOfThatTab)
{
    makeMainComponent();
    // On screen, so that the Tuner tab's page shows: its readout starts when told.
    main->setVisible (true);
    // A component without a parent counts as showing only once it has a native window of its own,
    // which this call gives it.
    main->addToDesktop (0);
    auto& tuner = *main->tunerPage;
    // The analysis page shows that it heard it: off the screen, it stops its timer.
    auto& analysis = *main->analysisPage;
    // The preferences show that they heard it: they re-read a switch.
    auto& smileToggle = *main->preferencesView->getMainView().getToggleButtonById (PreferencesMainView::showSmileRow);
    // The sound pages show that they heard it: off the screen, each forgets that
    // its hints were shown.
    const std::pair<const char*, ToneGenPage*> soundPages[] = {
        { "string tuner", main->stringTunerPage.get() },
        { "sound", main->soundPage.get() },
    };
    // Per tab: whether each sound page heard, then whether the preferences heard.
    // Tab 0 reaches the target tuner through its container and then both tuners
    // directly; tabs 2, 3 and 4 have no page of these.
    const std::vector<std::vector<int>> expected = {
        { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 1 },
    };
    // The metronome page, not on screen here, answers by stopping its timers.
    auto& metronome = *main->metronomePage;
    // All probes are armed again in each round, because the previous round may have changed them.
    for (int tab = 0; tab < MainComponent::numTabs; ++tab)
    {
        // The interval of 100 seconds is far longer than the test runs, so the timer's state can
        // change only through the notification.
        metronome.startTimer (MetronomePage::timeCounterTimerId, 100000);
        for (const auto& p : soundPages)
            p.second->hintsShown = true;
        // Makes the setting differ from the switch, so that they agree afterwards only if the
        // preferences read the setting again.
        AppState::getInstance()->config.show_smile = !smileToggle.getToggleState();
        // The tuner works the other way round from the analysis page: it is on screen, so it
        // starts its timer on being told and must be stopped beforehand.
        tuner.stopTimer();
        analysis.startTimer (1000);
        main->visibilityChangedForTab (tab);
        // Column i of the expected row belongs to soundPages[i]. For tab 1 the row is 0, 1, 0: the
        // string tuner keeps its flag, the sound page drops it, and the preferences stay out of
        // step with the setting.
        for (size_t i = 0; i < std::size (soundPages); ++i)
            EXPECT_EQ (soundPages[i].second->hintsShown ? 0 : 1, expected[(size_t)tab][i])
                << "tab " << tab << ", " << soundPages[i].first;
        EXPECT_EQ (metronome.isTimerRunning (MetronomePage::timeCounterTimerId), tab != MainComponent::metroTab)
            << "tab " << tab;
        // Turns agreement between switch and setting into 1 or 0 to match the third column of the
        // table.
        EXPECT_EQ (smileToggle.getToggleState() == AppState::getInstance()->config.show_smile ? 1 : 0,
                   expected[(size_t)tab][2])
            << "tab " << tab << ", preferences";
        EXPECT_EQ (tuner.isTimerRunning(), tab == MainComponent::tunerTab) << "tab " << tab << ", tuner";
        EXPECT_EQ (analysis.isTimerRunning(), tab != MainComponent::analysisTab) << "tab " << tab << ", analysis";
    }
    // The last round is the preferences tab, which leaves this timer running.
    metronome.stopTimer (MetronomePage::timeCounterTimerId);
    // With valid tabs running from 0 to numTabs - 1, this is the first index past the end.
    main->visibilityChangedForTab (MainComponent::numTabs); // beyond the tabs: nothing, no crash

    // Another tab in front hides the tuner page: its readout stops.
    main->tabbedComponent->setCurrentTabIndex (MainComponent::soundTab);
    // Nobody calls visibilityChangedForTab here; changing the tab has to reach the tuner page by
    // itself.
    EXPECT_FALSE (tuner.isShowing());
    EXPECT_FALSE (tuner.isTimerRunning());
    main->removeFromDesktop();
}

// Start-up happens in two stages: the component opens on the Tuner tab with the target tuner, and
// a delayed timer then brings back the stored tab and tuner type.
TEST_F (MainComponentTest, TimerZeroRestoresTheLastUsedTabWithTheStringTunerFirst)
{
    struct Case
    {
        // A tuningPageType of 1 stands for the string tuner and 0 for the target tuner, while
        // lastUsedPage is a tab index.
        int lastUsedPage, tuningPageType;
    };
    for (const auto c : { Case{ 0, 1 }, Case{ 2, 1 }, Case{ 3, 0 } })
    {
        writeSettings ({ { "last_used_page", juce::String (c.lastUsedPage) },
                         { "tuning_page_type", juce::String (c.tuningPageType) } });
        makeMainComponent();
        // Until the timer fires, the Tuner tab shows the target tuner.
        EXPECT_EQ (main->tabbedComponent->getCurrentTabIndex(), 0);
        EXPECT_EQ (pageInTab (0), main->tunerPage.get());
        // Construction arms the restore with a delay of 500 ms, and it has not run yet.
        EXPECT_TRUE (main->isTimerRunning (MainComponent::restoreLastPageTimerId));
        EXPECT_EQ (main->getTimerInterval (MainComponent::restoreLastPageTimerId), 500);

        // Calling the callback directly spares the wait. For the case 2, 1 it selects tab 2 and
        // also puts the string tuner into tab 0, although that tab is not in front.
        main->timerCallback (MainComponent::restoreLastPageTimerId);
        const auto what =
            "last page " + juce::String (c.lastUsedPage) + ", tuner type " + juce::String (c.tuningPageType);
        // The timer must stop itself, as a second firing would pull the user back to the old tab.
        EXPECT_FALSE (main->isTimerRunning (MainComponent::restoreLastPageTimerId)) << what;
        EXPECT_FALSE (main->restoreLastPagePending) << what;
        EXPECT_EQ (main->tabbedComponent->getCurrentTabIndex(), c.lastUsedPage) << what;
        // The two pages have different pointer types, so both are cast to their common base for
        // the conditional expression.
        EXPECT_EQ (pageInTab (0), c.tuningPageType == 1 ? (juce::Component*)main->stringTunerPage.get()
                                                        : (juce::Component*)main->tunerPage.get())
            << what;
        // Restoring goes through the tabs and tuner pages, and must leave the stored type as it
        // was read.
        EXPECT_EQ (config().tuning_page_type, c.tuningPageType) << what;

        // The component goes first, since AppState keeps references to it that its destruction
        // clears. Dropping the singleton last makes the next round load the settings it writes.
        main = nullptr;
        bridge = nullptr;
        AppState::deleteInstance();
    }
}

// Both pages share one container, so showing one has to take the other out, and each switch also
// has to store the new type for the next start.
TEST_F (MainComponentTest, TunerTabSwitchesBetweenItsTwoPages)
{
    makeMainComponent();
    main->showStringTuner();
    EXPECT_EQ (pageInTab (0), main->stringTunerPage.get());
    // A single child shows that the pages are swapped and not stacked on each other.
    EXPECT_EQ (main->getTabContainer (0)->getNumChildComponents(), 1);
    EXPECT_FALSE (main->tunerPage->isVisible());
    // The incoming page was not laid out while it was out of the container, so the switch has to
    // give it the full area.
    EXPECT_EQ (main->stringTunerPage->getBounds(), main->getTabContainer (0)->getLocalBounds());
    EXPECT_EQ (config().tuning_page_type, 1);

    main->showTargetTuner();
    EXPECT_EQ (pageInTab (0), main->tunerPage.get());
    EXPECT_FALSE (main->stringTunerPage->isVisible());
    EXPECT_EQ (config().tuning_page_type, 0);
}

TEST_F (MainComponentTest, TheMainWindowShowsTheSoundPageOnTheSoundTabAndTheStringTunerOnTheTunerTab)
{
    writeSettings ({ { "tone_play_type", "3" } });
    // Only the controller is made here, because the window brings its own main component as its
    // content.
    makeController();
    {
        VavaderAvazoApplication::MainWindow window;
        window.setBounds (50, 50, 800, 900);
        window.setVisible (true);
        auto& shell = *dynamic_cast<MainComponent*> (window.getContentComponent());
        // The tabs are touched only once start-up is over, since restoring the last page selects a
        // tab of its own.
        ASSERT_TRUE (startUpIsOver());
        shell.tabbedComponent->setCurrentTabIndex (MainComponent::soundTab);

        auto* container = shell.getTabContainer (MainComponent::soundTab);
        ASSERT_EQ (container->getNumChildComponents(), 1);
        auto* sound = dynamic_cast<ToneGenPage*> (container->getChildComponent (0));
        ASSERT_NE (sound, nullptr);
        EXPECT_EQ (sound, shell.soundPage.get());
        EXPECT_TRUE (sound->isShowing());
        EXPECT_EQ (sound->getBounds(), container->getLocalBounds());
        // The stored 3 comes out as the pitch grid.
        EXPECT_EQ (sound->playType, TonePlayType::pitchGrid);
        EXPECT_TRUE (sound->fullPage && sound->showTunerSection);
        EXPECT_TRUE (sound->toneGridView.isShowing());
        EXPECT_TRUE (sound->hintsShown); // it heard that it shows
        widgettest::writeScreen (shell, shell.getWidth(), shell.getHeight(), "main-window-sound-tab");

        shell.tabbedComponent->setCurrentTabIndex (MainComponent::tunerTab);
        shell.showStringTuner();
        // Changing the tab must take the sound page off the screen even though it still sits in
        // its own container.
        EXPECT_FALSE (sound->isShowing());
        EXPECT_TRUE (shell.stringTunerPage->isShowing());
        EXPECT_TRUE (shell.stringTunerPage->keyStringGrid.isShowing());
        // The back key reaches the page of the current tab, which has nothing to close yet.
        EXPECT_FALSE (shell.currentPageBackButtonPressed());
    }
}

// Changing the play type may also change the instrument, but a patch that is already the right one
// must stay in place, together with any changes made to it.
TEST_F (MainComponentTest, SetToneGenModeLoadsOnlyAnotherInstrument)
{
    struct Case
    {
        // The type asked for; loaded below is the name of the patch in use before the call.
        TonePlayType type;
        const char* loaded;
        const char* expectedPatch; // the patch afterwards; the loaded one when nothing was loaded
        bool loads;
    };
    const Case cases[] = {
        { TonePlayType::stringTuner, "Flute", "Cello", true }, // the string tuner's instrument
        { TonePlayType::stringTuner, "Cello", "Cello", false },
        { TonePlayType::keyboard, "Cello", "Flute", true }, // every other type plays `patchname`
        { TonePlayType::pitchGrid, "Flute", "Flute", false },
    };
    makeMainComponent();
    auto& state = *AppState::getInstance();
    config().patchname = "Flute";
    config().string_patchname = "Cello";
    // Puts both instruments into the catalogue by hand with root note 48, so that loads find them
    // there.
    for (const auto* name : { "Flute", "Cello" })
    {
        auto patch = std::make_shared<KavoAudio::PatchConfig> (name);
        patch->root_note = 48;
        state.patchConfigManager->patchesByName[name] = patch;
    }

    for (const auto& c : cases)
    {
        // A root the catalogue's patches do not have tells whether a load replaced the patch.
        *state.currentPatch = KavoAudio::PatchConfig (c.loaded);
        state.currentPatch->root_note = 99;

        // In the first case Flute with root 99 is in use and the string tuner wants Cello, so the
        // catalogue patch comes in with root 48. In the second case Cello is already in use, and
        // its 99 survives.
        main->setToneGenMode (c.type);
        const auto what = juce::String ("type ") + juce::String ((int)c.type) + " with " + c.loaded;
        EXPECT_EQ (state.currentPatch->name, c.expectedPatch) << what;
        EXPECT_EQ (state.currentPatch->root_note != 99, c.loads) << what;
        // The type is stored and handed to the sound page even when no instrument had to be
        // loaded.
        EXPECT_EQ (config().tone_play_type, (int)c.type) << what;
        EXPECT_EQ (main->soundPage->playType, c.type) << what;
        // Laid out again for the new type: its own input shows, the others' do not.
        EXPECT_EQ (main->soundPage->keyStringGrid.isVisible(), c.type == TonePlayType::stringTuner) << what;
        EXPECT_EQ (main->soundPage->pianoKeyboard.isVisible(), c.type == TonePlayType::keyboard) << what;
        EXPECT_EQ (main->soundPage->toneGridView.isVisible(), c.type == TonePlayType::pitchGrid) << what;
    }
}

// The search runs in a circle from wheel to grid to keyboard and back to the wheel, and starts
// with the current type. The string tuner is not part of the circle; from there the search begins
// at the grid.
TEST (MainComponentPlayTypes, NextAttachedPlayTypeSearchesOnFromTheCurrentOne)
{
    using T = TonePlayType;
    // The three flags tell whether the wheel, the grid and the keyboard are still attached to the
    // main window.
    struct Case
    {
        T current;
        bool wheel, grid, keys;
        T expected;
    };
    const Case cases[] = {
        { T::pitchWheel, true, true, true, T::pitchWheel }, // the current one when it is still attached
        { T::pitchWheel, false, true, true, T::pitchGrid },  { T::pitchWheel, false, false, true, T::keyboard },
        { T::keyboard, true, true, false, T::pitchWheel },   { T::keyboard, false, true, false, T::pitchGrid },
        { T::pitchGrid, true, false, true, T::keyboard },    { T::pitchGrid, true, false, false, T::pitchWheel },
        { T::stringTuner, true, true, true, T::pitchGrid },  { T::stringTuner, true, false, true, T::keyboard },
        { T::keyboard, false, false, false, T::pitchWheel }, // none attached
    };
    // From the keyboard with only the grid attached, the search passes the keyboard and the wheel,
    // both detached, and ends at the grid.
    for (const auto& c : cases)
        EXPECT_EQ (MainComponent::nextAttachedPlayType ((int)c.current, c.wheel, c.grid, c.keys), c.expected)
            << "from " << (int)c.current << " with " << c.wheel << c.grid << c.keys;
}

// Checks the same search through the component, which takes the flags from the current window
// layout and stores the result.
TEST_F (MainComponentTest, NextPlayTypeFollowsTheAttachedFlagsOfTheLayout)
{
    makeMainComponent();
    auto& layout = config().currentWindowLayout;
    // The current type itself is detached, so the search has to move on, and the grid comes next.
    layout.soundWheelWindowState.attached = false;
    config().tone_play_type = (int)TonePlayType::pitchWheel;
    main->setNextToneGenModeAvailable();
    EXPECT_EQ (config().tone_play_type, (int)TonePlayType::pitchGrid);
    EXPECT_TRUE (main->isAnySoundTabAttached());

    layout.soundGridWindowState.attached = false;
    layout.soundKeysWindowState.attached = false;
    EXPECT_FALSE (main->isAnySoundTabAttached());
    // With nothing attached the search still has to give a type, and it falls back to the wheel.
    main->setNextToneGenModeAvailable();
    EXPECT_EQ (config().tone_play_type, (int)TonePlayType::pitchWheel);
}

// The expected rectangles are for exact window sizes. Overlays that are not shown are parked just
// outside the window, from where they can slide in.
TEST_F (MainComponentTest, LayoutFollowsTheSizeTheSidebarSettingAndTheOrientation)
{
    writeSettings ({ { "recordingSidebarAlwaysOn", "1" } });
    makeMainComponent();
    main->setSize (400, 600);
    EXPECT_TRUE (main->recordPlaySidebar->isVisible());
    EXPECT_TRUE (main->recordPlaySidebar->recordInstrumentsButton.isVisible());
    // The sidebar takes 44 pixels on the left over the full height, which leaves 400 - 44 = 356
    // for the tabs.
    EXPECT_EQ (main->recordPlaySidebar->getBounds(), juce::Rectangle<int> (0, 0, 44, 600));
    EXPECT_EQ (main->tabbedComponent->getBounds(), juce::Rectangle<int> (44, 0, 356, 600));
    EXPECT_EQ (main->tabbedComponent->getTabBarDepth(), 50);
    // Centred in the whole window and not in the tab area: (400 - 150) / 2 = 125 and (600 - 150) /
    // 2 = 225.
    EXPECT_EQ (main->countInView->getBounds(), juce::Rectangle<int> (125, 225, 150, 150));
    EXPECT_FALSE (main->countInView->isVisible());
    // A top of -340 with a height of 340 puts the bottom edge exactly on the window's top edge.
    EXPECT_EQ (main->pullDownMetronomePage->getBounds(), juce::Rectangle<int> (0, -340, 400, 340));
    EXPECT_FALSE (main->pullDownMetronomePage->isVisible());
    // The left edge lies on the window's right edge, at x = 400.
    EXPECT_EQ (main->swipeOutMixer->getBounds(), juce::Rectangle<int> (400, 90, 220, 400));
    EXPECT_FALSE (main->swipeOutMixer->isVisible());

    // The pull-down page is the compact metronome and follows the window's orientation.
    auto& pullDown = *main->pullDownMetronomePage;
    EXPECT_TRUE (pullDown.isQuickMetronome);
    EXPECT_TRUE (pullDown.quickPortrait);
    EXPECT_TRUE (pullDown.portraitActive);
    main->setSize (1024, 700);
    main->setSize (1000, 700);
    EXPECT_FALSE (pullDown.quickPortrait);
    EXPECT_FALSE (pullDown.portraitActive);
    // In landscape the page is narrower and lies against the right side, as 550 + 450 = 1000,
    // again parked by its own height above the window.
    EXPECT_EQ (pullDown.getBounds(), juce::Rectangle<int> (550, -265, 450, 265));
    // A square window is the limiting case and counts as portrait.
    main->setSize (700, 700);
    EXPECT_TRUE (pullDown.quickPortrait);
    EXPECT_TRUE (pullDown.portraitActive);

    config().recordingSidebarAlwaysOn = false;
    main->recordPlaySidebar->setVisible (false);
    // Without the sidebar the tabs start at x = 0 again and get the full 700 pixels.
    main->updateSidebarShownState();
    EXPECT_EQ (main->tabbedComponent->getBounds(), juce::Rectangle<int> (0, 0, 700, 700));
}

// The callbacks are called by hand, in and out of a window, because the tooltip window can only be
// attached once there is an enclosing window.
TEST_F (MainComponentTest, TimersStopThemselvesAndTheTooltipWindowComesWithTheFirstOneInsideAWindow)
{
    makeMainComponent();
    main->setSize (400, 600);
    main->timerCallback (MainComponent::pullDownHideTimerId);
    EXPECT_EQ (main->tooltipWindow, nullptr); // not inside a window yet

    juce::DocumentWindow window ("test", juce::Colours::black, 0, false);
    // Non-owned content stays the property of the fixture; the window only displays it.
    window.setContentNonOwned (main.get(), true);

    // The pull-down page that slid away is hidden; one still shown is not.
    main->pullDownMetronomePage->setVisible (true);
    main->pullDownShown = true;
    // Started so that the check below can tell that the callback stops it, even when the page
    // stays visible.
    main->startTimer (MainComponent::pullDownHideTimerId, 600);
    main->timerCallback (MainComponent::pullDownHideTimerId);
    EXPECT_TRUE (main->pullDownMetronomePage->isVisible());
    EXPECT_FALSE (main->isTimerRunning (MainComponent::pullDownHideTimerId));
    // The flag decides, not the timer: the same callback hides the page once it is no longer meant
    // to be shown.
    main->pullDownShown = false;
    main->timerCallback (MainComponent::pullDownHideTimerId);
    EXPECT_FALSE (main->pullDownMetronomePage->isVisible());

    ASSERT_NE (main->tooltipWindow, nullptr);
    auto* tooltip = main->tooltipWindow.get();
    EXPECT_EQ (tooltip->getName(), "tooltip");
    // The tooltip belongs to the enclosing window and not to the component itself.
    EXPECT_EQ (tooltip->getParentComponent(), &window);
    // A later timer must find the existing tooltip window and leave it alone.
    main->timerCallback (MainComponent::windowToFrontTimerId);
    EXPECT_EQ (main->tooltipWindow.get(), tooltip); // made once

    // Takes the component out before the window, a local object, is destroyed ahead of it.
    window.clearContentComponent();
}

// The controller sees the panel only through the overlay interface, so a tap has to both hide the
// panel and leave a flag there for the controller to read.
TEST_F (MainComponentTest, ATapOnTheCountInPanelMarksItDismissedForTheController)
{
    makeMainComponent();
    main->setSize (400, 600);
    // Construction leaves the spinner visible, so it is put away before the tap.
    main->setActivitySpinnerActive (false);
    auto* overlay = main->getCountInOverlay();
    ASSERT_NE (overlay, nullptr);
    overlay->setCount ("3", 65.0f);
    overlay->setProgress (0.5f);
    overlay->setShown (true);
    EXPECT_EQ (main->countInView->countLabel.getText(), "3");
    EXPECT_EQ (main->countInView->progress, 0.5f);
    EXPECT_TRUE (main->countInView->isVisible());
    EXPECT_EQ (overlay->getWidth(), 150);

    kittest::DesktopMouse mouse (*main);
    // The centre of the panel is (200, 300) in the component's coordinates, from 125 + 75 and 225
    // + 75.
    mouse.click (main->countInView->getBounds().getCentre().toFloat());
    EXPECT_TRUE (overlay->dismissed);
    EXPECT_FALSE (main->countInView->isVisible());
}

TEST_F (MainComponentTest, StreaksCardAtStartFollowsTheSchedule)
{
    // A first start in the daily mode: the day's first start is remembered, no card.
    makeMainComponent();
    EXPECT_FALSE (main->isOnboardViewShowing());
    EXPECT_EQ (main->streaksCard, nullptr);
    // Settings hold times in seconds while JUCE gives milliseconds. The margin of 5 seconds covers
    // the time that passes between the start and this line.
    const double now = (double)juce::Time::currentTimeMillis() / 1000.0;
    EXPECT_NEAR (config().first_launch_time, now, 5.0);
    EXPECT_EQ (config().last_streaks_shown_time, 0.0);
    main = nullptr;
    bridge = nullptr;
    AppState::deleteInstance();

    // A first launch at second 1000 lies decades back, so this start is not the first and the card
    // is due.
    writeSettings ({ { "show_streaks_mode", "1" }, { "first_launch_time", "1000" } });
    makeMainComponent();
    main->setSize (400, 600);
    EXPECT_TRUE (main->isOnboardViewShowing());
    ASSERT_NE (main->streaksCard, nullptr);
    EXPECT_TRUE (main->streaksCard->isVisible());
    EXPECT_EQ (main->streaksCard->getBounds(), main->getLocalBounds());
    // A later start must keep the stored first launch and record only when the card was shown.
    EXPECT_EQ (config().first_launch_time, 1000.0);
    EXPECT_NEAR (config().last_streaks_shown_time, now, 5.0);

    // Dismissing the card deletes it as well as hiding it.
    main->showOnboardView (false, true, false);
    EXPECT_FALSE (main->isOnboardViewShowing());
    EXPECT_EQ (main->streaksCard, nullptr);
}

// Writes a picture for each orientation and checks only what holds for any rendering: the size,
// and that a tab bar was drawn.
TEST_F (MainComponentTest, RendersThePortraitAndLandscapeScreens)
{
    // Declared before the component is built, because components use the default look by reference
    // and it has to stay alive as long as they do.
    MVXLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    writeSettings ({ { "show_streaks_mode", "0" } });
    makeMainComponent();
    showMainComponent();
    ASSERT_TRUE (startUpIsOver());

    const struct
    {
        int w, h;
        const char* name;
    } screens[] = { { 400, 600, "main-component-portrait" }, { 1024, 700, "main-component-landscape" } };
    for (const auto& s : screens)
    {
        const auto image = widgettest::writeScreen (*main, s.w, s.h, s.name);
        EXPECT_EQ (image.getWidth(), s.w);
        // The tab bar lies along the bottom edge, over the black of the tab contents.
        const auto barRow = s.h - MainComponent::tabBarDepth / 2;
        // Both pixels lie in the middle column, one halfway up the tab bar and one at half the
        // window's height. Equal colours would mean that the bar is missing.
        EXPECT_NE (image.getPixelAt (s.w / 2, barRow), image.getPixelAt (s.w / 2, s.h / 2)) << s.name;
    }

    // The component goes before the look it draws with, and the default is reset before the local
    // object disappears.
    main = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
