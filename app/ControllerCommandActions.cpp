/*
 * Forwards the commands' operations to the controller one to one. It keeps no state but the
 * reference, so answers such as isRecording() are the controller's own at the moment of the call.
 */
#include "app/ControllerCommandActions.h"

#include "controller/ActionBridge.h"

ControllerCommandActions::ControllerCommandActions (ActionBridge& controller)
    : bridge (controller)
{
}

void ControllerCommandActions::browseForFileToImport (const juce::String& wildcards)
{
    bridge.browseForFileToImport (wildcards);
}

void ControllerCommandActions::showAudioSettingsDialog()
{
    bridge.showAudioSettingsDialog();
}

bool ControllerCommandActions::isRecording() const
{
    return bridge.isRecording();
}

void ControllerCommandActions::startRecording()
{
    bridge.startRecording();
}

void ControllerCommandActions::startRecordingTone()
{
    bridge.startRecordingTone();
}

void ControllerCommandActions::stopRecording()
{
    bridge.stopRecording();
}

bool ControllerCommandActions::isMetronomeEnabled() const
{
    return bridge.isMetronomeEnabled();
}

void ControllerCommandActions::setMetronomeEnabled (bool on, int forceSequence)
{
    // Both arguments go through unchanged; what forceSequence means is settled by the controller.
    bridge.setMetronomeEnabled (on, forceSequence);
}

void ControllerCommandActions::launchURLInAlert (const juce::String& urlOrPath, const juce::String& title)
{
    bridge.launchURLInAlert (urlOrPath, title);
}

bool ControllerCommandActions::openLink (const juce::String& link)
{
    // Goes through the controller's link opener, a member object, and returns its result as it is.
    return bridge.linkOpener.open (link);
}
