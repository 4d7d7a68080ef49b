/*
 * Takes the main component through the life of its separate windows: pages leave and return,
 * windows are closed, layouts are saved, loaded and reopened at start-up. build() sets up the
 * controller, the main component and a remote control with one learnt key; the rendering test
 * alone does its own start-up. The detachables table lets loops treat seven different pages alike.
 * Live settings are the shared state: opening a window reads its bounds there, and a setter writes
 * its attached flag there. Panes of custom layout windows return only through the message loop, so
 * tests run it before checking them.
 */
#include "app/AnalysisWindow.h"
#include "app/ContainerComponent.h"
#include "app/CustomLayoutView.h"
#include "app/CustomLayoutWindow.h"
#include "app/LayoutManagerWindow.h"
#include "app/LayoutPresetManagerComponent.h"
#include "app/MetronomeWindow.h"
#include "app/PlayFilesWindow.h"
#include "app/PreferencesMainView.h"
#include "app/PreferencesView.h"
#include "app/PreferencesWindow.h"
#include "app/ShellTestSupport.h"
#include "app/SoundWindow.h"
#include "app/TunerWindow.h"
#include "app/VavaderAvazoApplication.h"
#include "controller/RemoteControlManager.h"
#include "engine/AudioTuner.h"
#include "engine/Metronome.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/TunerPage.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/MVXLookAndFeel.h"
#include "widgets/RemoteControlKeyListener.h"

