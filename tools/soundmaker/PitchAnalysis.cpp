#include "PitchAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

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

namespace
{
/** The phase of the component near frequency f (cycles per frame) around frame t:
    a Hann-weighted sum against a rotor whose phase counts from frame 0, so for a
    tone at f + d the result turns by d cycles per frame. */
double phaseAt (const std::vector<float>& x, int t, double f, int window)
{
    std::complex<double> sum = 0;
    const int from = t - window / 2;
    for (int i = 0; i < window; ++i)
    {
        const int n = from + i;
        if (n < 0 || n >= (int)x.size())
            continue;
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (i + 0.5) / window);
        sum += (double)x[(size_t)n] * w * std::polar (1.0, -2.0 * M_PI * f * n);
    }
    return std::arg (sum);
}

double wrap (double radians)
{
    return radians - 2.0 * M_PI * std::round (radians / (2.0 * M_PI));
}
} // namespace

Loop chooseLoopByPhase (const std::vector<float>& audio, double period, int loopStart, double sampleRate,
                        double loopSeconds)
{
    const double f = 1.0 / period; // cycles per frame
    const int window = std::max (64, (int)std::lround (4 * period));
    const int hop = std::max (1, (int)std::lround (period));
    const int last = std::min ((int)audio.size() - window / 2 - 1, loopStart + (int)(1.3 * loopSeconds * sampleRate));

    // Cycles passed since loopStart at frame t: the rotor's cycles plus the unwrapped
    // drift of the measured phase against it. Steps of one period keep every drift
    // step far below half a turn, even with vibrato.
    std::vector<int> frames;
    std::vector<double> cycles;
    const double start = phaseAt (audio, loopStart, f, window);
    double unwrapped = 0, previous = start;
    for (int t = loopStart; t <= last; t += hop)
    {
        const double phase = phaseAt (audio, t, f, window);
        unwrapped += wrap (phase - previous);
        previous = phase;
        frames.push_back (t);
        cycles.push_back (f * (t - loopStart) + unwrapped / (2.0 * M_PI));
    }

    // Around each grid point near the wanted length, the frame where the count is
    // closest to a whole number: the loop's end then continues the fundamental's
    // phase without a jump.
    Loop best;
    double bestError = 1;
    const int wanted = loopStart + (int)(loopSeconds * sampleRate);
    for (size_t m = 1; m < frames.size(); ++m)
    {
        if (std::abs (frames[m] - wanted) > (int)(0.15 * loopSeconds * sampleRate))
            continue;
        const double whole = std::round (cycles[m]);
        // Frames per cycle is about the period: step to where the count meets the whole number.
        const int guess = frames[m] + (int)std::lround ((whole - cycles[m]) * period);
        for (int t = guess - 2; t <= guess + 2; ++t)
        {
            const double drift = wrap (phaseAt (audio, t, f, window) - phaseAt (audio, frames[m], f, window));
            const double count = cycles[m] + f * (t - frames[m]) + drift / (2.0 * M_PI);
            const double error = std::abs (count - whole);
            if (error < bestError && whole > 0)
            {
                bestError = error;
                best.start = loopStart;
                best.end = t;
                best.periods = (int)whole;
            }
        }
    }
    if (best.periods > 0)
        best.frequency = best.periods * sampleRate / (best.end - best.start);
    return best;
}

double cyclesPerLoop (const std::vector<float>& audio, const Loop& loop, double period)
{
    // Three passes back to back; the phase is followed through the middle one, so
    // every measuring window has played audio on both sides, the seams included.
    const int length = loop.end - loop.start;
    std::vector<float> played;
    for (int pass = 0; pass < 3; ++pass)
        played.insert (played.end(), audio.begin() + loop.start, audio.begin() + loop.end);

    const double f = 1.0 / period;
    const int window = std::max (64, (int)std::lround (4 * period));
    const int hop = std::max (1, (int)std::lround (period / 2));
    double unwrapped = 0, previous = phaseAt (played, length, f, window);
    int t = length;
    while (t < 2 * length)
    {
        const int next = std::min (t + hop, 2 * length);
        const double phase = phaseAt (played, next, f, window);
        unwrapped += wrap (phase - previous);
        previous = phase;
        t = next;
    }
    return f * length + unwrapped / (2.0 * M_PI);
}

int spectralCyclesPerLoop (const std::vector<float>& audio, const Loop& loop, double expectedCycles)
{
    const int length = loop.end - loop.start;
    const float* x = audio.data() + loop.start;
    const int lo = std::max (1, (int)std::floor (expectedCycles * 0.96));
    const int hi = (int)std::ceil (expectedCycles * 1.04);
    std::vector<std::complex<double>> lines;
    for (int j = lo; j <= hi; ++j)
    {
        std::complex<double> sum = 0, turn = std::polar (1.0, -2.0 * M_PI * j / length), rotor = 1;
        for (int n = 0; n < length; ++n, rotor *= turn)
            sum += (double)x[n] * rotor;
        lines.push_back (sum);
    }

    // Sixteen points per cycle keep every phase step far below half a turn.
    const int points = 16 * hi;
    double turned = 0, previous = 0;
    for (int p = 0; p <= points; ++p)
    {
        std::complex<double> z = 0;
        for (int j = lo; j <= hi; ++j)
            z += lines[(size_t)(j - lo)] * std::polar (1.0, 2.0 * M_PI * j * p / points);
        const double phase = std::arg (z);
        if (p > 0)
            turned += wrap (phase - previous);
        previous = phase;
    }
    return (int)std::lround (turned / (2.0 * M_PI));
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
