#include "PitchAnalysis.h"

#include <algorithm>
#include <cmath>

namespace PitchAnalysis
{
namespace
{
double correlationAt (const std::vector<float>& x, int start, int window, int lag)
{
    double xy = 0, xx = 0, yy = 0;
    const float* a = x.data() + start;
    const float* b = a + lag;
    for (int i = 0; i < window; ++i)
    {
        xy += (double)a[i] * b[i];
        xx += (double)a[i] * a[i];
        yy += (double)b[i] * b[i];
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt (xx * yy) : 0.0;
}

/** The lag in [lo, hi] with the highest normalised correlation, refined between
    samples by a parabola through the peak and its neighbours; -1 without a peak. */
double bestLag (const std::vector<float>& x, int start, int window, int lo, int hi, double& peakValue)
{
    lo = std::max (lo, 2);
    if (hi < lo || start + window + hi + 1 > (int)x.size())
        return -1;

    int best = -1;
    double bestValue = -2;
    for (int lag = lo; lag <= hi; ++lag)
    {
        auto r = correlationAt (x, start, window, lag);
        if (r > bestValue)
        {
            bestValue = r;
            best = lag;
        }
    }
    const double left = correlationAt (x, start, window, best - 1);
    const double right = correlationAt (x, start, window, best + 1);
    const double curvature = left - 2 * bestValue + right;
    const double offset = curvature < 0 ? 0.5 * (left - right) / curvature : 0.0;
    peakValue = bestValue;
    return best + std::clamp (offset, -0.5, 0.5);
}
} // namespace

double measurePeriod (const std::vector<float>& audio, int start, int window, double nominalPeriod)
{
    // Within half a semitone of the nominal period: no octave mistakes possible.
    double peak = 0;
    double period = bestLag (audio, start, window, (int)std::floor (nominalPeriod * 0.97) - 1,
                             (int)std::ceil (nominalPeriod * 1.03) + 1, peak);
    if (period <= 0 || peak < 0.5)
        return 0;

    // Each step spans four times as many periods: the lag predicted from the last
    // estimate is off by well under the search span, and its error divides by the
    // number of periods.
    for (int periods = 4;; periods *= 4)
    {
        const double predicted = period * periods;
        const int span = std::max (1, std::min (3, (int)(period / 3)));
        const int centre = (int)std::lround (predicted);
        if (start + window + centre + span + 1 > (int)audio.size())
            break;
        double refinedPeak = 0;
        const double lag = bestLag (audio, start, window, centre - span, centre + span, refinedPeak);
        if (lag <= 0 || refinedPeak < 0.5)
            break;
        period = lag / periods;
    }
    return period;
}

double centsAbove (double frequency, double reference)
{
    return 1200.0 * std::log2 (frequency / reference);
}

double noteFrequency (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

Loop chooseLoop (double period, int loopStart, double sampleRate, double loopSeconds)
{
    // Among the period counts near the wanted length, take the one whose span is
    // closest to a whole number of samples: the loop's jump then is nearly phase-true.
    const int wanted = std::max (1, (int)std::lround (loopSeconds * sampleRate / period));
    Loop best;
    double bestError = 2;
    for (int periods = std::max (1, wanted * 4 / 5); periods <= wanted * 6 / 5 + 1; ++periods)
    {
        const double exact = periods * period;
        const double error = std::abs (exact - std::round (exact));
        if (error < bestError)
        {
            bestError = error;
            best.periods = periods;
            best.start = loopStart;
            best.end = loopStart + (int)std::lround (exact);
        }
    }
    best.frequency = best.periods * sampleRate / (best.end - best.start);
    return best;
}

void makeSeamless (std::vector<float>& audio, const Loop& loop, int crossfadeFrames)
{
    const int length = loop.end - loop.start;
    const int fade = std::min ({ crossfadeFrames, length / 2, loop.start });
    for (int i = 0; i < fade; ++i)
    {
        // Linear: the two passages are nearly identical, so their sum keeps its level.
        const float w = (float)(i + 1) / (float)fade;
        auto& out = audio[(size_t)(loop.end - fade + i)];
        out = out * (1.0f - w) + audio[(size_t)(loop.start - fade + i)] * w;
    }
    audio.resize ((size_t)loop.end);
}
} // namespace PitchAnalysis