namespace
{
using namespace shelltest;
using Main = MainComponent;

/** The key the tests teach the remote control: one tempo step up. */
const juce::KeyPress learntKey ('t', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

/** The main component with a remote control that carries out its commands (the two
    engine parts whose presence lets them run, no engine start) and knows learntKey. */
class PageWindowsTest : public ShellTest
{
protected:
    // The controller is made before the main component, and the two engine parts only after both.
    // A test that needs stored settings has to write them before it calls this.
    void build()
    {
        makeController();
        // An empty runner drops the steps it is handed, so the bridge's dispatch steps do nothing
        // in these tests.
        bridge->dispatchStepRunner = [] (ActionBridge::DispatchStep) {};
        makeMainComponent();
        main->setActivitySpinnerActive (false);
        main->setSize (400, 600);
        // The last used tab comes back now rather than on its timer, which would switch
        // tabs whenever a test's message loop runs past its half second.
        main->timerCallback (Main::restoreLastPageTimerId);

        // Deleted by the controller with its engine.
        auto& state = *AppState::getInstance();
        state.audioTuner = new KavoAudio::AudioTuner (KavoAudio::AudioTuner::AnalysisThread::caller);
        state.metronome = new KavoAudio::Metronome();
        auto& remote = *state.remoteControlManager;
        // The command and the learn mode both have to be set before the key press, which is then
        // taken as the key for that command.
        remote.learnCommand = tempoPlus1Command;
        remote.learnMode = true;
        // The listener is a temporary for this one press. What was learnt stays in the remote
        // control, where the listeners of the windows find it.
        ASSERT_TRUE (RemoteControlKeyListener (remote).keyPressed (learntKey));
    }

    /** Presses learntKey in the window as the desktop delivers it; true when the
        remote control's tempo step ran. */
    static bool learntKeyFiresIn (juce::Component& window)
    {
        // A component that is not on the desktop has no peer, and the answer is then false.
        auto* peer = window.getPeer();
        if (peer == nullptr)
            return false;
        // Read anew on each call, because each successful press leaves the tempo one higher. The
        // key press stands first in the condition below, so the tempo is compared only after the
        // command has had its chance to run.
        const double before = config().tempo;
        return peer->handleKeyPress (learntKey) && config().tempo == before + 1.0;
    }

    juce::Component* pageInTab (int tab) const
    {
        // The container's first child counts as its page. An empty container gives null, which is
        // how a tab looks while its page is away in a window.
        auto* container = main->getTabContainer (tab);
        return container->getNumChildComponents() > 0 ? container->getChildComponent (0) : nullptr;
    }

    /** The tab button's opacity, in the hundredths it is set in (components keep it
        in steps of 1/255). */
    float tabAlpha (int tab) const
    {
        // An opacity of 0.5 is kept as 127 or 128 of 255, that is about 0.498 or 0.502. Times 100
        // and rounded, both give 50, so the result is exactly 0.5 and can be compared with
        // EXPECT_EQ.
        return std::round (main->tabbedComponent->getTabbedButtonBar().getTabButton (tab)->getAlpha() * 100.0f) /
               100.0f;
    }

    // A reference to the live settings: tests place bounds here before a window opens and read
    // here what the setters and close boxes wrote.
    static MVWindowLayout& layout() { return config().currentWindowLayout; }
};

/** The style the window was put on the desktop with. */
bool hasWindowFlags (const juce::Component& window, bool maximise)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return false;
    // The flags are those the peer was created with, so this checks the real desktop window and
    // not just the component's own settings.
    const int flags = peer->getStyleFlags();
    for (const int flag : { juce::ComponentPeer::windowHasTitleBar, juce::ComponentPeer::windowIsResizable,
                            juce::ComponentPeer::windowHasMinimiseButton, juce::ComponentPeer::windowHasCloseButton })
        if ((flags & flag) == 0)
            return false;
    // The four flags above are required in every case, while this one must match the argument both
    // ways: a maximise button that was not asked for fails too.
    return ((flags & juce::ComponentPeer::windowHasMaximiseButton) != 0) == maximise;
}

/** One of the seven pages that leave the main window. */
struct Detachable
{
    const char* name;
    // Pointers to members, so that one static table serves every test: each applies them to its
    // own main component and to the current layout.
    void (Main::*set) (bool);
    MVWindowState MVWindowLayout::*state;
    // A function and not a stored pointer, because the window comes and goes. It has to be asked
    // again after each step and gives null while the page is attached.
    std::function<juce::ResizableWindow*(Main&)> window;
    const char* title;
    // Pages can share a tab: both tuners belong to the Tuner tab, and the wheel, the grid and the
    // keyboard to the Sound tab.
    int tab;
    std::function<juce::Component*(Main&)> lentPage; // empty: the window makes its own page
    int soundType;                                   // the play type of a sound window, else -1
};

// The order matters, since the close box test picks entries 0, 3, 5 and 6 by index. An empty
// lentPage with a sound type of -1 marks the target tuner, and an empty lentPage with a type from
// 0 to 3 marks a sound window.
const Detachable detachables[] = {
    { "target tuner",
      &Main::setTunerAttached,
      &MVWindowLayout::tunerWindowState,
      [] (Main& m) { return m.tunerWindow.get(); },
      "Tuner",
      Main::tunerTab,
      {},
      -1 },
    { "string tuner",
      &Main::setStringTuningAttached,
      &MVWindowLayout::soundStringWindowState,
      [] (Main& m) { return m.soundStringWindow.get(); },
      "Sound",
      Main::tunerTab,
      {},
      1 },
    { "pitch wheel",
      &Main::setSoundPitchWheelAttached,
      &MVWindowLayout::soundWheelWindowState,
      [] (Main& m) { return m.soundWheelWindow.get(); },
      "Sound",
      Main::soundTab,
      {},
      0 },
    { "pitch grid",
      &Main::setSoundGridAttached,
      &MVWindowLayout::soundGridWindowState,
      [] (Main& m) { return m.soundGridWindow.get(); },
      "Sound",
      Main::soundTab,
      {},
      3 },
    { "keyboard",
      &Main::setSoundKeyboardAttached,
      &MVWindowLayout::soundKeysWindowState,
      [] (Main& m) { return m.soundKeysWindow.get(); },
      "Sound",
      Main::soundTab,
      {},
      2 },
    { "metronome", &Main::setMetronomeAttached, &MVWindowLayout::metronomeWindowState,
      [] (Main& m) { return m.metronomeWindow.get(); }, "Metronome", Main::metroTab,
      [] (Main& m) { return m.metronomePage.get(); }, -1 },
    { "preferences", &Main::setPreferencesAttached, &MVWindowLayout::preferencesWindowState,
      [] (Main& m) { return m.preferencesWindow.get(); }, "Preferences", Main::prefsTab,
      [] (Main& m) { return m.preferencesView.get(); }, -1 },
};

//==============================================================================
TEST_F (PageWindowsTest, EachPageLeavesForItsWindowAtTheStoredBoundsAndComesBack)
{
    build();
    int i = 0;
    for (const auto& d : detachables)
    {
        auto& state = layout().*d.state;
        // Different for each page, so a window that took another page's state is caught. Page 0
        // gets 40, 50, 420, 460 and page 2 gets 60, 60, 426, 464.
        const juce::Rectangle<int> stored (40 + 10 * i, 50 + 5 * i, 420 + 3 * i, 460 + 2 * i);
        // Stored before the page is detached, since the window takes its place from here as it
        // opens.
        state.setBounds (stored);
        ++i;

        (main.get()->*d.set) (false);
        EXPECT_FALSE (state.attached) << d.name;
        auto* window = d.window (*main);
        ASSERT_NE (window, nullptr) << d.name;
        EXPECT_EQ (window->getName(), d.title) << d.name;
        EXPECT_TRUE (window->isOnDesktop() && window->isVisible()) << d.name;
        EXPECT_EQ (window->getBounds(), stored) << d.name;
        EXPECT_TRUE (hasWindowFlags (*window, true)) << d.name;
        auto* content = window->getContentComponent();
        ASSERT_NE (content, nullptr) << d.name;
        // The content has the window's full size and starts at 0, 0, so no title bar or border
        // takes room inside these bounds.
        EXPECT_EQ (content->getBounds(), stored.withZeroOrigin()) << d.name;
        // There are three kinds of window: one that borrows the page from its tab, a tuner window
        // with a page of its own, and a sound window with a page of its own. A borrowed page must
        // be missing from its tab meanwhile.
        if (d.lentPage)
        {
            EXPECT_EQ (content, d.lentPage (*main)) << d.name;
            EXPECT_TRUE (content->isVisible()) << d.name;
            EXPECT_EQ (pageInTab (d.tab), nullptr) << d.name;
            if (auto* metronome = dynamic_cast<MetronomePage*> (content))
                EXPECT_TRUE (metronome->listenersAdded) << d.name; // activated where it shows
        }
        else if (d.soundType < 0)
        {
            auto* tuner = dynamic_cast<TunerPage*> (content);
            ASSERT_NE (tuner, nullptr);
            // The window's tuner must be a second page, not the one that belongs to the main
            // window.
            EXPECT_NE (tuner, main->tunerPage.get());
            EXPECT_TRUE (tuner->mainTab);
            EXPECT_FALSE (tuner->tunermode.isVisible()); // the choice of tuner stays in the main window
        }
        else
        {
            auto* sound = dynamic_cast<ToneGenPage*> (content);
            ASSERT_NE (sound, nullptr) << d.name;
            EXPECT_EQ ((int)sound->playType, d.soundType) << d.name;
            EXPECT_TRUE (sound->showTunerSection && sound->fullPage) << d.name;
            EXPECT_TRUE (sound->hintsShown) << d.name; // it heard that it shows
            EXPECT_EQ (sound->getBounds(), stored.withZeroOrigin()) << d.name;
        }
        EXPECT_TRUE (learntKeyFiresIn (*window)) << d.name;

        // A detach of an open window only updates the flag.
        (main.get()->*d.set) (false);
        EXPECT_EQ (d.window (*main), window) << d.name;

        // Moved away from the stored place, so that the check below would notice if attaching had
        // saved the new bounds.
        window->setBounds (stored.translated (5, 5));
        (main.get()->*d.set) (true);
        EXPECT_TRUE (state.attached) << d.name;
        EXPECT_EQ (d.window (*main), nullptr) << d.name;
        EXPECT_EQ (state.getBounds(), stored) << d.name; // only the close box stores where the window was
        if (d.lentPage)
        {
            EXPECT_EQ (pageInTab (d.tab), d.lentPage (*main)) << d.name;
            // The page must be fitted to its tab again, whatever size its window had.
            EXPECT_EQ (d.lentPage (*main)->getBounds(), main->getTabContainer (d.tab)->getLocalBounds()) << d.name;
        }
        // A returning sound page also becomes the mode that the Sound tab shows. The string tuner
        // has a sound window too, but its tab is the Tuner tab, so it is left out here.
        if (d.tab == Main::soundTab)
        {
            EXPECT_EQ (config().tone_play_type, d.soundType) << d.name << ": the Sound tab shows it again";
            EXPECT_EQ ((int)main->soundPage->playType, d.soundType) << d.name;
        }
    }
}

TEST_F (PageWindowsTest, TheMetroTabGivesWayToTheFirstTabWithAPageLeftAndTabsWithoutPagesAreDimmed)
{
    build();
    struct Case
    {
        const char* what;
        // Detached in this order before the metronome leaves. The metronome is not listed, because
        // the loop detaches it itself as the step under test.
        std::vector<void (Main::*) (bool)> detachedBefore;
        int expectedTab;
        float tunerAlpha, soundAlpha;
    };
    // The expected tab is the first of Tuner, Sound and Analysis that still has a page. With both
    // tuners away it is Sound, and with the three sound modes away as well it is Analysis.
    const Case cases[] = {
        { "tuner attached", {}, Main::tunerTab, 1.0f, 1.0f },
        { "only a sound mode attached",
          { &Main::setTunerAttached, &Main::setStringTuningAttached },
          Main::soundTab,
          0.5f,
          1.0f },
        { "neither",
          { &Main::setTunerAttached, &Main::setStringTuningAttached, &Main::setSoundPitchWheelAttached,
            &Main::setSoundGridAttached, &Main::setSoundKeyboardAttached },
          Main::analysisTab,
          0.5f,
          0.5f },
    };
    auto& tabs = *main->tabbedComponent;
    for (const auto& c : cases)
    {
        for (auto detach : c.detachedBefore)
            (main.get()->*detach) (false);
        // Selected only after the other pages have left, because detaching a page can itself
        // change the current tab.
        tabs.setCurrentTabIndex (Main::metroTab);
        main->setMetronomeAttached (false);
        EXPECT_EQ (tabs.getCurrentTabIndex(), c.expectedTab) << c.what;
        EXPECT_EQ (tabAlpha (Main::metroTab), 0.5f) << c.what;
        EXPECT_EQ (tabAlpha (Main::tunerTab), c.tunerAlpha) << c.what;
        EXPECT_EQ (tabAlpha (Main::soundTab), c.soundAlpha) << c.what;

        // Brings everything back so that the next case starts from the same state, and has to
        // light the three tabs again.
        main->attachAllPages();
        for (int tab : { Main::tunerTab, Main::soundTab, Main::metroTab })
            EXPECT_EQ (tabAlpha (tab), 1.0f) << c.what << ", tab " << tab;
    }

    // The Sound tab: dimmed once all three sound modes left; the pitch grid coming
    // back lights it and shows there.
    tabs.setCurrentTabIndex (Main::soundTab);
    // One mode leaving is enough to move on from the Sound tab while it is current, although the
    // grid and the keyboard are still attached.
    main->setSoundPitchWheelAttached (false);
    EXPECT_EQ (tabs.getCurrentTabIndex(), Main::analysisTab); // the tab after it, always there
    main->setSoundKeyboardAttached (false);
    // With the wheel and the keyboard away, the grid is the only mode left in this tab, so it
    // becomes the play type.
    EXPECT_EQ (config().tone_play_type, (int)TonePlayType::pitchGrid);
    main->setSoundGridAttached (false);
    EXPECT_EQ (tabAlpha (Main::soundTab), 0.5f);
    main->setSoundGridAttached (true);
    EXPECT_EQ (tabAlpha (Main::soundTab), 1.0f);
    EXPECT_EQ (config().tone_play_type, (int)TonePlayType::pitchGrid);
    EXPECT_EQ (main->soundPage->playType, TonePlayType::pitchGrid);

    // The Tuner tab keeps its look while one of its two tuners is attached.
    main->setStringTuningAttached (false);
    EXPECT_EQ (tabAlpha (Main::tunerTab), 1.0f);
    main->setTunerAttached (false);
    EXPECT_EQ (tabAlpha (Main::tunerTab), 0.5f);

    // The rule itself: never the Custom or Prefs tab, and the current tab stays when
    // nothing else is available.
    main->setMetronomeAttached (false);
    // Both tuners, the metronome and all three sound modes are detached from here on, so Analysis
    // is the only tab that the search can settle on.
    main->setSoundGridAttached (false);
    tabs.setCurrentTabIndex (Main::customTab);
    main->setCurrentTabIndexNextAvailableAfter (Main::customTab);
    EXPECT_EQ (tabs.getCurrentTabIndex(), Main::analysisTab);
    main->setCurrentTabIndexNextAvailableAfter (Main::analysisTab);
    EXPECT_EQ (tabs.getCurrentTabIndex(), Main::analysisTab);
}

TEST_F (PageWindowsTest, CloseBoxesKeepThePlaceAndAttachLaterAtOnceOrDeleteTheWindow)
{
    build();
    // The tuner and sound windows close through their window commands.
    VavaderAvazoApplication application;
    application.registerCommands();

    // The tuner and the sound windows: put back by their command once the current
    // event is over; a second click meanwhile does not open the window again.
    struct Later
    {
        // Refers into the static table, so nothing is copied and the entry outlives the loop.
        const Detachable& page;
        juce::Rectangle<int> movedTo;
    };
    for (const auto& c :
         { Later{ detachables[0], { 300, 200, 500, 520 } }, Later{ detachables[3], { 320, 210, 460, 480 } } })
    {
        (main.get()->*c.page.set) (false);
        auto* window = c.page.window (*main);
        window->setBounds (c.movedTo);
        window->userTriedToCloseWindow();
        window->userTriedToCloseWindow();
        // The window is still open because closing has only been posted, while its bounds were
        // already stored by the click itself.
        EXPECT_EQ (c.page.window (*main), window) << c.page.name;
        EXPECT_EQ ((layout().*c.page.state).getBounds(), c.movedTo) << c.page.name;

        EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return c.page.window (*main) == nullptr; })) << c.page.name;
        // Runs on after the window has gone, so that a second posted command would have time to
        // open it again and fail the next check.
        kittest::runMessageLoop (20);
        EXPECT_EQ (c.page.window (*main), nullptr) << c.page.name;
        EXPECT_TRUE ((layout().*c.page.state).attached) << c.page.name;

        // "Open ... in new window" again: where it was closed.
        (main.get()->*c.page.set) (false);
        EXPECT_EQ (c.page.window (*main)->getBounds(), c.movedTo) << c.page.name;
        (main.get()->*c.page.set) (true);
    }

    // The lent pages and the layout manager: at once.
    for (const auto* page : { &detachables[5], &detachables[6] })
    {
        (main.get()->*page->set) (false);
        const juce::Rectangle<int> movedTo (150, 160, 470, 490);
        page->window (*main)->setBounds (movedTo);
        // The window is asked for again on each line, because this call deletes it and a pointer
        // kept from before would dangle.
        page->window (*main)->userTriedToCloseWindow();
        EXPECT_EQ (page->window (*main), nullptr) << page->name;
        EXPECT_TRUE ((layout().*page->state).attached) << page->name;
        EXPECT_EQ ((layout().*page->state).getBounds(), movedTo) << page->name;
        EXPECT_EQ (pageInTab (page->tab), page->lentPage (*main)) << page->name;
    }
    main->setLayoutManagerWindowAttached (false);
    main->layoutManagerWindow->setBounds (60, 70, 600, 400);
    main->layoutManagerWindow->userTriedToCloseWindow();
    EXPECT_EQ (main->layoutManagerWindow, nullptr);
    EXPECT_TRUE (layout().layoutManagerWindowState.attached);
    EXPECT_EQ (layout().layoutManagerWindowState.getBounds(), juce::Rectangle<int> (60, 70, 600, 400));

    // Analysis and custom layout windows: deleted by the closer at once.
    main->detachAnalysisPage (AnalysisPage::spectralPlot);
    main->detachAnalysisPage (AnalysisPage::harmonicPlot);
    main->customLayoutWindows.add (new CustomLayoutWindow (*main, { 100, 100, 800, 800 }, {}));
    // The close boxes delete these windows and take them out of their lists, so SafePointers are
    // needed to see that they are really gone.
    juce::Component::SafePointer<juce::Component> first = main->analysisWindows[0];
    juce::Component::SafePointer<juce::Component> custom = main->customLayoutWindows[0];
    main->analysisWindows[0]->userTriedToCloseWindow();
    main->customLayoutWindows[0]->userTriedToCloseWindow();
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (custom, nullptr);
    // The spectral window was at index 0, so after its close the harmonic one has moved up.
    // Removing the wrong entry would show in the plot checked next.
    ASSERT_EQ (main->analysisWindows.size(), 1);
    EXPECT_EQ (static_cast<AnalysisWindow*> (main->analysisWindows[0])->getPage().activePlot,
               AnalysisPage::harmonicPlot);
    EXPECT_TRUE (main->customLayoutWindows.isEmpty());
    kittest::runMessageLoop (20); // the closed custom window's pane restore is skipped
}

