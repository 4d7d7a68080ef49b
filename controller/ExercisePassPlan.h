#pragma once

#include "controller/ExerciseNoteWriter.h"
#include "model/DroneSequencePreset.h"

#include <vector>

/** The passes of a generated exercise and the note lengths inside them.

    An exercise plays its pattern once per entry of its note-length list (or once
    with `note_length_id` when the list is empty), and all of that once per
    transposition cycle. So that a looping or transposing exercise joins without
    playing the joining note twice, a pass may lose its last note: the final pass
    when the exercise loops seamlessly, every other pass when there is more than
    one. The first and last notes of a pass may carry lengths of their own. */
class ExercisePassPlan
{
public:
    /** The note values an exercise uses. Note-length ids 0 to 6 are 4, 2, 1, 1/2,
        1/3, 1/4 and 1/6 beats; 100 and above are rhythm patterns. */
    struct NoteLengths
    {
        int noteLengthId = 2; // the value written back as `note_length_id`
        int maxId = 2;        // the id of the shortest plain note value used
        int clampId = 2;      // maxId, but at least a quarter note
        double unitsPerBeat = 1.0;

        /** The unit of the exercise's positions and lengths, in beats. */
        double getUnitBeats() const noexcept { return 1.0 / unitsPerBeat; }
    };

    static NoteLengths resolveNoteLengths (const DroneSequencePreset& exercise);

    /** One pass of the pattern. */
    struct Pass
    {
        int lengthId = 2;
        int noteCount = 0;          // the pattern's notes, less the dropped last one
        bool isFinal = false;       // the last entry of the last cycle
        bool lastIdApplies = false; // the last note takes `last_note_length_id`
    };

    /** `harmonicMode` selects the lip-slur rules for dropping and last lengths;
        `partialsJoin` (lip slurs only) tells that the play order ends on the
        partial it begins with. `loopPresets` is the current metronome group's. */
    ExercisePassPlan (const DroneSequencePreset& exercise, bool harmonicMode, bool loopPresets, bool partialsJoin);

    /** True when the exercise changes key from cycle to cycle or walks its degrees. */
    bool isTransposing() const noexcept { return transposing; }

    /** The note-length id of note `index` (from 0) of a pass. */
    int getLengthIdForNote (const Pass& pass, int index) const noexcept;

    /** Plays every pass through `playPass (const Pass&)`, for a pattern of
        `patternCount` notes: records where each pass starts and closes the final
        pass with the exercise's end rests. */
    template <typename PlayPass>
    void play (ExerciseNoteWriter& writer, int patternCount, PlayPass&& playPass) const
    {
        const int entries = (int)lengths.size();
        for (int cycle = 0; cycle < cycles; ++cycle)
            for (int entry = 0; entry < entries; ++entry)
            {
                if (!writer.spend())
                    return;
                const auto pass =
                    makePass (patternCount, lengths[(size_t)entry], cycle == cycles - 1 && entry == entries - 1);
                writer.markPassStart();
                playPass (pass);
                if (pass.isFinal)
                    writer.padEnd();
            }
    }

private:
    Pass makePass (int patternCount, int lengthId, bool isFinal) const noexcept;

    std::vector<int> lengths;
    int cycles = 1;
    bool transposing = false;
    bool harmonic = false;
    bool dropFinal = false;
    bool dropEach = false;
    int firstId = -1;
    int lastId = -1;
};
