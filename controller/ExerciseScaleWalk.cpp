#include "controller/ExerciseScaleWalk.h"

#include <algorithm>
#include <cstdlib>

namespace
{
/** The short range codes: how far above the root they reach, in cents. A short
    range walks the degrees below the first one past that point. */
struct ShortRange
{
    int code;
    float reachCents;
};

constexpr ShortRange shortRanges[] = {
    { -1, 550.0f }, // to the fourth
    { -2, 750.0f }, // to the fifth
    { -12, 50.0f }, // the tonic alone
};

// A degree this close above the range's extra interval is taken as reaching it.
constexpr float centsTolerance = 0.001f;

// Scales whose degree counts ask for their own handling of the turn and the tonic.
constexpr int tetratonicDegrees = 4;
constexpr int tritonicDegrees = 3;
constexpr int doubleHeptatonicDegrees = 14;

constexpr int turnaroundOffsets[] = { 0, 2, 1 };

long long clampCount (long long value) noexcept
{
    return std::clamp (value, 0LL, (long long)ExerciseNoteWriter::maxSteps);
}

/** The extra steps past the last whole octave that reach `cents`: the first degree
    whose next interval lies above it, else the last degree. */
int stepsToReach (const std::vector<float>& intervals, float cents, int degrees) noexcept
{
    for (int j = 0; j + 1 < degrees; ++j)
        if (cents + centsTolerance < intervals[(size_t)j + 1])
            return j;
    return std::max (0, degrees - 1);
}

long long floorDivide (long long value, long long divisor) noexcept
{
    const long long q = value / divisor;
    return (value % divisor != 0 && ((value < 0) != (divisor < 0))) ? q - 1 : q;
}
} // namespace

