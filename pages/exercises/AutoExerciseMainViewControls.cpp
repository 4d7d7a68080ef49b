/*
 * Turns the panel's button presses, tempo entries and preset choices into settings and controller
 * calls. Each handler writes the config and the active exercise first, then lets the controller
 * commit the drone sequence, and most end by refreshing the controls from that state. The order
 * matters because the metronome takes up a committed sequence only when it starts, so a change
 * made while it runs needs a stop and a start. Where the controller is null, settings are still
 * stored but nothing sounds.
 */
#include "controller/ActionBridge.h"
#include "model/ScaleManager.h"
#include "pages/exercises/AutoExerciseMainView.h"
#include "pages/exercises/ExerciseViewRefresh.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
constexpr double maximumTempo = 10000.0; // BPM
} // namespace

//==============================================================================
void AutoExerciseMainView::startButtonPressed()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* bridge = state.actionBridge;

    // Only a start is refused: the toggle state is on while the exercise is shown as running, and
    // then the press goes through to the stop.
    if (!startButton->getToggleState() && config.tone_use_harm_series &&
        config.getActiveAutomatePreset().droneSequencePreset.HarmonicSeriesStartKeys.empty())
    {
        blinkRefusedStart();
        return;
    }
    if (bridge == nullptr)
    {
        updateState();
        return;
    }

    // The metronome's own state, not the button's, decides between stopping and starting.
    if (bridge->isMetronomeEnabled())
    {
        bridge->setDroneForSequence (false);
        bridge->setMetronomeEnabled (false, 0);
        bridge->updateMetronomeViews();
    }
    else
    {
        config.getActiveAutomatePreset().usedrone = true;
        // Has to come before the metronome is enabled, or it would start with the previously
        // committed sequence.
        bridge->commitDroneSequencerSettings();
        bridge->setMetronomeAutoAdvance (false);
        bridge->setDroneForSequence (true);
        bridge->setMetronomeEnabled (true, 1);
    }
    updateState();
}

void AutoExerciseMainView::blinkRefusedStart()
{
    // Hidden at once, then shown at 100, hidden at 200, shown at 300, hidden at 400 and shown at
    // 500 ms. blinkSteps must stay odd, or the button would end up invisible.
    setupButton->setVisible (false);
    for (int step = 1; step <= blinkSteps; ++step)
    {
        // The panel may be deleted before the last blink.
        callAfterDelay (step * blinkStepMs,
                        [panel = juce::Component::SafePointer<AutoExerciseMainView> (this), step]
                        {
                            if (panel != nullptr)
                                panel->setupButton->setVisible (step % 2 == 1);
                        });
    }
}

void AutoExerciseMainView::commitAutoScaleSettingsAndRestart (bool)
{
    auto* bridge = AppState::getInstance()->actionBridge;
    if (bridge == nullptr)
        return;
    bridge->commitDroneSequencerSettings();
    if (bridge->isMetronomeEnabled())
    {
        // Stop and start again: the metronome keeps its old sequence until a start.
        startButtonPressed();
        // Each press reads the metronome state anew, so the first one stops and this one starts.
        // The calls must stay a pair.
        startButtonPressed();
    }
}

//==============================================================================
void AutoExerciseMainView::commitTempo (double bpm)
{
    // getDoubleValue reads "nan" and "inf" as numbers; neither is a tempo.
    if (!std::isfinite (bpm))
        return;
    // Negative input becomes 0 and is then ignored like a typed 0; 12000 becomes 10000.
    bpm = juce::jlimit (0.0, maximumTempo, bpm);
    if (bpm == 0.0)
        return;

    auto& state = *AppState::getInstance();
    auto* bridge = state.actionBridge;
    if (bridge != nullptr)
        bridge->setTempo (bpm);
    else
        state.config.tempo = bpm;
    // Stored with the exercise as well, so that loading it later brings this tempo back.
    state.config.getActiveAutomatePreset().droneSequencePreset.default_tempo = bpm;
    if (bridge != nullptr && isAutomatic())
        bridge->commitDroneSequencerSettings();
}

void AutoExerciseMainView::commitTempoFromTextEditor()
{
    auto text = tempoField.getText();
    // An empty field commits the tempo shown as its placeholder. Text that does not begin with a
    // number reads as 0 and changes nothing.
    if (text.isEmpty())
        text = tempoField.getTextToShowWhenEmpty();
    commitTempo (text.getDoubleValue());
}

//==============================================================================
void AutoExerciseMainView::modeChoiceChanged()
{
    auto& state = *AppState::getInstance();
    // The Automatic button alone decides; the Manual button's state is not read.
    const bool automatic = automaticButton->getToggleState();
    state.config.auto_tone_mode_new = automatic;
    state.config.getActiveAutomatePreset().droneSequencePreset.manual_mode = !automatic;
    if (automatic && state.actionBridge != nullptr)
        state.actionBridge->commitDroneSequencerSettings();
    updateState();
    // Called directly because a change of mode leaves the panel's size as it was, so JUCE would
    // not lay it out again.
    resized();
}

void AutoExerciseMainView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (exerciseViewRefreshesOn (*this, source))
        updateState();
}

//==============================================================================
void AutoExerciseMainView::aecPresetsViewChangedPreset (AutoExercisePresetsView*)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* group = config.getCurrentDroneSeqGroup();
    if (group == nullptr)
        return;

    // A copy first: the chosen exercise and the current one are different records.
    const DroneSequencePreset chosen = group->getPreset (group->currentPresetIndex);
    auto& exercise = config.getActiveAutomatePreset().droneSequencePreset;
    // Replaces the whole record; the settings below are then derived from this copy, and later
    // edits leave the collection's exercise untouched.
    exercise = chosen;

    config.tone_octave = exercise.root_octave;
    config.key_note = (float)exercise.root_key;

    // An exercise without a scale name leaves the configured scale and its index as they are.
    if (exercise.scale_name.isNotEmpty())
    {
        config.scale_name = exercise.scale_name;
        int index = 0;
        // A negative index, for a name that is not found, becomes 0.
        if (state.scaleManager != nullptr)
            index = juce::jmax (0, state.scaleManager->getIndexForName (exercise.scale_name));
        state.currentScaleIndex = index;
        exercise.scale = state.scaleManager != nullptr ? state.scaleManager->getScale (index)
                                                       : KavoAudio::ScaleManager::makeDefaultScale();
    }

    // An override_interval of 0 selects scale steps and any other value turns them off.
    config.tone_transpose_with_scale = exercise.override_interval == 0;
    config.auto_tone_mode_new = !exercise.manual_mode;
    // Lip slurs need both the flag and at least one entry in the list.
    config.tone_use_harm_series = exercise.use_harmonic_series && !exercise.HarmonicSeriesList.empty();

    if (auto* bridge = state.actionBridge)
    {
        // A default tempo of 0 or less keeps the current tempo.
        if (exercise.default_tempo > 0.0)
            bridge->setTempo (exercise.default_tempo);
        bridge->sendKeyToDetectors();
        bridge->updatedReferenceFreq();
    }
    else if (exercise.default_tempo > 0.0)
        config.tempo = exercise.default_tempo;

    commitAutoScaleSettingsAndRestart();
    // Needed even after the commit, which refreshes the panel only when it restarts a running
    // metronome.
    updateState();
}
