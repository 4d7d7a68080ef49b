#include "engine/AudioTunerHum.h"

#include <algorithm>
#include <cmath>

namespace KavoAudio
{
namespace
{
constexpr double mainsFrequencies[] = { 50.0, 60.0 };
constexpr double mainsDeviation = 0.4; // Hz of the fundamental: grids keep their frequency far closer

// The partials of one series lie on multiples of one fundamental within this
// (Hz, plus a share of a bin): the frequency of a steady partial is measured
// far closer than that.
constexpr double seriesTolerance = 0.1;
constexpr double seriesToleranceBins = 0.05;

// In a later frame a partial on the series may be the hum when it lies this
// close to it (bins; Hz at least) ...
constexpr double matchToleranceBins = 0.75;
constexpr double matchToleranceHz = 0.5;
// ... and is at most this much louder than the hum was (amplitude, 6 dB).
constexpr double loudnessMargin = 2.0;
// A partial of the hum measures within this of the hum learnt (amplitude,
// 4 dB: the hum remembered fades by a fifth in a frame that misses a partial),
// in short frames too; a louder one may hide a partial of a note.
constexpr double hidingMargin = 1.6;
// The hum remembered fades by this each frame that hears it softer.
constexpr double amplitudeMemory = 0.8;
} // namespace

bool AudioTunerHum::isOnMains (double frequency, double tolerance) noexcept
{
    for (double mains : mainsFrequencies)
        for (int n = 1; n <= 2; ++n)
            if (std::abs (frequency - n * mains) <= n * std::max (mainsDeviation, tolerance * mains))
                return true;
    return false;
}

void AudioTunerHum::reset() noexcept
{
    fundamental = 0.0;
    amplitudes.fill (0.0);
    confirmations = misses = 0;
}

double AudioTunerHum::amplitudeOf (double power, int frameSize) noexcept
{
    // A sine of amplitude a peaks at (a N / 4)^2 under the Hann window.
    return 4.0 * std::sqrt (std::max (0.0, power)) / frameSize;
}

void AudioTunerHum::learn (const AudioTunerSpectrum& spectrum, double soundingHz, bool louder) noexcept
{
    // A frame of a note off the mains frequencies teaches nothing, nor does a
    // frame louder than the background retune a hum already known: a note's
    // partials beside the hum's (the tail of the last, the attack of the next)
    // pull the series off the mains frequency.
    if ((soundingHz > 0.0 && !isOnMains (soundingHz)) || (louder && isPresent()))
        return;

    const auto& peaks = spectrum.getPeaks();
    const double binWidth = spectrum.getBinWidth();
    double bestFundamental = 0.0, bestAmplitude = 0.0;
    std::array<double, maxHarmonic + 1> found{};

    for (double mains : mainsFrequencies)
    {
        // The fundamental that the partials near the grid's multiples agree on ...
        double sumF = 0.0, sumN = 0.0;
        for (const auto& p : peaks)
        {
            const int n = (int)std::lround (p.frequency / mains);
            if (n >= 1 && n <= maxHarmonic && std::abs (p.frequency / n - mains) <= mainsDeviation)
            {
                sumF += p.frequency;
                sumN += n;
            }
        }
        if (sumN <= 0.0)
            continue;
        const double f0 = sumF / sumN;

        // ... and the partials that lie on its multiples.
        std::array<double, maxHarmonic + 1> series{};
        int count = 0, lowest = maxHarmonic + 1;
        double amplitude = 0.0;
        for (const auto& p : peaks)
        {
            const int n = (int)std::lround (p.frequency / f0);
            if (n < 1 || n > maxHarmonic ||
                std::abs (p.frequency - n * f0) > seriesTolerance + seriesToleranceBins * binWidth)
                continue;
            series[(size_t)n] = std::max (series[(size_t)n], amplitudeOf (p.power, spectrum.getFrameSize()));
            ++count;
            lowest = std::min (lowest, n);
            amplitude += series[(size_t)n];
        }
        // A series of mains hum has one of its two lowest partials (the lowest,
        // while a note on the mains frequency sounds).
        if (count >= 2 && lowest <= (soundingHz > 0.0 ? 1 : 2) && amplitude > bestAmplitude)
        {
            bestAmplitude = amplitude;
            bestFundamental = f0;
            found = series;
        }
    }

    if (bestFundamental <= 0.0)
    {
        if (!louder && ++misses >= framesToForget)
            reset();
        return;
    }
    const bool sameSeries = fundamental > 0.0 && std::abs (bestFundamental - fundamental) <= mainsDeviation;
    confirmations = sameSeries ? confirmations + 1 : 1;
    misses = 0;
    fundamental = bestFundamental;
    for (size_t n = 0; n < amplitudes.size(); ++n)
        amplitudes[n] = std::max (found[n], sameSeries ? amplitudes[n] * amplitudeMemory : 0.0);
}

double AudioTunerHum::getPower() const noexcept
{
    if (!isPresent())
        return 0.0;
    double power = 0.0;
    for (double a : amplitudes)
        power += 0.5 * a * a;
    return power;
}

bool AudioTunerHum::mayBeHum (const AudioTunerSpectrum::Peak& peak, const AudioTunerSpectrum& spectrum) const noexcept
{
    if (!isPresent())
        return false;
    const int n = (int)std::lround (peak.frequency / fundamental);
    if (n < 1 || n > maxHarmonic || amplitudes[(size_t)n] <= 0.0)
        return false;
    const double tolerance = std::max (matchToleranceHz, matchToleranceBins * spectrum.getBinWidth());
    return std::abs (peak.frequency - n * fundamental) <= tolerance &&
           amplitudeOf (peak.power, spectrum.getFrameSize()) <= loudnessMargin * amplitudes[(size_t)n];
}

bool AudioTunerHum::mayHideMore (const AudioTunerSpectrum::Peak& peak,
                                 const AudioTunerSpectrum& spectrum) const noexcept
{
    if (!isPresent())
        return true;
    const int n = (int)std::lround (peak.frequency / fundamental);
    if (n < 1 || n > maxHarmonic)
        return true;
    // A short frame, whose bins are wider than the hum's spacing, blurs the
    // hum partials beside the peak into it: the hum there is what the window
    // gathers of each, measured as a partial at the peak's own frequency.
    const double binWidth = spectrum.getBinWidth();
    double gathered = 0.0;
    for (int k = 1; k <= maxHarmonic; ++k)
        gathered += amplitudes[(size_t)k] * AudioTunerSpectrum::windowResponse (peak.bin - k * fundamental / binWidth);
    gathered /= AudioTunerSpectrum::windowResponse (peak.frequency / binWidth - peak.bin);
    return amplitudeOf (peak.power, spectrum.getFrameSize()) >
           hidingMargin * std::max (amplitudes[(size_t)n], gathered);
}
} // namespace KavoAudio
