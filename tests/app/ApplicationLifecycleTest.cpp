/*
 * Drives the whole program in the test process, from its first window through suspending and
 * quitting to the final teardown. The tests judge it by two records: the alert boxes it asked for,
 * and the steps "save" and "stop" in the order they happened. Settings that affect start-up are
 * written before start(), while the others are changed on the running program through config().
 * Quitting and shutting down are separate stages: the quit saves and stops the loop, and
 * shutdown() only takes things apart.
 */
#include "app/QuitSignalWatcher.h"
#include "app/ShellTestSupport.h"
#include "app/VavaderAvazoApplication.h"
#include "app/VisualTouchInterface.h"
#include "controller/ConfigFileStore.h"
#include "pages/tuner/ParticleSystem.h"
#include "state/DataFolders.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/AlertBoxes.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/TouchOverlayHook.h"

#include <csignal>

namespace
{
using namespace shelltest;

TEST_F (ApplicationTest, FirstStartOpensTheTitledWindowCentredWithTheMainComponent)
{
    auto& application = start();
    auto* window = application.getMainWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "MV Tuner");
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_EQ (window->getBackgroundColour(), juce::Colour (0xffd3d3d3));

    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Without stored bounds the window is 400 by 600 around the centre of the user area: with an
    // area of 1920 by 1080 at the origin, that is (760, 240, 400, 600).
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (400, 600).withCentre (area.getCentre()));
    EXPECT_TRUE (juce::Desktop::isScreenSaverEnabled());
    auto* main = dynamic_cast<MainComponent*> (window->getContentComponent());
    ASSERT_NE (main, nullptr);
    EXPECT_EQ (AppState::getInstance()->mainComponent, main);
    EXPECT_EQ (AppState::getInstance()->application, &application);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &window->getLookAndFeel());
    EXPECT_EQ (main->getMainWindowBounds(), window->getBounds());
}

TEST_F (ApplicationTest, StoredSettingsPlaceTheWindowAndKeepTheScreenOn)
{
    MVConfig stored;
    // The left edge at 5000 is meant to lie beyond the screen. The window is expected to move left
    // until its right edge meets that of the user area, at 1420 on a 1920 wide area, with its top
    // and size unchanged.
    stored.currentWindowLayout.mainWindowBounds = { 5000, 40, 500, 640 };
    stored.keep_screen_on = true;
    writeSettings (stored);
    start();
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ (app->getMainWindow()->getBounds(), juce::Rectangle<int> (area.getRight() - 500, 40, 500, 640));
    EXPECT_FALSE (juce::Desktop::isScreenSaverEnabled());

    app->suspended(); // in the background the screen may sleep again
    EXPECT_TRUE (juce::Desktop::isScreenSaverEnabled());
}

TEST (ApplicationQuit, ConfirmedWhenOneOfTheSevenPagesIsDetachedOrAnAnalysisWindowIsOpen)
{
    using Member = MVWindowState MVWindowLayout::*;
    // The names serve only the failure message; the member pointer selects the window whose
    // attached flag is cleared.
    const std::pair<const char*, Member> pages[] = {
        { "target tuner", &MVWindowLayout::tunerWindowState },
        { "pitch wheel", &MVWindowLayout::soundWheelWindowState },
        { "pitch grid", &MVWindowLayout::soundGridWindowState },
        { "string tuner", &MVWindowLayout::soundStringWindowState },
        { "keyboard", &MVWindowLayout::soundKeysWindowState },
        { "metronome", &MVWindowLayout::metronomeWindowState },
        { "preferences", &MVWindowLayout::preferencesWindowState },
    };
    // The layout manager, custom layout and media files windows do not count.
    MVWindowLayout attached;
    // This base layout already holds everything that must not raise the question. Each page's case
    // copies it and clears one more flag, so a confirmation can only come from that page.
    attached.layoutManagerWindowState.attached = false;
    attached.customLayoutWindowStates.resize (2);
    EXPECT_FALSE (VavaderAvazoApplication::quitNeedsConfirmation (attached, 0));
    EXPECT_TRUE (VavaderAvazoApplication::quitNeedsConfirmation (attached, 1));

    for (const auto& [name, member] : pages)
    {
        auto layout = attached;
        (layout.*member).attached = false;
        EXPECT_TRUE (VavaderAvazoApplication::quitNeedsConfirmation (layout, 0)) << name;
    }
}

