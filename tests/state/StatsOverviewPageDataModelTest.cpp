// The overview data model: range conversion across clock changes, single-flight
// jobs and the cache, the working state, today's running session, destruction
// while a job runs, a closed store, and many ranges at once.
#include "state/StatsOverviewPageDataModel.h"

#include "StatsTestSupport.h"

#include <algorithm>
#include <juce_events/juce_events.h>
#include <sstream>
#include <thread>

using namespace statstest;
using Date = boost::gregorian::date;

namespace
{
// Central European rules: clocks go forward on 31 Mar 2024, back on 27 Oct 2024.
constexpr const char* zoneWithDaylightSaving = "CET-1CEST,M3.5.0,M10.5.0/3";

/** A wall clock the test sets; counts its calls, which the jobs make at their start. */
struct FakeWallClock
{
    // Jobs read this away from the message thread while a test may be setting it, hence the
    // atomic.
    std::atomic<juce::int64> millis{ 0 };
    // Raised only through function(). The store's own clock in the fixture reads millis directly,
    // so its queries do not disturb the count.
    std::atomic<int> calls{ 0 };

    void set (double seconds) { millis = static_cast<juce::int64> (seconds * 1000.0); }
    // The returned function keeps a pointer to this clock, so the clock must outlive every model
    // that was given it.
    std::function<juce::int64()> function()
    {
        return [this]
        {
            ++calls;
            return millis.load();
        };
    }
};

/** Everything the listener was told, in order: "W1"/"W0" for the working state,
    the range's text for an answer. */
struct RecordingListener : StatsOverviewPageDataModel::Listener
{
    void onDataModelWorkStatusChanged (bool working) override { events.push_back (working ? "W1" : "W0"); }
    void onDataModelDataFetched (const StatsOverviewPageDataModel::Data& data) override
    {
        // The text of a range with dates begins with the day number, as in "5 Mar 2024", so it
        // cannot be mistaken for a working entry.
        std::ostringstream text;
        text << data.range;
        events.push_back (text.str());
        answers.push_back (data);
        // Called last, so the hook already finds the answer recorded and is free to remove
        // listeners.
        if (onAnswer)
            onAnswer();
    }

    int workingCalls() const
    {
        return static_cast<int> (
            std::count_if (events.begin(), events.end(), [] (const std::string& e) { return e[0] == 'W'; }));
    }

    std::vector<std::string> events;
    std::vector<StatsOverviewPageDataModel::Data> answers;
    std::function<void()> onAnswer;
};

// Runs the message loop in 2 ms slices on the calling thread. Answers are delivered through that
// loop, so a plain blocking wait would never see one. The condition is tested before the first
// slice: if it already holds, nothing is dispatched. False means the time ran out.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > until)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    return true;
}

/** Lets posted calls that should not exist show up. */
void pumpAWhile()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

std::string textOf (const DateRange& range)
{
    std::ostringstream text;
    text << range;
    return text.str();
}

// The model is declared last and so destroyed first, while the store, the clock and sessionStart
// that its sources refer to still exist. The same order lets its initialiser use them. A test that
// gives the model a local store has to reset the model before that store goes.
class StatsOverviewDataModel : public testing::Test
{
protected:
    StatsOverviewDataModel()
    {
        // Makes 5 March 2024, 14:00 local time, the "now" of every test that does not set another.
        clock.set (localTime (2024, 3, 5, 14, 0, 0));
        disk.store.setClock ([this] { return static_cast<double> (clock.millis.load()) / 1000.0; });
    }

    // The session start is read through the fixture each time the model asks, so a test may change
    // it after the model is made. The store is held by reference and must outlive the model.
    std::unique_ptr<StatsOverviewPageDataModel> makeModel (StatsManager& store)
    {
        StatsOverviewPageDataModel::Sources sources;
        sources.store = [&store] { return &store; };
        sources.wallClockMillis = clock.function();
        return std::make_unique<StatsOverviewPageDataModel> ([this] { return sessionStart; }, sources);
    }

