#include "controller/NoteStatsRangeQuery.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

// The query as a view drives it: requests from its timer and its reset, the job on
// a pool thread, the results read back under the lock. The stand-in source blocks
// until the test opens its gate, so the test decides when a job is in flight.
namespace
{
struct GatedSource
{
    juce::WaitableEvent gate{ true }; // manual reset: once open, it stays open
    juce::WaitableEvent entered;
    std::atomic<int> calls{ 0 }, running{ 0 }, mostRunning{ 0 };

    NoteStatsRangeQuery::Source make()
    {
        return [this] (double start, double, NoteStatsAggrResults& results)
        {
            const int now = ++running;
            for (int seen = mostRunning; now > seen && !mostRunning.compare_exchange_weak (seen, now);)
            {
            }
            ++calls;
            entered.signal();
            gate.wait();
            KavoAudio::NoteStatsInfo info;
            info.note = (int)start;
            info.inTuneRatio = 0.5f;
            results.byNote[info.note] = info;
            results.inNoteOrder.push_back (info);
            --running;
            return true;
        };
    }
};

int shownNote (const NoteStatsRangeQuery& query, double& start)
{
    int note = -1;
    query.readShown (
        [&] (const NoteStatsAggrResults& r, double s)
        {
            note = r.byNote.empty() ? -1 : r.byNote.begin()->first;
            start = s;
        });
    return note;
}
} // namespace

TEST (NoteStatsRangeQueryConcurrency, RapidRequestsKeepOneJobInFlight)
{
    juce::ThreadPool pool (4);
    GatedSource source;
    std::atomic<int> delivered{ 0 };
    NoteStatsRangeQuery query ([&delivered] { ++delivered; });

    EXPECT_FALSE (query.request (pool, {}, 1.0, 0.0)) << "no source, no job";
    EXPECT_FALSE (query.isInFlight());

    ASSERT_TRUE (query.request (pool, source.make(), 60.0, 0.0));
    ASSERT_TRUE (source.entered.wait (5000));
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE (query.request (pool, source.make(), 70.0, 0.0));
    EXPECT_EQ (pool.getNumJobs(), 1);
    EXPECT_TRUE (query.isInFlight());
    double start = -1.0;
    EXPECT_EQ (shownNote (query, start), -1) << "nothing shown before the first swap";

    // With the gate open, two threads request as fast as they can while the jobs
    // run and swap: every accepted request is one job, and never two at once.
    source.gate.signal();
    std::atomic<int> accepted{ 1 };
    // On a loaded machine the first job may outlast a fixed number of requests: they
    // go on until one more is accepted (or a generous bound passes).
    const auto giveUp = juce::Time::getMillisecondCounter() + 10000;
    auto requester = [&]
    {
        for (int i = 0; i < 2000 || (accepted.load() < 2 && juce::Time::getMillisecondCounter() < giveUp); ++i)
        {
            if (query.request (pool, source.make(), 62.0, 0.0))
                ++accepted;
            double s = 0.0;
            shownNote (query, s);
        }
    };
    std::thread other (requester);
    requester();
    other.join();
    while (query.isInFlight())
        std::this_thread::yield();
    pool.removeAllJobs (false, 5000); // waits for the last job to return

    EXPECT_EQ (source.mostRunning, 1);
    EXPECT_EQ (source.calls, accepted.load());
    EXPECT_EQ (delivered, accepted.load());
    EXPECT_GT (accepted, 1);
    EXPECT_EQ (shownNote (query, start), 62);
    EXPECT_EQ (start, 62.0) << "the results carry the range they were asked for";
}

TEST (NoteStatsRangeQueryConcurrency, OwnerGoneWhileTheJobIsBlockedGetsNothing)
{
    juce::ThreadPool pool (2);
    GatedSource source;
    std::atomic<int> delivered{ 0 };
    auto query = std::make_unique<NoteStatsRangeQuery> ([&delivered] { ++delivered; });

    ASSERT_TRUE (query->request (pool, source.make(), 60.0, 0.0));
    ASSERT_TRUE (source.entered.wait (5000));
    query.reset(); // returns at once: the job keeps the buffers it writes

    source.gate.signal();
    EXPECT_TRUE (pool.removeAllJobs (false, 5000));
    EXPECT_EQ (source.calls, 1);
    EXPECT_EQ (delivered, 0);
}
