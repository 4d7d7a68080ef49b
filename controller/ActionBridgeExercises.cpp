// Exercise sequence building: the settings of the current generated exercise
// turned into its timeline and the meter map of the preset that plays it.
#include "controller/ActionBridge.h"
#include "controller/ExerciseSequenceBuilder.h"
#include "state/AppState.h"

void ActionBridge::commitDroneSequencerSettings()
{
    auto& state = *AppState::getInstance();
    // Before start-up has made the scale catalogue, an empty one gives its major scale.
    const KavoAudio::ScaleManager noScales;
    const auto& scales = state.scaleManager != nullptr ? *state.scaleManager : noScales;
    ExerciseSequenceBuilder::commitCurrentExercise (state.config, scales, state.currentScaleIndex);
}
