#pragma once

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "state/AppState.h"
#include "state/StatsManager.h"
#include "support/ChangeCounter.h"
#include "support/FakeMainComponentServices.h"
#include "support/TestEnvironment.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

namespace statsviewtest
{
/** The program's look-and-feel, a controller and a metronome without an audio
    device, a statistics store on a temporary file written at once (no worker),
    the main window's services as a double, and clocks in the test's hands. The
    settings are put back afterwards. */
class StatsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& state = *AppState::getInstance();
        savedConfig = state.config;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        stats.initDatabase (folder.get().getChildFile (".stats.db").getFullPathName());
        ASSERT_TRUE (stats.isDatabaseOpen());
        state.statsManager = &stats;
        state.actionBridge = &bridge;
        state.metronome = &metronome;
        bridge.hostClock = [this] { return host; };
        bridge.wallClock = [this] { return wall; };
    }

    void TearDown() override
    {
        bridge.cancelTimedEvent();
        if (bridge.isMetronomeEnabled())
            bridge.setMetronomeEnabled (false, 0);
        auto& state = *AppState::getInstance();
        state.metronome = nullptr;
        state.actionBridge = nullptr;
        state.statsManager = nullptr;
        state.config = savedConfig;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    static MVConfig& config() { return AppState::getInstance()->config; }
    std::vector<TimedEventInfo> storedEvents() { return stats.getTimedEventsForTimeRange (0.0, 0.0, {}); }

    double host = 5000.0;      // seconds
    double wall = 1.7e9;       // seconds since 1970
    mvtest::TempFolder folder; // goes after the store
    StatsManager stats;
    mvtest::FakeMainComponentServices services;
    ActionBridge bridge;
    KavoAudio::Metronome metronome;
    mvtest::ChangeCounter metronomeNotices{ AppState::getInstance()->metronomeBroadcaster };
    MVXLookAndFeel lookAndFeel;

private:
    MVConfig savedConfig;
};
} // namespace statsviewtest
