#pragma once

#include <cstdint>
#include <juce_core/juce_core.h>
#include <vector>

namespace KavoAudio
{
/** One note of a tuner passage, and also one note's aggregate as the statistics
    store returns it (same fields, summed or averaged over the matching rows).
    Offsets are cents from the tempered target note. */
struct NoteStatsInfo
{
    int note = 0;                 // MIDI note (the nearest whole note)
    float avgOffset = 0.0f;       // mean signed offset, cents
    float avgAbsOffset = 0.0f;    // mean absolute offset, cents
    float duration = 0.0f;        // seconds (summed in aggregates)
    float stdev = 0.0f;           // standard deviation of the offset, cents
    float minOffset = 0.0f;       // lowest offset seen, cents
    float maxOffset = 0.0f;       // highest offset seen, cents
    float inTuneRatio = 0.0f;     // share of the time inside the in-tune range, 0..1
    float outTuneRatio = 0.0f;    // share inside the near range (out of tune), 0..1
    float farOutTuneRatio = 0.0f; // share beyond the near range, 0..1
    int count = 0;                // frames analysed (notes, in aggregates)
    int sharpCount = 0;           // frames above the target
    int flatCount = 0;            // frames below the target
    float sharpOffset = 0.0f;     // mean of the positive offsets, cents
    float flatOffset = 0.0f;      // mean of the negative offsets, cents
    double timestamp = 0.0;       // wall-clock seconds since 1970 when the note started
};

/** One finished tuner passage: a group of detected notes played without a gap
    longer than the detector's reset time. Handed by the pitch detector's analysis
    thread to a PitchStatsHandler. */
struct PitchStatsInfo
{
    double timestamp = 0.0;      // wall-clock seconds since 1970 of the passage start
    float duration = 0.0f;       // seconds from the first note start to the last note end
    float activeDuration = 0.0f; // seconds during which a note sounded
    float gapThreshold = 0.0f;   // seconds of silence that closed the passage
    float inTuneRatio = 0.0f;    // passage shares, 0..1, as published live by the detector
    float outTuneRatio = 0.0f;
    float farOutTuneRatio = 0.0f;
    double aReference = 440.0; // reference frequency of A4, Hz
    int rootKey = 0;           // temperament key, pitch class 0..11
    int transpose = 0;         // transposition in semitones shown to the user
    juce::String temperament;  // temperament name, "Equal" without one
    int mode = 0;              // tuner mode (instrument family) in force
    int range = 0;             // in-tune range code in force
    int outputType = 0;        // 0 tuner passage
    std::vector<NoteStatsInfo> notes;
};

/** Receives each finished passage. Called on the detector's analysis thread:
    an implementation must not block for long (queue the record and return). */
class PitchStatsHandler
{
public:
    virtual ~PitchStatsHandler() = default;
    virtual void pushPitchStats (const PitchStatsInfo& passage) = 0;
};
} // namespace KavoAudio
