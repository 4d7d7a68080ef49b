/*
 * Checks interval exercises and lip slurs against written-out notes, and the brass instrument list
 * that supplies start keys for some of the slurs. A Case changes a fresh record and a copy of the
 * settings, and expectBuilds builds it and compares notes and key changes as text. Separate tests
 * cover drones, whose held notes are compared with their start, length and level. The two fixtures
 * differ only in the flag their test sets before the case runs.
 */
#include "ExerciseTestSupport.h"
#include "model/BrassInstruments.h"

#include <gtest/gtest.h>

using Settings = ExerciseSequenceBuilder::Settings;

namespace
{
struct Case
{
    const char* name;
    void (*setUp) (DroneSequencePreset&, Settings&);
    // Pitches in playing order as MIDI numbers, separated by spaces. A suffix such as :2 gives a
    // length in beats other than one, and r is a rest.
    const char* notes;
    // Key and the beat where it starts: "4@0 10@2" means key 4 from beat 0 and key 10 from beat 2.
    const char* keys;
};

std::ostream& operator<< (std::ostream& os, const Case& c)
{
    return os << c.name;
}

/** Builds the case's exercise with `settings` and checks its notes and key changes. */
DroneSequencePreset expectBuilds (const Case& c, Settings settings)
{
    // A new record for each case, so fields a case doesn't set keep their defaults: a range of one
    // octave, played up and then down.
    DroneSequencePreset record;
    // The settings were passed by value, so the case builds on the flags its test chose without
    // changing the caller's copy.
    c.setUp (record, settings);
    auto exercise = ExerciseSequenceBuilder::buildExercise (record, settings, {});
    EXPECT_EQ (mvtest::timedNotes (exercise.droneSequence), c.notes);
    EXPECT_EQ (mvtest::keyChanges (exercise.droneSequence), c.keys);
    // Returned so that a test can check fields beyond the two texts, as LipSlurs does with
    // override_interval.
    return exercise;
}

class IntervalExercises : public testing::TestWithParam<Case>
{
};

// Steps are added while they stay within the range. Whole tones up to the fifth give 60 62 64 66,
// because the next step, 8 semitones, is beyond 7. An octave plus range_interval 2 allows 14, so
// fifths reach 74. An interval of 0 gives neither notes nor a key, while an unknown pattern still
// writes the key.
TEST_P (IntervalExercises, BuildTheHandCheckedNotes)
{
    Settings settings;
    settings.tone_transpose_with_scale = false;
    expectBuilds (GetParam(), settings);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Exercise, IntervalExercises, testing::Values (
    Case { "whole tones up to the fifth",
           [] (DroneSequencePreset& r, Settings& s) { s.tone_transpose_interval = 2; r.octaves = -2; r.pattern_id = 0; },
           "60 62 64 66", "0@0" },
    Case { "fifths up and down to the fifth",
           [] (DroneSequencePreset& r, Settings& s) { s.tone_transpose_interval = 7; r.octaves = -2; },
           "60 67 60", "0@0" },
    Case { "major thirds down an octave",
           [] (DroneSequencePreset& r, Settings& s) { s.tone_transpose_interval = 4; r.pattern_id = 1; },
           "60 56 52 48", "0@0" },
    Case { "minor thirds down and up an octave",
           [] (DroneSequencePreset& r, Settings& s) { s.tone_transpose_interval = 3; r.pattern_id = 3; },
           "60 57 54 51 48 51 54 57 60", "0@0" },
    Case { "fourths up to the fourth",
           [] (DroneSequencePreset& r, Settings& s) { s.tone_transpose_interval = 5; r.octaves = -1; r.pattern_id = 0; },
           "60 65", "0@0" },
    Case { "the tonic alone",
           [] (DroneSequencePreset& r, Settings& s) { s.tone_transpose_interval = 2; r.octaves = -12; },
           "60", "0@0" },
    Case { "an octave and a tone in fifths",
           [] (DroneSequencePreset& r, Settings& s)
           { s.tone_transpose_interval = 7; r.range_interval = 2; r.pattern_id = 0; },
           "60 67 74", "0@0" },
    Case { "doubled first note",
           [] (DroneSequencePreset& r, Settings& s)
           { s.tone_transpose_interval = 7; r.octaves = -2; r.double_len_tonic = true; },
           "60:2 67 60", "0@0" },
    Case { "in E flat, an octave up",
           [] (DroneSequencePreset& r, Settings& s)
           { s.tone_transpose_interval = 7; r.octaves = -2; s.key_note = 3.0; s.tone_octave = 5; },
           "75 82 75", "3@0" },
    Case { "no interval builds nothing", [] (DroneSequencePreset&, Settings& s) { s.tone_transpose_interval = 0; },
           "", "" },
    Case { "an unknown pattern", [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 5; }, "", "0@0" }));

// clang-format on

class LipSlurs : public testing::TestWithParam<Case>
{
};

// Partials are numbered from 0 over the start key: 0 is the key itself, 1 lies 12 semitones above,
// 2 lies 19, 3 lies 24, 4 lies 28 and 5 lies 31. Start key 34 with partials 0 to 3 therefore gives
// 34 46 53 58. With no list set, the slur runs from partial 1 to the one 36 semitones up, so start
// key 100 gives 112 and then a rest, as 136 is above 127.
TEST_P (LipSlurs, BuildTheHandCheckedNotes)
{
    Settings settings;
    settings.tone_use_harm_series = true;
    // Slurs leave the override at 0, unlike interval exercises, which store their interval there.
    EXPECT_EQ (expectBuilds (GetParam(), settings).override_interval, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Exercise, LipSlurs, testing::Values (
    Case { "default partials over a trumpet's lowest and highest pedal",
           [] (DroneSequencePreset& r, Settings&)
           {
               const auto* trumpet = BrassInstruments::findInstrument (100);
               // The pedals run from 40 to 46, so the slurs are 52 76 and 58 82. Their keys are 40
               // % 12 = 4 and 46 % 12 = 10, the second starting at beat 2, after the first pair of
               // notes.
               r.HarmonicSeriesStartKeys = { trumpet->lowestPedalNote,
                                             trumpet->lowestPedalNote + trumpet->pedalNoteCount - 1 };
           },
           "52 76 58 82", "4@0 10@2" },
    Case { "a trombone's first four partials",
           [] (DroneSequencePreset& r, Settings&)
           {
               const auto* trombone = BrassInstruments::findInstrument (300);
               // First pedal plus count minus one is the highest pedal, here 34, which sounds as
               // partial 0 and gives key 10.
               r.HarmonicSeriesStartKeys = { trombone->lowestPedalNote + trombone->pedalNoteCount - 1 };
               r.HarmonicSeriesList = { 0, 1, 2, 3 };
           },
           "34 46 53 58", "10@0" },
    Case { "a single partial slurs from the second",
           [] (DroneSequencePreset& r, Settings&) { r.HarmonicSeriesStartKeys = { 40 }; r.HarmonicSeriesList = { 5 }; },
           "52 71", "4@0" },
    Case { "intermediate partials",
           [] (DroneSequencePreset& r, Settings&)
           { r.HarmonicSeriesStartKeys = { 34 }; r.HarmonicSeriesList = { 1, 4, 2 }; r.harmonic_intermediate = true; },
           "46 53 58 62 58 53", "10@0" },
    Case { "a looping slur leaves out the joining note",
           [] (DroneSequencePreset& r, Settings& s)
           { r.HarmonicSeriesStartKeys = { 40 }; r.HarmonicSeriesList = { 1, 3, 1 }; s.loop_presets = true; },
           "52 64", "4@0" },
    Case { "two transposition cycles join on the first pass",
           [] (DroneSequencePreset& r, Settings&)
           {
               // Each pass would play 52 64. The first leaves out its closing note where it joins
               // the second, which gives 52, then 52 64. The key stays the same, so it is written
               // once.
               r.HarmonicSeriesStartKeys = { 40 };
               r.HarmonicSeriesList = { 1, 3 };
               r.auto_trans_mode = 1;
               r.auto_trans_repeat = 2;
           },
           "52 52 64", "4@0" },
    Case { "a start key below zero keeps its sign in the key",
           [] (DroneSequencePreset& r, Settings&) { r.HarmonicSeriesStartKeys = { -5 }; },
           "7 31", "-5@0" },
    Case { "first and last notes of their own lengths",
           [] (DroneSequencePreset& r, Settings&)
           {
               r.HarmonicSeriesStartKeys = { 40 };
               r.HarmonicSeriesList = { 1, 3, 5 };
               r.first_note_length_id = 1;
               r.last_note_length_id = 3;
           },
           "52:4 64:2 71", "4@0" },
    Case { "partials above the MIDI range rest",
           [] (DroneSequencePreset& r, Settings&) { r.HarmonicSeriesStartKeys = { 100 }; },
           "112 r", "4@0" },
    Case { "no start keys", [] (DroneSequencePreset&, Settings&) {}, "", "" }));
// clang-format on

TEST (ExerciseLipSlurs, DronesLastAsLongAsTheirBlock)
{
    DroneSequencePreset record;
    record.HarmonicSeriesStartKeys = { 40, 46 };
    // Three partials make each block three beats long, so the second start key's drones begin at
    // beat 3.
    record.HarmonicSeriesList = { 1, 2, 3 };
    record.enable_drones = true;
    record.DroneIntervalList = { 0, 7 };
    Settings settings;
    settings.tone_use_harm_series = true;

    // The level is in decibels: 0 dB is a gain of 1.
    record.drone_main_level = 0.0f;
    auto exercise = ExerciseSequenceBuilder::buildExercise (record, settings, {});
    // Each entry reads pitch@start:length~gain. Drone intervals count from the block's second
    // partial, not from the start key: 40 + 12 = 52, and 7 more is 59.
    EXPECT_EQ (mvtest::heldNotes (exercise.droneSequence), "52@0:3~1 59@0:3~1 58@3:3~1 65@3:3~1");
    EXPECT_EQ (exercise.droneSequence.lengthBeats, 6.0);

    record.drone_main_level = -90.0f;
    exercise = ExerciseSequenceBuilder::buildExercise (record, settings, {});
    // At -90 dB the gain shows as 0, but the drones stay in the sequence with the same timing.
    EXPECT_EQ (mvtest::heldNotes (exercise.droneSequence), "52@0:3~0 59@0:3~0 58@3:3~0 65@3:3~0");
}

TEST (ExerciseInterval, DronesSoundOverTheBaseNote)
{
    DroneSequencePreset record;
    record.octaves = -2;
    record.enable_drones = true;
    record.DroneIntervalList = { -12, 7 };
    Settings settings;
    settings.tone_transpose_with_scale = false;
    settings.tone_transpose_interval = 7;
    const auto exercise = ExerciseSequenceBuilder::buildExercise (record, settings, {});
    // Over base note 60 the intervals -12 and 7 give 48 and 67. Unlike slur drones, these have no
    // end. The gain of 0.708 corresponds to -3 dB.
    EXPECT_EQ (mvtest::heldNotes (exercise.droneSequence), "48@0:forever~0.708 67@0:forever~0.708");
    // Only the played notes 60 67 60 count towards the length; the endless drones add nothing.
    EXPECT_EQ (exercise.droneSequence.lengthBeats, 3.0);
    EXPECT_EQ (exercise.override_interval, 7);
}

// Other code can rely on positions as well as ids, as this test does with families[1] and
// families[2], so sorting the list by id would break it: 500 stands before 400, and 203 before
// 201.
TEST (BrassInstruments, FamiliesKeepTheirListOrder)
{
    const auto families = BrassInstruments::makeFamilies();
    std::vector<int> familyIds, hornIds;
    for (auto& f : families)
        familyIds.push_back (f.id);
    EXPECT_EQ (familyIds, (std::vector<int>{ 100, 200, 300, 500, 400 }));
    for (auto& horn : families[1].instruments)
        hornIds.push_back (horn.id);
    EXPECT_EQ (hornIds, (std::vector<int>{ 200, 203, 201, 202 }));

    const auto& bassTrombone = families[2].instruments[3];
    // The name contains flat signs as UTF-8 bytes, so it has to be decoded with fromUTF8; a
    // juce::String made straight from a char pointer expects ASCII.
    EXPECT_EQ (bassTrombone.name, juce::String::fromUTF8 ("Bass Trombone (B\xe2\x99\xad/F/G\xe2\x99\xad/D)"));
    EXPECT_EQ (bassTrombone.pedalNotes.front(), 22);
    EXPECT_EQ (bassTrombone.pedalNotes.back(), 34);
    // From 22 to 34 with both ends included makes 13 pedals, one per semitone.
    EXPECT_EQ (bassTrombone.pedalNotes.size(), 13u);
    EXPECT_EQ (BrassInstruments::findInstrument (105)->transposition, 10);
    // An unknown id gives a null pointer, so a caller with an id from outside has to check before
    // using the result.
    EXPECT_EQ (BrassInstruments::findInstrument (999), nullptr);
}
} // namespace
