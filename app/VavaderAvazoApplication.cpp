#include "app/VavaderAvazoApplication.h"

#include "app/MainComponent.h"
#include "app/MainWindowPlacement.h"
#include "app/QuitSignalWatcher.h"
#include "app/VisualTouchInterface.h"
#include "controller/ActionBridge.h"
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
}

VavaderAvazoApplication::~VavaderAvazoApplication() = default;

//==============================================================================
void VavaderAvazoApplication::initialise (const juce::String&)
{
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

    // Placed before it shows, so that it never appears at a place it then leaves.
    auto window = std::make_unique<MainWindow>();
    placeMainWindow (*window);
    window->setVisible (true);
    window->setRepaintsOnMouseActivity (false);
    mainWindow = std::move (window);

    juce::Desktop::setScreenSaverEnabled (!state.config.keep_screen_on);

    // The command table is registered here, and the menu bar made to follow it, once
    // the commands exist.

    // Learnt keyboard triggers fire while the main window has the focus. The manager
    // was made by the controller while the main component was built.
    if (state.remoteControlManager != nullptr)
    {
        remoteControlKeys = std::make_unique<RemoteControlKeyListener> (*state.remoteControlManager);
        mainWindow->addKeyListener (remoteControlKeys.get());
    }
}

void VavaderAvazoApplication::shutdown()
{
    quitSignals = nullptr;

    // The menu bar is removed here first once it exists.

    // The practice session goes to the statistics while everything still exists.
    if (actionBridge != nullptr)
        actionBridge->goingToBackground (true);

    // With the window go the main component, its pages and every window it owns.
    if (mainWindow != nullptr && remoteControlKeys != nullptr)
        mainWindow->removeKeyListener (remoteControlKeys.get());
    mainWindow = nullptr;
    remoteControlKeys = nullptr; // it refers to the manager that the controller deletes
    VisualTouchInterface::removeFromWidgetKit();

    // Then the controller, which releases the engines and managers, and the state.
    actionBridge = nullptr;

    AppState::deleteInstance();

    // Last, the particle burst's shared sprite images.
    ParticleSystem::releaseSprites();
}

void VavaderAvazoApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    if (mainWindow == nullptr || actionBridge == nullptr)
        return;
    // A path becomes a file URL, which the importer takes as a local file.
    const auto text = commandLine.trim().unquoted();
    actionBridge->handleImportedURL (juce::File::isAbsolutePath (text) ? juce::URL (juce::File (text))
                                                                       : juce::URL (text));
    mainWindow->toFront (true);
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
