/*
 * Lets tests run commands without real dialogs, audio or links. Operations append to one list in
 * call order, so a test can compare it whole; the two state queries leave no line.
 */
#pragma once

#include "app/CommandActions.h"

/** The commands' controller operations, recorded as "name argument…" lines; the
    recording and metronome states are plain fields the operations switch. */
class FakeCommandActions : public CommandActions
{
public:
    void browseForFileToImport (const juce::String& wildcards) override { calls.add ("browse " + wildcards); }
    void showAudioSettingsDialog() override { calls.add ("audioSettings"); }
    bool isRecording() const override { return recording; }
    /* Only recorded: a test that needs isRecording() to be true sets the field itself. */
    void startRecording() override { calls.add ("startRecording"); }
    void startRecordingTone() override { calls.add ("startRecordingTone"); }
    void stopRecording() override { calls.add ("stopRecording"); }
    bool isMetronomeEnabled() const override { return metronomeOn; }
    void setMetronomeEnabled (bool on, int forceSequence) override
    {
        /* The flag is written as a number: (true, 2) gives "setMetronomeEnabled 1 2". */
        calls.add ("setMetronomeEnabled " + juce::String ((int)on) + " " + juce::String (forceSequence));
        metronomeOn = on;
    }
    void launchURLInAlert (const juce::String& urlOrPath, const juce::String& title) override
    {
        calls.add ("launch " + urlOrPath + " " + title);
    }
    bool openLink (const juce::String& link) override
    {
        calls.add ("openLink " + link);
        return true;
    }

    juce::StringArray calls;
    bool recording = false;
    bool metronomeOn = false;
};
