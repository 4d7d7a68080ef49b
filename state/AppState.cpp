#include "state/AppState.h"

#include "state/DataFolders.h"

JUCE_IMPLEMENT_SINGLETON (AppState)

AppState::AppState() = default;

AppState::~AppState()
{
    clearSingletonInstance();
}

void AppState::resolveFolders()
{
    auto data = DataFolders::getDataFolder();
    data.createDirectory();
    dataFolderPath = data.getFullPathName();
    supportFolderPath = dataFolderPath;

    assetsFolderPath = DataFolders::getAssetsFolder().getFullPathName();
    resourceAssetsFolderPath = assetsFolderPath;

    // Two fresh URLs rather than a copy: copy-assigning a juce::URL copies its empty
    // post data with memcpy from a null pointer, which the sanitizers stop at.
    const auto recordings = DataFolders::getRecordingsFolder();
    recordingsRootUrl = juce::URL (recordings);
    browseFolderUrl = juce::URL (recordings);

    auto exportFolder = DataFolders::getExportFolder();
    exportFolder.createDirectory();
    exportFolderPath = exportFolder.getFullPathName();
}
