#pragma once

#include "app/MainComponent.h"
#include "app/VavaderAvazoApplication.h"
#include "controller/ActionBridge.h"
#include "state/AppState.h"
#include "support/NoDeviceManager.h"
#include "support/TestEnvironment.h"
#include "support/gui/RunningProgramState.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/AlertBoxes.h"

#include <gtest/gtest.h>
#include <memory>

namespace shelltest
{
using mvtest::NoDeviceManager;

/** What every shell test starts from: the state the running program has at its
    first start (a fresh data root with the factory sounds unpacked, a fresh
    AppState, default settings, the C locale, so the interface speaks English
    unless a test says otherwise) and a controller that finds no audio or MIDI
    device. The settings file of the data root can be written before the shell is
    built. */
class ShellTest : public ::testing::Test
{
protected:
    ShellTest();
    ~ShellTest() override;

    /** Writes ".config.xml" with these option attributes (key, value, …). */
    static void writeSettings (std::initializer_list<std::pair<const char*, juce::String>> options);
    /** Writes ".config.xml" as the settings model would. */
    static void writeSettings (const MVConfig& settings);
    /** The settings as ".config.xml" now holds them. */
    static MVConfig readSettings();

    /** A controller stored in AppState, as the application makes it before its window. */
    ActionBridge& makeController();
    /** The main component, built the way the main window builds it. */
    MainComponent& makeMainComponent();

    static MVConfig& config() { return AppState::getInstance()->config; }

    /** Makes the engine start (if the message loop gets that far) find no audio
        device, and a start-up still to come no MIDI system. */
    static void withoutDevices (ActionBridge& bridge);

    /** Runs the message loop until the controller's start-up is over (sounds
        scanned, engine started, instrument loaded), as it is when a user looks at
        the window; renders wait for it. */
    bool startUpIsOver() { return program.waitUntilStarted(); }
    /** Puts the main component on the desktop, as the main window shows it: pages
        refresh only while they are showing. The fixture takes it off again. */
    void showMainComponent();
    /** For views rendered without a main component: makes the controller when there
        is none, starts it as the main component would and waits for the start-up. */
    bool startController();

    std::unique_ptr<ActionBridge> bridge;
    std::unique_ptr<MainComponent> main;

private:
    mvtest::RunningProgramState program{ mvtest::RunningProgramState::Start::later };
};

/** The application object started as the framework starts it, with the two steps
    of a quit recorded instead of done. */
class ApplicationTest : public ShellTest
{
protected:
    ~ApplicationTest() override;

    /** A new application object (one at a time), initialised with these arguments
        as its command line; prepare (when given) sees it before it is initialised. */
    VavaderAvazoApplication& start (const juce::StringArray& arguments = {},
                                    const std::function<void (VavaderAvazoApplication&)>& prepare = {});

    /** Answers every alert with result (negative: leaves them unanswered) and keeps
        what they asked in boxes. */
    void answerAlerts (int result);

    void pressCloseBox() { app->getMainWindow()->closeButtonPressed(); }

    MainComponent& mainComponent() const { return *AppState::getInstance()->mainComponent; }

    std::unique_ptr<VavaderAvazoApplication> app;
    juce::StringArray steps;
    std::vector<AlertBoxes::Request> boxes;
};
} // namespace shelltest
