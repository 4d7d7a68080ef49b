// Local documents are handed to the desktop's opener as one argument, and only when
// they are regular files that cannot be run.
#include "controller/LocalDocumentLauncher.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
/** A starter that records the argument lists instead of starting anything. */
LocalDocumentLauncher::Starter recordInto (std::vector<juce::StringArray>& started)
{
    return [&started] (const juce::StringArray& args)
    {
        started.push_back (args);
        return true;
    };
}
} // namespace

TEST (LocalDocumentLauncher, OpensOnlyRegularFilesThatCannotBeRun)
{
    mvtest::TempFolder temp;
    std::vector<juce::StringArray> started;
    LocalDocumentLauncher launcher (recordInto (started));

    // Shell characters in the name stay part of the one path argument.
    const auto guide = temp / "Users Guide; rm -rf ~ $(touch x).html";
    ASSERT_TRUE (guide.replaceWithText ("<html/>"));
    const auto script = temp / "guide.html";
    ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\n"));
    ASSERT_TRUE (script.setExecutePermission (true));
    const auto link = temp / "link.html";
    ASSERT_TRUE (guide.createSymbolicLink (link, true));

    EXPECT_TRUE (launcher.open (guide));
    EXPECT_TRUE (launcher.open (link)); // a link to a regular file opens what it points at
    EXPECT_FALSE (launcher.open (script));
    EXPECT_FALSE (launcher.open (temp.get()));
    EXPECT_FALSE (launcher.open (temp / "missing.html"));

    ASSERT_EQ (started.size(), 2u);
    EXPECT_EQ (started[0], juce::StringArray ("xdg-open", guide.getFullPathName()));
    EXPECT_EQ (started[1], juce::StringArray ("xdg-open", link.getFullPathName()));
}

TEST (LocalDocumentLauncher, OpensFoldersAsOneArgument)
{
    mvtest::TempFolder temp;
    std::vector<juce::StringArray> started;
    LocalDocumentLauncher launcher (recordInto (started));
    const auto folder = temp / "Downloads $(x); y";
    ASSERT_TRUE (folder.createDirectory());
    const auto file = temp / "file.txt";
    ASSERT_TRUE (file.replaceWithText ("x"));

    EXPECT_TRUE (launcher.openFolder (folder));
    EXPECT_FALSE (launcher.openFolder (file));
    EXPECT_FALSE (launcher.openFolder (temp / "missing"));
    ASSERT_EQ (started.size(), 1u);
    EXPECT_EQ (started[0], juce::StringArray ("xdg-open", folder.getFullPathName()));
}
