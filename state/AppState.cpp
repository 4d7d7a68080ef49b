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

    recordingsRootUrl = juce::URL (DataFolders::getRecordingsFolder());
    browseFolderUrl = recordingsRootUrl;

    auto exportFolder = DataFolders::getExportFolder();
    exportFolder.createDirectory();
    exportFolderPath = exportFolder.getFullPathName();
}
