/*
 * Merges the sums of tuner passages by mode, range code and output type, then reduces them to one
 * aggregate for the whole range. Passages and stored rows both become PitchStatsSums, which add()
 * merges under their key. fill() totals the groups, uses the keys to list which codes occurred,
 * and divides the weighted ratios last.
 */
#include "state/PitchStatsAccumulator.h"

#include <cmath>
#include <set>

// Ratios are weighted by active time, not total time, so silence does not dilute them. 10 s active
// at 0.9 and 30 s at 0.5 give (9 + 15) / 40 = 0.6.
PitchStatsSums PitchStatsSums::fromPassage (const KavoAudio::PitchStatsInfo& passage)
{
    const double active = passage.activeDuration;
    PitchStatsSums s;
    s.passages = 1;
    s.duration = passage.duration;
    s.activeDuration = active;
    s.inWeighted = passage.inTuneRatio * active;
    s.outWeighted = passage.outTuneRatio * active;
    s.farWeighted = passage.farOutTuneRatio * active;
    s.firstTimestamp = passage.timestamp;
    s.lastTimestamp = passage.timestamp;
    return s;
}

// Reads eight consecutive columns from c on, in the order bindTo() writes them; the two must
// change together.
PitchStatsSums PitchStatsSums::fromRow (const StatsStatement::Run& row, int c)
{
    PitchStatsSums s;
    s.passages = row.getInt64 (c);
    s.duration = row.getDouble (c + 1);
    s.activeDuration = row.getDouble (c + 2);
    s.inWeighted = row.getDouble (c + 3);
    s.outWeighted = row.getDouble (c + 4);
    s.farWeighted = row.getDouble (c + 5);
    s.firstTimestamp = row.getDouble (c + 6);
    s.lastTimestamp = row.getDouble (c + 7);
    return s;
}

void PitchStatsSums::bindTo (StatsStatement::Run& run, int i) const
{
    run.bind (i, passages)
        .bind (i + 1, duration)
        .bind (i + 2, activeDuration)
        .bind (i + 3, inWeighted)
        .bind (i + 4, outWeighted)
        .bind (i + 5, farWeighted)
        .bind (i + 6, firstTimestamp)
        .bind (i + 7, lastTimestamp);
}

void PitchStatsSums::add (const PitchStatsSums& o)
{
    passages += o.passages;
    duration += o.duration;
    activeDuration += o.activeDuration;
    inWeighted += o.inWeighted;
    outWeighted += o.outWeighted;
    farWeighted += o.farWeighted;
    // The infinite defaults give way to finite timestamps, so a fresh group takes over those of
    // its first passage.
    firstTimestamp = juce::jmin (firstTimestamp, o.firstTimestamp);
    lastTimestamp = juce::jmax (lastTimestamp, o.lastTimestamp);
}

void PitchStatsAccumulator::add (const Key& key, const PitchStatsSums& sums)
{
    groups[key].add (sums);
}

void PitchStatsAccumulator::addRow (const StatsStatement::Run& row)
{
    // The three key columns come first, hence the sums start at column 3.
    add ({ row.getInt (0), row.getInt (1), row.getInt (2) }, PitchStatsSums::fromRow (row, 3));
}

void PitchStatsAccumulator::fill (PitchStatsAggrResults& results) const
{
    if (groups.empty())
        return;

    PitchStatsSums total;
    // Sets drop duplicates and keep ascending order: the modes 2, 0, 2 come out as 0, 2.
    std::set<int> modes, ranges, outputTypes;
    for (const auto& [key, sums] : groups)
    {
        total.add (sums);
        modes.insert (std::get<0> (key));
        ranges.insert (std::get<1> (key));
        outputTypes.insert (std::get<2> (key));
    }

    // Passages without active time give ratios of 0 instead of a division by zero.
    const auto perActiveSecond = [&total] (double weighted)
    { return total.activeDuration > 0.0 ? static_cast<float> (weighted / total.activeDuration) : 0.0f; };

    results.activeDuration = static_cast<float> (total.activeDuration);
    results.duration = static_cast<float> (total.duration);
    results.inTuneRatio = perActiveSecond (total.inWeighted);
    results.outTuneRatio = perActiveSecond (total.outWeighted);
    results.farOutTuneRatio = perActiveSecond (total.farWeighted);
    results.count = static_cast<int> (total.passages);
    // Widens the span to whole seconds, with the end past the last passage: 100.7 to 205.3 becomes
    // 100 to 206, and an end of exactly 205.0 also becomes 206. The early return on no groups
    // matters here, as infinite timestamps have no integer value.
    results.firstTimestamp = static_cast<juce::int64> (std::floor (total.firstTimestamp));
    results.lastTimestamp = static_cast<juce::int64> (std::floor (total.lastTimestamp)) + 1;
    results.modes.assign (modes.begin(), modes.end());
    results.ranges.assign (ranges.begin(), ranges.end());
    results.outputTypes.assign (outputTypes.begin(), outputTypes.end());
}
