// The resource archives: version rules for the bundled archives, archives dropped
// into the data folder, unsafe entries and symbolic links, and the users' guide.
#include "controller/ResourceArchives.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <map>

using namespace mvtest;

namespace
{
/** A zip of text files, path to content. */
void writeZip (const juce::File& file, const std::map<juce::String, juce::String>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& [path, content] : entries)
        builder.addEntry (new juce::MemoryInputStream (content.toRawUTF8(), content.getNumBytesAsUTF8(), true), 6, path,
                          juce::Time::getCurrentTime());
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    out.setPosition (0);
    out.truncate();
    ASSERT_TRUE (builder.writeToStream (out, nullptr));
}

void makeFolder (const juce::File& folder, const juce::String& marker = "old")
{
    folder.createDirectory();
    folder.getChildFile ("marker.txt").replaceWithText (marker);
}

juce::File unsafeArchive()
{
    return getFixturesFolder().getChildFile ("archives/UnsafeEntries.zip");
}

juce::StringArray childNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f :
         folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}

class ResourceArchivesTest : public ::testing::Test
{
protected:
    TempFolder root;
    juce::File assets = root / "assets";
    juce::File data = root / "data";
    juce::File outside = root / "outside"; // nothing may ever be written or deleted here

    void SetUp() override
    {
        assets.createDirectory();
        data.createDirectory();
        makeFolder (outside, "precious");
    }

    void addBundled (const juce::String& name)
    {
        writeZip (assets.getChildFile (name + ".zip"), { { "new.txt", name } });
    }
    void unpack() { ResourceArchives::unpackBundledArchives (assets, data); }
    bool holdsNewContent (const juce::String& folder) { return data.getChildFile (folder + "/new.txt").existsAsFile(); }
};
} // namespace

