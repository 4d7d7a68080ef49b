#pragma once

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "state/AppState.h"
#include "state/StatsManager.h"
#include "state/StatsOverviewPageDataModel.h"
#include "support/ChangeCounter.h"
#include "support/FakeMainComponentServices.h"
#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/RunningProgramState.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>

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
    settings are put back afterwards.

    A test whose name has "Screen" in it writes renders of what a user sees: it
    runs on the running program's state instead (the real controller started on a
    private home with the factory data, its metronome and default settings), with
    the test's store holding the practice history the render is named after; the
    session the start opened is dropped, so that the figures are exactly that
    history and the session a test starts with sessionRunsFor. */
class StatsViewTest : public ::testing::Test
{
protected:
    StatsViewTest()
        : program (rendersScreens() ? std::make_unique<mvtest::RunningProgramState>() : nullptr)
        , ownBridge (program != nullptr ? nullptr : std::make_unique<ActionBridge>())
        , bridge (program != nullptr ? program->controller() : *ownBridge)
        , ownMetronome (program != nullptr && program->metronome() != nullptr
                            ? nullptr
                            : std::make_unique<KavoAudio::Metronome>())
        , metronome (ownMetronome != nullptr ? *ownMetronome : *program->metronome())
    {
    }

    static bool rendersScreens()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test != nullptr && juce::String (test->name()).contains ("Screen");
    }

    void SetUp() override
    {
        auto& state = *AppState::getInstance();
        savedConfig = state.config;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        stats.initDatabase (folder.get().getChildFile (".stats.db").getFullPathName());
        ASSERT_TRUE (stats.isDatabaseOpen());
        programStats = std::exchange (state.statsManager, &stats);
        state.actionBridge = &bridge;
        state.metronome = &metronome;
        bridge.hostClock = [this] { return host; };
        bridge.wallClock = [this] { return wall; };
        if (program != nullptr)
        {
            // The history is the test's: the session the start opened is not counted.
            bridge.sessionStartTime = bridge.lastSessionPushTime = bridge.sessionStartMark = 0.0;
            bridge.todayPracticeSeconds = 0.0;
        }
    }

    void TearDown() override
    {
        bridge.cancelTimedEvent();
        if (bridge.isMetronomeEnabled())
            bridge.setMetronomeEnabled (false, 0);
        auto& state = *AppState::getInstance();
        if (program != nullptr)
        {
            // The controller's jobs may still read the store; it then deletes its own.
            if (bridge.threadPool != nullptr)
                bridge.threadPool->removeAllJobs (true, 5000);
            state.statsManager = programStats;
        }
        else
        {
            state.metronome = nullptr;
            state.actionBridge = nullptr;
            state.statsManager = nullptr;
        }
        state.config = savedConfig;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** The practice session that every running program has, started that long
        before the test's clocks and stored as the controller stores it. */
    void sessionRunsFor (double seconds)
    {
        bridge.sessionStartTime = bridge.sessionStartMark = wall - seconds;
        bridge.sessionResumeHostTime = host - seconds;
        bridge.pushSessionStats();
    }

    /** Runs the message loop until the controller's pool (the running program's)
        has done its jobs and their answers have come back. */
    void finishBackgroundWork()
    {
        if (bridge.threadPool != nullptr)
            kittest::runMessageLoopUntil ([this] { return bridge.threadPool->getNumJobs() == 0; }, 5000);
        kittest::runMessageLoop (20);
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

    std::unique_ptr<mvtest::RunningProgramState> program; // first: made first, gone last
    double host = 5000.0;                                 // seconds
    double wall = 1.7e9;                                  // seconds since 1970
    mvtest::TempFolder folder;                            // goes after the store
    StatsManager stats;
    mvtest::FakeMainComponentServices services;
    std::unique_ptr<ActionBridge> ownBridge;
    ActionBridge& bridge;
    std::unique_ptr<KavoAudio::Metronome> ownMetronome;
    KavoAudio::Metronome& metronome;
    mvtest::ChangeCounter metronomeNotices{ AppState::getInstance()->metronomeBroadcaster };
    MVXLookAndFeel lookAndFeel;

private:
    MVConfig savedConfig;
    StatsManager* programStats = nullptr; // the running program's own store, set aside
};
} // namespace statsviewtest
