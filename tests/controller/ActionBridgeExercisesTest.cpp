// The controller's exercise commit: settings and the chosen scale in, the current
// exercise and the assistant preset's meter map out.
#include "ExerciseTestSupport.h"
#include "controller/ControllerTestSupport.h"
#include "model/ScaleManager.h"

using namespace mvtest;

TEST_F (ControllerTest, CommitBuildsTheExerciseOfTheChosenScale)
{
    auto& controller = start();
    auto& config = state().config;
    config.use_basic_met = false;
    config.tone_use_harm_series = false;
    config.tone_transpose_with_scale = true;
    config.tone_octave = 4;
    config.key_note = 60.0f;
    config.getCurrentMetronomeGroup()->loop_presets = false;
    auto& exercise = config.automateMetroPreset.droneSequencePreset;
    exercise.pattern_id = 0;
    exercise.NoteLengthList = { 3 };

    state().currentScaleIndex =
        state().scaleManager->addScale (makeScale ("Test Pentatonic", { 0, 200, 400, 700, 900, 1200 }));
    controller.commitDroneSequencerSettings();

    EXPECT_EQ (config.currentDroneSequencePreset.scale.name, "Test Pentatonic");
    EXPECT_EQ (timedNotes (config.currentDroneSequencePreset.droneSequence), "60 62 64 67 69 72");
    EXPECT_EQ (config.automateMetroPreset.meterMap.size(), 6u); // one-unit bars of eighths
    EXPECT_EQ (config.automateMetroPreset.totalBars, 6);
}
