// Saving the settings files. Each save does nothing before initState has read the
// files: writing then would replace the user's files with the factory settings.
#include "controller/ActionBridge.h"
#include "engine/PatchConfig.h"
#include "engine/PatchConfigManager.h"
#include "state/AppState.h"
#include "state/StatsManager.h"

void ActionBridge::saveAllConfig()
{
    if (configFiles == nullptr)
        return;
    auto& state = *AppState::getInstance();

    if (state.currentPatch != nullptr && state.patchConfigManager != nullptr &&
        !state.patchConfigManager->userFolder.empty())
    {
        const juce::File patchFolder (juce::String (state.patchConfigManager->userFolder));
        configFiles->noteWritten (
            ConfigFileStore::writeDefaultPatch (*state.currentPatch, patchFolder),
            patchFolder.getChildFile (ConfigFileStore::getFileName (ConfigFileStore::FileId::defaultPatch)));
    }

    storeFileMetadata();
    savePrefs();
    saveDroneSequencePresets();
    if (state.tuningManager != nullptr)
        configFiles->writeUserTemperaments (*state.tuningManager);
    saveStatsConfig();
    saveMetPresets();
    saveMainConfig();

    // Without a device manager the engine never ran and the file keeps the state it
    // was read with. A user who never chose a device has none to keep either.
    if (deviceManager != nullptr)
    {
        keepDeviceChoice();
        if (savedDeviceState != nullptr)
            configFiles->writeDeviceState (*savedDeviceState);
    }
}

void ActionBridge::savePrefs()
{
    if (configFiles != nullptr)
        configFiles->writePrefs (AppState::getInstance()->prefs);
}

void ActionBridge::saveDroneSequencePresets()
{
    if (configFiles != nullptr)
        configFiles->writeDroneSequencePresets (AppState::getInstance()->config);
}

void ActionBridge::saveStatsConfig()
{
    if (auto* stats = AppState::getInstance()->statsManager; configFiles != nullptr && stats != nullptr)
        configFiles->writeStatsPrefs (*stats);
}

void ActionBridge::saveMetPresets()
{
    if (configFiles != nullptr)
        configFiles->writeMetronomePresets (AppState::getInstance()->config);
}

void ActionBridge::saveMainConfig()
{
    if (configFiles == nullptr)
        return;
    auto& config = AppState::getInstance()->config;
    config.captureLiveWindowLayout();
    configFiles->writeMainConfig (config);
}
