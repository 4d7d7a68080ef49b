#pragma once

#include <functional>
#include <juce_core/juce_core.h>

/** Extracts zip archives that come from outside (files the user imports) entry by
    entry into a target folder, so that no entry can reach beyond it.

    An entry is skipped when it is a symbolic link, when its name is not valid UTF-8,
    is absolute or has a ".." component, when it would land outside the target folder, or when the way
    to it leads through a symbolic link already in the target. Every other entry the
    filter accepts is written whole or not at all, in its folder below the target
    (folders are made as needed); an existing file of that name is replaced. Folder
    entries only make folders. Touches files only; any thread. */
class SafeZipExtractor
{
public:
    /** Decides by the entry's name (with "/" separators) whether it is extracted. */
    using EntryFilter = std::function<bool (const juce::String& entryName)>;
    /** Asked before each entry; true stops the extraction there (a failure). */
    using StopTest = std::function<bool()>;

    struct Outcome
    {
        int extracted = 0;   // files written
        int skipped = 0;     // unsafe entries left out
        bool failed = false; // a file could not be written, an entry could not be read whole,
                             // or the stop test stopped the extraction
    };

    /** Extracts the entries the filter accepts (every entry without a filter). */
    static Outcome extract (juce::ZipFile& archive, const juce::File& targetFolder, const EntryFilter& filter = {},
                            const StopTest& shouldStop = {});

    /** The entry's name with "/" separators, when it is safe to extract below any
        folder: valid UTF-8, not empty, not absolute, without a ".." component. Empty
        otherwise. */
    static juce::String safeEntryName (const juce::String& storedName);
};
