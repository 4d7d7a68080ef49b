#pragma once

#include <juce_core/juce_core.h>
#include <string>

/*  How the statistics views write times and counts. Plain functions without GUI,
    so that any view, and any test, can use them. */

/** Seconds as hours, minutes and seconds, only the parts that are there:
    3725 -> "1h 2m 5s", 125.6 -> "2m 6s", 0 -> "0s". A part is written only when
    the time is strictly more than its unit, so 3600 -> "60m" and 60 -> "60s";
    the seconds are rounded (halves away from zero). */
std::string formatDuration (double seconds);

/** "1 Day" for one, else the number, a blank and the unit with an "s": "0 Days",
    "3 Days". */
juce::String formatWithUnit (int n, const juce::String& unit);

/** "1 " + singular for one, else the number, a blank and plural. */
juce::String formatWithUnit (int n, const juce::String& singular, const juce::String& plural);
