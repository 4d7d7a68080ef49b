#include "state/StatsOverviewPageDataModel.h"

#include "state/AppState.h"
#include "state/StatsCalendar.h"
#include "state/StatsManager.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <juce_events/juce_events.h>
#include <ostream>

namespace
{
constexpr double secondsPerDay = 86400.0;
/** How close a range's start must lie to today's local midnight to count as today:
    the two are computed differently (offset of 00:00 UTC against the local time of
    now) and the latter carries the clock's milliseconds. */
constexpr double todayTolerance = 10.0;

/** The local time of a moment, through the process's TZ rules. */
std::tm localTimeOf (std::time_t t)
{
    std::tm local{};
    localtime_r (&t, &local);
    return local;
}

const boost::gregorian::date& unixEpochDay()
{
    static const boost::gregorian::date epoch (1970, 1, 1);
    return epoch;
}
} // namespace

//==============================================================================
bool DateRange::isComplete() const
{
    return !first.is_special() && !last.is_special() && !(last < first);
}

bool operator<(const DateRange& a, const DateRange& b)
{
    if (a.first.day_number() != b.first.day_number())
        return a.first.day_number() < b.first.day_number();
    return a.last.day_number() < b.last.day_number();
}

bool operator== (const DateRange& a, const DateRange& b)
{
    return a.first.day_number() == b.first.day_number() && a.last.day_number() == b.last.day_number();
}

std::ostream& operator<< (std::ostream& out, const DateRange& range)
{
    const auto writeDay = [&out] (const boost::gregorian::date& day)
    {
        if (day.is_special())
            out << "not-a-date";
        else
            out << day.day().as_number() << ' ' << day.month().as_short_string() << ' '
                << static_cast<int> (day.year());
    };
    writeDay (range.first);
    if (range.last.day_number() != range.first.day_number())
    {
        out << " \xe2\x86\x92 "; // a blank, U+2192 RIGHTWARDS ARROW, a blank
        writeDay (range.last);
    }
    return out;
}

//==============================================================================
struct StatsOverviewPageDataModel::JobInput
{
    DateRange range;
    StatsManager* store = nullptr;
    double sessionStart = 0.0; // 0: no session runs
    std::function<juce::int64()> wallClockMillis;
};

StatsOverviewPageDataModel::StatsOverviewPageDataModel (std::function<double()> sessionStartSource, Sources s)
    : sessionStart (std::move (sessionStartSource))
    , sources (std::move (s))
{
    if (sources.wallClockMillis == nullptr)
        sources.wallClockMillis = [] { return juce::Time::currentTimeMillis(); };
}

template <typename Call>
bool StatsOverviewPageDataModel::callListeners (Call&& call)
{
    // A callback may remove listeners, or close the page and with it this model:
    // walk a copy, skip what left the list, and stop touching members once stopped.
    const auto flag = stopped;
    const auto round = listeners;
    for (auto* listener : round)
    {
        if (flag->load())
            return false;
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            call (*listener);
    }
    return !flag->load();
}

StatsOverviewPageDataModel::~StatsOverviewPageDataModel()
{
    stopped->store (true);
    listeners.clear();
    pendingRanges.clear();
    cache.clear();
    // Queued jobs are dropped; a running one is waited for however long it takes.
    // The pool's own destructor gives up after a few seconds and kills the thread,
    // which could leave the store's lock held in the middle of a statement.
    pool.removeAllJobs (true, -1);
}

void StatsOverviewPageDataModel::fetchDataForDate (const DateRange& range, bool showWorking)
{
    // An empty selection or a reversed range names no days: nothing to ask.
    if (!range.isComplete())
        return;

    if (pendingRanges.count (range) > 0)
        return; // the job under way answers every listener

    if (const auto cached = cache.find (range); cached != cache.end())
    {
        juce::MessageManager::callAsync (
            [this, flag = stopped, data = cached->second]
            {
                if (!flag->load())
                    callListeners ([&data] (Listener& l) { l.onDataModelDataFetched (data); });
            });
        return;
    }

    pendingRanges.insert (range);
    if (showWorking && ++workingCount == 1)
        if (!callListeners ([] (Listener& l) { l.onDataModelWorkStatusChanged (true); }))
            return;

    JobInput input;
    input.range = range;
    input.store = sources.store != nullptr ? sources.store() : AppState::getInstance()->statsManager;
    input.sessionStart = sessionStart != nullptr ? sessionStart() : 0.0;
    input.wallClockMillis = sources.wallClockMillis;

    pool.addJob (
        [this, flag = stopped, input = std::move (input), showWorking]
        {
            auto data = runJob (input);
            juce::MessageManager::callAsync (
                [this, flag, showWorking, data = std::move (data)]() mutable
                {
                    if (!flag->load())
                        deliver (std::move (data), showWorking);
                });
        });
}

