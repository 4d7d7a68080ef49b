// The metronome page's beat tick: the pad lit for a position set in the engine's
// published fields, the time and bar labels, the stop at the end of a run, the
// copy of a sequence item into the settings, and the running page's screens.
#include "engine/Metronome.h"
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/metronome/PolyrhythmViewTestSupport.h"
#include "support/gui/PadLighting.h"
#include "support/gui/ScreenShots.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/MVXLookAndFeel.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
using widgettest::padLighting;

/** A page over the controller and an engine whose published fields each test
    sets; the controller's output state is the test's. */
class MetronomePageBeat : public polytest::PolyViewTest
{
protected:
    // The sample rate has to be set before setTempo, which multiplies by it. Bar A has four beats
    // and B three, so the two grids can't be mistaken for each other, and every flag that would
    // darken pads or end the run starts off.
    void SetUp() override
    {
        PolyViewTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        page = std::make_unique<MetronomePage>();
        // The page asks this hook for the controller's state, so a test changes what the page sees
        // by writing to output. The lambda holds the fixture's this pointer, and output is
        // declared before page, so it outlives it.
        page->readController = [this] { return output; };
        metronome.sampleRate = 48000.0;
        metronome.beatsPerBar = 4;
        metronome.polyBeatsPerBar = 3;
        metronome.polyActive = false;
        metronome.countInEnabled = false;
        metronome.countingIn = false;
        metronome.barSilenced = false;
        metronome.beatRandomlySilenced = false;
        metronome.runFinished = false;
        setTempo (120.0, 1.0);
    }

    // The page goes first, while the look-and-feel it draws with and the engine behind AppState
    // are still in place. The default look-and-feel is then cleared because it points at a member
    // of this fixture, which is about to be destroyed.
    void TearDown() override
    {
        page = nullptr;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        PolyViewTest::TearDown();
    }

    /** Tempo T, and the engine beat's length: `scale` engine beats per tempo beat. */
    void setTempo (double bpm, double scale)
    {
        metronome.currentTempo = bpm;
        metronome.appliedSequenceTempoScale = 1.0;
        // The beat length is in samples: 120 BPM at scale 1 gives 60 / 120 * 48000 = 24000, and
        // scale 3 gives 8000, an eighth lasting 1/6 s.
        metronome.samplesPerBeat = 60.0 / bpm / scale * metronome.sampleRate.load();
    }

    // Gives each grid one segment holding all its pads. The refresh comes last because it has to
    // see the new counts.
    void setPads (int beats, int polyBeats)
    {
        for (auto [grid, count] : { std::pair{ page->beatGrid, beats }, std::pair{ page->polyBeatGrid, polyBeats } })
        {
            grid->numItems = count;
            grid->segmentSizes = { count };
            grid->refreshGrid (true);
        }
    }

    /** A running metronome whose page has already seen the start. */
    void start()
    {
        output.metronomeEnabled = output.audioOutputOpen = true;
        page->metronomeToggleButton->setToggleState (true, juce::dontSendNotification);
        // No pad has the index -2, so the last beat of an earlier case can't pass for the current
        // one when a test calls start() again.
        page->lastBeatIndex = page->lastPolyBeatIndex = -2;
    }

    // Places the engine `played` beats into a bar of `engineBeats` and runs one page tick. The
    // published phase falls from 1 at the bar's start towards 0 at its end, so 1.5 beats of 4 is 1
    // - 0.375 = 0.625. The offset is in seconds.
    void tick (double played, int engineBeats, double offset = 0.0)
    {
        metronome.barPhase = 1.0 - played / engineBeats;
        page->updateBeatDisplayWithOffset (false, offset);
    }

    MVXLookAndFeel lookAndFeel;
    MetronomeOutputState output;
    std::unique_ptr<MetronomePage> page;
};

struct Tick
{
    double played; // engine beats into the bar
    // One character per pad, 'x' for lit and '-' for dark. The string's length also sets how many
    // pads the grid gets.
    const char* pads;
};

