/*
 * Turns durations and counts into short display text. formatDuration takes off the hours, then the
 * minutes, and hands the remainder on, while the two-argument formatWithUnit builds the plural and
 * passes on to the longer one.
 */
#include "pages/stats/StatsTextFormat.h"

#include <cmath>
#include <sstream>

std::string formatDuration (double seconds)
{
    // Written through a stream so that whole numbers carry no decimals.
    std::ostringstream out;
    bool written = false;
    auto separate = [&]
    {
        if (written)
            out << ' ';
        written = true;
    };

    if (seconds > 3600.0)
    {
        separate();
        out << std::floor (seconds / 3600.0) << 'h';
        seconds = std::fmod (seconds, 3600.0);
    }
    if (seconds > 60.0)
    {
        separate();
        out << std::floor (seconds / 60.0) << 'm';
        seconds = std::fmod (seconds, 60.0);
    }
    // 7200 leaves 0 after the hours and reads "2h", while a plain 0 has written nothing yet and
    // still gets "0s".
    if (seconds > 0.0 || !written)
    {
        separate();
        out << std::round (seconds) << 's';
    }
    return out.str();
}

juce::String formatWithUnit (int n, const juce::String& unit)
{
    return formatWithUnit (n, unit, unit + "s");
}

juce::String formatWithUnit (int n, const juce::String& singular, const juce::String& plural)
{
    if (n == 1)
        return "1 " + singular;
    return juce::String (n) + " " + plural;
}
