// The polyrhythm view's beat lighting: which pad of each grid a tick lights for a
// position the test sets in the engine's published fields, with a stand-in for the
// controller's output state.
#include "engine/Metronome.h"
#include "pages/metronome/MetroPolyrhythmConfigView.h"
#include "pages/metronome/PolyrhythmViewTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double beatSeconds = 0.5; // of the engine's beat: 120 BPM

/** One tick: layer A's played beats in the bar (engine beats), then what each grid shows. */
struct Tick
{
    double played;
    const char* padsA;
    const char* padsB;
};

struct LightingCase
{
    const char* what;
    int beatsPerBar = 4; // the engine's (a count-in's while one plays)
    int polyBeats = 3;
    bool running = true;
    bool outputOpen = true;
    int subdiv = 104;
    double latencySeconds = 0.0;
    bool showCurrentBeat = true;
    bool countIn = false;
    int countInPolyBeats = 0;
    bool barSilenced = false;
    int preLit = -1; // a pad lit on both grids before the first tick
    std::vector<Tick> ticks;
};

const LightingCase cases[] = {
    { .what = "4 against 3",
      .ticks = { { 0.1, "x---", "x--" }, { 1.2, "-x--", "x--" }, { 1.5, "-x--", "-x-" }, { 3.9, "---x", "--x" } } },
    { .what = "one-beat layer A: lit, dark after 30 % of its beat, lit at the next",
      .beatsPerBar = 1,
      .polyBeats = 2,
      .ticks = { { 0.1, "x", "x-" },
                 { 0.35, "-", "x-" },
                 { 0.6, "-", "-x" }, // B's beat does not light A's pad again
                 { 0.05, "x", "x-" } } },
    { .what = "one-beat layer B",
      .polyBeats = 1,
      .ticks = { { 0.2, "x---", "x" }, { 1.3, "-x--", "-" }, { 0.1, "x---", "x" } } },
    { .what = "triplets over six engine beats: two pads",
      .beatsPerBar = 6,
      .subdiv = 460,
      .ticks = { { 0.5, "x-----", "x--" }, { 3.2, "-x----", "-x-" }, { 5.9, "-x----", "--x" } } },
    { .what = "Show Current Beat off",
      .showCurrentBeat = false,
      .ticks = { { 0.1, "----", "---" }, { 2.5, "----", "---" } } },
    { .what = "count-in",
      .countIn = true,
      .countInPolyBeats = 3,
      .ticks = { { 0.1, "----", "---" }, { 1.5, "----", "---" } } },
    { .what = "count-in whose polyrhythm has no beats",
      .countIn = true,
      .preLit = 1,
      .ticks = { { 0.1, "----", "-x-" }, { 2.5, "----", "-x-" } } },
    { .what = "stopped", .running = false, .preLit = 2, .ticks = { { 0.1, "--x-", "--x" }, { 1.5, "--x-", "--x" } } },
    { .what = "output closed", .outputOpen = false, .preLit = 2, .ticks = { { 0.1, "--x-", "--x" } } },
    { .what = "silenced bar", .barSilenced = true, .ticks = { { 0.1, "o---", "o--" } } },
    // The first tick shows the played beat; the delay counts from the next on.
    { .what = "latency longer than a bar (3 s of 2 s bars)",
      .latencySeconds = 3.0,
      .ticks = { { 0.05, "x---", "x--" }, { 1.0, "---x", "--x" }, { 3.2, "-x--", "x--" } } },
    // B's beats last 2/3 s: 0.25 s is 0.375 of them (heard at 0.7 s of the bar: B's beat 1).
    { .what = "latency in layer B's own beats",
      .latencySeconds = 0.25,
      .ticks = { { 0.05, "x---", "x--" }, { 0.6, "x---", "x--" }, { 1.9, "-x--", "-x-" } } },
};