TEST_F (PageWindowsTest, AnalysisAndLayoutManagerWindowsAreBuiltAsTheyAreAsked)
{
    build();
    main->detachAnalysisPage (AnalysisPage::noteStaffPlot);
    main->detachAnalysisPage (AnalysisPage::noteStaffPlot); // one more window each time
    ASSERT_EQ (main->analysisWindows.size(), 2);
    auto& window = *static_cast<AnalysisWindow*> (main->analysisWindows[1]);
    EXPECT_EQ (window.getName(), "Analysis");
    // detachAnalysisPage is given a plot but no bounds, so the window comes up at a default place
    // and size.
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (100, 100, 500, 650));
    EXPECT_TRUE (hasWindowFlags (window, true));
    auto& page = window.getPage();
    // The window has a page of its own, marked as not the main one, so the page in the Analysis
    // tab is left as it was.
    EXPECT_NE (&page, main->analysisPage.get());
    EXPECT_FALSE (page.mainPage);
    EXPECT_TRUE (page.fullControls);
    // Shown with its plot and active: its timer runs.
    EXPECT_EQ (page.activePlot, AnalysisPage::noteStaffPlot);
    // Each plot has its own scroller, so the visible one must agree with activePlot and the
    // waveform's must be hidden.
    EXPECT_TRUE (page.staffScroller.isVisible());
    EXPECT_FALSE (page.waveformScroller.isVisible());
    EXPECT_TRUE (page.isTimerRunning());
    EXPECT_TRUE (learntKeyFiresIn (window));

    main->setLayoutManagerWindowAttached (false);
    auto* manager = main->layoutManagerWindow.get();
    ASSERT_NE (manager, nullptr);
    EXPECT_FALSE (layout().layoutManagerWindowState.attached);
    EXPECT_EQ (manager->getName(), "Layout Manager");
    EXPECT_EQ (manager->getBounds(), layout().layoutManagerWindowState.getBounds());
    EXPECT_TRUE (learntKeyFiresIn (*manager));
    main->setLayoutManagerWindowAttached (false);
    // The same address shows that the second call neither built another manager nor replaced the
    // first.
    EXPECT_EQ (main->layoutManagerWindow.get(), manager); // only brought to the front

    auto& content = manager->getManager();
    EXPECT_EQ (manager->getContentComponent(), &content);
    EXPECT_EQ (content.tabs.getTabNames(), juce::StringArray ({ "Window Layouts", "Custom View Presets" }));
    EXPECT_EQ (content.tabs.getOrientation(), juce::TabbedButtonBar::TabsAtTop);
    EXPECT_EQ (content.tabs.getTabBarDepth(), 38);
    EXPECT_EQ (content.tabs.getTabBackgroundColour (1), juce::Colour (0xff1a1a1a));
    // Compared by address: the tabs must use the look and feel held by this very component, whose
    // colours are checked next.
    EXPECT_EQ (&content.tabs.getLookAndFeel(), &content.tabsLookAndFeel);
    EXPECT_EQ (content.tabsLookAndFeel.findColour (juce::TabbedButtonBar::frontTextColourId),
               juce::Colour (0xffe9e9e9));
    EXPECT_EQ (content.tabsLookAndFeel.selectedTabColour, juce::Colour (0xff003366));
    // The two lists differ in their mode and in the view they hold: none for window layouts, and
    // the main component's custom layout view for the view presets.
    EXPECT_TRUE (content.windowLayoutsTab->windowLayoutMode);
    EXPECT_EQ (content.windowLayoutsTab->view, nullptr);
    EXPECT_FALSE (content.customViewTab->windowLayoutMode);
    EXPECT_EQ (content.customViewTab->view, main->customLayoutView.get());

    main->setLayoutManagerWindowAttached (true);
    EXPECT_EQ (main->layoutManagerWindow, nullptr);
}

