/*
 * Checks how an exercise record becomes timed notes, pass start positions and a metronome map.
 * Small helpers fill a record and its settings, and the timing tests hand both to buildExercise
 * and compare the returned notes as text. The meter map tests go through commit instead, which
 * writes notes and map into a MetronomePreset, so they also show what is replaced when a record
 * already holds data. Positions and lengths are counted in units, and the size of a unit follows
 * from the shortest plain note value. That is why the same quarter note reads as 1 in one case and
 * 2 in another.
 */
#include "ExerciseTestSupport.h"
#include "controller/ExercisePassPlan.h"

#include <gtest/gtest.h>

using Settings = ExerciseSequenceBuilder::Settings;

namespace
{
/** Settings of an interval exercise of whole tones (or `interval`). */
Settings intervalSettings (int interval = 2)
{
    // With tone_transpose_with_scale off, the interval is a plain count of semitones between
    // steps: 2 gives 60 62 64 66, and 7 gives 60 67.
    Settings settings;
    settings.tone_transpose_with_scale = false;
    settings.tone_transpose_interval = interval;
    return settings;
}

/** Whole tones up to the fifth: four notes. */
DroneSequencePreset fourSteps()
{
    // The range set by octaves = -2 ends at the fifth, 67. Whole tones from 60 reach 66 and the
    // next step, 68, would pass it, so four notes remain.
    DroneSequencePreset record;
    record.octaves = -2;
    record.pattern_id = 0;
    return record;
}

/** Fifths up and down to the fifth: three notes, turning back. */
DroneSequencePreset threeStepsBack()
{
    // With steps of 7 semitones the way up is 60 67 and pattern 2 returns to 60. The first and
    // last pitch are equal, which the tests on joining passes depend on. A caller must pass 7 as
    // the interval to get these three notes.
    DroneSequencePreset record;
    record.octaves = -2;
    record.pattern_id = 2;
    return record;
}

// The unit comes from the highest plain id among the list (or the single length when the list is
// empty), the first note and the last note. Ids 3, 4, 5 and 6 give 2, 3, 4 and 6 units a beat, and
// lower ids stay at one unit a beat.
TEST (ExerciseTiming, ShortestPlainValueSetsTheUnit)
{
    const struct
    {
        int noteLengthId;
        std::vector<int> list;
        // A value of -1 means that the first or last note has no length of its own.
        int first, last;
        // The id written back to the record and the id that sets the unit can differ: a length of
        // 2 with a last note of 4 keeps 2 as written but counts in units of 4, three to the beat.
        int writtenId, maxId;
        double unitsPerBeat;
    } cases[] = {
        { 2, {}, -1, -1, 2, 2, 1.0 },       // quarters
        { 216, {}, -1, -1, 216, 2, 1.0 },   // a rhythm alone counts in beats
        { 2, { 2, 3 }, -1, -1, 3, 3, 2.0 }, // eighths in the list
        { 2, { 3, 6, 5 }, -1, -1, 6, 6, 6.0 },
        { 2, { 216, 3 }, -1, -1, 216, 216, 1.0 }, // a rhythm first stays in force
        { 0, {}, 5, -1, 0, 5, 4.0 },              // a sixteenth first note
        { 2, {}, -1, 4, 2, 4, 3.0 },              // a triplet last note
        { 1, {}, 6, 3, 1, 6, 6.0 },
        { 6, {}, 300, -1, 6, 6, 6.0 }, // a rhythm first note does not count
        { 0, {}, -1, -1, 0, 0, 1.0 },  // whole notes count in beats
    };
    for (auto& c : cases)
    {
        DroneSequencePreset record;
        record.note_length_id = c.noteLengthId;
        record.NoteLengthList = c.list;
        record.first_note_length_id = c.first;
        record.last_note_length_id = c.last;
        const auto lengths = ExercisePassPlan::resolveNoteLengths (record);
        EXPECT_EQ (lengths.noteLengthId, c.writtenId) << c.noteLengthId;
        EXPECT_EQ (lengths.maxId, c.maxId) << c.noteLengthId;
        EXPECT_EQ (lengths.unitsPerBeat, c.unitsPerBeat) << c.noteLengthId;
    }
}

// One list of note lengths and the notes it must give, in the text form of timedNotes.
struct RhythmCase
{
    const char* name;
    std::vector<int> lengths;
    const char* notes;
};

// Each list entry plays the whole figure once. A plain value shortens the unit but a rhythm does
// not: 158 alone gives notes of 0.5 because the unit is still a beat, while after a 3 the unit is
// an eighth and the same rhythm gives notes of 1. An id that has no rhythm leaves the exercise
// without notes.
TEST (ExerciseTiming, LengthListPlaysAPassPerValue)
{
    const RhythmCase cases[] = {
        { "quarters then eighths", { 2, 3 }, "60:2 62:2 64:2 66:2 60 62 64 66" },
        { "two eighths a step", { 158 }, "60:0.5 60:0.5 62:0.5 62:0.5 64:0.5 64:0.5 66:0.5 66:0.5" },
        { "triplets with a rest",
          { 301 },
          "60:0.333 r:0.333 60:0.333 62:0.333 r:0.333 62:0.333 "
          "64:0.333 r:0.333 64:0.333 66:0.333 r:0.333 66:0.333" },
        { "dotted eighths with a rest", { 170 }, "60:0.75 r:0.25 62:0.75 r:0.25 64:0.75 r:0.25 66:0.75 r:0.25" },
        { "eighths then two eighths a step", { 3, 158 }, "60 62 64 66 60 60 62 62 64 64 66 66" },
        { "an id without a rhythm", { 99 }, "" },
    };
    for (auto& c : cases)
    {
        auto record = fourSteps();
        record.NoteLengthList = c.lengths;
        const auto exercise = ExerciseSequenceBuilder::buildExercise (record, intervalSettings(), {});
        EXPECT_EQ (mvtest::timedNotes (exercise.droneSequence), c.notes) << c.name;
    }

    // The unit is an eighth here, so four quarters of 2 units each fill positions 0 to 8 and the
    // second pass starts at 8. The id reported for the exercise is the shortest in the list, 3.
    auto record = fourSteps();
    record.NoteLengthList = { 2, 3 };
    const auto exercise = ExerciseSequenceBuilder::buildExercise (record, intervalSettings(), {});
    EXPECT_EQ (exercise.passStartSet, (std::set<int>{ 0, 8 }));
    EXPECT_EQ (exercise.note_length_id, 3);
}

struct EndingCase
{
    const char* name;
    // A function pointer, so a row can name one of the helpers or use a lambda without captures.
    // Each row thereby gets a fresh record.
    DroneSequencePreset (*record)();
    int interval;
    std::vector<int> lengths;
    // Given in beats, while the expected text counts units: 1.5 beats after eighths show up as
    // r:3.
    float endRestBeats;
    bool padBar;
    const char* notes;
};

// Padding fills up to a multiple of four beats: seven quarters gain one rest, and four eighths
// (two beats) gain four units. An end rest starts on a beat, so three eighths first get one unit
// of rest to reach beat 2, and then the rest of 1.5 beats follows as a separate note.
TEST (ExerciseTiming, EndRestsAndBarPadding)
{
    const EndingCase cases[] = {
        { "two beats of rest", fourSteps, 2, {}, 2.0f, false, "60 62 64 66 r:2" },
        { "seven beats padded to the bar",
          []
          {
              auto r = fourSteps();
              r.octaves = 1;
              return r;
          },
          2,
          {},
          0.0f,
          true,
          "60 62 64 66 68 70 72 r" },
        { "four eighths padded to the bar", fourSteps, 2, { 3 }, 0.0f, true, "60 62 64 66 r:4" },
        { "to the next beat, then a beat and a half", threeStepsBack, 7, { 3 }, 1.5f, false, "60 67 60 r r:3" },
        { "no padding", fourSteps, 2, {}, 0.0f, false, "60 62 64 66" },
    };
    for (auto& c : cases)
    {
        auto record = c.record();
        record.NoteLengthList = c.lengths;
        record.end_rest_beats = c.endRestBeats;
        record.pad_rests_bar = c.padBar;
        const auto exercise = ExerciseSequenceBuilder::buildExercise (record, intervalSettings (c.interval), {});
        EXPECT_EQ (mvtest::timedNotes (exercise.droneSequence), c.notes) << c.name;
    }
}

// A change to the three-note exercise 60 67 60, with the notes and pass starts that must follow
// from it.
struct DropCase
{
    const char* name;
    void (*setUp) (DroneSequencePreset&, Settings&);
    const char* notes;
    std::set<int> passStarts;
};

// When a pass ends on the pitch that the next one begins with, its last note is dropped so that
// the pitch is not struck twice. With two passes the first shrinks to 60 67, so the second starts
// at 2, and the final pass keeps its ending. A loop counts as a following pass, unless an end rest
// or a transposition comes between. ensure_last keeps the note in every case.
TEST (ExerciseTiming, PassesLoseTheJoiningNote)
{
    // clang-format off
    const DropCase cases[] = {
        { "a single pass", [] (DroneSequencePreset&, Settings&) {}, "60 67 60", { 0 } },
        { "looping", [] (DroneSequencePreset&, Settings& s) { s.loop_presets = true; }, "60 67", { 0 } },
        { "looping with an end rest",
          [] (DroneSequencePreset& r, Settings& s) { s.loop_presets = true; r.end_rest_beats = 1.0f; },
          "60 67 60 r", { 0 } },
        { "looping, last note ensured",
          [] (DroneSequencePreset& r, Settings& s) { s.loop_presets = true; r.ensure_last = true; },
          "60 67 60", { 0 } },
        { "looping while transposing",
          [] (DroneSequencePreset& r, Settings& s) { s.loop_presets = true; r.auto_trans_mode = 3; },
          "60 67 60", { 0 } },
        { "two passes", [] (DroneSequencePreset& r, Settings&) { r.NoteLengthList = { 2, 2 }; },
          "60 67 60 67 60", { 0, 2 } },
        { "two passes, last note ensured",
          [] (DroneSequencePreset& r, Settings&) { r.NoteLengthList = { 2, 2 }; r.ensure_last = true; },
          "60 67 60 60 67 60", { 0, 3 } },
        { "two cycles", [] (DroneSequencePreset& r, Settings&) { r.auto_trans_mode = 1; r.auto_trans_repeat = 2; },
          "60 67 60 67 60", { 0, 2 } },
        { "a last length on the final pass only",
          [] (DroneSequencePreset& r, Settings&) { r.NoteLengthList = { 2, 2 }; r.last_note_length_id = 3; },
          "60:2 67:2 60:2 67:2 60", { 0, 4 } },
        { "a first length on every pass",
          [] (DroneSequencePreset& r, Settings&) { r.NoteLengthList = { 2, 2 }; r.first_note_length_id = 1; },
          "60:2 67 60:2 67 60", { 0, 3 } },
        { "going one way keeps every note",
          [] (DroneSequencePreset& r, Settings&) { r.pattern_id = 0; r.NoteLengthList = { 2, 2 }; },
          "60 67 60 67", { 0, 2 } },
    };
    // clang-format on
    for (auto& c : cases)
    {
        // Record and settings are made anew for each row, since setUp changes them in place.
        auto record = threeStepsBack();
        auto settings = intervalSettings (7);
        c.setUp (record, settings);
        const auto exercise = ExerciseSequenceBuilder::buildExercise (record, settings, {});
        EXPECT_EQ (mvtest::timedNotes (exercise.droneSequence), c.notes) << c.name;
        EXPECT_EQ (exercise.passStartSet, c.passStarts) << c.name;
    }
}

// Mode 1 divides the range by the size of the step and rounds up, ignoring the sign: 12 semitones
// by 5 give 3, and 24 by -7 give 4. Modes 3 and 2 give 12 and 7 for one octave. A count limit can
// only lower the result, with 0 for no limit, and a zero step or an unknown mode plays once.
TEST (ExerciseTiming, RepetitionsFollowTheTransposition)
{
    const struct
    {
        int mode, value, octaveLimit, countLimit, expected;
    } cases[] = {
        { 0, 5, 1, 0, 1 },  { 3, 1, 1, 0, 12 }, { 2, 1, 1, 0, 7 },   { 1, 5, 1, 0, 3 }, { 1, 5, 1, 2, 2 },
        { 1, -7, 2, 0, 4 }, { 1, 0, 1, 0, 1 },  { 3, 1, 1, 20, 12 }, { 9, 1, 1, 0, 1 },
    };
    for (auto& c : cases)
    {
        DroneSequencePreset record;
        record.auto_trans_mode = c.mode;
        record.auto_trans_value = c.value;
        record.auto_trans_octlimit = c.octaveLimit;
        record.auto_trans_countlimit = c.countLimit;
        EXPECT_EQ (ExerciseSequenceBuilder::getRepetitionCount (record), c.expected)
            << c.mode << " " << c.value << " " << c.octaveLimit << " " << c.countLimit;
    }
}

// With one unit to the beat, a single map entry covers the whole exercise: three quarters give
// topcount, barcount and bardur of 3.
TEST (ExerciseMeterMap, BeatLengthExerciseIsOneBar)
{
    MetronomePreset assistant;
    assistant.droneSequencePreset = threeStepsBack();
    auto settings = intervalSettings (7);
    settings.tempo = 84.0;
    settings.auto_tone_mode_new = false;
    ExerciseSequenceBuilder::commit (assistant, settings, {});

    // Stops the test here if the map is empty, because front() on an empty container is undefined.
    ASSERT_EQ (assistant.meterMap.size(), 1u);
    const auto& entry = assistant.meterMap.front();
    EXPECT_EQ (entry.meter, 200);
    EXPECT_EQ (entry.subdiv, 104);
    EXPECT_FALSE (entry.beatsonly);
    EXPECT_EQ (entry.notebase, 4);
    EXPECT_EQ (entry.beatscale, 1.0);
    EXPECT_EQ (entry.beatmask64, 1u);
    EXPECT_EQ (entry.accentmask64, 0u);
    EXPECT_EQ (entry.voicemask64, 0u);
    EXPECT_EQ (entry.topcount, 3);
    EXPECT_EQ (entry.barcount, 3);
    EXPECT_EQ (entry.bardur, 3.0);
    EXPECT_EQ (assistant.totalBars, 3);
    EXPECT_EQ (assistant.totalBeats, 3);

    const auto& exercise = assistant.droneSequencePreset;
    EXPECT_EQ (exercise.droneSequence.lengthBeats, 3.0);
    EXPECT_EQ (exercise.default_tempo, 84.0);
    EXPECT_TRUE (exercise.manual_mode);
    EXPECT_EQ (exercise.pos_mode, 1);
    EXPECT_FALSE (exercise.droneSequence.barBased);

    // Rewriting the map alone, without a new commit, replaces the entry instead of adding one.
    // Without allow_met the entry stays but its beat mask is cleared, so the length is kept while
    // the click goes silent.
    assistant.droneSequencePreset.allow_met = false;
    ExerciseSequenceBuilder::writeAssistantMeterMap (assistant.droneSequencePreset, assistant);
    ASSERT_EQ (assistant.meterMap.size(), 1u);
    EXPECT_EQ (assistant.meterMap.front().beatmask64, 0u);
}

TEST (ExerciseMeterMap, FineUnitsClickOnEveryBeatThroughTheTranspositions)
{
    // Four eighths and three beats of rest: ten eighth-note units, played twice
    // (whole-tone steps of 6 semitones through an octave).
    MetronomePreset assistant;
    // A reference into the preset, so what commit writes there can be read through it afterwards.
    auto& record = assistant.droneSequencePreset;
    record = fourSteps();
    record.NoteLengthList = { 3 };
    record.end_rest_beats = 3.0f;
    record.auto_trans_mode = 1;
    record.auto_trans_value = 6;
    ExerciseSequenceBuilder::commit (assistant, intervalSettings(), {});

    // The three beats of rest are six units, split into 4 and 2 at position 8, where the first
    // four beats end.
    EXPECT_EQ (mvtest::timedNotes (record.droneSequence), "60 62 64 66 r:4 r:2");
    // With finer units the map has one entry per unit and covers the repetitions too: 10 units
    // times 12 / 6 = 2 repetitions make 20. The notes and totalBars below describe one repetition
    // and stay at 10.
    ASSERT_EQ (assistant.meterMap.size(), 20u);
    for (size_t u = 0; u < assistant.meterMap.size(); ++u)
    {
        const auto& entry = assistant.meterMap[u];
        EXPECT_EQ (entry.topcount, 1);
        EXPECT_EQ (entry.barcount, 1);
        EXPECT_EQ (entry.bardur, 1.0);
        EXPECT_EQ (entry.beatscale, 2.0);
        // Two units make a beat, so the even ones click. The accent falls on the very first unit
        // only and does not return at unit 10, where the second repetition begins.
        EXPECT_EQ (entry.beatmask64, u % 2 == 0 ? 1u : 0u) << u;
        EXPECT_EQ (entry.accentmask64, u == 0 ? 1u : 0u) << u;
    }
    EXPECT_EQ (assistant.totalBars, 10);
    EXPECT_EQ (record.droneSequence.lengthBeats, 10.0);
}

TEST (ExerciseMeterMap, EmptyExerciseStillGetsItsMap)
{
    MetronomePreset assistant;
    // A leftover note from earlier use, which commit has to remove even though an interval of 0
    // yields no new notes.
    assistant.droneSequencePreset.droneSequence.insertNote ({ 3, 0.0 }, KavoAudio::DroneNote{ 60.0f, 1.0 }, 1);
    ExerciseSequenceBuilder::commit (assistant, intervalSettings (0), {});

    EXPECT_TRUE (assistant.droneSequencePreset.droneSequence.notes.empty());
    // One entry of zero length is still written, so code that reads the first entry finds one.
    ASSERT_EQ (assistant.meterMap.size(), 1u);
    EXPECT_EQ (assistant.meterMap.front().topcount, 0);
    EXPECT_EQ (assistant.meterMap.front().bardur, 0.0);
    EXPECT_EQ (assistant.totalBars, 0);
    EXPECT_EQ (assistant.droneSequencePreset.droneSequence.lengthBeats, 0.0);
}

TEST (ExerciseMeterMap, RebuildingGivesTheSameExercise)
{
    MetronomePreset assistant;
    auto& record = assistant.droneSequencePreset;
    record.pattern_id = 2;
    record.NoteLengthList = { 3, 2 };
    record.vastrel_turnaround = true;
    record.enable_drones = true;
    record.DroneIntervalList = { 0 };
    // The dynamics entry and the pass start at 5 are stale data that the first commit must clear,
    // not merge with its own.
    record.droneSequence.dynamics[{ 0, 0.0 }] = KavoAudio::DynamicsChange{};
    record.passStartSet = { 5 };

    Settings settings;
    ExerciseSequenceBuilder::commit (assistant, settings, {});
    // Copies are needed here: record refers to the preset that the second commit overwrites, so a
    // reference would compare the result with itself.
    const auto first = record;
    const auto firstMap = assistant.meterMap;
    ExerciseSequenceBuilder::commit (assistant, settings, {});

    EXPECT_TRUE (record.droneSequence.dynamics.empty());
    EXPECT_EQ (mvtest::timedNotes (record.droneSequence), mvtest::timedNotes (first.droneSequence));
    // Held notes are compared separately because timedNotes skips them, so a drone added twice
    // would go unnoticed there.
    EXPECT_EQ (mvtest::heldNotes (record.droneSequence), mvtest::heldNotes (first.droneSequence));
    EXPECT_EQ (record.passStartSet, first.passStartSet);
    EXPECT_EQ (record.passStartSet.count (5), 0u);
    EXPECT_EQ (assistant.meterMap.size(), firstMap.size());
}
} // namespace
