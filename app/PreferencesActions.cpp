/*
 * Hands the preferences' requests to the ActionBridge in AppState, and the update check to
 * LatestVersionCheckerAndUpdater. The bridge is looked up anew on each call and not kept, so one
 * registered or removed later is noticed. While it is null, the calls that need it do nothing,
 * openLink answers false and the diagnostic text is empty.
 */
#include "app/PreferencesActions.h"

#include "app/LatestVersionCheckerAndUpdater.h"
#include "controller/ActionBridge.h"
#include "state/AppState.h"

namespace
{
ActionBridge* controller()
{
    return AppState::getInstance()->actionBridge;
}

} // namespace

void ControllerPreferencesActions::setAReferenceHz (double hz)
{
    if (auto* bridge = controller())
        bridge->setAReferenceHz (hz);
}

void ControllerPreferencesActions::setAbletonLinkEnabled (bool on)
{
    if (auto* bridge = controller())
        bridge->setAbletonLinkEnabled (on);
}

void ControllerPreferencesActions::saveMainConfig()
{
    if (auto* bridge = controller())
        bridge->saveMainConfig();
}

void ControllerPreferencesActions::shareFile (const juce::String& path, const juce::String& mimeType)
{
    if (auto* bridge = controller())
        bridge->shareFile (path, mimeType);
}

void ControllerPreferencesActions::launchURLInAlert (const juce::String& url, const juce::String& title)
{
    if (auto* bridge = controller())
        bridge->launchURLInAlert (url, title);
}

bool ControllerPreferencesActions::openLink (const juce::String& link)
{
    auto* bridge = controller();
    return bridge != nullptr && bridge->linkOpener.open (link);
}

juce::String ControllerPreferencesActions::getDiagnosticText()
{
    auto* bridge = controller();
    return bridge != nullptr ? bridge->diagnosticText : juce::String();
}

void ControllerPreferencesActions::showAudioSettingsDialog()
{
    if (auto* bridge = controller())
        bridge->showAudioSettingsDialog();
}

bool ControllerPreferencesActions::isUpdateCheckRunning()
{
    // Asking must not make the checker: while none exists, no check can be running.
    auto* checker = LatestVersionCheckerAndUpdater::getInstanceWithoutCreating();
    return checker != nullptr && checker->isCheckRunning();
}

void ControllerPreferencesActions::startUpdateCheck (bool reportAllOutcomes)
{
    // getInstance makes the checker on first use, unlike the query above.
    LatestVersionCheckerAndUpdater::getInstance()->startCheck (reportAllOutcomes);
}