TEST_F (PageWindowsTest, TheRefreshReachesTheDetachedPagesInItsOrder)
{
    build();
    for (const auto& d : detachables)
        (main.get()->*d.set) (false);
    main->setLayoutManagerWindowAttached (false);

    // Every page that a refresh lays out again notes its nudges in one list.
    std::vector<juce::String> nudged;
    struct Nudges : juce::ComponentListener
    {
        Nudges (juce::String n, std::vector<juce::String>& l)
            : name (std::move (n))
            , log (l)
        {
        }
        void componentMovedOrResized (juce::Component&, bool, bool) override { log.push_back (name); }
        juce::String name;
        // Refers to the test's own list. That list is declared before the listeners, so it
        // outlives them.
        std::vector<juce::String>& log;
    };
    // The page keeps a plain pointer to its listener. Holding the listeners by unique_ptr keeps
    // their addresses fixed when the vector grows and moves its elements.
    std::vector<std::pair<juce::Component*, std::unique_ptr<Nudges>>> watched;
    for (const auto& d : detachables)
    {
        auto* page = d.window (*main)->getContentComponent();
        watched.emplace_back (page, std::make_unique<Nudges> (d.name, nudged));
        page->addComponentListener (watched.back().second.get());
    }

    // The preferences would show a refresh in their switches.
    auto& smileToggle = *main->preferencesView->getMainView().getToggleButtonById (PreferencesMainView::showSmileRow);
    // Set to the opposite of what the switch shows, so a refresh of the preferences would have to
    // flip the switch.
    config().show_smile = !smileToggle.getToggleState();
    // A sound page on the screen notes that its hints are shown when it hears.
    std::vector<ToneGenPage*> soundPages;
    for (auto* window : { main->soundWheelWindow.get(), main->soundGridWindow.get(), main->soundStringWindow.get(),
                          main->soundKeysWindow.get() })
        soundPages.push_back (&window->getPage());
    // Cleared by hand, so that a true afterwards can only come from the refresh.
    for (auto* page : soundPages)
        page->hintsShown = false;
    // The metronome page, showing in its window, starts its timers again when refreshed.
    auto& metronome = *main->metronomePage;
    // Stopped so that finding it running again proves that the refresh reached the page.
    metronome.stopTimer (MetronomePage::timeCounterTimerId);

    // With false the pages are refreshed but not laid out again, so the sound pages and the
    // metronome react while no page moves.
    main->updateStuff (false);
    EXPECT_TRUE (nudged.empty());
    EXPECT_TRUE (metronome.isTimerRunning (MetronomePage::timeCounterTimerId));
    for (auto* page : soundPages)
        EXPECT_TRUE (page->hintsShown) << (int)page->playType;
    EXPECT_NE (smileToggle.getToggleState(), config().show_smile); // not refreshed here

    // Each nudge moves the page and back; the window, following its content, moves
    // it once more in between.
    main->updateStuff (true);
    // unique removes only repeats that stand next to each other. The several moves of one nudge
    // become one entry, while a page nudged again later would still show up as an extra one.
    nudged.erase (std::unique (nudged.begin(), nudged.end()), nudged.end());
    // This is not the order of the detachables table: the string tuner comes fourth here and
    // second there. The preferences are absent, so they must not be nudged at all.
    const std::vector<juce::String> expected{ "target tuner", "pitch wheel", "keyboard",
                                              "string tuner", "pitch grid",  "metronome" };
    EXPECT_EQ (nudged, expected);
    // A nudge must not leave a page a little off, so the size is compared with the stored one and
    // the position with 0, 0.
    for (const auto& d : detachables)
        EXPECT_EQ (d.window (*main)->getContentComponent()->getBounds(),
                   (layout().*d.state).getBounds().withZeroOrigin())
            << d.name << ": the same size again";
    // Done while both sides are alive. Otherwise the pages would keep pointers to listeners that
    // are deleted together with this vector.
    for (auto& [page, listener] : watched)
        page->removeComponentListener (listener.get());
}

