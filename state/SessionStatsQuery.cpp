/*
 * Runs the statistics queries for a time range or a stored event, on a thread pool or directly on
 * the caller's thread. request() decides whether a run is due, run() copies the settings, queries
 * the store and leaves a finished record, and takeResults() swaps that record in as the shown one.
 * The lock guards the settings and both records but is not held during the queries, so setters
 * need not wait for them.
 */
#include "state/SessionStatsQuery.h"

#include "state/StatsManager.h"

// Forwards to the owner by reference, which is why the destructor has to remove or await its jobs.
class SessionStatsQuery::Job : public juce::ThreadPoolJob
{
public:
    explicit Job (SessionStatsQuery& q)
        : juce::ThreadPoolJob ("SessionStatsQuery")
        , owner (q)
    {
    }
    JobStatus runJob() override
    {
        owner.run();
        return jobHasFinished;
    }

private:
    SessionStatsQuery& owner;
};

bool SessionStatsQuery::JobSlot::isInPool() const
{
    // A slot that was never used has no pool and counts as free.
    return pool != nullptr && pool->contains (job.get());
}

SessionStatsQuery::SessionStatsQuery (std::function<StatsManager*()> s, std::function<double()> clock,
                                      std::function<void()> ready)
    : store (std::move (s))
    , wallClock (std::move (clock))
    , onResultsReady (std::move (ready))
    , shownResults (std::make_unique<DetailStatsResults>())
    , workingResults (std::make_unique<DetailStatsResults>())
{
    for (auto& slot : jobSlots)
        slot.job = std::make_unique<Job> (*this);
}

SessionStatsQuery::~SessionStatsQuery()
{
    // A job not started yet is taken off the queue; one that runs is waited for,
    // since it works on this object.
    for (auto& slot : jobSlots)
        if (slot.pool != nullptr)
            slot.pool->removeJob (slot.job.get(), false, -1);
}

void SessionStatsQuery::setRange (TimestampRange r)
{
    const juce::ScopedLock sl (lock);
    range = r;
}

TimestampRange SessionStatsQuery::getRange() const
{
    const juce::ScopedLock sl (lock);
    return range;
}

void SessionStatsQuery::setEventId (juce::int64 id)
{
    const juce::ScopedLock sl (lock);
    eventId = id;
}

juce::int64 SessionStatsQuery::getEventId() const
{
    const juce::ScopedLock sl (lock);
    return eventId;
}

void SessionStatsQuery::setLive (bool shouldBeLive)
{
    const juce::ScopedLock sl (lock);
    live = shouldBeLive;
}

bool SessionStatsQuery::isLive() const
{
    const juce::ScopedLock sl (lock);
    return live;
}

void SessionStatsQuery::setDisplayTransposition (int semitones)
{
    const juce::ScopedLock sl (lock);
    displayTransposition = semitones;
}

// Compares counts without starting anything; a missing store means nothing new.
bool SessionStatsQuery::hasNewPassages() const
{
    auto* s = store ? store() : nullptr;
    return s != nullptr && s->storedPassageCount.load() > seenPassageCount.load();
}

// Returns without recording the count when it refuses, so the passages still register as new at
// the next attempt. With 12 seen and 12 stored, only a forced request goes ahead.
SessionStatsQuery::Request SessionStatsQuery::request (bool force, juce::ThreadPool* pool)
{
    auto* s = store ? store() : nullptr;
    const juce::int64 count = s != nullptr ? s->storedPassageCount.load() : 0;
    if (busy.load())
        return Request::busy;
    if (!force && count <= seenPassageCount.load())
        return Request::unchanged;

    // Two slots are needed because run() clears busy before its job has left the pool. A request
    // made in that gap, for instance from onResultsReady, takes the other slot.
    auto* slot = pool == nullptr           ? nullptr
                 : !jobSlots[0].isInPool() ? &jobSlots[0]
                 : !jobSlots[1].isInPool() ? &jobSlots[1]
                                           : nullptr;
    if (pool != nullptr && slot == nullptr)
        return Request::busy;

    seenPassageCount = count;
    // Set before the job is added, so that a second request before it starts is dropped.
    busy = true;
    // Without a pool the query is already finished when this returns, callback included.
    if (pool == nullptr)
    {
        run();
        return Request::queued;
    }
    // Remembered so that isInPool() and the destructor know where to look for the job.
    slot->pool = pool;
    // The false keeps the pool from deleting the job, which belongs to the slot and is reused.
    pool->addJob (slot->job.get(), false);
    return Request::queued;
}

void SessionStatsQuery::run()
{
    TimestampRange r;
    juce::int64 id = 0;
    bool isLiveQuery = false;
    int transposition = 0;
    auto results = std::make_unique<DetailStatsResults>();
    {
        const juce::ScopedLock sl (lock);
        r = range;
        id = eventId;
        isLiveQuery = live;
        transposition = displayTransposition;
        // Starts from the list options of the shown record, so a new result keeps the user's
        // choices.
        results->copyListOptions (*shownResults);
    }
    if (beforeQuery)
        beforeQuery();

    auto* s = store ? store() : nullptr;
    // A live range is extended to the present at each run.
    if (isLiveQuery && wallClock)
        r.end = wallClock();

    bool queryNotes = s != nullptr;
    // A positive id selects a stored event, whose own start and end replace the range; otherwise
    // the range itself is queried.
    if (id <= 0)
    {
        if (s != nullptr)
            s->getAggregateSessionStatsForTimeRange (r.start, r.end, results->sessionTotals);
    }
    else
    {
        // A missing event leaves the figures empty: the range (0, 0) would read as
        // "everything stored".
        const auto event = s != nullptr && s->isDatabaseOpen() ? s->getTimedEvent (id) : std::nullopt;
        if (event.has_value())
        {
            results->event = *event;
            r = { event->startTimestamp, event->endTimestamp };
        }
        else
        {
            results->eventMissing = true;
            queryNotes = false;
        }
    }

    // Read again because passages may have arrived since the request. Reading it ahead of the note
    // queries means that one stored during them still counts as new.
    if (s != nullptr)
        seenPassageCount = s->storedPassageCount.load();
    if (queryNotes)
    {
        s->getAggregateNoteStatsForTimeRange (r.start, r.end, results->noteStats,
                                              results->hideShortNotes ? 1.0f : 0.0f);
        s->getAggregatePitchGroupStatsForTimeRange (r.start, r.end, results->tunerTotals);
    }
    results->summariseNotes (transposition);

    {
        const juce::ScopedLock sl (lock);
        // Replaces an earlier result that nobody has taken yet.
        workingResults = std::move (results);
        // Only what the query moved goes back: the start may have been changed meanwhile.
        if (isLiveQuery)
            range.end = r.end;
        if (id > 0 && !workingResults->eventMissing)
            range = r;
        resultsReady = true;
    }
    // Cleared before the callback, so the callback can request the next run.
    busy = false;
    if (onResultsReady)
        onResultsReady();
}

bool SessionStatsQuery::takeResults()
{
    const juce::ScopedLock sl (lock);
    if (!resultsReady.load())
        return false;
    // The swap makes the new record the shown one; the old one waits in workingResults until the
    // next run replaces it.
    std::swap (shownResults, workingResults);
    resultsReady = false;
    return true;
}

// The edit runs with the lock held, so it should be brief: run() needs the same lock to copy
// options and to deliver.
void SessionStatsQuery::editShown (const std::function<void (DetailStatsResults&)>& edit)
{
    const juce::ScopedLock sl (lock);
    edit (*shownResults);
}
