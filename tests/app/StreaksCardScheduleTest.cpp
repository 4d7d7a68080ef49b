/*
 * Checks when the streaks card is shown at a start, given the mode, the time it was last shown and
 * the time of the first launch. One table of local clock times runs in two time zones, including
 * their days of 23 and 25 hours, and a second covers the first day of use. Clock values become
 * seconds only through get(), so the zone must already be set when they are converted.
 */
#include "app/StreaksCardSchedule.h"

#include "support/LocalTime.h"

#include <gtest/gtest.h>

namespace
{
using mvtest::localTime;
using S = StreaksCardSchedule;

struct Clock
{
    int y, mo, d, h = 0, mi = 0, s = 0;
    double get() const { return localTime (y, mo, d, h, mi, s); }
};

/** A time zone with the dates of its changes to and from summer time in 2024. */
struct Zone
{
    const char* tz;
    Clock shortDay; // 23 hours
    Clock longDay;  // 25 hours
};

// In these POSIX rules M3.5.0 is the last Sunday of March and M3.2.0 the second, which in 2024 are
// the 31st and the 10th. The dates beside each rule must agree with it, or the cases for short and
// long days would test ordinary ones.
const Zone zones[] = {
    { "CET-1CEST,M3.5.0,M10.5.0/3", { 2024, 3, 31 }, { 2024, 10, 27 } },
    { "EST5EDT,M3.2.0,M11.1.0", { 2024, 3, 10 }, { 2024, 11, 3 } },
};

struct Case
{
    const char* what;
    // A plain int, so that a value outside the known modes, such as 7, can be passed too.
    int mode;
    std::optional<Clock> lastShown; // none: never shown
    Clock now;
    bool shows;
};

Clock at (const Clock& day, int hour, int minute, int second = 0)
{
    return { day.y, day.mo, day.d, hour, minute, second };
}
// The day may fall outside its month and is left for localTime to carry over: 30 days before 10
// May is written as day -20, meaning 10 April.
Clock dayAfter (const Clock& day, int days)
{
    return { day.y, day.mo, day.d + days };
}

// Days are counted by the calendar, not by elapsed hours. Shown on 10 May at 12:00, the weekly
// card returns on 17 May just after midnight, about six and a half days later. Midnight itself
// still belongs to the old day: 00:00:00 does not show the card, 00:00:01 does. On the 25-hour
// day, 00:30 to 23:00 is 23.5 hours but still one day.
std::vector<Case> casesFor (const Zone& zone)
{
    const Clock may10{ 2024, 5, 10 }, may11{ 2024, 5, 11 };
    return {
        { "never mode", S::never, std::nullopt, at (may10, 12, 0), false },
        { "every start, shown a minute ago", S::everyStart, at (may10, 11, 59), at (may10, 12, 0), true },
        { "daily, never shown", S::daily, std::nullopt, at (may10, 12, 0), true },
        { "daily, shown 23:59, start a minute later", S::daily, at (may10, 23, 59), at (may11, 0, 0, 30), true },
        { "daily, shown 23:59, start before midnight", S::daily, at (may10, 23, 59), at (may10, 23, 59, 50), false },
        { "daily, shown 00:01, start at 23:59", S::daily, at (may10, 0, 1), at (may10, 23, 59), false },
        { "daily, shown 00:01, start after the next midnight", S::daily, at (may10, 0, 1), at (may11, 0, 0, 1), true },
        { "daily, start exactly at midnight", S::daily, at (may10, 10, 0), at (may11, 0, 0), false },
        { "weekly, sixth day", S::weekly, at (may10, 12, 0), at (dayAfter (may10, 6), 23, 59), false },
        { "weekly, seventh day", S::weekly, at (may10, 12, 0), at (dayAfter (may10, 7), 0, 0, 1), true },
        { "weekly, never shown", S::weekly, std::nullopt, at (may10, 12, 0), true },
        { "daily, shown late before the 23-hour day, start on it", S::daily, at (dayAfter (zone.shortDay, -1), 23, 30),
          at (zone.shortDay, 12, 0), true },
        { "daily, shown early on the 25-hour day, start late that day", S::daily, at (zone.longDay, 0, 30),
          at (zone.longDay, 23, 0), false },
        { "daily, shown early on the 25-hour day, start the next day", S::daily, at (zone.longDay, 0, 30),
          at (dayAfter (zone.longDay, 1), 0, 0, 1), true },
        { "unknown mode, never shown", 7, std::nullopt, at (may10, 12, 0), true },
        { "unknown mode, shown before", 7, at (dayAfter (may10, -30), 12, 0), at (may10, 12, 0), false },
    };
}

TEST (StreaksCardSchedule, ShowsOncePerCalendarDayOrWeekInEachTimeZone)
{
    for (const auto& zone : zones)
    {
        mvtest::ScopedTimeZone tz (zone.tz);
        // More than a year before the starts in the table, so the first-day rule cannot hide a
        // card and blur the result.
        const double firstLaunch = localTime (2023, 1, 1);
        for (const auto& c : casesFor (zone))
        {
            // decide takes 0.0 to mean that the card was never shown.
            const double last = c.lastShown ? c.lastShown->get() : 0.0;
            const auto d = S::decide (c.now.get(), c.mode, last, firstLaunch);
            EXPECT_EQ (d.show, c.shows) << zone.tz << ": " << c.what;
            EXPECT_EQ (d.firstLaunchTime, firstLaunch) << c.what;
        }
    }
}

TEST (StreaksCardSchedule, FirstDayShowsOnlyInEveryStartMode)
{
    mvtest::ScopedTimeZone tz ("CET-1CEST,M3.5.0,M10.5.0/3");
    const double now = localTime (2024, 5, 10, 12, 0);
    struct Row
    {
        int mode;
        double firstLaunch;
        bool shows;
    };
    // A first launch of 0.0 means none is recorded yet, and decide then returns now as the time to
    // keep. The last two rows sit on either side of the limit: one second short of firstDaySeconds
    // still hides the daily card, exactly that age shows it.
    const Row rows[] = {
        { S::daily, 0.0, false }, // the very first start
        { S::weekly, 0.0, false },
        { S::everyStart, 0.0, true },
        { S::daily, now - S::firstDaySeconds + 1.0, false },
        { S::daily, now - S::firstDaySeconds, true },
    };
    for (const auto& r : rows)
    {
        const auto d = S::decide (now, r.mode, 0.0, r.firstLaunch);
        EXPECT_EQ (d.show, r.shows) << "mode " << r.mode << ", first start " << r.firstLaunch;
        EXPECT_EQ (d.firstLaunchTime, r.firstLaunch == 0.0 ? now : r.firstLaunch);
    }
}
} // namespace
