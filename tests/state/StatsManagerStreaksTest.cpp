// Streaks of local practice days (midnight, time zones, clock changes), the best
// week and the bookkeeping file.
#include "StatsTestSupport.h"

using namespace statstest;

namespace
{
// Central European time: the clocks go forward on 2024-03-31 (a 23-hour day) and
// back on 2024-10-27 (a 25-hour day).
constexpr const char* centralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// Holds plain calendar numbers in 2024 and no absolute time. The conversion happens in seconds(),
// so the time zone has to be set before that is called, not before the table is written.
struct LocalMoment
{
    int month, day, hour, minute, second;
    double seconds() const { return localTime (2024, month, day, hour, minute, second); }
};

// Uses EXPECT_TRUE because a fatal gtest assertion cannot be used in a function that returns a
// value. After a failed update the caller still gets the results and its own checks go on.
StreakStatsResults rebuild (StatsManager& store)
{
    StreakStatsResults results;
    EXPECT_TRUE (store.updateStreaksTableNew (results));
    return results;
}
} // namespace

TEST (StatsStreaks, LocalDaysAroundMidnightAndClockChanges)
{
    ScopedTimeZone tz (centralEurope);
    struct Case
    {
        const char* name;
        std::vector<LocalMoment> sessions;
        LocalMoment now;
        int current;
        int longest;
    };
    // A streak stays current through the whole day after its last practice day, and is over at the
    // next midnight. The clock-change rows need calendar days: 23:30 on 28 October is 25 + 23.5 =
    // 48.5 hours after the midnight that began the 27th. Counted in steps of 24 hours, that would
    // be two days ago instead of yesterday.
    const Case cases[]{
        { "either side of midnight", { { 3, 1, 23, 59, 59 }, { 3, 2, 0, 0, 1 } }, { 3, 2, 12, 0, 0 }, 2, 2 },
        { "both ends of one day", { { 3, 1, 0, 0, 1 }, { 3, 1, 23, 59, 59 } }, { 3, 1, 23, 59, 59 }, 1, 1 },
        { "a day missed", { { 3, 1, 10, 0, 0 }, { 3, 3, 10, 0, 0 } }, { 3, 3, 11, 0, 0 }, 1, 1 },
        { "last day yesterday, late",
          { { 3, 1, 9, 0, 0 }, { 3, 2, 9, 0, 0 }, { 3, 3, 9, 0, 0 } },
          { 3, 4, 23, 59, 0 },
          3,
          3 },
        { "last day two days ago",
          { { 3, 1, 9, 0, 0 }, { 3, 2, 9, 0, 0 }, { 3, 3, 9, 0, 0 } },
          { 3, 5, 0, 0, 1 },
          0,
          3 },
        { "over the 23-hour day", { { 3, 30, 23, 30, 0 }, { 3, 31, 3, 30, 0 } }, { 4, 1, 23, 30, 0 }, 2, 2 },
        { "over the 25-hour day", { { 10, 26, 12, 0, 0 }, { 10, 27, 23, 0, 0 } }, { 10, 28, 23, 30, 0 }, 2, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StoreOnDisk disk;
        auto& store = disk.store;
        const auto now = c.now.seconds();
        store.setClock ([now] { return now; });
        for (const auto& s : c.sessions)
            ASSERT_TRUE (store.insertSessionStats (session (s.seconds(), 60.0)));

        const auto results = rebuild (store);
        EXPECT_EQ (results.dayCount, c.current);
        // The figure returned by the update and the one read back afterwards have to agree. The
        // longest streak is checked separately because it outlives the current one: with the last
        // practice two days ago the current streak is 0 and the longest still 3.
        StreakStatsResults current, longest;
        ASSERT_TRUE (store.getCurrentStreak (current));
        EXPECT_EQ (current.dayCount, c.current);
        ASSERT_TRUE (store.getLongestStreak (StatsManager::dailyStreakType, longest));
        EXPECT_EQ (longest.dayCount, c.longest);

        if (c.current == 0)
        {
            // Without a current streak the result is an empty span at today's midnight, not a pair
            // of zero timestamps.
            const auto todayMidnight = localTime (2024, c.now.month, c.now.day);
            EXPECT_DOUBLE_EQ (current.startTimestamp, todayMidnight);
            EXPECT_DOUBLE_EQ (current.endTimestamp, todayMidnight);
        }
        else
        {
            const auto& last = c.sessions.back();
            // The end is the midnight after the last practice day. Practice on 1, 2 and 3 March
            // ends the streak at 4 March 00:00, and 3 + 1 - 3 = 1 gives its first day. For 31
            // March the day becomes 32, which localTime has to take as 1 April.
            EXPECT_DOUBLE_EQ (current.endTimestamp, localTime (2024, last.month, last.day + 1));
            EXPECT_DOUBLE_EQ (current.startTimestamp, localTime (2024, last.month, last.day + 1 - c.current));
        }
    }
}

TEST (StatsStreaks, AStreakDayIsTheCalendarDayOfItsTimeZone)
{
    // The same two moments, 22:30 and 01:30 UTC, fall on two days in some zones and
    // on one day in others.
    const double first = 1710109800.0; // 2024-03-10 22:30 UTC
    const double second = first + 3.0 * 3600.0;
    struct Case
    {
        const char* zone;
        int days;
    };
    // One and a half hours either side of UTC midnight. One hour west the moments are 21:30 and
    // 00:30, still two days; two hours east they are 00:30 and 03:30, one day. The zone with 45
    // minutes in its offset gives 04:15 and 07:15.
    const Case cases[]{ { "UTC0", 2 },   { "JST-9", 1 },   { "PST8", 1 },
                        { "<-01>1", 2 }, { "<+02>-2", 1 }, { "NPT-5:45", 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.zone);
        ScopedTimeZone tz (c.zone);
        StoreOnDisk disk;
        disk.store.setClock ([second] { return second; });
        disk.store.insertSessionStats (session (first, 60.0));
        disk.store.insertSessionStats (session (second, 60.0));

        const auto results = rebuild (disk.store);
        EXPECT_EQ (results.dayCount, c.days);
        // Two neighbouring days still form one streak, so every zone yields a single entry and
        // only its length differs.
        ASSERT_EQ (results.streaks.size(), 1u);

        // The streak begins at the local midnight of the first day.
        const auto t = static_cast<std::time_t> (first);
        std::tm local{};
        localtime_r (&t, &local);
        EXPECT_DOUBLE_EQ (results.startTimestamp, localTime (local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    }
}

TEST (StatsStreaks, AStreakOnTheShortDayLastsItsLocalHours)
{
    ScopedTimeZone tz (centralEurope);
    StoreOnDisk disk;
    const auto day = localTime (2024, 3, 31, 12);
    disk.store.setClock ([day] { return day; });
    disk.store.insertSessionStats (session (day, 60.0));
    const auto results = rebuild (disk.store);
    EXPECT_EQ (results.dayCount, 1);
    // Start and end are local midnights, and on 31 March these lie 23 hours apart. An end computed
    // as start plus 86400 seconds would fall at 01:00 on 1 April.
    EXPECT_DOUBLE_EQ (results.endTimestamp - results.startTimestamp, 23.0 * 3600.0);
}

TEST (StatsStreaks, UpdatesResumeAtTheLatestStreakAndAgreeWithARecalculation)
{
    ScopedTimeZone tz ("UTC0");
    StoreOnDisk disk;
    auto& store = disk.store;
    double now = localTime (2024, 5, 9, 20);
    // The clock reads now by reference, so the assignment further down moves the store's time
    // forward without setting a new clock.
    store.setClock ([&now] { return now; });
    for (int day : { 1, 2, 3, 5, 6, 7, 8, 9 })
        store.insertSessionStats (session (localTime (2024, 5, day, 18), 600.0));

    // The missing 4 May splits the days into 1 to 3 and 5 to 9, which makes two streaks, the
    // latter five days long and still current.
    auto first = rebuild (store);
    EXPECT_EQ (first.dayCount, 5);
    EXPECT_EQ (first.streaks.size(), 2u);
    EXPECT_EQ (store.getStreakBookkeeping().longest_streak_days, 5);

    for (int day : { 10, 11, 14 })
        store.insertSessionStats (session (localTime (2024, 5, day, 18), 600.0));
    now = localTime (2024, 5, 14, 21);
    // Days 10 and 11 extend the latest streak to 5 to 11 May, and the 14th starts a new one. The
    // first streak, 1 to 3 May, is not among the results, because the update resumes at the latest
    // streak.
    auto second = rebuild (store);
    EXPECT_EQ (second.dayCount, 1);
    EXPECT_EQ (second.streaks.size(), 2u) << "only the latest streak and the new one are written again";

    const auto incremental = store.getStreakBookkeeping();
    // Seven days, 5 to 11 May, with the end at the midnight that begins the 12th. The longest
    // streak has to be updated when a known streak grows, not just when a new one is found.
    EXPECT_EQ (incremental.longest_streak_days, 7);
    EXPECT_DOUBLE_EQ (incremental.longest_streak_start, localTime (2024, 5, 5));
    EXPECT_DOUBLE_EQ (incremental.longest_streak_end, localTime (2024, 5, 12));
    EXPECT_DOUBLE_EQ (incremental.current_streakstart, localTime (2024, 5, 14));

    // A full recalculation covers all three streaks again. Its bookkeeping must match that of the
    // two updates, otherwise the stored values would depend on how often the update had run.
    StreakStatsResults recalculated;
    ASSERT_TRUE (store.recalculateStreaks (recalculated));
    EXPECT_EQ (recalculated.streaks.size(), 3u);
    EXPECT_EQ (recalculated.dayCount, 1);
    const auto full = store.getStreakBookkeeping();
    EXPECT_EQ (full.longest_streak_days, incremental.longest_streak_days);
    EXPECT_DOUBLE_EQ (full.longest_streak_start, incremental.longest_streak_start);
    EXPECT_DOUBLE_EQ (full.current_streakstart, incremental.current_streakstart);
    EXPECT_DOUBLE_EQ (full.bestweek_duration, incremental.bestweek_duration);
}

TEST (StatsStreaks, BestWeekRunsFromSundayAndFollowsLaterWeeks)
{
    ScopedTimeZone tz (centralEurope);
    StoreOnDisk disk;
    auto& store = disk.store;
    // Both runs see the same moment, Tuesday 12 March at 20:00, so the session added between them
    // is the only thing that changes.
    store.setClock ([] { return localTime (2024, 3, 12, 20); });
    store.insertSessionStats (session (localTime (2024, 3, 4, 10), 100.0)); // week of Sunday 3 March
    store.insertSessionStats (session (localTime (2024, 3, 9, 23, 30), 200.0));
    store.insertSessionStats (session (localTime (2024, 3, 10, 0, 30), 250.0)); // the next week

    // Saturday 23:30 and Sunday 00:30 are one hour apart but in different weeks. The first week
    // has 100 + 200 = 300 seconds and beats the 250 of the second.
    rebuild (store);
    EXPECT_DOUBLE_EQ (store.getStreakBookkeeping().bestweek_start, localTime (2024, 3, 3));
    EXPECT_DOUBLE_EQ (store.getStreakBookkeeping().bestweek_duration, 300.0);

    // The running week grows to 250 + 100 = 350 and overtakes 300. It was already there in the
    // first run, so a week that can still change has to be summed again and not skipped as
    // checked.
    store.insertSessionStats (session (localTime (2024, 3, 12, 18), 100.0));
    rebuild (store);
    EXPECT_DOUBLE_EQ (store.getStreakBookkeeping().bestweek_start, localTime (2024, 3, 10));
    EXPECT_DOUBLE_EQ (store.getStreakBookkeeping().bestweek_duration, 350.0);
    EXPECT_DOUBLE_EQ (store.getStreakBookkeeping().last_checked_bestweekstart, localTime (2024, 3, 10));
}

TEST (StatsStreaks, BookkeepingFileRoundTripAndRefusal)
{
    mvtest::TempFolder folder;
    const auto file = folder / ".stats_prefs.xml";

    StatsStreakBookkeeping values;
    values.longest_streak_start = 1709251200.0;
    values.longest_streak_end = 1709856000.0;
    values.longest_streak_days = 7;
    values.last_checked_streakstart = 1710201600.0;
    values.current_streakstart = 1710201600.0;
    values.last_checked_bestweekstart = 1710028800.0;
    values.bestweek_start = 1709424000.0;
    values.bestweek_duration = 12345.678;

    // None of the managers in this test opens a database: the bookkeeping is held in memory and
    // goes to the file and back on its own.
    StatsManager writer;
    writer.setStreakBookkeeping (values);
    const auto state = writer.getState();
    ASSERT_EQ (state->getTagName(), "StatsManager");
    // The attributes are checked by position as well as by name, so adding, renaming or reordering
    // a field in getState breaks this test.
    const char* order[]{ "longest_streak_start",     "longest_streak_end",  "longest_streak_days",
                         "last_checked_streakstart", "current_streakstart", "last_checked_bestweekstart",
                         "bestweek_start",           "bestweek_duration" };
    ASSERT_EQ (state->getNumAttributes(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (state->getAttributeName (i), order[i]);
    ASSERT_TRUE (writer.saveStatsPrefs (file));

    StatsManager reader;
    ASSERT_TRUE (reader.loadStatsPrefs (file));
    const auto read = reader.getStreakBookkeeping();
    EXPECT_DOUBLE_EQ (read.longest_streak_start, values.longest_streak_start);
    EXPECT_EQ (read.longest_streak_days, 7);
    EXPECT_DOUBLE_EQ (read.last_checked_bestweekstart, values.last_checked_bestweekstart);
    EXPECT_DOUBLE_EQ (read.bestweek_duration, values.bestweek_duration);

    // Another root name (even in letter case only) is not read; missing attributes keep memory.
    StatsManager other;
    other.setStreakBookkeeping (values);
    EXPECT_FALSE (other.setState (juce::XmlElement ("statsmanager")));
    // A partial element is accepted and changes just what it names. The 2 set here is then the
    // value in memory that the later refusals must leave standing.
    juce::XmlElement partial ("StatsManager");
    partial.setAttribute ("longest_streak_days", 2);
    EXPECT_TRUE (other.setState (partial));
    EXPECT_EQ (other.getStreakBookkeeping().longest_streak_days, 2);
    EXPECT_DOUBLE_EQ (other.getStreakBookkeeping().bestweek_duration, values.bestweek_duration);
    // Values no run writes are read as missing: a "nan" best week would never be beaten.
    file.replaceWithText ("<StatsManager longest_streak_days=\"-3\" bestweek_duration=\"nan\" "
                          "bestweek_start=\"inf\" longest_streak_end=\"1e999\" current_streakstart=\"-1e300\"/>");
    // The root name is right, so the load succeeds and the values are judged one by one. "1e999"
    // is too large for a double, while -3 and -1e300 are finite but impossible; each of them
    // leaves the value in memory as it was.
    EXPECT_TRUE (other.loadStatsPrefs (file));
    EXPECT_EQ (other.getStreakBookkeeping().longest_streak_days, 2);
    EXPECT_DOUBLE_EQ (other.getStreakBookkeeping().bestweek_duration, values.bestweek_duration);
    EXPECT_DOUBLE_EQ (other.getStreakBookkeeping().bestweek_start, values.bestweek_start);
    EXPECT_DOUBLE_EQ (other.getStreakBookkeeping().longest_streak_end, values.longest_streak_end);
    EXPECT_DOUBLE_EQ (other.getStreakBookkeeping().current_streakstart, values.current_streakstart);
    // Text that is not XML fails the load as a whole, unlike a well-formed file with unusable
    // values.
    file.replaceWithText ("longest_streak_days = 40");
    EXPECT_FALSE (other.loadStatsPrefs (file));
    // Read through the guarded parser: on this the framework's parser alone never returns.
    file.replaceWithText ("<StatsManager longest_streak_days=\"40\"><?pi x?>text</StatsManager>");
    EXPECT_FALSE (other.loadStatsPrefs (file));
    // Both refused files carried the number 40. Still reading 2 shows that a failed load changes
    // nothing in memory.
    EXPECT_EQ (other.getStreakBookkeeping().longest_streak_days, 2);
}
