#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** Limits shared by the readers of catalogue files (scales, string tunings,
    temperaments) and the one way they read a file. A catalogue file is a few
    kilobytes; anything near these limits is not one of ours and is refused before it
    is parsed, so a stray large file cannot stall the start-up or exhaust memory. */
struct CatalogueText
{
    static constexpr juce::int64 maxFileBytes = 8 * 1024 * 1024;

    /** Deepest nesting of JSON arrays and objects or XML elements a reader accepts:
        far beyond what any of the layouts uses, and far below what could exhaust
        the stack of a recursive parser. */
    static constexpr int maxNestingDepth = 64;

    /** The whole text of a file as UTF-8 (a byte-order mark dropped), or nothing when
        it is missing, larger than maxFileBytes, unreadable or not UTF-8 text. */
    static std::optional<juce::String> readFile (const juce::File& file);
};
