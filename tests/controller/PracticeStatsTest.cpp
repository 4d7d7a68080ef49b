// The practice session and its page time, timed events, the daily-goal message and
// the duration texts, with the controller's clocks and a temporary statistics store.
#include "controller/RecordingsTestSupport.h"
#include "engine/DroneSequencer.h"

using namespace mvtest;

namespace
{
using PracticeStats = RecordingsTest;

// The values are the page numbers stored in last_used_page, so they must match the numbers the
// controller uses to choose a page's time counter.
enum Page
{
    tunerPage = 0,
    soundPage = 1,
    analysisPage = 2,
    metronomePage = 3
};

// A range from 0 to 0 sets no time limit here, so the tests get the stored events whatever their
// timestamps.
std::vector<TimedEventInfo> storedEvents()
{
    return AppState::getInstance()->statsManager->getTimedEventsForTimeRange (0.0, 0.0, {});
}
} // namespace

TEST_F (PracticeStats, SessionTimeIsSplitOverThePagesInOneRow)
{
    auto& stats = *state().statsManager;
    // The page has to be set before the session starts, since the first stretch of time is booked
    // on it.
    state().config.last_used_page = tunerPage;
    controller().initSessionStartTime();
    EXPECT_EQ (controller().sessionStartTime, wall);
    EXPECT_EQ (controller().sessionStartMark, wall);

    SessionStatsInfo row;
    // The bound is one second ahead because the session starts exactly now and the query looks for
    // sessions before the given time.
    ASSERT_TRUE (stats.getLatestSessionBefore (wall + 1.0, row)) << "the row exists from the start";
    const auto id = row.id;

    // The durations are updated before the page changes, so the elapsed seconds go to the page
    // that was showing, not to the next one. The calls below therefore book 10 s on the tuner, 20
    // s on the metronome and 10 s on page 7, which has no counter.
    auto advance = [&] (double seconds, int nextPage)
    {
        // Both clocks move together: the host clock measures elapsed time, while the wall clock
        // supplies the timestamps that are stored.
        host += seconds;
        wall += seconds;
        controller().updatePageSessionDurations();
        state().config.last_used_page = nextPage;
    };
    advance (10.0, metronomePage);
    advance (20.0, 7); // no page: its time is not counted, but the clock moves on
    advance (10.0, analysisPage);
    host += 5.0;
    wall += 5.0;
    // The last 5 seconds on the analysis page were not booked by the helper, so the push itself
    // has to add them before it writes the row.
    EXPECT_EQ (controller().pushSessionStats(), wall);
    EXPECT_EQ (controller().lastSessionPushTime, wall);

    ASSERT_TRUE (stats.getLatestSessionBefore (wall + 1.0, row));
    EXPECT_EQ (row.id, id) << "pushed again, the same row";
    EXPECT_EQ (row.start, controller().sessionStartTime);
    // The whole session counts 10 + 20 + 10 + 5 = 45 seconds. The page times add up to only 35,
    // because the 10 seconds on page 7 belong to no column.
    EXPECT_DOUBLE_EQ (row.duration, 45.0);
    EXPECT_DOUBLE_EQ (row.tunerPageDuration, 10.0);
    EXPECT_DOUBLE_EQ (row.soundPageDuration, 0.0);
    EXPECT_DOUBLE_EQ (row.analysisPageDuration, 5.0);
    EXPECT_DOUBLE_EQ (row.metroPageDuration, 20.0);

    SessionStatsAggrResults all;
    ASSERT_TRUE (stats.getAggregateSessionStatsForTimeRange (0.0, 0.0, all));
    // The row written at the start was updated by the push, not joined by a second one.
    EXPECT_EQ (all.count, 1);
}

TEST_F (PracticeStats, WithoutASessionNothingIsPushed)
{
    // The return value 0 means that no session has started, and no row may be created for it.
    EXPECT_EQ (controller().pushSessionStats(), 0.0);
    SessionStatsAggrResults all;
    ASSERT_TRUE (state().statsManager->getAggregateSessionStatsForTimeRange (0.0, 0.0, all));
    EXPECT_EQ (all.count, 0);
}

TEST_F (PracticeStats, SessionStartReadsTodaysEarlierPracticeAndTheStreak)
{
    auto& stats = *state().statsManager;
    // The rows must be stored before the session starts, because the start reads them. The two
    // rows for today lie up to two hours back, so the fixture's wall clock must be at least that
    // far past midnight.
    ASSERT_TRUE (stats.insertSessionStats ({ wall - 86400.0, 900.0 })); // yesterday
    ASSERT_TRUE (stats.insertSessionStats ({ wall - 3600.0, 600.0 }));  // this morning
    ASSERT_TRUE (stats.insertSessionStats ({ wall - 7200.0, 300.0 }));  // earlier this morning

    controller().initSessionStartTime();
    // Today's rows give 600 + 300 = 900 seconds. Yesterday's 900 are left out of this sum, which
    // would otherwise be 1800, but they extend the streak to two days.
    EXPECT_DOUBLE_EQ (controller().todayPracticeSeconds, 900.0);
    EXPECT_EQ (controller().currentStreakDays, 2);

    // Background with the audio kept running does not end the session; quitting does.
    controller().goingToBackground (false);
    EXPECT_TRUE (controller().keptRunningInBackground);
    host += 60.0;
    wall += 60.0;
    controller().goingToBackground (true);
    EXPECT_FALSE (controller().keptRunningInBackground);
    EXPECT_EQ (controller().lastSessionPushTime, wall);
    SessionStatsInfo row;
    // The session began 60 seconds ago, so the current time is a sufficient bound here, and the
    // latest match is this session rather than one of the rows inserted above.
    ASSERT_TRUE (stats.getLatestSessionBefore (wall, row));
    EXPECT_DOUBLE_EQ (row.duration, 60.0);
}

