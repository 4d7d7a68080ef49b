#pragma once

#include "state/StatsRecords.h"

#include <functional>
#include <juce_core/juce_core.h>
#include <memory>

class StatsManager;

/** The per-note statistics of a time range, fetched on a thread pool for a view
    that shows them on the message thread.

    At most one job is in flight: request() sets the in-flight flag when it queues
    the job, and a request while it is set is dropped. The job fills the pending
    results only; the owner reads only the shown results; the swap of the two and
    every reading hold the results lock. After the swap the job clears the flag
    and calls resultsReady on its worker thread; the owner hands that on to its
    message thread (an AsyncUpdater).

    The job shares its buffers with this object rather than pointing at it, so the
    owner may go while a query runs: the destructor returns at once and the job,
    when it ends, delivers nothing. The statistics store must outlive the job (the
    controller ends every pool job before it deletes the store).

    request(), isInFlight() and readShown() may be called from any thread; the
    owner's message thread is the usual caller. */
class NoteStatsRangeQuery
{
public:
    /** Fills the results with the notes of [start, end) in seconds since 1970 (end
        0: no end); false when the store could not answer. Runs on the worker. */
    using Source = std::function<bool (double start, double end, NoteStatsAggrResults&)>;

    /** Every note of the store's tuner passages, whatever its duration. */
    static Source fromStore (StatsManager& store);

    /** resultsReady: called on the worker thread after each swap, never after
        this object's destructor has returned. */
    explicit NoteStatsRangeQuery (std::function<void()> resultsReady);
    ~NoteStatsRangeQuery();

    /** Queues one query of [start, end) on the pool. False, with nothing queued,
        while a job is in flight or without a source. */
    bool request (juce::ThreadPool& pool, Source source, double start, double end);

    /** A job has been queued and has not yet swapped its results in. */
    bool isInFlight() const noexcept;

    /** The results the last job swapped in and the range start they were asked
        for (0 before any job); called with the results lock held. */
    void readShown (const std::function<void (const NoteStatsAggrResults&, double rangeStart)>& reader) const;

private:
    struct Shared;
    class Job;
    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (NoteStatsRangeQuery)
};
