#include "app/StreaksCardSchedule.h"

#include <cmath>
#include <ctime>

StreaksCardSchedule::Decision StreaksCardSchedule::decide (double now, int mode, double lastShownTime,
                                                           double firstLaunchTime)
{
    Decision d;
    d.firstLaunchTime = firstLaunchTime == 0.0 ? now : firstLaunchTime;

    const bool neverShown = lastShownTime == 0.0;
    switch (mode)
    {
    case never:
        d.show = false;
        break;
    case everyStart:
        d.show = true;
        break;
    case daily:
    case weekly:
        // Whole calendar days, not multiples of 24 hours: a day at a daylight-saving
        // change lasts 23 or 25 hours, and 24 hours from a showing late on the short
        // day, or early on the long one, would skip a day or land on the same day.
        d.show = neverShown || now > localMidnightAfter (std::trunc (lastShownTime), mode == daily ? 1 : 7);
        break;
    default:
        d.show = neverShown;
        break;
    }

    if (now < d.firstLaunchTime + firstDaySeconds && mode != everyStart)
        d.show = false;
    return d;
}

double StreaksCardSchedule::localMidnightAfter (double time, int days)
{
    const auto t = (std::time_t)time;
    std::tm local{};
    localtime_r (&t, &local);
    local.tm_mday += days; // mktime carries over into months and years
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1; // whichever offset applies at that midnight
    return (double)std::mktime (&local);
}
