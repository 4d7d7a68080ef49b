#pragma once

#include <juce_core/juce_core.h>

/** What the preferences ask of the controller and the shell, under the
    controller's own names. ControllerPreferencesActions forwards to the
    ActionBridge held in AppState (and does nothing while there is none); tests
    put a recording double in its place, so the page can be followed without a
    network session, a save dialog or an outside program. Message thread only. */
class PreferencesActions
{
public:
    virtual ~PreferencesActions() = default;

    virtual void setAReferenceHz (double hz) = 0;
    /** Joins or leaves the Link session; stores ableton_link_enabled itself. */
    virtual void setAbletonLinkEnabled (bool on) = 0;
    virtual void saveMainConfig() = 0;
    virtual void shareFile (const juce::String& path, const juce::String& mimeType) = 0;
    /** Opens a local document in its default application. */
    virtual void launchURLInAlert (const juce::String& url, const juce::String& title) = 0;
    /** Opens a web or mail link through the argument-list opener. */
    virtual bool openLink (const juce::String& link) = 0;
    /** The controller's diagnostic text. */
    virtual juce::String getDiagnosticText() = 0;
    /** The audio device window, as the application's command opens it. */
    virtual void showAudioSettingsDialog() = 0;

    /** The release-feed check the user asked for. */
    virtual bool isUpdateCheckRunning() = 0;
    /** Starts the check at low priority; reportAllOutcomes: every result is told,
        not only a newer version. */
    virtual void startUpdateCheck (bool reportAllOutcomes) = 0;
};

/** The preferences' operations, carried out by the controller in AppState. */
class ControllerPreferencesActions : public PreferencesActions
{
public:
    void setAReferenceHz (double hz) override;
    void setAbletonLinkEnabled (bool on) override;
    void saveMainConfig() override;
    void shareFile (const juce::String& path, const juce::String& mimeType) override;
    void launchURLInAlert (const juce::String& url, const juce::String& title) override;
    bool openLink (const juce::String& link) override;
    juce::String getDiagnosticText() override;
    void showAudioSettingsDialog() override;
    bool isUpdateCheckRunning() override;
    void startUpdateCheck (bool reportAllOutcomes) override;
};
