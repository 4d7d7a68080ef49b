#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** The interface texts the sources hand to the translation, and the check that
    every translation holds each of them.

    A text is listed when a string literal (or adjacent literals) is the whole
    argument of TRANS, juce::translate or NEEDS_TRANS; tables whose texts are
    translated where they are shown mark their literals with NEEDS_TRANS.
    Comments and the contents of other literals are skipped.

    The translations live in one folder per language, each holding fragments
    "<area>.strings" that the build joins into one resource. Every line of a
    fragment is one entry "English" = "translation", with the escapes \" \' \t
    \r and \n; keys match ignoring case, as the installed translation matches
    them. */
namespace TranslationCatalogue
{
struct SourceText
{
    juce::String text;  // as the program passes it, escapes resolved
    juce::String where; // "path/File.cpp:12", relative to the source root
};

struct Entry
{
    juce::String key, translation; // escapes resolved
    juce::String where;            // "de/shell.strings:3"
};

struct Problem
{
    juce::String language; // folder name, empty for a problem of the sources
    juce::String message;  // one line, naming the text and where it is
};

/** Every listed text of the C++ sources under root, once each (keys compared
    ignoring case, the first occurrence kept), in the order found. Skips hidden
    folders, build trees, tests/, resources/ and this tool's own folder. Texts that
    cannot be listed (a literal joined to something else inside the call, or a
    backslash, which the translation format cannot hold) are reported in problems. */
std::vector<SourceText> collectSourceTexts (const juce::File& root, std::vector<Problem>& problems);

/** The listed texts of one source file's contents. */
std::vector<SourceText> scanSource (const juce::String& contents, const juce::String& fileName,
                                    std::vector<Problem>& problems);

/** The entries of one fragment; lines that are not entries, entries without a
    translation and keys that repeat within the fragment are reported. */
std::vector<Entry> parseFragment (const juce::String& contents, const juce::String& fileName,
                                  const juce::String& language, std::vector<Problem>& problems);

/** A text as it is written between the quotes of an entry. */
juce::String escape (const juce::String& text);

/** Checks each language folder under translationsDir against the texts: a key
    repeated across the folder's fragments and a text missing from the folder
    are problems. Folders and fragments are taken in name order. */
std::vector<Problem> checkTranslations (const juce::File& translationsDir, const std::vector<SourceText>& texts);

/** The language folders under translationsDir, in name order. */
juce::Array<juce::File> languageFolders (const juce::File& translationsDir);

/** The texts a language folder lacks, in the order of texts. */
std::vector<SourceText> missingTexts (const juce::File& languageFolder, const std::vector<SourceText>& texts);

/** Entries of the folder that no listed text uses (renamed or removed texts). */
std::vector<Entry> unusedEntries (const juce::File& languageFolder, const std::vector<SourceText>& texts);
} // namespace TranslationCatalogue
