#pragma once

#include <array>
#include <juce_core/juce_core.h>
#include <vector>

/** Splits a time range into the parts that the summary tables answer (whole
    buckets) and the parts read from the record tables (the ragged edges).

    A passage belongs to the bucket of its start: bucket b of a level holds the
    passages whose start s (seconds since 1970, s >= 0) has floor(s / length) == b.
    The largest buckets that fit the range are used, then smaller ones towards
    the edges, then the records themselves, so a range of years reads about a
    hundred large buckets, some day buckets and at most two days of records. */
class StatsRangePlan
{
public:
    static constexpr int levelCount = 2;
    /** Bucket lengths of the levels, seconds: a UTC day and 32 UTC days. */
    static constexpr std::array<juce::int64, levelCount> bucketSeconds{ 86400, 86400 * 32 };

    struct Segment
    {
        bool fromBuckets = false;
        int level = 0;               // bucket segments: the level
        juce::int64 firstBucket = 0; // bucket segments: [firstBucket, endBucket)
        juce::int64 endBucket = 0;
        double start = 0.0; // record segments: passage starts in [start, end)
        double end = 0.0;
    };

    /** The segments covering passage starts in [start, end), in time order.
        An infinite end covers everything from start on; an empty range gives none. */
    static std::vector<Segment> plan (double start, double end);

    /** The bucket of a passage starting at the given time on a level. */
    static juce::int64 bucketOf (double timestamp, int level) noexcept;

private:
    static void split (double start, double end, int level, std::vector<Segment>& out);
};
