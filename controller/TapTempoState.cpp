/*
 * Converts the gaps between taps into a running tempo and sorts its deviation from the tempo in
 * force into weighted classes. State persists from tap to tap until a long gap clears it, so taps
 * must arrive in time order. The circle is computed from the class weights alone, and the scale
 * helper needs no state.
 */
#include "controller/TapTempoState.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The mean of two classes taken together, each by its weight; 0 when both are empty. */
double jointMean (const stats::RunCumulantor1D& a, const stats::RunCumulantor1D& b) noexcept
{
    const double n = a.n + b.n;
    return n > 0.0 ? (a.n * a.mean + b.n * b.mean) / n : 0.0;
}
} // namespace

TapTempoState::Tap TapTempoState::tap (double seconds, double currentTempo, int average, bool updateEvery)
{
    Tap result;
    const double gap = seconds - lastTapTime;
    lastTapTime = seconds;

    // Written as a negation so that a NaN gap also restarts instead of reaching the mean.
    if (!(gap < restartGapSeconds))
    {
        for (auto& a : accumulators)
            a.reset();
        tapIndex = 0;
        return result;
    }
    if (gap < bounceGapSeconds)
        return result;

    const int e = std::max (1, average);
    // With average 4, measured taps give 1, 2, 3, 0, and the update falls on the 0.
    tapIndex = (tapIndex + 1) % e;
    auto& mean = accumulators[tapTempoMean];
    const double factor = mean.n < e ? 1.0 : 1.0 - 1.0 / e;
    mean.add (60.0 / gap, factor);
    // The classes fade by the same factor as the mean, for example 0.75 with average 4 once mean.n
    // has reached 4.
    for (int c = steady; c <= muchFaster; ++c)
        accumulators[(size_t)c].n *= factor;

    result.measured = true;
    result.tempo = mean.mean;
    // The deviation is that of the running mean, not of this single tap.
    result.deviation = result.tempo - currentTempo;

    const double d = result.deviation;
    const double size = std::abs (d);
    if (size <= steadyLimit)
        accumulators[steady].add (d);
    else if (d > 0.0)
        accumulators[size <= fasterSlowerLimit ? faster : muchFaster].add (size);
    else
        accumulators[size <= fasterSlowerLimit ? slower : muchSlower].add (size);

    result.update = updateEvery || tapIndex == 0;
    if (result.update)
        accumulators[deviationMean].add (d, 0.0);
    return result;
}

double TapTempoState::boundedScale (double tappedTempo, double currentTempo) noexcept
{
    const double low = 1.0 + minPercent / 100.0, high = 1.0 + maxPercent / 100.0;
    const double scale = currentTempo > 0.0 ? tappedTempo / currentTempo : 1.0;
    // The finite test comes first because std::clamp would let a NaN through. The bounds are 0.1
    // and 4.0.
    return std::isfinite (scale) ? std::clamp (scale, low, high) : 1.0;
}

TapTempoState::Circle TapTempoState::getCircle() const noexcept
{
    const auto& a = accumulators;
    Circle c;
    const double total = a[steady].n + a[slower].n + a[faster].n + a[muchSlower].n + a[muchFaster].n;
    if (total > 0.0)
    {
        c.steadyShare = (float)(a[steady].n / total);
        c.nearShare = (float)((a[slower].n + a[faster].n) / total);
        c.farShare = (float)((a[muchSlower].n + a[muchFaster].n) / total);
    }
    c.fasterMeanDeviation = (float)jointMean (a[faster], a[muchFaster]);
    c.slowerMeanDeviation = (float)jointMean (a[slower], a[muchSlower]);
    // Faded weights are fractional and the cast cuts them, so 2.75 counts as 2.
    c.fasterCount = (int)(a[faster].n + a[muchFaster].n);
    c.slowerCount = (int)(a[slower].n + a[muchSlower].n);
    return c;
}
