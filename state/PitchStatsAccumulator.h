#pragma once

#include "engine/PitchStatsInfo.h"
#include "state/StatsRecords.h"
#include "state/StatsStatement.h"

#include <limits>
#include <map>
#include <tuple>

/** Mergeable sums of tuner passages that share a mode, range code and output type:
    what a passage summary bucket stores and what one stored passage contributes.
    The column order of a sum row is the one listed in StatsSchema.h, from
    `passages` on. */
struct PitchStatsSums
{
    static constexpr int columnCount = 8;

    juce::int64 passages = 0;
    double duration = 0.0;       // seconds
    double activeDuration = 0.0; // seconds a note sounded
    double inWeighted = 0.0;     // sum of ratio x active duration
    double outWeighted = 0.0;
    double farWeighted = 0.0;
    double firstTimestamp = std::numeric_limits<double>::infinity();
    double lastTimestamp = -std::numeric_limits<double>::infinity();

    static PitchStatsSums fromPassage (const KavoAudio::PitchStatsInfo& passage);
    static PitchStatsSums fromRow (const StatsStatement::Run& row, int firstColumn);
    void bindTo (StatsStatement::Run& run, int firstIndex) const;
    void add (const PitchStatsSums& other);
};

/** Collects passage sum rows and turns them into the tuner aggregate of a range. */
class PitchStatsAccumulator
{
public:
    /** (mode, range code, output type) */
    using Key = std::tuple<int, int, int>;

    void add (const Key& key, const PitchStatsSums& sums);
    /** A row of the form (mode, tune_range, output_type, sums...). */
    void addRow (const StatsStatement::Run& row);

    /** Overwrites every field of the results; leaves them untouched when nothing was added. */
    void fill (PitchStatsAggrResults& results) const;

private:
    std::map<Key, PitchStatsSums> groups;
};
