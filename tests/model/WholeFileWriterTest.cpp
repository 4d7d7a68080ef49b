/*
 * Writes files through WholeFileWriter and checks that a target ends up with all the new bytes or,
 * on failure, with its old contents. It covers the XML format and reading it back, a write that
 * the system cuts short, and targets reached through symbolic links. The tests use POSIX calls for
 * links and file size limits. Each works in a temporary folder of its own and looks at what the
 * folder holds afterwards, so that a temporary file left behind is noticed.
 */
#include "model/WholeFileWriter.h"

#include "model/OutsideText.h"
#include "support/TestEnvironment.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

TEST (WholeFileWriter, WritesAWholeFileInTheOneFormatAndItReadsBack)
{
    mvtest::TempFolder folder;
    const auto file = folder / ".config.xml";
    // The file exists already, so this covers replacing one as well as writing it.
    file.replaceWithText ("old contents");

    juce::XmlElement element ("MVConfig");
    // Enough attributes to force line wrapping, with values that hold non-ASCII text and
    // characters XML has to escape.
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
    // With false the order of the attributes must match too.
    EXPECT_TRUE (reread->isEquivalentTo (&element, false));
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary left

    // A missing parent folder makes the write fail; it is not created on the way.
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
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the writer can report.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    rlimit limited = before;
    // Ten bytes short of the document, so the cut falls at its very end.
    limited.rlim_cur = size - 10;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    const bool written = WholeFileWriter::writeXml (element, file);
    // The limit and the signal handling apply to the whole process, so both are put back before
    // any check that could end the test.
    setrlimit (RLIMIT_FSIZE, &before);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (written);
    EXPECT_EQ (file.loadFileAsString(), "old contents");
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary left
}

TEST (WholeFileWriter, ALinkedFileIsWrittenThroughItsLinksAndStaysLinked)
{
    mvtest::TempFolder folder;
    const auto data = folder / "data";
    const auto dotfiles = folder / "dotfiles";
    ASSERT_TRUE (data.createDirectory() && dotfiles.createDirectory());
    const auto settings = data.getChildFile (".config.xml");
    // The link text is stored as given. A relative one is resolved from the folder that holds the
    // link, which is why the cases below start with "../" to get from data to dotfiles.
    const auto link = [] (const juce::String& linkText, const juce::File& at)
    { return ::symlink (linkText.toRawUTF8(), at.getFullPathName().toRawUTF8()) == 0; };

    // Each case lays its links starting at settings, the path that is written to. The lambdas run
    // later, inside the loop, once the folders have been emptied.
    const struct
    {
        const char* name;
        std::function<bool()> lay;
        juce::File written; // holds the new bytes afterwards; none: the write fails
    } cases[] = {
        { "absolute link", [&] { return link (dotfiles.getFullPathName() + "/mv.xml", settings); },
          dotfiles.getChildFile ("mv.xml") },
        { "relative link", [&] { return link ("../dotfiles/mv.xml", settings); }, dotfiles.getChildFile ("mv.xml") },
        { "chain of links, the middle one relative",
          [&]
          {
              return link ("mv.xml", dotfiles.getChildFile ("current.xml")) &&
                     link (dotfiles.getFullPathName() + "/current.xml", settings);
          },
          dotfiles.getChildFile ("mv.xml") },
        { "link through a linked folder",
          [&]
          {
              return link (dotfiles.getFullPathName(), folder / "linked") &&
                     link (folder.get().getFullPathName() + "/linked/mv.xml", settings);
          },
          dotfiles.getChildFile ("mv.xml") },
        // The file it names is made, as a shell's redirection would make it.
        { "link that leads nowhere yet", [&] { return link ("../dotfiles/new.xml", settings); },
          dotfiles.getChildFile ("new.xml") },
        { "link into a folder that is missing", [&] { return link ("../gone/mv.xml", settings); }, {} },
        { "links in a circle",
          [&] { return link (".config.xml", data.getChildFile ("b.xml")) && link ("b.xml", settings); },
          {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both folders are made anew for each case. The link named "linked" lies beside them, not
        // inside, so it has to be deleted separately.
        for (const auto* f : { &data, &dotfiles })
            ASSERT_TRUE (f->deleteRecursively() && f->createDirectory());
        (folder / "linked").deleteFile();
        ASSERT_TRUE (dotfiles.getChildFile ("mv.xml").replaceWithText ("old values"));
        ASSERT_TRUE (c.lay());
        // The file names before the write, with the links just laid, to compare with those after
        // it.
        juce::StringArray before;
        for (const auto* f : { &data, &dotfiles })
            for (const auto& file : f->findChildFiles (juce::File::findFiles, false))
                before.add (file.getFullPathName());

        // 10 is the number of bytes in "new values" without the terminating zero.
        const bool written = WholeFileWriter::writeBytes ("new values", 10, settings);
        EXPECT_EQ (written, c.written != juce::File());
        EXPECT_TRUE (settings.isSymbolicLink()) << "the link was replaced";
        if (written)
        {
            EXPECT_EQ (c.written.loadFileAsString(), "new values");
            // Reading through the link must give the new bytes as well, so it still leads to the
            // file that was written.
            EXPECT_EQ (settings.loadFileAsString(), "new values");
            // Adds a name only where the link led nowhere and new.xml was made; in the other cases
            // the target is already in the list.
            before.addIfNotAlreadyThere (c.written.getFullPathName());
        }
        else
        {
            // In the failing cases the links do not lead to mv.xml, so it must be untouched.
            EXPECT_EQ (dotfiles.getChildFile ("mv.xml").loadFileAsString(), "old values");
        }
        juce::StringArray after;
        for (const auto* f : { &data, &dotfiles })
            for (const auto& file : f->findChildFiles (juce::File::findFiles, false))
                after.add (file.getFullPathName());
        // The order in which a folder lists its files is not fixed, so both lists are sorted
        // before they are compared.
        before.sort (false);
        after.sort (false);
        EXPECT_EQ (after, before) << "no temporary file left, nothing else made";
    }
}
