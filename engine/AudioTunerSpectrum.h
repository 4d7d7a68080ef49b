#pragma once

#include <complex>
#include <memory>
#include <vector>

namespace KavoAudio
{
/** The spectral half of the pitch detector's analysis of one frame: one real
    FFT of the unwindowed frame, from which the Hann-windowed spectrum of the
    frame and of the same frame one sample later follow exactly (the window is
    applied as a three-bin convolution). The phase advance between the two over
    that one sample gives each partial's frequency to a small fraction of a bin;
    the bin powers give its level against a local noise floor.

    Made and prepared off the audio thread; analyse() runs on the analysis
    thread and allocates nothing. */
class AudioTunerSpectrum
{
public:
    struct Peak
    {
        double frequency = 0.0; // Hz
        double power = 0.0;     // power at the partial's own frequency, in bin-power units
        double noise = 0.0;     // mean noise power of one bin around it
        int bin = 0;            // the bin of the local maximum
    };

    /** The window's response to a partial delta bins from a bin centre,
        relative to its response at the centre. */
    static double windowResponse (double delta) noexcept;

    AudioTunerSpectrum();
    ~AudioTunerSpectrum();

    /** Allocates and plans for frames of frameSize samples (a power of two, 64
        or more). Takes the process-wide FFTW planner lock. */
    void prepare (int frameSize, double sampleRate);

    int getFrameSize() const noexcept { return frameSize; }
    double getSampleRate() const noexcept { return sampleRate; }
    double getBinWidth() const noexcept { return sampleRate / frameSize; }

    /** Analyses getFrameSize() + 1 consecutive samples, oldest first: looks for
        partials in the bins up to maxBin and fills the powers of the bins below
        max (maxBin + 2, powerBins) (the others are 0). */
    void analyse (const float* samples, int maxBin, int powerBins = 0) noexcept;

    /** Hann-windowed power of bins 0 .. getFrameSize() / 2 - 1 of the last frame
        (a full-scale sine gives about (frameSize / 4) squared). */
    const std::vector<float>& getPowers() const noexcept { return powers; }

    /** The highest bin searched for partials in the last frame. */
    int getSearchedBins() const noexcept { return searchedBins; }

    /** The partials found in the last frame, by rising frequency. */
    const std::vector<Peak>& getPeaks() const noexcept { return peaks; }

private:
    void estimateNoiseFloor (int maxBin) noexcept;
    void findPeaks (int maxBin, float edgeDifference) noexcept;
    double frequencyAt (int bin, float edgeDifference) const noexcept;
    std::complex<double> rawBin (int bin) const noexcept;

    struct FftwState;
    std::unique_ptr<FftwState> fftw;

    int frameSize = 0;
    int searchedBins = 0;
    double sampleRate = 48000.0;
    std::vector<float> powers;
    std::vector<float> noiseFloor; // mean noise power per bin
    std::vector<float> scratch;
    struct Band
    {
        double centre;   // bin
        double logFloor; // natural logarithm of the mean noise power
    };
    std::vector<Band> bands;
    std::vector<double> smoothed;
    std::vector<Peak> peaks;
};
} // namespace KavoAudio
