/*
 * Covers a time range recursively: the largest whole buckets take the middle, and the leftover
 * edges on either side go to the next smaller level, ending in record segments below level 0.
 */
#include "state/StatsRangePlan.h"

#include <cmath>
#include <limits>

juce::int64 StatsRangePlan::bucketOf (double timestamp, int level) noexcept
{
    // The same truncation as CAST(timestamp AS INTEGER) / length in the rebuild statement.
    return static_cast<juce::int64> (timestamp) / bucketSeconds[static_cast<std::size_t> (level)];
}

std::vector<StatsRangePlan::Segment> StatsRangePlan::plan (double start, double end)
{
    // Beyond this (about the year 33,000) a time is taken as "no end"; it keeps
    // bucket numbers far inside the range of a 64-bit integer.
    constexpr double farFuture = 1.0e12;

    std::vector<Segment> segments;
    // Written as negated comparisons so that a NaN bound also gives an empty plan.
    if (!(end > start) || !(start < farFuture))
        return segments;
    if (end >= farFuture)
        end = std::numeric_limits<double>::infinity();
    split (juce::jmax (0.0, start), end, levelCount - 1, segments);
    return segments;
}

void StatsRangePlan::split (double start, double end, int level, std::vector<Segment>& out)
{
    if (!(end > start))
        return;

    if (level < 0)
    {
        Segment records;
        records.start = start;
        records.end = end;
        out.push_back (records);
        return;
    }

    const auto length = static_cast<double> (bucketSeconds[static_cast<std::size_t> (level)]);
    // Rounding inwards keeps partly covered buckets out: for day 1.5 to day 70, level 1 gives 1
    // and 2, so bucket 1 covers days 32 to 64 and both edges go to level 0.
    const auto firstWhole = std::ceil (start / length);
    const bool openEnd = std::isinf (end);
    const auto endWhole = openEnd ? std::numeric_limits<double>::infinity() : std::floor (end / length);

    if (!(endWhole > firstWhole))
    {
        split (start, end, level - 1, out);
        return;
    }

    // The left edge goes first, then the buckets, then the right edge, which keeps the segments in
    // time order.
    split (start, firstWhole * length, level - 1, out);

    Segment buckets;
    buckets.fromBuckets = true;
    buckets.level = level;
    buckets.firstBucket = static_cast<juce::int64> (firstWhole);
    buckets.endBucket = openEnd ? std::numeric_limits<juce::int64>::max() : static_cast<juce::int64> (endWhole);
    buckets.start = firstWhole * length;
    buckets.end = openEnd ? end : endWhole * length;
    out.push_back (buckets);

    // An open end has no right edge, since the buckets already run on without limit.
    if (!openEnd)
        split (endWhole * length, end, level - 1, out);
}
