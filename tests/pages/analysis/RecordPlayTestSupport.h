#pragma once

#include "controller/ActionBridge.h"
#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "engine/SyntheticAudio.h"
#include "state/AppState.h"
#include "state/DataFolders.h"
#include "support/FakeMainComponentServices.h"
#include "support/NoDeviceManager.h"
#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace recordplaytest
{
/** A controller started as the application starts it, on a fresh data root (its
    recordings folder a temporary one), with no assets to unpack and no audio device;
    the main window's services are a double. The engine starts only when a test asks
    for it: until then there is no recorder and no transport. */
class RecordPlayTest : public ::testing::Test
{
protected:
    RecordPlayTest()
    {
        AppState::deleteInstance();
        DataFolders::setAssetsFolderOverride (emptyAssets.get());
        services = std::make_unique<mvtest::FakeMainComponentServices>();
        bridge = std::make_unique<ActionBridge>();
        bridge->createDeviceManager = [] { return std::make_unique<mvtest::NoDeviceManager>(); };
        state().actionBridge = bridge.get();
        bridge->initState();
    }

    ~RecordPlayTest() override
    {
        bridge = nullptr;
        services = nullptr;
        AppState::deleteInstance();
        DataFolders::setAssetsFolderOverride (mvtest::getBuildAssetsFolder());
    }

    static AppState& state() { return *AppState::getInstance(); }
    MvxTransportSource& transport() { return *state().transportSource; }
    AudioRecorder& recorder() { return *state().audioRecorder; }

    /** Lets the start-up run up to a started engine, which finds no device. The
        controller then listens to the transport before any view does. */
    void startEngine()
    {
        ASSERT_TRUE (kittest::runMessageLoopUntil (
            [this] { return bridge->engineRunning && !bridge->engineReadyRequest; }, 10000));
        ASSERT_NE (state().transportSource, nullptr);
        ASSERT_NE (state().audioRecorder, nullptr);
    }

    /** A mono 48 kHz take of that length in the recordings folder. */
    juce::File writeTake (const juce::String& name, double seconds)
    {
        const auto file = state().browseFolderUrl.getLocalFile().getChildFile (name);
        file.getParentDirectory().createDirectory();
        const auto audio = mvtest::makeTone (1, (int)(seconds * takeRate), takeRate, 440.0, 0.3f);
        EXPECT_TRUE (mvtest::writePcmFile (file, audio, takeRate));
        return file;
    }

    /** Makes a take the playback file and waits until the transport has it open. */
    void loadTake (double seconds = 1.0)
    {
        const auto take = writeTake ("take.wav", seconds);
        ASSERT_TRUE (bridge->loadPlaybackFile (take.getFullPathName(), false));
        ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return transport().ready; }, 10000));
    }

    /** Runs the recorder's input callback over blocks of a quiet tone, as a
        device would. */
    void feedRecorder (int blocks)
    {
        feedRecorder (blocks, [] (int i) { return 0.25f * (float)std::sin (0.05 * (i % 480)); });
    }

    /** The same with the input's samples given by their index from the first
        block on. */
    void feedRecorder (int blocks, const std::function<float (int)>& sampleAt)
    {
        constexpr int frames = 480;
        juce::AudioBuffer<float> input (1, frames), output (2, frames);
        const juce::AudioIODeviceCallbackContext context{};
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < frames; ++i)
                input.setSample (0, i, sampleAt (b * frames + i));
            recorder().audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), 1,
                                                         output.getArrayOfWritePointers(), 2, frames, context);
        }
    }

    static constexpr double takeRate = 48000.0;

    mvtest::ScopedDataRoot root;
    mvtest::TempFolder emptyAssets;
    std::unique_ptr<mvtest::FakeMainComponentServices> services;
    std::unique_ptr<ActionBridge> bridge;
};
} // namespace recordplaytest
