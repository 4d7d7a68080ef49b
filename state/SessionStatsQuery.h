#pragma once

#include "state/DetailStatsResults.h"
#include "state/TimestampRange.h"

#include <atomic>
#include <functional>
#include <juce_core/juce_core.h>
#include <memory>

class StatsManager;

/** The session page's query and its double buffer. A query job copies the range,
    the event id and the list options under the lock, runs the store's queries
    without holding it (the store takes its own lock per statement), and writes
    its results and the moved range back under the lock, so that the message
    thread never waits for a query. Results reach the shown record only through
    takeResults(), which the owner calls on the message thread.

    One job at a time: a request while one is queued or running is dropped.
    Destroying the query removes a job that has not started and waits for one
    that runs. */
class SessionStatsQuery
{
public:
    /** store: may be null (everything stays empty); wallClock: seconds since 1970;
        resultsReady: called on the job's thread once results wait for takeResults(). */
    SessionStatsQuery (std::function<StatsManager*()> store, std::function<double()> wallClock,
                       std::function<void()> resultsReady);
    ~SessionStatsQuery();

    // The inputs; each read and write takes the lock.
    void setRange (TimestampRange);
    TimestampRange getRange() const;
    void setEventId (juce::int64 id);
    juce::int64 getEventId() const;
    /** A live query moves the range's end to now each time it runs. */
    void setLive (bool);
    bool isLive() const;
    /** Semitones between stored and shown notes, for the octave span. */
    void setDisplayTransposition (int semitones);

    enum class Request
    {
        queued,   // a job was added (or, without a pool, run here)
        busy,     // a job is under way; nothing was added
        unchanged // not forced and no new passage stored; nothing was added
    };
    /** Adds a job to the pool when forced or when the store's passage count grew
        since the last query, unless one is under way. Without a pool the query
        runs here and now. */
    Request request (bool force, juce::ThreadPool* pool);

    bool isBusy() const noexcept { return busy.load(); }
    bool hasResultsWaiting() const noexcept { return resultsReady.load(); }
    /** The passage count of the store when the last query was queued or ran. */
    juce::int64 getSeenPassageCount() const noexcept { return seenPassageCount.load(); }
    /** Whether the store stored passages since then. */
    bool hasNewPassages() const;

    /** Message thread: swaps the waiting results in; false when none wait. */
    bool takeResults();
    /** Message thread: the shown record. Change its list options only through
        editShown, which a running job may be reading. */
    const DetailStatsResults& shown() const noexcept { return *shownResults; }
    void editShown (const std::function<void (DetailStatsResults&)>& edit);

    /** Runs in the job before it queries, with no lock held; for tests. */
    std::function<void()> beforeQuery;

private:
    class Job;
    void run();

    std::function<StatsManager*()> store;
    std::function<double()> wallClock;
    std::function<void()> onResultsReady;

    mutable juce::CriticalSection lock; // guards the inputs and both records
    TimestampRange range;
    juce::int64 eventId = 0;
    bool live = false;
    int displayTransposition = 0;
    std::unique_ptr<DetailStatsResults> shownResults, workingResults;

    std::atomic<bool> busy{ false }, resultsReady{ false };
    std::atomic<juce::int64> seenPassageCount{ 0 };
    /** A job with the pool it was last added to. A finished job leaves its pool
        only after its run returns, a moment after it cleared busy, and the pool
        ignores a job it still holds: a request in that moment takes the other slot. */
    struct JobSlot
    {
        std::unique_ptr<Job> job;
        juce::ThreadPool* pool = nullptr;
        bool isInPool() const;
    };
    JobSlot jobSlots[2];

    JUCE_DECLARE_NON_COPYABLE (SessionStatsQuery)
};
