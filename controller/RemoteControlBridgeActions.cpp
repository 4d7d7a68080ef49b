// The remote control's operations, forwarded to the controller.
#include "controller/RemoteControlBridgeActions.h"

#include "controller/ActionBridge.h"
#include "engine/MvxTransportSource.h"
#include "state/AppState.h"

// A line marked "hook" stands for a controller operation that is not built yet.

bool RemoteControlBridgeActions::isMetronomeEnabled() const
{
    return false; // hook: ActionBridge::isMetronomeEnabled, issue 18
}

void RemoteControlBridgeActions::setMetronomeEnabled (bool, int)
{
    // hook: ActionBridge::setMetronomeEnabled, issue 18
}

void RemoteControlBridgeActions::tapTempoAction()
{
    // hook: ActionBridge::tapTempoAction, issue 18
}

void RemoteControlBridgeActions::setMetronomeAutoAdvance (bool)
{
    // hook: ActionBridge::setMetronomeAutoAdvance, issue 18
}

void RemoteControlBridgeActions::setTempo (double)
{
    // hook: ActionBridge::setTempo, issue 18
}

void RemoteControlBridgeActions::updateMetronomeViews()
{
    // hook: ActionBridge::updateMetronomeViews, issue 18
}

void RemoteControlBridgeActions::setCurrentMetronomeGroup (int)
{
    // hook: ActionBridge::setCurrentMetronomeGroup, issue 18
}

void RemoteControlBridgeActions::loadMetronomePresetWithIndex (int)
{
    // hook: ActionBridge::loadMetronomePresetWithIndex, issue 18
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
    return false; // hook: ActionBridge::isSustained, issue 19
}

void RemoteControlBridgeActions::setSustained (bool)
{
    // hook: ActionBridge::setSustained, issue 19
}

void RemoteControlBridgeActions::retriggerActiveNotes (float)
{
    // hook: ActionBridge::retriggerActiveNotes, issue 19
}

bool RemoteControlBridgeActions::hasManualExerciseNotes() const
{
    return false; // hook: !ActionBridge::playedNotes.empty(), issue 19
}

void RemoteControlBridgeActions::manualAECSetActive (bool)
{
    // hook: ActionBridge::manualAECSetActive, issue 19
}

void RemoteControlBridgeActions::doManualAecTransposeWithDirection (int)
{
    // hook: ActionBridge::doManualAecTransposeWithDirection, issue 19
}

void RemoteControlBridgeActions::commitDroneSequencerSettings()
{
    bridge.commitDroneSequencerSettings();
}

void RemoteControlBridgeActions::updatedReferenceFreq()
{
    bridge.updatedReferenceFreq();
}

void RemoteControlBridgeActions::setUseCustomTemperament (bool)
{
    // hook: ActionBridge::setUseCustomTemperament, issue 19
}
