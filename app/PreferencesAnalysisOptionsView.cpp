/*
 * Builds the page's rows from two tables and carries out what they ask for. The same toggle table
 * drives building, showing and storing, so a switch is tied to its setting in one place. Tool rows
 * arrive in configurationRowViewSelected, which runs the static operations, asks the bridge to
 * browse for an import or opens the reset confirmation. The store and the controller are looked up
 * in AppState at each use and may be null, so each operation checks them.
 */
#include "app/PreferencesAnalysisOptionsView.h"

#include "controller/ActionBridge.h"
#include "controller/ConfigFileStore.h"
#include "state/AppState.h"
#include "state/StatsManager.h"
#include "widgets/GenericItemChooser.h"

namespace
{
using Page = PreferencesAnalysisOptionsView;

constexpr juce::uint32 backgroundColour = 0xff1a1a1a;
constexpr const char* databaseMimeType = "application/vnd.sqlite3";

struct ToggleSpec
{
    int rowId;
    const char* title;
    int gap;
    // Names a member of MVConfig rather than a value, so the constexpr table can be built before
    // any config exists; config.*setting then reads or writes it in the live config.
    bool MVConfig::*setting;
};

constexpr ToggleSpec toggleSpecs[] = {
    { Page::analyzePlaybackRow, NEEDS_TRANS ("Analyze File Playback"), 12, &MVConfig::analyze_playback },
    { Page::filledSpectralPlotRow, NEEDS_TRANS ("Filled Spectral Plot"), 1, &MVConfig::filled_spectral_plot },
    { Page::tenthCentRow, NEEDS_TRANS ("Show 1/10 Cents"), 1, &MVConfig::show_tenth_cent },
};

struct ToolSpec
{
    int rowId;
    const char* title;
    int gap;
    float titleShare;
};

constexpr ToolSpec toolSpecs[] = {
    { Page::recalculateStreaksRow, NEEDS_TRANS ("Recalculate Streaks"), 20, 0.9f },
    { Page::exportDatabaseRow, NEEDS_TRANS ("Export Statistics Database"), 1, 0.4f },
    { Page::importDatabaseRow, NEEDS_TRANS ("Import Statistics Database"), 1, 0.4f },
    { Page::resetStatisticsRow, NEEDS_TRANS ("Reset Statistics"), 15, 0.9f },
};

StatsManager* store()
{
    return AppState::getInstance()->statsManager;
}

ActionBridge* controller()
{
    return AppState::getInstance()->actionBridge;
}

void saveBookkeeping()
{
    if (auto* bridge = controller())
        bridge->saveStatsConfig();
}
} // namespace

PreferencesAnalysisOptionsView::PreferencesAnalysisOptionsView()
{
    title = TRANS ("Analysis Options");
    shortTitle = TRANS ("Analysis");

    for (const auto& spec : toggleSpecs)
        addToggleButtonRow (spec.rowId, juce::translate (spec.title), spec.gap, 0);
    for (const auto& spec : toolSpecs)
    {
        addLabelRow (spec.rowId, juce::translate (spec.title), spec.gap, 0, spec.titleShare);
        getRowById (spec.rowId)->setDisclosureType (ConfigurationRowView::DisclosureNone);
    }

    updateState();
    updateLayout();
}

PreferencesAnalysisOptionsView::~PreferencesAnalysisOptionsView() = default;

void PreferencesAnalysisOptionsView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void PreferencesAnalysisOptionsView::updateState()
{
    const auto& config = AppState::getInstance()->config;
    for (const auto& spec : toggleSpecs)
        getToggleButtonById (spec.rowId)->setToggleState (config.*spec.setting, juce::dontSendNotification);
}

void PreferencesAnalysisOptionsView::buttonClicked (juce::Button* button)
{
    const int rowId = getRowIdOfControl (button);
    for (const auto& spec : toggleSpecs)
        if (spec.rowId == rowId)
            AppState::getInstance()->config.*spec.setting = button->getToggleState();
}

void PreferencesAnalysisOptionsView::configurationRowViewSelected (ConfigurationRowView* row)
{
    // An id alone does not prove that the row is this page's, so looking it up here must give the
    // same row; a foreign row with id 7 must not reach the reset.
    if (row == nullptr || getRowById (row->rowId) != row)
        return;
    switch (row->rowId)
    {
    case recalculateStreaksRow:
        recalculateStreaks();
        break;
    case exportDatabaseRow:
        exportDatabase();
        break;
    case importDatabaseRow:
        // Unlike the other tools, this only asks for the browsing to start; no bookkeeping is
        // saved here.
        if (auto* bridge = controller())
            bridge->browseForStatisticsDatabase();
        break;
    case resetStatisticsRow:
        confirmReset (*row);
        break;
    default:
        break;
    }
}

void PreferencesAnalysisOptionsView::recalculateStreaks()
{
    if (auto* stats = store(); stats != nullptr && stats->isDatabaseOpen())
    {
        StreakStatsResults results;
        stats->recalculateStreaks (results);
    }
    // Runs even when the database is closed and no streaks were rebuilt.
    saveBookkeeping();
}

void PreferencesAnalysisOptionsView::resetStatistics()
{
    if (auto* stats = store())
        stats->resetStatistics();
    saveBookkeeping();
}

juce::File PreferencesAnalysisOptionsView::exportDatabase()
{
    auto* bridge = controller();
    auto* stats = store();
    // The bridge is needed both for the file's place and for sharing. A null store is allowed, as
    // the file can be copied without a checkpoint.
    if (bridge == nullptr || bridge->configFiles == nullptr)
        return {};
    const auto database = bridge->configFiles->getFile (ConfigFileStore::FileId::statsDatabase);
    const auto copy = database.getSiblingFile (exportFileName);

    const auto copyWhole = [&] { return database.existsAsFile() && ConfigFileStore::copyFile (database, copy); };
    bool copied = false;
    if (stats != nullptr)
    {
        // Held across the checkpoint and the copy: no record may be written, and no
        // checkpoint run, between the log being emptied into the file and the file
        // being read.
        const juce::ScopedLock sl (stats->getLock());
        // The copy takes the main file alone, so records still in the log would be lacking from
        // stats.db without this step.
        stats->checkpointDatabase();
        copied = copyWhole();
    }
    else
    {
        copied = copyWhole();
    }
    if (!copied)
        return {};
    // Reached only after a successful copy, so a stats.db left from an earlier export is not
    // offered when this one fails.
    bridge->shareFile (copy.getFullPathName(), databaseMimeType);
    return copy;
}

void PreferencesAnalysisOptionsView::confirmReset (ConfigurationRowView& row)
{
    juce::Array<GenericItemChooserItem> items;
    items.add (GenericItemChooserItem (TRANS ("Confirm Statistics Reset")));
    GenericItemChooser::launchPopupChooser (
        items, getLocalArea (&row, row.getLocalBounds()), this,
        [page = juce::WeakReference<PreferencesAnalysisOptionsView> (this)] (GenericItemChooser*, int index)
        {
            // resetStatistics is static, so the null test does not guard an access to the page: it
            // drops the answer if the page has gone. Index 0 is the sole item; any other index
            // means nothing was confirmed.
            if (page != nullptr && index == 0)
                resetStatistics();
        },
        -1);
}
