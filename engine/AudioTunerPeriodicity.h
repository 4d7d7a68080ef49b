#pragma once

#include <memory>
#include <vector>

namespace KavoAudio
{
/** A time-domain period estimate of a short stretch of signal, for the first
    few milliseconds of a note: a spectrum needs about four periods of a tone to
    tell its partials apart, a normalised autocorrelation (the squared
    difference function, normalised) needs about two. It does not care which
    partials carry the energy, so a weak fundamental does not mislead it.

    Made and prepared off the audio thread; estimate() runs on the analysis
    thread and allocates nothing. */
class AudioTunerPeriodicity
{
public:
    struct Estimate
    {
        bool found = false;
        double frequency = 0.0; // Hz
        double clarity = 0.0;   // normalised correlation at the chosen period, 0..1
    };

    AudioTunerPeriodicity();
    ~AudioTunerPeriodicity();

    /** Allocates and plans for windows of windowSize samples (a power of two);
        periods up to half the window are found. Takes the FFTW planner lock. */
    void prepare (int windowSize, double sampleRate, double maxFrequency);

    int getWindowSize() const noexcept { return windowSize; }

    /** The newest getWindowSize() samples, oldest first. A tone whose period
        is shorter than the range searched is not found: its multiples would
        pass for a lower note. */
    Estimate estimate (const float* samples) noexcept { return estimate (samples, windowSize); }

    /** The newest count samples (at most getWindowSize()), oldest first:
        periods up to half of count are found. Periods shorter than
        shortestPeriod samples are passed over, for a caller that knows them
        to be a longer period's partials. */
    Estimate estimate (const float* samples, int count, double shortestPeriod = 0.0) noexcept;

private:
    struct FftwState;
    std::unique_ptr<FftwState> fftw;
    int windowSize = 0;
    double sampleRate = 48000.0, maxFrequency = 4500.0;
    std::vector<float> nsdf;
};
} // namespace KavoAudio