TEST_F (PageWindowsTest, SavingTheArrangementListsTheOpenWindowsInOrderAndKeepsTheBoundsOfClosedOnes)
{
    build();
    layout().tunerWindowState.setBounds ({ 11, 12, 413, 414 });
    // Opened and closed again without being moved, so the saved state must be attached and still
    // hold 11, 12, 413, 414.
    main->setTunerAttached (false);
    main->setTunerAttached (true);
    main->setMetronomeAttached (false);
    // Moved but not closed, so nothing has stored the new place yet. Saving has to read it from
    // the open window.
    main->metronomeWindow->setBounds (200, 210, 420, 430);

    main->detachAnalysisPage (AnalysisPage::spectralPlot);
    main->detachAnalysisPage (AnalysisPage::harmonicPlot);
    // Done in the first window only, so that the two saved states differ in their maximised flag
    // as well as in plot and bounds.
    static_cast<AnalysisWindow*> (main->analysisWindows[0])->getPage().toggleMaximizePlot();
    main->analysisWindows[0]->setBounds (10, 20, 510, 660);
    main->analysisWindows[1]->setBounds (30, 40, 520, 670);
    // A split with two panes, so that the comparison at the end covers a nested state and not just
    // a single pane.
    const auto tree = MVCustomWindowLayoutState::makeSplit (MVCustomWindowLayoutState (1),
                                                            MVCustomWindowLayoutState (7), false, 0.3f);
    main->customLayoutWindows.add (new CustomLayoutWindow (*main, { 50, 60, 700, 710 }, tree));
    kittest::runMessageLoop (20); // the panes of the custom window and of the Custom tab come back
    // Set only after the loop has run, because the pane restore still pending for the Custom tab
    // would otherwise overwrite it.
    main->customLayoutView->restoreState (MVCustomWindowLayoutState (4));
    main->tabbedComponent->setCurrentTabIndex (Main::analysisTab);

    // A copy, so the false claim in the next line stays out of the live layout. saveWindowsState
    // updates the object it is given and keeps from it what no open window can tell.
    auto saved = layout();
    saved.soundGridWindowState = { false, 1, 2, 303, 304 }; // said detached, but no window is open
    main->saveWindowsState (saved);

    EXPECT_TRUE (saved.tunerWindowState == (MVWindowState{ true, 11, 12, 413, 414 }));
    // The flag follows the windows that are really open, so it turns to attached, while the bounds
    // 1, 2, 303, 304 are kept for the next time.
    EXPECT_TRUE (saved.soundGridWindowState == (MVWindowState{ true, 1, 2, 303, 304 }));
    EXPECT_TRUE (saved.metronomeWindowState == (MVWindowState{ false, 200, 210, 420, 430 }));
    EXPECT_TRUE (saved.layoutManagerWindowState.attached);
    EXPECT_EQ (saved.mainWindowTab, Main::analysisTab);
    EXPECT_TRUE (saved.customLayoutDetailState == MVCustomWindowLayoutState (4));
    // Plot type, maximised flag and bounds, in the order in which the windows were opened: the
    // spectral plot is 1, the harmonic plot 2.
    const std::vector<MVAnalysisWindowState> analysis{ { 1, true, 10, 20, 510, 660 }, { 2, false, 30, 40, 520, 670 } };
    EXPECT_TRUE (saved.analysisWindowStates == analysis);
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ (saved.customLayoutWindowStates.size(), 1u);
    EXPECT_TRUE (saved.customLayoutWindowStates[0] == (MVCustomLayoutWindowState{ tree, 50, 60, 700, 710 }));
}

