#include "state/StreaksCardQuery.h"

#include "state/StatsCalendar.h"
#include "state/StatsManager.h"

StreakAllStatsResults queryStreaksCard (StatsManager* store, double now)
{
    StreakAllStatsResults results;
    const double midnight = StatsCalendar::localMidnightOf (StatsCalendar::localDayOf (now));
    results.rangeStart = midnight;
    results.rangeEnd = now;
    if (store == nullptr)
        return results;

    const bool open = store->isDatabaseOpen();
    if (open)
    {
        // The store counts days as whole Julian days of t - dayShift, which makes them local days.
        const double utcOffset = juce::Time ((juce::int64) (now * 1000.0)).getUTCOffsetSeconds();
        store->getPreviousActiveDaySessionStats (0.5 - utcOffset / 86400.0, results.previousDayStats);
    }

    // While today holds at most the running session, its other figures come from the previous practice day.
    if (store->getAggregateSessionStatsForTimeRange (midnight, now, results.todayStats) && results.todayStats.count < 2)
    {
        results.rangeStart = results.previousDayStats.firstTimestamp;
        results.rangeEnd = results.previousDayStats.lastTimestamp;
    }

    // No previous practice day leaves the range (0, 0), which the store would read as all time.
    if (results.rangeEnd > results.rangeStart)
    {
        store->getAggregateTonegenPitchGroupStatsForTimeRange (results.rangeStart, results.rangeEnd,
                                                               results.tonegenStats);
        store->getAggregateMetStatsForTimeRange (results.rangeStart, results.rangeEnd, results.metStats);
        store->getAggregateRecordStatsForTimeRange (results.rangeStart, results.rangeEnd, results.recordStats);
    }
    store->getCurrentStreak (results.currentStreak);
    if (open)
        store->getLongestStreak (StatsManager::dailyStreakType, results.longestStreak);
    return results;
}

StreaksCardDelivery::StreaksCardDelivery (Receiver r)
    : receiver (std::move (r))
{
}

void StreaksCardDelivery::detach()
{
    const juce::ScopedLock sl (lock);
    receiver = nullptr;
}

void StreaksCardDelivery::run (StatsManager* store, double now)
{
    deliver (queryStreaksCard (store, now));
}

bool StreaksCardDelivery::deliver (const StreakAllStatsResults& results)
{
    // The receiver's check and its call are one step against detach().
    const juce::ScopedLock sl (lock);
    if (!receiver)
        return false;
    receiver (results);
    return true;
}
