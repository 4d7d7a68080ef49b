#include "engine/AudioTunerPeriodicity.h"

#include "engine/FftwPlannerLock.h"

#include <algorithm>
#include <cmath>
#include <fftw3.h>

namespace KavoAudio
{
namespace
{
// The first peak of the correlation that reaches this share of the highest
// peak is the period: a shorter period that fits nearly as well is the truer
// one, since every multiple of the period fits as well as the period itself.
constexpr double peakShare = 0.93;
constexpr float cutPeakFall = 0.5f;
} // namespace

struct AudioTunerPeriodicity::FftwState
{
    float* time = nullptr;
    fftwf_complex* spectrum = nullptr;
    fftwf_plan forward = nullptr, backward = nullptr;

    ~FftwState()
    {
        std::lock_guard<std::mutex> planner (getFftwPlannerLock());
        if (forward != nullptr)
            fftwf_destroy_plan (forward);
        if (backward != nullptr)
            fftwf_destroy_plan (backward);
        fftwf_free (time);
        fftwf_free (spectrum);
    }
};

AudioTunerPeriodicity::AudioTunerPeriodicity() = default;
AudioTunerPeriodicity::~AudioTunerPeriodicity() = default;

void AudioTunerPeriodicity::prepare (int newWindowSize, double newSampleRate, double newMaxFrequency)
{
    newWindowSize = std::max (64, newWindowSize);
    if (fftw != nullptr && newWindowSize == windowSize && newSampleRate == sampleRate &&
        newMaxFrequency == maxFrequency)
        return; // set up already
    windowSize = newWindowSize;
    sampleRate = newSampleRate;
    maxFrequency = newMaxFrequency;
    const int fftSize = 2 * windowSize; // zero-padded: a linear, not circular, correlation

    fftw.reset();
    auto state = std::make_unique<FftwState>();
    state->time = fftwf_alloc_real ((size_t)fftSize);
    state->spectrum = fftwf_alloc_complex ((size_t)fftSize / 2 + 1);
    {
        std::lock_guard<std::mutex> planner (getFftwPlannerLock());
        state->forward = fftwf_plan_dft_r2c_1d (fftSize, state->time, state->spectrum, FFTW_ESTIMATE);
        state->backward = fftwf_plan_dft_c2r_1d (fftSize, state->spectrum, state->time, FFTW_ESTIMATE);
    }
    fftw = std::move (state);
    nsdf.assign ((size_t)windowSize / 2 + 2, 0.0f);
}

AudioTunerPeriodicity::Estimate AudioTunerPeriodicity::estimate (const float* x, int count,
                                                                 double shortestPeriod) noexcept
{
    Estimate e;
    if (fftw == nullptr || count < 4)
        return e;

    const int fftSize = 2 * windowSize;
    count = std::min (count, windowSize);
    std::copy (x, x + count, fftw->time);
    std::fill (fftw->time + count, fftw->time + fftSize, 0.0f);
    fftwf_execute_dft_r2c (fftw->forward, fftw->time, fftw->spectrum);
    for (int k = 0; k <= fftSize / 2; ++k)
    {
        auto& c = fftw->spectrum[k];
        c[0] = c[0] * c[0] + c[1] * c[1];
        c[1] = 0.0f;
    }
    fftwf_execute_dft_c2r (fftw->backward, fftw->spectrum, fftw->time); // autocorrelation times fftSize

    // n(t) = 2 r(t) / m(t), m(t) the energy of both overlapping parts.
    const int maxLag = count / 2;
    double m = 0.0;
    for (int j = 0; j < count; ++j)
        m += 2.0 * (double)x[j] * x[j];
    for (int t = 0; t <= maxLag + 1; ++t)
    {
        if (t > 0)
            m -= (double)x[t - 1] * x[t - 1] + (double)x[count - t] * x[count - t];
        nsdf[(size_t)t] = m > 0.0 ? (float)(2.0 * fftw->time[t] / fftSize / m) : 0.0f;
    }

    // The highest value of each positive stretch after the first fall below 0
    // is a key lag; the first key lag that comes near the highest is the period.
    // Shorter periods than the range searched count too: such a period repeats
    // at its multiples, which would pass for a lower note.
    const int minLag = std::max (2, (int)(sampleRate / maxFrequency));
    const auto forEachKeyLag = [&] (auto&& visit)
    {
        int t = 1;
        while (t <= maxLag && nsdf[(size_t)t] > 0.0f)
            ++t;
        while (t <= maxLag)
        {
            while (t <= maxLag && nsdf[(size_t)t] <= 0.0f)
                ++t;
            int best = -1;
            while (t <= maxLag && nsdf[(size_t)t] > 0.0f)
            {
                if (best < 0 || nsdf[(size_t)t] > nsdf[(size_t)best])
                    best = t;
                ++t;
            }
            // A stretch cut off by the lag limit is a complete peak only once
            // it has fallen well below its top.
            if (best <= 0)
                return; // the lags ran out below zero: no further peak
            const bool complete = t <= maxLag || nsdf[(size_t)maxLag] < cutPeakFall * nsdf[(size_t)best];
            if (best < maxLag && complete && best >= shortestPeriod && !visit (best))
                return;
        }
    };
    float highest = 0.0f;
    forEachKeyLag (
        [&] (int k)
        {
            highest = std::max (highest, nsdf[(size_t)k]);
            return true;
        });
    forEachKeyLag (
        [&] (int k)
        {
            if (nsdf[(size_t)k] < peakShare * highest)
                return true;
            if (k >= minLag) // else the tone lies above the range
            {
                const double l = nsdf[(size_t)k - 1], c = nsdf[(size_t)k], r = nsdf[(size_t)k + 1];
                const double denominator = l - 2.0 * c + r;
                const double shift = denominator < 0.0 ? 0.5 * (l - r) / denominator : 0.0;
                e.found = true;
                e.frequency = sampleRate / (k + shift);
                e.clarity = c - 0.25 * (l - r) * shift;
            }
            return false;
        });
    return e;
}
} // namespace KavoAudio
