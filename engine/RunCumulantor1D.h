#pragma once

#include <algorithm>
#include <cmath>

namespace stats
{
/** A running weighted mean and second moment with exponential forgetting.

    Each add() first scales the accumulated weight n by the forgetting factor
    (1 keeps everything, smaller values forget older values faster) and then
    adds the new value with weight 1, so n tends to 1 / (1 - factor). m2 is the
    weighted variance of the values around the mean. */
struct RunCumulantor1D
{
    double n = 0.0;    // accumulated weight
    double mean = 0.0; // weighted mean
    double m2 = 0.0;   // weighted variance around the mean

    void add (double x, double forgettingFactor = 1.0) noexcept
    {
        const double kept = forgettingFactor * n;
        const double d = (x - mean) / (1.0 + kept);
        mean += d;
        m2 = m2 - m2 / (1.0 + kept) + kept * d * d;
        n = 1.0 + kept;
    }

    void reset() noexcept { n = mean = m2 = 0.0; }

    double variance() const noexcept { return m2; }
    double standardDeviation() const noexcept { return std::sqrt (std::max (0.0, m2)); }
};
} // namespace stats
