#pragma once

#include "state/StatsManager.h"
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace statstest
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

/** A store on a fresh database file in a temporary folder, without a worker. */
struct StoreOnDisk
{
    StoreOnDisk() { store.initDatabase (file().getFullPathName()); }

    juce::File file() const { return folder / ".stats.db"; }

    mvtest::TempFolder folder;
    StatsManager store;
};

inline SessionStatsInfo session (double start, double duration)
{
    SessionStatsInfo s;
    s.start = start;
    s.duration = duration;
    return s;
}

inline KavoAudio::NoteStatsInfo note (int midiNote, double start, float duration, float avgOffset = 0.0f)
{
    KavoAudio::NoteStatsInfo n;
    n.note = midiNote;
    n.timestamp = start;
    n.duration = duration;
    n.avgOffset = avgOffset;
    n.avgAbsOffset = std::abs (avgOffset);
    n.minOffset = avgOffset;
    n.maxOffset = avgOffset;
    n.count = 1;
    return n;
}

/** A passage of the given span whose notes are all in tune. */
inline KavoAudio::PitchStatsInfo passage (double start, float duration,
                                          std::vector<KavoAudio::NoteStatsInfo> notes = {})
{
    KavoAudio::PitchStatsInfo p;
    p.timestamp = start;
    p.duration = duration;
    p.activeDuration = duration;
    p.inTuneRatio = 1.0f;
    p.notes = std::move (notes);
    return p;
}
} // namespace statstest