TEST_F (PracticeStats, GoalMessageAppearsOnceWhenTheGoalIsCrossed)
{
    state().config.daily_goal_minutes_new = 10;
    controller().initSessionStartTime();
    // Sets the host clock to an absolute point in the session, so repeated checks do not add up.
    // The result is the total number of tips so far, and an unchanged number means that this check
    // showed none.
    auto checkAt = [&] (double practiced)
    {
        host = controller().sessionResumeHostTime + practiced;
        controller().checkUsageGoals();
        return services->popTips.size();
    };

    EXPECT_EQ (checkAt (0.0), 0u) << "the first check never shows it";
    // The goal of 10 minutes is 600 seconds, so 599 stays below it and 601 is past it.
    EXPECT_EQ (checkAt (599.0), 0u);
    services->onboardViewShowing = true;
    EXPECT_EQ (checkAt (601.0), 0u) << "not over the onboarding card";
    services->onboardViewShowing = false;
    // The same moment is checked again once the card is gone. The blocked check must not have used
    // up the message, or it would never appear.
    EXPECT_EQ (checkAt (601.0), 1u);
    EXPECT_EQ (checkAt (602.0), 1u) << "once";
    // The text is taken from a list of messages, so the test checks membership instead of one
    // fixed wording.
    EXPECT_TRUE (controller().goalMetMessages.contains (services->popTips[0].text));
    EXPECT_EQ (services->popTips[0].durationMs, 7000);
    EXPECT_EQ (services->popTips[0].width, 160);
}

TEST_F (PracticeStats, GoalMessageStaysAwayWithoutAGoalOrWhenMetBeforeTheStart)
{
    struct Case
    {
        const char* name;
        int goalMinutes;
        double earlierToday;
    };
    for (const auto& c : { Case{ "no goal", 0, 0.0 }, Case{ "met before the start", 10, 700.0 } })
    {
        state().config.daily_goal_minutes_new = c.goalMinutes;
        controller().initSessionStartTime();
        // This is set after the session start, which would overwrite it with the total read from
        // the store. In the second case 700 seconds already exceed the goal of 600 at the first
        // check, so the goal is never crossed during the session.
        controller().todayPracticeSeconds = c.earlierToday;
        // The steps run to twice the ten-minute goal, so a message shown at any later crossing
        // would be noticed too.
        for (double t = 0.0; t <= 1200.0; t += 100.0)
        {
            host = controller().sessionResumeHostTime + t;
            controller().checkUsageGoals();
        }
        EXPECT_TRUE (services->popTips.empty()) << c.name;
    }
}

TEST_F (PracticeStats, TimedEventsAreStoredAsManualEvents)
{
    ChangeCounter metronomeNotices (state().metronomeBroadcaster);
    EXPECT_EQ (controller().finishTimedEvent(), 0) << "none runs";
    pumpMessages();
    EXPECT_EQ (metronomeNotices.count, 0);

    // A target of 0 means an event without a limit, so no timer is needed to end it.
    controller().startTimedEvent (0.0);
    EXPECT_FALSE (controller().isTimerRunning (ActionBridge::timedEventTimerId));
    const double started = wall;
    wall += 90.0;
    host += 90.0;
    const auto id = controller().finishTimedEvent();
    EXPECT_GT (id, 0);
    EXPECT_EQ (controller().lastTimedEventId, id);
    EXPECT_EQ (controller().timedEventStartTime, 0.0);
    pumpMessages();
    // Nothing was pumped between start and finish, so however many notices were posted in that
    // time, they arrive as one.
    EXPECT_EQ (metronomeNotices.count, 1);

    const auto event = state().statsManager->getTimedEvent (id);
    ASSERT_TRUE (event.has_value());
    EXPECT_EQ (event->startTimestamp, started);
    EXPECT_EQ (event->endTimestamp, wall);
    EXPECT_EQ (event->targetDuration, 0.0);
    EXPECT_EQ (event->eventType, "manual");

    // A new event replaces a running one without recording it.
    controller().startTimedEvent (30.0);
    // The second start discards the 30-second event and also stops its timer, since the new event
    // has no limit. Only the second event is stored, which makes two rows together with the
    // earlier one.
    controller().startTimedEvent (0.0);
    EXPECT_FALSE (controller().isTimerRunning (ActionBridge::timedEventTimerId));
    EXPECT_GT (controller().finishTimedEvent(), id);
    EXPECT_EQ (storedEvents().size(), 2u);

    // With the database closed the event cannot be written. The result -1 keeps this failure apart
    // from 0, which means that no event was running.
    state().statsManager->closeDatabase();
    controller().startTimedEvent (0.0);
    EXPECT_EQ (controller().finishTimedEvent(), -1) << "not stored";
}

