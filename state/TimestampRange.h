#pragma once

/** A stretch of time in seconds since 1970. The empty range (0, 0) stands for
    "the span of the timed event named with it" where a timed event is given. */
struct TimestampRange
{
    double start = 0.0;
    double end = 0.0;

    bool isEmpty() const noexcept { return start == 0.0 && end == 0.0; }
    bool operator== (const TimestampRange&) const = default;
};
