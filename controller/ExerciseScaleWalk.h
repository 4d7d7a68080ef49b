#pragma once

#include "controller/ExercisePassPlan.h"
#include "model/DroneSequencePreset.h"

#include <array>

/** The scale exercise: a walk through the degrees of the exercise's scale, up,
    down, up and back or down and back, over a range of octaves (plus a few
    degrees) or a short range (to the fourth, to the fifth, the tonic alone), with
    the degree options of the exercise: start degree and degree increments,
    returning to the root between degrees, a doubled tonic and the turnaround
    figure that frames each pass.

    Degrees count from the scale's root. Going up, a degree sounds the ascending
    interval list's cents above the root of its octave; going down, the descending
    list's cents below the root of the octave above. */
class ExerciseScaleWalk
{
public:
    /** Plans the walk of `exercise`, whose scale, `root_key` and `root_octave` are
        already set. */
    ExerciseScaleWalk (const DroneSequencePreset& exercise, const ExercisePassPlan& plan, bool loopPresets);

    /** False when the scale has no degrees to walk. */
    bool hasDegrees() const noexcept { return degreesUp >= 1 && !exercise.scale.intervals.empty(); }

    /** Notes of one pass, before the plan drops any. */
    int getPatternCount() const noexcept { return count; }

    /** The pitch of the root in the exercise's octave. */
    float getBasePitch() const noexcept;

    void writePass (const ExercisePassPlan::Pass& pass, ExerciseNoteWriter& writer) const;

private:
    struct Degree
    {
        long long index = 0;  // into the interval list of the direction
        long long octave = 0; // of the root the interval is counted from
    };

    /** `index` brought into 0 .. size - 1; each wrap moves the octave along
        `direction` (or against it, below 0). */
    static Degree wrap (long long index, long long size, long long octave, int direction) noexcept;

    float pitchOf (const Degree& degree, int direction) const noexcept;
    int countInUse (int direction) const noexcept { return direction > 0 ? ascendingInUse : descendingInUse; }
    int wrapSize (int direction) const noexcept { return direction > 0 ? degreesUp : degreesDown; }

    void writeSubPass (const ExercisePassPlan::Pass& pass, long long startDegree, ExerciseNoteWriter& writer) const;
    void writeDegree (const ExercisePassPlan::Pass& pass, int noteIndex, float pitch, bool doubleLength,
                      ExerciseNoteWriter& writer) const;
    /** The turnaround's three notes: the start degree, two degrees on and one degree
        on, in the direction the pass starts. */
    std::array<float, 3> getTurnaround() const noexcept;

    const DroneSequencePreset& exercise;
    const ExercisePassPlan& plan;

    int degreesUp = 0;       // the scale's ascending degrees (`use_count`)
    int degreesDown = 0;     // its descending degrees (`use_desc_count`)
    int ascendingInUse = 0;  // degrees per octave walked up (fewer in a short range)
    int descendingInUse = 0; // the same walking down
    int octaveSteps = 0;     // octave steps of the walk
    int count = 0;           // notes of a pass
    int turn = 0;            // the note after which the walk turns back; 0: it does not
    int startDirection = 1;
    bool turnPlayedTwice = false;
    bool shortRange = false;
    bool noOctave = false;     // the walk does not repeat the root at the octave when it turns
    long long startDegree = 0; // the first pass's start degree, 0 .. degreesUp - 1
    int subPasses = 1;         // walks per pass, each from the next start degree
    double period = 12.0;      // semitones of the scale's octave
    bool turnaround = false;
    bool turnaroundReplacesLastNote = false;
    int turnaroundShift = 0; // semitones the closing turnaround lies above the opening one
    double unit = 1.0;       // beats per unit
};
