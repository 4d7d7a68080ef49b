// How the statistics views write durations and counts.
#include "pages/stats/StatsTextFormat.h"

#include <gtest/gtest.h>

TEST (StatsTextFormat, Durations)
{
    struct Case
    {
        double seconds;
        const char* expected;
    };
    const Case cases[] = {
        { 0.0, "0s" },        { 0.4, "0s" },                             // rounded, but something is always written
        { 0.5, "1s" },                                                   // halves away from zero
        { 59.4, "59s" },      { 59.6, "60s" },                           // rounded after the minutes were taken
        { 60.0, "60s" },                                                 // a minute is written only past a whole minute
        { 60.5, "1m 1s" },    { 61.0, "1m 1s" },      { 120.0, "2m" },   // no seconds part when none are left
        { 125.6, "2m 6s" },   { 3599.0, "59m 59s" },  { 3600.0, "60m" }, // an hour only past a whole hour
        { 3601.0, "1h 1s" },                                             // no minutes part between hours and seconds
        { 3660.0, "1h 60s" }, { 3725.0, "1h 2m 5s" }, { 7200.0, "2h" },  { 90061.0, "25h 1m 1s" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatDuration (c.seconds), c.expected) << c.seconds;
}

TEST (StatsTextFormat, CountsWithUnits)
{
    EXPECT_EQ (formatWithUnit (1, "Session"), "1 Session");
    EXPECT_EQ (formatWithUnit (0, "Session"), "0 Sessions");
    EXPECT_EQ (formatWithUnit (0, "Day"), "0 Days");
    EXPECT_EQ (formatWithUnit (12, "Day"), "12 Days");
    EXPECT_EQ (formatWithUnit (-1, "Day"), "-1 Days");
    EXPECT_EQ (formatWithUnit (1, "min", "mins"), "1 min");
    EXPECT_EQ (formatWithUnit (30, "min", "mins"), "30 mins");
    EXPECT_EQ (formatWithUnit (0, "recording", "recordings"), "0 recordings");
}
