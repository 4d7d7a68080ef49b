#include "controller/ChordRootDetector.h"

#include <cmath>

namespace
{
constexpr int anyInterval = -1;

/** One chord shape: the intervals above the lowest pitch, and where the root lies:
    pitch number `from` of the chord (0 the lowest) moved by `offset` semitones. */
struct ChordRule
{
    int second; // semitones of the second pitch, mod 12
    int third;  // of the third pitch, mod 12
    int fourth; // of the fourth pitch, not reduced; anyInterval for the triad rules
    int from;
    int offset;
};

// The first matching rule wins. The rules with a fourth interval (sevenths, sixths
// and ninths without their root, whose root may lie below the lowest pitch) apply
// only to a chord of exactly four pitches; the triad rules after them, major then
// minor with their inversions and open positions, to any chord of three or more (a
// four-pitch chord no four-pitch rule matched goes on to them).
constexpr ChordRule chordRules[] = {
    { 3, 6, 10, 0, -4 },         { 3, 7, 9, 0, -7 },          { 4, 6, 8, 0, 2 },           { 4, 7, 10, 0, 0 },
    { 7, 10, 4, 0, 0 },          { 10, 4, 7, 0, 0 },          { 3, 6, 8, 0, -4 },          { 3, 5, 9, 0, -7 },
    { 2, 6, 9, 0, 2 },           { 3, 7, 10, 0, 0 },          { 7, 10, 3, 0, 0 },          { 10, 3, 7, 0, 0 },
    { 4, 7, 9, 0, -3 },          { 3, 5, 8, 0, -7 },          { 2, 5, 9, 0, 2 },           { 4, 7, anyInterval, 0, 0 },
    { 7, 4, anyInterval, 0, 0 }, { 5, 9, anyInterval, 1, 0 }, { 9, 4, anyInterval, 1, 0 }, { 3, 8, anyInterval, 2, 0 },
    { 9, 5, anyInterval, 2, 0 }, { 3, 7, anyInterval, 0, 0 }, { 7, 3, anyInterval, 0, 0 }, { 5, 8, anyInterval, 1, 0 },
    { 8, 3, anyInterval, 1, 0 }, { 4, 9, anyInterval, 2, 0 }, { 8, 5, anyInterval, 2, 0 },
};

int semitonesAbove (float pitch, float lowest)
{
    return (int)std::lround (pitch - lowest);
}
} // namespace

std::optional<float> ChordRootDetector::findRoot (std::span<const float> pitches)
{
    if (pitches.size() < 3)
        return std::nullopt;

    const float lowest = pitches[0];
    const int second = semitonesAbove (pitches[1], lowest) % 12;
    const int third = semitonesAbove (pitches[2], lowest) % 12;
    const bool fourPitches = pitches.size() == 4;
    const int fourth = fourPitches ? semitonesAbove (pitches[3], lowest) : anyInterval;

    for (const auto& rule : chordRules)
    {
        if (rule.fourth != anyInterval && (!fourPitches || rule.fourth != fourth))
            continue;
        if (rule.second == second && rule.third == third)
            return pitches[(size_t)rule.from] + (float)rule.offset;
    }
    return std::nullopt;
}
