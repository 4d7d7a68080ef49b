#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace mvtest
{
/** Pins the process time zone for the life of the object (POSIX TZ text). */
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone (const char* zone)
    {
        if (const auto* old = std::getenv ("TZ"))
            previous = old;
        ::setenv ("TZ", zone, 1);
        ::tzset();
    }

    ~ScopedTimeZone()
    {
        if (previous.empty())
            ::unsetenv ("TZ");
        else
            ::setenv ("TZ", previous.c_str(), 1);
        ::tzset();
    }

private:
    std::string previous;
};

/** Seconds since 1970 of a local wall-clock time in the current time zone. */
inline double localTime (int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<double> (std::mktime (&t));
}
} // namespace mvtest
