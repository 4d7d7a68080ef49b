// Feeds arbitrary documents to the reader of the statistics bookkeeping file. The
// values it accepts must be usable as they stand (finite times and durations, no
// negative day count), and what it read once must write and read back the same.
#include "FuzzSupport.h"
#include "state/StatsManager.h"
#include "state/StatsRecords.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
bool usable (const StatsStreakBookkeeping& v)
{
    for (const double value :
         { v.longest_streak_start, v.longest_streak_end, v.last_checked_streakstart, v.current_streakstart,
           v.last_checked_bestweekstart, v.bestweek_start, v.bestweek_duration })
        if (!std::isfinite (value))
            return false;
    return v.longest_streak_days >= 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = mvfuzz::scratchFolder().getChildFile (".stats_prefs.xml");
    if (!mvfuzz::writeInput (file, data, size))
        return 0;

    StatsManager reader;
    if (!reader.loadStatsPrefs (file))
        return 0;
    if (!usable (reader.getStreakBookkeeping()))
        std::abort();

    // The file keeps times to the millisecond: what is read back from the written
    // file writes the same document again.
    if (!reader.saveStatsPrefs (file))
        std::abort();
    StatsManager again;
    if (!again.loadStatsPrefs (file) || !again.getState()->isEquivalentTo (reader.getState().get(), false))
        std::abort();
    return 0;
}
