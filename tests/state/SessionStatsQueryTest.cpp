/*
 * Runs SessionStatsQuery against a store on disk. A test sets the inputs (range, event id, live
 * mode, list options), and request queues a job on the pool. The job reports through a callback on
 * its own thread, and takeResults then makes its figures the shown ones. Events keep the two
 * threads in step: started and release hold a job before it queries, delivered tells that it has
 * reported. A test therefore waits for delivered before it takes results.
 */
#include "state/SessionStatsQuery.h"

#include "StatsTestSupport.h"

#include <atomic>

using namespace statstest;

namespace
{
/** A query on a store on disk with a clock in the test's hands and a pool of one
    thread; the job can be held on a latch before it queries. */
struct SessionStatsQueryTest : public ::testing::Test
{
    // The callbacks read the fixture's members when called, so a test can move the clock after the
    // query is made. The reference returned is valid only until query is reset or replaced.
    SessionStatsQuery& makeQuery()
    {
        query = std::make_unique<SessionStatsQuery> ([this] { return storeAvailable ? &disk.store : nullptr; },
                                                     [this] { return now.load(); },
                                                     [this]
                                                     {
                                                         // Counted before the signal, so a test woken by
                                                         // delivered already sees the new count.
                                                         // afterDelivery comes last, which lets a test hold
                                                         // the job while its results can already be taken.
                                                         ++deliveries;
                                                         delivered.signal();
                                                         if (afterDelivery)
                                                             afterDelivery();
                                                     });
        return *query;
    }

    // Call it after makeQuery, since it sets a hook on the current query, and before the request
    // whose job is to be held.
    void holdJobs()
    {
        query->beforeQuery = [this]
        {
            started.signal();
            release.wait();
        };
    }

    // Carries one request through to the shown results. Waiting uses up the delivered signal, so
    // the next run waits for its own report. A failed ASSERT leaves only this function; the
    // calling test goes on.
    void runToEnd (SessionStatsQuery& q, bool force = true)
    {
        ASSERT_EQ (q.request (force, &pool), SessionStatsQuery::Request::queued);
        ASSERT_TRUE (delivered.wait (5000));
        ASSERT_TRUE (q.takeResults());
    }

    // Declared before the pool and the query, so it is destroyed after both and outlives the jobs
    // that read it.
    StoreOnDisk disk;
    bool storeAvailable = true;
    std::atomic<double> now{ 2000.0 };
    juce::ThreadPool pool{ 1 };
    // release is a manual-reset event: once signalled it stays open until reset. The other two
    // reset themselves, so each signal satisfies one wait.
    juce::WaitableEvent started, release{ true }, delivered;
    // Atomic because the job's thread counts up while the test's thread reads.
    std::atomic<int> deliveries{ 0 };
    std::function<void()> afterDelivery;      // runs on the job's thread, set before the first request
    std::unique_ptr<SessionStatsQuery> query; // goes before the pool
};
} // namespace

TEST_F (SessionStatsQueryTest, FillsTotalsNotesAndSummaryOfTheRange)
{
    ASSERT_TRUE (disk.store.insertSessionStats (session (1000.0, 300.0)));
    ASSERT_TRUE (
        disk.store.insertPitchStats (passage (1010.0, 9.0f, { note (60, 1010.0, 2.0f), note (76, 1012.0, 6.0f) })));
    ASSERT_TRUE (disk.store.insertPitchStats (passage (5000.0, 3.0f, { note (40, 5000.0, 3.0f) }))); // outside
    auto& q = makeQuery();
    q.setRange ({ 900.0, 1500.0 });
    q.setDisplayTransposition (-2); // shown notes lie two semitones above the stored ones
    runToEnd (q);

    const auto& r = q.shown();
    EXPECT_EQ (r.sessionTotals.count, 1);
    EXPECT_DOUBLE_EQ (r.sessionTotals.duration, 300.0);
    EXPECT_EQ (r.tunerTotals.count, 1);
    ASSERT_EQ (r.noteStats.inNoteOrder.size(), 2u);
    EXPECT_EQ (r.lowOctave, 4);  // 62 / 12 - 1
    EXPECT_EQ (r.highOctave, 5); // 78 / 12 - 1
    // The sum of the notes' 2 and 6 seconds, not the 9 given for the passage; the mean is 8 / 2.
    EXPECT_FLOAT_EQ (r.totalNoteTime, 8.0f);
    EXPECT_FLOAT_EQ (r.meanNoteTime, 4.0f);
    EXPECT_FLOAT_EQ (r.shortestNoteTime, 2.0f);
    EXPECT_FLOAT_EQ (r.longestNoteTime, 6.0f);
    EXPECT_FALSE (r.eventMissing);
}

