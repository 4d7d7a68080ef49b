/*
 * Works out the program's folders anew at each call from a base location: the override root if one
 * is set, else the root from the environment, else the system's folder for the user. An empty
 * juce::File stands for "not set", so clearing an override means storing one. Of the lookups, only
 * the recordings one creates its folder.
 */
#include "state/DataFolders.h"

namespace
{
// Message-thread state; the overrides are set once by a test before any lookup.
juce::File& overrideRoot()
{
    // A function-local static is built on first use, so even a lookup from another file's static
    // initialiser finds it ready.
    static juce::File root;
    return root;
}

juce::File& assetsOverride()
{
    static juce::File assets;
    return assets;
}

juce::File environmentRoot()
{
    auto value = juce::SystemStats::getEnvironmentVariable (DataFolders::rootEnvironmentVariable, {});
    // An unset or relative value counts as no root, because juce::File expects an absolute path.
    return juce::File::isAbsolutePath (value) ? juce::File (value) : juce::File();
}

juce::File effectiveRoot()
{
    if (overrideRoot() != juce::File())
        return overrideRoot();
    return environmentRoot();
}
} // namespace

juce::File DataFolders::getApplicationDataBase()
{
    auto root = effectiveRoot();
    if (root != juce::File())
        return root.getChildFile ("appdata");
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File DataFolders::getMusicBase()
{
    auto root = effectiveRoot();
    if (root != juce::File())
        return root.getChildFile ("Music");
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory);
}

juce::File DataFolders::getDataFolder()
{
    return getApplicationDataBase().getChildFile (folderName);
}

juce::File DataFolders::getExportFolder()
{
    return getDataFolder().getChildFile (exportFolderName);
}

juce::File DataFolders::getRecordingsFolder()
{
    auto folder = getMusicBase().getChildFile (folderName);
    if (!folder.isDirectory())
        folder.createDirectory();
    // Returned even if the creation failed, so a caller cannot take the folder's existence for
    // granted.
    return folder;
}

juce::File DataFolders::getAssetsFolder()
{
    if (assetsOverride() != juce::File())
        return assetsOverride();

    // Installed: the assets folder beside the executable, or share/mv-tuner/assets
    // next to its bin folder. During development: the build tree's assets.
    auto exeDir = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    // The first existing folder wins: for /opt/tuner/bin/app that is /opt/tuner/bin/assets, then
    // /opt/tuner/share/mv-tuner/assets. The path returned when neither exists is not checked.
    for (auto candidate : { exeDir.getChildFile (assetsFolderName),
                            exeDir.getSiblingFile ("share").getChildFile ("mv-tuner").getChildFile (assetsFolderName) })
        if (candidate.isDirectory())
            return candidate;

#ifdef MV_BUILD_ASSETS_DIR
    return juce::File (MV_BUILD_ASSETS_DIR);
#else
    return exeDir.getChildFile (assetsFolderName);
#endif
}

void DataFolders::setOverrideRoot (const juce::File& root)
{
    overrideRoot() = root;
}

void DataFolders::setAssetsFolderOverride (const juce::File& assets)
{
    assetsOverride() = assets;
}

void DataFolders::clearOverrides()
{
    overrideRoot() = juce::File();
    assetsOverride() = juce::File();
}
