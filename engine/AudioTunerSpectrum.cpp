#include "engine/AudioTunerSpectrum.h"

#include "engine/FftwPlannerLock.h"

#include <algorithm>
#include <cmath>
#include <fftw3.h>
#include <numbers>

namespace KavoAudio
{
namespace
{
// A bin must stand this far above the mean noise power to be a partial. White
// noise bins are exponentially distributed: 20 times the mean is exceeded with
// a probability of 2e-9, so noise alone almost never makes a peak.
constexpr float peakOverNoise = 20.0f;

// Partials weaker than this fraction of the strongest are ignored: no
// instrument's useful partials lie 60 dB below its strongest.
constexpr double dynamicRange = 1.0e-6;

constexpr int maxPeaks = 48;

// The bins of noise have exponentially distributed powers: the mean of the
// quieter half of them is 0.3069 times their mean.
constexpr double lowerHalfToMean = 1.0 / 0.3069;
constexpr int minBandBins = 32;

/** How far below a stronger peak at a distance of d bins a local maximum can be
    a sidelobe of it: the Hann window's sidelobes start at -31.5 dB, 2.5 bins
    out, and fall by 18 dB per octave of distance. 6 dB of margin on top. */
double sidelobeRatio (double d) noexcept
{
    const double db = -31.5 - 18.0 * std::log2 (std::max (d, 2.5) / 2.5) + 6.0;
    return std::pow (10.0, db * 0.1);
}
} // namespace

// The frames are Hann windowed.
double AudioTunerSpectrum::windowResponse (double delta) noexcept
{
    const double d2 = delta * delta;
    if (d2 < 1.0e-12)
        return 1.0;
    if (std::abs (1.0 - d2) < 1.0e-9)
        return 0.5;
    const double x = std::numbers::pi * delta;
    return std::abs (std::sin (x) / x / (1.0 - d2));
}

struct AudioTunerSpectrum::FftwState
{
    float* input = nullptr;
    fftwf_complex* output = nullptr;
    fftwf_plan plan = nullptr;

