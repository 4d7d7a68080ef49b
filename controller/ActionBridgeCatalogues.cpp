// The catalogues rebuilt from disk once the resources are unpacked: sample sets,
// instrument patches, string tunings and scales.
#include "controller/ActionBridge.h"
#include "controller/CatalogueScanner.h"
#include "engine/PatchConfigManager.h"
#include "engine/SampleSetManager.h"
#include "model/ScaleManager.h"
#include "state/AppState.h"

void ActionBridge::rescanCatalogues()
{
    auto& state = *AppState::getInstance();

    // Patches are taken only when their sample set is known, so the sets come first.
    if (state.sampleSetManager != nullptr)
        state.sampleSetManager->rescan();
    if (state.patchConfigManager != nullptr)
        state.patchConfigManager->rescan();

    const juce::File assets (state.assetsFolderPath);
    if (state.tuningManager != nullptr && state.assetsFolderPath.isNotEmpty())
        CatalogueScanner::rescanStringTunings (assets, *state.tuningManager);

    if (state.scaleManager != nullptr && state.dataFolderPath.isNotEmpty())
        CatalogueScanner::rescanScales (juce::File (state.dataFolderPath),
                                        state.assetsFolderPath.isNotEmpty() ? assets : juce::File(),
                                        *state.scaleManager);
}
