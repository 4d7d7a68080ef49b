// What each remote-control command does, through the controller's operations.
#include "controller/RemoteControlManager.h"
#include "engine/DroneSequencer.h"
#include "engine/Metronome.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
struct TempoStep
{
    RemoteControlCommand id;
    double bpm;
};

// Each entry is relative to the tempo of the moment, so tempoPlus5Command at 120 asks for 125. An
// id listed here is handled before the switch in carryOut and needs no case there.
constexpr TempoStep tempoSteps[] = {
    { tempoPlus1Command, 1.0 },   { tempoMinus1Command, -1.0 },   { tempoPlus2Command, 2.0 },
    { tempoMinus2Command, -2.0 }, { tempoPlus5Command, 5.0 },     { tempoMinus5Command, -5.0 },
    { tempoPlus10Command, 10.0 }, { tempoMinus10Command, -10.0 },
};

// Does nothing while mainComponentServices is null, so an exercise can start without a window to
// show it.
void showExercisePanel (AppState& state)
{
    if (auto* services = state.mainComponentServices)
        services->showAutoExerciseView (true);
}
} // namespace

// The gate in front of carryOut, which uses the state and its metronome without checking them
// again. The lookup that doesn't create the state keeps an early key or MIDI message from bringing
// it into being.
void RemoteControlManager::triggerCommand (RemoteControlCommand id)
{
    // Commands need the audio engine; before it exists they are dropped.
    const auto* state = AppState::getInstanceWithoutCreating();
    if (state == nullptr || state->audioTuner == nullptr || state->metronome == nullptr || actions == nullptr)
        return;
    // Only the ends of the range are tested; an unassigned id between them gets through and ends
    // in the default case of carryOut.
    if (id < firstRemoteCommand || id > lastRemoteCommand)
        return;
    carryOut (id, *actions);
}

void RemoteControlManager::carryOut (RemoteControlCommand id, RemoteControlActions& controller)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;

    for (const auto& step : tempoSteps)
        if (step.id == id)
        {
            // No limit here; setTempo ignores a tempo that is not above 0.
            controller.setTempo (config.tempo + step.bpm);
            // Sent after every tempo step, so listeners are also told when setTempo ignored the
            // value, as for 3 bpm with a step of -5.
            state.metronomeBroadcaster.sendChangeMessage();
            return;
        }

    switch (id)
    {
    case metronomeOnOffCommand:
        controller.setMetronomeEnabled (!controller.isMetronomeEnabled(), 0);
        break;
    case metronomeStartCommand:
        controller.setMetronomeEnabled (true, 0);
        break;
    case metronomeStopCommand:
        controller.setMetronomeEnabled (false, 0);
        break;
    case metronomeRestartCommand:
        // A running metronome is switched off first so that it really starts again; a stopped one
        // is just started.
        if (controller.isMetronomeEnabled())
            controller.setMetronomeEnabled (false, 0);
        controller.setMetronomeEnabled (true, 0);
        break;
    case metronomeTapTempoCommand:
        controller.tapTempoAction();
        break;
    case metronomeAutoAdvanceCommand:
        controller.setMetronomeAutoAdvance (!config.metroAutoAdvance);
        break;
    case nextPresetCommand:
    case previousPresetCommand:
        stepPreset (id == nextPresetCommand ? 1 : -1, controller);
        break;
    case nextPresetGroupCommand:
    case previousPresetGroupCommand:
    {
        // The groups don't wrap round: with 3 groups, next at index 2 gives 3 and previous at
        // index 0 gives -1, and both are ignored. The size is cast to int so that -1 is compared
        // as a signed number.
        const int n = config.current_met_group + (id == nextPresetGroupCommand ? 1 : -1);
        if (n >= 0 && n < (int)config.metronomeGroups.size())
            controller.setCurrentMetronomeGroup (n);
        break;
    }
    case recordFromMicCommand:
    case recordInstrumentsCommand:
        // Either command stops a running recording, whichever of them began it; the id matters
        // only when nothing is being recorded.
        if (controller.isRecording())
            controller.stopRecording();
        else if (id == recordFromMicCommand)
            controller.startRecording();
        else
            controller.startRecordingTone();
        break;
    case playPauseCommand:
        if (controller.isPlaybackPlaying())
            controller.pausePlayback();
        else
            controller.startPlayback();
        break;
    case playCommand:
        controller.startPlayback();
        break;
    case pauseCommand:
        controller.pausePlayback();
        break;
    case sustainOnOffCommand:
        controller.setSustained (!controller.isSustained());
        if (auto* services = state.mainComponentServices)
            services->updateStuff (false);
        break;
    case autoExerciseStartStopCommand:
        // In this mode the metronome's on state stands for the exercise running, so a metronome
        // started by another command counts as well and is stopped here.
        if (config.auto_tone_mode_new)
        {
            if (controller.isMetronomeEnabled())
                stopExercise (controller);
            else
                startExercise (controller, false);
        }
        else
        {
            controller.manualAECSetActive (!controller.hasManualExerciseNotes());
            // Asked again after the toggle, so the panel appears only when the exercise now has
            // notes, not when it was just switched off.
            if (controller.hasManualExerciseNotes())
                showExercisePanel (state);
        }
        break;
    case autoExerciseStartCommand:
        if (!config.auto_tone_mode_new)
            controller.manualAECSetActive (true);
        else if (!controller.isMetronomeEnabled())
            startExercise (controller, true);
        break;
    case autoExerciseStopCommand:
        if (!config.auto_tone_mode_new)
            controller.manualAECSetActive (false);
        else if (controller.isMetronomeEnabled())
            stopExercise (controller);
        break;
    case manualTransposeUpCommand:
    case manualTransposeDownCommand:
        if (!config.auto_tone_mode_new)
            controller.doManualAecTransposeWithDirection (id == manualTransposeUpCommand ? 1 : -1);
        break;
    case shiftSemitoneUpCommand:
    case shiftSemitoneDownCommand:
        shiftKey (id == shiftSemitoneUpCommand ? 1 : -1, controller);
        break;
    case shiftOctaveUpCommand:
    case shiftOctaveDownCommand:
    {
        const int step = id == shiftOctaveUpCommand ? 1 : -1;
        config.tone_octave += step; // no limit is applied here
        // Active notes move by the same octave in semitones, +12 or -12.
        controller.retriggerActiveNotes ((float)(12 * step));
        break;
    }
    case temperamentToggleCommand:
        controller.setUseCustomTemperament (!config.use_custom_temperament);
        break;
    default:
        break; // 23 and 24 are unassigned
    }
}

