#pragma once

#include "engine/AudioTunerHum.h"
#include "engine/AudioTunerNotes.h"
#include "engine/AudioTunerPeriodicity.h"
#include "engine/AudioTunerPitchEstimator.h"
#include "engine/AudioTunerSpectrum.h"

#include <array>
#include <cstdint>
#include <vector>

namespace KavoAudio
{
class AudioTuner;

/** The analysis thread's side of the pitch detector: takes the ring in blocks
    of 512 samples, keeps the input level, sets the analysis up for the
    requested frame, and at every hop analyses the latest frame and publishes
    what it found.

    At every step a short frame (about 32 ms, 16 ms for a high note the pitch
    of which moves fast) ending with the long one tells where the pitch is now:
    while the two agree the long frame's more precise pitch stands, and when
    the pitch moves (a vibrato, a slide, the next note) the short frame's does.
    Against a stiff string the long frame found, the short frame's partials
    tell whether it moved. Steps begin with the first block; what came before
    the analysis started counts as silence.

    While no note sounds and the level has just risen above the background (or
    the analysis has just started), it also looks at the newest 16, 32 and 64 ms
    every 256 samples (and, for low notes, at the period of the newest 21 or
    80 ms, of no more than the samples since the rise: a low note repeats
    there once two of its periods have sounded, while older samples would only
    dilute it), so that a note's first pitch is published within a few tens of
    milliseconds of its onset instead of waiting for the long frame to fill.
    Two frames of different lengths that agree at once start the note (so do
    a frame showing the fundamental and one more partial only and the period
    of the newest samples); until the long frame has filled with it, looks
    between the steps follow its pitch (shown as the reading only). A rise
    that the sounding note's period does not explain (the next note over the
    last one's tail) gets the same looks, and the sounding note's stale reading
    gives way. While a note sounds, each block that no longer repeats the
    note's period gets a short look too, which may start the next note
    (legato) but never ends or moves the sounding one.

    A frame too short to resolve a fundamental an octave or a twelfth below
    its pitch (a low note's upper partials) is believed only when the newest
    samples repeat no better after that lower note's period than after the
    pitch's own, and hold that lower period twice.

    Mains hum is learnt from the long frames without a note (AudioTunerHum);
    the pitch estimates leave its partials out, and no period is looked for
    while it sounds.

    Used by one thread at a time only (the ButlerThread, or an offline caller). */
class AudioTunerAnalysis
{
public:
    static constexpr int blockSize = 512;
    static constexpr int minFrame = 256;
    static constexpr int maxFrame = 8192; // leaves half the ring as slack for a late analysis thread

    explicit AudioTunerAnalysis (AudioTuner& tuner);