    ~FftwState()
    {
        std::lock_guard<std::mutex> planner (getFftwPlannerLock());
        if (plan != nullptr)
            fftwf_destroy_plan (plan);
        fftwf_free (input);
        fftwf_free (output);
    }
};

AudioTunerSpectrum::AudioTunerSpectrum() = default;
AudioTunerSpectrum::~AudioTunerSpectrum() = default;

void AudioTunerSpectrum::prepare (int newFrameSize, double newSampleRate)
{
    newFrameSize = std::max (64, newFrameSize);
    newSampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    if (fftw != nullptr && newFrameSize == frameSize && newSampleRate == sampleRate)
        return; // set up already
    frameSize = newFrameSize;
    sampleRate = newSampleRate;

    fftw.reset(); // the old plan goes first
    auto state = std::make_unique<FftwState>();
    state->input = fftwf_alloc_real ((size_t)frameSize);
    state->output = fftwf_alloc_complex ((size_t)frameSize / 2 + 1);
    {
        std::lock_guard<std::mutex> planner (getFftwPlannerLock());
        state->plan =
            fftwf_plan_dft_r2c_1d (frameSize, state->input, state->output, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    fftw = std::move (state);

    const auto bins = (size_t)frameSize / 2;
    powers.assign (bins, 0.0f);
    noiseFloor.assign (bins, 0.0f);
    scratch.assign (bins, 0.0f);
    bands.clear();
    bands.reserve ((size_t)bins / minBandBins + 2);
    smoothed.assign ((size_t)bins / minBandBins + 2, 0.0);
    peaks.clear();
    peaks.reserve (bins);
}

std::complex<double> AudioTunerSpectrum::rawBin (int bin) const noexcept
{
    // A real frame's spectrum is conjugate-symmetric: bin -k is bin k conjugated.
    const auto& c = fftw->output[std::abs (bin)];
    return { (double)c[0], bin < 0 ? -(double)c[1] : (double)c[1] };
}

void AudioTunerSpectrum::analyse (const float* samples, int maxBin, int powerBins) noexcept
{
    if (fftw == nullptr)
        return;

    std::copy (samples, samples + frameSize, fftw->input);
    const float edgeDifference = samples[frameSize] - samples[0];
    fftwf_execute_dft_r2c (fftw->plan, fftw->input, fftw->output);

    // Periodic Hann window w[n] = 0.5 - 0.5 cos(2 pi n / N), applied in the
    // frequency domain: Xw[k] = 0.5 X[k] - 0.25 (X[k-1] + X[k+1]).
    const int bins = frameSize / 2;
    maxBin = std::clamp (maxBin, 4, bins - 2);
    searchedBins = maxBin;
    const int computed = std::clamp (std::max (maxBin + 2, powerBins), 0, bins);
    const auto* x = fftw->output;
    for (int k = 0; k < computed; ++k)
    {
        const int below = std::abs (k - 1); // bin -1 is bin 1 conjugated
        const float belowIm = k == 0 ? -x[1][1] : x[below][1];
        const float re = 0.5f * x[k][0] - 0.25f * (x[below][0] + x[k + 1][0]);
        const float im = 0.5f * x[k][1] - 0.25f * (belowIm + x[k + 1][1]);
        powers[(size_t)k] = re * re + im * im;
    }
    std::fill (powers.begin() + computed, powers.end(), 0.0f);

    estimateNoiseFloor (maxBin);
    findPeaks (maxBin, edgeDifference);
}

void AudioTunerSpectrum::estimateNoiseFloor (int maxBin) noexcept
{
    // One estimate per band a quarter octave wide (32 bins at least) from the
    // quieter half of its bins, which the partials hardly reach; each is then
    // averaged with its neighbours, since a noise floor changes slowly and a
    // single band's estimate wanders (a floor that comes out low lets noise
    // pass for partials).
    bands.clear();
    for (int lo = 1; lo <= maxBin;)
    {
        const int width = std::max (minBandBins, (int)(lo * 0.19));
        int hi = std::min (maxBin + 1, lo + width);
        if (maxBin + 1 - hi < width / 2)
            hi = maxBin + 1;

        const auto first = scratch.begin();
        const auto count = hi - lo;
        std::copy (powers.begin() + lo, powers.begin() + hi, first);
        const auto median = first + count / 2;
        std::nth_element (first, median, first + count);
        double quieter = 0.0;
        for (auto i = first; i < median; ++i)
            quieter += *i;
        const double mean = quieter / std::max<std::ptrdiff_t> (1, median - first) * lowerHalfToMean;
        bands.push_back ({ 0.5 * (lo + hi - 1), std::log (std::max (1.0e-30, mean)) });
        lo = hi;
    }
    for (size_t b = 0, n = bands.size(); n > 1 && b < n; ++b)
        smoothed[b] = b == 0       ? (2.0 * bands[0].logFloor + bands[1].logFloor) / 3.0
                      : b + 1 == n ? (bands[n - 2].logFloor + 2.0 * bands[n - 1].logFloor) / 3.0
                                   : 0.25 * (bands[b - 1].logFloor + 2.0 * bands[b].logFloor + bands[b + 1].logFloor);
    for (size_t b = 0; bands.size() > 1 && b < bands.size(); ++b)
        bands[b].logFloor = smoothed[b];

    // Between two centres the floor changes by a constant ratio per bin.
    const int last = maxBin + 1;
    int k = 0;
    for (; k <= last && k <= (int)bands.front().centre; ++k)
        noiseFloor[(size_t)k] = (float)std::exp (bands.front().logFloor);
    for (size_t b = 0; b + 1 < bands.size(); ++b)
    {
        const auto& from = bands[b];
        const auto& to = bands[b + 1];
        const double ratio = std::exp ((to.logFloor - from.logFloor) / (to.centre - from.centre));
        double value =
            std::exp (from.logFloor + (to.logFloor - from.logFloor) * (k - from.centre) / (to.centre - from.centre));
        for (; k <= last && k <= (int)to.centre; ++k, value *= ratio)
            noiseFloor[(size_t)k] = (float)value;
    }
    for (; k <= last; ++k)
        noiseFloor[(size_t)k] = (float)std::exp (bands.back().logFloor);
}

double AudioTunerSpectrum::frequencyAt (int k, float edgeDifference) const noexcept
{
    // The frame one sample later has the raw spectrum e^(i w_j) (X[j] + x[N] - x[0]);
    // windowed like the frame itself, its phase runs ahead by the partial's
    // frequency in radians per sample. Worked in double: the two windowed bins
    // then share their rounding, which cancels in the phase difference.
    const double step = 2.0 * std::numbers::pi / frameSize;
    auto later = [&] (int j) { return std::polar (1.0, step * j) * (rawBin (j) + (double)edgeDifference); };
    const auto now = 0.5 * rawBin (k) - 0.25 * (rawBin (k - 1) + rawBin (k + 1));
    const auto next = 0.5 * later (k) - 0.25 * (later (k - 1) + later (k + 1));
    const double radiansPerSample = std::arg (next * std::conj (now));
    return radiansPerSample * sampleRate / (2.0 * std::numbers::pi);
}

void AudioTunerSpectrum::findPeaks (int maxBin, float edgeDifference) noexcept
{
    peaks.clear();
    const double binWidth = getBinWidth();
    for (int k = 2; k < maxBin; ++k)
    {
        const float p = powers[(size_t)k];
        if (!(p > powers[(size_t)k - 1] && p >= powers[(size_t)k + 1] && p > noiseFloor[(size_t)k] * peakOverNoise))
            continue;

        const double frequency = frequencyAt (k, edgeDifference);
        const double delta = frequency / binWidth - k;
        if (std::abs (delta) > 1.0) // not a single steady partial under this bin
            continue;

        const double response = windowResponse (delta);
        peaks.push_back ({ frequency, p / (response * response), noiseFloor[(size_t)k], k });
    }

    // Keep the strongest partials that are neither sidelobes of a stronger one
    // nor lost far below it.
    std::sort (peaks.begin(), peaks.end(), [] (const Peak& a, const Peak& b) { return a.power > b.power; });
    size_t kept = 0;
    for (size_t i = 0; i < peaks.size() && kept < (size_t)maxPeaks; ++i)
    {
        const auto& candidate = peaks[i];
        bool keep = candidate.power >= peaks.front().power * dynamicRange;
        for (size_t j = 0; j < kept && keep; ++j)
        {
            const double d = std::abs (candidate.frequency - peaks[j].frequency) / binWidth;
            keep = d >= 1.5 && candidate.power >= peaks[j].power * sidelobeRatio (d);
        }
        if (keep)
            peaks[kept++] = candidate;
    }
    peaks.resize (kept);
    std::sort (peaks.begin(), peaks.end(), [] (const Peak& a, const Peak& b) { return a.frequency < b.frequency; });
}
} // namespace KavoAudio
