#pragma once

#include "engine/AudioTunerStatistics.h"
#include "engine/RunCumulantor1D.h"

#include <array>
#include <cstdint>

namespace KavoAudio
{
class AudioTuner;
class AudioTunerHistory;
struct PitchTrack;

/** What one analysis step found, as the note tracking needs it. */
struct AudioTunerFrame
{
    static constexpr int numHarmonics = 16;

    bool pitched = false;
    double note = 0.0;                               // fractional MIDI note at the reference pitch
    double uncertainty = 0.0;                        // semitones, standard error of note
    double timbre = -1.0;                            // -1 when the step found a pitch but no partials
    int numPartials = 0;                             // (harmonic, frequency) pairs reported
    std::array<float, numHarmonics> harmonicPower{}; // harmonics 1..16, 0 where none was found
    std::int64_t samples = 0;                        // samples the step stands for (the hop; 0 for an early onset look)
    double position = 0.0;                           // sample position of the end of the frame
};

/** Turns the pitch of each analysis step into notes: it starts a note when two
    frames in a row agree on a pitch after silence, or when a jump away from the
    sounding note is confirmed by the next frame; it keeps the three tracks, the
    onset window, the note's counters and harmonic levels, appends each note
    start to the history, and passes every frame on to the statistics. One
    stray frame thus never starts or resets a note. A note ends after two
    frames without a pitch.

    Used on the analysis thread only; writes the detector's published fields. */
class AudioTunerNotes
{
public:
    AudioTunerNotes (AudioTuner& tuner, AudioTunerHistory& history);

    /** The hop and the sample rate in force; set before the frames come. */
    void setTiming (std::int64_t hopSamples, double sampleRate);

    void process (const AudioTunerFrame& frame);

    /** A short look taken between the regular frames while a note may be
        sounding: it can start the next note (with an earlier frame or look that
        agrees with it), but never ends, dims or moves the sounding one, and a
        look that agrees with the sounding note is dropped. Returns true when it
        started a note (the detector then reports its pitch). */
    bool processLook (const AudioTunerFrame& look);

    /** A look at the sounding note, between the frames: it shows its pitch as
        the latest reading but leaves the tracks, counters and statistics to
        the frames (a few looks at one moment would outweigh the frames around
        it). Returns false, showing nothing, unless it is on the sounding note. */
    bool showLook (const AudioTunerFrame& look);

    /** The sounding note's fast track, fractional MIDI note (0 without a note). */
    double getSoundingNote() const noexcept { return inNote ? fast.mean : 0.0; }

    /** Forgets the sounding note: the next pitch starts a new one. */
    void endNote();

    void closePassage() { statistics.closePassage(); }
    bool isNoteActive() const noexcept { return inNote; }
    double getNoteStart() const noexcept { return noteStart; } // sample position of the first frame

private:
    /** A pitch track: its weight counts frames as readers expect (1 at the
        first, then times the forgetting factor plus 1), while its mean and
        variance also weight each frame by its precision, so that the short or
        half-filled frames of an onset do not linger in a settled reading. */
    struct Track
    {
        stats::RunCumulantor1D frames;
        double weight = 0.0, mean = 0.0, variance = 0.0;

        void reset() noexcept;
        void add (double note, double precision, double forgetting) noexcept;
        void publishTo (PitchTrack& track) const noexcept;
    };

    void startNote (const AudioTunerFrame& first);
    void addFrame (const AudioTunerFrame& frame);
    void publishFrame (const AudioTunerFrame& frame);

    AudioTuner& tuner;
    AudioTunerHistory& history;
    AudioTunerStatistics statistics;

    int onsetWindowFrames = 2;
    std::int64_t hop = 2048;
    bool inNote = false;
    int missedFrames = 0;
    // Recent pitches that no frame has confirmed yet, newest last. More than one
    // is kept because early looks and long frames interleave at an onset: a
    // long frame must be able to confirm the long frame before it even when an
    // early look came in between.
    static constexpr int maxCandidates = 6;
    std::array<AudioTunerFrame, maxCandidates> candidates;
    int numCandidates = 0;
    const AudioTunerFrame* findAgreeing (const AudioTunerFrame& frame) const;
    void addCandidate (const AudioTunerFrame& frame);
    void addTurnBefore (const AudioTunerFrame& frame);

    Track normal, fast, slow;
    double lastSlowPosition = -1.0; // sample position of the newest frame in the slow track, -1: none
    stats::RunCumulantor1D timbreRun;
    double noteStart = 0.0;
    int onsetFrames = 0, onsetTimbreFrames = 0;
    double onsetPitchSum = 0.0, onsetTimbreSum = 0.0;
    std::array<double, AudioTunerFrame::numHarmonics> onsetPowerSum{};
    std::int64_t noteSamples = 0, stableSamples = 0, steadySamples = 0;
};
} // namespace KavoAudio