TEST_F (ApplicationTest, CloseBoxAsksWhileAPageIsDetachedAndCancelKeepsEverything)
{
    start();
    config().currentWindowLayout.metronomeWindowState.attached = false;
    // The answer is the button's result and not its position: "Quit", listed first, gives 1 and
    // "Cancel", listed last, gives 0.
    answerAlerts (0); // "Cancel"
    pressCloseBox();
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].message, "Are you sure you want to quit?");
    EXPECT_EQ (boxes[0].buttons, juce::StringArray ({ "Quit", "Cancel" }));
    EXPECT_EQ (boxes[0].title, "");
    EXPECT_EQ (boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (boxes[0].associated, app->getMainWindow());
    EXPECT_TRUE (steps.isEmpty());
    EXPECT_NE (app->getMainWindow(), nullptr);

    answerAlerts (1); // "Quit"
    pressCloseBox();
    // Two boxes in total, one per press: a cancelled question does not keep the next press from
    // asking again.
    EXPECT_EQ (boxes.size(), 2u);
    EXPECT_EQ (steps, juce::StringArray ({ "save", "stop" }));
}

TEST_F (ApplicationTest, WhileTheQuestionIsOpenTheCloseBoxAsksNoSecondOne)
{
    start();
    config().currentWindowLayout.preferencesWindowState.attached = false;
    // Holding on to the callback keeps the first question unanswered while the close box is
    // pressed a second time. Calling it with 1 later acts as the click on "Quit".
    std::function<void (int)> pending;
    AlertBoxes::answerer = [&] (const AlertBoxes::Request& box, std::function<void (int)> answer)
    {
        boxes.push_back (box);
        pending = std::move (answer);
    };
    pressCloseBox();
    pressCloseBox();
    EXPECT_EQ (boxes.size(), 1u);
    pending (1);
    EXPECT_EQ (steps, juce::StringArray ({ "save", "stop" }));
}

TEST_F (ApplicationTest, EveryQuitPathSavesOnceBeforeTheLoopStops)
{
    const std::pair<const char*, std::function<void()>> paths[] = {
        { "close box, all attached", [this] { pressCloseBox(); } },
        { "quit request twice",
          [this]
          {
              app->systemRequestedQuit();
              app->systemRequestedQuit();
          } },
        { "SIGTERM", [] { std::raise (SIGTERM); } },
        { "SIGINT", [] { std::raise (SIGINT); } },
    };
    for (const auto& [name, quit] : paths)
    {
        answerAlerts (-1); // a question would stay unanswered
        start();
        quit();
        // A raised signal need not have led to the quit by the time raise() returns, so the
        // message loop runs in slices of 10 ms until both steps are recorded, for at most 200
        // slices.
        for (int waited = 0; steps.size() < 2 && waited < 2000; waited += 10)
            kittest::runMessageLoop (10);
        // The program's handler must still be in place here; with the default action restored,
        // this signal would end the test process itself.
        std::raise (SIGTERM); // a second signal while quitting starts nothing new
        // The extra 200 ms give a wrongly started second quit the time to show up in the steps.
        kittest::runMessageLoop (200);
        EXPECT_TRUE (boxes.empty()) << name;
        EXPECT_EQ (steps, juce::StringArray ({ "save", "stop" })) << name;

        app->shutdown();
        EXPECT_EQ (steps, juce::StringArray ({ "save", "stop" })) << name << ": shut-down saves nothing";
        // Without this, the next path would begin with two steps already recorded and the waiting
        // loop would end at once.
        steps.clear();
    }
}

TEST_F (ApplicationTest, ShutdownSavesNothingAndTearsDownInOrder)
{
    start();
    auto* bridge = AppState::getInstance()->actionBridge;
    bridge->keptRunningInBackground = true; // cleared by the statistics hand-over

    // When the main component goes, the controller still exists and has already
    // handed over the session.
    struct Probe : juce::ComponentListener
    {
        void componentBeingDeleted (juce::Component&) override
        {
            // getInstance() would create a fresh state if the old one were gone already, which
            // would hide a wrong teardown order from the probe.
            auto* state = AppState::getInstanceWithoutCreating();
            controllerAlive = state != nullptr && state->actionBridge != nullptr;
            sessionHandedOver = controllerAlive && !state->actionBridge->keptRunningInBackground;
        }
        bool controllerAlive = false, sessionHandedOver = false;
    } probe;
    // The probe is never removed as a listener: shutdown() deletes the component while the probe
    // is still in scope.
    app->getMainWindow()->getContentComponent()->addComponentListener (&probe);
    ParticleSystem::getParticleSmiley(); // a burst has decoded the shared sprites

    app->shutdown();
    EXPECT_TRUE (probe.controllerAlive);
    EXPECT_TRUE (probe.sessionHandedOver);
    EXPECT_EQ (app->getMainWindow(), nullptr);
    EXPECT_EQ (AppState::getInstanceWithoutCreating(), nullptr);
    EXPECT_TRUE (ParticleSystem::particleSmiley.isNull());
    EXPECT_FALSE (TouchOverlayHook::makeOverlay);
    EXPECT_FALSE (TouchOverlayHook::resetOverlays);
    EXPECT_TRUE (steps.isEmpty());
    EXPECT_FALSE (DataFolders::getDataFolder()
                      .getChildFile (ConfigFileStore::getFileName (ConfigFileStore::FileId::mainConfig))
                      .exists());

    // The signals belong to the process's defaults again.
    struct sigaction current
    {
    };
    // With a null new action, sigaction only reports the current one and changes nothing.
    sigaction (SIGTERM, nullptr, &current);
    EXPECT_EQ (current.sa_handler, SIG_DFL);
}