    /** Analyses every complete block in the ring. Returns the steps taken. */
    int run();

private:
    void restart();
    void stop();
    void setUp();
    void processBlock (std::uint64_t blockEnd);
    void analyseStep (std::uint64_t frameEnd);
    /** Whether the short frame's pitch has left the long frame's; ahead: by how
        far it lies above it, NAN where the two cannot be compared; agreement:
        how far apart they may lie and still agree (both in semitones). */
    bool movedAway (const AudioTunerPitchEstimator::Estimate& longEstimate,
                    const AudioTunerPitchEstimator::Estimate& shortEstimate, double& ahead, double& agreement) const;
    bool lookAt (std::uint64_t frameEnd, AudioTunerSpectrum& frameSpectrum,
                 AudioTunerPitchEstimator::Estimate& estimate);
    void lookForChange (std::uint64_t blockEnd);
    bool believableLook (std::uint64_t lookEnd, AudioTunerSpectrum& frameSpectrum,
                         AudioTunerPitchEstimator::Estimate& e);
    bool lowerNoteInLongerFrame (std::uint64_t lookEnd, int shorter, const AudioTunerPitchEstimator::Estimate& e);
    void confirmAtOnce (std::uint64_t frameEnd, double note, const AudioTunerSpectrum* used);
    void followYoungNote (std::uint64_t blockEnd);
    bool lowerOctaveGone (const AudioTunerPitchEstimator::Estimate& e, const AudioTunerSpectrum& frameSpectrum,
                          double lowerNote) const;
    bool soundingNoteRepeats (std::uint64_t blockEnd);
    bool repeatsAfterPeriodOf (double frequency, std::uint64_t blockEnd);
    bool readPadded (std::uint64_t frameEnd, int count);
    bool isMainsAtStart (double frequency) const;
    bool isHumFundamental (double frequency) const;
    bool mayBeUnknownHum (double frequency) const;
    bool longerPeriodHeard (std::uint64_t frameEnd, double frequency, int multiples);
    /** Samples taken before the first when the hum is taken out: a hum period and one
        more to interpolate in (0 without learnt hum). */
    int humSpanSamples() const;
    /** Writes count samples of frame, from humSpan on, less those a hum period earlier, to humFree. */
    void takeOutHum (int humSpan, int count);
    /** Half the peak of the block less the samples a hum period earlier; below 0 where it cannot be taken. */
    float peakBesideHum (std::uint64_t blockEnd);
    bool mayBeUpperPartials (std::uint64_t frameEnd, const AudioTunerPitchEstimator::Estimate& e,
                             const AudioTunerSpectrum& frameSpectrum);
    bool standsOnTwoPartials (std::uint64_t lookEnd, const AudioTunerSpectrum& frameSpectrum,
                              const AudioTunerPitchEstimator::Estimate& e);
    /** lowOnly: only the low notes' period window is looked at. */
    bool lookForPeriod (std::uint64_t frameEnd, const AudioTunerPitchEstimator::Estimate* onTwo,
                        const AudioTunerSpectrum* onTwoSpectrum, bool lowOnly = false);
    /** The period of the newest samples since the rise; longer: whether a
        period found was refused as some longer period's partials (null: not
        asked); below: Hz that the period must lie below (0: any). */
    AudioTunerPeriodicity::Estimate periodAt (std::uint64_t frameEnd, AudioTunerPeriodicity& p, double top,
                                              bool* longer = nullptr, double below = 0.0);
    AudioTunerFrame periodFrame (const AudioTunerPeriodicity::Estimate& e, std::uint64_t frameEnd) const;
    void offerLook (const AudioTunerFrame& look, const AudioTunerPitchEstimator::Estimate* estimate);
    void commit (const AudioTunerFrame& frame);
    void stepTaken (const AudioTunerFrame& frame);
    float levelThreshold() const; // linear
    double noteOf (double frequency) const;
    double frequencyOf (double note) const;
    int keptSpectrumBins() const;
    void publishSpectrum (int kept);
    void publishHarmonics (const AudioTunerPitchEstimator::Estimate& estimate);
    void publishPeriodHarmonic (double note);
    AudioTunerFrame toFrame (const AudioTunerPitchEstimator::Estimate& estimate, std::int64_t samples,
                             std::uint64_t frameEnd, const AudioTunerSpectrum& from) const;
    int hop() const;

    AudioTuner& tuner;
    AudioTunerNotes notes;
    static constexpr int onsetLooksPerBlock = 2;
    static constexpr int numShortFrames = 3;

    AudioTunerSpectrum spectrum;
    std::array<AudioTunerSpectrum, numShortFrames> shortSpectra; // shortest first
    int shortFramesInUse = 0;
    AudioTunerPitchEstimator estimator;
    AudioTunerHum hum;
    bool noteFreeFrameSeen = false; // a long frame without a note since the analysis started
    AudioTunerPeriodicity periodicity, lowPeriodicity;
    bool periodicityInUse = false, lowPeriodicityInUse = false;
    double lowPeriodTop = 0.0;  // Hz
    double periodLookTop = 0.0; // Hz
    std::vector<float> frame;
    std::vector<float> humFree; // the period test's samples with the hum taken out

    std::uint32_t generation = 0, stops = 0;
    bool started = false;
    double sampleRate = 48000.0;
    int frameSize = 0;
    std::uint64_t readPosition = 0;   // next sample to take from the ring
    std::uint64_t historyStart = 0;   // first sample of the current stretch without gaps
    std::uint64_t nextStep = 0;       // frame end of the next regular step
    std::uint64_t onsetWindowEnd = 0; // early looks run up to here; 0: no rise seen
    std::uint64_t riseEnd = 0;        // end of the block where that rise began
    std::uint64_t startWindowEnd = 0; // ... and, after the analysis started, up to here
    float level = 0.0f;
    float levelDecayPerBlock = 0.99f;
    float background = 0.0f; // quietest recent block RMS
    int quietBlocks = 0;     // blocks in a row below the level threshold
    float backgroundRisePerBlock = 1.0f;
    int steps = 0;
    double leadOffset = 0.0; // semitones the short frame has lately read above the long one
    bool leadKnown = false;
    double lastLongNote = 0.0; // the last step's long-frame pitch (MIDI note), 0 for none
};
} // namespace KavoAudio