    /** Fetches one range and waits for its answer. */
    StatsOverviewPageDataModel::Data fetchOne (const DateRange& range)
    {
        // The model is handed the address of a local, so it has to be removed again before
        // returning. After a timeout the caller gets default data along with the failure, as
        // front() on an empty vector would be undefined.
        RecordingListener listener;
        model->addListener (&listener);
        model->fetchDataForDate (range, false);
        EXPECT_TRUE (pumpUntil ([&] { return !listener.answers.empty(); }));
        model->removeListener (&listener);
        return listener.answers.empty() ? StatsOverviewPageDataModel::Data{} : listener.answers.front();
    }

    ScopedTimeZone zone{ zoneWithDaylightSaving }; // first, so that it outlives every job
    StoreOnDisk disk;
    FakeWallClock clock;
    // Start of the running session in seconds, on the same scale as localTime(); 0 stands for no
    // session.
    double sessionStart = 0.0;
    std::unique_ptr<StatsOverviewPageDataModel> model = makeModel (disk.store);
};
} // namespace

TEST (StatsDateRange, TextOrderAndTheEmptySelection)
{
    // The escaped bytes are the UTF-8 form of the arrow between the two dates. A range of one day
    // prints its date once.
    EXPECT_EQ (textOf ({ Date (2024, 3, 3), Date (2024, 3, 9) }), "3 Mar 2024 \xe2\x86\x92 9 Mar 2024");
    EXPECT_EQ (textOf (DateRange (Date (2024, 3, 3))), "3 Mar 2024");

    const DateRange empty, day (Date (2024, 3, 3)), week (Date (2024, 3, 3), Date (2024, 3, 9));
    EXPECT_TRUE (empty.isEmpty());
    EXPECT_FALSE (empty.isComplete());
    EXPECT_FALSE (DateRange (Date (2024, 3, 9), Date (2024, 3, 3)).isComplete());
    EXPECT_TRUE (day < week); // same first day, then by the last
    EXPECT_FALSE (week < day);
    // The dates' own comparison calls not-a-date equal to every day; as keys the
    // empty selection must still be a range of its own.
    EXPECT_TRUE (day < empty || empty < day);
    EXPECT_NE (empty, day);
    EXPECT_EQ (empty, DateRange());
}

