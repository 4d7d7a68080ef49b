// The preferences' taps: sub-pages, the users' guide, outside links and the
// one-shot actions.
#include "app/PreferencesAnalysisOptionsView.h"
#include "app/PreferencesAudioOptionsView.h"
#include "app/PreferencesCreditsView.h"
#include "app/PreferencesLanguageView.h"
#include "app/PreferencesMainView.h"
#include "app/PreferencesNotationView.h"
#include "model/WholeFileWriter.h"
#include "pages/analysis/RecordPlaybackView.h"
#include "pages/metronome/MetronomeConfigMainView.h"
#include "pages/settings/MidiSettingsView.h"
#include "pages/settings/RemoteControlCommandsView.h"
#include "pages/tuner/TemperamentChooserEditor.h"
#include "state/AppState.h"
#include "widgets/AlertBoxes.h"
#include "widgets/NumericEntryView.h"

// An id without a case of its own falls to the default and is tried as a sub-page, so a new
// sub-page needs a case only in makeSubPage. An id known to neither switch does nothing.
void PreferencesMainView::configurationRowViewSelected (ConfigurationRowView* row)
{
    if (row == nullptr)
        return;
    // May be null, so the two cases that use it check first and otherwise drop the tap.
    auto* services = AppState::getInstance()->mainComponentServices;

    switch (row->rowId)
    {
    case usersGuideRow:
        openUsersGuide();
        break;
    case referenceRow:
        NumericEntryView::launchEntry (referenceValue, row, false, true, true);
        break;
    case viewStreaksRow:
        if (services != nullptr)
            services->showOnboardView (true, true, false);
        break;
    case showAllActivityRow:
        if (services != nullptr)
            services->showStatsView (true, true);
        break;
    case feedbackRow:
    case websiteRow:
    case privacyRow:
        openOutsideLink (row->rowId);
        break;
    case factoryResetRow:
        askFactoryReset();
        break;
    case debugInfoRow:
        sendDebugInformation();
        break;
    case checkUpdateNowRow:
        checkForUpdateNow();
        break;
    default:
        pushSubPage (row->rowId);
        break;
    }
}

// Hands the caller a newly built page to own, or nullptr for an id that has no page, which
// pushSubPage takes as nothing to open.
std::unique_ptr<ConfigBaseView> PreferencesMainView::makeSubPage (int rowId)
{
    switch (rowId)
    {
    case temperamentRow:
        return std::make_unique<TemperamentChooserEditor>();
    case notationRow:
        return std::make_unique<PreferencesNotationView>();
    case analysisOptionsRow:
        return std::make_unique<PreferencesAnalysisOptionsView>();
    case audioOptionsRow:
        return std::make_unique<PreferencesAudioOptionsView>();
    case languageRow:
        return std::make_unique<PreferencesLanguageView>();
    case creditsRow:
        return std::make_unique<PreferencesCreditsView>();
    case metronomeOptionsRow:
        return std::make_unique<MetronomeConfigMainView>();
    case browseRecordingsRow:
        return std::make_unique<RecordPlaybackView> (true, true);
    case remoteControlRow:
        return std::make_unique<RemoteControlCommandsView>();
    case midiSettingsRow:
        return std::make_unique<MidiSettingsView>();
    default:
        return nullptr;
    }
}

void PreferencesMainView::pushSubPage (int rowId)
{
    // Each tap builds the page anew; the navigation shell fills and lays it out.
    if (auto page = makeSubPage (rowId))
        pushBaseView (std::move (page));
}

void PreferencesMainView::openUsersGuide()
{
    const auto path = AppState::getInstance()->usersGuidePath;
    // juce::File expects an absolute path, so an unset or relative one ends here and the tap does
    // nothing.
    if (path.isEmpty() || !juce::File::isAbsolutePath (path))
        return;
    actions->launchURLInAlert (juce::URL (juce::File (path)).toString (false), "User Guide");
}

// Every id other than feedbackRow and websiteRow gets the privacy address, so a further link row
// needs its own branch here as well as a case in the switch above.
void PreferencesMainView::openOutsideLink (int rowId)
{
    const auto& settings = AppState::getInstance()->config;
    juce::String link;
    if (rowId == feedbackRow)
    {
        // Tested before the prefix goes on: a bare "mailto:" would pass the isNotEmpty check below
        // and be opened. An address of blanks counts as unset.
        if (settings.support_address.trim().isNotEmpty())
            link = "mailto:" + settings.support_address.trim();
    }
    else
    {
        link = (rowId == websiteRow ? settings.website_address : settings.privacy_address).trim();
    }
    if (link.isNotEmpty())
        actions->openLink (link);
}

void PreferencesMainView::askFactoryReset()
{
    // The answer arrives in a callback that may run after the page has been deleted, so it holds a
    // weak reference rather than this.
    juce::WeakReference<PreferencesMainView> page (this);
    AlertBoxes::showOkCancel (juce::MessageBoxIconType::NoIcon, TRANS ("Confirm Reset All Options"), {},
                              TRANS ("Reset Options"), TRANS ("Cancel"), this,
                              [page] (int result)
                              {
                                  // Any result but 1 leaves the settings alone, and so does an
                                  // answer that comes when the page is gone.
                                  if (result != 1 || page == nullptr)
                                      return;
                                  // The order matters: the defaults must be in the config before
                                  // it is saved, and the page is updated last so that it works
                                  // from the new values.
                                  AppState::getInstance()->config.setOptionsToDefaults();
                                  page->actions->saveMainConfig();
                                  page->updateState();
                              });
}

// Returns the file written, or an empty juce::File on any failure, which sendDebugInformation
// takes as nothing to share.
juce::File PreferencesMainView::writeDebugInformation (const juce::String& text)
{
    const auto exportPath = AppState::getInstance()->exportFolderPath;
    if (!juce::File::isAbsolutePath (exportPath))
        return {};
    const juce::File folder (exportPath);
    // createDirectory also makes missing parent folders.
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return {};

    // All line ends become "\n" first, then "\r\n". Replacing "\n" at once would turn an existing
    // "\r\n" into "\r\r\n". For example "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    const auto crlf = text.replace ("\r\n", "\n").replace ("\r", "\n").replace ("\n", "\r\n");
    const auto file = folder.getChildFile (debugInfoFileName);
    // The size is counted in UTF-8 bytes, not characters, since a character outside ASCII takes
    // more than one; the closing NUL is not counted.
    if (!WholeFileWriter::writeBytes (crlf.toRawUTF8(), crlf.getNumBytesAsUTF8(), file))
        return {};
    return file;
}

void PreferencesMainView::sendDebugInformation()
{
    const auto file = writeDebugInformation (actions->getDiagnosticText());
    if (file != juce::File())
        actions->shareFile (file.getFullPathName(), "text/plain");
}

void PreferencesMainView::checkForUpdateNow()
{
    // A tap while a check is running is dropped, so two never overlap from here.
    if (actions->isUpdateCheckRunning())
        return;
    actions->startUpdateCheck (true);
}
