#pragma once

#include <functional>
#include <juce_core/juce_core.h>
#include <optional>

/** The resource archives (zip files) and the folders they unpack into: the bundled
    archives of the assets folder, which carry a version in their names, and archives
    the user drops into the data folder. Touches files only, so it runs on a pool
    worker; every operation takes a stop test that is asked between entries, so
    shut-down never waits for a large archive. */
class ResourceArchives
{
public:
    using StopTest = std::function<bool()>;

    /** A name such as "Strings_v012": at least 6 characters ending in "_v" and three
        more (case-sensitive). The version is those three characters as a decimal
        number (leading zeros allowed), 0 when any of them is not a digit; the stem is
        the name without its last five characters. */
    struct VersionedName
    {
        juce::String stem;
        int version = 0;
    };
    static std::optional<VersionedName> parseVersionedName (const juce::String& name);

    /** Unpacks every "*.zip" directly in the assets folder into the data folder's
        child of its name. An unversioned archive is unpacked at every start over
        what is there. For a versioned one the data folder's older versions of the
        same stem, and an unversioned folder named like the stem (unless that is a
        symbolic link), are deleted; it is unpacked only when no newer version is
        there and its own folder does not exist yet. A versioned folder appears
        whole or not at all: it is unpacked beside its place under a hidden name and
        renamed into place, since a later start never unpacks it again. */
    static void unpackBundledArchives (const juce::File& assetsFolder, const juce::File& dataFolder,
                                       const StopTest& shouldStop = {});

    /** Unpacks every "*.zip" dropped directly into the data folder into a fresh
        folder of its name (an existing folder of that name is deleted first) and
        deletes the archive once all of it was unpacked; an archive that could not
        be unpacked whole stays for the next start. */
    static void unpackDroppedArchives (const juce::File& dataFolder, const StopTest& shouldStop = {});

    enum class Outcome
    {
        whole,  // every entry extracted
        partly, // the unsafe entries (see extract) skipped, every other one extracted
        failed  // not a zip, a write failed or the stop test stopped it
    };

    /** Extracts the archive entry by entry into target, creating folders as needed
        and replacing existing files, each file written whole or not at all (through
        SafeZipExtractor). An entry that is a symbolic link, names an absolute path,
        climbs out with "..", or would be written through a symbolic link is skipped.
        A target that is itself a symbolic link gets nothing. */
    static Outcome extract (const juce::File& archive, const juce::File& target, const StopTest& shouldStop = {});

    /** Deletes a folder with its contents, or a file; a symbolic link (at the top or
        anywhere inside) is removed as a link and never followed. */
    static bool deleteWithoutFollowingLinks (const juce::File& file);

    /** The users' guide among the unpacked resources: "UsersGuideAndroid.html" in a
        folder "docs*" directly in the data folder (the last such folder by name
        wins); empty when there is none. */
    static juce::File findUsersGuide (const juce::File& dataFolder);

    static constexpr const char* usersGuideFileName = "UsersGuideAndroid.html";
    static constexpr const char* usersGuideFolderWildcard = "docs*";
};