// One engine and controller setup with the ticks to play through it. The defaults are a plain
// 4-beat bar at 120 BPM, so a row names only what it changes.
struct PositionCase
{
    const char* what;
    int beats = 4; // the engine's
    double tempo = 120.0, scale = 1.0;
    int subdiv = 104;
    // Both are in seconds, so their size in beats depends on the tempo: 0.25 s is half a beat at
    // 120 BPM.
    double latency = 0.0, offset = 0.0;
    bool link = false, showCurrentBeat = true, countIn = false;
    std::vector<Tick> ticks;
};

// A positive offset moves the lit position back and a negative one moves it forward, wrapping at
// the bar. At 120 BPM 0.5 s is one beat, so 0.2 played becomes -0.8, which wraps to 3.2 and lights
// the fourth pad; with -0.5 s it becomes 1.2 and lights the second. Latency also moves the
// position back, except on the first tick after a start, where 0.05 still lights the first pad
// instead of wrapping to the last. With Link on, 1.1 stays in the second beat, though half a beat
// of latency would put it at 0.6.
const PositionCase positions[] = {
    { .what = "an offset of one beat", .offset = 0.5, .ticks = { { 0.2, "---x" }, { 1.5, "x---" }, { 3.5, "--x-" } } },
    { .what = "a negative offset", .offset = -0.5, .ticks = { { 0.2, "-x--" }, { 3.5, "x---" } } },
    { .what = "Link compensates no latency",
      .latency = 0.25,
      .link = true,
      .ticks = { { 0.05, "x---" }, { 1.1, "-x--" } } },
    { .what = "latency after the first tick",
      .latency = 0.25,
      .ticks = { { 0.05, "x---" }, { 0.6, "x---" }, { 1.4, "x---" }, { 1.6, "-x--" } } },
    { .what = "the restart with 0.1 beat of latency: the first beat at once",
      .latency = 0.05,
      .ticks = { { 0.02, "x---" }, { 0.2, "x---" }, { 1.05, "x---" }, { 1.2, "-x--" } } },
    { .what = "triplets: six clicks, two pads", .beats = 6, .subdiv = 460, .ticks = { { 0.5, "x-" }, { 3.2, "-x" } } },
    { .what = "one beat per bar: lit at the wrap, dark after 30 %",
      .beats = 1,
      .ticks = { { 0.1, "x" }, { 0.2, "x" }, { 0.4, "-" }, { 0.9, "-" }, { 0.05, "x" } } },
    { .what = "Show Current Beat off", .showCurrentBeat = false, .ticks = { { 0.2, "----" }, { 2.5, "----" } } },
    { .what = "count-in", .countIn = true, .ticks = { { 0.2, "----" }, { 2.5, "----" } } },
    // 2.0 s at 150 BPM is five beats: a bar and a beat back.
    { .what = "an offset beyond a bar", .tempo = 150.0, .offset = 2.0, .ticks = { { 0.5, "---x" } } },
    // 6/8 at 120: the engine's beat, the eighth, lasts 1/6 s, a third of 60 / T.
    { .what = "6/8 with latency in eighths",
      .beats = 6,
      .scale = 3.0,
      .latency = 1.0 / 6.0,
      .ticks = { { 0.2, "x-----" }, { 1.5, "-x----" }, { 3.1, "--x---" } } },
};

TEST_F (MetronomePageBeat, LightsThePadHeardNow)
{
    for (const auto& c : positions)
    {
        SCOPED_TRACE (c.what);
        auto& cfg = config();
        cfg.metro_subdiv_code = c.subdiv;
        cfg.metro_curr_beat = c.showCurrentBeat;
        metronome.beatsPerBar = c.beats;
        metronome.countInEnabled = metronome.countingIn = c.countIn;
        metronome.countInBeatsPerBar = c.beats;
        setTempo (c.tempo, c.scale);
        // The pad count comes from the expected string, not from c.beats, because the two can
        // differ: the triplet row has six engine beats on two pads, three clicks to each.
        const int pads = (int)strlen (c.ticks.front().pads);
        setPads (pads, 3);
        start();
        output.outputLatencySeconds = c.latency;
        output.abletonLinkEnabled = c.link;
        // The ticks of a row run in order on the same page and depend on each other: the first
        // counts as the start of the run, and the one-beat row ends by wrapping from 0.9 back to
        // 0.05.
        for (const auto& t : c.ticks)
        {
            tick (t.played, c.beats, c.offset);
            EXPECT_EQ (padLighting (*page->beatGrid, pads), t.pads) << "at " << t.played;
        }
    }
}

