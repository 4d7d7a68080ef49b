#pragma once

#include "pages/exercises/AutoExerciseMainView.h"
#include "state/AppState.h"

/** What the exercise panel's choosers share: the exercise they edit, their header
    rows and the end of every choice. Message thread. */
namespace ExerciseChooserRows
{
/** The current exercise, looked up at each use: a load or a mode change may
    replace the preset that holds it. */
inline DroneSequencePreset& currentExercise()
{
    return AppState::getInstance()->config.getActiveAutomatePreset().droneSequencePreset;
}

/** A header row: no payload, cannot be chosen. */
inline GenericItemChooserItem headerRow (const juce::String& text)
{
    GenericItemChooserItem row (text);
    row.disabled = true;
    return row;
}

/** Commits and restarts when asked, then refreshes the panel. */
inline void finishChoice (AutoExerciseMainView& panel, bool commit)
{
    if (commit)
        panel.commitAutoScaleSettingsAndRestart();
    panel.updateState();
}
} // namespace ExerciseChooserRows
