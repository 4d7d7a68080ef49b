#pragma once

#include "model/DroneNote.h"
#include "model/DroneNotePos.h"
#include "model/DynamicsChange.h"
#include "model/KeyChange.h"

#include <array>
#include <map>

namespace KavoAudio
{
/** The timeline of a drone or a generated exercise: notes and rests by position,
    key changes, dynamics, and the options the drone sequencer plays it with.

    A timeline is built on the message thread and handed to the sequencer by copy.
    Its size is bounded (maxNotes, maxKeyChanges, maxDynamicsChanges), so a copy
    costs a bounded number of small allocations; the sequencer should copy outside
    its lock and move or swap the copy in under it (both are cheap and never throw).

    Positions are normalised on insertion (see DroneNotePos); lengths are in beats,
    a position in beats is posBar * beatsPerBar + posBeat. */
class DroneSequence
{
public:
    using NoteMap = std::multimap<DroneNotePos, DroneNote>;
    using KeyChangeMap = std::map<DroneNotePos, KeyChange>;
    using DynamicsMap = std::map<DroneNotePos, DynamicsChange>;

    static constexpr int maxNotes = 65536;
    static constexpr int maxKeyChanges = 4096;
    static constexpr int maxDynamicsChanges = 4096;
    static constexpr int maxTransposeScaleSteps = 128;

    /** Length of a held note that no later held note cuts, in beats. */
    static constexpr double heldNoteBeats = 10000000.0;

    DroneSequence() = default;

    /** Inserts a note. An equal pitch of the same kind (held or not) already at the
        position is not inserted twice. A held note (fermata) gets the length up to
        the next held note at or after its position (the length of a held note at the
        same position; heldNoteBeats when none follows), and earlier held notes that
        reach past the position are cut to end there. Lengths that are negative or
        not numbers become 0, velocities that are not numbers -1. False when nothing
        was inserted (a duplicate, a full timeline, or a position or pitch that is not
        a number). */
    bool insertNote (const DroneNotePos& position, const DroneNote& note, int beatsPerBar);

    /** Overwrites the key change at exactly that position; otherwise inserts one
        unless the key state in force there already equals it. False when nothing
        changed. */
    bool insertKeyChange (const DroneNotePos& position, int beatsPerBar, const KeyChange& keyChange);

    /** The last key change at or before the position; false, leaving `out`
        untouched, when there is none. */
    bool getKeyStateAt (const DroneNotePos& position, int beatsPerBar, KeyChange& out) const;

    /** The dynamics change in force at the position into `change` and its value
        into `value`; `value` is -1 (and `change` untouched) when there is none. */
    void getDynamicsDerivedStateAt (const DroneNotePos& position, int beatsPerBar, DynamicsChange& change,
                                    float& value) const;

    /** The length up to the end of the last note (the latest end among the notes at
        the last position), rounded up to a whole beat; 0 when empty. `bars` gets
        that length in whole bars, rounded up. */
    double getTotalBeatCount (int beatsPerBar, int& bars) const;

    /** Transposition in semitones for a cycle of an auto-transposing timeline:
        mode 1 steps by `transposeValue` semitones and starts again once the octave
        limit is reached; mode 2 walks the degrees of the transposition scale (the
        major scale when none is set) up or down by the sign of `transposeValue`,
        through `transposeOctaveLimit` octaves; mode 3 walks the circle of fifths
        (fourths when the value is negative), folded into -5 .. +6 semitones so the
        timeline stays near its register. 0 for mode 0, other modes and cycle 0. */
    float computeTransposeForCycleIndex (int cycle) const;

    /** Empties the notes, key changes and dynamics. */
    void clearEvents() noexcept;

    /** Sets the scale whose degrees mode 2 walks: ascending cents from 0 to the
        period (as `KavoAudio::ScaleInfo::intervals`). Fewer than two entries, or
        more than maxTransposeScaleSteps + 1, leave the major scale in use. */
    void setTransposeScale (const float* cents, int count) noexcept;

    /** The position in beats. */
    static double toBeats (const DroneNotePos& position, int beatsPerBar) noexcept;

    /** The position with its beat brought into 0 .. beatsPerBar (the bar carries
        the rest); a beat that is not a number becomes 0. */
    static DroneNotePos normalise (const DroneNotePos& position, int beatsPerBar) noexcept;

    NoteMap notes;
    KeyChangeMap keyChanges;
    DynamicsMap dynamics;

    int root_key = 0;                 // the timeline's own key (pitch class) when it holds no key change
    double lengthBeats = 0.0;         // length in beats; 0: the length follows from the notes, in bars
    bool barBased = true;             // positions count in the metronome's bars
    int cycleCount = 0;               // auto-transposition cycles; 0: the timeline does not transpose
    int cycleIndex = 0;               // the cycle being played (kept by the sequencer)
    bool repeatWithinBar = false;     // positions taken modulo the bar
    bool endless = false;             // repeats without end
    int repeatCount = 0;              // cycles after which it finishes; 0: no limit
    bool fixedKey = false;            // transposition moves the notes but not the key
    bool fixedPitchHeldNotes = false; // held notes keep their pitch when the timeline transposes

    int transposeMode = 0;          // 0 off, 1 interval, 2 scale steps, 3 circle of fifths
    int transposeValue = 1;         // semitones in mode 1; the sign gives the direction in modes 2 and 3
    int transposeOctaveLimit = 1;   // octaves the transposition spans before it starts again
    bool transposeEveryBar = false; // a new cycle every bar instead of every pass
    bool transposeIgnoreWhenOff = false;

private:
    std::array<float, maxTransposeScaleSteps + 1> transposeScaleCents{};
    int transposeScaleSize = 0; // entries of transposeScaleCents in use; 0: the major scale
};
} // namespace KavoAudio
