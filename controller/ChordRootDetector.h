#pragma once

#include <optional>
#include <span>

/** Names the root of a chord from its pitches, for the tone generator's automatic
    key: the intervals of the second and third pitch above the lowest (in
    semitones, reduced to one octave) and, for a chord of exactly four pitches,
    the unreduced interval of the fourth, looked up in a table of the common
    triads, sevenths and sixths with their inversions. */
class ChordRootDetector
{
public:
    /** pitches: distinct MIDI notes, ascending. The root (a MIDI note, which may
        lie below the lowest pitch), or nothing for fewer than three pitches or a
        chord the table does not know. */
    static std::optional<float> findRoot (std::span<const float> pitches);
};
