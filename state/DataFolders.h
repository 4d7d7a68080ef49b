#pragma once

#include <juce_core/juce_core.h>

/** The one place where the program's folders are resolved.

    - data folder:       <user application data>/Marovin   (settings, presets, statistics)
    - export folder:     <data folder>/export
    - recordings folder: <user Music folder>/Marovin       (created when missing)
    - assets folder:     the read-only resources installed beside the program

    Tests and benchmarks call setOverrideRoot() with a temporary folder; from then
    on every folder lies below it, so nothing touches the real home folder. The
    environment variable MV_DATA_ROOT does the same for a whole process (used when
    the application itself is started by a test).
*/
class DataFolders
{
public:
    static juce::File getDataFolder();
    static juce::File getExportFolder();
    /** Creates the folder when it is missing. */
    static juce::File getRecordingsFolder();
    static juce::File getAssetsFolder();

    /** Puts every folder below root: root/appdata/Marovin, root/Music/Marovin.
        The assets folder is unaffected (use setAssetsFolderOverride). */
    static void setOverrideRoot (const juce::File& root);
    static void setAssetsFolderOverride (const juce::File& assets);
    /** Back to the real locations (and MV_DATA_ROOT, when set). */
    static void clearOverrides();

    static constexpr const char* folderName = "Marovin";
    static constexpr const char* exportFolderName = "export";
    static constexpr const char* assetsFolderName = "assets";
    static constexpr const char* rootEnvironmentVariable = "MV_DATA_ROOT";

private:
    static juce::File getApplicationDataBase();
    static juce::File getMusicBase();
};