TEST (ResourceArchiveNames, VersionIsTheLastThreeCharactersAfterUnderscoreV)
{
    struct Case
    {
        const char* name;
        bool versioned;
        const char* stem;
        int version;
    };
    const Case cases[] = {
        { "Strings_v012", true, "Strings", 12 },
        { "Piano_v003", true, "Piano", 3 },
        { "A_v999", true, "A", 999 },       // six characters: the shortest versioned name
        { "_v123", false, "", 0 },          // five: unversioned
        { "Piano_V003", false, "", 0 },     // the "v" is case-sensitive
        { "Piano_v03", false, "", 0 },      // two characters after "_v"
        { "Piano_vabc", true, "Piano", 0 }, // not digits: version 0
        { "Piano_v1a2", true, "Piano", 0 },
        { "Piano-v003", false, "", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto parsed = ResourceArchives::parseVersionedName (c.name);
        ASSERT_EQ (parsed.has_value(), c.versioned);
        if (parsed)
        {
            EXPECT_EQ (parsed->stem, juce::String (c.stem));
            EXPECT_EQ (parsed->version, c.version);
        }
    }
}

TEST_F (ResourceArchivesTest, VersionRulesForBundledArchives)
{
    struct Case
    {
        const char* what;
        juce::StringArray existing;   // folders in the data folder before the start
        juce::StringArray afterwards; // every child of the data folder after it
        bool extracted;               // Piano_v003 holds the archive's content
    };
    const Case cases[] = {
        { "older version and unversioned copy are replaced", { "Piano_v002", "Piano" }, { "Piano_v003" }, true },
        { "a newer version wins", { "Piano_v004" }, { "Piano_v004" }, false },
        { "the same version is not unpacked again", { "Piano_v003" }, { "Piano_v003" }, false },
        { "other stems stay",
          { "Pianos_v001", "PianoBright_v009" },
          { "PianoBright_v009", "Piano_v003", "Pianos_v001" },
          true },
        { "a newer version stays while older ones go", { "Piano_v001", "Piano_v007" }, { "Piano_v007" }, false },
        { "hidden folders are not looked at", { ".Piano_v001" }, { ".Piano_v001", "Piano_v003" }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        data.deleteRecursively();
        data.createDirectory();
        for (const auto& name : c.existing)
            makeFolder (data.getChildFile (name));
        addBundled ("Piano_v003");

        unpack();

        EXPECT_EQ (childNames (data).joinIntoString (","), c.afterwards.joinIntoString (","));
        EXPECT_EQ (holdsNewContent ("Piano_v003"), c.extracted);
    }
}

TEST_F (ResourceArchivesTest, UnversionedArchivesAreUnpackedAtEveryStartOverWhatIsThere)
{
    for (const auto* name : { "Drums", "_v123" })
    {
        SCOPED_TRACE (name);
        writeZip (assets.getChildFile (juce::String (name) + ".zip"),
                  { { "new.txt", "original" }, { "a/b.txt", "deep" } });
        unpack();
        const auto file = data.getChildFile (juce::String (name) + "/new.txt");
        ASSERT_EQ (file.loadFileAsString(), "original");
        EXPECT_TRUE (data.getChildFile (juce::String (name) + "/a/b.txt").existsAsFile());

        file.replaceWithText ("changed by the user");
        data.getChildFile (juce::String (name) + "/mine.txt").replaceWithText ("kept");
        unpack();
        EXPECT_EQ (file.loadFileAsString(), "original");
        EXPECT_TRUE (data.getChildFile (juce::String (name) + "/mine.txt").existsAsFile());
    }
}

TEST_F (ResourceArchivesTest, LinksNamedLikeOldVersionsAreRemovedAsLinksOnly)
{
    // A link named like an older version goes, as the folder would, but only the
    // link: the folder it points at survives with its contents. A link named like
    // the bare stem is kept.
    ASSERT_TRUE (outside.createSymbolicLink (data.getChildFile ("Piano_v002"), true));
    ASSERT_TRUE (outside.createSymbolicLink (data.getChildFile ("Piano"), true));
    // An old version whose folder holds a link to the outside.
    makeFolder (data.getChildFile ("Piano_v001"));
    ASSERT_TRUE (outside.createSymbolicLink (data.getChildFile ("Piano_v001/shared"), true));
    addBundled ("Piano_v003");

    unpack();

    EXPECT_FALSE (data.getChildFile ("Piano_v002").isSymbolicLink());
    EXPECT_FALSE (data.getChildFile ("Piano_v002").exists());
    EXPECT_FALSE (data.getChildFile ("Piano_v001").exists());
    EXPECT_TRUE (data.getChildFile ("Piano").isSymbolicLink());
    EXPECT_TRUE (holdsNewContent ("Piano_v003"));
    EXPECT_EQ (outside.getChildFile ("marker.txt").loadFileAsString(), "precious");
}

TEST_F (ResourceArchivesTest, UnsafeEntriesAreSkippedAndTheRestExtracted)
{
    const auto target = data.getChildFile ("Unsafe");
    EXPECT_EQ (ResourceArchives::extract (unsafeArchive(), target), ResourceArchives::Outcome::partly);

    EXPECT_EQ (target.getChildFile ("ok.txt").loadFileAsString(), "fine");
    EXPECT_EQ (target.getChildFile ("sub/nested.txt").loadFileAsString(), "deep");
    // Nothing landed outside the target, and no link was made.
    EXPECT_EQ (childNames (data).joinIntoString (","), "Unsafe");
    EXPECT_EQ (childNames (root.get()).joinIntoString (","), "assets,data,outside");
    EXPECT_FALSE (target.getChildFile ("link").exists());
    EXPECT_FALSE (target.getChildFile ("sub/uplink").exists());
    EXPECT_FALSE (juce::File ("/absolute.txt").exists());
}

TEST_F (ResourceArchivesTest, NothingIsWrittenThroughALinkInTheTarget)
{
    // The unpacked folder holds a link (made by the user) to a folder elsewhere: the
    // entries below it are refused, the others extracted.
    makeFolder (data.getChildFile ("Drums"));
    ASSERT_TRUE (outside.createSymbolicLink (data.getChildFile ("Drums/sub"), true));
    writeZip (assets.getChildFile ("Drums.zip"), { { "sub/marker.txt", "overwritten" }, { "top.txt", "top" } });

    unpack();

    EXPECT_EQ (outside.getChildFile ("marker.txt").loadFileAsString(), "precious");
    EXPECT_TRUE (data.getChildFile ("Drums/top.txt").existsAsFile());

    // A target folder that is itself a link gets nothing.
    data.getChildFile ("Drums").deleteRecursively();
    ASSERT_TRUE (outside.createSymbolicLink (data.getChildFile ("Drums"), true));
    unpack();
    EXPECT_FALSE (outside.getChildFile ("top.txt").exists());
}

TEST_F (ResourceArchivesTest, DroppedArchiveReplacesItsFolderAndIsDeleted)
{
    makeFolder (data.getChildFile ("Songs"));
    writeZip (data.getChildFile ("Songs.zip"), { { "new.txt", "dropped" } });

    ResourceArchives::unpackDroppedArchives (data);

    EXPECT_EQ (childNames (data.getChildFile ("Songs")).joinIntoString (","), "new.txt");
    EXPECT_FALSE (data.getChildFile ("Songs.zip").exists());
}

TEST_F (ResourceArchivesTest, DroppedArchiveThatDidNotUnpackWholeIsKept)
{
    // Not a zip at all, and one with unsafe entries: both stay for the user.
    data.getChildFile ("Broken.zip").replaceWithText ("not a zip");
    ASSERT_TRUE (unsafeArchive().copyFileTo (data.getChildFile ("Unsafe.zip")));
    // A link named like the archive's folder is removed as a link before unpacking.
    ASSERT_TRUE (outside.createSymbolicLink (data.getChildFile ("Unsafe"), true));

    ResourceArchives::unpackDroppedArchives (data);

    EXPECT_TRUE (data.getChildFile ("Broken.zip").existsAsFile());
    EXPECT_TRUE (data.getChildFile ("Unsafe.zip").existsAsFile());
    EXPECT_FALSE (data.getChildFile ("Unsafe").isSymbolicLink());
    EXPECT_TRUE (data.getChildFile ("Unsafe/ok.txt").existsAsFile());
    EXPECT_EQ (childNames (outside).joinIntoString (","), "marker.txt");
}

TEST_F (ResourceArchivesTest, StoppedUnpackingLeavesNoHalfVersionedFolder)
{
    writeZip (assets.getChildFile ("Piano_v003.zip"), { { "a.txt", "a" }, { "b.txt", "b" }, { "c.txt", "c" } });
    int asked = 0;
    ResourceArchives::unpackBundledArchives (assets, data, [&] { return ++asked > 2; });
    EXPECT_TRUE (childNames (data).isEmpty()); // neither the folder nor its hidden work copy

    unpack();
    EXPECT_EQ (childNames (data.getChildFile ("Piano_v003")).joinIntoString (","), "a.txt,b.txt,c.txt");
}

TEST_F (ResourceArchivesTest, UsersGuideIsFoundInDocsFolders)
{
    EXPECT_EQ (ResourceArchives::findUsersGuide (data), juce::File());

    for (const auto* folder : { "docs", "docsB", "other", "docsC" })
        data.getChildFile (folder).createDirectory();
    for (const auto* folder : { "docs", "docsB", "other" })
        data.getChildFile (juce::String (folder) + "/UsersGuideAndroid.html").replaceWithText ("<html/>");
    // Last match by name; "other" does not match, "docsC" has no guide.
    EXPECT_EQ (ResourceArchives::findUsersGuide (data), data.getChildFile ("docsB/UsersGuideAndroid.html"));
}