// Both grids are read from the same bar phase. The 2 s bar gives B beats of 2/3 s. At 1.9 played,
// A is at 1.9 - 0.5 = 1.4, its second pad; B is at 1.9 / 4 * 3 = 1.425, less 0.375 is 1.05, also
// its second pad.
TEST_F (MetronomePageBeat, ThePolyrhythmGridCountsItsOwnBeats)
{
    metronome.polyActive = true;
    setPads (4, 3);
    start();
    output.outputLatencySeconds = 0.25; // 0.375 of B's 2/3 s beats
    for (double played : { 0.05, 0.6, 1.9 })
        tick (played, 4);
    EXPECT_EQ (padLighting (*page->beatGrid, 4), "-x--");
    EXPECT_EQ (padLighting (*page->polyBeatGrid, 3), "-x-");
}

TEST_F (MetronomePageBeat, NothingWithoutAnEngineOrAnOpenOutput)
{
    setPads (4, 3);
    start();
    output.audioOutputOpen = false;
    tick (2.5, 4);
    EXPECT_EQ (padLighting (*page->beatGrid, 4), "----");
    // The output is opened again so that the missing engine is the only thing left to keep the
    // pads dark; the phase still stands at 2.5 beats, which would light the third pad.
    output.audioOutputOpen = true;
    AppState::getInstance()->metronome = nullptr;
    page->updateBeatDisplayWithOffset (false, 0.0);
    // Put back before the checks, as later code and the teardown expect the fixture's engine in
    // AppState.
    AppState::getInstance()->metronome = &metronome;
    EXPECT_EQ (padLighting (*page->beatGrid, 4), "----");
}

TEST_F (MetronomePageBeat, BarsLongerThanTheGridTouchOnlyItsPads)
{
    metronome.beatsPerBar = 80;
    setPads (64, 3);
    start();
    // Beat 70 has no pad among the 64, so nothing may light, and nothing past the end of the grid
    // may be touched. Beat 10 then shows that the same long bar still lights pads that exist.
    tick (70.5, 80);
    EXPECT_EQ (padLighting (*page->beatGrid, 64), std::string (64, '-'));
    tick (10.5, 80);
    EXPECT_EQ (padLighting (*page->beatGrid, 64)[10], 'x');
}

TEST_F (MetronomePageBeat, TheElapsedTimeLabelFollowsTheModeAndTheRun)
{
    struct Case
    {
        bool sequence, timeLimit, running;
        const char* text;
        float alpha;
    };
    const Case cases[] = {
        { false, false, false, "1m30s / ", 153.0f / 255.0f },
        { false, false, true, "1m30s", 1.0f },
        { true, true, true, "20s / 1m30s", 1.0f },
        { true, true, false, "20s / 1m30s", 128.0f / 255.0f },
        { true, false, true, "1m30s", 1.0f },
        { true, false, false, "1m30s / ", 153.0f / 255.0f },
    };
    for (const auto& c : cases)
    {
        // The arguments start with running, while the table's columns end with it. The last two
        // are the run's 90 s and the item's 20 s.
        page->updateElapsedTimeLabel (c.running, c.sequence, c.timeLimit, 90.0, 20.0);
        const auto shown = page->elapsedTimeLabel->getText();
        // Only the start of the text is compared, so "1m30s" would also match "1m30s / "; the
        // alpha check tells those rows apart.
        EXPECT_TRUE (shown.startsWith (c.text)) << shown;
        EXPECT_FLOAT_EQ (page->elapsedTimeLabel->getAlpha(), c.alpha) << c.text;
    }
    // Stopped, the text is kept between ticks, but still follows the run's time.
    page->updateElapsedTimeLabel (false, false, false, 90.0, 0.0);
    page->updateElapsedTimeLabel (false, false, false, 95.0, 0.0);
    EXPECT_TRUE (page->elapsedTimeLabel->getText().startsWith ("1m35s / ")) << page->elapsedTimeLabel->getText();
    page->updateElapsedTimeLabel (true, false, false, 0.0, 0.0);
    EXPECT_EQ (page->elapsedTimeLabel->getAlpha(), 0.0f); // no run yet
}

