#pragma once

#include <boost/date_time/gregorian/gregorian_types.hpp>

/** Local calendar days of the statistics. A day is a date in the time zone the
    process runs in (the TZ rules in force at each moment, so daylight-saving days
    are 23 or 25 hours long); times are seconds since 1970. */
class StatsCalendar
{
public:
    using Date = boost::gregorian::date;

    /** The local date on which a moment falls. */
    static Date localDayOf (double secondsSince1970);

    /** Seconds since 1970 of the local midnight that begins a date (the first
        moment of the day when a clock change skips midnight). */
    static double localMidnightOf (const Date& day);

    /** The Sunday that begins the week of a date. */
    static Date weekStartOf (const Date& day);
};
