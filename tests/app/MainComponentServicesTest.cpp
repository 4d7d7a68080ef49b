/*
 * Tests what the main component does for the rest of the program: pop-tips, refreshing pages and
 * windows, importing dropped files, the media files window, file dialogs and call-outs. Most tests
 * run on a 400 x 600 main component whose importer only notes its calls, while one drop goes
 * through the program's own importer. Results that arrive through the message loop are waited for
 * by running it. File dialogs are answered through a static hook or, where no platform dialog
 * exists, by closing the framework's own.
 */
#include "app/ContainerComponent.h"
#include "app/PlayFilesWindow.h"
#include "app/PreferencesMainView.h"
#include "app/PreferencesView.h"
#include "app/ShellTestSupport.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/analysis/RecordPlaybackView.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/stats/TimerDisplayView.h"
#include "pages/tonegen/SwipeOutMixerView.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/PitchStatsOptionsView.h"
#include "pages/tuner/TunerPage.h"
#include "support/SineSynth.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/DrawableComponent.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
using namespace shelltest;

/** A controller whose importer only notes the paths and reports each one in a
    pop-tip, as the real one does. */
class RecordingImporter : public ActionBridge
{
public:
    bool doImportFile (const juce::String& path, bool flag) override
    {
        imported.add (path);
        flags.push_back (flag);
        // Goes through AppState to the main component under test, so a drop of several files also
        // shows one pop-tip replacing another.
        AppState::getInstance()->mainComponentServices->showPopTip ("Imported " + path, 2000, nullptr, 100);
        return true;
    }

    juce::StringArray imported;
    // Runs parallel to imported: flags[i] came with imported[i].
    std::vector<bool> flags;
};

// Sets up a main component with the noting importer in place. The order in the constructor
// matters: settings and action bridge have to be there before the main component is made.
class MainComponentServicesTest : public ShellTest
{
protected:
    MainComponentServicesTest()
    {
        writeSettings ({ { "show_streaks_mode", "0" } });
        bridge = std::make_unique<RecordingImporter>();
        withoutDevices (*bridge);
        // AppState gets a plain pointer; the fixture's bridge remains the owner.
        AppState::getInstance()->actionBridge = bridge.get();
        makeMainComponent();
        main->setActivitySpinnerActive (false);
        main->setSize (400, 600);
    }

    // The hook is static, and a test's answerer refers to that test's local variables, so it must
    // not stay set for the next test.
    ~MainComponentServicesTest() override { MainComponent::fileDialogAnswerer = nullptr; }

    // The cast holds because the constructor put a RecordingImporter there.
    RecordingImporter& importer() { return static_cast<RecordingImporter&> (*bridge); }

    // Looks at direct children only, so a bubble inside a tab or another window is not counted.
    int bubblesIn (juce::Component& parent) const
    {
        int n = 0;
        for (auto* c : parent.getChildren())
            n += dynamic_cast<juce::BubbleMessageComponent*> (c) != nullptr ? 1 : 0;
        return n;
    }
};

/** The main window as the application makes it, on the desktop. */
struct TestMainWindow
{
    // The window takes on the content's size but does not own it; the main component still belongs
    // to the fixture.
    explicit TestMainWindow (MainComponent& main) { window.setContentNonOwned (&main, true); }
    // Takes the main component out before the window is destroyed.
    ~TestMainWindow() { window.clearContentComponent(); }

    juce::DocumentWindow window{ "main", juce::Colours::black, 0, false };
    // Declared after the window it is given, since members are made in the order of their
    // declaration.
    kittest::DesktopMouse mouse{ window };
};

//==============================================================================
TEST_F (MainComponentServicesTest, ASecondPopTipReplacesTheFirstAtOnce)
{
    kittest::DesktopMouse mouse (*main);
    main->showPopTip ("first", 10000, nullptr, 100);
    // A SafePointer turns null when its component is deleted, so the check below tells a deleted
    // bubble from one that is merely hidden.
    juce::Component::SafePointer<juce::Component> first (main->popTip.get());
    // Both tips would last 10 s, so it is the second call and not the clock that removes the
    // first.
    main->showPopTip ("second", 10000, nullptr, 100);

    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (bubblesIn (*main), 1);
    ASSERT_NE (main->popTip, nullptr);
    EXPECT_TRUE (main->popTip->isShowing());
}

