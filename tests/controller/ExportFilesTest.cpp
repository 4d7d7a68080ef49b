// Export archives and the move of an exported file to the place the user chose.
#include "controller/ExportFiles.h"

#include "controller/ZipTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace mvtest;

namespace
{
// Keeps the order of the entries, so comparing the result checks the sorting as well as the names.
juce::StringArray storedNames (const std::vector<ExportFiles::ArchiveEntry>& entries)
{
    juce::StringArray names;
    for (const auto& e : entries)
        names.add (e.storedName);
    return names;
}

// Creates missing parent folders first, so a test can name a deep path in one call.
juce::File makeFile (const juce::File& file, const juce::String& content = "x")
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (content);
    return file;
}
} // namespace

TEST (ExportArchive, FilesGoFlatAndEachFolderUnderItsOwnName)
{
    TempFolder temp;
    makeFile (temp / "export/metgroups/Warm Up.mvxmetgroup");
    makeFile (temp / "recordings/Session A/take1.wav");
    makeFile (temp / "recordings/Session A/sub/take2.wav");
    makeFile (temp / "recordings/Session A/.hidden.wav");
    makeFile (temp / "recordings/Session A/.cache/inside.wav");
    makeFile (temp / "elsewhere/deep/Other/take3.wav");

    // A file given directly loses its folders, and a folder contributes its own name plus the path
    // below it. Hidden files, the contents of hidden folders, missing paths and relative paths are
    // left out without an error. The result is sorted by stored name, not by the order given: Warm
    // Up comes first here and ends up last.
    const auto entries = ExportFiles::collectEntries (
        { (temp / "export/metgroups/Warm Up.mvxmetgroup").getFullPathName(),
          (temp / "recordings/Session A").getFullPathName(), (temp / "elsewhere/deep/Other").getFullPathName(),
          (temp / "missing.wav").getFullPathName(), "relative.wav" });

    // The second folder lies elsewhere: its names start with its own name, never "..".
    EXPECT_EQ (storedNames (entries), (juce::StringArray{ "Other/take3.wav", "Session A/sub/take2.wav",
                                                          "Session A/take1.wav", "Warm Up.mvxmetgroup" }));
}

TEST (ExportArchive, WrittenArchiveHoldsTheFilesAndNothingIsWrittenForNoEntries)
{
    TempFolder temp;
    makeFile (temp / "a.mvxex", "first");
    makeFile (temp / "Folder/b.mvxex", "second");
    // The label is placed between a fixed prefix and "Files.zip", and its space is kept.
    const auto archive = ExportFiles::getArchiveFile (temp.get(), "Temperament Export");
    EXPECT_EQ (archive.getFileName(), "MVXExportedTemperament ExportFiles.zip");

    ASSERT_TRUE (ExportFiles::writeArchive (
        ExportFiles::collectEntries ({ (temp / "a.mvxex").getFullPathName(), (temp / "Folder").getFullPathName() }),
        archive));
    juce::ZipFile zip (archive);
    // Must hold before the entries are used, because getEntry returns null for an index out of
    // range.
    ASSERT_EQ (zip.getNumEntries(), 2);
    EXPECT_EQ (zip.getEntry (0)->filename, "Folder/b.mvxex");
    EXPECT_EQ (zip.getEntry (1)->filename, "a.mvxex");
    // The caller owns the stream. It is declared after the zip and so destroyed before it, which
    // matters because the stream reads through the archive object.
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (1));
    EXPECT_EQ (in->readEntireStreamAsString(), "first");

    // With no entries writeArchive reports false and leaves no empty archive behind.
    const auto none = ExportFiles::getArchiveFile (temp.get(), "None");
    EXPECT_FALSE (ExportFiles::writeArchive ({}, none));
    EXPECT_FALSE (none.exists());
}

// A name typed in full replaces a file that has it. A name that has to be completed is never
// allowed to overwrite: Mine becomes Mine.mvxmetgroup, or Mine(2).mvxmetgroup if that is taken.
// Choosing a folder keeps the exported name and numbers it in the same way. With keepExtension off
// the typed name is used unchanged, as for Backup.
TEST (ExportMove, TheChosenPlaceDecidesTheName)
{
    struct Case
    {
        const char* label;
        const char* exported; // file name in the export folder
        const char* chosen;   // relative to the save folder; ending in "/" means an existing folder
        bool keepExtension;
        const char* existing; // a file already in the save folder, or empty
        const char* expected; // where the file ends, relative to the save folder
    };
    const Case cases[] = {
        { "plain name", "g.mvxmetgroup", "Mine.mvxmetgroup", true, "", "Mine.mvxmetgroup" },
        { "existing file replaced", "g.mvxmetgroup", "Mine.mvxmetgroup", true, "Mine.mvxmetgroup", "Mine.mvxmetgroup" },
        { "no extension keeps the file's", "g.mvxmetgroup", "Mine", true, "", "Mine.mvxmetgroup" },
        { "no extension, taken name", "g.mvxmetgroup", "Mine", true, "Mine.mvxmetgroup", "Mine(2).mvxmetgroup" },
        { "no extension, a file of that bare name stays", "g.wav", "Mine", true, "Mine", "Mine.wav" },
        { "archive: name as typed", "MVXExportedAudioFiles.zip", "Backup", false, "", "Backup" },
        { "folder: free name inside", "take.wav", "Box/", true, "Box/take.wav", "Box/take(2).wav" },
    };

    for (const auto& c : cases)
    {
        // Each case gets its own folder, so files left by one row cannot take a name in the next.
        TempFolder temp;
        const auto exported = makeFile ((temp / "export").getChildFile (c.exported), "new");
        const auto saveFolder = temp / "save";
        saveFolder.createDirectory();
        juce::String chosenName (c.chosen);
        // The trailing slash is only a marker in the table. The folder is created here, and the
        // slash is trimmed before the path is passed on, so the code under test must find out from
        // the disk that Box is a folder.
        if (chosenName.endsWithChar ('/'))
            saveFolder.getChildFile (chosenName.dropLastCharacters (1)).createDirectory();
        if (*c.existing != 0)
            makeFile (saveFolder.getChildFile (c.existing), "old");

        const auto result = ExportFiles::moveToChosenPlace (
            exported, saveFolder.getChildFile (chosenName.trimCharactersAtEnd ("/")), c.keepExtension);

        EXPECT_EQ (result.getFullPathName(), saveFolder.getChildFile (c.expected).getFullPathName()) << c.label;
        EXPECT_EQ (result.loadFileAsString(), "new") << c.label;
        EXPECT_FALSE (exported.exists()) << c.label;
        // Where the existing file is also the expected target it has been replaced, so only the
        // other rows can check that the old content survived.
        if (*c.existing != 0 && juce::String (c.existing) != c.expected)
        {
            EXPECT_EQ (saveFolder.getChildFile (c.existing).loadFileAsString(), "old") << c.label;
        }
    }
}

TEST (ExportMove, AFailedMoveLeavesTheExportedFile)
{
    TempFolder temp;
    const auto exported = makeFile (temp / "export/g.mvxmetgroup", "new");
    // The target folder does not exist and is not created for the move. Failure is reported as an
    // empty File, and the source keeps its content so the user can try again.
    EXPECT_EQ (ExportFiles::moveToChosenPlace (exported, temp / "no/such/folder/g.mvxmetgroup", true), juce::File());
    EXPECT_EQ (exported.loadFileAsString(), "new");
}
