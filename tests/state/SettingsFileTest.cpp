#include "state/SettingsFile.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (SettingsFile, BrokenUTF8IsReplacedNotPassedOn)
{
    struct Case
    {
        const char* bytes;
        const char* expectedUTF8;
    };
    const Case cases[] = {
        { "plain", "plain" },
        { "caf\xc3\xa9", "caf\xc3\xa9" },
        { "\xef\xbb\xbftext", "text" },                                             // byte-order mark dropped
        { "end\xee\xee", "end\xef\xbf\xbd\xef\xbf\xbd" },                           // truncated sequences at the end
        { "a\xc0\xafz", "a\xef\xbf\xbd\xef\xbf\xbdz" },                             // overlong slash
        { "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },                 // a surrogate
        { "\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" }, // above U+10FFFF
        { "\xf0\x9f\x8e\xb5", "\xf0\x9f\x8e\xb5" },                                 // a four-byte character
    };
    for (const auto& c : cases)
        EXPECT_EQ (SettingsFile::decodeUTF8 (c.bytes, strlen (c.bytes)).toStdString(), c.expectedUTF8) << c.bytes;

    const char withNul[] = { 'a', 0, 'b' };
    EXPECT_EQ (SettingsFile::decodeUTF8 (withNul, 3), juce::String::fromUTF8 ("a\xef\xbf\xbd"
                                                                              "b"));
}

TEST (SettingsFile, ADamagedDocumentStillParsesOrIsRefused)
{
    const char damaged[] = "<MVConfig scale_name=\"Ma\xffjor\" tempo=\"90\"/>";
    const auto xml = SettingsFile::parse (damaged, sizeof (damaged) - 1);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("tempo"), "90");

    // Ends inside an attribute on a multi-byte lead: must not read past the text.
    const char truncated[] = "<MVConfig><second splitRatio=\"\xee\xee\xee";
    EXPECT_EQ (SettingsFile::parse (truncated, sizeof (truncated) - 1), nullptr);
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
    EXPECT_FALSE (text.replace ("\r\n", "").contains ("\n"));
    const auto reread = SettingsFile::read (file);
    ASSERT_NE (reread, nullptr);
    EXPECT_TRUE (reread->isEquivalentTo (&element, false));
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary left

    EXPECT_EQ (SettingsFile::read (folder / "missing.xml"), nullptr);
    EXPECT_FALSE (SettingsFile::write (element, folder / "no/such/folder/file.xml"));
}
