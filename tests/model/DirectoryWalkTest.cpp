// Recursive folder listings that follow links but never go round a cycle.
#include "model/DirectoryWalk.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
juce::StringArray relativePaths (const juce::Array<juce::File>& files, const juce::File& root)
{
    juce::StringArray paths;
    for (const auto& f : files)
        paths.add (f.getRelativePathFrom (root));
    return paths;
}
} // namespace

TEST (DirectoryWalk, FollowsLinksButEntersEachDirectoryOnce)
{
    mvtest::TempFolder temp;
    const auto root = temp / "root";
    const auto elsewhere = temp / "elsewhere";
    root.getChildFile ("a/deep").createDirectory();
    root.getChildFile ("a/deep/x.scl").create();
    root.getChildFile ("b").createDirectory();
    root.getChildFile (".hidden").createDirectory();
    root.getChildFile (".hidden/h.scl").create();
    root.getChildFile ("top.scl").create();
    root.getChildFile ("top.sxml").create();
    elsewhere.createDirectory();
    elsewhere.getChildFile ("linked.scl").create();

    // Cycles: a link to the root itself, and a pair of links leading into each
    // other, which a walk that only compares a link's own target with the
    // folders it came through runs round until the path grows too long.
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("a/loop"), true));
    ASSERT_TRUE (root.getChildFile ("b").createSymbolicLink (root.getChildFile ("toB"), true));
    ASSERT_TRUE (root.getChildFile ("toB").createSymbolicLink (root.getChildFile ("b/back"), true));
    // A link out of the tree is followed.
    ASSERT_TRUE (elsewhere.createSymbolicLink (root.getChildFile ("b/out"), true));

    EXPECT_EQ (relativePaths (DirectoryWalk::findDirectories (root), root).joinIntoString (","), "a,a/deep,b,b/out");
    EXPECT_EQ (relativePaths (DirectoryWalk::findFiles (root, "*.scl", true), root).joinIntoString (","),
               "a/deep/x.scl,b/out/linked.scl,top.scl");
    EXPECT_EQ (relativePaths (DirectoryWalk::findFiles (root, "*.scl", false), root).joinIntoString (","), "top.scl");
    EXPECT_TRUE (DirectoryWalk::findDirectories (temp / "missing").isEmpty());
}
