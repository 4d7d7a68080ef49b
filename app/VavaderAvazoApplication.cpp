#include "app/VavaderAvazoApplication.h"

#include "app/AudioSettingsWindowOpener.h"
#include "app/ControllerCommandActions.h"
#include "app/DocumentArguments.h"
#include "app/FixedShortcutKeys.h"
#include "app/LatestVersionCheckerAndUpdater.h"
#include "app/MainComponent.h"
#include "app/MainWindowPlacement.h"
#include "app/NoticeAlerts.h"
#include "app/QuitSignalWatcher.h"
#include "app/SingleInstanceChannel.h"
#include "app/VisualTouchInterface.h"
#include "controller/ActionBridge.h"
#include "pages/presets/DrillChartFormatConverter.h"
#include "pages/tuner/ParticleSystem.h"
#include "state/AppState.h"
#include "widgets/AlertBoxes.h"
#include "widgets/RemoteControlKeyListener.h"

#include <algorithm>

VavaderAvazoApplication::VavaderAvazoApplication()
{
    saveAllSettings = [this]
    {
        if (actionBridge != nullptr)
            actionBridge->saveAllConfig();
    };
    stopEventLoop = [] { juce::JUCEApplicationBase::quit(); };
    commandLineArguments = [] { return juce::JUCEApplicationBase::getCommandLineParameterArray(); };
    claimDataFolder = [] (SingleInstanceChannel& channel) { return channel.claimDataFolder(); };
    userAreaFor = [] (juce::Rectangle<int> windowBounds)
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (windowBounds);
        return display != nullptr ? display->userArea : juce::Rectangle<int>();
    };
}

VavaderAvazoApplication::~VavaderAvazoApplication()
{
    // The menu bar model stops watching before the command manager, a member, goes.
    setApplicationCommandManagerToWatch (nullptr);
}

//==============================================================================
void VavaderAvazoApplication::initialise (const juce::String&)
{
    // Relative paths are the shell's, seen from where this launch was started.
    const auto arguments =
        DocumentArguments::withAbsolutePaths (commandLineArguments(), juce::File::getCurrentWorkingDirectory());
    if (handOverToRunningInstance (arguments))
        return;

    // Interrupt and termination signals quit through systemRequestedQuit, so that they
    // save like the close box. Watched from the start: a signal that comes while the
    // window is being built is answered once start-up is over.
    quitSignals = std::make_unique<QuitSignalWatcher> ([this] { systemRequestedQuit(); });

    auto& state = *AppState::getInstance();
    state.application = this;

    // The kit's pop-up lists, settings navigation and keypad carry the touch
    // indicator like the pages, from the first one the window builds.
    VisualTouchInterface::installInWidgetKit();

    // Before the window: the main component's constructor starts the controller's state.
    actionBridge = std::make_unique<ActionBridge>();
    state.actionBridge = actionBridge.get();
    AudioSettingsWindowOpener::install (*actionBridge);
    actionBridge->drillChartConverter = [] (const juce::String& csvText, MetronomePresetGroup& group)
    { return DrillChartFormatConverter::convertCSVToPresetGroup (csvText.toStdString(), group); };
    commandActions = std::make_unique<ControllerCommandActions> (*actionBridge);
    // The start-up check is silent: only a newer version is offered.
    actionBridge->updateCheckStarter = [] { LatestVersionCheckerAndUpdater::getInstance()->startCheck (false); };

    // Placed before it shows, so that it never appears at a place it then leaves.
    auto window = std::make_unique<MainWindow>();
    placeMainWindow (*window);
    window->setVisible (true);
    window->setRepaintsOnMouseActivity (false);
    mainWindow = std::move (window);

    juce::Desktop::setScreenSaverEnabled (!state.config.keep_screen_on);

    // The command table, and the menus made to follow it.
    registerCommands();
    setApplicationCommandManagerToWatch (&commandManager);

    // Learnt keyboard triggers fire while the main window has the focus. The manager
    // was made by the controller while the main component was built. The command
    // manager's own key mappings stay attached to no window: the learnt keys they
    // show must not fire a second time.
    if (state.remoteControlManager != nullptr)
    {
        remoteControlKeys = std::make_unique<RemoteControlKeyListener> (*state.remoteControlManager);
        mainWindow->addKeyListener (remoteControlKeys.get());
    }
    // Added last, so asked first: the fixed shortcuts win, as menu keys do.
    shortcutKeys = std::make_unique<FixedShortcutKeys> (commandManager);
    mainWindow->addKeyListener (shortcutKeys.get());

    // There is no application menu here: the menus are a bar at the top of the
    // main window.
    mainWindow->setMenuBar (this);

    // The documents this launch was given, as the desktop's open-document event
    // would hand them over.
    importDocuments (arguments);

    // What start-up had to say of the files, now that there is a window to say it over.
    noticeAlerts = std::make_unique<NoticeAlerts> (state.notices, mainWindow.get());
}

