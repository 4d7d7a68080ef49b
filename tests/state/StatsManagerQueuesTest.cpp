// The rings, the worker thread and the direct path without a worker.
#include "StatsTestSupport.h"
#include "state/StatsRecordRing.h"

#include <limits>
#include <thread>

using namespace statstest;

namespace
{
// Polls every 10 ms for about five seconds at most. The final check outside the loop catches a
// condition that became true during the last sleep.
bool waitFor (const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i)
    {
        if (condition())
            return true;
        juce::Thread::sleep (10);
    }
    return condition();
}

// Counts what has reached the database, not what is still queued. With a worker in use, the tests
// therefore call this after stopWorkerThread.
int storedSessions (StatsManager& store)
{
    SessionStatsAggrResults r;
    store.getAggregateSessionStatsForTimeRange (0, 0, r);
    return r.count;
}
} // namespace

// All four places can be used, and the refused 99 must leave no trace. One pop frees one place, so
// pushing 4 makes the ring wrap around while 1, 2 and 3 are still waiting in front of it.
TEST (StatsRecordRing, RefusesWhenFullAndKeepsOrder)
{
    StatsRecordRing<int, 4> ring;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (ring.push (i));
    EXPECT_FALSE (ring.push (99));

    int value = -1;
    ASSERT_TRUE (ring.pop (value));
    EXPECT_EQ (value, 0);
    EXPECT_TRUE (ring.push (4));
    for (int expected = 1; expected <= 4; ++expected)
    {
        ASSERT_TRUE (ring.pop (value));
        EXPECT_EQ (value, expected);
    }
    EXPECT_FALSE (ring.pop (value));
    EXPECT_TRUE (ring.isEmpty());
}

TEST (StatsRecordRing, OneProducerOneConsumerLoseNothingAccepted)
{
    StatsRecordRing<juce::String, 32> ring;
    std::vector<int> accepted, received;
    std::atomic<bool> done{ false };

    std::thread consumer (
        [&]
        {
            juce::String s;
            // The order of the two checks matters. Once done is seen as true no further push can
            // come, so an empty ring is then really finished. Asked the other way round, the last
            // records could arrive between the two checks and be left behind.
            while (!done.load() || !ring.isEmpty())
                if (ring.pop (s))
                    received.push_back (s.getIntValue());
        });
    for (int i = 0; i < 20000; ++i)
        if (ring.push (juce::String (i)))
            accepted.push_back (i);
    done = true;
    consumer.join();

    // Pushes refused by a full ring are not in accepted, so this checks order and completeness of
    // the accepted ones alone. Both vectors may be compared without a lock because the consumer
    // has been joined.
    EXPECT_EQ (received, accepted);
}

TEST (StatsQueues, WithoutAWorkerRecordsAreWrittenAtOnce)
{
    StoreOnDisk disk;
    auto& store = disk.store;
    ASSERT_FALSE (store.isWorkerRunning());

    EXPECT_TRUE (store.pushSessionStats (session (1000.0, 10.0)));
    EXPECT_TRUE (store.pushMetStats ({ 1000.0, 5.0f, 90.0 }));
    EXPECT_TRUE (store.pushRecordStats ({ 1000.0, 3.0, 1 }));
    KavoAudio::TonegenPitchStatsInfo tone;
    tone.timestamp = 1000.0;
    tone.duration = 2.0f;
    EXPECT_TRUE (store.pushTonegenPitchStats (tone));
    store.pushPitchStats (passage (1000.0, 2.0f, { note (60, 1000.0, 2.0f) }));

    EXPECT_EQ (storedSessions (store), 1);
    EXPECT_EQ (store.storedPassageCount.load(), 1);
    MetStatsAggrResults met;
    store.getAggregateMetStatsForTimeRange (0, 0, met);
    EXPECT_EQ (met.count, 1);
    TonegenPitchStatsAggrResults toneResults;
    store.getAggregateTonegenPitchGroupStatsForTimeRange (0, 0, toneResults);
    EXPECT_EQ (toneResults.count, 1);
}

TEST (StatsQueues, TheWorkerOpensTheDatabaseAndWritesEveryQueuedKind)
{
    mvtest::TempFolder folder;
    StatsManager store;
    store.startWorkerThread();
    ASSERT_TRUE (store.isWorkerRunning());
    // Here the worker does the opening, so the call may return before the database is ready. That
    // is why the test waits for isDatabaseOpen before it pushes anything.
    store.initDatabase ((folder / ".stats.db").getFullPathName());
    ASSERT_TRUE (waitFor ([&] { return store.isDatabaseOpen(); }));

    for (int i = 0; i < 10; ++i)
    {
        EXPECT_TRUE (store.pushSessionStats (session (1000.0 + i, 10.0)));
        EXPECT_TRUE (store.pushMetStats ({ 1000.0 + i, 5.0f, 90.0 }));
        EXPECT_TRUE (store.pushRecordStats ({ 1000.0 + i, 3.0, 0 }));
        store.pushPitchStats (passage (1000.0 + i, 0.5f, { note (60, 1000.0 + i, 0.5f) }));
    }
    // One broken record in the stream is refused alone.
    EXPECT_TRUE (store.pushSessionStats (session (-1.0, 10.0)));

    // This waits for the passages alone. Sessions, metronome records and recordings may still be
    // queued at this point, so the counts below rely on stopWorkerThread writing out what is left
    // before it returns.
    EXPECT_TRUE (waitFor ([&] { return store.storedPassageCount.load() == 10; }));
    store.stopWorkerThread();
    EXPECT_EQ (storedSessions (store), 10);
    RecStatsAggrResults rec;
    store.getAggregateRecordStatsForTimeRange (0, 0, rec);
    EXPECT_EQ (rec.count, 10);
    MetStatsAggrResults met;
    store.getAggregateMetStatsForTimeRange (0, 0, met);
    EXPECT_EQ (met.count, 10);
}