// The bubble's parent follows from the target: none gives the main component, one inside a window
// gives that window's content, and one under a plain component gives the outermost component.
TEST_F (MainComponentServicesTest, ABubbleShowsInTheWindowOfItsTarget)
{
    TestMainWindow mainWindow (*main);
    juce::TextButton inMain ("in main");
    main->getTabContainer (MainComponent::tunerTab)->addAndMakeVisible (inMain);

    // A detached page window stands in: its content gets the bubble, not the window.
    juce::Component content;
    juce::ResizableWindow detached ("detached", false);
    juce::TextButton inWindow ("in window");
    content.addAndMakeVisible (inWindow);
    // Not owned, since content is a local variable, and without fitting the window to it; the size
    // is set on the next line.
    detached.setContentNonOwned (&content, false);
    detached.setBounds (0, 0, 300, 300);
    inWindow.setBounds (20, 20, 80, 30);

    // A top-level component that is no window gets it itself.
    juce::Component plain;
    juce::TextButton inPlain ("in plain");
    plain.addAndMakeVisible (inPlain);

    const std::pair<juce::Component*, juce::Component*> cases[] = {
        { nullptr, main.get() }, { &inMain, main.get() }, { &inWindow, &content }, { &inPlain, &plain }
    };
    // The same popTip moves from parent to parent, as each call replaces the bubble of the one
    // before.
    for (const auto& [target, expectedParent] : cases)
    {
        main->showPopTip ("tip", 10000, target, 100);
        EXPECT_EQ (main->popTip->getParentComponent(), expectedParent)
            << (target != nullptr ? target->getName() : juce::String ("no target"));
    }
    // The last bubble sits in plain, a local component, and is deleted while that still exists.
    main->popTip = nullptr;
}

TEST_F (MainComponentServicesTest, WithoutTargetTheBubbleHangsBelowTheMiddleOfTheTopEdge)
{
    // An odd width has no middle pixel: 401 / 2 gives 200, which is why the centre may be off by
    // 1.
    for (const int width : { 400, 401 })
    {
        main->setSize (width, 600);
        main->showPopTip ("Imported audio file!", 2000, nullptr, 100);
        // The framework keeps a margin of 15 px round the drawn bubble, in which
        // the arrow points up at the strip.
        const auto body = main->popTip->getBounds().reduced (15);
        EXPECT_NEAR (body.getCentreX(), width / 2, 1) << width;
        EXPECT_GE (body.getY(), 2) << width; // below the 2-px strip it points at
        // Together with the line above this puts the top of the body at 2 to 19 px, close under
        // the window's edge.
        EXPECT_LT (body.getY(), 20) << width;
        EXPECT_TRUE (main->getLocalBounds().contains (body)) << width;
    }
}

TEST_F (MainComponentServicesTest, ATipForAControlTakesLinesUpTo256PxAndStaysInTheWindow)
{
    // The tuner page's first-start hint at its mode button near the right edge; the
    // page passes a width of 100, which laid it out as a column of short lines.
    main->setSize (400, 800);
    juce::TextButton button ("mode");
    main->addAndMakeVisible (button);
    // Covers x 340 to 396 in a window 400 px wide, which leaves no room for the bubble on the
    // right.
    button.setBounds (340, 600, 56, 48);
    const juce::String text ("This button allows for selection of the instrument mode, in-tune range, and damping. "
                             "Choose the setting that best represents the instrument you are tuning.");
    main->showPopTip (text, 10000, &button, 100);
    const auto body = main->popTip->getBounds().reduced (15);
    // Wider than the 100 passed in, so that value does not limit the line length.
    EXPECT_GT (body.getWidth(), 200) << body.toString();
    EXPECT_LE (body.getWidth(), 256 + 20) << body.toString(); // the text's width and the bubble's padding
    EXPECT_LT (body.getHeight(), 100) << body.toString();     // a few lines, not a column
    EXPECT_TRUE (main->getLocalBounds().contains (body)) << body.toString();
    // Beside the button, the arrow's side towards it.
    EXPECT_LE (body.getRight(), button.getX()) << body.toString();
    // Removed while the button it points at still exists.
    main->popTip = nullptr;
}