bool StatsOverviewPageDataModel::tryFetchDataForDate (const DateRange& range, Data& out) const
{
    const auto cached = cache.find (range);
    if (cached == cache.end())
        return false;
    out = cached->second;
    return true;
}

void StatsOverviewPageDataModel::removeFromCache (const DateRange& range)
{
    cache.erase (range);
}

void StatsOverviewPageDataModel::addListener (Listener* listener)
{
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void StatsOverviewPageDataModel::removeListener (Listener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

DateRange::Date StatsOverviewPageDataModel::dayFromTimestamp (long seconds)
{
    return StatsCalendar::localDayOf (static_cast<double> (seconds));
}

//==============================================================================
// Pool thread: reads only its input and the store.
StatsOverviewPageDataModel::Data StatsOverviewPageDataModel::runJob (const JobInput& input)
{
    Data data;
    data.range = input.range;

    const juce::int64 nowMillis = input.wallClockMillis();
    const double now = static_cast<double> (nowMillis) / 1000.0;
    const auto nowLocal = localTimeOf (static_cast<std::time_t> (std::floor (now)));

    // 00:00 UTC of the first day, moved by the UTC offset in force at that moment.
    // Both ends use that one offset, so a day is always 86400 s long, also when the
    // clock changes inside the range.
    const auto firstUtc = static_cast<std::time_t> ((input.range.first - unixEpochDay()).days()) *
                          static_cast<std::time_t> (secondsPerDay);
    const auto offset = static_cast<double> (localTimeOf (firstUtc).tm_gmtoff);
    const auto dayCount = static_cast<double> ((input.range.last - input.range.first).days() + 1);
    data.startTime = static_cast<double> (firstUtc) - offset;
    data.endTime = data.startTime + dayCount * secondsPerDay;

    if (auto* store = input.store)
    {
        store->getCurrentStreak (data.streak);
        store->getAggregateSessionStatsForTimeRange (data.startTime, data.endTime, data.sessionStats);
        store->getAggregatePitchGroupStatsForTimeRange (data.startTime, data.endTime, data.pitchStats);
        store->getAggregateMetStatsForTimeRange (data.startTime, data.endTime, data.metStats);
        store->getAggregateTonegenPitchGroupStatsForTimeRange (data.startTime, data.endTime, data.tonegenStats);
        store->getAggregateRecordStatsForTimeRange (data.startTime, data.endTime, data.recordStats);

        if (store->isDatabaseOpen())
            data.timedEvents = store->getTimedEventsForTimeRange (data.startTime, data.endTime, {});
    }

    const bool sessionRuns = input.sessionStart > 0.0;
    if (input.store != nullptr && sessionRuns && input.sessionStart >= data.startTime &&
        input.sessionStart < data.endTime)
    {
        const double later = static_cast<double> (input.wallClockMillis()) / 1000.0;
        input.store->getAggregatePitchGroupStatsForTimeRange (input.sessionStart, later, data.currentSessionPitchStats);
    }

    // Today, before the running session's row is stored, counts that session. Only
    // while one runs: with no session the start is 0, and "now - 0" would be decades.
    const double todayMidnight = now - (nowLocal.tm_sec + 60.0 * nowLocal.tm_min + 3600.0 * nowLocal.tm_hour);
    if (sessionRuns && std::abs (data.startTime - todayMidnight) < todayTolerance && data.sessionStats.count == 0)
    {
        data.sessionStats.count = 1;
        data.sessionStats.duration = now - input.sessionStart;
        data.sessionCountedUntil = now;
    }

    if (auto* store = input.store)
        for (auto& event : data.timedEvents)
            store->getAggregatePitchGroupStatsForTimeRange (event.startTimestamp, event.endTimestamp, event.pitchStats);
    return data;
}

void StatsOverviewPageDataModel::deliver (Data data, bool showWorking)
{
    cache.emplace (data.range, data); // an entry already there stays
    pendingRanges.erase (data.range);

    if (showWorking && --workingCount == 0)
        if (!callListeners ([] (Listener& l) { l.onDataModelWorkStatusChanged (false); }))
            return;

    callListeners ([&data] (Listener& l) { l.onDataModelDataFetched (data); });
}
