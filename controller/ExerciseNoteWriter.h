#pragma once

#include "model/DroneSequencePreset.h"

#include <optional>
#include <vector>

/** Writes the notes of a generated exercise one after the other into the
    exercise's timeline, keeping the running position.

    Positions count time in units of the exercise (the shortest plain note value,
    at most a beat): the bar field holds whole units, the beat field the fraction
    of a unit, and every note is inserted with one "beat" per bar. Lengths are in
    units.

    The writer also bounds the work of the generator: it stops for good once the
    timeline is full or a fixed number of generator steps is spent, whatever the
    exercise asks for, so that damaged settings (huge repeat counts, ranges or
    lists) end in a bounded timeline instead of an endless loop. Every loop of the
    generator spends a step per round and stops when spend() refuses. */
class ExerciseNoteWriter
{
public:
    /** Notes are written into `exercise`'s timeline, with lengths in units of
        `unitBeats` beats. */
    ExerciseNoteWriter (DroneSequencePreset& exercise, double unitBeats);

    /** Generator steps one build may take: a few per note the timeline can hold. */
    static constexpr int maxSteps = 4 * KavoAudio::DroneSequence::maxNotes;

    /** Takes one generator step; false (now and from then on) once the budget is
        spent or the timeline is full. */
    bool spend() noexcept;

    bool isExhausted() const noexcept { return exhausted; }

    /** Writes the rhythm of note-length id `lengthId` at `pitch`, `repeats` times,
        with its lengths multiplied by `lengthFactor`. A pitch outside the MIDI
        range sounds as a rest of the same length. An id without a rhythm writes
        nothing. */
    void writeStep (int lengthId, float pitch, int repeats, double lengthFactor = 1.0);

    /** Writes one note of `units` units (pitches outside the MIDI range as a rest). */
    void writeNote (float pitch, double units);

    /** Takes the last note written back out of the timeline and moves the position
        back to where it began; false when there is none. */
    bool removeLastNote();

    /** Inserts a held note per interval at `position`, on `basePitch` plus the
        interval, at the level of `levelDb` (silent at -90 dB and below). With a
        `length` the notes last that many units; without, they keep what the
        timeline gives a held note. Pitches outside the MIDI range are left out. */
    void writeHeldNotes (const KavoAudio::DroneNotePos& position, float basePitch, const std::vector<int>& intervals,
                         float levelDb, std::optional<double> length);

    /** Records the running position (its whole units) as the start of a pass. */
    void markPassStart();

    /** Adds the exercise's closing rests (to the next beat, the end rest, the bar
        padding). */
    void padEnd();

    const KavoAudio::DroneNotePos& getPosition() const noexcept { return position; }

    /** Units from `start` to the running position. */
    double unitsSince (const KavoAudio::DroneNotePos& start) const noexcept;

    /** The total length of note-length id `lengthId`'s rhythm in beats; 0 for an id
        without one. */
    static double beatsOfLengthId (int lengthId);

    /** A pitch the timeline can play: within the MIDI range, else a rest (-1). */
    static float playablePitch (float pitch) noexcept;

private:
    void insert (const KavoAudio::DroneNote& note);
    void advance (double units) noexcept;

    struct WrittenNote
    {
        KavoAudio::DroneNotePos position;
        KavoAudio::DroneNote note;
    };

    DroneSequencePreset& exercise;
    const double unit; // beats per unit
    KavoAudio::DroneNotePos position;
    int stepsLeft = maxSteps;
    bool exhausted = false;
    std::optional<WrittenNote> lastWritten;
    std::vector<KavoAudio::DroneNote> rhythm; // scratch for one step's rhythm
};
