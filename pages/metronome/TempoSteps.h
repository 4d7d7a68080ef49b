#pragma once

#include <cmath>

/** The stepping of a tempo percent by the "-" and "+" buttons: one whole step at
    a time, or the held button's repeat that snaps to multiples of its step. Both
    round half to even, and both keep the value within the limits, widened to take
    in a value that already lies outside them (a preset file may hold one): a step
    never moves the value against its own sign. */
struct TempoSteps
{
    /** p + step, limited, then rounded. */
    static double single (double percent, double step, double minPercent, double maxPercent)
    {
        return std::nearbyint (limited (percent + step, percent, minPercent, maxPercent));
    }

    /** p + step snapped to the nearest multiple of |step| (ties to even), then
        limited and rounded: with a step of +10, +3 goes to +10 and -10 to -10. */
    static double repeat (double percent, double step, double minPercent, double maxPercent)
    {
        const double size = std::abs (step);
        if (!(size > 0.0))
            return percent;
        const double snapped = std::nearbyint ((percent + step) / size) * size;
        return std::nearbyint (limited (snapped, percent, minPercent, maxPercent));
    }

private:
    static double limited (double value, double from, double minPercent, double maxPercent)
    {
        const double lo = std::fmin (from, minPercent), hi = std::fmax (from, maxPercent);
        return std::fmax (lo, std::fmin (hi, value));
    }
};
