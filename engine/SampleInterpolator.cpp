#include "engine/SampleInterpolator.h"

#include <cmath>
#include <numbers>

namespace KavoAudio
{
namespace
{
// Kaiser window shape: beta 9 gives about 90 dB of side-lobe rejection over 32 taps.
constexpr double kaiserBeta = 9.0;
// Cutoff at a step of 1, relative to the sample's Nyquist frequency: the kernel's
// transition band then ends just above the Nyquist frequency.
constexpr double baseCutoff = 0.9;

double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < 1e-12 * sum)
            break;
    }
    return sum;
}

double kaiser (double x, double halfWidth)
{
    const double r = x / halfWidth;
    if (std::abs (r) >= 1.0)
        return 0.0;
    return besselI0 (kaiserBeta * std::sqrt (1.0 - r * r)) / besselI0 (kaiserBeta);
}

double sinc (double x)
{
    if (std::abs (x) < 1e-12)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin (px) / px;
}
} // namespace

const SampleInterpolator& SampleInterpolator::get()
{
    static const SampleInterpolator instance;
    return instance;
}

SampleInterpolator::SampleInterpolator()
{
    constexpr int rowsPerKernel = phases + 1;
    tables.resize (kernelSteps.size() * rowsPerKernel * taps);
    const double halfWidth = taps / 2.0;

    for (size_t kernel = 0; kernel < kernelSteps.size(); ++kernel)
    {
        const double cutoff = baseCutoff / kernelSteps[kernel];
        for (int phase = 0; phase <= phases; ++phase)
        {
            const double frac = (double)phase / phases;
            float* row = tables.data() + (kernel * rowsPerKernel + (size_t)phase) * taps;
            double sum = 0.0;
            for (int k = 0; k < taps; ++k)
            {
                // Tap k reads frame i - (leftTaps - 1) + k; its distance from the read position:
                const double x = (k - (leftTaps - 1)) - frac;
                const double w = cutoff * sinc (cutoff * x) * kaiser (x, halfWidth);
                row[k] = (float)w;
                sum += w;
            }
            // Unity gain at DC for every phase, so a constant never ripples with position.
            for (int k = 0; k < taps; ++k)
                row[k] = (float)(row[k] / sum);
        }
    }
}

const float* SampleInterpolator::kernelForStep (double step) const noexcept
{
    size_t kernel = 0;
    while (kernel + 1 < kernelSteps.size() && step > kernelSteps[kernel] * 1.0001)
        ++kernel;
    return tables.data() + kernel * (phases + 1) * taps;
}
} // namespace KavoAudio
