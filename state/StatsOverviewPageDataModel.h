#pragma once

#include "state/StatsRecords.h"

#include <atomic>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <functional>
#include <iosfwd>
#include <juce_core/juce_core.h>
#include <map>
#include <memory>
#include <set>
#include <vector>

class StatsManager;

/** A span of local calendar days, both ends included. */
struct DateRange
{
    using Date = boost::gregorian::date;

    Date first; // not-a-date in the empty selection
    Date last;  // equal to first for a single day

    DateRange() = default;
    DateRange (Date firstDay, Date lastDay)
        : first (firstDay)
        , last (lastDay)
    {
    }
    explicit DateRange (Date day)
        : first (day)
        , last (day)
    {
    }

    /** Neither date is set: what the views hold before their first selection. */
    bool isEmpty() const { return first.is_not_a_date() && last.is_not_a_date(); }
    /** Two real dates with first <= last: a range that can be fetched. */
    bool isComplete() const;

    /** By first, then by last. The day numbers are compared, which also orders the
        not-a-date value (the dates' own comparison treats it as equal to every day). */
    friend bool operator<(const DateRange& a, const DateRange& b);
    friend bool operator== (const DateRange& a, const DateRange& b);
    friend bool operator!= (const DateRange& a, const DateRange& b) { return !(a == b); }
};

/** "3 Mar 2024", or "3 Mar 2024 → 9 Mar 2024" for several days (diagnostics). */
std::ostream& operator<< (std::ostream& out, const DateRange& range);

/** The practice statistics of ranges of days, for every statistics view.

    A range's figures are fetched once by a job on the model's own thread pool and
    kept in a cache for the model's life; while a range's job is pending it is never
    started again. Answers reach the listeners through asynchronous calls on the
    message thread, never inside the call that asked for them.

    Everything public, the cache and the pending set belong to the message thread.
    A job touches no member: it works on copies made when it was queued (the range,
    the store, the session start) and on the store, whose every query takes the
    store's lock. The only state a job, its posted delivery and the destructor share
    is the `stopped` flag, owned jointly, so a delivery arriving after the model is
    gone does nothing. */
class StatsOverviewPageDataModel
{
public:
    /** The answer for one range. Copied whole between the job, the cache and the
        listeners; every record starts at its defaults, which a query that finds
        nothing leaves. */
    struct Data
    {
        DateRange range;
        double startTime = 0.0; // local midnight at the start of range.first, seconds since 1970
        double endTime = 0.0;   // startTime + the range's days x 86400
        StreakStatsResults streak;
        SessionStatsAggrResults sessionStats; // with a running session counted in for today
        /** When sessionStats was made to count the running session because none of
            its records was stored yet (seconds since 1970): the session is in the
            total up to then. 0 when the answer did not do that. */
        double sessionCountedUntil = 0.0;
        PitchStatsAggrResults pitchStats;
        PitchStatsAggrResults currentSessionPitchStats; // the running session, when it started in the range
        std::vector<TimedEventInfo> timedEvents;        // each with its own tuner aggregate
        MetStatsAggrResults metStats;
        TonegenPitchStatsAggrResults tonegenStats;
        RecStatsAggrResults recordStats;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** True at the first pending fetch made with showWorking, false once the last
            of them has been answered. */
        virtual void onDataModelWorkStatusChanged (bool working) { juce::ignoreUnused (working); }
        /** Every answer goes to every listener; filter by data.range. */
        virtual void onDataModelDataFetched (const Data& data) = 0;
    };

    /** Where the model finds what it reads besides the store's figures. */
    struct Sources
    {
        /** The store the jobs query, read on the message thread when a job is queued.
            Null (or a null function): AppState's store. A null store gives answers
            with every record at its defaults. */
        std::function<StatsManager*()> store;
        /** The wall clock in milliseconds since 1970, called on the pool threads (so
            it must be safe there). Null: the system clock. */
        std::function<juce::int64()> wallClockMillis;
    };

    /** sessionStart gives the running practice session's start (seconds since 1970,
        0 while none runs); it is read on the message thread when a job is queued,
        since the controller's session fields belong to that thread. */
    explicit StatsOverviewPageDataModel (std::function<double()> sessionStart, Sources sources = {});

    /** Drops listeners, pending ranges and the cache, then waits for a running job
        to finish; its delivery, and any cached answer still posted, then do nothing. */
    ~StatsOverviewPageDataModel();

    /** Asks for the answer for a range; it arrives later through
        onDataModelDataFetched. A range already pending is not asked again; a cached
        one is answered in a later message-thread turn. showWorking counts the fetch
        in the working state. An empty or reversed range is ignored. */
    void fetchDataForDate (const DateRange& range, bool showWorking);

    /** Copies the cached answer for a range into out; false (out untouched) when
        the range is not cached. Starts nothing. */
    bool tryFetchDataForDate (const DateRange& range, Data& out) const;

    /** Forgets the cached answer of a range, so that the next fetch runs a job
        (the page does this for today, whose figures keep growing). */
    void removeFromCache (const DateRange& range);

    /** A listener is added once; removing it is safe during a callback (a removed
        listener is not called again, also in the round under way). */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** The local calendar day of a time in seconds since 1970. */
    static DateRange::Date dayFromTimestamp (long seconds);

private:
    struct JobInput;
    static Data runJob (const JobInput& input);
    void deliver (Data data, bool showWorking);

    /** Calls the listeners in the order they were added, skipping any removed on the
        way; false when a callback destroyed the model (stop touching it). */
    template <typename Call>
    bool callListeners (Call&& call);

    // Declared first so that it is destroyed last, after everything a job could
    // still be posting into has been dropped.
    juce::ThreadPool pool;
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>> (false);
    std::set<DateRange> pendingRanges;
    std::map<DateRange, Data> cache;
    int workingCount = 0;
    std::vector<Listener*> listeners;

    std::function<double()> sessionStart;
    Sources sources;

    JUCE_DECLARE_NON_COPYABLE (StatsOverviewPageDataModel)
};
