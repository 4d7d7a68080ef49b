// The remote control's operations, forwarded to the controller.
#include "controller/RemoteControlBridgeActions.h"

#include "controller/ActionBridge.h"
#include "engine/MvxTransportSource.h"
#include "state/AppState.h"

bool RemoteControlBridgeActions::isMetronomeEnabled() const
{
    // Asked of the controller on each call and not cached here, so a command that toggles decides
    // on the present state.
    return bridge.isMetronomeEnabled();
}

void RemoteControlBridgeActions::setMetronomeEnabled (bool on, int forceSequence)
{
    bridge.setMetronomeEnabled (on, forceSequence);
}

void RemoteControlBridgeActions::tapTempoAction()
{
    bridge.tapTempoAction();
}

void RemoteControlBridgeActions::setMetronomeAutoAdvance (bool on)
{
    bridge.setMetronomeAutoAdvance (on);
}

void RemoteControlBridgeActions::setTempo (double bpm)
{
    // Passed on unclamped: a caller that adds or subtracts tempo steps gets no limit from this
    // layer.
    bridge.setTempo (bpm);
}

void RemoteControlBridgeActions::updateMetronomeViews()
{
    bridge.updateMetronomeViews();
}

void RemoteControlBridgeActions::setCurrentMetronomeGroup (int index)
{
    // The index goes through unchanged, as in the preset and sequence calls below, so wrapping at
    // the ends of a list is not done here.
    bridge.setCurrentMetronomeGroup (index);
}

void RemoteControlBridgeActions::loadMetronomePresetWithIndex (int index)
{
    bridge.loadMetronomePresetWithIndex (index);
}

void RemoteControlBridgeActions::setMetronomeSequenceIndex (int index)
{
    bridge.setMetronomeSequenceIndex (index);
}

bool RemoteControlBridgeActions::isRecording() const
{
    return bridge.isRecording();
}

void RemoteControlBridgeActions::startRecording()
{
    bridge.startRecording();
}

void RemoteControlBridgeActions::startRecordingTone()
{
    bridge.startRecordingTone();
}

void RemoteControlBridgeActions::stopRecording()
{
    bridge.stopRecording();
}

bool RemoteControlBridgeActions::isPlaybackPlaying() const
{
    // The transport comes from the application state and not from the bridge. It is fetched anew
    // on each call, since the pointer can be null or change between calls.
    const auto* transport = AppState::getInstance()->transportSource;
    // A missing transport counts as not playing; the null test has to stay in front of
    // isPlaying().
    return transport != nullptr && transport->isPlaying();
}

void RemoteControlBridgeActions::startPlayback()
{
    bridge.startPlayback();
}

void RemoteControlBridgeActions::pausePlayback()
{
    bridge.pausePlayback();
}

bool RemoteControlBridgeActions::isSustained() const
{
    return bridge.isSustained();
}

void RemoteControlBridgeActions::setSustained (bool on)
{
    bridge.setSustained (on);
}

void RemoteControlBridgeActions::retriggerActiveNotes (float semitones)
{
    // A float is handed on without rounding, so fractions of a semitone reach the controller.
    bridge.retriggerActiveNotes (semitones);
}

bool RemoteControlBridgeActions::hasManualExerciseNotes() const
{
    // Looks straight into the controller's playedNotes without a copy or a lock, which relies on
    // the interface's rule of message thread use only.
    return !bridge.playedNotes.empty();
}

void RemoteControlBridgeActions::manualAECSetActive (bool on)
{
    bridge.manualAECSetActive (on);
}

void RemoteControlBridgeActions::doManualAecTransposeWithDirection (int direction)
{
    bridge.doManualAecTransposeWithDirection (direction);
}

void RemoteControlBridgeActions::commitDroneSequencerSettings()
{
    bridge.commitDroneSequencerSettings();
}

void RemoteControlBridgeActions::sendKeyToDetectors()
{
    bridge.sendKeyToDetectors();
}

void RemoteControlBridgeActions::updatedReferenceFreq()
{
    bridge.updatedReferenceFreq();
}

void RemoteControlBridgeActions::setUseCustomTemperament (bool on)
{
    bridge.setUseCustomTemperament (on);
}
