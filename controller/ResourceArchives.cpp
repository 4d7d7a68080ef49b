#include "controller/ResourceArchives.h"

#include "controller/SafeZipExtractor.h"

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

    const auto extracted = SafeZipExtractor::extract (zip, target, {}, shouldStop);
    if (extracted.failed)
        return Outcome::failed;
    return extracted.skipped > 0 ? Outcome::partly : Outcome::whole;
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
