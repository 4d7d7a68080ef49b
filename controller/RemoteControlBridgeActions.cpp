// The remote control's operations, forwarded to the controller.
#include "controller/RemoteControlBridgeActions.h"

#include "controller/ActionBridge.h"
#include "engine/MvxTransportSource.h"
#include "state/AppState.h"

// A line marked "hook" stands for a controller operation that is not built yet.

bool RemoteControlBridgeActions::isMetronomeEnabled() const
{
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
    bridge.setTempo (bpm);
}

void RemoteControlBridgeActions::updateMetronomeViews()
{
    bridge.updateMetronomeViews();
}

void RemoteControlBridgeActions::setCurrentMetronomeGroup (int index)
{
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
    return false; // hook: ActionBridge::isRecording, issue 21
}

void RemoteControlBridgeActions::startRecording()
{
    // hook: ActionBridge::startRecording, issue 21
}

void RemoteControlBridgeActions::startRecordingTone()
{
    // hook: ActionBridge::startRecordingTone, issue 21
}

void RemoteControlBridgeActions::stopRecording()
{
    // hook: ActionBridge::stopRecording, issue 21
}

bool RemoteControlBridgeActions::isPlaybackPlaying() const
{
    const auto* transport = AppState::getInstance()->transportSource;
    return transport != nullptr && transport->isPlaying();
}

void RemoteControlBridgeActions::startPlayback()
{
    // hook: ActionBridge::startPlayback, issue 21
}

void RemoteControlBridgeActions::pausePlayback()
{
    // hook: ActionBridge::pausePlayback, issue 21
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
    bridge.retriggerActiveNotes (semitones);
}

bool RemoteControlBridgeActions::hasManualExerciseNotes() const
{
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