TEST_F (MainComponentServicesTest, ABubbleGoesOnAClickOrWhenItsTimeIsUpAndStaysUntilTheNext)
{
    kittest::DesktopMouse mouse (*main);
    main->showPopTip ("click me away", 10000, nullptr, 100);
    mouse.click ({ 200.0f, 300.0f });
    // Hiding happens in the message loop, not within the click, so the loop has to run until it is
    // seen.
    EXPECT_TRUE (kittest::runMessageLoopUntil ([this] { return !main->popTip->isVisible(); }));

    main->showPopTip ("short", 40, nullptr, 100);
    EXPECT_TRUE (main->popTip->isVisible());
    // The lambda can go on reading popTip because the bubble is hidden and not deleted when its 40
    // ms are over.
    EXPECT_TRUE (kittest::runMessageLoopUntil ([this] { return !main->popTip->isVisible(); }));
    // Hidden, not deleted: it stays until the next pop-tip.
    ASSERT_NE (main->popTip, nullptr);
    EXPECT_EQ (main->popTip->getParentComponent(), main.get());
}

TEST_F (MainComponentServicesTest, TooltipsAreEmptyWhileABubbleShowsAndComeBackOnceItIsHidden)
{
    const bool foreground = true;
    // The framework hands out tooltips only while the program is in the foreground, which a test
    // run need not be.
    widgettest::ScopedForegroundAnswer inFront (foreground);
    TestMainWindow mainWindow (*main);
    // Fired by hand instead of waited for; the tooltip window has to exist afterwards.
    main->timerCallback (MainComponent::windowToFrontTimerId);
    ASSERT_NE (main->tooltipWindow, nullptr);

    juce::TextButton control ("control");
    control.setTooltip ("what it does");
    main->getTabContainer (MainComponent::tunerTab)->addAndMakeVisible (control);
    auto& tips = *main->tooltipWindow;
    EXPECT_EQ (tips.getTipFor (control), "what it does");

    main->showPopTip ("a pop-tip", 40, nullptr, 100);
    // The control's own tooltip is unchanged; only the answer is empty, and it comes back below
    // without being set again.
    EXPECT_EQ (tips.getTipFor (control), "");
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return !main->popTip->isVisible(); }));
    EXPECT_EQ (tips.getTipFor (control), "what it does");
}

//==============================================================================
/** The page of a detached analysis window, noting its refreshes and layouts. */
class ProbePage : public AnalysisPage
{
public:
    ProbePage (const juce::String& pageName, std::function<void (const juce::String&)> logTo)
        : AnalysisPage (false, true)
        , name (pageName)
        , log (std::move (logTo))
    {
    }
    // A refresh reaches a page as a call to visibilityChanged. The base method is not called, so a
    // refresh does nothing here but write to the log.
    void visibilityChanged() override { log (name + " refreshed"); }
    void resized() override { log (name + " width " + juce::String (getWidth())); }

    juce::String name;
    std::function<void (const juce::String&)> log;
};

