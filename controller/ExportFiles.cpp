/*
 * Gathers listed files and folders into a zip archive, and moves or copies an exported file to a
 * chosen place. collectEntries yields the entries that writeArchive takes, and getArchiveFile
 * supplies a name for the result. moveToChosenPlace settles the final target first and only then
 * touches the disk. The functions share no state; failure comes back as false or an empty File.
 */
#include "controller/ExportFiles.h"

#include "controller/ConfigFileStore.h"
#include "model/WholeFileWriter.h"

#include <algorithm>
#include <filesystem>

namespace
{
/** Renames the file over the target; across file systems a whole copy then takes
    the place of the target before the original goes, so the target is never left
    half-written and the file is never lost. */
bool moveWhole (const juce::File& source, const juce::File& target)
{
    std::error_code error;
    // The error_code overload reports a failure instead of throwing, so a rename that cannot cross
    // file systems falls through to the copy.
    std::filesystem::rename (source.getFullPathName().toStdString(), target.getFullPathName().toStdString(), error);
    if (!error)
        return true;
    return ConfigFileStore::copyFile (source, target) && source.deleteFile();
}
} // namespace

std::vector<ExportFiles::ArchiveEntry> ExportFiles::collectEntries (const juce::StringArray& paths)
{
    std::vector<ArchiveEntry> entries;
    for (const auto& path : paths)
    {
        // juce::File expects an absolute path, so a relative one is skipped before a File is built
        // from it.
        if (!juce::File::isAbsolutePath (path))
            continue;
        const juce::File listed (path);
        if (listed.existsAsFile())
        {
            entries.push_back ({ listed, listed.getFileName() });
            continue;
        }
        if (!listed.isDirectory())
            continue;

        // Names are taken relative to the parent so that they keep the folder's own name: for the
        // listed folder /a/Sets, the file /a/Sets/x/b.txt is stored as "Sets/x/b.txt".
        const auto parent = listed.getParentDirectory();
        for (const auto& file : listed.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true, "*",
                                                       juce::File::FollowSymlinks::no))
            entries.push_back ({ file, file.getRelativePathFrom (parent).replaceCharacter ('\\', '/') });
    }
    // Folder scans come in no fixed order, so sorting makes the archive's order repeatable;
    // entries with equal stored names stay in the order they were listed.
    std::stable_sort (entries.begin(), entries.end(),
                      [] (const ArchiveEntry& a, const ArchiveEntry& b) { return a.storedName < b.storedName; });
    return entries;
}

juce::File ExportFiles::getArchiveFile (const juce::File& exportFolder, const juce::String& name)
{
    return exportFolder.getChildFile ("MVXExported" + name + "Files.zip");
}

bool ExportFiles::writeArchive (const std::vector<ArchiveEntry>& entries, const juce::File& archive)
{
    if (entries.empty())
        return false;
    juce::ZipFile::Builder builder;
    for (const auto& entry : entries)
        builder.addFile (entry.file, compressionLevel, entry.storedName);
    return WholeFileWriter::writeStreamed (archive, [&] (juce::OutputStream& out)
                                           { return builder.writeToStream (out, nullptr); });
}

juce::File ExportFiles::moveToChosenPlace (const juce::File& exported, const juce::File& chosen, bool keepExtension,
                                           bool keepSource)
{
    if (!exported.existsAsFile() || chosen == juce::File())
        return {};

    auto target = chosen;
    // If "Take.mid" is already in the chosen folder, the target becomes "Take (2).mid", so nothing
    // there is replaced.
    if (chosen.isDirectory())
        target =
            chosen.getNonexistentChildFile (exported.getFileNameWithoutExtension(), exported.getFileExtension(), true);
    else if (keepExtension && chosen.getFileExtension().isEmpty())
        target = chosen.getParentDirectory().getNonexistentChildFile (chosen.getFileName(), exported.getFileExtension(),
                                                                      true);

    // Choosing the file's present place counts as success, without copying or renaming the file
    // onto itself.
    if (target == exported)
        return target;
    if (target.isDirectory() || !target.getParentDirectory().isDirectory())
        return {};
    if (!(keepSource ? ConfigFileStore::copyFile (exported, target) : moveWhole (exported, target)))
        return {};
    return target;
}
