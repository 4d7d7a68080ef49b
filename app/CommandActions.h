#pragma once

#include <juce_core/juce_core.h>

/** The controller operations the application's commands carry out, under the
    controller's own names. ControllerCommandActions forwards them to ActionBridge;
    tests put a recording double in its place, so the commands can be followed
    without dialogs, recordings, a metronome or an outside program. Message thread
    only. */
class CommandActions
{
public:
    virtual ~CommandActions() = default;

    virtual void browseForFileToImport (const juce::String& wildcards) = 0;
    virtual void showAudioSettingsDialog() = 0;

    virtual bool isRecording() const = 0;
    virtual void startRecording() = 0;
    virtual void startRecordingTone() = 0;
    virtual void stopRecording() = 0;

    virtual bool isMetronomeEnabled() const = 0;
    virtual void setMetronomeEnabled (bool on, int forceSequence) = 0;

    /** Opens a local document in its default application. */
    virtual void launchURLInAlert (const juce::String& urlOrPath, const juce::String& title) = 0;
    /** Opens a web or mail link in the desktop's browser or mail client. */
    virtual bool openLink (const juce::String& link) = 0;
};
