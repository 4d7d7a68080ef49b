/*
 * Checks the life of the AppState singleton: creation on first use with factory values, deletion,
 * and the folder paths that resolveFolders fills in. The fixture deletes the instance around each
 * test, so the first getInstance call in a test body builds a new one. The folder test sets up its
 * ScopedDataRoot before resolving, because the expected paths lie below that root.
 */
#include "state/AppState.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
/** Gives each test a state of its own, deleted afterwards. */
struct AppStateTest : ::testing::Test
{
    void SetUp() override { AppState::deleteInstance(); }
    void TearDown() override { AppState::deleteInstance(); }
};
} // namespace

TEST_F (AppStateTest, IsCreatedOnceWithFactorySettingsAndNoLinks)
{
    auto* state = AppState::getInstance();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (AppState::getInstance(), state);

    EXPECT_EQ (state->pitchBendRange, 12.0f);
    EXPECT_EQ (state->instrumentLevelDb, -6.0f);
    EXPECT_EQ (state->currentScaleIndex, -1);
    EXPECT_EQ (AppState::initialLinkTempo, 120.0);
    EXPECT_EQ (state->referencePitchFactor, 1.0);
    EXPECT_EQ (state->playbackTempoScale, 0.0);
    EXPECT_EQ (state->playbackHalfSteps, 0.0);
    EXPECT_EQ (state->playbackFineTune, 0.0);
    EXPECT_FALSE (state->suspended);
    EXPECT_FALSE (state->droneForSequence);

    EXPECT_EQ (state->config.tempo, 120.0);
    EXPECT_FALSE (state->config.loop_playback);
    EXPECT_FALSE (state->config.windowLayoutLoaded);
    EXPECT_EQ (state->prefs.midi_bendrange, 2);
    EXPECT_TRUE (state->prefs.opengl_bug_mitigation_new);

    EXPECT_EQ (state->actionBridge, nullptr);
    EXPECT_EQ (state->mainComponentServices, nullptr);
    EXPECT_EQ (state->metronome, nullptr);
    EXPECT_EQ (state->statsManager, nullptr);
    // Creating the state does not fill in this path. It is set by resolveFolders, so code that
    // needs the folder has to make that call first.
    EXPECT_TRUE (state->dataFolderPath.isEmpty());
    EXPECT_TRUE (state->usersGuidePath.isEmpty());
}

TEST_F (AppStateTest, DeletingClearsTheInstanceAndTheNextUseStartsAfresh)
{
    AppState::getInstance()->config.tempo = 77.0;
    AppState::deleteInstance();
    // getInstanceWithoutCreating is needed to see the null, since getInstance would build a new
    // state at once.
    EXPECT_EQ (AppState::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (AppState::getInstance()->config.tempo, 120.0);
}

TEST_F (AppStateTest, ResolvesAndCreatesItsFolders)
{
    mvtest::ScopedDataRoot root;
    auto* state = AppState::getInstance();
    state->resolveFolders();

    const auto data = root.root().getChildFile ("appdata/Marovin");
    // The folders are checked on disk as well as by name, because resolveFolders has to create
    // them and not merely work out their paths.
    EXPECT_TRUE (data.isDirectory());
    EXPECT_TRUE (data.getChildFile ("export").isDirectory());
    EXPECT_EQ (state->dataFolderPath, data.getFullPathName());
    EXPECT_EQ (state->supportFolderPath, state->dataFolderPath);
    EXPECT_EQ (state->exportFolderPath, data.getChildFile ("export").getFullPathName());
    EXPECT_EQ (state->assetsFolderPath, mvtest::getBuildAssetsFolder().getFullPathName());
    EXPECT_EQ (state->resourceAssetsFolderPath, state->assetsFolderPath);

    const auto recordings = root.root().getChildFile ("Music/Marovin");
    EXPECT_TRUE (recordings.isDirectory());
    EXPECT_EQ (state->recordingsRootUrl.getLocalFile(), recordings);
    EXPECT_EQ (state->browseFolderUrl.getLocalFile(), recordings); // (URL::operator== trips the sanitizers)
}