void RemoteControlManager::stepPreset (int step, RemoteControlActions& controller)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* group = config.getCurrentMetronomeGroup();

    // While auto-advance plays the group, "current" is the item the metronome plays.
    const bool following = config.metroAutoAdvance && controller.isMetronomeEnabled();
    // The two positions can differ: if the group has 0 stored while the metronome plays item 3,
    // next goes to 4, not to 1. A step past either end is dropped without wrapping.
    const int from = following ? state.metronome->currentSequenceIndex.load() : group->currentPresetIndex;
    const int n = from + step;
    if (n < 0 || n >= group->getNumPresets())
        return;

    group->currentPresetIndex = n;
    if (config.metroAutoAdvance)
    {
        // While the metronome runs with auto-advance, only its position in the sequence is moved;
        // when it stands still, the preset is loaded as well.
        if (!controller.isMetronomeEnabled())
            controller.loadMetronomePresetWithIndex (n);
        controller.setMetronomeSequenceIndex (n);
    }
    else
    {
        controller.loadMetronomePresetWithIndex (n);
    }
    controller.updateMetronomeViews();
}

void RemoteControlManager::shiftKey (int step, RemoteControlActions& controller)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;

    // The key is a pitch class, 0 to below 12.
    auto key = std::fmod (config.key_note + (float)step, 12.0f);
    // fmod keeps the sign of its first argument, so 0 stepped down gives -1, which becomes 11
    // here. Upwards, 11 + 1 is already brought back to 0.
    if (key < 0.0f)
        key += 12.0f;
    // Stored before the calls below, which are not handed the new key.
    config.key_note = key;

    controller.sendKeyToDetectors();
    controller.updatedReferenceFreq();
    // Gets the step and not the difference of the wrapped keys: from 11 up to 0 the notes move by
    // +1, not by -11.
    controller.retriggerActiveNotes ((float)step);
}

// Sets the drone up completely before the metronome is enabled, so the first beat already finds
// it. Turning metroAutoAdvance off also makes stepPreset load presets directly during the
// exercise. viewsBeforePanel changes only the order of the last two updates.
void RemoteControlManager::startExercise (RemoteControlActions& controller, bool viewsBeforePanel)
{
    auto& state = *AppState::getInstance();
    state.config.getActiveAutomatePreset().usedrone = true;
    controller.commitDroneSequencerSettings();
    state.config.metroAutoAdvance = false;
    state.droneForSequence = true;
    // The flag is held both in the state and in the sequencer, which may not exist; stopExercise
    // clears the two together in the same way.
    if (state.droneSequencer != nullptr)
        state.droneSequencer->droneForSequence = true;
    controller.setMetronomeEnabled (true, 1);

    if (viewsBeforePanel)
        controller.updateMetronomeViews();
    showExercisePanel (state);
    if (!viewsBeforePanel)
        controller.updateMetronomeViews();
}

// Takes back the drone flags and then stops the metronome. The preset's usedrone and
// metroAutoAdvance stay as startExercise left them.
void RemoteControlManager::stopExercise (RemoteControlActions& controller)
{
    auto& state = *AppState::getInstance();
    state.droneForSequence = false;
    if (state.droneSequencer != nullptr)
        state.droneSequencer->droneForSequence = false;
    controller.setMetronomeEnabled (false, 0);
    controller.updateMetronomeViews();
}
