/*
 * Declares the CommandActions implementation that works on the real controller, where tests use a
 * double.
 */
#pragma once

#include "app/CommandActions.h"

/* The class holds only a reference, so this declaration is enough and users of the header need not
   include the controller's. */
class ActionBridge;

/** The commands' operations, carried out by the controller. */
class ControllerCommandActions : public CommandActions
{
public:
    /** The controller must outlive this object. */
    explicit ControllerCommandActions (ActionBridge& controller);

    void browseForFileToImport (const juce::String& wildcards) override;
    void showAudioSettingsDialog() override;
    bool isRecording() const override;
    void startRecording() override;
    void startRecordingTone() override;
    void stopRecording() override;
    bool isMetronomeEnabled() const override;
    void setMetronomeEnabled (bool on, int forceSequence) override;
    void launchURLInAlert (const juce::String& urlOrPath, const juce::String& title) override;
    bool openLink (const juce::String& link) override;

private:
    ActionBridge& bridge;
};