ExerciseScaleWalk::ExerciseScaleWalk (const DroneSequencePreset& exerciseToWalk, const ExercisePassPlan& passPlan,
                                      bool loopPresets)
    : exercise (exerciseToWalk)
    , plan (passPlan)
    , unit (ExercisePassPlan::resolveNoteLengths (exerciseToWalk).getUnitBeats())
{
    const auto& scale = exercise.scale;
    const auto& ascending = scale.intervals;
    const auto& descending = scale.descIntervals;
    // Counts that claim more degrees than the lists hold are cut to the lists.
    degreesUp = std::min (scale.use_count, (int)ascending.size() - 1);
    degreesDown = std::min (scale.use_desc_count, (int)descending.size() - 1);
    if (!hasDegrees())
        return;

    period = (scale.cents_in_octave > 0.0f ? scale.cents_in_octave : ascending.back()) / 100.0;
    ascendingInUse = degreesUp;
    descendingInUse = degreesDown;
    noOctave = scale.no_octave;

    long long octaves = 0;
    int extraUp = 0;
    int extraDown = 0;
    if (exercise.octaves >= 0)
    {
        const int rangeInterval = std::max (exercise.range_interval, 0);
        const float extraCents = (float)(rangeInterval % 12) * 100.0f;
        extraUp = stepsToReach (ascending, extraCents, ascendingInUse);
        extraDown = descendingInUse > 1 ? stepsToReach (descending, extraCents, descendingInUse) : 0;
        octaves = (long long)exercise.octaves + rangeInterval / 12;
    }
    else
    {
        const auto* range = std::find_if (std::begin (shortRanges), std::end (shortRanges),
                                          [this] (const ShortRange& r) { return r.code == exercise.octaves; });
        if (range == std::end (shortRanges))
            return; // no such range: nothing to walk

        octaves = 1;
        shortRange = noOctave = true;
        const auto reach = std::find_if (ascending.begin(), ascending.end(),
                                         [range] (float cents) { return cents > range->reachCents; });
        if (reach != ascending.end())
        {
            ascendingInUse = (int)(reach - ascending.begin());
            descendingInUse = std::min (ascendingInUse, (int)descending.size() - 1);
        }
    }

    const int scaleDegrees = degreesUp;
    const bool doubledTonic = exercise.double_len_tonic;
    const bool fourDegreeTurn = scaleDegrees == tetratonicDegrees && !shortRange;
    const long long rr = exercise.return_to_root ? 1 : 0;
    const long long s = shortRange ? 1 : 0;
    const long long m = (long long)ascendingInUse * octaves;
    // A walk that never reaches the root an octave up (a short range) or turns
    // before it (four degrees) is home one note sooner than a walk through whole
    // octaves, which closes on the root.
    const long long homeSooner = shortRange || fourDegreeTurn ? 1 : 0;
    long long passNotes = 0;
    long long turnNote = 0;
    switch (exercise.pattern_id)
    {
    case 0:
        passNotes = m + extraUp + 1 - rr - s;
        startDirection = 1;
        noOctave = noOctave || scaleDegrees == tetratonicDegrees;
        break;
    case 1:
        passNotes = (long long)descendingInUse * octaves + extraDown + 1 - rr - s;
        startDirection = -1;
        noOctave = noOctave || scaleDegrees == tetratonicDegrees;
        break;
    case 2:
        turnNote = m + 1 - s - rr;
        passNotes = 2 * m + 1 - s - rr;
        if (scaleDegrees == doubleHeptatonicDegrees && doubledTonic)
        {
            passNotes = 2 * m + 2 - s - rr;
            turnPlayedTwice = true;
        }
        if (fourDegreeTurn)
        {
            noOctave = true;
            turnNote = m - rr;
            passNotes = 2 * m - rr;
        }
        passNotes -= homeSooner;
        octaves *= 2;
        startDirection = 1;
        break;
    case 3:
        turnNote = m + 1 - s - rr;
        passNotes = 2 * m + 1 - s - rr;
        if ((scaleDegrees == doubleHeptatonicDegrees && doubledTonic) ||
            (scaleDegrees == tritonicDegrees && !shortRange))
        {
            turnPlayedTwice = true;
            passNotes = 2 * m + 2 - s - rr;
        }
        if (fourDegreeTurn)
        {
            turnPlayedTwice = true;
            noOctave = true;
            turnNote = m - rr;
            passNotes = 2 * m + 1 - rr;
        }
        passNotes -= homeSooner;
        octaves *= 2;
        startDirection = -1;
        break;
    default:
        break;
    }
    count = (int)clampCount (passNotes);
    turn = (int)clampCount (turnNote);
    octaveSteps = (int)clampCount (octaves);

    startDegree = ((exercise.start_degree % scaleDegrees) + scaleDegrees) % scaleDegrees;
    if (exercise.incr_degree != 0)
    {
        const long long reach = (long long)exercise.incr_octlimit * scaleDegrees + 1;
        subPasses = (int)clampCount (std::max (1LL, reach / std::llabs ((long long)exercise.incr_degree)));
    }

    turnaround = exercise.vastrel_turnaround && ascendingInUse >= 4 && countInUse (startDirection) >= 1;
    turnaroundReplacesLastNote = !loopPresets || plan.isTransposing();
    if (exercise.pattern_id == 0 || exercise.pattern_id == 1)
        turnaroundShift = 12 * octaveSteps * startDirection;
}

float ExerciseScaleWalk::getBasePitch() const noexcept
{
    return (float)(exercise.root_key + (exercise.root_octave + 1.0) * period);
}

ExerciseScaleWalk::Degree ExerciseScaleWalk::wrap (long long index, long long size, long long octave,
                                                   int direction) noexcept
{
    const long long wraps = floorDivide (index, size);
    return { index - wraps * size, octave + wraps * direction };
}

float ExerciseScaleWalk::pitchOf (const Degree& degree, int direction) const noexcept
{
    const auto& intervals = direction > 0 ? exercise.scale.intervals : exercise.scale.descIntervals;
    const double cents = intervals[(size_t)degree.index] * (direction > 0 ? 1.0 : -1.0);
    return (float)(exercise.root_key + cents / 100.0 + ((double)degree.octave + 1.0) * period);
}

std::array<float, 3> ExerciseScaleWalk::getTurnaround() const noexcept
{
    std::array<float, 3> pitches{};
    for (size_t k = 0; k < pitches.size(); ++k)
    {
        // As in the walk, the start degree is mirrored for a descending list while
        // the offsets count along it.
        const auto degree = wrap (startDirection * startDegree + turnaroundOffsets[k], countInUse (startDirection),
                                  exercise.root_octave, startDirection);
        pitches[k] = pitchOf (degree, startDirection);
    }
    return pitches;
}