// Checks the order by logging: every entry records whether the tab and the mixer had been
// refreshed by then. Before each case both are put into a state that only a refresh can change.
TEST_F (MainComponentServicesTest, UpdateStuffRefreshesTheTabThenTheWindowsThenTheMixerAndNudgesWithRelayout)
{
    std::vector<juce::String> log;
    // The mixer shows the input monitor's level only once it has been refreshed.
    const auto mixerRefreshed = [this] { return main->swipeOutMixer->inputChannel->levelSlider.getValue() != 1.0; };
    // Each entry notes how far the main window's own refresh had come.
    // The preferences show their refresh: they re-read a switch.
    auto& smileToggle = *main->preferencesView->getMainView().getToggleButtonById (PreferencesMainView::showSmileRow);
    const auto note = [this, &log, &mixerRefreshed, &smileToggle] (const juce::String& what)
    {
        // The switch is set to differ from the configuration before each case, so the two agree
        // only after the preferences have read it again.
        const bool tabDone = smileToggle.getToggleState() == config().show_smile;
        log.push_back (what + " (tab " + (tabDone ? "done" : "not yet") + ", mixer " +
                       juce::String (mixerRefreshed() ? 1 : 0) + ")");
    };
    // Adds a window, with a page of the given width or, for an empty name, with none. The empty
    // one stands between A and B to show that the refresh passes over it and goes on.
    const auto addWindow = [this, &note] (const juce::String& name, int width)
    {
        auto* window = main->analysisWindows.add (new juce::ResizableWindow ("Analysis", false));
        if (name.isEmpty())
            return; // a window without a page
        // The window owns the page and deletes it; the log it writes to belongs to the test.
        window->setContentOwned (new ProbePage (name, note), false);
        window->getContentComponent()->setBounds (0, 0, width, 300);
    };
    addWindow ("A", 1);
    addWindow ({}, 0);
    addWindow ("B", 300);

    struct TabsListener : juce::ComponentListener
    {
        // Must be assigned before the listener is added, as calling an empty std::function throws.
        std::function<void()> moved;
        void componentMovedOrResized (juce::Component&, bool, bool) override { moved(); }
    } tabsListener;
    tabsListener.moved = [&note] { note ("tabs nudged"); };
    main->tabbedComponent->addComponentListener (&tabsListener);
    // Kept to show that the nudge ends where it began.
    const auto tabsBounds = main->tabbedComponent->getBounds();
    main->tabbedComponent->setCurrentTabIndex (MainComponent::prefsTab); // a tab whose page shows its refreshes

    struct Case
    {
        bool relayout, mixerShown;
        std::vector<juce::String> expected;
    };
    // A nudge makes a component 2 px narrower and then restores it, so that it is laid out twice:
    // 300 goes to 298 and back. It stops at 0, so A with its width of 1 goes to 0 and back to 1.
    const Case cases[] = {
        { false, false, { "A refreshed (tab done, mixer 0)", "B refreshed (tab done, mixer 0)" } },
        { true,
          true,
          { "A refreshed (tab done, mixer 0)", "A width 0 (tab done, mixer 0)", "A width 1 (tab done, mixer 0)",
            "B refreshed (tab done, mixer 0)", "B width 298 (tab done, mixer 0)", "B width 300 (tab done, mixer 0)",
            "tabs nudged (tab done, mixer 1)", "tabs nudged (tab done, mixer 1)" } },
    };
    for (const auto& c : cases)
    {
        // Drops what building the windows, or the case before, has logged.
        log.clear();
        // The opposite of what the switch shows, so the preferences have something to catch up
        // with.
        config().show_smile = !smileToggle.getToggleState();
        config().inputmon_level = c.mixerShown ? 0.5f : 0.25f; // what a mixer refresh would show
        // 1.0 matches neither level above, so any other value afterwards comes from a refresh. Set
        // without notification, so that no listener takes it for a move by the user.
        main->swipeOutMixer->inputChannel->levelSlider.setValue (1.0, juce::dontSendNotification);
        // Set directly, without the swipe or its slide, as only the flag is wanted here.
        main->mixerShown = c.mixerShown;
        main->updateStuff (c.relayout);
        EXPECT_EQ (log, c.expected) << "relayout " << c.relayout;
        // A closed mixer is left alone: its slider still stands at 1.0.
        EXPECT_EQ (mixerRefreshed(), c.mixerShown);
        EXPECT_EQ (main->tabbedComponent->getBounds(), tabsBounds);
    }
    // The listener is a local variable and must be off the list before it goes.
    main->tabbedComponent->removeComponentListener (&tabsListener);
    main->analysisWindows.clear(); // their pages log into this test's list
}

//==============================================================================
TEST_F (MainComponentServicesTest, DroppedFilesAreImportedInTheirOrderWithTheHighlightGoneAfterwards)
{
    // Deliberately not in alphabetical order, so that sorting on the way to the importer would
    // show.
    const juce::StringArray files{ "/music/c.wav", "/music/a.mvxemp", "/music/b.zip" };
    EXPECT_TRUE (main->isInterestedInFileDrag (files));
    // The kind of file does not matter for the drag; even an unknown ending is accepted.
    EXPECT_TRUE (main->isInterestedInFileDrag ({ "/anything/without.kind" }));

    main->fileDragEnter (files, 10, 10);
    EXPECT_TRUE (main->dropHighlight->isVisible());
    EXPECT_EQ (main->dropHighlight->getBounds(), main->getLocalBounds());
    main->filesDropped (files, 10, 10);

    EXPECT_FALSE (main->dropHighlight->isVisible());
    EXPECT_EQ (importer().imported, files);
    EXPECT_EQ (importer().flags, std::vector<bool> (3, false));
    // One pop-tip per file; the last one remains.
    EXPECT_EQ (bubblesIn (*main), 1);
    EXPECT_TRUE (main->popTip->isVisible());

    main->fileDragEnter (files, 10, 10);
    // Leaving without dropping takes the highlight away and imports nothing, so the count below is
    // still 3.
    main->fileDragExit (files);
    EXPECT_FALSE (main->dropHighlight->isVisible());
    EXPECT_EQ (importer().imported.size(), 3);
}

