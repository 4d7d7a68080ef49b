#pragma once

/** The controller operations the remote-control commands carry out, under the
    controller's own names. RemoteControlBridgeActions forwards them to ActionBridge;
    tests put a recording double in its place, so each command's decisions can be
    checked without an audio engine. Message thread only. */
class RemoteControlActions
{
public:
    virtual ~RemoteControlActions() = default;

    // Metronome control and tap tempo
    virtual bool isMetronomeEnabled() const = 0;
    virtual void setMetronomeEnabled (bool on, int forceSequence) = 0;
    virtual void tapTempoAction() = 0;
    virtual void setMetronomeAutoAdvance (bool on) = 0;
    virtual void setTempo (double bpm) = 0;
    virtual void updateMetronomeViews() = 0;

    // Metronome groups, presets and sequence items
    virtual void setCurrentMetronomeGroup (int index) = 0;
    virtual void loadMetronomePresetWithIndex (int index) = 0;
    virtual void setMetronomeSequenceIndex (int index) = 0;

    // Recording and playback
    virtual bool isRecording() const = 0;
    virtual void startRecording() = 0;
    virtual void startRecordingTone() = 0;
    virtual void stopRecording() = 0;
    /** The playback transport exists and plays. */
    virtual bool isPlaybackPlaying() const = 0;
    virtual void startPlayback() = 0;
    virtual void pausePlayback() = 0;

    // Tone-generator voices
    virtual bool isSustained() const = 0;
    virtual void setSustained (bool on) = 0;
    virtual void retriggerActiveNotes (float semitones) = 0;

    // Manual exercise, generated exercises and tuning
    /** The manual exercise holds sounding notes. */
    virtual bool hasManualExerciseNotes() const = 0;
    virtual void manualAECSetActive (bool on) = 0;
    virtual void doManualAecTransposeWithDirection (int direction) = 0;
    virtual void commitDroneSequencerSettings() = 0;
    /** Both pitch detectors get the temperament switch and the key of the settings. */
    virtual void sendKeyToDetectors() = 0;
    virtual void updatedReferenceFreq() = 0;
    virtual void setUseCustomTemperament (bool on) = 0;
};
