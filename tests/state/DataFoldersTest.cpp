/*
 * Checks where DataFolders places the data, export, recordings and assets folders when the root
 * comes from an override or from the environment. Overrides and the environment are shared by the
 * whole process, so a test that changes them has to put them back.
 */
#include "state/DataFolders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (DataFolders, ResolveBelowTheOverrideRoot)
{
    mvtest::ScopedDataRoot scoped;
    const auto& root = scoped.root();

    EXPECT_EQ (DataFolders::getDataFolder(), root.getChildFile ("appdata/Marovin"));
    EXPECT_EQ (DataFolders::getExportFolder(), root.getChildFile ("appdata/Marovin/export"));
    EXPECT_EQ (DataFolders::getRecordingsFolder(), root.getChildFile ("Music/Marovin"));
}

TEST (DataFolders, RecordingsFolderIsCreatedWhenMissing)
{
    mvtest::ScopedDataRoot scoped;
    auto expected = scoped.root().getChildFile ("Music/Marovin");
    // Without this check the test could pass on a folder that was already there.
    ASSERT_FALSE (expected.exists());

    auto folder = DataFolders::getRecordingsFolder();

    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder, expected);
}

TEST (DataFolders, NothingResolvesInTheRealHome)
{
    // The test process runs with a private HOME; without an override the folders
    // still must not name the user's real home, and with one they lie below it.
    auto processRoot = mvtest::getTestProcessRoot();
    EXPECT_TRUE (DataFolders::getDataFolder().isAChildOf (processRoot));
    EXPECT_TRUE (DataFolders::getRecordingsFolder().isAChildOf (processRoot));
    EXPECT_EQ (DataFolders::getAssetsFolder(), mvtest::getBuildAssetsFolder());
}

TEST (DataFolders, EnvironmentRootAppliesWhenNoOverrideIsSet)
{
    mvtest::TempFolder temp;
    DataFolders::clearOverrides();
    ::setenv (DataFolders::rootEnvironmentVariable, temp.get().getFullPathName().toRawUTF8(), 1);

    // The result is kept in a local so that the environment and both overrides are restored before
    // anything is asserted. Tests that run later in this process expect their folders below the
    // process root.
    auto data = DataFolders::getDataFolder();

    ::unsetenv (DataFolders::rootEnvironmentVariable);
    DataFolders::setOverrideRoot (mvtest::getTestProcessRoot());
    DataFolders::setAssetsFolderOverride (mvtest::getBuildAssetsFolder());
    EXPECT_EQ (data, temp.get().getChildFile ("appdata/Marovin"));
}