void ExerciseScaleWalk::writePass (const ExercisePassPlan::Pass& pass, ExerciseNoteWriter& writer) const
{
    const double turnaroundUnits = ExerciseNoteWriter::beatsOfLengthId (pass.lengthId) / unit;
    const auto figure = turnaround ? getTurnaround() : std::array<float, 3>{};
    if (turnaround)
        for (float pitch : figure)
            writer.writeNote (pitch, turnaroundUnits);

    long long degree = startDegree;
    for (int sub = 0; sub < subPasses && writer.spend(); ++sub)
    {
        writeSubPass (pass, degree, writer);
        degree += exercise.incr_degree;
    }

    if (!turnaround)
        return;
    // Ending on the turnaround instead of the walk's last note, the exercise
    // closes on the figure's first note.
    if (turnaroundReplacesLastNote)
        writer.removeLastNote();
    for (float pitch : figure)
        writer.writeNote (pitch + (float)turnaroundShift, turnaroundUnits);
    if (turnaroundReplacesLastNote)
        writer.writeNote (figure[0] + (float)turnaroundShift, turnaroundUnits);
}

void ExerciseScaleWalk::writeSubPass (const ExercisePassPlan::Pass& pass, long long startAt,
                                      ExerciseNoteWriter& writer) const
{
    const int notes = pass.noteCount;
    long long octave = exercise.root_octave;
    int direction = startDirection;
    long long offset = 0;
    int written = 0;
    int turnAt = turn;
    bool turnRepeated = false;
    bool justTurned = false;

    for (int step = 0; step <= octaveSteps && written < notes && writer.spend(); ++step)
    {
        int end = countInUse (direction);
        for (int i = (step == 0 && exercise.return_to_root) ? 1 : 0; i < end && written < notes; ++i)
        {
            const int size = wrapSize (direction);
            if (justTurned)
            {
                // The turning note was the top (or bottom) of the walk: going back
                // starts on the degree next to it, not on the root again.
                justTurned = false;
                if (i == 0 && noOctave)
                {
                    i = shortRange ? 1 : 2;
                    offset = shortRange ? (long long)size - end + 1 : 0;
                }
            }
            if (size < 1 || writer.isExhausted())
                return;

            const auto degree = wrap (direction * startAt + offset + i, size, octave, direction);
            const bool turnsAfter = turnAt > 0 && written + 1 >= turnAt && (!turnPlayedTwice || turnRepeated);
            bool doubleLength = exercise.double_len_tonic && i == 0;
            // A fourteen-degree scale has two tonics per octave; only the one that
            // closes the pass or turns it is held longer.
            if (doubleLength && degreesUp == doubleHeptatonicDegrees)
                doubleLength = written == notes - 1 || turnsAfter;
            writeDegree (pass, written, pitchOf (degree, direction), doubleLength, writer);

            if (++written >= notes)
                break;
            if (turnAt > 0 && written >= turnAt)
            {
                if (turnPlayedTwice && !turnRepeated)
                {
                    --i; // the same degree sounds once more
                    turnRepeated = true;
                }
                else
                {
                    // Turning on the last degree of an octave step, the way back
                    // starts in the next step from the root above (below) it; a
                    // turn inside a step simply goes on in the same octave.
                    if ((shortRange || noOctave) && i >= end - 1)
                        octave += 2 * direction;
                    direction = -direction;
                    end = countInUse (direction);
                    turnRepeated = false;
                    turnAt = 0;
                    offset = 0;
                    justTurned = true;
                }
            }
        }
        octave += direction;
    }
}

void ExerciseScaleWalk::writeDegree (const ExercisePassPlan::Pass& pass, int noteIndex, float pitch, bool doubleLength,
                                     ExerciseNoteWriter& writer) const
{
    const int lengthId = plan.getLengthIdForNote (pass, noteIndex);
    const int repeats = exercise.repeat_note;
    if (!exercise.return_to_root)
    {
        writer.writeStep (lengthId, pitch, repeats, doubleLength ? 2.0 : 1.0);
        return;
    }

    const float root = getBasePitch();
    writer.writeStep (lengthId, root, repeats);
    writer.writeStep (lengthId, pitch, repeats);
    if (exercise.double_len_tonic)
    {
        writer.writeStep (lengthId, root, 1);
        writer.writeStep (lengthId, -1.0f, 1);
    }
}
