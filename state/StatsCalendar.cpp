/*
 * Turns a moment into its local date and a date into the moment it begins, through Boost's local
 * adjustor and the C library's mktime, which both follow the process's time zone.
 */
#include "state/StatsCalendar.h"

#include <boost/date_time/c_local_time_adjustor.hpp>
#include <boost/date_time/posix_time/conversion.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <cmath>
#include <ctime>

StatsCalendar::Date StatsCalendar::localDayOf (double secondsSince1970)
{
    using namespace boost::posix_time;
    using Adjustor = boost::date_time::c_local_adjustor<ptime>;

    // Rounds down, not towards zero, so that moments before 1970 stay in their own second: -0.5
    // becomes -1.
    const auto whole = static_cast<std::time_t> (std::floor (secondsSince1970));
    return Adjustor::utc_to_local (from_time_t (whole)).date();
}

double StatsCalendar::localMidnightOf (const Date& day)
{
    std::tm local{};
    local.tm_year = static_cast<int> (day.year()) - 1900;
    local.tm_mon = static_cast<int> (day.month()) - 1;
    local.tm_mday = static_cast<int> (day.day());
    local.tm_isdst = -1; // let the zone rules decide
    return static_cast<double> (std::mktime (&local));
}

StatsCalendar::Date StatsCalendar::weekStartOf (const Date& day)
{
    // Sunday counts as 0, so a Wednesday (3) goes back three days and a Sunday stays.
    return day - boost::gregorian::date_duration (day.day_of_week().as_number());
}
