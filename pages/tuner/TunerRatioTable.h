#pragma once

#include <array>
#include <cstddef>

/** The piecewise-linear map from a pitch offset to the tuner displays' ratio:
    0 at the centre, 1 where the display reaches full scale.

    Up to maxPoints points (cents, ratio) in descending order of cents; the
    ratio of |cents| is read off the segment that holds it, beyond the first
    point along the first segment (so ratios above 1 carry on growing). */
class TunerRatioTable
{
public:
    struct Point
    {
        float cents;
        float ratio;
    };

    static constexpr int maxPoints = 9;

    TunerRatioTable() = default;

    /** Two points: (fullScaleCents, 1) and (0, 0), a straight line through the centre. */
    static TunerRatioTable linear (float fullScaleCents);

    /** Three points: (fullScaleCents, 1), (inTuneCents, 0.25) and (0, 0), so the in-tune
        range takes the inner quarter of the display. */
    static TunerRatioTable withInTuneQuarter (float fullScaleCents, float inTuneCents);

    /** Appends a point; ignored once the table is full. */
    void add (float cents, float ratio);

    /** The ratio of an offset. A table of fewer than two points gives 0, and so does an
        offset that lies on or below the last point. Not capped, and not a number when
        the table's segments are degenerate: callers decide what to show for that. */
    float ratioFor (float cents) const;

    int size() const noexcept { return count; }
    const Point& operator[] (int index) const noexcept { return points[(std::size_t)index]; }

private:
    std::array<Point, maxPoints> points{};
    int count = 0;
};