/** The main window around the main component, on the desktop. */
struct TestMainWindow
{
    // Not owned, because the fixture owns the main component. The true lets the window follow the
    // size of its content.
    explicit TestMainWindow (MainComponent& main) { window.setContentNonOwned (&main, true); }
    // Takes the main component out of the window while both still exist.
    ~TestMainWindow() { window.clearContentComponent(); }

    // 0 asks for no title bar buttons, and the true puts the window on the desktop.
    juce::DocumentWindow window{ "main", juce::Colours::black, 0, true };
};

TEST_F (PageWindowsTest, LoadingALayoutReplacesTheWindowsWithThePresetsInTheirOrder)
{
    build();
    // A layout also stores the main window's bounds, so the main component needs a window around
    // it for the load to move.
    TestMainWindow mainWindow (*main);

    MVWindowLayout preset;
    preset.mainWindowBounds = { 50, 60, 700, 500 };
    // Each window gets its own corner and size, so one that is opened from another's state shows
    // up in the bounds check.
    preset.soundWheelWindowState = { false, 10, 10, 401, 402 };
    preset.soundStringWindowState = { false, 20, 20, 403, 404 };
    preset.tunerWindowState = { false, 30, 30, 405, 406 };
    preset.metronomeWindowState = { false, 40, 40, 407, 408 };
    preset.customLayoutDetailState = MVCustomWindowLayoutState (5);
    preset.mainWindowTab = Main::analysisTab;
    preset.analysisWindowStates = { { 3, true, 70, 80, 510, 620 } };
    const auto tree = MVCustomWindowLayoutState::makeSplit (MVCustomWindowLayoutState (2),
                                                            MVCustomWindowLayoutState (11), true, 0.6f);
    preset.customLayoutWindowStates = { { tree, 90, 100, 600, 610 } };
    MVWindowLayout outOfRangeTab;
    outOfRangeTab.mainWindowTab = 7;
    // The load goes by position in this list: 0 is "practice" and 1 is "plain".
    config().windowLayoutPresets.entries = { { "practice", preset }, { "plain", outOfRangeTab } };

    // Open before: windows the preset does not have.
    main->setPreferencesAttached (false);
    main->detachAnalysisPage (AnalysisPage::spectralPlot);
    main->customLayoutWindows.add (new CustomLayoutWindow (*main, { 100, 100, 800, 800 }, {}));
    main->setLayoutManagerWindowAttached (false);
    // Opens the window for playing files, which loading a layout has to close as well.
    main->recordPlaySidebarRequestFileBrowseToggle (main->recordPlaySidebar.get());
    juce::Component::SafePointer<juce::Component> oldAnalysis = main->analysisWindows[0];
    juce::Component::SafePointer<juce::Component> oldCustom = main->customLayoutWindows[0];
    // A plain pointer is enough, since the layout manager has to stay open through both loads. It
    // is only compared by address.
    auto* manager = main->layoutManagerWindow.get();

    // Stale indices from a list rebuilt meanwhile change nothing.
    const auto before = layout();
    // The list has two entries, so -1 and 2 lie just outside the valid indices 0 and 1.
    for (const int stale : { -1, 2 })
    {
        main->loadWindowLayout (stale);
        EXPECT_TRUE (layout() == before) << stale;
        EXPECT_NE (oldAnalysis, nullptr) << stale;
        EXPECT_NE (main->preferencesWindow, nullptr) << stale;
    }

    main->loadWindowLayout (0);
    // No message loop has run since the call, so the old windows must have been deleted within it.
    EXPECT_EQ (oldAnalysis, nullptr);
    EXPECT_EQ (oldCustom, nullptr);
    EXPECT_EQ (main->playFilesWindow, nullptr);
    EXPECT_EQ (main->preferencesWindow, nullptr);
    EXPECT_EQ (pageInTab (Main::prefsTab), main->preferencesView.get());
    EXPECT_EQ (main->layoutManagerWindow.get(), manager); // stays open
    EXPECT_EQ (mainWindow.window.getBounds(), juce::Rectangle<int> (50, 60, 700, 500));
    // The Custom tab's view is complete as soon as the load returns. The panes of the new custom
    // window come later and are checked after the loop has run.
    EXPECT_TRUE (main->customLayoutView->computeState() == MVCustomWindowLayoutState (5));
    EXPECT_EQ (main->tabbedComponent->getCurrentTabIndex(), Main::analysisTab);

    // Listed in the order in which the windows are expected to open, because the same list serves
    // as the expected desktop order further down.
    const std::pair<juce::ResizableWindow*, juce::Rectangle<int>> opened[] = {
        { main->soundWheelWindow.get(), { 10, 10, 401, 402 } }, { main->soundStringWindow.get(), { 20, 20, 403, 404 } },
        { main->tunerWindow.get(), { 30, 30, 405, 406 } },      { main->metronomeWindow.get(), { 40, 40, 407, 408 } },
        { main->analysisWindows[0], { 70, 80, 510, 620 } },     { main->customLayoutWindows[0], { 90, 100, 600, 610 } },
    };
    for (const auto& [window, bounds] : opened)
    {
        ASSERT_NE (window, nullptr) << bounds.toString();
        EXPECT_EQ (window->getBounds(), bounds);
    }
    EXPECT_EQ (main->analysisWindows.size(), 1);
    EXPECT_EQ (main->customLayoutWindows.size(), 1);
    EXPECT_EQ (main->soundGridWindow, nullptr);
    EXPECT_EQ (main->soundKeysWindow, nullptr);
    auto& analysis = static_cast<AnalysisWindow*> (main->analysisWindows[0])->getPage();
    // The first two values of the stored analysis state, 3 and true, become the plot and its
    // maximised flag.
    EXPECT_EQ (analysis.activePlot, AnalysisPage::noteStaffPlot);
    EXPECT_TRUE (analysis.plotMaximised);
    kittest::runMessageLoop (20);
    EXPECT_TRUE (static_cast<CustomLayoutWindow*> (main->customLayoutWindows[0])->getView().computeState() == tree);

    // The windows opened in the order pages are detached, then the extra windows:
    // each new window is the desktop's frontmost.
    std::vector<juce::Component*> order;
    // The desktop lists its components from back to front, so the window opened last comes last.
    // The layout manager was open before and is skipped, and the main window drops out because it
    // is no PageWindow.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != manager && dynamic_cast<PageWindow*> (c) != nullptr)
            order.push_back (c);
    std::vector<juce::Component*> expectedOrder;
    for (const auto& [window, bounds] : opened)
        expectedOrder.push_back (window);
    EXPECT_EQ (order, expectedOrder);

    // A tab beyond the six leaves the current tab as attaching everything left it.
    main->loadWindowLayout (1);
    // The current tab was already Analysis from the first preset. The stored 7 must be ignored and
    // not cut down to the last tab.
    EXPECT_EQ (main->tabbedComponent->getCurrentTabIndex(), Main::analysisTab);
    EXPECT_EQ (main->tunerWindow, nullptr);
    EXPECT_TRUE (main->analysisWindows.isEmpty());
    EXPECT_EQ (main->layoutManagerWindow.get(), manager);
}

