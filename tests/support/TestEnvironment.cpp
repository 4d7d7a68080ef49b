/*
 * Gives a test process its own folder tree under the system's temporary directory, points the
 * environment and DataFolders into it, and deletes it at the end. setUpTestProcess has to run
 * before a ScopedDataRoot is made, because that class hands DataFolders back to processRoot when
 * it goes. Such objects must also be gone before tearDownTestProcess, or they would set the
 * override again after it was cleared.
 */
#include "support/TestEnvironment.h"

#include "state/DataFolders.h"

#include <cstdlib>
#include <unistd.h>

namespace mvtest
{
namespace
{
// Empty until setUpTestProcess runs, which is how the teardown knows whether there is a folder to
// delete.
juce::File processRoot;

juce::File makeUniqueTempFolder (const juce::String& prefix)
{
    // The process id keeps test processes that start in the same millisecond (ctest
    // runs them in parallel) from sharing, and then deleting, each other's folders.
    const auto name = prefix + juce::String (::getpid()) + "-" + juce::String (juce::Time::currentTimeMillis());
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (name, {}, false);
    folder.createDirectory();
    return folder;
}
} // namespace

void setUpTestProcess()
{
    processRoot = makeUniqueTempFolder ("mvtest-");
    auto home = processRoot.getChildFile ("home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    ::unsetenv (DataFolders::rootEnvironmentVariable);
    // A zone the caller has already set is kept; UTC is just the default.
    if (std::getenv ("TZ") == nullptr)
        ::setenv ("TZ", "UTC", 1);
    ::tzset();

    DataFolders::setOverrideRoot (processRoot);
    DataFolders::setAssetsFolderOverride (getBuildAssetsFolder());
}

void tearDownTestProcess()
{
    DataFolders::clearOverrides();
    if (processRoot != juce::File())
        processRoot.deleteRecursively();
}

juce::File getTestProcessRoot() { return processRoot; }

juce::File getBuildAssetsFolder() { return juce::File (MV_TEST_ASSETS_DIR); }

juce::File getFixturesFolder() { return juce::File (MV_TEST_FIXTURES_DIR); }

TempFolder::TempFolder() : folder (makeUniqueTempFolder ("mvtmp-")) {}

TempFolder::~TempFolder() { folder.deleteRecursively(); }

ScopedDataRoot::ScopedDataRoot() { DataFolders::setOverrideRoot (temp.get()); }

// The override moves back before the member temp deletes its folder, since members are destroyed
// after this body.
ScopedDataRoot::~ScopedDataRoot() { DataFolders::setOverrideRoot (processRoot); }
} // namespace mvtest
