#pragma once

#include <cmath>
#include <limits>

namespace KavoAudio
{
/** A position in a drone timeline: a bar and a beat within it. Positions order by
    bar times beats per bar plus beat; the timeline keeps every stored position
    normalised (0 <= posBeat < beats per bar), so comparing bar first and beat
    second gives that order without knowing the beats per bar. */
struct DroneNotePos
{
    int posBar = 0;
    double posBeat = 0.0;

    bool operator== (const DroneNotePos& other) const noexcept
    {
        return posBar == other.posBar && orderKey (posBeat) == orderKey (other.posBeat);
    }
    bool operator!= (const DroneNotePos& other) const noexcept { return !(*this == other); }

    bool operator<(const DroneNotePos& other) const noexcept
    {
        if (posBar != other.posBar)
            return posBar < other.posBar;
        return orderKey (posBeat) < orderKey (other.posBeat);
    }

private:
    // A not-a-number beat must not break the ordering of the maps keyed by
    // positions; it sorts as the lowest value.
    static double orderKey (double beat) noexcept
    {
        return std::isnan (beat) ? std::numeric_limits<double>::lowest() : beat;
    }
};
} // namespace KavoAudio
