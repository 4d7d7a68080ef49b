#pragma once

#include <juce_core/juce_core.h>

namespace KavoAudio
{
class ScaleManager;
class TuningManager;
} // namespace KavoAudio

/** Rebuilds the string-tuning and scale catalogues from the files on disk. Each file
    is taken through CatalogueText (size limit, strict UTF-8) and its own reader;
    one that is missing, unreadable or malformed is skipped without a word.
    Message thread, once per start, before the audio engine starts. */
struct CatalogueScanner
{
    /** The string tunings of "StringTunings.json" in the assets folder replace those
        of the catalogue; false, with the catalogue unchanged, when the file is
        missing or not a JSON object. */
    static bool rescanStringTunings (const juce::File& assetsFolder, KavoAudio::TuningManager& tuning);

    /** Empties the scale catalogue (the favourites stay) and files the scales of the
        data folder, then of the assets folder (when it exists and is another
        folder): in each, the ".sxml" files at any depth, then the Scala ".scl"
        files. Then adds the favourite names of the data folder's
        "favoriteScales.sxml" that are not listed yet. */
    static void rescanScales (const juce::File& dataFolder, const juce::File& assetsFolder,
                              KavoAudio::ScaleManager& scales);

    static constexpr const char* stringTuningsFileName = "StringTunings.json";
};
