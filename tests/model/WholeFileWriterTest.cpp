#include "model/WholeFileWriter.h"

#include "model/OutsideText.h"
#include "support/TestEnvironment.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

TEST (WholeFileWriter, WritesAWholeFileInTheOneFormatAndItReadsBack)
{
    mvtest::TempFolder folder;
    const auto file = folder / ".config.xml";
    file.replaceWithText ("old contents");

    juce::XmlElement element ("MVConfig");
    for (int i = 0; i < 20; ++i)
        element.setAttribute ("option_" + juce::String (i),
                              juce::String::fromUTF8 ("\xe2\x99\xaf & <") + juce::String (i));
    ASSERT_TRUE (WholeFileWriter::writeXml (element, file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_GT (juce::StringArray::fromLines (text).size(), 10) << "attributes wrap at 60 characters";
    EXPECT_FALSE (text.replace ("\r\n", "").contains ("\n"));
    const auto reread = OutsideText::parseXmlFile (file.getFullPathName());
    ASSERT_NE (reread, nullptr);
    EXPECT_TRUE (reread->isEquivalentTo (&element, false));
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary left

    EXPECT_FALSE (WholeFileWriter::writeXml (element, folder / "no/such/folder/file.xml"));
    EXPECT_FALSE ((folder / "no").exists());
}

TEST (WholeFileWriter, AWriteTheDiskTakesOnlyInPartFailsAndKeepsTheOldFile)
{
    mvtest::TempFolder folder;
    const auto file = folder / "presets.xml";
    ASSERT_TRUE (file.replaceWithText ("old contents"));

    juce::XmlElement element ("Presets");
    for (int i = 0; i < 1000; ++i)
        element.createNewChildElement ("Preset")->setAttribute ("name", "Preset " + juce::String (i));
    const auto size = (rlim_t)element.toString().getNumBytesAsUTF8();

    // A file size limit makes the system take only part of a write, as a full disk
    // does; short of the end, it cuts the last write, which no later write reports.
    rlimit before{};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &before), 0);
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = size - 10;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    const bool written = WholeFileWriter::writeXml (element, file);
    setrlimit (RLIMIT_FSIZE, &before);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (written);
    EXPECT_EQ (file.loadFileAsString(), "old contents");
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary left
}