/** The whole way, with the program's own importer. */
class DropIntoTheProgramTest : public ShellTest
{
};

TEST_F (DropIntoTheProgramTest, ADroppedRecordingIsCopiedInAndReportedInAPopTip)
{
    // No noting importer is put in here, unlike in the fixture above, so the drop does reach the
    // disk.
    writeSettings ({ { "show_streaks_mode", "0" } });
    makeMainComponent();
    main->setSize (400, 600);
    // Outside the recordings folder, so a file found there afterwards can only have been copied.
    mvtest::TempFolder source;
    const auto take = source / "take.wav";
    ASSERT_TRUE (synthfixtures::writeSine (take, 440.0, 4410, 0.5f));

    main->filesDropped ({ take.getFullPathName() }, 100, 100);
    const auto recordings = AppState::getInstance()->recordingsRootUrl.getLocalFile();
    EXPECT_TRUE (recordings.getChildFile ("take.wav").existsAsFile());
    EXPECT_TRUE (take.existsAsFile()); // the source is left as it was
    ASSERT_NE (main->popTip, nullptr);
    EXPECT_EQ (main->popTip->getParentComponent(), main.get());
    EXPECT_TRUE (main->popTip->isVisible());
}

// Closing only hides the window. The same object returns with its position, and its browser polls
// only while it is visible.
TEST_F (MainComponentServicesTest, TheMediaFilesWindowIsMadeOnceAndComesBackWhereItWasLeft)
{
    main->recordPlaySidebarRequestFileBrowseToggle (main->recordPlaySidebar.get());
    ASSERT_NE (main->playFilesWindow, nullptr);
    auto* window = main->playFilesWindow.get();
    EXPECT_EQ (window->getName(), "Media Files");
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (100, 100, 480, 320));
    auto& view = window->getView();
    EXPECT_EQ (view.getName(), "playRecView");
    EXPECT_FALSE (view.noTitleLabel);
    EXPECT_FALSE (view.showClose);
    // The browser shows, and polls, with the window.
    EXPECT_TRUE (view.isVisible());
    EXPECT_TRUE (view.isTimerRunning());
    const int flags = window->getDesktopWindowStyleFlags();
    // Tested one by one, so that a failure names the missing flag.
    for (const int flag : { juce::ComponentPeer::windowHasTitleBar, juce::ComponentPeer::windowIsResizable,
                            juce::ComponentPeer::windowHasMinimiseButton, juce::ComponentPeer::windowHasCloseButton })
        EXPECT_NE (flags & flag, 0) << flag;

    window->setTopLeftPosition (300, 200);
    // This is what the framework calls when the user closes a window.
    window->userTriedToCloseWindow();
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (view.isTimerRunning());

    main->recordPlaySidebarRequestFileBrowseToggle (main->recordPlaySidebar.get());
    // The same pointer as before: the request shows the old window instead of making another.
    EXPECT_EQ (main->playFilesWindow.get(), window);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getPosition(), juce::Point<int> (300, 200));
    EXPECT_TRUE (view.isTimerRunning());
}