class PolyrhythmLighting : public polytest::PolyViewTest
{
protected:
    void setUpCase (const LightingCase& c)
    {
        auto& cfg = config();
        cfg.polybeat_enabled = true;
        cfg.metro_subdiv_code = c.subdiv;
        cfg.metro_curr_beat = c.showCurrentBeat;
        cfg.currentBeatsPerBar = c.beatsPerBar;
        cfg.polybeats_per_bar = c.polyBeats;
        view = std::make_unique<MetroPolyrhythmConfigView>();
        view->setSize (width, 600);
        view->readController = [this, c] {
            return MetronomeOutputState{ c.running, c.outputOpen, c.latencySeconds, linkOn };
        };

        metronome.sampleRate = rate;
        metronome.samplesPerBeat = beatSeconds * rate;
        metronome.beatsPerBar = c.beatsPerBar;
        metronome.polyBeatsPerBar = c.countIn ? 0 : c.polyBeats;
        metronome.polyActive = true;
        metronome.countInEnabled = c.countIn;
        metronome.countingIn = c.countIn;
        metronome.countInBeatsPerBar = c.beatsPerBar;
        metronome.countInPolyBeatsPerBar = c.countInPolyBeats;
        metronome.barSilenced = c.barSilenced;
        metronome.beatRandomlySilenced = false;
        if (c.preLit >= 0)
            for (auto* grid : { view->beatGridA.get(), view->beatGridB.get() })
                grid->setActive (true, c.preLit, false);
    }

    void tick (double played, int beatsPerBar)
    {
        metronome.barPhase = 1.0 - played / beatsPerBar;
        view->updateGridState();
    }

    bool linkOn = false;
};

TEST_F (PolyrhythmLighting, LightsThePadHeardInEachGrid)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setUpCase (c);
        for (const auto& t : c.ticks)
        {
            tick (t.played, c.beatsPerBar);
            EXPECT_EQ (lighting (*view->beatGridA, (int)strlen (t.padsA)), t.padsA) << "at " << t.played;
            EXPECT_EQ (lighting (*view->beatGridB, (int)strlen (t.padsB)), t.padsB) << "at " << t.played;
        }
    }
}

TEST_F (PolyrhythmLighting, RestartShowsThePlayedBeatNotTheBarBefore)
{
    LightingCase c;
    c.latencySeconds = 0.25; // half a beat
    setUpCase (c);
    for (double played : { 0.05, 0.6, 1.9 })
        tick (played, c.beatsPerBar);
    ASSERT_EQ (lighting (*view->beatGridA, 4), "-x--");

    view->stopBeatTimer();
    EXPECT_EQ (lighting (*view->beatGridA, 4), "----");
    EXPECT_EQ (lighting (*view->beatGridB, 3), "---");
    tick (0.05, c.beatsPerBar); // the engine starts again at the bar start
    EXPECT_EQ (lighting (*view->beatGridA, 4), "x---");
}

TEST_F (PolyrhythmLighting, AbletonLinkCompensatesNoLatency)
{
    LightingCase c;
    c.latencySeconds = 0.25;
    linkOn = true;
    setUpCase (c);
    for (double played : { 0.05, 0.6 })
        tick (played, c.beatsPerBar);
    tick (1.1, c.beatsPerBar); // with the half-beat delay it would still be beat 0
    EXPECT_EQ (lighting (*view->beatGridA, 4), "-x--");
}

TEST_F (PolyrhythmLighting, NothingBeforeTheEngineHasRun)
{
    LightingCase c;
    c.preLit = 0;
    setUpCase (c);
    metronome.samplesPerBeat = 0.0;
    tick (1.5, c.beatsPerBar);
    EXPECT_EQ (lighting (*view->beatGridA, 4), "x---");

    AppState::getInstance()->metronome = nullptr;
    view->updateGridState();
    AppState::getInstance()->metronome = &metronome;
    EXPECT_EQ (lighting (*view->beatGridA, 4), "x---");
}
} // namespace
