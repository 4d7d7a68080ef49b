// Streaks of practice days, the best week, and their bookkeeping in ".stats_prefs.xml".
#include "model/ValueTally.h"
#include "state/SettingsFile.h"
#include "state/StatsCalendar.h"
#include "state/StatsDatabase.h"
#include "state/StatsManager.h"

#include <cmath>
#include <limits>
#include <map>

namespace
{
using Date = StatsCalendar::Date;

// Both days belong to the run, so a single practice day has first equal to last.
struct DayRun
{
    Date first;
    Date last;
};

// The end is the midnight after the last day. It is found by adding a calendar day and not 86400
// seconds, so it stays on midnight across clock changes. The id is left for the caller to set
// after the insert.
StreakInfo makeStreak (int type, const DayRun& run)
{
    StreakInfo s;
    s.type = type;
    s.startTimestamp = StatsCalendar::localMidnightOf (run.first);
    s.endTimestamp = StatsCalendar::localMidnightOf (run.last + boost::gregorian::date_duration (1));
    // Both ends count: the 3rd to the 5th is a difference of 2 and a streak of 3 days.
    s.dayCount = static_cast<int> ((run.last - run.first).days()) + 1;
    return s;
}

// The list of streaks in the target is left alone; rebuildStreaks relies on that, having filled it
// before.
void copyStreak (const StreakInfo& from, StreakStatsResults& to)
{
    to.startTimestamp = from.startTimestamp;
    to.endTimestamp = from.endTimestamp;
    to.dayCount = from.dayCount;
}

// The bookkeeping attributes in the order they are written.
struct BookkeepingField
{
    const char* name;
    // Exactly one of the two pointers is set in each entry. getState and setState look at intValue
    // first and use realValue when it is null.
    double StatsStreakBookkeeping::*realValue;
    int StatsStreakBookkeeping::*intValue;
};

// Saving and loading both walk this table, so a new entry is handled in both directions. The names
// are the attributes in the file: after a rename, values saved earlier are no longer found.
constexpr BookkeepingField bookkeepingFields[]{
    { "longest_streak_start", &StatsStreakBookkeeping::longest_streak_start, nullptr },
    { "longest_streak_end", &StatsStreakBookkeeping::longest_streak_end, nullptr },
    { "longest_streak_days", nullptr, &StatsStreakBookkeeping::longest_streak_days },
    { "last_checked_streakstart", &StatsStreakBookkeeping::last_checked_streakstart, nullptr },
    { "current_streakstart", &StatsStreakBookkeeping::current_streakstart, nullptr },
    { "last_checked_bestweekstart", &StatsStreakBookkeeping::last_checked_bestweekstart, nullptr },
    { "bestweek_start", &StatsStreakBookkeeping::bestweek_start, nullptr },
    { "bestweek_duration", &StatsStreakBookkeeping::bestweek_duration, nullptr },
};
} // namespace

// Expects the lock to be held and the database to exist. True with an empty result means there is
// no such streak, while false means the read failed.
bool StatsManager::readStreak (int type, bool longest, std::optional<StreakInfo>& found)
{
    auto run = database->run (longest ? StatsStatementId::streaksLongest : StatsStatementId::streaksLatest);
    run.bind (1, type);
    found.reset();
    if (run.step())
    {
        StreakInfo s;
        s.id = run.getInt64 (0);
        s.type = type;
        s.startTimestamp = run.getDouble (1);
        s.endTimestamp = run.getDouble (2);
        s.dayCount = run.getInt (3);
        found = s;
    }
    return database->check (run);
}

void StatsManager::applyStreakBreak (StreakStatsResults& results) const
{
    // A streak lives while its last day is today or yesterday. Days are compared
    // as dates, so a 23- or 25-hour day around a clock change counts as one day.
    const auto today = StatsCalendar::localDayOf (now());
    // The stored end is the midnight after the last day, so one second less falls on that day. If
    // the last day is the 5th, the streak lives on the 6th, since the 5th is not before the 5th,
    // and is broken on the 7th.
    const auto lastDay = StatsCalendar::localDayOf (results.endTimestamp - 1.0);
    if (lastDay < today - boost::gregorian::date_duration (1))
    {
        // Only the result handed in changes; the streak's row keeps its days. A broken streak
        // shows 0 days, with both times at today's midnight.
        results.dayCount = 0;
        results.startTimestamp = results.endTimestamp = StatsCalendar::localMidnightOf (today);
    }
}

