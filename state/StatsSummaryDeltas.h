#pragma once

#include "engine/PitchStatsInfo.h"
#include "state/NoteStatsAccumulator.h"
#include "state/PitchStatsAccumulator.h"

#include <map>
#include <tuple>

class StatsDatabase;

/** What written tuner passages add to the summary buckets, collected in memory and
    written once per bucket at the end of a transaction: a batch of passages from
    one day then costs a few dozen summary writes instead of twenty per passage. */
class StatsSummaryDeltas
{
public:
    /** Adds a passage and its notes to the buckets of every level. */
    void addPassage (const KavoAudio::PitchStatsInfo& passage);

    /** Adds the collected sums to the summary tables (inside the caller's
        transaction) and empties this; false when a statement failed. */
    bool writeTo (StatsDatabase& database);

    bool isEmpty() const noexcept { return passages.empty() && notes.empty(); }

private:
    using PassageKey = std::tuple<int, juce::int64, int, int, int>; // level, bucket, mode, range, output type
    using NoteKey = std::tuple<int, juce::int64, int>;              // level, bucket, note

    std::map<PassageKey, PitchStatsSums> passages;
    std::map<NoteKey, NoteStatsSums> notes;
};
