/*
 * Stands in for the controller behind the preferences page and keeps the page's requests in public
 * lists and counters, which a test reads after driving the page. Two fields also steer the page:
 * diagnosticText is the report it gets back, and checkRunning turns true with the first update
 * check and stays so until a test clears it. The page takes ownership, so a test's pointer ends
 * with the page.
 */
#pragma once

#include "app/PreferencesActions.h"
#include "state/AppState.h"

#include <vector>

namespace shelltest
{
/** Records what the page asks of the controller; the reference pitch is stored
    as the controller stores it, Link is only recorded. */
struct RecordingActions : PreferencesActions
{
    void setAReferenceHz (double hz) override
    {
        references.push_back (hz);
        AppState::getInstance()->config.reference_freq = hz;
    }
    void setAbletonLinkEnabled (bool on) override { links.push_back (on); }
    void saveMainConfig() override { ++saves; }
    void shareFile (const juce::String& path, const juce::String& mimeType) override
    {
        shared.push_back ({ path, mimeType });
    }
    void launchURLInAlert (const juce::String& url, const juce::String& title) override
    {
        documents.push_back ({ url, title });
    }
    bool openLink (const juce::String& link) override
    {
        links_opened.add (link);
        // Every link counts as opened, so what the page does after a failed opening is not
        // exercised.
        return true;
    }
    juce::String getDiagnosticText() override { return diagnosticText; }
    void showAudioSettingsDialog() override { ++audioSettingsDialogs; }
    bool isUpdateCheckRunning() override { return checkRunning; }
    void startUpdateCheck (bool reportAll) override
    {
        checkRunning = true;
        updateChecks.push_back (reportAll);
    }

    std::vector<double> references;
    std::vector<bool> links;
    int saves = 0;
    std::vector<std::pair<juce::String, juce::String>> shared, documents;
    juce::StringArray links_opened;
    juce::String diagnosticText;
    int audioSettingsDialogs = 0;
    bool checkRunning = false;
    std::vector<bool> updateChecks;
};
} // namespace shelltest
