#pragma once

#include "app/MainComponent.h"
#include "controller/ActionBridge.h"
#include "state/AppState.h"
#include "support/NoDeviceManager.h"
#include "support/TestEnvironment.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>
#include <memory>

namespace shelltest
{
using mvtest::NoDeviceManager;

/** What every shell test starts from: a fresh data root and AppState, no assets to
    unpack (so no sounds are copied), a controller that finds no device, and the
    C locale (so the interface speaks English unless a test says otherwise). The
    settings file of the data root can be written before the shell is built. */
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

    /** Makes the engine start (if the message loop gets that far) find no device. */
    static void withoutDevices (ActionBridge& bridge);

    std::unique_ptr<ActionBridge> bridge;
    std::unique_ptr<MainComponent> main;

private:
    widgettest::ScopedLocale locale{ {}, "C.UTF-8", {}, {} };
    mvtest::ScopedDataRoot root;
    mvtest::TempFolder emptyAssets;
};
} // namespace shelltest
