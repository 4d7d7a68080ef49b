#pragma once

#include "model/OutsideText.h"

/** How the readers of catalogue files (scales, string tunings, temperaments) take
    their text: OutsideText's rules with a smaller size limit. A catalogue file is a
    few kilobytes; anything near the limit is not one of ours and is refused before
    it is parsed, so a stray large file cannot stall the start-up. */
struct CatalogueText
{
    static constexpr juce::int64 maxFileBytes = 8 * 1024 * 1024;

    /** Forwards to OutsideText::readTextFile with maxFileBytes. */
    static std::optional<juce::String> readFile (const juce::File& file)
    {
        return OutsideText::readTextFile (file.getFullPathName(), maxFileBytes);
    }

    /** Forwards to OutsideText::isAcceptable with maxFileBytes. */
    static bool isAcceptable (const juce::String& text) { return OutsideText::isAcceptable (text, maxFileBytes); }
};
