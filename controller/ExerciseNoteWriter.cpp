#include "controller/ExerciseNoteWriter.h"

#include <algorithm>
#include <cmath>

using KavoAudio::DroneNote;
using KavoAudio::DroneNotePos;
using KavoAudio::DroneSequence;

namespace
{
// Lengths in units come from thirds and sixths of a beat divided by a unit, so a
// sum can miss a whole unit by a rounding error; a fraction this close to a whole
// unit is that unit, which keeps pass starts and bar lines on whole units.
constexpr double wholeUnitTolerance = 1.0e-9;

// Below this level a drone is silent.
constexpr float silentDroneDb = -90.0f;

constexpr float lowestPitch = 0.0f;
constexpr float highestPitch = 127.0f;
} // namespace

ExerciseNoteWriter::ExerciseNoteWriter (DroneSequencePreset& exerciseToWrite, double unitBeats)
    : exercise (exerciseToWrite)
    , unit (unitBeats)
{
}

bool ExerciseNoteWriter::spend() noexcept
{
    if (!exhausted && (stepsLeft <= 0 || (int)exercise.droneSequence.notes.size() >= DroneSequence::maxNotes))
        exhausted = true;
    if (exhausted)
        return false;
    --stepsLeft;
    return true;
}

float ExerciseNoteWriter::playablePitch (float pitch) noexcept
{
    return pitch >= lowestPitch && pitch <= highestPitch ? pitch : -1.0f;
}

void ExerciseNoteWriter::writeStep (int lengthId, float pitch, int repeats, double lengthFactor)
{
    DroneSequencePreset::getNoteListForAutoScaleNoteLength (lengthId, unit, playablePitch (pitch), rhythm);
    if (rhythm.empty())
        return;

    for (int r = 0; r < repeats; ++r)
        for (auto note : rhythm)
        {
            if (!spend())
                return;
            note.lenBeat *= lengthFactor;
            insert (note);
        }
}

void ExerciseNoteWriter::writeNote (float pitch, double units)
{
    if (!spend())
        return;
    DroneNote note;
    note.note = playablePitch (pitch);
    note.lenBeat = units;
    insert (note);
}

void ExerciseNoteWriter::insert (const DroneNote& note)
{
    if (!exercise.droneSequence.insertNote (position, note, 1))
        return;

    // The timeline keeps lengths that are numbers and not negative; the position
    // follows what it kept.
    auto kept = note;
    kept.lenBeat = std::isfinite (note.lenBeat) ? std::max (0.0, note.lenBeat) : 0.0;
    lastWritten = WrittenNote{ position, kept };
    advance (kept.lenBeat);
}

void ExerciseNoteWriter::advance (double units) noexcept
{
    const double sum = position.posBeat + units;
    double whole = std::floor (sum);
    double fraction = sum - whole;
    if (fraction > 1.0 - wholeUnitTolerance)
    {
        whole += 1.0;
        fraction = 0.0;
    }
    else if (fraction < wholeUnitTolerance)
    {
        fraction = 0.0;
    }
    // The step budget bounds the sum of all lengths far below the int range.
    position.posBar += (int)whole;
    position.posBeat = fraction;
}

bool ExerciseNoteWriter::removeLastNote()
{
    if (!lastWritten)
        return false;

    auto& notes = exercise.droneSequence.notes;
    const auto [first, last] = notes.equal_range (lastWritten->position);
    for (auto it = first; it != last; ++it)
    {
        const auto& n = it->second;
        if (!n.fermata && n.note == lastWritten->note.note && n.lenBeat == lastWritten->note.lenBeat)
        {
            notes.erase (it);
            break;
        }
    }
    position = lastWritten->position;
    lastWritten.reset();
    return true;
}

void ExerciseNoteWriter::writeHeldNotes (const DroneNotePos& at, float basePitch, const std::vector<int>& intervals,
                                         float levelDb, std::optional<double> length)
{
    const float velocity = levelDb > silentDroneDb ? std::pow (10.0f, levelDb / 20.0f) : 0.0f;
    auto& notes = exercise.droneSequence.notes;
    const auto position = DroneSequence::normalise (at, 1);
    for (int interval : intervals)
    {
        if (!spend())
            return;
        const float pitch = basePitch + (float)interval;
        if (playablePitch (pitch) < 0.0f)
            continue;

        DroneNote held;
        held.note = pitch;
        held.velocity = velocity;
        held.fermata = true;
        if (!length)
        {
            exercise.droneSequence.insertNote (position, held, 1);
            continue;
        }

        // Drones of a block end where the next block begins, so they take their
        // length here instead of the timeline's hold-until-the-next rule (which
        // would walk every earlier note for each of them). The same pitch is held
        // once.
        const auto [first, last] = notes.equal_range (position);
        if (std::none_of (first, last, [pitch] (auto& n) { return n.second.fermata && n.second.note == pitch; }))
        {
            held.lenBeat = std::max (0.0, *length);
            notes.emplace_hint (last, position, held);
        }
    }
}

void ExerciseNoteWriter::markPassStart()
{
    exercise.passStartSet.insert (position.posBar);
}

void ExerciseNoteWriter::padEnd()
{
    exercise.padWithRestsIfNecessary (position, unit);
    lastWritten.reset();
}

double ExerciseNoteWriter::unitsSince (const DroneNotePos& start) const noexcept
{
    return (double)(position.posBar - start.posBar) + (position.posBeat - start.posBeat);
}

double ExerciseNoteWriter::beatsOfLengthId (int lengthId)
{
    std::vector<DroneNote> notes;
    DroneSequencePreset::getNoteListForAutoScaleNoteLength (lengthId, 1.0, 0.0f, notes);
    double beats = 0.0;
    for (auto& n : notes)
        beats += n.lenBeat;
    return beats;
}