TEST_F (PageWindowsTest, AStoredLayoutOpensItsWindowsAtStartUpAndIsWrittenBackAsItWasRead)
{
    MVConfig stored;
    auto& saved = stored.currentWindowLayout;
    saved.tunerWindowState = { false, 30, 40, 480, 500 };
    saved.metronomeWindowState = { false, 530, 40, 470, 510 };
    saved.preferencesWindowState = { false, 30, 560, 460, 520 };
    saved.soundGridWindowState = { false, 560, 560, 450, 490 };
    saved.layoutManagerWindowState = { false, 900, 100, 500, 400 };
    saved.analysisWindowStates = { { 1, true, 10, 20, 500, 650 }, { 2, false, 40, 50, 510, 660 } };
    const auto tree = MVCustomWindowLayoutState::makeSplit (MVCustomWindowLayoutState (3),
                                                            MVCustomWindowLayoutState (11), false, 0.5f);
    saved.customLayoutWindowStates = { { tree, 60, 70, 640, 650 } };
    saved.customLayoutDetailState = MVCustomWindowLayoutState (6);
    // Has to come before build(), because the windows are opened from these settings while the
    // main component is being made.
    writeSettings (stored);
    build();

    // Collected right after build() with no setter called, so a window that start-up did not open
    // is null here and fails the first check in the loop.
    const std::pair<juce::ResizableWindow*, juce::Rectangle<int>> windows[] = {
        { main->tunerWindow.get(), saved.tunerWindowState.getBounds() },
        { main->metronomeWindow.get(), saved.metronomeWindowState.getBounds() },
        { main->preferencesWindow.get(), saved.preferencesWindowState.getBounds() },
        { main->soundGridWindow.get(), saved.soundGridWindowState.getBounds() },
        { main->layoutManagerWindow.get(), saved.layoutManagerWindowState.getBounds() },
        { main->analysisWindows[0], saved.analysisWindowStates[0].getBounds() },
        { main->analysisWindows[1], saved.analysisWindowStates[1].getBounds() },
        { main->customLayoutWindows[0], saved.customLayoutWindowStates[0].getBounds() },
    };
    for (const auto& [window, bounds] : windows)
    {
        ASSERT_NE (window, nullptr) << bounds.toString();
        EXPECT_EQ (window->getBounds(), bounds);
        EXPECT_TRUE (window->isVisible()) << bounds.toString();
        // The key was learnt at the end of build(), after these windows had opened, and must still
        // work in each of them.
        EXPECT_TRUE (learntKeyFiresIn (*window)) << bounds.toString();
    }
    EXPECT_EQ (main->analysisWindows.size(), 2);
    EXPECT_EQ (main->soundWheelWindow, nullptr);

    // The pages are active where they show; their tabs are left empty.
    EXPECT_TRUE (main->tunerWindow->getPage().isShowing());
    EXPECT_FALSE (main->tunerWindow->getPage().tunermode.isVisible());
    EXPECT_TRUE (main->metronomePage->isShowing());
    EXPECT_TRUE (main->metronomePage->listenersAdded); // activated where it shows
    EXPECT_TRUE (main->preferencesView->isShowing());
    // The Tuner tab is empty too, although the tuner window has a page of its own: the main
    // window's tuner page leaves the tab until it is attached again at the end.
    for (int tab : { Main::tunerTab, Main::metroTab, Main::prefsTab })
        EXPECT_EQ (pageInTab (tab), nullptr) << tab;
    for (int i : { 0, 1 })
    {
        auto& page = static_cast<AnalysisWindow*> (main->analysisWindows[i])->getPage();
        // The stored type is a plain number, so the page's enum value is cast for the comparison.
        EXPECT_EQ ((int)page.activePlot, saved.analysisWindowStates[(size_t)i].plotType);
        EXPECT_EQ (page.plotMaximised, saved.analysisWindowStates[(size_t)i].plotMaximised);
        EXPECT_TRUE (page.isTimerRunning()); // active
    }
    EXPECT_EQ (tabAlpha (Main::metroTab), 0.5f);
    EXPECT_EQ (tabAlpha (Main::tunerTab), 1.0f); // the string tuner is still there

    // Quitting now writes back what was read.
    kittest::runMessageLoop (20); // the panes of the Custom tab and of the custom window
    // Saving reads the live views, so it waits until the panes are back. Saved earlier, the custom
    // states could differ from those that were read.
    bridge->saveAllConfig();
    auto written = readSettings().currentWindowLayout;
    written.mainWindowBounds = saved.mainWindowBounds; // the live window's, stored on every save
    EXPECT_TRUE (written == saved);

    // Back from a window it left at start-up, the tuner fills its tab again.
    main->setTunerAttached (true);
    EXPECT_EQ (pageInTab (Main::tunerTab), main->tunerPage.get());
    // The page was taken out during start-up and not by a setter call, so its return must also
    // give it the tab's size.
    EXPECT_EQ (main->tunerPage->getBounds(), main->getTabContainer (Main::tunerTab)->getLocalBounds());
}

