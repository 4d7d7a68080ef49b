#include "engine/AudioTunerPitchEstimator.h"

#include <algorithm>
#include <cmath>

namespace KavoAudio
{
namespace
{
constexpr int proposers = 8;   // the strongest partials propose fundamentals
constexpr int maxDivisor = 16; // ... as their own harmonics 1 to 16
constexpr int maxHarmonic = 64;

// A partial belongs to harmonic h of a fundamental when it lies within this
// share of the fundamental, plus half a bin, of h times the fundamental.
constexpr double matchTolerance = 0.08;

// Weight of the empty harmonic places against the unexplained amplitude. Place
// h counts 1 / h, except that the fundamental's place counts only as much as
// the second harmonic's: many instruments sound their fundamental weakly or not
// at all, while a series without its odd harmonics is rare.
constexpr double emptyPlaceWeight = 0.25;
constexpr double fundamentalPlaceWeight = 0.5;

// Fundamentals down to this many bins, and this frequency, are judged so that
// a tone too low for the frame is not mistaken for one of its upper partials.
constexpr double unresolvedBins = 1.5;
constexpr double lowestJudgedFrequency = 15.0;

// Peaks 44 dB or more below the frame's strongest judge no fundamental: a
// clean rendering's faint sidebands (a soundfont's pitch modulation, its loop)
// stand far above its noise, and a lower fundamental that explains them would
// win over the note's own.
constexpr double faintPeakShare = 4.0e-5; // power
// (A stiff string's upper partials, which fall gradually, stay above it.)

// A lone partial must stand 20 dB above the noise (a pure tone at an input
// signal-to-noise ratio of -9 dB still does in a long frame).
constexpr double loneToneSnr = 100.0;

// A proposal within this share of the matching tolerance of an earlier one is
// not judged again.
constexpr double proposalTolerance = 0.05;

// A series that leaves more than half of the amplitude unexplained is no pitch.
constexpr double maxUnexplained = 0.5;

// A series whose odd harmonics carry less than this share of its power is the
// series an octave up; so is one whose odd harmonics lie, with more than half
// of their power, off the places that its even harmonics give them (further
// than three standard errors, within the even partials' own spread, and a
// quarter of a bin). Three even partials at least must make that series.
constexpr double minOddPowerShare = 0.002;
constexpr double belongingShare = 0.5;
constexpr double belongingBins = 0.25;
constexpr double belongingResidual = 3.0;
constexpr int minEvenPartials = 3;

// A series whose partials off the multiples of three (or of a larger number, up
// to eight) carry less than this share of its power, all of them below the
// first of those multiples (nothing above a trace between the multiples), is
// the series on those multiples with something faint beneath it: an electric
// piano's sidebands, an attack's passing subharmonic. A note with weak first
// harmonics still sounds its others between the multiples. Two partials at
// least must make the higher series.
constexpr double minOffMultiplesShare = 0.1;
constexpr int lowestFaintMultiple = 3, highestFaintMultiple = 8;
constexpr int minMultiplePartials = 2;

// A series with nothing at its own fundamental whose only odd partials up to
// the fifteenth lie on multiples of three, while its second harmonic sounds, is
// the series an octave up with a quint rank beside it (an organ's 5 1/3'): the
// quint does not make the pitch drop an octave. A tone that merely lacks its
// fundamental has partials on the other odd places too.
// An odd partial weaker than the least odd share above (a noise peak that
// happens to lie on an odd place) does not show the tone's own odd partials.
// With fewer than three even partials, only a long frame's (bins this narrow,
// Hz), whose even partials carry most of the power, is judged so; without a
// second harmonic, only a series whose even partials carry most of the power
// and whose third harmonic (the quint itself) sounds.
constexpr int highestCheckedOddPlace = 15;
constexpr int minCheckedOddPlaces = 3;
constexpr double quintFewEvensBinWidth = 8.0;

// Frequency precision of one partial, in bins: 0.3 / sqrt(peak-to-noise power
// ratio) for a Hann window, plus a floor for what the model misses (leakage
// between partials, rounding).
constexpr double precisionPerSnr = 0.091;
constexpr double modelPrecision = 1.0e-6;

// A stiffness term is believed when it is three of its standard errors above 0.
constexpr double stiffnessSignificance = 3.0;

// A stiff string is matched again at most this often as its stiffness firms up.
constexpr int stiffnessPasses = 6;
constexpr int plainHarmonics = 5;

// Partials whose fit residual exceeds five standard errors are dropped.
constexpr double outlierResidual = 5.0;
} // namespace

AudioTunerPitchEstimator::AudioTunerPitchEstimator()
{
    matches.reserve (maxHarmonic);
    bestMatches.reserve (maxHarmonic);
    seriesMatches.reserve (maxHarmonic);
    firstMatches.reserve (maxHarmonic);
    fittedMatches.reserve (maxHarmonic);
    strongest.reserve (proposers);
    proposed.reserve (proposers * maxDivisor);
    humLike.reserve (256);
    faint.reserve (256);
}

void AudioTunerPitchEstimator::setRange (double minHz, double maxHz, double minimumBins)
{
    minFrequency = minHz;
    maxFrequency = maxHz;
    minBins = minimumBins;
}

int AudioTunerPitchEstimator::matchPartials (double fundamental, const AudioTunerSpectrum& spectrum) noexcept
{
    matches.clear();
    const auto& peaks = spectrum.getPeaks();
    const double tolerance = matchTolerance * fundamental + 0.5 * spectrum.getBinWidth();
    const double perHarmonic = 1.0 / fundamental;
    for (int i = 0; i < (int)peaks.size(); ++i)
    {
        // A partial that may be mains hum is no partial of a note, nor is one
        // too faint beside the frame's strongest to be heard as one.
        if (humLike[(size_t)i] || faint[(size_t)i])
            continue;
        const double f = peaks[(size_t)i].frequency;
        const int h = (int)(f * perHarmonic + 0.5);
        if (h < 1 || h > maxHarmonic || std::abs (f - h * fundamental) > tolerance)
            continue;
        if (!matches.empty() && matches.back().harmonic == h) // peaks rise in frequency: keep the stronger
        {
            if (peaks[(size_t)i].power > peaks[(size_t)matches.back().peak].power)
                matches.back().peak = i;
            continue;
        }
        matches.push_back ({ i, h });
    }
    return (int)matches.size();
}

AudioTunerPitchEstimator::Candidate AudioTunerPitchEstimator::evaluate (double fundamental,
                                                                        const AudioTunerSpectrum& spectrum) noexcept
{
    Candidate c;
    if (matchPartials (fundamental, spectrum) == 0)
        return c;

    // Centre the proposal on its partials before judging it.
    const auto& peaks = spectrum.getPeaks();
    double sumHf = 0.0, sumHh = 0.0;
    for (const auto& m : matches)
    {
        const auto& p = peaks[(size_t)m.peak];
        const double w = std::min (p.power / p.noise, 1.0e8);
        sumHf += w * m.harmonic * p.frequency;
        sumHh += w * m.harmonic * m.harmonic;
    }
    c.fundamental = sumHf / sumHh;
    if (matchPartials (c.fundamental, spectrum) == 0)
        return c;

    double total = 0.0, explained = 0.0;
    for (size_t i = 0; i < peaks.size(); ++i)
        if (!humLike[i] && !faint[i])
            total += std::sqrt (peaks[i].power);
    for (const auto& m : matches)
        explained += std::sqrt (peaks[(size_t)m.peak].power);
    c.unexplained = 1.0 - explained / total;

    const double top = spectrum.getBinWidth() * spectrum.getSearchedBins();
    const int places = std::clamp ((int)(top / c.fundamental), 1, maxReportedHarmonic);
    double emptyWeight = 0.0, allWeight = 0.0;
    size_t next = 0;
    for (int h = 1; h <= places; ++h)
    {
        while (next < matches.size() && matches[next].harmonic < h)
            ++next;
        const bool filled = next < matches.size() && matches[next].harmonic == h;
        const double weight = h == 1 ? fundamentalPlaceWeight : 1.0 / h;
        allWeight += weight;
        if (!filled)
            emptyWeight += weight;
    }
    c.score = c.unexplained + emptyPlaceWeight * emptyWeight / allWeight;
    c.numMatches = (int)matches.size();
    return c;
}

AudioTunerPitchEstimator::Fit AudioTunerPitchEstimator::fitFundamental (const AudioTunerSpectrum& spectrum,
                                                                        bool allowStiffness) noexcept
{
    // Partial h of a stiff string lies at h F sqrt (1 + B h^2), so (f / h)^2 =
    // F^2 + F^2 B h^2 is a straight line in h^2; without stiffness it is flat.
    // Each partial is weighted by its precision: the variance of (f / h)^2 is
    // (2 f / h)^2 times that of f / h, which is its own frequency variance over
    // h squared. The first partial lies at sqrt (F^2 + F^2 B).
    const auto& peaks = spectrum.getPeaks();
    const double binWidth = spectrum.getBinWidth();
    auto varianceOf = [&] (const Match& m)
    {
        const auto& p = peaks[(size_t)m.peak];
        const double h = m.harmonic, y = p.frequency / h;
        return 4.0 * y * y * binWidth * binWidth * (precisionPerSnr * p.noise / p.power + modelPrecision) / (h * h);
    };
    auto squaredOf = [&] (const Match& m)
    {
        const double y = peaks[(size_t)m.peak].frequency / m.harmonic;
        return y * y;
    };

    Fit fit;
    for (int pass = 0; pass < 4 && !matches.empty(); ++pass)
    {
        double sw = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
        for (const auto& m : matches)
        {
            const double w = 1.0 / varianceOf (m), x = (double)m.harmonic * m.harmonic, y = squaredOf (m);
            sw += w;
            sx += w * x;
            sxx += w * x * x;
            sy += w * y;
            sxy += w * x * y;
        }

        double a = sy / sw, b = 0.0, variance = 1.0 / sw; // variance of a (+ b)
        int parameters = 1;
        const double det = sw * sxx - sx * sx;
        if (allowStiffness && matches.size() >= 3 && det > 1.0e-12 * sw * sxx)
        {
            const double stiffB = (sw * sxy - sx * sy) / det;
            const double stiffA = (sxx * sy - sx * sxy) / det;
            // The partials of a gliding pitch (a vibrato) scatter far beyond
            // their noise, half the time as if stretched: the stiffness must
            // stand out of the scatter the stiff model leaves, or the frames
            // it is believed in read flat (it can only ever be positive).
            double stiffChiSquare = 0.0;
            for (const auto& m : matches)
            {
                const double h = m.harmonic;
                const double r = squaredOf (m) - (stiffA + stiffB * h * h);
                stiffChiSquare += r * r / varianceOf (m);
            }
            const double scatter = std::max (1.0, stiffChiSquare / ((double)matches.size() - 2.0));
            if (stiffB > stiffnessSignificance * std::sqrt (sw / det * scatter))
            {
                a = stiffA;
                b = stiffB;
                variance = (sxx + sw - 2.0 * sx) / det;
                parameters = 2;
            }
        }

        // Residuals: the worst partial is dropped when it is far off (a partial
        // of another sound, or one bent by a stronger neighbour); the spread of
        // the others widens the error when the model fits worse than expected.
        double worst = 0.0, chiSquare = 0.0;
        size_t worstIndex = 0;
        for (size_t i = 0; i < matches.size(); ++i)
        {
            const double h = matches[i].harmonic;
            const double r = (squaredOf (matches[i]) - (a + b * h * h)) / std::sqrt (varianceOf (matches[i]));
            chiSquare += r * r;
            if (std::abs (r) > worst)
            {
                worst = std::abs (r);
                worstIndex = i;
            }
        }
        const int freedom = (int)matches.size() - parameters;
        const double first = std::sqrt (std::max (a + b, 1.0e-12));
        fit.frequency = first;
        fit.base = std::sqrt (std::max (a, 1.0e-12));
        fit.stiffness = a > 0.0 ? b / a : 0.0;
        fit.misfit = freedom > 0 ? chiSquare / freedom : 0.0;
        fit.variance = variance / (4.0 * first * first) * std::max (1.0, fit.misfit);
        if (worst <= outlierResidual || matches.size() <= 2)
            break;
        matches.erase (matches.begin() + (std::ptrdiff_t)worstIndex);
    }
    return fit;
}

int AudioTunerPitchEstimator::matchStiffPartials (double base, double stiffness, const AudioTunerSpectrum& spectrum,
                                                  int highest) noexcept
{
    // As matchPartials, against the places of a stiff string's partials.
    matches.clear();
    const auto& peaks = spectrum.getPeaks();
    const double tolerance = matchTolerance * base + 0.5 * spectrum.getBinWidth();
    for (int i = 0; i < (int)peaks.size(); ++i)
    {
        if (humLike[(size_t)i] || faint[(size_t)i])
            continue;
        const double f = peaks[(size_t)i].frequency;
        double h = f / base;
        for (int k = 0; k < 3; ++k) // f = h F sqrt (1 + B h^2), solved for h
            h = f / (base * std::sqrt (1.0 + stiffness * h * h));
        const int n = (int)(h + 0.5);
        if (n < 1 || n > highest || std::abs (f - n * base * std::sqrt (1.0 + stiffness * n * n)) > tolerance)
            continue;
        if (!matches.empty() && matches.back().harmonic == n)
        {
            if (peaks[(size_t)i].power > peaks[(size_t)matches.back().peak].power)
                matches.back().peak = i;
            continue;
        }
        matches.push_back ({ i, n });
    }
    return (int)matches.size();
}

bool AudioTunerPitchEstimator::wasProposed (double fundamental, double binWidth) noexcept
{
    // Two proposals this close match the same partials and come out alike.
    const double tolerance = proposalTolerance * (matchTolerance * fundamental + 0.5 * binWidth);
    for (double earlier : proposed)
        if (std::abs (earlier - fundamental) <= tolerance)
            return true;
    if (proposed.size() < proposed.capacity())
        proposed.push_back (fundamental);
    return false;
}

AudioTunerPitchEstimator::Fit AudioTunerPitchEstimator::fitSeries (const AudioTunerSpectrum& spectrum) noexcept
{
    // The stiffness is found two ways: from the low partials outwards, each
    // pass reaching at most twice as high as the last, so that a stiffness
    // still known roughly never places partials far beyond those fitted (this
    // holds where many upper partials stand clear); and from all the partials
    // the plain series matched (this holds where a dense spectrum lets only a
    // few of them stand clear). The fit that explains its partials better stands.
    matches = bestMatches;
    const auto gradual = fitStiffString (spectrum, true);
    firstMatches = matches;
    matches = bestMatches;
    const auto direct = fitStiffString (spectrum, false);
    if (direct.misfit < gradual.misfit)
        return direct;
    matches = firstMatches;
    return gradual;
}

AudioTunerPitchEstimator::Fit AudioTunerPitchEstimator::fitStiffString (const AudioTunerSpectrum& spectrum,
                                                                        bool gradually) noexcept
{
    // A stiff string's upper partials run ever sharper of the harmonic places,
    // beyond where a plain series looks for them, and near enough to the wrong
    // places to be taken for other harmonics. The low partials, whose places are
    // plain, are fitted first; then the partials are matched again at the places
    // of the string so found, and fitted again, until the match settles.
    const auto low =
        std::count_if (matches.begin(), matches.end(), [] (const Match& m) { return m.harmonic <= plainHarmonics; });
    int reach = maxHarmonic;
    if (low >= 3)
    {
        matches.erase (std::remove_if (matches.begin(), matches.end(),
                                       [] (const Match& m) { return m.harmonic > plainHarmonics; }),
                       matches.end());
        if (gradually)
            reach = plainHarmonics;
    }
    auto fit = fitFundamental (spectrum, true);
    for (int pass = 0; pass < stiffnessPasses && fit.base > 0.0; ++pass)
    {
        const auto before = matches.size();
        const bool reachedTop = reach >= maxHarmonic;
        reach = std::min (maxHarmonic, 2 * reach);
        if (matchStiffPartials (fit.base, fit.stiffness, spectrum, reach) == 0)
        {
            matches = bestMatches;
            fit = fitFundamental (spectrum, true);
            break;
        }
        const auto previous = fit;
        fit = fitFundamental (spectrum, true);
        if (reachedTop && matches.size() == before &&
            std::abs (fit.frequency - previous.frequency) < 1.0e-9 * fit.frequency)
            break;
    }
    return fit;
}

AudioTunerPitchEstimator::SeriesPowers AudioTunerPitchEstimator::powersOf (const std::vector<Match>& series,
                                                                           const AudioTunerSpectrum& spectrum) noexcept
{
    SeriesPowers sum;
    for (const auto& m : series)
    {
        const double power = spectrum.getPeaks()[(size_t)m.peak].power;
        sum.all += power;
        if (m.harmonic % 2 == 1)
            sum.odd += power;
        else
            ++sum.evens;
    }
    return sum;
}

bool AudioTunerPitchEstimator::isQuintRankBeside (double fundamental, const AudioTunerSpectrum& spectrum,
                                                  const std::vector<Match>& series) const noexcept
{
    const auto& peaks = spectrum.getPeaks();
    const auto [oddPower, seriesPower, evens] = powersOf (series, spectrum);
    const bool evensLouder = oddPower < seriesPower - oddPower;
    if (evens < minEvenPartials && !(spectrum.getBinWidth() <= quintFewEvensBinWidth && evensLouder))
        return false;

    // Places under a partial that may be hum tell nothing either way; the
    // fundamental's place only while that partial is louder than the hum itself
    // (a short frame blurs a hum partial some per cent off the place with it,
    // and a quint rank over hum would otherwise read an octave low).
    const double tolerance = matchTolerance * fundamental + 0.5 * spectrum.getBinWidth();
    const auto placeState = [&] (int h, double least = 0.0)
    {
        for (const auto& m : series)
            if (m.harmonic == h && peaks[(size_t)m.peak].power >= least)
                return 1;
        for (size_t i = 0; i < peaks.size(); ++i)
            if (humLike[i] && std::abs (peaks[i].frequency - h * fundamental) <= tolerance &&
                (h != 1 || hum->mayHideMore (peaks[i], spectrum)))
                return -1;
        return 0;
    };
    if (placeState (1) != 0 || !(placeState (2) == 1 || (evensLouder && placeState (3) == 1)))
        return false;
    const double top = spectrum.getBinWidth() * spectrum.getSearchedBins();
    const int highestOdd = std::min (highestCheckedOddPlace, (int)(top / fundamental));
    int oddPlaces = 0, filledOffQuint = 0;
    for (int h = 1; h <= highestOdd; h += 2)
    {
        const int state = placeState (h);
        oddPlaces += state >= 0 ? 1 : 0;
        filledOffQuint += h % 3 != 0 && placeState (h, minOddPowerShare * seriesPower) == 1 ? 1 : 0;
    }
    return oddPlaces >= minCheckedOddPlaces && filledOffQuint == 0;
}

void AudioTunerPitchEstimator::moveUp (double fundamental, const AudioTunerSpectrum& spectrum, Candidate& best,
                                       Fit& fit) noexcept
{
    // The higher series is matched in place of the fitted one; when it does
    // not stand, the fitted series' partials are the ones reported.
    fittedMatches = matches;
    const auto up = evaluate (fundamental, spectrum);
    if (up.numMatches > 0 && up.unexplained <= maxUnexplained)
    {
        best = up;
        bestMatches = matches;
        fit = fitSeries (spectrum);
    }
    else
        matches = fittedMatches;
}

int AudioTunerPitchEstimator::faintBesideMultiples (double fundamental,
                                                    const AudioTunerSpectrum& spectrum) const noexcept
{
    const auto& peaks = spectrum.getPeaks();
    double all = 0.0;
    for (const auto& m : bestMatches)
        all += peaks[(size_t)m.peak].power;
    for (int k = highestFaintMultiple; k >= lowestFaintMultiple; --k)
    {
        if (k * fundamental > maxFrequency)
            continue;
        double on = 0.0, offAbove = 0.0;
        int count = 0;
        for (const auto& m : bestMatches)
        {
            const double power = peaks[(size_t)m.peak].power;
            if (m.harmonic % k == 0)
            {
                on += power;
                ++count;
            }
            else if (m.harmonic > k)
                offAbove += power;
        }
        if (count >= minMultiplePartials && all - on < minOffMultiplesShare * all && offAbove < minOddPowerShare * all)
            return k;
    }
    return 0;
}

bool AudioTunerPitchEstimator::traceStandsClear (const std::vector<Match>& series,
                                                 const AudioTunerSpectrum& spectrum) const noexcept
{
    const auto& peaks = spectrum.getPeaks();
    double seriesPower = 0.0, noise = 0.0;
    for (const auto& m : series)
    {
        seriesPower += peaks[(size_t)m.peak].power;
        noise = std::max (noise, peaks[(size_t)m.peak].noise);
    }
    return minOddPowerShare * seriesPower >= traceClearance * noise;
}

bool AudioTunerPitchEstimator::oddPartialsBelong (double fundamental, const AudioTunerSpectrum& spectrum) noexcept
{
    const auto& peaks = spectrum.getPeaks();
    const auto [oddPower, seriesPower, evens] = powersOf (matches, spectrum);
    // A quint rank shows as such among all the partials the series matched,
    // though the fit may have left some out (a short frame at an onset
    // measures them coarsely): where the frame's noise lies well below the
    // least odd share, nothing on the other odd places means nothing sounds there.
    if (traceStandsClear (bestMatches, spectrum) && isQuintRankBeside (fundamental, spectrum, bestMatches))
        return false;
    // Too few even partials to be a series of their own, unless a long frame
    // shows them as the louder part of a quint-rank series (a high organ note
    // has few partials below the top of the search).
    const bool fewEvens = evens < minEvenPartials;
    const bool evensLouder = oddPower < seriesPower - oddPower;
    if (fewEvens && !(spectrum.getBinWidth() <= quintFewEvensBinWidth && evensLouder))
        return true;
    if (!fewEvens && oddPower < minOddPowerShare * seriesPower)
        return false;

    if (isQuintRankBeside (fundamental, spectrum, matches))
        return false;
    if (fewEvens)
        return true;

    // The even partials alone, as the series an octave up, tell where its
    // half-way places lie; the odd partials belong when most of their power
    // lies there within the even partials' own spread.
    seriesMatches = matches;
    matches.clear();
    for (const auto& m : seriesMatches)
        if (m.harmonic % 2 == 0)
            matches.push_back ({ m.peak, m.harmonic / 2 });
    const auto upper = fitFundamental (spectrum, true);
    matches = seriesMatches;
    if (upper.base <= 0.0)
        return true;

    const double binWidth = spectrum.getBinWidth(), spread = std::max (1.0, upper.misfit);
    double onSeries = 0.0;
    for (const auto& m : matches)
    {
        if (m.harmonic % 2 == 0)
            continue;
        const auto& p = peaks[(size_t)m.peak];
        const double place = 0.5 * m.harmonic;
        const double expected = place * upper.base * std::sqrt (1.0 + upper.stiffness * place * place);
        const double variance = binWidth * binWidth * (precisionPerSnr * p.noise / p.power + modelPrecision) * spread +
                                place * place * upper.variance;
        if (std::abs (p.frequency - expected) <=
            std::max (belongingResidual * std::sqrt (variance), belongingBins * binWidth))
            onSeries += p.power;
    }
    return onSeries >= belongingShare * oddPower;
}

AudioTunerPitchEstimator::Estimate AudioTunerPitchEstimator::estimate (const AudioTunerSpectrum& spectrum) noexcept
{
    Estimate e;
    const auto& peaks = spectrum.getPeaks();
    if (peaks.empty())
        return e;

    humLike.assign (peaks.size(), 0);
    strongest.clear();
    for (int i = 0; i < (int)peaks.size(); ++i)
    {
        humLike[(size_t)i] = hum != nullptr && hum->mayBeHum (peaks[(size_t)i], spectrum) ? 1 : 0;
        if (!humLike[(size_t)i]) // the hum proposes no fundamental
            strongest.push_back (i);
    }
    if (strongest.empty())
        return e;
    double loudest = 0.0;
    for (const auto& p : peaks)
        loudest = std::max (loudest, p.power);
    faint.assign (peaks.size(), 0);
    for (size_t i = 0; i < peaks.size(); ++i)
        faint[i] = peaks[i].power < faintPeakShare * loudest ? 1 : 0;
    const auto byPower = [&] (int a, int b) { return peaks[(size_t)a].power > peaks[(size_t)b].power; };
    const auto numProposers = std::min ((int)strongest.size(), proposers);
    std::partial_sort (strongest.begin(), strongest.begin() + numProposers, strongest.end(), byPower);

    // Fundamentals below what this frame resolves are judged too: when one of
    // them explains the partials best, the frame has no pitch it can tell,
    // rather than the pitch of one of the upper partials.
    const double lowest = std::max (minFrequency, minBins * spectrum.getBinWidth());
    const double lowestJudged =
        std::min (lowest, std::max (unresolvedBins * spectrum.getBinWidth(), lowestJudgedFrequency));
    Candidate best;
    proposed.clear();
    for (int s = 0; s < numProposers; ++s)
    {
        const double f = peaks[(size_t)strongest[(size_t)s]].frequency;
        for (int d = 1; d <= maxDivisor && f / d >= lowestJudged; ++d)
        {
            if (f / d > maxFrequency || wasProposed (f / d, spectrum.getBinWidth()))
                continue;
            const auto c = evaluate (f / d, spectrum);
            // On a tie the higher fundamental wins: a lower one that explains
            // exactly as much has gained nothing.
            if (c.score < best.score || (c.score == best.score && c.fundamental > best.fundamental))
            {
                best = c;
                bestMatches = matches;
            }
        }
    }

    if (best.numMatches == 0 || best.unexplained > maxUnexplained || best.fundamental < lowest)
        return e;

    auto fit = fitSeries (spectrum);

    // A series whose odd places hold hardly any of its power, or partials that
    // are no harmonics of the sound on its even places (a sampled attack's
    // subharmonics, an organ's mutation rank, a second instrument), is the
    // series an octave up with something else beside it.
    if (2.0 * best.fundamental <= maxFrequency && !oddPartialsBelong (best.fundamental, spectrum))
        moveUp (2.0 * best.fundamental, spectrum, best, fit);
    // Faint partials beside a series a twelfth or more up do not make its pitch.
    if (const int k = faintBesideMultiples (best.fundamental, spectrum); k > 0)
        moveUp (k * best.fundamental, spectrum, best, fit);
    const double fundamental = fit.frequency;
    if (!(fundamental >= lowest && fundamental <= maxFrequency))
        return e;

    e.found = true;
    e.frequency = fundamental;
    e.uncertainty = std::sqrt (fit.variance);
    e.misfit = fit.misfit;
    e.stiffness = fit.stiffness;
    e.numMatches = (int)matches.size();
    e.unexplained = best.unexplained;
    e.partials[0] = { 1, fundamental, 0.0 };
    e.numPartials = 1;
    double amplitudeSum = 0.0, weightedHarmonics = 0.0;
    for (const auto& m : matches)
    {
        if (m.harmonic > maxReportedHarmonic)
            break;
        const auto& p = peaks[(size_t)m.peak];
        e.strongestSnr = std::max (e.strongestSnr, p.power / p.noise);
        if (m.harmonic == 1)
            e.partials[0].power = p.power;
        else
            e.partials[(size_t)e.numPartials++] = { m.harmonic, p.frequency, p.power };
        const double amplitude = std::sqrt (p.power);
        amplitudeSum += amplitude;
        weightedHarmonics += amplitude * m.harmonic;
    }
    e.timbre = amplitudeSum > 0.0 ? weightedHarmonics / amplitudeSum - 1.0 : 0.0;

    // A lone partial is a pure tone only when it stands clear of the noise: a
    // single noise peak must never pass for a note.
    if (e.numMatches < 2 && e.strongestSnr < loneToneSnr)
        return {};
    return e;
}
} // namespace KavoAudio