TEST (StatsQueues, AFullRingDropsRecordsAndEveryAcceptedOneIsStored)
{
    StoreOnDisk disk;
    auto& store = disk.store;
    store.startWorkerThread();

    int accepted = 0;
    {
        // While the test holds the store's lock the worker can take at most one
        // round of records out of the ring, then waits; the ring then fills up.
        const juce::ScopedLock sl (store.getLock());
        for (int i = 0; i < 100; ++i)
            if (store.pushSessionStats (session (1000.0 + i, 1.0)))
                ++accepted;
    }
    // The lower bound is a full ring. The upper bound adds one more ring's worth, which the worker
    // may have taken out before it had to wait for the lock.
    EXPECT_GE (accepted, static_cast<int> (StatsManager::ringCapacity));
    EXPECT_LE (accepted, 2 * static_cast<int> (StatsManager::ringCapacity));

    // The lock must be released by now, because the worker needs it to write the remaining records
    // while it is being stopped.
    store.stopWorkerThread();
    EXPECT_EQ (storedSessions (store), accepted);
}

TEST (StatsQueues, PassagesFromTwoAnalysisThreadsAreAllStored)
{
    StoreOnDisk disk;
    auto& store = disk.store;
    store.startWorkerThread();

    // The two threads use separate time bases, so no two passages share a start. The short sleeps
    // vary how the pushes interleave, and since the push result is not looked at, a lost passage
    // would show in the final count of 200.
    const auto produce = [&store] (double base)
    {
        for (int i = 0; i < 100; ++i)
        {
            store.pushPitchStats (passage (base + i, 0.2f, { note (60, base + i, 0.2f) }));
            juce::Thread::sleep (i % 10 == 0 ? 1 : 0);
        }
    };
    std::thread main (produce, 10000.0), tracking (produce, 20000.0);
    main.join();
    tracking.join();
    store.stopWorkerThread();

    PitchStatsAggrResults all;
    ASSERT_TRUE (store.getAggregatePitchGroupStatsForTimeRange (0, 0, all));
    EXPECT_EQ (all.count, 200);
    EXPECT_EQ (store.storedPassageCount.load(), 200);
}

TEST (StatsQueues, ABrokenRecordInABatchCostsOnlyItself)
{
    StoreOnDisk disk;
    auto& store = disk.store;
    store.startWorkerThread();
    {
        // Everything lands in the worker's next batch or two while the lock is held.
        const juce::ScopedLock sl (store.getLock());
        for (int i = 0; i < 5; ++i)
            store.pushPitchStats (passage (1000.0 + i, 1.0f, { note (60, 1000.0 + i, 1.0f) }));
        // Note 62 occurs in the broken passage alone, so anything left of it would appear as a
        // third entry in the note list.
        auto broken = passage (2000.0, 1.0f, { note (62, 2000.0, 1.0f) });
        broken.notes[0].avgOffset = std::numeric_limits<float>::quiet_NaN();
        store.pushPitchStats (broken);
        for (int i = 0; i < 5; ++i)
            store.pushPitchStats (passage (3000.0 + i, 1.0f, { note (64, 3000.0 + i, 1.0f) }));
        store.pushSessionStats (session (1000.0, 5.0));
        store.pushSessionStats (session (std::numeric_limits<double>::quiet_NaN(), 5.0));
        store.pushSessionStats (session (3000.0, 5.0));
    }
    store.stopWorkerThread();

    // Three sessions were pushed and the one with a NaN start was refused, which leaves 2. Of the
    // eleven passages ten remain.
    EXPECT_EQ (storedSessions (store), 2);
    EXPECT_EQ (store.storedPassageCount.load(), 10);
    PitchStatsAggrResults pitch;
    ASSERT_TRUE (store.getAggregatePitchGroupStatsForTimeRange (0, 0, pitch));
    EXPECT_EQ (pitch.count, 10);
    // The summaries hold the kept passages only: no note of the broken one.
    NoteStatsAggrResults notes;
    ASSERT_TRUE (store.getAggregateNoteStatsForTimeRange (0, 0, notes, 0.0f));
    ASSERT_EQ (notes.inNoteOrder.size(), 2u);
    EXPECT_EQ (notes.byNote.at (60).count, 5);
    EXPECT_EQ (notes.byNote.at (64).count, 5);
}