//==============================================================================
TEST_F (MainComponentServicesTest, AFileDialogAnswersOnceAndANewOneSilencesTheOneStillOpen)
{
    std::vector<std::pair<MainComponentServices::FileDialog, std::function<void (const juce::URL&)>>> shown;
    // Keeps the dialog and its answer function instead of opening anything, so the test can answer
    // later, twice or out of order.
    MainComponent::fileDialogAnswerer = [&shown] (const auto& dialog, auto answer)
    { shown.emplace_back (dialog, std::move (answer)); };
    std::vector<std::pair<int, juce::URL>> answers;
    const auto launch = [&] (int id, bool saving)
    {
        MainComponentServices::FileDialog dialog;
        dialog.title = "dialog " + juce::String (id);
        dialog.saving = saving;
        main->launchFileDialog (dialog, [&answers, id] (const juce::URL& url) { answers.emplace_back (id, url); });
    };

    launch (1, false);
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].first.title, "dialog 1");
    // An empty URL stands for Cancel and is passed on like any other answer.
    shown[0].second (juce::URL()); // Cancel
    // A second answer from the same dialog is dropped; the count below stays at 1.
    shown[0].second (juce::URL (juce::File ("/tmp/late.wav")));
    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (answers[0].first, 1);
    EXPECT_TRUE (answers[0].second.isEmpty());

    launch (2, false);
    launch (3, true);
    const juce::URL chosen (juce::File ("/tmp/chosen.wav"));
    // Dialog 2 was replaced when 3 was launched, so its answer goes nowhere. The next entry in
    // answers is therefore that of dialog 3.
    shown[1].second (chosen); // the replaced dialog
    shown[2].second (chosen);
    ASSERT_EQ (answers.size(), 2u);
    EXPECT_EQ (answers[1].first, 3);
    EXPECT_EQ (answers[1].second, chosen);
    EXPECT_TRUE (shown[2].first.saving);
}

TEST_F (MainComponentServicesTest, TheFrameworksOwnDialogIsReplacedAndCancelsWithAnEmptyUrl)
{
    // The test needs the framework's dialog, which is used only when the system offers none.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "zenity or kdialog would open a dialog of its own";

    std::vector<std::pair<int, juce::URL>> answers;
    const auto launch = [&] (int id)
    {
        MainComponentServices::FileDialog dialog;
        dialog.title = "Choose " + juce::String (id);
        dialog.wildcard = "*.wav;*.zip";
        main->launchFileDialog (dialog, [&answers, id] (const juce::URL& url) { answers.emplace_back (id, url); });
    };
    const auto openDialog = []
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        // Index 0 is the frontmost modal component. The result is null when nothing is modal or
        // when it is not a file dialog.
        return modal.getNumModalComponents() > 0
                   ? dynamic_cast<juce::FileChooserDialogBox*> (modal.getModalComponent (0))
                   : nullptr;
    };

    launch (1);
    auto* first = openDialog();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getName(), "Choose 1");

    launch (2);
    auto* second = openDialog();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getName(), "Choose 2");
    // One and not two: the first dialog has been closed, not covered by the second.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    second->exitModalState (0); // Cancel
    // The answer does not come from exitModalState itself but through the message loop.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&answers] { return !answers.empty(); }));
    // Gives a late answer from the first dialog the chance to turn up before the answers are
    // counted.
    kittest::runMessageLoop (20);
    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (answers[0].first, 2);
    EXPECT_TRUE (answers[0].second.isEmpty());
}

//==============================================================================
TEST_F (MainComponentServicesTest, SidebarStateAndExercisePanelRequestsGoToThePages)
{
    // Without the main window's own sidebar, the two sound pages show theirs as
    // asked, until the main component clears the request.
    config().recordingSidebarAlwaysOn = false;
    // The request is a value in the shared configuration that both pages read, so it stays in
    // force until it is set back to 0.
    config().recPlaySidebarRequested = 1;
    for (auto* page : { main->stringTunerPage.get(), main->soundPage.get() })
    {
        page->updateSidebarShownState();
        EXPECT_TRUE (page->recordPlaySidebar.isVisible());
    }
    // Sets the request back and has both pages hide their sidebars again, without a further call
    // to the pages.
    main->updateSidebarShownState();
    EXPECT_EQ (config().recPlaySidebarRequested, 0);
    for (auto* page : { main->stringTunerPage.get(), main->soundPage.get() })
    {
        EXPECT_FALSE (page->recPlaySidebarShown);
        EXPECT_FALSE (page->recordPlaySidebar.isVisible());
    }
    EXPECT_FALSE (main->analysisPage->sidebarShown);
    EXPECT_FALSE (main->analysisPage->recordPlaySidebar.isVisible());

    main->showAutoExerciseView (true);
    // The panel is expected on the Sound page after the first request; the tuner page, checked at
    // the end, never gets one.
    ASSERT_NE (main->soundPage->autoExerciseView, nullptr);
    EXPECT_TRUE (main->soundPage->isExercisePanelShown());
    main->showAutoExerciseView (false);
    EXPECT_FALSE (main->soundPage->isExercisePanelShown());
    EXPECT_EQ (main->stringTunerPage->autoExerciseView, nullptr);
}

