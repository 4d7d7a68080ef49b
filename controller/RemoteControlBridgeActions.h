/*
 * Adapts the controller to the RemoteControlActions interface, so the command logic depends on
 * that interface alone. The overrides forward their arguments unchanged to the one controller
 * given at construction, except that the playback query reads the transport from the application
 * state. The class keeps no state besides that reference and imposes no order of calls.
 */
#pragma once

#include "controller/RemoteControlActions.h"

// A forward declaration is enough for a reference; the source file includes the full type.
class ActionBridge;

/** The remote control's operations carried out by the controller itself. */
class RemoteControlBridgeActions : public RemoteControlActions
{
public:
    // Only binds the reference and calls nothing on the controller, which has to outlive this
    // object.
    explicit RemoteControlBridgeActions (ActionBridge& controller)
        : bridge (controller)
    {
    }

    bool isMetronomeEnabled() const override;
    void setMetronomeEnabled (bool on, int forceSequence) override;
    void tapTempoAction() override;
    void setMetronomeAutoAdvance (bool on) override;
    void setTempo (double bpm) override;
    void updateMetronomeViews() override;

    void setCurrentMetronomeGroup (int index) override;
    void loadMetronomePresetWithIndex (int index) override;
    void setMetronomeSequenceIndex (int index) override;

    bool isRecording() const override;
    void startRecording() override;
    void startRecordingTone() override;
    void stopRecording() override;
    bool isPlaybackPlaying() const override;
    void startPlayback() override;
    void pausePlayback() override;

    bool isSustained() const override;
    void setSustained (bool on) override;
    void retriggerActiveNotes (float semitones) override;

    bool hasManualExerciseNotes() const override;
    void manualAECSetActive (bool on) override;
    void doManualAecTransposeWithDirection (int direction) override;
    void commitDroneSequencerSettings() override;
    void sendKeyToDetectors() override;
    void updatedReferenceFreq() override;
    void setUseCustomTemperament (bool on) override;

private:
    ActionBridge& bridge; // the controller owns the manager that owns this
};