TEST_F (MetronomePageBeat, TheBarLabelNamesThePresetAndTheMeasure)
{
    config().metroAutoAdvance = true;
    auto& presets = group().presets;
    presets.resize (2);
    presets[0].presetNumber = 3;
    presets[1].presetNumber = 3;
    presets[1].presetSubIndex = 2;
    presets[1].issubset = true;
    metronome.barNumber = 5;
    metronome.itemStartBar = 41.0;
    for (int index : { 1, 0 })
    {
        page->lastSequenceIndex = index;
        // Clearing the last shown bar makes bar 5 count as new on each pass, although the engine's
        // bar number never changes here.
        page->lastShownBar = 0;
        page->updateBarLabel (metronome, true, true);
        // The measure counts on from the item's first bar: bar 5 of an item starting at 41 is 41 +
        // 5 - 1 = 45. A subset preset adds its sub-index after the number.
        EXPECT_EQ (page->barLabel->getText(), index == 1 ? "#3-2 M:45" : "#3 M:45");
    }
    page->lastShownBar = 0;
    page->updateBarLabel (metronome, true, false);
    EXPECT_EQ (page->barLabel->getText(), "5");
}

TEST_F (MetronomePageBeat, AFinishedRunStopsOnceAndPostsBothBroadcasters)
{
    struct Listener : juce::ChangeListener
    {
        int heard = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++heard; }
    } finished, metronomeState;
    bridge.runFinishedBroadcaster.addChangeListener (&finished);
    AppState::getInstance()->metronomeBroadcaster.addChangeListener (&metronomeState);

    setPads (4, 3);
    start();
    metronome.runFinished = true;
    tick (1.5, 4);
    // The controller's stop reaches the page through its state on the next tick.
    output.metronomeEnabled = bridge.isMetronomeEnabled();
    EXPECT_FALSE (output.metronomeEnabled);
    tick (1.6, 4);
    // Change messages are delivered asynchronously, so the listeners hear nothing until the
    // message loop runs.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (finished.heard, 1);
    EXPECT_GE (metronomeState.heard, 1);

    // The listeners are locals, so they must be removed before the test returns. The checks above
    // are EXPECTs, which don't leave the test when they fail, so this is reached either way.
    bridge.runFinishedBroadcaster.removeChangeListener (&finished);
    AppState::getInstance()->metronomeBroadcaster.removeChangeListener (&metronomeState);
}