TEST_F (PageWindowsTest, RendersTheContentOfTheTunerMetronomePreferencesAndAnalysisWindows)
{
    // Set as the default before any component is made, so that the pages are drawn with it. It is
    // a local and therefore has to outlive everything that uses it.
    MVXLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    writeSettings ({ { "show_streaks_mode", "0" } });
    // The program's own start-up, engine included, rather than build()'s stand-ins.
    makeMainComponent();
    // The real start-up has to be finished before pages are detached, and the test stops here if
    // it does not finish.
    ASSERT_TRUE (startUpIsOver());
    main->setSize (400, 600);
    main->timerCallback (Main::restoreLastPageTimerId);
    main->setTunerAttached (false);
    main->setMetronomeAttached (false);
    main->setPreferencesAttached (false);
    main->detachAnalysisPage (AnalysisPage::spectralPlot);

    // Filled only now, after the four windows have been opened; before that the pointers would be
    // null.
    const struct
    {
        juce::ResizableWindow* window;
        int w, h;
        const char* name;
    } screens[] = {
        { main->tunerWindow.get(), 480, 500, "tuner-window" },
        { main->metronomeWindow.get(), 480, 500, "metronome-window" },
        { main->preferencesWindow.get(), 480, 500, "preferences-window" },
        { main->analysisWindows[0], 500, 650, "analysis-window" },
    };
    for (const auto& s : screens)
    {
        auto& content = *s.window->getContentComponent();
        // Draws the content and not the window, so the picture has no title bar. The width is
        // checked on the image and then on the window around it.
        const auto image = widgettest::writeScreen (content, s.w, s.h, s.name);
        EXPECT_EQ (image.getWidth(), s.w) << s.name;
        EXPECT_EQ (s.window->getWidth(), s.w) << s.name << ": the window follows its content";
    }

    // Deletes the main component and its windows first. Only then may the default go back to
    // JUCE's own, before lookAndFeel is destroyed at the end of the test.
    main = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