TEST_F (SessionStatsQueryTest, EmptyRangesMissingEventsAndAClosedStoreGiveEmptyFigures)
{
    ASSERT_TRUE (disk.store.insertSessionStats (session (1000.0, 300.0)));
    ASSERT_TRUE (disk.store.insertPitchStats (passage (1010.0, 9.0f, { note (60, 1010.0, 2.0f) })));
    auto& q = makeQuery();

    struct Case
    {
        const char* what;
        TimestampRange range;
        juce::int64 eventId;
        bool closeStore;
        bool missing;
    };
    // The row that closes the store has to stay last, as nothing opens it again.
    const Case cases[] = {
        { "a range without notes", { 3000.0, 4000.0 }, 0, false, false },
        { "an event id not stored", {}, 77, false, true },
        { "an event with the store closed", {}, 1, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.closeStore)
            disk.store.closeDatabase();
        q.setRange (c.range);
        q.setEventId (c.eventId);
        runToEnd (q);
        const auto& r = q.shown();
        EXPECT_EQ (r.eventMissing, c.missing);
        EXPECT_EQ (r.tunerTotals.count, 0);
        EXPECT_EQ (r.sessionTotals.count, 0);
        EXPECT_TRUE (r.noteStats.inNoteOrder.empty());
        // Empty figures are not all zero: both octaves are 3, and the shortest and longest times
        // are 1 and 2.
        EXPECT_EQ (r.lowOctave, 3);
        EXPECT_EQ (r.highOctave, 3);
        EXPECT_FLOAT_EQ (r.shortestNoteTime, 1.0f);
        EXPECT_FLOAT_EQ (r.longestNoteTime, 2.0f);
        EXPECT_EQ (r.event.id, -1);
        EXPECT_EQ (q.getRange(), c.range);
    }
}

TEST_F (SessionStatsQueryTest, AStoredEventGivesItsSpanAndOnlyItsNotes)
{
    ASSERT_TRUE (disk.store.insertPitchStats (passage (1010.0, 5.0f, { note (60, 1010.0, 5.0f) })));
    ASSERT_TRUE (disk.store.insertPitchStats (passage (9000.0, 5.0f, { note (70, 9000.0, 5.0f) })));
    TimedEventInfo event;
    event.startTimestamp = 1000.0;
    event.endTimestamp = 1600.0;
    event.name = "Scales";
    event.eventType = "manual";
    const auto id = disk.store.insertUpdateTimedEvent (event);
    ASSERT_GT (id, 0);

    // No range is set here: it comes from the event's own start and end, and that span leaves out
    // note 70 at 9000.
    auto& q = makeQuery();
    q.setEventId (id);
    runToEnd (q);
    EXPECT_EQ (q.shown().event.name, "Scales");
    EXPECT_EQ (q.getRange(), (TimestampRange{ 1000.0, 1600.0 }));
    ASSERT_EQ (q.shown().noteStats.inNoteOrder.size(), 1u);
    EXPECT_EQ (q.shown().noteStats.inNoteOrder[0].note, 60);
}

TEST_F (SessionStatsQueryTest, ARequestDuringAJobIsDroppedAndTheInputsStayUsable)
{
    ASSERT_TRUE (disk.store.insertPitchStats (passage (1010.0, 5.0f, { note (60, 1010.0, 5.0f) })));
    auto& q = makeQuery();
    q.setRange ({ 900.0, 1500.0 });
    release.reset();
    holdJobs();
    ASSERT_EQ (q.request (true, &pool), SessionStatsQuery::Request::queued);
    // From here on the job is known to be on the pool's thread, stopped before its query.
    ASSERT_TRUE (started.wait (5000));

    // While the job is held the message thread neither waits nor queues a second job.
    EXPECT_EQ (q.request (true, &pool), SessionStatsQuery::Request::busy);
    // The note at 1010 lies in the old and the new range, so the final count of 1 does not depend
    // on which of them the job used.
    q.setRange ({ 950.0, 1500.0 });
    EXPECT_EQ (q.getRange().start, 950.0);
    q.editShown ([] (DetailStatsResults& r) { r.sortColumn = DetailStatsResults::sortByTime; });
    EXPECT_FALSE (q.takeResults());

    release.signal();
    ASSERT_TRUE (delivered.wait (5000));
    // Waits for the job to leave the pool, so that the count read next can no longer change.
    pool.removeAllJobs (false, 5000);
    EXPECT_EQ (deliveries.load(), 1);
    ASSERT_TRUE (q.takeResults());
    EXPECT_EQ (q.shown().noteStats.inNoteOrder.size(), 1u);
}