TEST_F (ApplicationTest, TheProgramsOwnQuitWritesTheSettingsFiles)
{
    auto& application = start();
    // This replacement still records "save" but also writes the files for real, which the checks
    // on the data folder below depend on.
    application.saveAllSettings = [&application, this]
    {
        steps.add ("save");
        AppState::getInstance()->actionBridge->saveAllConfig();
    };
    // The tempo is changed in memory only, so the file can hold 97 only if the quit's save ran
    // after this line and included it.
    config().tempo = 97.0;
    application.systemRequestedQuit();
    application.shutdown();

    const auto folder = DataFolders::getDataFolder();
    for (const auto id : { ConfigFileStore::FileId::mainConfig, ConfigFileStore::FileId::prefs,
                           ConfigFileStore::FileId::metPresets, ConfigFileStore::FileId::dronePresets,
                           ConfigFileStore::FileId::statsPrefs, ConfigFileStore::FileId::temperaments })
        EXPECT_TRUE (folder.getChildFile (ConfigFileStore::getFileName (id)).existsAsFile())
            << ConfigFileStore::getFileName (id);
    EXPECT_EQ (readSettings().tempo, 97.0);
}

TEST_F (ApplicationTest, SuspendSavesStopsTheIdleEngineAndTellsThePages)
{
    start();
    auto* bridge = AppState::getInstance()->actionBridge;
    bridge->keptRunningInBackground = true; // cleared when the session is handed over
    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++notices; }
        int notices = 0;
    } listener;
    AppState::getInstance()->suspendedBroadcaster.addChangeListener (&listener);

    app->suspended();
    // Change messages are delivered by the message loop, so it has to run before the listener's
    // count means anything.
    kittest::runMessageLoop (20);
    EXPECT_TRUE (AppState::getInstance()->suspended);
    EXPECT_EQ (listener.notices, 1);
    EXPECT_EQ (steps, juce::StringArray ({ "save" }));
    EXPECT_FALSE (bridge->keptRunningInBackground);
    // The broadcaster belongs to AppState, which is still alive here, while the listener ends with
    // this test body.
    AppState::getInstance()->suspendedBroadcaster.removeChangeListener (&listener);
}
TEST_F (ApplicationTest, TheKitsChoosersCarryTheTouchOverlayFromStartUp)
{
    start();
    config().enable_visual_touches = true;
    GenericItemChooser chooser (kittest::entries (3), 0, false);
    chooser.setSize (200, 126);
    // The overlay is looked for as the last child, which is the topmost one in JUCE's drawing
    // order.
    auto* overlay =
        dynamic_cast<VisualTouchInterface*> (chooser.getChildComponent (chooser.getNumChildComponents() - 1));
    ASSERT_NE (overlay, nullptr);

    {
        kittest::DesktopMouse mouse (chooser);
        mouse.press ({ 50.0f, 60.0f });
        EXPECT_TRUE (overlay->touchShown);
        // The shown position lies 20 to the left of and 20 above the pressed point: (50, 60)
        // becomes (30, 40).
        EXPECT_EQ (overlay->touchPosition, juce::Point<float> (30.0f, 40.0f));
        mouse.release ({ 50.0f, 60.0f });
        EXPECT_FALSE (overlay->touchShown);
    }

    // Pushing a settings page clears every overlay through the kit's reset.
    overlay->touchShown = true;
    // The flag was set by hand just before, because the release above had already cleared it; only
    // the reset can clear it now.
    TouchOverlayHook::resetAll();
    kittest::runMessageLoop (20);
    EXPECT_FALSE (overlay->touchShown);
}
} // namespace