// Must run inside a batch with the lock held. A failure can leave rows, values and results half
// changed, which is why updateStreaksTableNew passes copies and rolls back.
bool StatsManager::rebuildStreaks (StatsStreakBookkeeping& values, StreakStatsResults& results)
{
    constexpr auto type = dailyStreakType;
    constexpr auto forever = -std::numeric_limits<double>::infinity();

    // Resume at the start of the latest streak: everything before it is final.
    // An empty table (new, or just dropped) rebuilds everything, the best week too.
    std::optional<StreakInfo> latest;
    if (!readStreak (type, false, latest))
        return false;
    const auto streakFrom = latest ? latest->startTimestamp : forever;
    if (!latest)
        values.last_checked_bestweekstart = values.bestweek_start = values.bestweek_duration = 0.0;
    // A value of 0 means no week was checked yet, so all sessions are read for the week totals.
    const auto weekFrom = values.last_checked_bestweekstart > 0.0 ? values.last_checked_bestweekstart : forever;

    std::vector<DayRun> runs;
    std::map<Date, double> weekTotals;
    {
        auto run = database->run (StatsStatementId::streakSessions);
        // One read serves both purposes, from the earlier of the two starts. With streaks from 500
        // and weeks from 300, sessions between 300 and 500 count for the weeks only.
        run.bind (1, juce::jmin (streakFrom, weekFrom));
        while (run.step())
        {
            const auto start = run.getDouble (0);
            const auto day = StatsCalendar::localDayOf (start);
            if (start >= streakFrom)
            {
                // Relies on sessions arriving in order of their start. Practice on days 1, 2, 2
                // and 4 gives the runs 1 to 2 and 4 to 4: a repeated day changes nothing, the next
                // day extends the run and a gap opens a new one.
                if (runs.empty() || day > runs.back().last + boost::gregorian::date_duration (1))
                    runs.push_back ({ day, day });
                else if (day > runs.back().last)
                    runs.back().last = day;
            }
            if (start >= weekFrom)
                weekTotals[StatsCalendar::weekStartOf (day)] += run.getDouble (1);
        }
        if (!database->check (run))
            return false;
    }

    {
        auto run = database->run (StatsStatementId::streaksDeleteFrom);
        // The latest streak is built again from its sessions, so its old row has to go before the
        // inserts or it would be stored twice.
        run.bind (1, type).bind (2, streakFrom).execute();
        if (!database->check (run))
            return false;
    }
    for (const auto& dayRun : runs)
    {
        auto streak = makeStreak (type, dayRun);
        auto run = database->run (StatsStatementId::streaksInsert);
        run.bind (1, type).bind (2, streak.startTimestamp).bind (3, streak.endTimestamp).bind (4, streak.dayCount);
        run.execute();
        if (!database->check (run))
            return false;
        // The id must be fetched before another insert replaces it. The list receives just the
        // streaks rebuilt here, not older ones left in the table.
        streak.id = database->lastInsertId();
        results.streaks.push_back (streak);
    }

    for (const auto& [week, total] : weekTotals)
    {
        // Weeks come in date order and only a larger total wins, so the earlier of two equal weeks
        // is kept. The resumed week is summed again from its first day, so its full total is
        // compared, not just the growth.
        if (total > values.bestweek_duration)
        {
            values.bestweek_duration = total;
            values.bestweek_start = StatsCalendar::localMidnightOf (week);
        }
    }
    // The latest week may still grow: the next update looks at it again.
    if (!weekTotals.empty())
        values.last_checked_bestweekstart = StatsCalendar::localMidnightOf (weekTotals.rbegin()->first);

    // Both are read back from the table because the longest streak may be an old one that this
    // rebuild did not touch.
    std::optional<StreakInfo> current, longest;
    if (!readStreak (type, false, current) || !readStreak (type, true, longest))
        return false;
    values.current_streakstart = values.last_checked_streakstart = current ? current->startTimestamp : 0.0;
    values.longest_streak_start = longest ? longest->startTimestamp : 0.0;
    values.longest_streak_end = longest ? longest->endTimestamp : 0.0;
    values.longest_streak_days = longest ? longest->dayCount : 0;

    results.startTimestamp = results.endTimestamp = 0.0;
    results.dayCount = 0;
    if (current)
    {
        copyStreak (*current, results);
        // Applied to the result only: the bookkeeping keeps the real start of the latest streak
        // even when it is broken.
        applyStreakBreak (results);
    }
    return true;
}

