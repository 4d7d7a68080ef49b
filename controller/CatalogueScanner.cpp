/*
 * Fills the string tunings and the scale catalogue from files on disk. Tunings come from a single
 * file in the assets folder. Scales are gathered folder by folder, the .sxml files before the .scl
 * files, and the favourite names are read last. A scale file that yields no text or does not parse
 * is passed over, and the scan goes on with the next.
 */
#include "controller/CatalogueScanner.h"

#include "model/CatalogueText.h"
#include "model/DirectoryWalk.h"
#include "model/ScalaReader.h"
#include "model/ScaleFileReader.h"
#include "model/ScaleManager.h"
#include "model/StringTuningReader.h"

namespace
{
void fileScalesOf (const juce::File& folder, KavoAudio::ScaleManager& catalogue)
{
    for (const auto& file : DirectoryWalk::findFiles (folder, "*.sxml", true))
    {
        // The favourites list has the same form but names scales; it holds none.
        if (file.getFileName() == KavoAudio::ScaleFileReader::favouritesFileName)
            continue;
        if (const auto text = CatalogueText::readFile (file))
            if (const auto scales = KavoAudio::ScaleFileReader::readScales (*text))
                for (const auto& scale : *scales)
                    catalogue.addScale (scale);
    }

    for (const auto& file : DirectoryWalk::findFiles (folder, "*.scl", true))
        if (const auto text = CatalogueText::readFile (file))
            if (const auto scale = KavoAudio::ScalaReader::read (*text))
                catalogue.addScale (*scale);
}
} // namespace

bool CatalogueScanner::rescanStringTunings (const juce::File& assetsFolder, KavoAudio::TuningManager& tuning)
{
    const auto text = CatalogueText::readFile (assetsFolder.getChildFile (stringTuningsFileName));
    // Without text the reader is not called, so the tuning manager is left as it was and the
    // result is false.
    return text && KavoAudio::StringTuningReader::read (*text, tuning);
}

void CatalogueScanner::rescanScales (const juce::File& dataFolder, const juce::File& assetsFolder,
                                     KavoAudio::ScaleManager& scales)
{
    scales.clear();

    juce::Array<juce::File> folders{ dataFolder };
    // Adds the assets folder only when it exists and is not the data folder itself, since the same
    // files would otherwise be read twice.
    if (assetsFolder.isDirectory() && !assetsFolder.getFullPathName().equalsIgnoreCase (dataFolder.getFullPathName()))
        folders.add (assetsFolder);
    for (const auto& folder : folders)
        fileScalesOf (folder, scales);

    // Favourites are taken from the data folder alone, and a name listed twice is kept once.
    const auto favourites = dataFolder.getChildFile (KavoAudio::ScaleFileReader::favouritesFileName);
    if (const auto text = CatalogueText::readFile (favourites))
        if (const auto names = KavoAudio::ScaleFileReader::readFavouriteNames (*text))
            for (const auto& name : *names)
                scales.favouriteScaleNames.addIfNotAlreadyThere (name);
}
