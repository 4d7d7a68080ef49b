// The state the renders are made with is the one the running program has after its
// first start, and it leaves the process as it found it.
#include "support/gui/RunningProgramState.h"

#include "controller/ActionBridge.h"
#include "engine/SampleSet.h"
#include "engine/SampleSetInfo.h"
#include "engine/SampleSetManager.h"
#include "engine/SynthEngine.h"
#include "state/AppState.h"
#include "state/DataFolders.h"

#include <gtest/gtest.h>

TEST (RunningProgramState, HoldsTheFactoryDataTheDefaultSettingsAndAStartedControllerWithoutDevices)
{
    ASSERT_NE (mvtest::RunningProgramState::sharedFactoryData(), juce::File()) << "the build made no factory sounds";
    mvtest::RunningProgramState program;
    auto& state = program.state();

    EXPECT_FALSE (program.dataFolder().isAChildOf (mvtest::getTestProcessRoot())) << "a private root of its own";
    EXPECT_TRUE (program.dataFolder().getChildFile ("GrandPiano_v001").isDirectory());

    // The factory group, current, as a first start leaves it.
    MVConfig factory;
    ASSERT_FALSE (factory.metronomeGroups.empty());
    EXPECT_EQ (state.config.current_met_group, 0);
    EXPECT_EQ (program.metronomeGroup().name, factory.metronomeGroups.front().name);
    EXPECT_EQ (program.metronomeGroup().presets.size(), factory.metronomeGroups.front().presets.size());
    EXPECT_EQ (state.config.tempo, factory.tempo);

    // The sounds were unpacked and scanned: the metronome's list and the tone
    // generator's instrument are there.
    std::vector<std::string> clicks;
    state.sampleSetManager->getAvailableSampleSetsForCategory (KavoAudio::SampleSetCategories::metronome, clicks);
    EXPECT_FALSE (clicks.empty());
    EXPECT_NE (program.metronome(), nullptr);
    EXPECT_TRUE (state.config.patchname.isNotEmpty());
    ASSERT_NE (state.synthEngine, nullptr);
    EXPECT_FALSE (state.synthEngine->getSampleSet().getName().empty());

    // No device of the machine was opened.
    ASSERT_NE (program.controller().deviceManager, nullptr);
    EXPECT_EQ (program.controller().deviceManager->getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (juce::String (std::getenv ("LC_ALL")), "C.UTF-8");
}

TEST (RunningProgramState, PutsTheProcessBackAsItWas)
{
    auto* before = AppState::getInstance();
    before->config.tempo = 77.0;
    const auto dataFolder = DataFolders::getDataFolder();
    const auto assets = DataFolders::getAssetsFolder();
    {
        mvtest::RunningProgramState program (mvtest::RunningProgramState::Start::later);
        EXPECT_NE (&program.state(), before);
        EXPECT_NE (program.state().config.tempo, 77.0);
        EXPECT_NE (program.dataFolder(), dataFolder);
        EXPECT_EQ (program.state().actionBridge, nullptr) << "later: nothing made yet";

        // Settings written before the start are read by it.
        MVConfig written;
        written.tempo = 93.0;
        ASSERT_TRUE (written.getState()->writeTo (
            program.dataFolder().getChildFile (ConfigFileStore::getFileName (ConfigFileStore::FileId::mainConfig))));
        ASSERT_TRUE (program.start());
        EXPECT_EQ (program.settings().tempo, 93.0);
    }
    EXPECT_EQ (AppState::getInstanceWithoutCreating(), before);
    EXPECT_EQ (before->config.tempo, 77.0);
    EXPECT_EQ (before->actionBridge, nullptr);
    EXPECT_EQ (DataFolders::getDataFolder(), dataFolder);
    EXPECT_EQ (DataFolders::getAssetsFolder(), assets);
    AppState::deleteInstance();
}
