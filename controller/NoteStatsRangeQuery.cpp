#include "controller/NoteStatsRangeQuery.h"

#include "state/StatsManager.h"

#include <atomic>
#include <mutex>
#include <utility>

struct NoteStatsRangeQuery::Shared
{
    explicit Shared (std::function<void()> ready)
        : resultsReady (std::move (ready))
    {
    }

    // resultsLock guards the swap and every reading of shown; pending and
    // pendingStart belong to the job that is in flight.
    juce::CriticalSection resultsLock;
    NoteStatsAggrResults shown, pending;
    double shownStart = 0.0, pendingStart = 0.0;

    std::atomic<bool> inFlight{ false };

    // Held while the job calls resultsReady and while the owner detaches, so that
    // no call begins or lingers once the owner's destructor has returned.
    std::mutex deliveryMutex;
    bool detached = false;
    std::function<void()> resultsReady;
};

class NoteStatsRangeQuery::Job : public juce::ThreadPoolJob
{
public:
    Job (std::shared_ptr<Shared> s, Source q, double rangeStart, double rangeEnd)
        : juce::ThreadPoolJob ("NoteStatsRangeQuery")
        , shared (std::move (s))
        , source (std::move (q))
        , start (rangeStart)
        , end (rangeEnd)
    {
    }

    JobStatus runJob() override
    {
        auto& s = *shared;
        s.pending = {};
        s.pendingStart = start;
        source (start, end, s.pending);
        {
            const juce::ScopedLock lock (s.resultsLock);
            std::swap (s.shown, s.pending);
            std::swap (s.shownStart, s.pendingStart);
        }
        // Cleared before the owner hears of it, so that the owner may queue the
        // next query straight from its notice.
        s.inFlight = false;

        const std::lock_guard<std::mutex> delivery (s.deliveryMutex);
        if (!s.detached && s.resultsReady)
            s.resultsReady();
        return jobHasFinished;
    }

private:
    std::shared_ptr<Shared> shared;
    Source source;
    double start, end;
};

NoteStatsRangeQuery::Source NoteStatsRangeQuery::fromStore (StatsManager& store)
{
    return [&store] (double start, double end, NoteStatsAggrResults& results)
    { return store.getAggregateNoteStatsForTimeRange (start, end, results, 0.0f); };
}

NoteStatsRangeQuery::NoteStatsRangeQuery (std::function<void()> resultsReady)
    : shared (std::make_shared<Shared> (std::move (resultsReady)))
{
}

NoteStatsRangeQuery::~NoteStatsRangeQuery()
{
    // A job still queued or running keeps the buffers alive through its own
    // reference and finds the owner gone when it ends.
    const std::lock_guard<std::mutex> delivery (shared->deliveryMutex);
    shared->detached = true;
}

bool NoteStatsRangeQuery::request (juce::ThreadPool& pool, Source source, double start, double end)
{
    if (!source)
        return false;
    bool expected = false;
    if (!shared->inFlight.compare_exchange_strong (expected, true))
        return false;
    pool.addJob (new Job (shared, std::move (source), start, end), true);
    return true;
}

bool NoteStatsRangeQuery::isInFlight() const noexcept
{
    return shared->inFlight;
}

void NoteStatsRangeQuery::readShown (
    const std::function<void (const NoteStatsAggrResults&, double rangeStart)>& reader) const
{
    const juce::ScopedLock lock (shared->resultsLock);
    reader (shared->shown, shared->shownStart);
}
