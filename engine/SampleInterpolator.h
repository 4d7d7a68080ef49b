#pragma once

#include <array>
#include <cstring>
#include <vector>

namespace KavoAudio
{
/** Band-limited reading of sample frames at fractional positions: a Kaiser-windowed
    sinc of 32 taps, tabulated at 256 phases (linear between neighbouring phases).

    A voice reading a sample at a step of s input frames per output frame must
    remove what lies above the output's Nyquist frequency first, so each step range
    has its own kernel whose cutoff is scaled down by the step. Below a step of 1
    (the usual case: a 44.1 kHz sample played near its root on a 48 kHz device) the
    cutoff sits at 0.9 of the sample's Nyquist frequency: flat to about 16 kHz and
    no images from the sample's upper band.

    The tables are built once, on first use; call get() before audio starts. */
class SampleInterpolator
{
public:
    static constexpr int taps = 32;
    /** The taps left of the read position (including its own frame): frames
        i - (leftTaps - 1) .. i + (taps - leftTaps) are read for a position in [i, i + 1). */
    static constexpr int leftTaps = taps / 2;
    static constexpr int phases = 256;

    /** The steps whose kernels are tabulated; a step above the last one uses the last
        kernel (and may alias a little: over two octaves above the sample's root). */
    static constexpr std::array<double, 9> kernelSteps{ 1.0, 1.19, 1.41, 1.68, 2.0, 2.38, 2.83, 3.36, 4.0 };

    static const SampleInterpolator& get();

    /** The kernel to use for a step (input frames per output frame).
        audio thread: no locks, no allocation */
    const float* kernelForStep (double step) const noexcept;

    /** The interpolated value at frame i + frac of frames, where window points at
        frame i - (leftTaps - 1) and holds taps readable frames.
        audio thread: no locks, no allocation */
    static float interpolate (const float* window, float frac, const float* kernel) noexcept
    {
        const float scaled = frac * (float)phases;
        int phase = (int)scaled;
        phase = phase < phases ? phase : phases - 1;
        const float t = scaled - (float)phase;
        const float* row0 = kernel + phase * taps;
        const float* row1 = row0 + taps;

        // Four independent lanes in each of two accumulators per row: the sums do not
        // wait on one another, which is what makes 32 taps cheap enough for many voices.
        Lanes a0{}, a1{}, b0{}, b1{};
        for (int k = 0; k < taps; k += 8)
        {
            const Lanes x0 = load (window + k), x1 = load (window + k + 4);
            a0 += x0 * load (row0 + k);
            a1 += x1 * load (row0 + k + 4);
            b0 += x0 * load (row1 + k);
            b1 += x1 * load (row1 + k + 4);
        }
        const Lanes a = a0 + a1, b = b0 + b1;
        const Lanes v = a + t * (b - a);
        return (v[0] + v[1]) + (v[2] + v[3]);
    }

private:
    using Lanes = float __attribute__ ((vector_size (16)));
    static Lanes load (const float* p) noexcept
    {
        Lanes v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    SampleInterpolator();

    // kernelSteps.size() kernels of (phases + 1) rows of taps weights; row p holds
    // the weights for a fraction of p / phases.
    std::vector<float> tables;
};
} // namespace KavoAudio
