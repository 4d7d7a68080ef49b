#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typefaces the interface is drawn in, read once per process from the
    font files Debian installs (fonts-dejavu-core, fonts-noto-cjk) and kept for
    the life of the process.

    Each is regular weight only: bold or italic requests of the default font are
    drawn in the same face. */
class InterfaceFonts
{
public:
    enum class Face
    {
        latin,         // DejaVu Sans: Latin, Greek and Cyrillic interface text
        panScript,     // Noto Sans CJK SC: Chinese interface text, and every script of the language list
        japaneseKorean // Noto Sans CJK JP: Japanese and Korean interface text
    };

    /** The typeface, or null when its font file is missing or unreadable. */
    static juce::Typeface::Ptr get (Face face);

    /** The family name the face is looked up by inside its file. */
    static juce::String getFamilyName (Face face);

    /** Forgets how earlier texts were laid out, for a change of the interface's
        typeface. JUCE keeps the layouts of recently drawn texts under the font's
        name, style and height, not under its typeface: once the default font
        names another face, a text drawn before (digits, Latin words, the same in
        every language) would keep the old face's glyph advances under the new
        face's glyphs and show letter-spaced or overlapping. Message thread only. */
    static void forgetEarlierTextLayouts();

    /** One font of a TrueType/OpenType collection (.ttc) as a standalone font
        file, so it can be loaded by a loader that only reads a file's first
        font. A plain font file comes back unchanged for index 0. Empty when the
        data is not a well-formed font or the index is out of range. */
    static juce::MemoryBlock extractCollectionFont (const juce::MemoryBlock& data, int index);

    /** The index of the font whose family is familyName inside a font file or
        collection, or -1. */
    static int findFontIndex (const juce::MemoryBlock& data, const juce::String& familyName);
};
