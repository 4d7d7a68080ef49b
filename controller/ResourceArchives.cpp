#include "controller/ResourceArchives.h"

#include "model/WholeFileWriter.h"

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

constexpr const char* archiveWildcard = "*.zip";

bool stopRequested (const ResourceArchives::StopTest& shouldStop)
{
    return shouldStop != nullptr && shouldStop();
}

bool nameStartsWith (const juce::String& name, const juce::String& start)
{
    return juce::File::areFileNamesCaseSensitive() ? name.startsWith (start) : name.startsWithIgnoreCase (start);
}

/** Files directly in a folder, hidden ones included, sorted by name so every start
    works through them in the same order. */
juce::Array<juce::File> sortedChildren (const juce::File& folder, int whatToLookFor, const juce::String& wildcard)
{
    auto found = folder.findChildFiles (whatToLookFor, false, wildcard, juce::File::FollowSymlinks::no);
    found.sort();
    return found;
}

/** The entry's path as a list of names inside the target, or nothing when it is
    absolute or climbs out. Zip writers on some systems separate with backslashes. */
std::optional<juce::StringArray> entryPathParts (const juce::String& entryName)
{
    const auto path = entryName.replaceCharacter ('\\', '/');
    if (path.startsWithChar ('/') || (path.length() >= 2 && path[1] == ':'))
        return std::nullopt;
    juce::StringArray parts;
    parts.addTokens (path, "/", {});
    parts.removeEmptyStrings();
    parts.removeString (".");
    if (parts.isEmpty() || parts.contains (".."))
        return std::nullopt;
    return parts;
}

/** True when no folder between target (included) and the entry's own name is a
    symbolic link, so nothing written for the entry can land elsewhere. */
bool pathStaysInside (const juce::File& target, const juce::StringArray& parts)
{
    auto folder = target;
    for (int i = 0; i < parts.size(); ++i)
    {
        if (folder.isSymbolicLink())
            return false;
        if (i == parts.size() - 1)
            break;
        folder = folder.getChildFile (parts[i]);
    }
    return true;
}

enum class EntryResult
{
    written,
    refused, // unsafe: not written, on purpose
    failed
};

EntryResult extractEntry (juce::ZipFile& zip, int index, const juce::File& target)
{
    const auto* entry = zip.getEntry (index);
    const auto parts = entryPathParts (entry->filename);
    if (entry->isSymbolicLink || !parts || !pathStaysInside (target, *parts))
        return EntryResult::refused;

    auto file = target;
    for (const auto& part : *parts)
        file = file.getChildFile (part);
    if (!file.isAChildOf (target))
        return EntryResult::refused;

    const bool isFolder = entry->filename.endsWithChar ('/') || entry->filename.endsWithChar ('\\');
    if (isFolder)
        return file.createDirectory().wasOk() ? EntryResult::written : EntryResult::failed;
    if (!file.getParentDirectory().createDirectory().wasOk() || file.isDirectory())
        return EntryResult::failed;

    if (entry->uncompressedSize > ResourceArchives::maxEntryBytes)
        return EntryResult::refused;
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    if (in == nullptr)
        return EntryResult::failed;
    juce::MemoryOutputStream bytes;
    const auto read = bytes.writeFromInputStream (*in, ResourceArchives::maxEntryBytes + 1);
    // A damaged entry inflates to fewer (or more) bytes than its header promised.
    if (read != entry->uncompressedSize)
        return EntryResult::failed;
    return WholeFileWriter::writeBytes (bytes.getData(), bytes.getDataSize(), file) ? EntryResult::written
                                                                                    : EntryResult::failed;
}