bool StatsManager::updateStreaksTableNew (StreakStatsResults& results)
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    if (database == nullptr || !database->beginBatch())
    {
        return false;
    }

    // Work is done on copies, and the members and the caller's results change only after the
    // commit succeeded.
    auto values = bookkeeping;
    StreakStatsResults found;
    const bool ok = rebuildStreaks (values, found) && database->commitBatch();
    if (ok)
    {
        bookkeeping = values;
        results = std::move (found);
    }
    else
    {
        // Reached after a failed rebuild and after a failed commit; if the batch did not begin,
        // the function has already returned.
        database->rollbackBatch();
    }
    return ok;
}

// No stored streak counts as false here, as an error does, and results then stays unchanged.
bool StatsManager::readStreakInto (int type, bool longest, StreakStatsResults& results)
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    if (database == nullptr)
        return false;

    std::optional<StreakInfo> found;
    if (!readStreak (type, longest, found) || !found)
        return false;
    copyStreak (*found, results);
    return true;
}

bool StatsManager::getCurrentStreak (StreakStatsResults& results)
{
    if (!readStreakInto (dailyStreakType, false, results))
        return false;
    // A broken streak still returns true, with a day count of 0; false is left for no streak or a
    // failed read.
    applyStreakBreak (results);
    return true;
}

bool StatsManager::getLongestStreak (int type, StreakStatsResults& results)
{
    // No break test here, since the longest streak may lie far in the past.
    return readStreakInto (type, true, results);
}

bool StatsManager::recalculateStreaks (StreakStatsResults& results)
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    if (database == nullptr)
        return false;
    // Errors are ignored here: the table is empty afterwards either way, and the
    // rebuild below reports what counts.
    database->execute (dropStreaksStr);
    database->execute (createStreaksStr);
    // With the table empty, the update finds no latest streak and starts from the first session.
    // It takes the same lock again, which works because the lock is re-entrant.
    return updateStreaksTableNew (results);
}

void StatsManager::resetStatistics()
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    if (database != nullptr)
    {
        // The summaries are dropped together with the records, otherwise their sums would outlive
        // the rows they were built from.
        for (const auto& table : StatsSchema::recordTables)
            database->execute (table.drop);
        for (const auto& table : StatsSchema::summaryTables)
            database->execute (table.drop);
        // If the tables cannot be created again, the database is let go, and the other methods
        // return early on the null pointer.
        if (!doInitDatabase())
            database.reset();
    }
    bookkeeping = {};
}

StatsStreakBookkeeping StatsManager::getStreakBookkeeping() const
{
    const juce::ScopedLock sl (lock);
    return bookkeeping;
}

void StatsManager::setStreakBookkeeping (const StatsStreakBookkeeping& values)
{
    const juce::ScopedLock sl (lock);
    bookkeeping = values;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> StatsManager::getState() const
{
    // One copy taken under the lock, so all attributes describe the same state.
    const auto values = getStreakBookkeeping();
    auto element = std::make_unique<juce::XmlElement> (prefsElementName);
    for (const auto& field : bookkeepingFields)
    {
        // Fixed notation with millisecond decimals: the default double text keeps only
        // six significant digits, far too few for seconds since 1970.
        if (field.intValue != nullptr)
            element->setAttribute (field.name, values.*field.intValue);
        else
            element->setAttribute (field.name, juce::String (values.*field.realValue, 3));
    }
    return element;
}

bool StatsManager::setState (const juce::XmlElement& element)
{
    if (element.getTagName() != prefsElementName)
        return false;

    // A value no run could have written (a time or duration that is not a finite
    // number or lies beyond the year 30000, a negative day count) is read as missing:
    // a best week of "nan" seconds would never be beaten again. Below the limit the
    // millisecond decimals written are exact.
    constexpr double maxSeconds = 1.0e12;
    // The current values are the fallback: a missing or refused attribute leaves its field as it
    // is.
    auto values = getStreakBookkeeping();
    for (const auto& field : bookkeepingFields)
    {
        if (field.intValue != nullptr)
        {
            const auto days = element.getIntAttribute (field.name, values.*field.intValue);
            if (days >= 0)
                values.*field.intValue = days;
            else
                ValueTally::note();
        }
        else
        {
            const auto seconds = element.getDoubleAttribute (field.name, values.*field.realValue);
            if (std::isfinite (seconds) && std::abs (seconds) < maxSeconds)
                values.*field.realValue = seconds;
            else
                ValueTally::note();
        }
    }
    setStreakBookkeeping (values);
    return true;
}

bool StatsManager::loadStatsPrefs (const juce::File& file)
{
    const auto element = SettingsFile::read (file);
    // An unreadable file or a different root element returns false and keeps the bookkeeping in
    // memory.
    return element != nullptr && setState (*element);
}

bool StatsManager::saveStatsPrefs (const juce::File& file) const
{
    return SettingsFile::write (*getState(), file);
}
