#pragma once

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "state/AppState.h"
#include "state/StatsManager.h"
#include "state/StatsOverviewPageDataModel.h"
#include "support/ChangeCounter.h"
#include "support/FakeMainComponentServices.h"
#include "support/TestEnvironment.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

namespace statsviewtest
{
/** A calendar date, for tables of days. */
inline DateRange::Date day (int year, int month, int dayOfMonth)
{
    return DateRange::Date ((unsigned short)year, (unsigned short)month, (unsigned short)dayOfMonth);
}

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
    /** The five daily goals, in minutes but for the recordings. */
    static void setGoals (int total, int metronome, int sound, int recordings, int analysis)
    {
        config().daily_goal_minutes_new = total;
        config().daily_met_goal_minutes = metronome;
        config().daily_sound_goal_minutes = sound;
        config().daily_record_goal_count = recordings;
        config().daily_analysis_goal_minutes = analysis;
    }
    std::vector<TimedEventInfo> storedEvents() { return stats.getTimedEventsForTimeRange (0.0, 0.0, {}); }

    /** A data model on the test's store and wall clock, no session running. */
    std::unique_ptr<StatsOverviewPageDataModel> makeDataModel()
    {
        stats.setClock ([this] { return wall; });
        StatsOverviewPageDataModel::Sources sources;
        sources.store = [this] { return &stats; };
        sources.wallClockMillis = [this] { return (juce::int64) (wall * 1000.0); };
        return std::make_unique<StatsOverviewPageDataModel> ([] { return 0.0; }, sources);
    }

    /** Brings the store's streaks up to date with the sessions added. */
    void updateStreaks()
    {
        StreakStatsResults streaks;
        stats.updateStreaksTableNew (streaks);
    }

    /** One session (and a metronome run over half of it) starting at a time. */
    void addPractice (double start, double seconds)
    {
        SessionStatsInfo session;
        session.start = start;
        session.duration = seconds;
        session.tunerPageDuration = seconds * 0.5;
        session.metroPageDuration = seconds * 0.5;
        ASSERT_TRUE (stats.insertSessionStats (session));
        KavoAudio::MetStatsInfo run;
        run.timestamp = start + 10.0;
        run.duration = (float)(seconds * 0.5);
        run.tempo = 96.0;
        run.meterText = "4/4";
        ASSERT_TRUE (stats.insertMetStats (run));
    }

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