void unpackBundledArchive (const juce::File& archive, const juce::File& dataFolder,
                           const ResourceArchives::StopTest& shouldStop)
{
    const auto name = archive.getFileNameWithoutExtension();
    const auto target = dataFolder.getChildFile (name);
    const auto versioned = ResourceArchives::parseVersionedName (name);
    if (!versioned)
    {
        ResourceArchives::extract (archive, target, shouldStop);
        return;
    }

    bool newerExists = false;
    for (const auto& folder : dataFolder.findChildFiles (juce::File::findDirectories | juce::File::ignoreHiddenFiles,
                                                         false, "*", juce::File::FollowSymlinks::yes))
    {
        const auto folderName = folder.getFileNameWithoutExtension();
        if (!nameStartsWith (folder.getFileName(), versioned->stem) || folderName == name)
            continue;
        if (const auto other = ResourceArchives::parseVersionedName (folderName);
            other && other->stem == versioned->stem)
        {
            if (other->version > versioned->version)
                newerExists = true;
            else
                ResourceArchives::deleteWithoutFollowingLinks (folder);
        }
        else if (folderName == versioned->stem && !folder.isSymbolicLink())
        {
            // An unversioned copy from before the sounds carried versions.
            ResourceArchives::deleteWithoutFollowingLinks (folder);
        }
    }

    if (newerExists || target.exists() || target.isSymbolicLink())
        return;
    // Left by a start that ended while unpacking, or made now.
    const auto unpacking = dataFolder.getChildFile ("." + name + ".unpacking");
    ResourceArchives::deleteWithoutFollowingLinks (unpacking);
    if (ResourceArchives::extract (archive, unpacking, shouldStop) == ResourceArchives::Outcome::failed ||
        !unpacking.moveFileTo (target))
        ResourceArchives::deleteWithoutFollowingLinks (unpacking);
}
} // namespace

std::optional<ResourceArchives::VersionedName> ResourceArchives::parseVersionedName (const juce::String& name)
{
    const auto length = name.length();
    if (length < 6 || name[length - 5] != '_' || name[length - 4] != 'v')
        return std::nullopt;
    const auto digits = name.getLastCharacters (3);
    return VersionedName{ name.dropLastCharacters (5), digits.containsOnly ("0123456789") ? digits.getIntValue() : 0 };
}

void ResourceArchives::unpackBundledArchives (const juce::File& assetsFolder, const juce::File& dataFolder,
                                              const StopTest& shouldStop)
{
    for (const auto& archive : sortedChildren (assetsFolder, juce::File::findFiles, archiveWildcard))
    {
        if (stopRequested (shouldStop))
            return;
        unpackBundledArchive (archive, dataFolder, shouldStop);
    }
}

void ResourceArchives::unpackDroppedArchives (const juce::File& dataFolder, const StopTest& shouldStop)
{
    for (const auto& archive : sortedChildren (dataFolder, juce::File::findFiles, archiveWildcard))
    {
        if (stopRequested (shouldStop))
            return;
        const auto target = dataFolder.getChildFile (archive.getFileNameWithoutExtension());
        if (target.isDirectory() || target.isSymbolicLink())
            deleteWithoutFollowingLinks (target);
        // An archive with entries we refused stays, as one that failed does: what it
        // holds is not all in the folder, and the user may still want it.
        if (extract (archive, target, shouldStop) == Outcome::whole)
            archive.deleteFile();
    }
}

ResourceArchives::Outcome ResourceArchives::extract (const juce::File& archive, const juce::File& target,
                                                     const StopTest& shouldStop)
{
    // A file that is no zip reads as one without entries; it counts as a failure so
    // that a dropped archive is never deleted unless something came out of it.
    juce::ZipFile zip (archive);
    if (zip.getNumEntries() == 0 || target.isSymbolicLink() || !target.createDirectory().wasOk())
        return Outcome::failed;

    auto outcome = Outcome::whole;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        if (stopRequested (shouldStop))
            return Outcome::failed;
        const auto entry = extractEntry (zip, i, target);
        if (entry == EntryResult::failed)
            return Outcome::failed;
        if (entry == EntryResult::refused)
            outcome = Outcome::partly;
    }
    return outcome;
}

bool ResourceArchives::deleteWithoutFollowingLinks (const juce::File& file)
{
    // remove_all never follows a link: a link at the top or inside is unlinked.
    std::error_code error;
    fs::remove_all (fs::path (file.getFullPathName().toStdString()), error);
    return !error;
}

juce::File ResourceArchives::findUsersGuide (const juce::File& dataFolder)
{
    juce::File guide;
    for (const auto& folder : sortedChildren (dataFolder, juce::File::findDirectories, usersGuideFolderWildcard))
    {
        const auto candidate = folder.getChildFile (usersGuideFileName);
        if (candidate.existsAsFile())
            guide = candidate;
    }
    return guide;
}
