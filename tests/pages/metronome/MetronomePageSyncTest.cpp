// The metronome page lights each beat's pad when the beat is heard: the real
// controller and metronome play on a stand-in device with 1024 samples of output
// latency, the test renders its blocks on a simulated clock and ticks the page at
// its period, and compares the first tick that lights each pad with the moment that
// beat's click leaves the loudspeaker.
#include "bench/MetroBenchSounds.h"
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "pages/metronome/MetronomePage.h"
#include "state/AppState.h"
#include "support/FakeAudioDevices.h"
#include "support/FakeMainComponentServices.h"
#include "support/TestEnvironment.h"
#include "support/gui/PadLighting.h"
#include "widgets/BeatToggleGrid.h"
#include "widgets/MVXLookAndFeel.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512, outputLatency = 1024;
/** The beats' clicks (0.6, the accents 1.0, both less the pan law's 3 dB) and not
    the sub-beats' (0.3) of the impulse sounds. */
constexpr float beatLevel = 0.3f;

struct SyncCase
{
    const char* what;
    double tempo;
    int meter, subdiv;
    int tickMs;
    double offset = 0.0; // the audio/visual offset, seconds
    int beats;           // pads of the bar
    int clicksPerBeat = 1;
};

class MetronomePageSync : public ::testing::TestWithParam<SyncCase>
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        auto& state = *AppState::getInstance();
        services = std::make_unique<mvtest::FakeMainComponentServices>();
        bridge = std::make_unique<ActionBridge>();
        state.actionBridge = bridge.get();
        device = mvtest::startOnFakeDevice (*bridge, { "Speakers", { rate }, { block }, 1, 2, 0, outputLatency });
        ASSERT_NE (device, nullptr);
        ASSERT_NE (state.metronome, nullptr);
        // One-sample clicks: every onset is exactly where the engine put it.
        metrobench::loadImpulses (*state.metronome, rate);
    }

    void TearDown() override
    {
        bridge.reset();
        services.reset();
        AppState::deleteInstance();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    mvtest::ScopedDataRoot root;
    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<mvtest::FakeMainComponentServices> services;
    std::unique_ptr<ActionBridge> bridge;
    mvtest::FakeAudioDevice* device = nullptr;
};

TEST_P (MetronomePageSync, EachPadLightsWhenItsBeatIsHeard)
{
    const auto& c = GetParam();
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    config.metro_meter_code = c.meter;
    config.metro_subdiv_code = c.subdiv;
    config.avsync_offset = c.offset;
    bridge->setTempo (c.tempo);
    bridge->configMetroFromSettings();

    MetronomePage page;
    page.setSize (500, 700);
    page.updateButtons (true);
    bridge->setMetronomeEnabled (true, 0);

    // Heard: each click's first sample out of the loudspeaker, plus the deliberate
    // delay. Lit: the first tick that shows the pad.
    std::vector<double> heard;
    std::vector<std::pair<double, int>> lit;
    double nextTick = 0.0;
    int lastShown = -1;
    const double latency = outputLatency / rate;
    for (int n = 0; n < (int)(6.0 * rate / block); ++n)
    {
        const auto out = device->render (block);
        for (int i = 0; i < block; ++i)
        {
            if (out.getSample (0, i) > beatLevel)
                heard.push_back ((n * block + i) / rate + latency + c.offset);
        }

        // The ticks until the next block: they see this block's state, as a page
        // sees the last block the device asked for.
        const double nextBlock = (n + 1) * block / rate;
        while (nextTick < nextBlock)
        {
            page.updateBeatDisplayWithOffset (false, config.avsync_offset);
            const auto shown = widgettest::padLighting (*page.beatGrid, c.beats);
            const int pad = (int)shown.find ('x');
            if (pad >= 0 && pad != lastShown)
                lit.push_back ({ nextTick, pad });
            lastShown = pad;
            nextTick += c.tickMs / 1000.0;
        }
    }
    bridge->setMetronomeEnabled (false, 0);

    // Beats only: the clicks of a beat's subdivisions light no pad of their own.
    std::vector<double> beats;
    for (size_t i = 0; i < heard.size(); i += (size_t)c.clicksPerBeat)
        beats.push_back (heard[i]);
    ASSERT_GE (beats.size(), 6u);
    ASSERT_GE (lit.size(), 6u);
    // From the second beat on, beat k lights pad k mod n in its window: the first
    // tick that lights that pad once the window of the beat before has passed.
    const double early = block / rate, late = c.tickMs / 1000.0 + 1e-9;
    for (size_t k = 1; k + 1 < beats.size(); ++k)
    {
        SCOPED_TRACE (juce::String ("beat ") + juce::String ((int)k));
        const int pad = (int)(k % (size_t)c.beats);
        const auto it = std::find_if (lit.begin(), lit.end(),
                                      [&] (const auto& l) { return l.second == pad && l.first > beats[k - 1] + late; });
        ASSERT_NE (it, lit.end());
        EXPECT_GE (it->first, beats[k] - early);
        EXPECT_LE (it->first, beats[k] + late);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Cases, MetronomePageSync,
    ::testing::Values (SyncCase{ "4/4 at 120", 120.0, 203, 104, 50, 0.0, 4 },
                       SyncCase{ "one beat a bar at 200", 200.0, 200, 104, 20, 0.0, 1 },
                       SyncCase{ "4/4 with +40 ms", 120.0, 203, 104, 50, 0.04, 4 },
                       SyncCase{ "4/4 with -35 ms", 120.0, 203, 104, 50, -0.035, 4 },
                       SyncCase{ "6/8 at 80", 80.0, 301, 300, 50, 0.0, 6 },
                       SyncCase{ "7/8 as 2+2+3", 120.0, 403, 300, 50, 0.0, 7 }),
    [] (const auto& info)
    {
        return juce::String (info.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789").toStdString() +
               "_" + std::to_string (info.index);
    });
} // namespace
