#pragma once

#include "engine/PitchStatsInfo.h"
#include "engine/RunCumulantor1D.h"

#include <cstdint>

namespace KavoAudio
{
class AudioTuner;

/** The pitch detector's in-tune bookkeeping: it measures each analysed pitch
    against its nearest note (tempered when a temperament is on), keeps the
    live counters and shares of the note and of the passage, collects one
    record per played note, and hands each finished passage to the statistics
    handler. A passage ends after the reset time of silence, or on request.

    Used on the analysis thread only; writes the detector's published fields. */
class AudioTunerStatistics
{
public:
    explicit AudioTunerStatistics (AudioTuner& tuner);

    /** One analysed frame of a note: its pitch (fractional MIDI note, from the
        track chosen for the statistics) standing for a number of samples. */
    void addFrame (double pitch, std::int64_t samples);

    /** A frame without a note (silence or noise) standing for samples. */
    void addSilence (std::int64_t samples);

    /** A note began or ended: the note's own counters start afresh. */
    void startNote();
    void endNote();

    /** Ends the passage now: hands it to the handler when it holds any note
        and resets the live passage statistics. */
    void closePassage();

private:
    double targetOf (int note) const;
    void finishNoteRecord();
    void publishNoteCounters();
    void resetPassage();

    AudioTuner& tuner;
    double sampleRate() const;

    // The current nearest note and its record.
    int nearestNote = -1;
    std::int64_t gridSamples = 0, inTuneNoteSamples = 0;
    struct NoteRecord
    {
        bool open = false;
        double startTime = 0.0; // wall clock, seconds since 1970
        std::int64_t samples = 0;
        stats::RunCumulantor1D offset; // cents
        double absoluteOffsetSum = 0.0, minOffset = 0.0, maxOffset = 0.0;
        double sharpSum = 0.0, flatSum = 0.0;
        int frames = 0, sharpFrames = 0, flatFrames = 0;
        std::int64_t inTune = 0, near = 0, far = 0;
    } record;

    // The current note's counts: in tune, near sharp, near flat, far sharp, far flat.
    std::int64_t noteCounts[5]{};

    struct Passage
    {
        bool open = false;
        double startTime = 0.0, lastPitchTime = 0.0; // wall clock
        std::int64_t samples = 0, inTune = 0, near = 0, far = 0, silentSamples = 0;
        PitchStatsInfo info;
    } passage;
};
} // namespace KavoAudio
