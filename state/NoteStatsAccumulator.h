#pragma once

#include "engine/PitchStatsInfo.h"
#include "state/StatsRecords.h"
#include "state/StatsStatement.h"

#include <limits>
#include <map>

/** Mergeable sums of one note's statistics: what a summary bucket stores and what
    a stored note contributes. The column order of a sum row is the one listed in
    StatsSchema.h, from `notes` on. */
struct NoteStatsSums
{
    static constexpr int columnCount = 16;

    juce::int64 notes = 0;
    double duration = 0.0;       // seconds
    double offsetWeighted = 0.0; // sum of mean offset (cents) x duration
    double absWeighted = 0.0;
    double squareWeighted = 0.0; // sum of (stdev^2 + mean^2) x duration
    double minOffset = std::numeric_limits<double>::infinity();
    double maxOffset = -std::numeric_limits<double>::infinity();
    double inWeighted = 0.0; // sum of ratio x duration
    double outWeighted = 0.0;
    double farWeighted = 0.0;
    juce::int64 sharpCount = 0;
    juce::int64 flatCount = 0;
    double sharpWeighted = 0.0; // sum of mean sharp offset x sharp frames
    double flatWeighted = 0.0;
    double firstTimestamp = std::numeric_limits<double>::infinity();
    double lastTimestamp = -std::numeric_limits<double>::infinity();

    static NoteStatsSums fromNote (const KavoAudio::NoteStatsInfo& note);
    /** Reads the sums from a row whose sum columns start at firstColumn. */
    static NoteStatsSums fromRow (const StatsStatement::Run& row, int firstColumn);
    /** Binds the sums to parameters firstIndex .. firstIndex + columnCount - 1. */
    void bindTo (StatsStatement::Run& run, int firstIndex) const;

    void add (const NoteStatsSums& other);
    KavoAudio::NoteStatsInfo toInfo (int note) const;
};

/** Collects sum rows per MIDI note and turns them into the per-note aggregate. */
class NoteStatsAccumulator
{
public:
    void add (int note, const NoteStatsSums& sums);
    /** A row of the form (note, sums...). */
    void addRow (const StatsStatement::Run& row);

    /** Adds every note whose summed duration reaches minimumDuration, in note order. */
    void fill (NoteStatsAggrResults& results, float minimumDuration) const;

    const std::map<int, NoteStatsSums>& getNotes() const noexcept { return notes; }
    bool isEmpty() const noexcept { return notes.empty(); }

private:
    std::map<int, NoteStatsSums> notes;
};
