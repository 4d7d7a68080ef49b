/*
 * Feeds damaged exercise records and settings through ExerciseSequenceBuilder::commit and checks
 * that the timeline and meter map it writes back stay bounded. Each case's function first replaces
 * the settings with a scale, interval or slur exercise, then spoils single fields of the record or
 * the settings. One parameterised test applies that function, commits against a sound and a broken
 * scale, and inspects the notes, the length and the meter map left in the assistant preset.
 */
#include "ExerciseTestSupport.h"

#include <climits>
#include <gtest/gtest.h>

using Settings = ExerciseSequenceBuilder::Settings;

namespace
{
struct DamagedCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything. Each one
    // assigns the whole Settings before it changes single fields; in the other order the
    // assignment would wipe out the damage.
    void (*damage) (DroneSequencePreset&, Settings&);
    bool fills; // the damage asks for more notes than a timeline holds
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of the raw bytes of the struct.
std::ostream& operator<< (std::ostream& os, const DamagedCase& c)
{
    return os << c.name;
}

// Relies on the defaults of Settings, which choose a scale exercise.
Settings scale()
{
    return {};
}

// Turning the scale flag off is what selects an interval exercise.
Settings interval()
{
    Settings s;
    s.tone_transpose_with_scale = false;
    return s;
}

// The scale flag keeps its default here: the harmonic series flag takes precedence over it.
Settings slurs()
{
    Settings s;
    s.tone_use_harm_series = true;
    return s;
}

class DamagedExercises : public testing::TestWithParam<DamagedCase>
{
};

// Whatever a record or the settings hold, a build ends, stays within the
// timeline's bounds, plays only MIDI pitches and gives a meter map of bounded size.
TEST_P (DamagedExercises, BuildABoundedTimeline)
{
    MetronomePreset assistant;
    Settings settings;
    GetParam().damage (assistant.droneSequencePreset, settings);
    KavoAudio::ScaleManager scales;
    // The list has three degrees, but both counts claim 1000, and the descending list is emptied.
    // A builder that trusted the counts would read past the end of either list.
    auto broken = mvtest::makeScale ("Broken", { 0, 200, 400 });
    broken.use_count = 1000;
    broken.use_desc_count = 1000;
    broken.descIntervals.clear();
    // The order fixes the indices: the default scale is 0 and the broken one 1, which is why the
    // cases about broken scales set currentScaleIndex to 1.
    scales.addScale (KavoAudio::ScaleManager::makeDefaultScale());
    scales.addScale (broken);

    ExerciseSequenceBuilder::commit (assistant, settings, scales);

    const auto& sequence = assistant.droneSequencePreset.droneSequence;
    EXPECT_LE ((int)sequence.notes.size(), KavoAudio::DroneSequence::maxNotes);
    // Without this check an empty timeline would satisfy the upper bound too. Cases that ask for
    // too many notes must reach the limit exactly, so the build is cut off there, not abandoned.
    if (GetParam().fills)
    {
        EXPECT_EQ ((int)sequence.notes.size(), KavoAudio::DroneSequence::maxNotes);
    }
    for (auto& [pos, n] : sequence.notes)
    {
        // A NaN pitch fails as well, because both comparisons are false for it. ASSERT stops at
        // the first bad note, so a full timeline doesn't report thousands of failures.
        ASSERT_TRUE (n.isRest() || (n.note >= 0.0f && n.note <= 127.0f)) << n.note;
        // The beat part is a fraction in [0, 1); a value of exactly 1.0 would have to be carried
        // over.
        ASSERT_TRUE (pos.posBar >= 0 && pos.posBeat >= 0.0 && pos.posBeat < 1.0);
    }
    // The case with 1.0e30 rest beats is the one most likely to push the length to infinity or
    // NaN.
    EXPECT_TRUE (std::isfinite (sequence.lengthBeats));
    EXPECT_GE (assistant.meterMap.size(), 1u);
    EXPECT_LE ((int)assistant.meterMap.size(), ExerciseSequenceBuilder::maxMeterEntries);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Exercise, DamagedExercises, testing::Values (
    DamagedCase { "a huge repeat count", [] (DroneSequencePreset& r, Settings& s) { s = scale(); r.repeat_note = INT_MAX; }, true },
    DamagedCase { "a negative repeat count", [] (DroneSequencePreset& r, Settings& s) { s = scale(); r.repeat_note = -3; }, false },
    DamagedCase { "a huge scale range",
                  [] (DroneSequencePreset& r, Settings& s) { s = scale(); r.octaves = INT_MAX; r.range_interval = INT_MAX; }, true },
    DamagedCase { "a huge interval range",
                  [] (DroneSequencePreset& r, Settings& s) { s = interval(); r.octaves = INT_MAX; s.tone_transpose_interval = 1; }, true },
    DamagedCase { "a huge interval", [] (DroneSequencePreset&, Settings& s) { s = interval(); s.tone_transpose_interval = INT_MAX; }, false },
    DamagedCase { "huge transposition counts",
                  [] (DroneSequencePreset& r, Settings& s)
                  {
                      // The repeat count and the octave limit are both INT_MAX, so neither ends
                      // the transpositions early and only the note limit can.
                      s = scale();
                      r.auto_trans_mode = 1; r.auto_trans_repeat = INT_MAX;
                      r.auto_trans_value = 1; r.auto_trans_octlimit = INT_MAX;
                      r.NoteLengthList = { 6 };
                  }, true },
    DamagedCase { "a long note-length list of unknown ids",
                  [] (DroneSequencePreset& r, Settings& s) { s = scale(); r.NoteLengthList.assign (1000000, 99); }, false },
    DamagedCase { "negative note-length ids",
                  [] (DroneSequencePreset& r, Settings& s) { s = interval(); r.note_length_id = -4; r.first_note_length_id = -9; }, false },
    DamagedCase { "huge degree increments",
                  [] (DroneSequencePreset& r, Settings& s) { s = scale(); r.incr_degree = INT_MIN; r.incr_octlimit = INT_MAX; r.start_degree = INT_MIN; }, false },
    DamagedCase { "endless degree increments",
                  [] (DroneSequencePreset& r, Settings& s) { s = scale(); r.incr_degree = 1; r.incr_octlimit = INT_MAX; r.pattern_id = 7; }, false },
    DamagedCase { "counts past a scale's lists",
                  [] (DroneSequencePreset& r, Settings& s) { s = scale(); s.currentScaleIndex = 1; r.vastrel_turnaround = true; }, false },
    DamagedCase { "a descent through a scale without one",
                  [] (DroneSequencePreset& r, Settings& s) { s = scale(); s.currentScaleIndex = 1; r.pattern_id = 1; r.octaves = -2; }, false },
    DamagedCase { "an octave and key far outside",
                  [] (DroneSequencePreset& r, Settings& s)
                  { s = scale(); s.tone_octave = INT_MAX; s.key_note = std::nan (""); r.enable_drones = true; r.DroneIntervalList = { 0 }; }, false },
    DamagedCase { "a partial walk across the int range",
                  [] (DroneSequencePreset& r, Settings& s)
                  { s = slurs(); r.HarmonicSeriesStartKeys = { 40 }; r.HarmonicSeriesList = { INT_MIN, INT_MAX }; r.harmonic_intermediate = true; }, true },
    DamagedCase { "many start keys with drones",
                  [] (DroneSequencePreset& r, Settings& s)
                  {
                      // Start key 30 puts the drone base at 42, its second partial. Drones 0 and 7
                      // then give 42 and 49, while 128 and -200 would give 170 and -158, which
                      // must not reach the timeline as pitches.
                      s = slurs();
                      r.HarmonicSeriesStartKeys.assign (100000, 30);
                      r.enable_drones = true; r.DroneIntervalList = { 0, 7, 128, -200 };
                  }, true },
    DamagedCase { "start keys that are only rhythm-less ids",
                  [] (DroneSequencePreset& r, Settings& s)
                  { s = slurs(); r.HarmonicSeriesStartKeys.assign (1000000, INT_MIN); r.NoteLengthList = { 1234 }; }, false },
    DamagedCase { "huge rests", [] (DroneSequencePreset& r, Settings& s) { s = interval(); r.end_rest_beats = 1.0e30f; r.pad_rests_bar = true; }, false }));
// clang-format on
} // namespace