TEST_F (MetronomePageBeat, ANewItemsMeterIsCopiedIntoTheSettings)
{
    auto& cfg = config();
    cfg.metroAutoAdvance = true;
    auto& presets = group().presets;
    presets.resize (2);
    presets[0].meterMap.resize (1);
    presets[0].meterMap[0].meter = 306; // 6/8: its beat scale 3 is the default
    presets[0].meterMap[0].subdiv = 300;
    presets[0].meterMap[0].beatscale = 3.0;
    presets[1].meterMap.resize (1);
    presets[1].meterMap[0].meter = 202;
    presets[1].meterMap[0].beatscale = 1.5;
    presets[1].meterMap[0].beatmask64 = 0b11;
    presets[1].polyMeterMap.resize (1);
    presets[1].polyMeterMap[0].meter = 203;
    presets[1].usePolybeat = true;

    setPads (4, 3);
    start();
    metronome.beatsPerBar = 6;
    metronome.currentSequenceIndex = metronome.requestedSequenceIndex = 0;
    metronome.meterEntryIndex = 0;
    page->updateBeatDisplayWithOffset (true, 0.0);
    EXPECT_EQ (cfg.metro_meter_code, 306);
    // A beat scale equal to the meter's default is stored as 0, while item 1's 1.5 is kept as it
    // is.
    EXPECT_EQ (cfg.metro_beat_scale, 0.0);
    EXPECT_EQ (cfg.currentBeatsPerBar, 6);

    metronome.beatsPerBar = 2;
    metronome.polyBeatsPerBar = 3;
    metronome.currentSequenceIndex = metronome.requestedSequenceIndex = 1;
    tick (0.5, 2);
    EXPECT_EQ (cfg.metro_meter_code, 202);
    EXPECT_EQ (cfg.metro_beat_scale, 1.5);
    EXPECT_EQ (cfg.currentBeatMask, (juce::uint64)0b11);
    EXPECT_EQ (cfg.polymetercode, 203);
    EXPECT_EQ (cfg.polybeats_per_bar, 3);
    EXPECT_TRUE (cfg.polybeat_enabled);
}

using MetronomePageBeatOnTheProgram = choosertest::OnTheProgramsState<MetronomePageBeat>;

// The page as a user sees it while the program's metronome runs: the program's
// controller and factory group, its engine's published beat third of four.
TEST_F (MetronomePageBeatOnTheProgram, RunningPageScreens)
{
    auto* engine = program->metronome();
    ASSERT_NE (engine, nullptr);
    for (bool poly : { false, true })
        for (auto [w, h] : { std::pair{ 500, 700 }, std::pair{ 900, 500 } })
        {
            // The hook and the sizes belong to the page, so each new page needs them set again.
            page = std::make_unique<MetronomePage>();
            page->readController = [this] { return output; };
            config().polybeat_enabled = poly;
            engine->polyActive = poly;
            engine->beatsPerBar = 4;
            engine->polyBeatsPerBar = 3;
            page->setSize (w, h);
            page->activateStuff(); // as a shown page is
            page->resized();
            page->updateButtons (true);
            page->resized();
            setPads (4, 3);
            start();
            // Written directly because tick() would set the fixture's own metronome, not the
            // program's engine. 2.5 beats of 4 lights the third pad.
            engine->barPhase = 1.0 - 2.5 / 4;
            page->updateBeatDisplayWithOffset (false, 0.0);
            EXPECT_EQ (padLighting (*page->beatGrid, 4), "--x-");
            const auto name = juce::String (poly ? "metronome-page-running-poly-" : "metronome-page-running-") +
                              juce::String (w) + "x" + juce::String (h);
            widgettest::writeScreen (*page, w, h, name.toStdString());
        }
}
} // namespace

namespace
{
TEST_F (MetronomePageBeat, ThePracticeTimerTakesTheRunsWholeSeconds)
{
    auto& panel = page->animatedDisplay->timerPanel;
    panel.active = true;
    panel.targetSeconds = 60.0;
    setPads (4, 3);
    start();
    metronome.runElapsedSeconds = 5.4;
    tick (1.5, 4);
    EXPECT_EQ (panel.elapsedSeconds, 5);
    EXPECT_EQ (panel.remainingSeconds, 55);
    metronome.runElapsedSeconds = 5.9; // same shown seconds and beat: the panel is left alone
    // -1 is a marker no run time gives: if the page wrote to the panel on the next tick, it would
    // become 5.
    panel.elapsedSeconds = -1;
    tick (1.6, 4);
    EXPECT_EQ (panel.elapsedSeconds, -1);
    metronome.runElapsedSeconds = 6.1;
    tick (1.7, 4);
    EXPECT_EQ (panel.elapsedSeconds, 6);
}
} // namespace