// The end is counted as 86400 seconds per day from the first local midnight, not taken from the
// calendar. 31 March lasts only 82800 seconds, so its range ends 3600 seconds into 1 April; 27
// October lasts 90000, so its range ends 3600 seconds before the next midnight.
TEST_F (StatsOverviewDataModel, RangesAreWholeDaysFromTheFirstDaysOffset)
{
    struct Case
    {
        const char* name;
        DateRange range;
        Date nextDay;        // the local day after the range
        double endFromLocal; // endTime minus the local midnight that begins nextDay
    };
    const Case cases[]{
        { "ordinary day", DateRange (Date (2024, 3, 5)), Date (2024, 3, 6), 0.0 },
        { "23-hour day", DateRange (Date (2024, 3, 31)), Date (2024, 4, 1), 3600.0 },
        { "25-hour day", DateRange (Date (2024, 10, 27)), Date (2024, 10, 28), -3600.0 },
        { "week over the change", { Date (2024, 3, 28), Date (2024, 4, 3) }, Date (2024, 4, 4), 3600.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const double start =
            localTime (static_cast<int> (c.range.first.year()), c.range.first.month(), c.range.first.day());
        const auto data = fetchOne (c.range);
        EXPECT_EQ (data.range, c.range);
        EXPECT_DOUBLE_EQ (data.startTime, start);
        // Both ends belong to the range, hence the added day: 28 March to 3 April is 6 days apart
        // but covers 7, or 604800 seconds.
        EXPECT_DOUBLE_EQ (data.endTime - data.startTime, 86400.0 * ((c.range.last - c.range.first).days() + 1));
        EXPECT_DOUBLE_EQ (data.endTime -
                              localTime (static_cast<int> (c.nextDay.year()), c.nextDay.month(), c.nextDay.day()),
                          c.endFromLocal);
    }
}

// Each table gets figures of its own (900, 60, 8 and 45 seconds), so a record filled from the
// wrong query shows up as a wrong number.
TEST_F (StatsOverviewDataModel, EveryRecordComesFromItsOwnQuery)
{
    const double day = localTime (2024, 3, 5);
    auto& store = disk.store;
    // Lies on the day before the range. It must lengthen the streak to two days yet stay out of
    // the session figures, which would otherwise read 2 and 1200.
    store.insertSessionStats (session (localTime (2024, 3, 4, 9), 300.0));
    store.insertSessionStats (session (day + 3600.0, 900.0));
    StreakStatsResults streaks;
    // Has to follow both session inserts, so that 4 and 5 March are there to make up the streak.
    ASSERT_TRUE (store.updateStreaksTableNew (streaks));
    store.insertPitchStats (passage (day + 3700.0, 40.0, { note (60, day + 3700.0, 40.0f) }));
    // Runs from 4000 to 4020 seconds into the day, inside the "scales" event's 3950 to 4050. The
    // passage before it ends at 3740 and must not count towards the event.
    store.insertPitchStats (passage (day + 4000.0, 20.0, { note (62, day + 4000.0, 20.0f) }));
    store.insertMetStats ({ day + 3800.0, 120.0f, 96.0, "4/4", {}, 203, 104, false });
    KavoAudio::TonegenPitchStatsInfo tones;
    tones.timestamp = day + 3900.0;
    tones.duration = 8.0f;
    tones.notes = { { 64, 8.0f, day + 3900.0, 1 } };
    store.insertTonegenPitchStats (tones);
    store.insertRecordStats ({ day + 4100.0, 45.0, 0 });
    TimedEventInfo inside, afterwards;
    inside.startTimestamp = day + 3950.0;
    inside.endTimestamp = day + 4050.0;
    inside.name = "scales";
    // Starts 10 seconds after the range ends, so the query must leave this event out.
    afterwards.startTimestamp = day + 86400.0 + 10.0;
    afterwards.endTimestamp = day + 86400.0 + 20.0;
    ASSERT_GT (store.insertUpdateTimedEvent (inside), 0);
    ASSERT_GT (store.insertUpdateTimedEvent (afterwards), 0);

    const auto data = fetchOne (DateRange (Date (2024, 3, 5)));
    EXPECT_EQ (data.streak.dayCount, 2);
    EXPECT_EQ (data.sessionStats.count, 1);
    EXPECT_DOUBLE_EQ (data.sessionStats.duration, 900.0);
    EXPECT_EQ (data.pitchStats.count, 2);
    EXPECT_FLOAT_EQ (data.pitchStats.duration, 60.0f);
    EXPECT_EQ (data.metStats.count, 1);
    EXPECT_DOUBLE_EQ (data.metStats.averageTempo, 96.0);
    EXPECT_EQ (data.tonegenStats.count, 1);
    EXPECT_FLOAT_EQ (data.tonegenStats.duration, 8.0f);
    EXPECT_EQ (data.recordStats.count, 1);
    EXPECT_DOUBLE_EQ (data.recordStats.duration, 45.0);
    ASSERT_EQ (data.timedEvents.size(), 1u);
    EXPECT_EQ (data.timedEvents[0].name, "scales");
    EXPECT_EQ (data.timedEvents[0].pitchStats.count, 1); // only the passage overlapping its span
    EXPECT_EQ (data.currentSessionPitchStats.count, 0);  // no session runs
}

TEST_F (StatsOverviewDataModel, OneJobPerRangeAndCachedAnswersInALaterTurn)
{
    RecordingListener first, second;
    model->addListener (&first);
    model->addListener (&second);
    // A second registration must not lead to a second call; the count of one answer for this
    // listener checks that.
    model->addListener (&first); // already there
    const DateRange day (Date (2024, 3, 5));

    // While the lock is held the first job cannot finish, so the second fetch is certain to meet a
    // pending job and not a cached answer.
    StoreLockHolder holder (disk.store);
    // Both calls return with the store locked elsewhere: nothing queries here.
    model->fetchDataForDate (day, false);
    model->fetchDataForDate (day, false);
    StatsOverviewPageDataModel::Data untouched;
    // A marker value: a miss must leave the caller's data as it was.
    untouched.startTime = 42.0;
    EXPECT_FALSE (model->tryFetchDataForDate (day, untouched));
    EXPECT_DOUBLE_EQ (untouched.startTime, 42.0);
    // Must come before the wait below, as the job needs the lock to go on.
    holder.release();

    // The second listener is told after the first, so once it has its answer the first has one
    // too.
    ASSERT_TRUE (pumpUntil ([&] { return second.answers.size() == 1; }));
    pumpAWhile();
    EXPECT_EQ (first.answers.size(), 1u);
    EXPECT_EQ (second.answers.size(), 1u);
    // With no session running a job reads the clock once, so here the number of reads is the
    // number of jobs.
    EXPECT_EQ (clock.calls.load(), 1); // one job ran

    StatsOverviewPageDataModel::Data cached;
    ASSERT_TRUE (model->tryFetchDataForDate (day, cached));
    EXPECT_DOUBLE_EQ (cached.startTime, first.answers[0].startTime);

    model->fetchDataForDate (day, true);
    EXPECT_EQ (first.answers.size(), 1u); // not inside the call
    ASSERT_TRUE (pumpUntil ([&] { return second.answers.size() == 2; }));
    EXPECT_EQ (first.answers.size(), 2u);
    // Although the fetch asked to show the working state, a cached answer leaves nothing to wait
    // for and raises none.
    EXPECT_EQ (first.workingCalls(), 0);
    EXPECT_EQ (clock.calls.load(), 1); // answered from the cache

    // Forgetting the entry makes the next fetch run a job again.
    model->removeFromCache (day);
    EXPECT_FALSE (model->tryFetchDataForDate (day, cached));
    model->fetchDataForDate (day, false);
    ASSERT_TRUE (pumpUntil ([&] { return second.answers.size() == 3; }));
    EXPECT_EQ (clock.calls.load(), 2);
}

TEST_F (StatsOverviewDataModel, WorkingStateSpansThePendingShowWorkingFetches)
{
    RecordingListener listener;
    model->addListener (&listener);
    const DateRange monday (Date (2024, 3, 4)), tuesday (Date (2024, 3, 5)),
        week (Date (2024, 3, 3), Date (2024, 3, 9));

    {
        // Keeps both jobs unfinished while the second is asked for, so the two waits overlap and
        // must share one "W1". Leaving the block releases the lock.
        StoreLockHolder holder (disk.store);
        model->fetchDataForDate (monday, true);
        EXPECT_EQ (listener.events, std::vector<std::string>{ "W1" }); // at once, inside the call
        model->fetchDataForDate (tuesday, true);
        model->fetchDataForDate (DateRange(), true); // the empty selection asks nothing
        EXPECT_EQ (listener.events.size(), 1u);
    }
    ASSERT_TRUE (pumpUntil ([&] { return listener.answers.size() == 2; }));
    pumpAWhile();
    ASSERT_EQ (listener.events.size(), 4u);
    EXPECT_EQ (listener.events[0], "W1");
    // Either day's job may finish first, so only the kind of entry is checked and not its date.
    EXPECT_NE (listener.events[1][0], 'W');
    EXPECT_EQ (listener.events[2], "W0"); // after the last answer arrived, before it is handed out
    EXPECT_NE (listener.events[3][0], 'W');

    model->fetchDataForDate (week, false);
    ASSERT_TRUE (pumpUntil ([&] { return listener.answers.size() == 3; }));
    // Still the two calls from before: a fetch that does not ask for the working state leaves it
    // alone.
    EXPECT_EQ (listener.workingCalls(), 2);
}

// Removing b shortens the list while the model is going through it. The round must then pass over
// b without also losing c, which moves up into its place.
TEST_F (StatsOverviewDataModel, ListenersInTheOrderAddedAndRemovableDuringACallback)
{
    RecordingListener a, b, c;
    std::vector<char> order;
    a.onAnswer = [&]
    {
        order.push_back ('a');
        model->removeListener (&b); // later in this very round
    };
    b.onAnswer = [&] { order.push_back ('b'); };
    c.onAnswer = [&] { order.push_back ('c'); };
    model->addListener (&a);
    model->addListener (&b);
    model->addListener (&c);

    model->fetchDataForDate (DateRange (Date (2024, 3, 5)), false);
    // Waits for the last listener in the order, by which time b would have been called if it still
    // could be.
    ASSERT_TRUE (pumpUntil ([&] { return !c.answers.empty(); }));
    EXPECT_EQ (order, (std::vector<char>{ 'a', 'c' }));
    EXPECT_TRUE (b.answers.empty());
}

TEST_F (StatsOverviewDataModel, TodayCountsTheRunningSession)
{
    const double midnight = localTime (2024, 3, 5);
    const double now = localTime (2024, 3, 5, 14, 0, 0) + 0.75; // the clock's milliseconds too
    clock.millis = static_cast<juce::int64> (now * 1000.0);

    struct Case
    {
        const char* name;
        double sessionStart;
        DateRange range;
        double storedDuration; // a session stored today at 08:00; 0: none
        int count;
        double duration;
        int currentPassages;
    };
    const DateRange today (Date (2024, 3, 5)), yesterday (Date (2024, 3, 4));
    // The session began 600 seconds before now, so it counts as one session of 600 seconds when
    // the range includes today and no session is stored. A stored one keeps its 1200 seconds, yet
    // the passage played 300 seconds ago still counts for the current session.
    const Case cases[]{
        { "running session, nothing stored", now - 600.0, today, 0.0, 1, 600.0, 1 },
        { "no session yet", 0.0, today, 0.0, 0, 0.0, 0 },
        { "stored session keeps its figures", now - 600.0, today, 1200.0, 1, 1200.0, 1 },
        { "not today", now - 600.0, yesterday, 0.0, 0, 0.0, 0 },
        { "week starting today", now - 600.0, { Date (2024, 3, 5), Date (2024, 3, 11) }, 0.0, 1, 600.0, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StoreOnDisk fresh;
        fresh.store.insertPitchStats (passage (now - 300.0, 30.0));
        if (c.storedDuration > 0.0)
            fresh.store.insertSessionStats (session (midnight + 8 * 3600.0, c.storedDuration));
        sessionStart = c.sessionStart;
        // A new model for each case also means an empty cache; otherwise the second case for today
        // would get the first one's answer.
        model = makeModel (fresh.store);

        const auto data = fetchOne (c.range);
        EXPECT_EQ (data.sessionStats.count, c.count);
        EXPECT_NEAR (data.sessionStats.duration, c.duration, 1e-3);
        // The moment the session was counted in, so the live count adds only the time since.
        EXPECT_NEAR (data.sessionCountedUntil, c.count == 1 && c.storedDuration == 0.0 ? now : 0.0, 1e-3);
        EXPECT_EQ (data.currentSessionPitchStats.count, c.currentPassages);
        // The model refers to the store of this pass, which is destroyed at the end of the loop
        // body.
        model.reset();
    }
}

TEST_F (StatsOverviewDataModel, AClosedStoreStillAnswersWithDefaults)
{
    // A folder in the database's place cannot be opened, nor set aside.
    const auto file = disk.folder / "folder.db";
    ASSERT_TRUE (file.createDirectory());
    StatsManager closed;
    closed.initDatabase (file.getFullPathName());
    ASSERT_FALSE (closed.isDatabaseOpen());
    clock.set (localTime (2024, 3, 5, 14, 0, 0));
    // Ten minutes before the clock's 14:00, which gives the 600 seconds expected below.
    sessionStart = localTime (2024, 3, 5, 13, 50, 0);
    model = makeModel (closed);

    const DateRange today (Date (2024, 3, 5));
    const auto data = fetchOne (today);
    EXPECT_EQ (data.sessionStats.count, 1); // the running session, by the today rule
    EXPECT_DOUBLE_EQ (data.sessionStats.duration, 600.0);
    EXPECT_EQ (data.streak.dayCount, 0);
    EXPECT_EQ (data.pitchStats.count, 0);
    EXPECT_EQ (data.metStats.count, 0);
    EXPECT_DOUBLE_EQ (data.metStats.sessionRatio, -1.0);
    EXPECT_EQ (data.tonegenStats.count, 0);
    EXPECT_EQ (data.recordStats.count, 0);
    EXPECT_TRUE (data.timedEvents.empty());

    // With a session running a job may read the clock more than once, so the count is compared
    // before and after instead of with a fixed number.
    const int jobs = clock.calls.load();
    fetchOne (today);
    EXPECT_EQ (clock.calls.load(), jobs); // cached like any other answer
    // The closed store is a local and goes before the fixture's model would, so the model is
    // dropped first.
    model.reset();
}

TEST_F (StatsOverviewDataModel, DestroyedWhileAJobRunsCallsNoOne)
{
    RecordingListener listener;
    model->addListener (&listener);
    sessionStart = localTime (2024, 3, 5, 13, 0, 0); // the job reads the clock again near its end

    StoreLockHolder holder (disk.store);
    model->fetchDataForDate (DateRange (Date (2024, 3, 5)), true);
    // The job reads the clock before its first query, so one read means it has started and cannot
    // get past the store's lock.
    ASSERT_TRUE (pumpUntil ([&] { return clock.calls.load() == 1; })); // the job is running
    // The lock must be released from another thread, because the reset below blocks this one until
    // the job ends. The pause lets the destruction begin while the job is still held up.
    std::thread releaser (
        [&holder]
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (30));
            holder.release();
        });
    model.reset(); // waits for the job
    // The second read comes near the job's end, so finding it here shows that the destructor
    // waited.
    EXPECT_EQ (clock.calls.load(), 2);
    // Joined before the holder leaves scope, since the thread uses it; destroying a joinable
    // std::thread would also end the program. The holder's destructor may release again without
    // harm.
    releaser.join();

    pumpAWhile();
    // Neither the answer nor a closing "W0" may reach the listener once the model is gone.
    EXPECT_EQ (listener.events, std::vector<std::string>{ "W1" });
}

