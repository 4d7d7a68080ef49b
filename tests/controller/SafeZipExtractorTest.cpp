// Zips from outside unpack entry by entry and never write beyond their target.
#include "controller/SafeZipExtractor.h"

#include "controller/ZipTestSupport.h"
#include "support/TestEnvironment.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace mvtest;

// safeEntryName returns the name to use below the target, or an empty string to refuse the entry.
// Backslashes count as separators, so "sub\take.wav" comes back with a forward slash and a climb
// written with backslashes is refused too.
TEST (SafeZipExtractor, EntryNamesThatCouldLeaveTheTargetAreRefused)
{
    struct Case
    {
        const char* stored;
        const char* safe; // empty: refused
    };
    const Case cases[] = {
        { "take.wav", "take.wav" },
        { "sub/dir/take.wav", "sub/dir/take.wav" },
        { "sub\\take.wav", "sub/take.wav" },
        { "..take.wav", "..take.wav" }, // only a whole ".." component climbs
        { "../take.wav", "" },
        { "sub/../../take.wav", "" },
        { "sub\\..\\..\\take.wav", "" },
        { "/etc/take.wav", "" },
        { "\\etc\\take.wav", "" },
        { "C:/take.wav", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SafeZipExtractor::safeEntryName (c.stored), juce::String (c.safe)) << c.stored;
}

TEST (SafeZipExtractor, HostileEntriesAreSkippedAndTheRestExtracted)
{
    // The secret file lies beside the target, where an entry that climbs out or follows a link
    // could reach it. The target is created first because extract fails without it.
    TempFolder temp;
    const auto target = temp / "target";
    ASSERT_TRUE (target.createDirectory());
    const auto secret = temp / "secret.txt";
    ASSERT_TRUE (secret.replaceWithText ("secret"));

    const auto zipFile = temp / "hostile.zip";
    ASSERT_TRUE (writeZip (zipFile, { { "good.wav", "RIFF" },
                                      { "nested/deeper/ok.wav", "RIFF2" },
                                      { "folder/", "" },
                                      { "../escaped.wav", "x" },
                                      { "nested/../../escaped2.wav", "x" },
                                      { "/tmp/absolute.wav", "x" },
                                      { "link.wav", secret.getFullPathName(), true } }));

    juce::ZipFile zip (zipFile);
    const auto outcome = SafeZipExtractor::extract (zip, target);
    // Skipping an entry is not a failure. Of the seven entries two are extracted and four skipped:
    // the two that climb, the absolute path and the link. The seventh, "folder/", creates a
    // directory and is counted in neither number.
    EXPECT_FALSE (outcome.failed);
    EXPECT_EQ (outcome.extracted, 2);
    EXPECT_EQ (outcome.skipped, 4);
    EXPECT_EQ (filesBelow (target), (juce::StringArray{ "good.wav", "nested/deeper/ok.wav" }));
    EXPECT_TRUE (target.getChildFile ("folder").isDirectory());
    EXPECT_EQ (target.getChildFile ("nested/deeper/ok.wav").loadFileAsString(), "RIFF2");
    EXPECT_FALSE ((temp / "escaped.wav").exists());
    EXPECT_FALSE (juce::File ("/tmp/absolute.wav").exists());
    EXPECT_EQ (secret.loadFileAsString(), "secret");
}

TEST (SafeZipExtractor, ANameThatIsNotUtf8IsSkippedBeforeTheFilterSeesIt)
{
    // Stored names are raw bytes: one ending inside a character ("take.wa" and the
    // lead byte of a three-byte character) once made the filter read past its end.
    TempFolder temp;
    const auto target = temp / "target";
    ASSERT_TRUE (target.createDirectory());
    const auto zipFile = temp / "names.zip";
    ASSERT_TRUE (writeZip (zipFile, { { "take.wav", "RIFF" }, { "good.wav", "RIFF" } }));
    // The bad name is made by patching the finished zip in memory. One byte replaces another, so
    // the name lengths and offsets recorded in the zip stay valid.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (zipFile.loadFileAsData (bytes));
    auto* data = static_cast<char*> (bytes.getData());
    int patched = 0;
    // The bound i + 8 keeps the eight-byte comparison inside the block; index 7 is the final "v"
    // of the name.
    for (size_t i = 0; i + 8 <= bytes.getSize(); ++i)
        if (std::memcmp (data + i, "take.wav", 8) == 0)
        {
            data[i + 7] = '\xe2';
            ++patched;
        }
    // With another count, the entry would not carry the bad name in both headers and the checks
    // below would prove little.
    ASSERT_EQ (patched, 2); // the local and the central header

    // The stream reads from bytes without copying, so bytes must outlive zip; being declared
    // earlier, it does. The zip owns and deletes the stream.
    juce::ZipFile zip (new juce::MemoryInputStream (bytes, false), true);
    int filtered = 0;
    const auto outcome = SafeZipExtractor::extract (zip, target,
                                                    [&] (const juce::String& name)
                                                    {
                                                        ++filtered;
                                                        return name.endsWithIgnoreCase (".wav");
                                                    });
    // One filter call for two entries shows that the bad name was skipped before the filter was
    // asked, and it still counts as skipped.
    EXPECT_FALSE (outcome.failed);
    EXPECT_EQ (outcome.extracted, 1);
    EXPECT_EQ (outcome.skipped, 1);
    EXPECT_EQ (filtered, 1);
    EXPECT_EQ (filesBelow (target), juce::StringArray{ "good.wav" });
}

// The name "sub/planted.wav" is harmless by itself; it is the link already at "sub" that would
// carry the write outside. Names alone are therefore not enough to check: what exists on disk
// matters too.
TEST (SafeZipExtractor, NothingIsWrittenThroughALinkInTheTarget)
{
    TempFolder temp;
    const auto target = temp / "target";
    const auto outside = temp / "outside";
    ASSERT_TRUE (target.createDirectory() && outside.createDirectory());
    ASSERT_TRUE (outside.createSymbolicLink (target.getChildFile ("sub"), true));

    const auto zipFile = temp / "through.zip";
    ASSERT_TRUE (writeZip (zipFile, { { "sub/planted.wav", "x" }, { "fine.wav", "y" } }));
    juce::ZipFile zip (zipFile);
    const auto outcome = SafeZipExtractor::extract (zip, target);
    // Only the entry below the link is refused, and extraction goes on to "fine.wav".
    EXPECT_EQ (outcome.extracted, 1);
    EXPECT_EQ (outcome.skipped, 1);
    EXPECT_EQ (filesBelow (outside), juce::StringArray());
}

// The filter is optional and decides which entries are unpacked; here it ignores case, so
// "b/c.WAV" is taken and "notes.txt" is left out.
TEST (SafeZipExtractor, TheFilterChoosesEntriesAndAnUnwritableTargetFails)
{
    TempFolder temp;
    const auto zipFile = temp / "mixed.zip";
    ASSERT_TRUE (writeZip (zipFile, { { "a.wav", "1" }, { "notes.txt", "2" }, { "b/c.WAV", "3" } }));
    juce::ZipFile zip (zipFile);
    const auto onlyWav = [] (const juce::String& name) { return name.endsWithIgnoreCase (".wav"); };

    const auto target = temp / "t";
    ASSERT_TRUE (target.createDirectory());
    const auto outcome = SafeZipExtractor::extract (zip, target, onlyWav);
    EXPECT_EQ (outcome.extracted, 2);
    EXPECT_EQ (filesBelow (target), (juce::StringArray{ "a.wav", "b/c.WAV" }));

    // The folder "missing" was not created, unlike "t" above: extract reports failure instead of
    // making the target itself.
    EXPECT_TRUE (SafeZipExtractor::extract (zip, temp / "missing").failed);
}
