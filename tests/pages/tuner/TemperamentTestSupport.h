#pragma once

#include "controller/ActionBridge.h"
#include "model/TuningManager.h"
#include "pages/tuner/TemperamentChooserEditor.h"
#include "state/AppState.h"
#include "support/ChangeCounter.h"
#include "support/FakeMainComponentServices.h"
#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

namespace temperamenttest
{
using Offsets = KavoAudio::PitchTemperament::Offsets;

using mvtest::ChangeCounter;

/** A fresh application state with the factory temperaments, an export folder
    of its own, a controller that was never started (the controller deletes the
    tuning manager) and the main component's services as a double. */
class TemperamentPageTest : public ::testing::Test
{
protected:
    TemperamentPageTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        bridge = std::make_unique<ActionBridge>();
        state().actionBridge = bridge.get();
        tuning = new KavoAudio::TuningManager();
        tuning->populateDefaults();
        state().tuningManager = tuning;
        state().exportFolderPath = (temp / "export").getFullPathName();
        services = std::make_unique<mvtest::FakeMainComponentServices>();
    }

    ~TemperamentPageTest() override
    {
        page.reset();
        services.reset();
        bridge.reset();
        AppState::deleteInstance();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    static AppState& state() { return *AppState::getInstance(); }
    static MVConfig& config() { return state().config; }

    void addUser (const juce::String& name, const juce::String& shortName, const Offsets& offsets = {})
    {
        tuning->userTemperaments.push_back (std::make_unique<KavoAudio::PitchTemperament> (name, shortName, offsets));
    }

    juce::StringArray userNames() const
    {
        juce::StringArray names;
        tuning->getUserTemperaments (names);
        return names;
    }

    /** Makes a temperament current the way the chooser does. */
    void makeCurrent (const juce::String& name)
    {
        tuning->setTemperament (name);
        config().custom_temperament = name;
    }

    /** A new page at the key sheet's size, shown (which marks the current row). */
    TemperamentChooserEditor& showPage (int w = 300, int h = 404)
    {
        page = std::make_unique<TemperamentChooserEditor>();
        page->setSize (w, h);
        page->setVisible (true);
        return *page;
    }

    /** A click on a row of the chooser, scrolled into view first. */
    void clickRow (int row)
    {
        page->chooser.listBox.scrollToEnsureRowIsOnscreen (row);
        kittest::clickRow (page->chooser.listBox, row);
    }

    int factoryRow (const juce::String& name) const
    {
        return page->chooser.userCount + page->chooser.factoryNames.indexOf (name);
    }

    /** A click as the button's own mouse handling delivers it: the toggle
        flips first, then the listeners hear of it. */
    static void press (juce::Button& button)
    {
        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    juce::Array<int> selectedRows() const
    {
        juce::Array<int> rows;
        const auto set = page->chooser.listBox.getSelectedRows();
        for (int i = 0; i < set.size(); ++i)
            rows.add (set[i]);
        return rows;
    }

    MVXLookAndFeel lookAndFeel;
    mvtest::TempFolder temp;
    std::unique_ptr<ActionBridge> bridge;
    KavoAudio::TuningManager* tuning = nullptr;
    std::unique_ptr<mvtest::FakeMainComponentServices> services;
    std::unique_ptr<TemperamentChooserEditor> page;
};
} // namespace temperamenttest