TEST_F (StatsOverviewDataModel, ACachedAnswerPostedBeforeDestructionCallsNoOne)
{
    const DateRange day (Date (2024, 3, 5));
    // Fills the cache, so that the fetch below posts its answer without running a job.
    fetchOne (day);
    RecordingListener listener;
    model->addListener (&listener);
    model->fetchDataForDate (day, false);
    // The loop has not run since the fetch, so the posted answer is still queued when the model
    // goes.
    model.reset();
    pumpAWhile();
    EXPECT_TRUE (listener.answers.empty());
}

TEST_F (StatsOverviewDataModel, DayFromTimestampFollowsTheZone)
{
    EXPECT_EQ (StatsOverviewPageDataModel::dayFromTimestamp (static_cast<long> (localTime (2024, 3, 31, 23, 59))),
               Date (2024, 3, 31));
    // Local midnight on 1 April is 22:00 UTC on 31 March, so reading the timestamp as UTC, or with
    // the winter offset, would give the wrong day.
    EXPECT_EQ (StatsOverviewPageDataModel::dayFromTimestamp (static_cast<long> (localTime (2024, 4, 1))),
               Date (2024, 4, 1));
}

TEST_F (StatsOverviewDataModel, ManyRangesAtOnceConcurrency)
{
    // One session a day through March; days and weeks fetched together while the
    // message thread keeps asking and reading the cache.
    for (int d = 1; d <= 31; ++d)
        disk.store.insertSessionStats (session (localTime (2024, 3, d, 12), 100.0));

    std::vector<DateRange> ranges;
    for (int d = 1; d <= 20; ++d)
        ranges.emplace_back (Date (2024, 3, d));
    // Weeks from 1, 8, 15 and 22 March, the last ending on the 28th. With the 20 single days that
    // makes 24 ranges, some of them sharing days but none equal to another.
    for (int d = 1; d <= 22; d += 7)
        ranges.emplace_back (Date (2024, 3, d), Date (2024, 3, d + 6));

    RecordingListener listener;
    model->addListener (&listener);
    for (const auto& r : ranges)
        model->fetchDataForDate (r, true);

    std::map<DateRange, int> answered;
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            // Every pass asks for every range again, whether its job is still pending or its
            // answer is cached. Neither may start another job, which the count of clock reads
            // confirms afterwards.
            for (const auto& r : ranges)
            {
                StatsOverviewPageDataModel::Data data;
                if (model->tryFetchDataForDate (r, data))
                    answered[r] = data.sessionStats.count;
                model->fetchDataForDate (r, false);
            }
            return answered.size() == ranges.size();
        }));
    EXPECT_EQ (clock.calls.load(), static_cast<int> (ranges.size())); // one job per range
    // With one session a day the count equals the days covered: 1 for a day, 7 for a week.
    for (const auto& r : ranges)
        EXPECT_EQ (answered[r], (r.last - r.first).days() + 1) << textOf (r);

    pumpAWhile();
    EXPECT_EQ (listener.events.front(), "W1");
    // One "W1" and one "W0" for all 24 ranges; the repeated fetches in the loop do not ask for the
    // working state and must not reopen it.
    EXPECT_EQ (listener.workingCalls(), 2);
}