TEST_F (PracticeStats, CancelledEventIsDroppedUnrecorded)
{
    controller().startTimedEvent (60.0);
    ASSERT_TRUE (controller().isTimerRunning (ActionBridge::timedEventTimerId));
    wall += 10.0;
    host += 10.0;
    // Cancelling clears the start on both clocks, the target and the timer, so a later finish
    // finds no event and returns 0 without storing a row.
    controller().cancelTimedEvent();
    EXPECT_EQ (controller().timedEventStartTime, 0.0);
    EXPECT_EQ (controller().timedEventStartHostTime, 0.0);
    EXPECT_EQ (controller().timedEventTargetSeconds, 0.0);
    EXPECT_FALSE (controller().isTimerRunning (ActionBridge::timedEventTimerId));
    EXPECT_EQ (controller().finishTimedEvent(), 0) << "nothing left to store";
    EXPECT_TRUE (storedEvents().empty());
}

TEST_F (PracticeStats, TimerEndsAnEventAtItsLimitAndStopsTheExercise)
{
    state().droneSequencer = new KavoAudio::DroneSequencer();
    state().droneForSequence = true;
    // The flag exists in the state and in the sequencer. Both are switched on so that the checks
    // at the end show that each is switched off.
    state().droneSequencer->droneForSequence = true;

    // Without a start time the elapsed time counts as 0 and never reaches a limit.
    controller().timedEventTargetSeconds = 5.0;
    controller().timedEventTimerTick();
    EXPECT_TRUE (storedEvents().empty());

    controller().startTimedEvent (60.0);
    EXPECT_TRUE (controller().isTimerRunning (ActionBridge::timedEventTimerId));
    controller().voiceSlots[3].active = true; // a note still sounds when the time is up
    // Only the host clock advances, because the limit is measured on it. The tick is called
    // directly, so the test does not wait for the real timer.
    host += 59.0;
    controller().timedEventTimerTick();
    EXPECT_GT (controller().timedEventStartTime, 0.0) << "not yet";
    // Elapsed time is now exactly 60 seconds. Reaching the limit is enough to end the event; it
    // need not be exceeded.
    host += 1.0;
    controller().timedEventTimerTick();
    EXPECT_EQ (controller().timedEventStartTime, 0.0);
    EXPECT_FALSE (controller().isTimerRunning (ActionBridge::timedEventTimerId));
    // The tick stores the event just as a manual finish does, with its target of 60 seconds,
    // before the test looks at the drone and the voices.
    ASSERT_EQ (storedEvents().size(), 1u);
    EXPECT_EQ (state().statsManager->getTimedEvent (controller().lastTimedEventId)->targetDuration, 60.0);
    EXPECT_FALSE (state().droneForSequence);
    EXPECT_FALSE (state().droneSequencer->droneForSequence.load());
    EXPECT_FALSE (controller().voiceSlots[3].active);
}

TEST (DurationText, ClockAndCompactStyles)
{
    struct Case
    {
        double seconds;
        bool clockStyle, tenths;
        const char* expected;
    };
    // 3725 seconds are 3600 + 2 * 60 + 5, so 1 hour, 2 minutes and 5 seconds. Clock style pads
    // minutes and whole seconds to two digits and leaves out the hours when there are none. Tenths
    // appear at 2.5 and 3.0 but no longer at 3.5, and without them the fraction is cut off, not
    // rounded: 59.9 gives 00:59. A value that is not a number reads as zero.
    const Case cases[] = {
        { 3725.0, true, false, "1:02:05" },    { 3725.0, false, true, "1h2m5s" }, { 65.0, true, true, "01:05" },
        { 65.0, false, false, "1m5s" },        { 2.5, false, true, "2.5s" },      { 2.5, true, true, "00:2.5" },
        { 3.0, false, true, "3.0s" },          { 3.5, false, true, "3s" },        { 2.5, false, false, "2s" },
        { 59.9, true, false, "00:59" },        { 0.0, true, false, "00:00" },     { 36000.0, true, false, "10:00:00" },
        { std::nan (""), false, false, "0s" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ActionBridge::durationToString (c.seconds, c.clockStyle, c.tenths), c.expected)
            << c.seconds << " " << c.clockStyle << " " << c.tenths;
}

TEST (DurationText, OnboardModes)
{
    // The order matters, since each name's index is the mode number passed to the function.
    const char* names[] = { "Never", "Every Launch", "Once a Day", "Once a Week" };
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_EQ (ActionBridge::getOnboardModeToString (mode), names[mode]);
    // Modes just outside the range on either side give an empty text.
    EXPECT_TRUE (ActionBridge::getOnboardModeToString (4).isEmpty());
    EXPECT_TRUE (ActionBridge::getOnboardModeToString (-1).isEmpty());
}
