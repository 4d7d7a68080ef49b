/*
 * Turns an exercise's settings into passes: how often the pattern is played, with which note
 * length, and whether a pass gives up its last note. resolveNoteLengths() finds the shortest plain
 * value, which sets the unit of time; the constructor fixes the length list, the cycle count and
 * the two drop flags. For each pass makePass() applies those flags, and getLengthIdForNote() picks
 * a note's length from the result.
 */
#include "controller/ExercisePassPlan.h"

namespace
{
// Ids from here on are rhythm patterns, not plain note values.
constexpr int firstRhythmId = 100;
constexpr int quarterNoteId = 2;
constexpr int shortestPlainId = 6;

/** Units per beat for plain note-value ids 3 to 6 (eighths, triplet eighths,
    sixteenths, sextuplets); coarser values count in beats. */
double unitsPerBeatForId (int clampId) noexcept
{
    constexpr double table[] = { 2.0, 3.0, 4.0, 6.0 };
    return clampId >= 3 && clampId <= shortestPlainId ? table[clampId - 3] : 1.0;
}

/** `candidate` replaces the running shortest value when it is a plain value and shorter. */
void takeShorter (int& shortest, int candidate) noexcept
{
    if (candidate < firstRhythmId && candidate != -1 && candidate > shortest)
        shortest = candidate;
}
} // namespace

ExercisePassPlan::NoteLengths ExercisePassPlan::resolveNoteLengths (const DroneSequencePreset& exercise)
{
    NoteLengths result;
    int id = exercise.note_length_id >= firstRhythmId ? quarterNoteId : exercise.note_length_id;
    result.noteLengthId = exercise.note_length_id;
    if (!exercise.NoteLengthList.empty())
    {
        // The first entry counts even when it is a rhythm id: {2, 101, 5} resolves to 5, while
        // {100, 5} stays at 100 and so counts in beats.
        id = exercise.NoteLengthList.front();
        for (size_t i = 1; i < exercise.NoteLengthList.size(); ++i)
        {
            const int entry = exercise.NoteLengthList[i];
            if (entry < firstRhythmId && entry > id)
                id = entry;
        }
        result.noteLengthId = id;
    }
    takeShorter (id, exercise.first_note_length_id);
    takeShorter (id, exercise.last_note_length_id);

    result.maxId = id;
    result.clampId = std::max (id, quarterNoteId);
    // A rhythm pattern (or any id past the plain values) counts in beats.
    result.unitsPerBeat = result.maxId <= shortestPlainId ? unitsPerBeatForId (result.clampId) : 1.0;
    return result;
}

ExercisePassPlan::ExercisePassPlan (const DroneSequencePreset& exercise, bool harmonicMode, bool loopPresets,
                                    bool partialsJoin)
    : harmonic (harmonicMode)
    , firstId (exercise.first_note_length_id)
    , lastId (exercise.last_note_length_id)
{
    const auto noteLengths = resolveNoteLengths (exercise);
    // An empty list becomes one entry, so play() still makes a pass per cycle.
    lengths = exercise.NoteLengthList.empty() ? std::vector<int>{ noteLengths.noteLengthId } : exercise.NoteLengthList;

    if (exercise.auto_trans_mode == 0)
    {
        cycles = 1;
        transposing = exercise.incr_degree != 0;
    }
    else
    {
        cycles = exercise.auto_trans_repeat;
        transposing = true;
    }

    const bool turnsBack = exercise.pattern_id == 2 || exercise.pattern_id == 3;
    // A first or last length, a closing rest or ensure_last keeps the final note in place.
    const bool plainEnding = firstId == -1 && lastId == -1 && !exercise.ensure_last && exercise.end_rest_beats == 0.0f;
    if (harmonic)
        dropFinal = plainEnding && (loopPresets || transposing) && partialsJoin;
    else
        dropFinal = plainEnding && loopPresets && !transposing && turnsBack;

    // Concerns the passes before the final one, so it takes several lengths or several cycles.
    dropEach = !exercise.ensure_last && (lengths.size() > 1 || cycles >= 2) && (harmonic || turnsBack);
}

ExercisePassPlan::Pass ExercisePassPlan::makePass (int patternCount, int lengthId, bool isFinal) const noexcept
{
    Pass pass;
    pass.lengthId = lengthId;
    pass.isFinal = isFinal;
    const bool dropped = isFinal ? dropFinal : dropEach;
    pass.noteCount = std::max (0, patternCount - (dropped ? 1 : 0));
    // Once the last note is dropped, its special length must not slide onto the note before it.
    pass.lastIdApplies = lastId >= 0 && !dropped && (harmonic || isFinal);
    return pass;
}

int ExercisePassPlan::getLengthIdForNote (const Pass& pass, int index) const noexcept
{
    // Tested first, so a pass of one note takes the first length even when a last one applies.
    if (index == 0 && firstId >= 0)
        return firstId;
    if (index == pass.noteCount - 1 && pass.lastIdApplies)
        return lastId;
    return pass.lengthId;
}