TEST_F (SessionStatsQueryTest, ARequestWhileTheLastJobIsStillReportingRunsAndDelivers)
{
    // A finished job stays in the pool until its report returns; the request made
    // in that moment must not be lost (nor leave the query busy for good).
    juce::WaitableEvent reported, letReturn;
    afterDelivery = [&]
    {
        // Holds only the first report; the second has to pass straight through.
        if (deliveries.load() == 1)
        {
            reported.signal();
            letReturn.wait (5000);
        }
    };
    auto& q = makeQuery();
    ASSERT_EQ (q.request (true, &pool), SessionStatsQuery::Request::queued);
    ASSERT_TRUE (reported.wait (5000));
    // Signalled before the callback was held, so a wait of zero must find it.
    ASSERT_TRUE (delivered.wait (0));
    EXPECT_TRUE (q.takeResults());

    // The pool's one thread is still inside the first report, so this job can start only after
    // letReturn.
    EXPECT_EQ (q.request (true, &pool), SessionStatsQuery::Request::queued);
    letReturn.signal();
    EXPECT_TRUE (delivered.wait (30000));
    EXPECT_EQ (deliveries.load(), 2);
    // Not busy, although the second results have not been taken.
    EXPECT_FALSE (q.isBusy());
}

TEST_F (SessionStatsQueryTest, ALiveQueryRunsOnlyForNewPassagesAndMovesItsEndToNow)
{
    auto& q = makeQuery();
    q.setLive (true);
    // Starts with an empty span; the run moves its end to the clock's 2000.
    q.setRange ({ 1000.0, 1000.0 });
    runToEnd (q);
    EXPECT_EQ (q.getRange(), (TimestampRange{ 1000.0, 2000.0 }));
    EXPECT_EQ (q.request (false, &pool), SessionStatsQuery::Request::unchanged);
    EXPECT_FALSE (q.hasNewPassages());

    // Its time, 1500, lies inside the span already queried: being newly stored is what counts, not
    // being later than the old end.
    ASSERT_TRUE (disk.store.insertPitchStats (passage (1500.0, 5.0f, { note (64, 1500.0, 5.0f) })));
    now = 2500.0;
    EXPECT_TRUE (q.hasNewPassages());
    runToEnd (q, false);
    EXPECT_EQ (q.getRange(), (TimestampRange{ 1000.0, 2500.0 }));
    EXPECT_EQ (q.shown().noteStats.inNoteOrder.size(), 1u);
    EXPECT_EQ (q.request (false, &pool), SessionStatsQuery::Request::unchanged);
}

TEST_F (SessionStatsQueryTest, TheListOptionsOfTheShownRecordCarryOverAndFilterShortNotes)
{
    ASSERT_TRUE (
        disk.store.insertPitchStats (passage (1010.0, 5.0f, { note (60, 1010.0, 0.5f), note (62, 1011.0, 3.0f) })));
    auto& q = makeQuery();
    q.setRange ({ 900.0, 1500.0 });
    // Edited before the first request: the options must survive when the job's results replace
    // this record.
    q.editShown (
        [] (DetailStatsResults& r)
        {
            r.hideShortNotes = true;
            r.timeOrder = 1;
        });
    runToEnd (q);
    EXPECT_TRUE (q.shown().hideShortNotes);
    EXPECT_EQ (q.shown().timeOrder, 1);
    // The 0.5 second note is dropped and the 3 second note stays.
    ASSERT_EQ (q.shown().noteStats.inNoteOrder.size(), 1u);
    EXPECT_EQ (q.shown().noteStats.inNoteOrder[0].note, 62);
}

TEST_F (SessionStatsQueryTest, DestroyingTheQueryWaitsForARunningJobAndDropsAQueuedOne)
{
    auto& q = makeQuery();
    release.reset();
    holdJobs();
    ASSERT_EQ (q.request (true, &pool), SessionStatsQuery::Request::queued);
    ASSERT_TRUE (started.wait (5000));
    // The reset below blocks this thread, so another one has to release the job. The short sleep
    // gives the destructor time to start waiting first.
    std::thread releaser (
        [this]
        {
            juce::Thread::sleep (20);
            release.signal();
        });
    query.reset(); // returns only once the held job has finished
    releaser.join();
    // The held job still reports, so the callback must stay usable while the query is being
    // destroyed.
    EXPECT_EQ (deliveries.load(), 1);

    // A job still waiting behind another is taken off the queue.
    juce::WaitableEvent blockerGo;
    // Occupies the pool's only thread, so that the next query's job can do no more than queue.
    pool.addJob ([&blockerGo] { blockerGo.wait (5000); });
    auto& q2 = makeQuery();
    ASSERT_EQ (q2.request (true, &pool), SessionStatsQuery::Request::queued);
    query.reset();
    blockerGo.signal();
    // Empties the pool before blockerGo goes out of scope, since the blocker holds a reference to
    // it.
    pool.removeAllJobs (false, 5000);
    EXPECT_EQ (deliveries.load(), 1);
}
