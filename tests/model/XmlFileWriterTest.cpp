/*
 * Writes an XML element over an existing file, checks the bytes on disk for header, line ends and
 * wrapping, reads them back as an equivalent element, and checks that a write into a folder that
 * does not exist fails.
 */
#include "model/XmlFileWriter.h"

#include "model/OutsideText.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (XmlFileWriter, WritesAWholeFileInTheOneFormatAndItReadsBack)
{
    mvtest::TempFolder folder;
    const auto file = folder / ".config.xml";
    file.replaceWithText ("old contents");

    juce::XmlElement element ("MVConfig");
    // Twenty attributes are enough to force wrapping, and the values hold characters that need
    // UTF-8 and escaping to survive the round trip.
    for (int i = 0; i < 20; ++i)
        element.setAttribute ("option_" + juce::String (i),
                              juce::String::fromUTF8 ("\xe2\x99\xaf & <") + juce::String (i));
    ASSERT_TRUE (XmlFileWriter::write (element, file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_GT (juce::StringArray::fromLines (text).size(), 10) << "attributes wrap at 60 characters";
    // Once the CRLF pairs are taken out, any newline left over would be a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").contains ("\n"));
    const auto reread = OutsideText::parseXmlFile (file.getFullPathName());
    ASSERT_NE (reread, nullptr);
    EXPECT_TRUE (reread->isEquivalentTo (&element, false));
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary left

    EXPECT_FALSE (XmlFileWriter::write (element, folder / "no/such/folder/file.xml"));
    EXPECT_FALSE ((folder / "no").exists());
}
