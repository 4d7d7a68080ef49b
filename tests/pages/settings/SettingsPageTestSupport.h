#pragma once

#include "state/AppState.h"
#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/RunningProgramState.h"
#include "support/gui/ScreenShots.h"
#include "widgets/ConfigNavigationController.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

namespace settingstest
{
/** A preferences-like navigation: a root page titled "Prefs" with the page under
    test pushed over it, as the preferences push their sub-pages. */
struct Navigation
{
    explicit Navigation (int width = 400, int height = 600)
    {
        controller.setBounds (0, 0, width, height);
        auto root = std::make_unique<ConfigBaseView>();
        root->title = "Preferences";
        root->shortTitle = "Prefs";
        controller.pushBaseView (nullptr, std::move (root));
    }

    template <typename Page>
    Page& push (std::unique_ptr<Page> page)
    {
        auto& shown = *page;
        controller.pushBaseView (controller.getTopPage(), std::move (page));
        return shown;
    }

    /** build/screens/<name>.png at the navigation's size, over the preferences'
        black, with the switches at rest. */
    void writeScreen (const juce::String& name)
    {
        kittest::settleSwitches (controller);
        widgettest::writeScreen (controller, controller.getWidth(), controller.getHeight(), name, juce::Colours::black);
    }

    ConfigNavigationController controller{ "Preferences" };
};

/** The running program's state (a fresh data folder with the factory data and a
    started controller) and the program's look-and-feel for each test. A test may
    point AppState at a MIDI or remote-control manager of its own; the
    controller's come back afterwards, for the controller to delete. */
class SettingsPageTest : public ::testing::Test
{
protected:
    SettingsPageTest()
        : controllersMidi (program.state().midiSettingsManager)
        , controllersRemote (program.state().remoteControlManager)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }
    ~SettingsPageTest() override
    {
        auto& state = program.state();
        state.midiSettingsManager = controllersMidi;
        state.remoteControlManager = controllersRemote;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** The titles of the rows, in display order, headers and footers included. */
    static juce::StringArray rowTitles (ConfigBaseView& page)
    {
        juce::StringArray titles;
        for (auto* child : page.getChildren())
            if (auto* row = dynamic_cast<ConfigurationRowView*> (child))
            {
                auto* toggle = dynamic_cast<juce::ToggleButton*> (row->control.get());
                titles.add (toggle != nullptr ? toggle->getButtonText() : row->titleLabel.getText());
            }
        return titles;
    }

    mvtest::RunningProgramState program;
    MVXLookAndFeel lookAndFeel;

private:
    MidiSettingsManager* controllersMidi;
    RemoteControlManager* controllersRemote;
};
} // namespace settingstest
