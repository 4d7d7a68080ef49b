#pragma once

#include "controller/ControllerTestSupport.h"
#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "engine/SyntheticAudio.h"
#include "state/StatsManager.h"
#include "support/ChangeCounter.h"

#include <functional>

namespace mvtest
{
/** A started controller with the engines the recordings views use (transport,
    recorder, the audio formats) made as the engine start makes them, the statistics
    written at once (no worker) and both clocks in the test's hands. */
class RecordingsTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        start();
        state().statsManager->stopWorkerThread();
        state().transportSource = new MvxTransportSource();
        state().audioRecorder = new AudioRecorder();
        state().audioFormatManager = new juce::AudioFormatManager();
        state().audioFormatManager->registerBasicFormats();
        bridge->hostClock = [this] { return host; };
        bridge->wallClock = [this] { return wall; };
        // The statistics' "today" follows the same wall clock.
        state().statsManager->setClock ([this] { return wall; });
    }

    ActionBridge& controller() { return *bridge; }
    MvxTransportSource& transport() { return *state().transportSource; }
    AudioRecorder& recorder() { return *state().audioRecorder; }
    juce::File recordingsFolder() const { return state().browseFolderUrl.getLocalFile(); }

    /** A 16-bit WAV file in the recordings folder: channel c holds (c + 1) * a ramp. */
    juce::File writeAudio (const juce::String& name, int channels, int frames, double rate = 48000.0)
    {
        const auto file = recordingsFolder().getChildFile (name);
        const auto audio =
            makeAudio (channels, frames,
                       [=] (int ch, int i) { return 0.4f * (float)(ch + 1) * ((float)i / (float)frames - 0.5f); });
        EXPECT_TRUE (writePcmFile (file, audio, rate, 16));
        return file;
    }

    static bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
        while (!done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return done();
    }

    /** Delivers the change messages posted so far. */
    static void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    double host = 1000.0; // seconds
    // 2024-03-05 14:07:09 in the tests' time zone (UTC).
    double wall = (double)juce::Time (2024, 2, 5, 14, 7, 9, 0, true).toMilliseconds() / 1000.0;
};
} // namespace mvtest
