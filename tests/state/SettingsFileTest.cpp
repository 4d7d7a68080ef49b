/*
 * Checks which bytes are accepted as a settings document and that a written file reads back as the
 * same element. parse works on raw bytes with a length, read and write on files. Failure shows as
 * a null pointer or false.
 */
#include "state/SettingsFile.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (SettingsFile, DamagedDocumentsAreRefusedWithoutReadingPastThem)
{
    // Ends inside an attribute on multi-byte lead bytes: the framework's parser
    // alone would step past the end of the text.
    const char truncated[] = "<MVConfig><second splitRatio=\"\xee\xee\xee";
    EXPECT_EQ (SettingsFile::parse (truncated, sizeof (truncated) - 1), nullptr);
    // The byte 0xff never occurs in UTF-8. The markup around it is well formed, so the encoding
    // alone is the reason for refusal.
    const char damaged[] = "<MVConfig scale_name=\"Ma\xffjor\" tempo=\"90\"/>";
    EXPECT_EQ (SettingsFile::parse (damaged, sizeof (damaged) - 1), nullptr);

    // A leading byte order mark and a two-byte character must both get through.
    const char good[] = "\xef\xbb\xbf<MVConfig scale_name=\"D\xc3\xa9\"/>";
    const auto xml = SettingsFile::parse (good, sizeof (good) - 1);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("scale_name"), juce::String::fromUTF8 ("D\xc3\xa9"));
}

TEST (SettingsFile, WritesAWholeFileInTheSettingsFormat)
{
    mvtest::TempFolder folder;
    const auto file = folder / ".config.xml";
    file.replaceWithText ("old contents");

    juce::XmlElement element ("MVConfig");
    for (int i = 0; i < 20; ++i)
        element.setAttribute ("option_" + juce::String (i), i);
    ASSERT_TRUE (SettingsFile::write (element, file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // Once the CR LF pairs are gone, any newline left would be a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").contains ("\n"));
    const auto reread = SettingsFile::read (file);
    ASSERT_NE (reread, nullptr);
    // With false the order of the attributes counts as well.
    EXPECT_TRUE (reread->isEquivalentTo (&element, false));
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary left

    EXPECT_EQ (SettingsFile::read (folder / "missing.xml"), nullptr);
    // Missing parent folders make the write fail.
    EXPECT_FALSE (SettingsFile::write (element, folder / "no/such/folder/file.xml"));
}
