#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** The file work of handing exported files to the user: the zip archive of several
    exported files, and the move of an exported file to the place the user chose in
    the save dialog. Touches files only; any thread. */
class ExportFiles
{
public:
    struct ArchiveEntry
    {
        juce::File file;
        juce::String storedName; // with "/" separators
    };

    /** The entries of an archive of the listed paths, sorted by stored name: a file
        under its own name; every file inside a listed folder (at any depth, hidden
        files and folders left out, links to folders not followed) under its path
        relative to that folder's own parent, so its name begins with the folder's
        name and never climbs with "..". Paths that name nothing are left out. */
    static std::vector<ArchiveEntry> collectEntries (const juce::StringArray& paths);

    /** "MVXExported" + name + "Files.zip" in the export folder: the importer knows
        such archives by the "MVXExported" in their name. */
    static juce::File getArchiveFile (const juce::File& exportFolder, const juce::String& name);

    /** Writes the entries into a zip archive (deflate, CRC-32), whole or not at all.
        False, with no archive written, when there are no entries or one of them
        cannot be read. */
    static bool writeArchive (const std::vector<ArchiveEntry>& entries, const juce::File& archive);

    /** Moves the exported file to the place chosen in the save dialog: into a chosen
        folder under the first free name; otherwise to the chosen file, replacing a
        file there. With keepExtension (a single exported file) a chosen name typed
        without extension becomes the first free name of that name with the exported
        file's extension, beside it. The exported file's new place, or a
        nonexistent file when it could not be moved (it then stays where it was).
        With keepSource the file is copied there instead and stays where it was. */
    static juce::File moveToChosenPlace (const juce::File& exported, const juce::File& chosen, bool keepExtension,
                                         bool keepSource = false);

    static constexpr int compressionLevel = 6; // zlib's own default balance of size and speed
};
