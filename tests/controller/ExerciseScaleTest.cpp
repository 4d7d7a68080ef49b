/*
 * Checks scale exercises: the notes of each pattern and range, how the shape of a scale changes
 * its turning point, the spelling of the key signature, the choice of scale and the drones. Most
 * note tests go through buildScale, which applies a case's changes to a fresh record and settings
 * and builds with either an empty catalogue or one holding a single scale. The tests on key, scale
 * choice and drones call buildExercise directly, since they need their own catalogue or compare
 * more than notes.
 */
#include "ExerciseTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using Settings = ExerciseSequenceBuilder::Settings;

namespace
{
struct ScaleCase
{
    const char* name;
    void (*setUp) (DroneSequencePreset&, Settings&);
    // The same notation as in the interval tests: MIDI pitches in order, a suffix such as :2 for a
    // length in beats, r for a rest.
    const char* expected;
};

std::ostream& operator<< (std::ostream& os, const ScaleCase& c)
{
    return os << c.name;
}

/** The major scale (the empty catalogue's), key C, octave 4, quarter notes. */
DroneSequencePreset buildScale (const std::function<void (DroneSequencePreset&, Settings&)>& setUp,
                                KavoAudio::ScaleInfo scale = {})
{
    DroneSequencePreset record;
    Settings settings;
    // Set before the case's function runs, so a case could still override it.
    settings.tone_transpose_with_scale = true;
    setUp (record, settings);
    KavoAudio::ScaleManager scales;
    // A scale without intervals means "none given". Leaving the catalogue empty makes the builder
    // fall back to the major scale, which the ScalePatterns cases rely on.
    if (!scale.intervals.empty())
        scales.addScale (scale);
    return ExerciseSequenceBuilder::buildExercise (record, settings, scales);
}

class ScalePatterns : public testing::TestWithParam<ScaleCase>
{
};

// Negative octaves are codes, not distances: -1 stops at the fourth, -2 at the fifth and -12 on
// the tonic, while an unknown code such as -5 builds nothing. A negative start degree wraps within
// the seven degrees: -5 + 7 = 2, so it matches the case from the third degree. An incr_degree of 1
// repeats the walk from each degree up to the octave: eight starts of four notes give 32. Octave 9
// begins at 120, so the last degrees, 129, 131 and 132, become rests.
TEST_P (ScalePatterns, BuildTheHandCheckedNotes)
{
    EXPECT_EQ (mvtest::timedNotes (buildScale (GetParam().setUp).droneSequence), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Exercise, ScalePatterns, testing::Values (
    ScaleCase { "up an octave", [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 0; },
                "60 62 64 65 67 69 71 72" },
    ScaleCase { "down an octave", [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 1; },
                "60 59 57 55 53 52 50 48" },
    ScaleCase { "up and down", [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 2; },
                "60 62 64 65 67 69 71 72 71 69 67 65 64 62 60" },
    ScaleCase { "down and up", [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 3; },
                "60 59 57 55 53 52 50 48 50 52 53 55 57 59 60" },
    ScaleCase { "up two octaves", [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 0; r.octaves = 2; },
                "60 62 64 65 67 69 71 72 74 76 77 79 81 83 84" },
    ScaleCase { "up an octave and a third",
                [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 0; r.range_interval = 4; },
                "60 62 64 65 67 69 71 72 74 76" },
    ScaleCase { "down an octave and a third",
                [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 1; r.range_interval = 4; },
                "60 59 57 55 53 52 50 48 47 45" },
    ScaleCase { "up to the fourth", [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 0; r.octaves = -1; },
                "60 62 64 65" },
    ScaleCase { "up and down to the fifth", [] (DroneSequencePreset& r, Settings&) { r.octaves = -2; },
                "60 62 64 65 67 65 64 62 60" },
    ScaleCase { "down and up to the fourth",
                [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 3; r.octaves = -1; },
                "60 59 57 55 57 59 60" },
    ScaleCase { "the tonic alone, up and down", [] (DroneSequencePreset& r, Settings&) { r.octaves = -12; },
                "60" },
    ScaleCase { "the tonic alone, up", [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 0; r.octaves = -12; },
                "60" },
    ScaleCase { "in D an octave lower",
                [] (DroneSequencePreset& r, Settings& s) { r.pattern_id = 0; s.key_note = 2.4; s.tone_octave = 3; },
                "50 52 54 55 57 59 61 62" },
    ScaleCase { "an unknown pattern", [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 7; }, "" },
    ScaleCase { "an unknown range", [] (DroneSequencePreset& r, Settings&) { r.octaves = -5; }, "" },
    ScaleCase { "from the third degree",
                [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 0; r.start_degree = 2; },
                "64 65 67 69 71 72 74 76" },
    ScaleCase { "a start degree below zero counts from the top",
                [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 0; r.start_degree = -5; },
                "64 65 67 69 71 72 74 76" },
    ScaleCase { "degree increments through an octave",
                [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 0; r.octaves = -1; r.incr_degree = 1; },
                "60 62 64 65 62 64 65 67 64 65 67 69 65 67 69 71 "
                "67 69 71 72 69 71 72 74 71 72 74 76 72 74 76 77" },
    ScaleCase { "rising start degrees under a falling walk",
                [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 1; r.octaves = -12; r.incr_degree = 1; },
                "60 62 64 65 67 69 71 72" },
    ScaleCase { "each note twice",
                [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 0; r.octaves = -1; r.repeat_note = 2; },
                "60 60 62 62 64 64 65 65" },
    ScaleCase { "doubled tonics",
                [] (DroneSequencePreset& r, Settings&) { r.double_len_tonic = true; },
                "60:2 62 64 65 67 69 71 72:2 71 69 67 65 64 62 60:2" },
    ScaleCase { "back to the root between degrees",
                [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 0; r.octaves = -1; r.return_to_root = true; },
                "60 62 60 64 60 65" },
    ScaleCase { "back to the root with a doubled tonic",
                [] (DroneSequencePreset& r, Settings&)
                { r.pattern_id = 0; r.octaves = -1; r.return_to_root = r.double_len_tonic = true; },
                "60 62 60 r 60 64 60 r 60 65 60 r" },
    ScaleCase { "turnaround up, closing on the root",
                [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 0; r.vastrel_turnaround = true; },
                "60 64 62 60 62 64 65 67 69 71 72 76 74 72" },
    ScaleCase { "turnaround up in a looping group",
                [] (DroneSequencePreset& r, Settings& s)
                { r.pattern_id = 0; r.vastrel_turnaround = true; s.loop_presets = true; },
                "60 64 62 60 62 64 65 67 69 71 72 72 76 74" },
    ScaleCase { "turnaround down",
                [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 1; r.vastrel_turnaround = true; },
                "60 57 59 60 59 57 55 53 52 50 48 45 47 48" },
    ScaleCase { "turnaround up and down",
                [] (DroneSequencePreset& r, Settings&) { r.vastrel_turnaround = true; },
                "60 64 62 60 62 64 65 67 69 71 72 71 69 67 65 64 62 60 64 62 60" },
    ScaleCase { "above the MIDI range the notes rest",
                [] (DroneSequencePreset& r, Settings& s) { r.pattern_id = 0; s.tone_octave = 9; },
                "120 122 124 125 127 r r r" }));
// clang-format on

struct ShapeCase
{
    const char* name;
    // Distances from the root in cents, 100 to a semitone, so 150 over note 60 gives 61.5. A
    // closing 1200 is the octave.
    std::vector<float> cents;
    int pattern;
    const char* expected;
    // Kept last with a default, so rows can leave it out of their braces.
    bool noOctave = false;
};

std::ostream& operator<< (std::ostream& os, const ShapeCase& c)
{
    return os << c.name;
}

class ScaleShapes : public testing::TestWithParam<ShapeCase>
{
};

// An upward walk ends on the octave, 72, but up and down the seventh chord turns on its seventh,
// 71, and never reaches 72. Down and up, the seventh chord and the triad play their lowest note
// twice, whereas the major scale in ScalePatterns plays it once. The last row has the no_octave
// mark but still lists 1200, and it turns on 72.
TEST_P (ScaleShapes, TurnAsTheirDegreesAsk)
{
    // Copied into a local so that the lambda can capture it by value.
    const int pattern = GetParam().pattern;
    auto scale = mvtest::makeScale ("Shape", GetParam().cents);
    scale.no_octave = GetParam().noOctave;
    // The shape is the only scale in the catalogue, so the default index finds it.
    const auto exercise = buildScale ([pattern] (DroneSequencePreset& r, Settings&) { r.pattern_id = pattern; }, scale);
    EXPECT_EQ (mvtest::timedNotes (exercise.droneSequence), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (
    Exercise, ScaleShapes,
    testing::Values (ShapeCase{ "a seventh chord up", { 0, 400, 700, 1100, 1200 }, 0, "60 64 67 71 72" },
                     ShapeCase{ "a seventh chord up and down", { 0, 400, 700, 1100, 1200 }, 2, "60 64 67 71 67 64 60" },
                     ShapeCase{ "a seventh chord down and up, the bottom twice",
                                { 0, 400, 700, 1100, 1200 },
                                3,
                                "60 59 55 52 52 55 59 60" },
                     ShapeCase{
                         "a triad down and up, the bottom twice", { 0, 400, 700, 1200 }, 3, "60 55 52 48 48 52 55 60" },
                     ShapeCase{ "a quarter-tone degree", { 0, 150, 1200 }, 0, "60 61.5 72" },
                     ShapeCase{ "a scale marked without octave turning on the root above",
                                { 0, 200, 400, 500, 700, 900, 1100, 1200 },
                                2,
                                "60 62 64 65 67 69 71 72 71 69 67 65 64 62 60",
                                true }));

struct KeyCase
{
    // Goes into the record's scale_name. The catalogue stays empty, so the name affects only the
    // spelling here, not the degrees that are built.
    const char* scaleName;
    double keyNote;
    // Key and starting beat, then # for a signature in sharps and m for minor: "9@0#m" is A minor
    // spelled with sharps, "2@0m" D minor spelled with flats.
    const char* expected;
};

TEST (ExerciseScale, KeyChangeSpellsTheKeySignature)
{
    // The key is cut to a whole number and reduced to one octave: 13.5 becomes 13, then 1. A
    // negative key keeps its sign, so -3.0 stays -3.
    const KeyCase cases[] = {
        { "Major", 0.0, "0@0#" },          { "Major", 5.0, "5@0" },           { "Major", 6.0, "6@0#" },
        { "Major", 13.5, "1@0" },          { "Natural Minor", 9.0, "9@0#m" }, { "Harmonic Minor", 2.0, "2@0m" },
        { "Melodic Minor", 4.0, "4@0#m" }, { "Major", -3.0, "-3@0#" },
    };
    for (auto& c : cases)
    {
        DroneSequencePreset record;
        record.scale_name = c.scaleName;
        Settings settings;
        settings.key_note = c.keyNote;
        const auto exercise = ExerciseSequenceBuilder::buildExercise (record, settings, {});
        EXPECT_EQ (mvtest::keyChanges (exercise.droneSequence), c.expected) << c.scaleName << " " << c.keyNote;
        // The sequence carries its own copy of the root key, and the two must agree.
        EXPECT_EQ (exercise.droneSequence.root_key, exercise.root_key);
    }
}

TEST (ExerciseScale, TakesTheChosenScaleOrTheFirst)
{
    KavoAudio::ScaleManager scales;
    // The pentatonic scale comes first on purpose: a fallback to entry 0 then differs from the
    // built-in major scale, so the two can be told apart in the notes.
    scales.addScale (mvtest::makeScale ("Pentatonic", { 0, 200, 400, 700, 900, 1200 }));
    scales.addScale (KavoAudio::ScaleManager::makeDefaultScale());

    DroneSequencePreset record;
    record.pattern_id = 0;
    Settings settings;
    // Index 1 picks the major scale. Both -1 and 2 lie outside the two entries and fall back to
    // entry 0, giving the pentatonic notes.
    const struct
    {
        int index;
        const char* expected;
    } cases[] = { { 1, "60 62 64 65 67 69 71 72" },
                  { 0, "60 62 64 67 69 72" },
                  { -1, "60 62 64 67 69 72" },
                  { 2, "60 62 64 67 69 72" } };
    for (auto& c : cases)
    {
        settings.currentScaleIndex = c.index;
        const auto exercise = ExerciseSequenceBuilder::buildExercise (record, settings, scales);
        EXPECT_EQ (mvtest::timedNotes (exercise.droneSequence), c.expected) << c.index;
        // ScaleManager::getScale has to apply the same fallback as the builder, so that the name
        // shown for an index belongs to the notes played.
        EXPECT_EQ (exercise.scale.name, scales.getScale (c.index).name);
    }
}

TEST (ExerciseScale, ScaleWithoutDegreesBuildsNothing)
{
    KavoAudio::ScaleManager scales;
    // Holds the root but no degree above it, which is not enough to walk.
    scales.addScale (mvtest::makeScale ("Root only", { 0 }));
    auto empty = mvtest::makeScale ("Empty", {});
    empty.use_count = 5; // claims degrees it does not have
    scales.addScale (empty);

    DroneSequencePreset record;
    // Drones are switched on to show that they don't sound alone: with no degrees to play, the
    // notes stay empty and no key change is written either.
    record.enable_drones = true;
    record.DroneIntervalList = { 0 };
    for (int index : { 0, 1 })
    {
        Settings settings;
        settings.currentScaleIndex = index;
        const auto exercise = ExerciseSequenceBuilder::buildExercise (record, settings, scales);
        EXPECT_TRUE (exercise.droneSequence.notes.empty()) << index;
        EXPECT_TRUE (exercise.droneSequence.keyChanges.empty()) << index;
    }
}

TEST (ExerciseScale, DronesHoldUnderTheWholeExercise)
{
    DroneSequencePreset record;
    // Up to the fourth gives four notes, 60 62 64 65, hence the length of 4 beats below.
    record.pattern_id = 0;
    record.octaves = -1;
    record.enable_drones = true;
    record.DroneIntervalList = { 0, 7 };
    record.drone_main_level = -6.0f;
    const auto exercise = ExerciseSequenceBuilder::buildExercise (record, {}, {});
    // The drones take the base note 60 and the fifth above it, 67, from beat 0 without an end. A
    // level of -6 dB is a gain of 10^(-6/20), about 0.501.
    EXPECT_EQ (mvtest::heldNotes (exercise.droneSequence), "60@0:forever~0.501 67@0:forever~0.501");
    // Held notes do not lengthen the exercise.
    EXPECT_EQ (exercise.droneSequence.lengthBeats, 4.0);
}
} // namespace
