#pragma once

#include "engine/SampleSetManager.h"
#include "state/DataFolders.h"

/** The build's factory sound archives unpacked once into a temporary folder and
    catalogued, as the program does at start-up. Empty when the build made none. */
inline const KavoAudio::SampleSetManager& factoryCatalogue()
{
    static juce::TemporaryFile folder;
    static KavoAudio::SampleSetManager manager;
    static bool unpacked = false;
    if (!unpacked)
    {
        unpacked = true;
        for (auto& zip : DataFolders::getAssetsFolder().findChildFiles (juce::File::findFiles, false, "*_v???.zip"))
            juce::ZipFile (zip).uncompressTo (folder.getFile().getChildFile (zip.getFileNameWithoutExtension()));
        manager.userFolder = folder.getFile().getFullPathName().toStdString();
        manager.rescan();
    }
    return manager;
}
