#pragma once

#include "engine/AudioTunerHum.h"
#include "engine/AudioTunerSpectrum.h"

#include <array>
#include <vector>

namespace KavoAudio
{
/** Finds the harmonic series that best explains the partials of one analysed
    frame and measures its fundamental.

    Every strong partial, divided by 1 to 16, proposes a fundamental. A proposal
    is judged by what it leaves unexplained (the share of partial amplitude that
    is no multiple of it: this rejects a fundamental one octave too high, which
    misses the odd harmonics) and by the harmonic places where it finds nothing
    (weighted towards the low harmonics: this rejects a fundamental an octave
    too low, half of whose places are empty). The winner's frequency is then
    fitted to all of its partials at once, each weighted by its precision, so
    that the strong upper partials of a tone with a weak fundamental still give
    a fundamental precise to a small fraction of a cent. Stiff strings, whose
    upper partials run sharp, are fitted with the stiff-string model (partial h
    at h F sqrt (1 + B h^2)) from the low partials outwards, matched again at
    the string's own places, and the frequency of the first partial is what is
    reported. A winner whose odd partials hold hardly any power, or lie off the
    places that its even partials give them (faint subharmonics of a sampled
    attack, a second sound), gives way to the series an octave up. Partials
    that may be mains hum (see setHum) are left out.

    Used only on the analysis thread; allocates nothing after construction. */
class AudioTunerPitchEstimator
{
public:
    static constexpr int maxReportedHarmonic = 16;
    // Absence of a partial is believed only where one at a trace's level
    // would stand this far (power) above the frame's noise.
    static constexpr double traceClearance = 4.0;

    struct Partial
    {
        int harmonic = 0;       // 1 = fundamental
        double frequency = 0.0; // Hz, as measured
        double power = 0.0;     // bin-power units
    };

    struct Estimate
    {
        bool found = false;
        double frequency = 0.0;    // Hz of the first partial (fitted)
        double uncertainty = 0.0;  // Hz, standard error of frequency
        double misfit = 0.0;       // mean squared fit residual in standard errors (about 1 for a clean series)
        double stiffness = 0.0;    // B: partial h at h F sqrt (1 + B h^2), 0 for a plain series
        int numMatches = 0;        // partials of the series found, upper harmonics included
        double strongestSnr = 0.0; // peak-to-noise power ratio of its strongest partial
        int numPartials = 0;       // entries of partials in use, rising harmonic numbers
        std::array<Partial, maxReportedHarmonic> partials{};
        double timbre = -1.0;     // amplitude-weighted mean harmonic number minus 1
        double unexplained = 1.0; // share of partial amplitude not in the series
    };

    AudioTunerPitchEstimator();

    /** Fundamentals are searched from minFrequency to maxFrequency (Hz); below
        minBins bins of the frame no fundamental is believed. */
    void setRange (double minFrequency, double maxFrequency, double minBins);

    /** Below this many bins of the frame no fundamental is believed. */
    void setMinBins (double bins) noexcept { minBins = bins; }

    /** The hum whose partials no fundamental may rest on alone (null: none). */
    void setHum (const AudioTunerHum* newHum) noexcept { hum = newHum; }

    Estimate estimate (const AudioTunerSpectrum& spectrum) noexcept;

private:
    struct Match
    {
        int peak = -1; // index into the spectrum's peaks
        int harmonic = 0;
    };

    struct Candidate
    {
        double fundamental = 0.0;
        double score = 1.0e9;
        double unexplained = 1.0;
        int numMatches = 0;
    };

    Candidate evaluate (double fundamental, const AudioTunerSpectrum& spectrum) noexcept;
    bool wasProposed (double fundamental, double binWidth) noexcept;
    int matchPartials (double fundamental, const AudioTunerSpectrum& spectrum) noexcept;
    int matchStiffPartials (double base, double stiffness, const AudioTunerSpectrum& spectrum, int highest) noexcept;
    struct Fit
    {
        double frequency = 0.0, variance = 0.0; // of the first partial: Hz, Hz squared
        double base = 0.0, stiffness = 0.0;     // F and B: partial h at h F sqrt (1 + B h^2)
        double misfit = 0.0;
    };
    Fit fitFundamental (const AudioTunerSpectrum& spectrum, bool allowStiffness) noexcept;
    Fit fitSeries (const AudioTunerSpectrum& spectrum) noexcept;
    Fit fitStiffString (const AudioTunerSpectrum& spectrum, bool gradually) noexcept;
    struct SeriesPowers
    {
        double odd = 0.0, all = 0.0; // power of the odd partials, of all
        int evens = 0;               // even partials
    };
    static SeriesPowers powersOf (const std::vector<Match>& series, const AudioTunerSpectrum& spectrum) noexcept;
    bool oddPartialsBelong (double fundamental, const AudioTunerSpectrum& spectrum) noexcept;
    /** Whether the series, with nothing at its fundamental and odd partials
        only on multiples of three, is the series an octave up with a quint
        rank beside it. */
    bool isQuintRankBeside (double fundamental, const AudioTunerSpectrum& spectrum,
                            const std::vector<Match>& series) const noexcept;
    /** Takes the series on this higher fundamental in place of the best one, when it stands. */
    void moveUp (double fundamental, const AudioTunerSpectrum& spectrum, Candidate& best, Fit& fit) noexcept;
    /** The multiple (three to eight) of the fundamental whose series leaves only
        a faint share of the best series' power off it; 0 for none. */
    int faintBesideMultiples (double fundamental, const AudioTunerSpectrum& spectrum) const noexcept;
    bool traceStandsClear (const std::vector<Match>& series, const AudioTunerSpectrum& spectrum) const noexcept;

    double minFrequency = 25.0, maxFrequency = 4500.0, minBins = 3.5;
    std::vector<Match> matches;                                    // of the proposal being judged
    std::vector<Match> bestMatches;                                // of the best proposal so far
    std::vector<Match> seriesMatches, firstMatches, fittedMatches; // scratch
    std::vector<int> strongest;
    std::vector<double> proposed; // fundamentals judged in this frame
    const AudioTunerHum* hum = nullptr;
    std::vector<char> humLike; // by peak: may be the hum
    std::vector<char> faint;   // by peak: too faint beside the strongest to judge a fundamental
};
} // namespace KavoAudio
