/*
 * Both step and repeat compute a rounded target, and limit decides how far towards it the value
 * may go.
 */
#include "pages/metronome/TempoStep.h"

#include <algorithm>
#include <cmath>

double TempoStep::limit (double value, double target, double lo, double hi)
{
    // With hi 300, going from 299 to 301 stops at 300, while going from 310 to 311 stays at 310.
    if (target > value)
        return std::min (target, std::max (value, hi));
    if (target < value)
        return std::max (target, std::min (value, lo));
    return value;
}

double TempoStep::step (double value, double step, double lo, double hi)
{
    return limit (value, std::rint (value + step), lo, hi);
}

double TempoStep::repeat (double value, double step, double lo, double hi)
{
    const double size = std::abs (step);
    if (size == 0.0)
        return value;
    return limit (value, std::rint (std::rint ((value + step) / size) * size), lo, hi);
}
