/*
 * Checks that commitCurrentExercise builds the exercise of the assistant in use and copies the
 * result into currentDroneSequencePreset. Both tests put the same small interval exercise into an
 * MVConfig, commit it, and compare the assistant's own sequence with the current one. The
 * use_basic_met flag decides which assistant and which group's loop setting apply.
 */
#include "ExerciseTestSupport.h"
#include "state/MVConfig.h"

#include <gtest/gtest.h>

namespace
{
/** Fifths up and back within the fifth, as an interval exercise in D, octave 3. */
void setUpFifths (MVConfig& config, MetronomePreset& assistant)
{
    config.tone_use_harm_series = false;
    config.tone_transpose_with_scale = false;
    config.tone_transpose_interval = 7;
    config.tone_octave = 3;
    // Only the pitch class of the key counts: 62 is D, and octave 3 starts at 48, so the first
    // note is 48 + 2 = 50 and the fifth above it 57.
    config.key_note = 62.0f;
    config.tempo = 90.0;
    // The value -2 limits the range to a fifth and pattern 2 goes up and back, which gives 50 57
    // 50.
    assistant.droneSequencePreset.octaves = -2;
    assistant.droneSequencePreset.pattern_id = 2;
}

TEST (ExerciseCommit, BuildsTheAssistantsExerciseAndMakesItCurrent)
{
    MVConfig config;
    config.use_basic_met = false;
    setUpFifths (config, config.automateMetroPreset);
    config.getCurrentMetronomeGroup()->loop_presets = false;

    ExerciseSequenceBuilder::commitCurrentExercise (config, {}, -1);
    const auto& built = config.automateMetroPreset.droneSequencePreset;
    EXPECT_EQ (mvtest::timedNotes (built.droneSequence), "50 57 50");
    EXPECT_EQ (mvtest::timedNotes (config.currentDroneSequencePreset.droneSequence), "50 57 50");
    // The tempo comes from config.tempo, set to 90 in setUpFifths.
    EXPECT_EQ (config.currentDroneSequencePreset.default_tempo, 90.0);
    EXPECT_EQ (config.automateMetroPreset.totalBars, 3);

    // A looping group joins its passes without playing the joining note twice.
    config.getCurrentMetronomeGroup()->loop_presets = true;
    ExerciseSequenceBuilder::commitCurrentExercise (config, {}, -1);
    EXPECT_EQ (mvtest::timedNotes (config.currentDroneSequencePreset.droneSequence), "50 57");
}

TEST (ExerciseCommit, SimpleMetronomeUsesItsOwnAssistant)
{
    MVConfig config;
    config.use_basic_met = true;
    setUpFifths (config, config.basicAutomateMetroPreset);
    config.basicMetronomeGroup.loop_presets = false;

    ExerciseSequenceBuilder::commitCurrentExercise (config, {}, -1);
    EXPECT_EQ (mvtest::timedNotes (config.basicAutomateMetroPreset.droneSequencePreset.droneSequence), "50 57 50");
    // The other assistant must stay untouched, or switching metronomes would show an exercise
    // nobody built there.
    EXPECT_TRUE (config.automateMetroPreset.droneSequencePreset.droneSequence.notes.empty());
    EXPECT_EQ (mvtest::timedNotes (config.currentDroneSequencePreset.droneSequence), "50 57 50");
}
} // namespace
