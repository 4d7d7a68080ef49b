// The streaks card's query: which ranges its figures cover, a closed store, and
// a card that goes while its query runs.
#include "state/StreaksCardQuery.h"

#include "StatsTestSupport.h"

using namespace statstest;

namespace
{
class StreaksCardQueryTest : public testing::Test
{
protected:
    StreaksCardQueryTest()
    {
        disk.store.setClock ([this] { return now; });
    }

    void practise (double start, double seconds, double metronomeSeconds)
    {
        ASSERT_TRUE (disk.store.insertSessionStats (session (start, seconds)));
        if (metronomeSeconds > 0.0)
        {
            ASSERT_TRUE (disk.store.insertMetStats ({ start + 60.0, (float)metronomeSeconds, 100.0, "4/4" }));
        }
    }

    void updateStreaks()
    {
        StreakStatsResults streaks;
        ASSERT_TRUE (disk.store.updateStreaksTableNew (streaks));
    }

    ScopedTimeZone zone{ "CET-1CEST,M3.5.0,M10.5.0/3" };
    StoreOnDisk disk;
    double now = localTime (2024, 3, 20, 15, 0, 0);
};
} // namespace

TEST_F (StreaksCardQueryTest, TodayWithOneSessionTakesItsFeaturesFromThePreviousPracticeDay)
{
    // 15, 16 and 17 March practised, 18 and 19 not; today one session so far.
    for (int d : { 15, 16, 17 })
        practise (localTime (2024, 3, d, 18, 0, 0), 1800.0, d == 17 ? 600.0 : 100.0);
    practise (localTime (2024, 3, 17, 20, 0, 0), 900.0, 0.0);
    practise (localTime (2024, 3, 20, 9, 0, 0), 1200.0, 300.0);
    updateStreaks();

    auto r = queryStreaksCard (&disk.store, now);
    EXPECT_EQ (r.todayStats.count, 1);
    EXPECT_DOUBLE_EQ (r.todayStats.duration, 1200.0);
    EXPECT_EQ (r.previousDayStats.count, 2);
    EXPECT_DOUBLE_EQ (r.previousDayStats.duration, 2700.0);
    EXPECT_DOUBLE_EQ (r.rangeStart, localTime (2024, 3, 17, 18, 0, 0));
    EXPECT_DOUBLE_EQ (r.rangeEnd, localTime (2024, 3, 17, 20, 0, 0) + 1.0);
    EXPECT_DOUBLE_EQ (r.metStats.duration, 600.0); // 17 March's run, not today's
    EXPECT_EQ (r.longestStreak.dayCount, 3);
    EXPECT_EQ (r.currentStreak.dayCount, 1);

    // A second session today: everything covers today.
    practise (localTime (2024, 3, 20, 13, 0, 0), 600.0, 0.0);
    r = queryStreaksCard (&disk.store, now);
    EXPECT_EQ (r.todayStats.count, 2);
    EXPECT_DOUBLE_EQ (r.rangeStart, localTime (2024, 3, 20));
    EXPECT_DOUBLE_EQ (r.rangeEnd, now);
    EXPECT_DOUBLE_EQ (r.metStats.duration, 300.0);
}

TEST_F (StreaksCardQueryTest, NoPreviousDayOrAClosedStoreLeavesTheDefaults)
{
    // The first session ever, today: no previous day, and no "all time" range for the features.
    practise (localTime (2024, 3, 20, 9, 0, 0), 1200.0, 300.0);
    auto r = queryStreaksCard (&disk.store, now);
    EXPECT_EQ (r.previousDayStats.count, 0);
    EXPECT_EQ (r.rangeStart, 0.0);
    EXPECT_EQ (r.rangeEnd, 0.0);
    EXPECT_EQ (r.metStats.duration, 0.0);

    disk.store.closeDatabase();
    r = queryStreaksCard (&disk.store, now);
    EXPECT_EQ (r.currentStreak.dayCount, 0);
    EXPECT_EQ (r.longestStreak.dayCount, 0);
    EXPECT_EQ (r.previousDayStats.count, 0);
    EXPECT_EQ (r.todayStats.count, 0);
    r = queryStreaksCard (nullptr, now);
    EXPECT_EQ (r.todayStats.count, 0);
}

TEST_F (StreaksCardQueryTest, ADetachedReceiverGetsNothingFromAQueryUnderWayConcurrency)
{
    practise (localTime (2024, 3, 19, 9, 0, 0), 1200.0, 300.0);
    std::atomic<int> delivered{ 0 };
    auto delivery = std::make_shared<StreaksCardDelivery> ([&] (const StreakAllStatsResults&) { ++delivered; });

    juce::ThreadPool pool (1);
    {
        StoreLockHolder latch (disk.store); // the job waits in its first statement
        pool.addJob ([job = delivery, store = &disk.store, t = now] { job->run (store, t); });
        juce::Thread::sleep (20);
        delivery->detach(); // the card goes
        latch.release();
    }
    ASSERT_TRUE (pool.removeAllJobs (false, 5000));
    EXPECT_EQ (delivered.load(), 0);

    // Attached, the same query delivers.
    auto attached = std::make_shared<StreaksCardDelivery> ([&] (const StreakAllStatsResults&) { ++delivered; });
    attached->run (&disk.store, now);
    EXPECT_EQ (delivered.load(), 1);
}
