#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** Limits shared by the readers of catalogue files (scales, string tunings,
    temperaments) and the one way they take a file's bytes as text. A catalogue file
    is a few kilobytes; anything near these limits is not one of ours and is refused
    before it is parsed, so a stray large file cannot stall the start-up or exhaust
    memory. */
struct CatalogueText
{
    static constexpr juce::int64 maxFileBytes = 8 * 1024 * 1024;

    /** Deepest nesting of JSON arrays and objects or XML elements a reader accepts:
        far beyond what any of the layouts uses, and far below what could exhaust
        the stack of a recursive parser. */
    static constexpr int maxNestingDepth = 64;

    /** The whole text of a file, or nothing when it is missing, larger than
        maxFileBytes, unreadable or not text (see fromBytes). */
    static std::optional<juce::String> readFile (const juce::File& file);

    /** Bytes as text: a UTF-8 byte-order mark is dropped; nothing when they are more
        than maxFileBytes, hold a NUL or are not well-formed UTF-8 (overlong forms,
        surrogates and code points beyond U+10FFFF included, which juce::String
        does not handle safely). */
    static std::optional<juce::String> fromBytes (const void* data, size_t size);

    /** True when a text is within maxFileBytes and well-formed UTF-8 without NUL:
        what every reader checks before it parses. */
    static bool isAcceptable (const juce::String& text);
};