void VavaderAvazoApplication::shutdown()
{
    quitSignals = nullptr;

    // The menu bar first.
    if (mainWindow != nullptr)
        mainWindow->setMenuBar (nullptr);
    layoutNameDialog = nullptr;

    // No later launch is answered from here on; the data folder stays this
    // instance's until everything that writes to it has gone.
    if (instanceChannel != nullptr)
        instanceChannel->stopListening();

    // The practice session goes to the statistics while everything still exists.
    if (actionBridge != nullptr)
        actionBridge->goingToBackground (true);

    // A notice from here on (a save at quit that fails) has no window to be shown
    // over: the standard error stream has it.
    noticeAlerts = nullptr;

    // With the window go the main component, its pages and every window it owns.
    if (mainWindow != nullptr)
        for (auto* keys : { (juce::KeyListener*)remoteControlKeys.get(), (juce::KeyListener*)shortcutKeys.get() })
            if (keys != nullptr)
                mainWindow->removeKeyListener (keys);
    mainWindow = nullptr;
    remoteControlKeys = nullptr; // it refers to the manager that the controller deletes
    shortcutKeys = nullptr;
    commandActions = nullptr;
    VisualTouchInterface::removeFromWidgetKit();

    // Then the controller, which releases the engines and managers, and the state.
    actionBridge = nullptr;

    AppState::deleteInstance();
    instanceChannel = nullptr;

    // Last, the particle burst's shared sprite images.
    ParticleSystem::releaseSprites();
}

//==============================================================================
void VavaderAvazoApplication::systemRequestedQuit()
{
    if (quitting)
        return;
    quitting = true;
    saveAllSettings();
    stopEventLoop();
}

bool VavaderAvazoApplication::quitNeedsConfirmation (const MVWindowLayout& layout, int openAnalysisWindows)
{
    for (const auto* page : { &layout.tunerWindowState, &layout.soundWheelWindowState, &layout.soundGridWindowState,
                              &layout.soundStringWindowState, &layout.soundKeysWindowState,
                              &layout.metronomeWindowState, &layout.preferencesWindowState })
        if (!page->attached)
            return true;
    return openAnalysisWindows > 0;
}

void VavaderAvazoApplication::closeRequested()
{
    auto* state = AppState::getInstanceWithoutCreating();
    if (state == nullptr)
        return;
    const int analysisWindows = state->mainComponent != nullptr ? state->mainComponent->analysisWindows.size() : 0;
    if (!quitNeedsConfirmation (state->config.currentWindowLayout, analysisWindows))
    {
        systemRequestedQuit();
        return;
    }

    // One question at a time: a second click on the close box while it shows adds none.
    if (confirmingQuit)
        return;
    confirmingQuit = true;
    AlertBoxes::showOkCancel (juce::MessageBoxIconType::WarningIcon, {},
                              juce::translate ("Are you sure you want to quit?"), juce::translate ("Quit"),
                              juce::translate ("Cancel"), mainWindow.get(),
                              [safe = juce::WeakReference<VavaderAvazoApplication> (this)] (int result)
                              {
                                  if (safe == nullptr)
                                      return;
                                  safe->confirmingQuit = false;
                                  if (result == 1)
                                      safe->systemRequestedQuit();
                              });
}

//==============================================================================
bool VavaderAvazoApplication::backButtonPressed()
{
    auto* main = AppState::getInstance()->mainComponent;
    return main != nullptr && main->currentPageBackButtonPressed();
}

void VavaderAvazoApplication::suspended()
{
    auto& state = *AppState::getInstance();
    auto* bridge = actionBridge.get();

    state.suspended = true; // nothing clears it

    if (bridge != nullptr)
    {
        // Held tones keep the engine alive only while the sustain holds them.
        const bool anyVoice = std::any_of (bridge->voiceSlots.begin(), bridge->voiceSlots.end(),
                                           [] (const auto& slot) { return slot.active; });
        const bool engineMayStop = !(state.config.allow_background_drone && anyVoice) || !bridge->isSustained();

        const bool metronomeRunning = state.metronome != nullptr && bridge->isMetronomeEnabled();
        const bool notRecording = !bridge->isRecording() && !bridge->isRecordingTone();

        bool engineKeepsRunning = true;
        if (metronomeRunning)
        {
            // The metronome plays on in the background.
            bridge->goingToBackground (false);
            saveAllSettings();
        }
        else
        {
            const bool stop = notRecording && engineMayStop;
            bridge->goingToBackground (stop);
            saveAllSettings();
            if (stop)
            {
                bridge->stopEngine();
                engineKeepsRunning = false;
            }
        }

        // An engine that keeps running does so without the tuner's analysis.
        if (engineKeepsRunning && bridge->deviceManager != nullptr && bridge->analysisChain != nullptr)
            bridge->deviceManager->removeAudioCallback (bridge->analysisChain.get());
    }

    state.suspendedBroadcaster.sendChangeMessage();
    juce::Desktop::setScreenSaverEnabled (true);
}

//==============================================================================
void VavaderAvazoApplication::placeMainWindow (juce::Component& window)
{
    const auto& config = AppState::getInstance()->config;
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto area = display != nullptr ? display->userArea : juce::Rectangle<int>();
    std::optional<juce::Rectangle<int>> stored;
    if (config.windowLayoutLoaded)
        stored = config.currentWindowLayout.mainWindowBounds.toRectangle();
    window.setBounds (MainWindowPlacement::place (stored, area));
}

//==============================================================================
VavaderAvazoApplication::MainWindow::MainWindow()
    : DocumentWindow (mainWindowTitle, juce::Colour (backgroundColour), DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setResizeLimits (minimumSize, minimumSize, maximumSize, maximumSize);
    // Every alert and OK/Cancel box of the program is a native one from here on.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    lookAndFeel.setUsingNativeAlertWindows (true);
    setContentOwned (new MainComponent(), true);
}

VavaderAvazoApplication::MainWindow::~MainWindow()
{
    clearContentComponent();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void VavaderAvazoApplication::MainWindow::closeButtonPressed()
{
    if (auto* app = dynamic_cast<VavaderAvazoApplication*> (juce::JUCEApplication::getInstance()))
        app->closeRequested();
}