TEST_F (MainComponentServicesTest, PitchStatisticsOptionsOpenInACallOutAtTheAnchor)
{
    const bool foreground = true;
    widgettest::ScopedForegroundAnswer inFront (foreground);
    kittest::DesktopMouse mouse (*main);
    juce::TextButton anchor ("stats");
    main->getTabContainer (MainComponent::tunerTab)->addAndMakeVisible (anchor);
    anchor.setBounds (100, 400, 60, 30);

    main->showPitchStatsOptionsPopup (&anchor);
    auto* box = kittest::findCallOut (*main);
    ASSERT_NE (box, nullptr);
    // The call-out holds nothing but the options view, which is why child 0 can be taken as the
    // view.
    ASSERT_EQ (box->getNumChildComponents(), 1);
    auto* view = dynamic_cast<PitchStatsOptionsView*> (box->getChildComponent (0));
    ASSERT_NE (view, nullptr);
    // The size follows the main component, here 400 x 600, rather than being fixed.
    EXPECT_EQ (view->getBounds().getWidth(), PitchStatsOptionsView::popupSize (400, 600).getWidth());
    // Dismissed, and the loop run, while the anchor button still exists.
    box->dismiss();
    kittest::runMessageLoop (20);
}

TEST_F (MainComponentServicesTest, TheStatisticsChooserOpensThePracticeTimerAtTheSameAnchor)
{
    juce::TextButton anchor ("stats");
    main->getTabContainer (MainComponent::tunerTab)->addAndMakeVisible (anchor);
    anchor.setBounds (100, 400, 60, 30);

    main->showStatsChoicePopup (&anchor);
    auto* chooser = kittest::findCallOutContent<GenericItemChooser> (*main);
    ASSERT_NE (chooser, nullptr);
    // Makes sure of the name first, as the click below goes by row number alone.
    ASSERT_EQ (chooser->getItems()[1].name, "Practice Timer");
    kittest::clickRow (*chooser, 1);

    // The chooser goes; the timer stays, pointing where the chooser pointed.
    TimerDisplayView* panel = nullptr;
    ASSERT_TRUE (kittest::runMessageLoopUntil (
        [&]
        {
            panel = kittest::findCallOutContent<TimerDisplayView> (*main);
            // Both conditions are needed: the timer may already be open while the chooser is still
            // on its way out.
            return panel != nullptr && kittest::findCallOutContent<GenericItemChooser> (*main) == nullptr;
        }));
    // Runs on a little longer, so that a timer panel which closes along with the chooser would be
    // noticed.
    kittest::runMessageLoop (50);
    EXPECT_NE (kittest::findCallOutContent<TimerDisplayView> (*main), nullptr) << "still open";
    // Only the size is compared; where the call-out puts the panel is left open.
    EXPECT_EQ (panel->getBounds().withZeroOrigin(), juce::Rectangle<int> (320, 225));
    EXPECT_EQ (panel->titleLabel.getText(), "Practice Timer");
    kittest::findCallOut (*main)->dismiss();
    kittest::runMessageLoop (20);
}

//==============================================================================
TEST_F (MainComponentServicesTest, RendersAPopTipWithoutTarget)
{
    showMainComponent();
    ASSERT_TRUE (startUpIsOver());
    MVXLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // The main component was made before the default changed, so it is told to take on the new
    // look.
    main->sendLookAndFeelChange();
    main->showPopTip ("Imported audio file!", 2000, nullptr, 100);

    const auto image = widgettest::writeScreen (*main, 400, 600, "pop-tip");
    // The text is drawn in the look-and-feel's colour of text-button text.
    const auto bubble = main->popTip->getBounds();
    bool textDrawn = false;
    // The bubble is a child of the main component, so its bounds are also positions in the
    // picture. Both loops stop at the first pixel close enough to the text colour; smoothed edges
    // make an exact match unsuitable.
    for (int y = bubble.getY(); y < bubble.getBottom() && !textDrawn; ++y)
        for (int x = bubble.getX(); x < bubble.getRight() && !textDrawn; ++x)
            textDrawn = widgettest::near (image.getPixelAt (x, y), juce::Colour (0xffe9e9e9), 24);
    EXPECT_TRUE (textDrawn);

    // Bubble and main component go before the default is taken back, as they must not outlive the
    // local look-and-feel they draw with.
    main->popTip = nullptr;
    main = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
