// The visual metronome: which heard beats flash, in which colour, when and for how
// long, against a real metronome engine whose published position the test moves
// beat by beat, a stand-in controller and a stepped clock.
#include "pages/metronome/TempoFlasher.h"

#include "engine/Metronome.h"
#include "state/AppState.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace
{
// Converts beat lengths to the engine's samples: a beat of 0.5 s is 24000 samples.
constexpr double rate = 48000.0;

// The defaults describe a plain 4/4 at 120 BPM with nothing silenced or delayed, so a case names
// only what differs. Designated initializers must follow the declaration order, which matters when
// a field is added or moved.
struct FlasherCase
{
    const char* what;
    int beatsPerBar = 4;
    double beatSeconds = 0.5; // of the engine's beat
    // How many engine beats make up one beat as the tempo counts it. With engine beats of 1/6 s
    // and a scale of 3, that beat lasts 0.5 s.
    double beatScale = 1.0;
    int meterCode = 203;
    int subdivCode = 104;
    std::set<int> silentBeats;
    std::set<int> silencedBars; // counted from 0
    int countInBeats = 0;       // a count-in of this many beats plays throughout
    bool accentsAllowed = true;
    bool barsOnly = false;
    double avsyncSeconds = 0.0;
    double latencySeconds = 0.0;
    bool outputOpen = true;
    bool engineRan = true;
    int engineBeats = 8; // how long it runs
    /** Each flash as <what shows><heard beat>@<engine beat it began in>: A the accent
        colour, B the beat colour, - nothing visible. */
    std::vector<std::string> want;
    // Flashes last 0.3 of the scaled beat in the cases that set this: 0.5 s gives 150 ms and 2 s
    // gives 600 ms.
    int flashMs = -1; // when set, how long every flash lasts
};

/** A metronome that has played one block of a bar, so it published the bar's silent beats. */
void playOneBlock (KavoAudio::Metronome& metronome, int beatsPerBar, const std::set<int>& silentBeats)
{
    // The silent beats go in through the pattern and come out through a rendered block, so the
    // flasher is tested against what the engine itself publishes and not against a value the test
    // planted.
    KavoAudio::MeterMapItem pattern;
    pattern.beatsPerBar = beatsPerBar;
    pattern.silentBeats = silentBeats;
    metronome.setLivePattern (pattern, KavoAudio::MeterMapItem{});
    metronome.prepareToPlay (256, rate);
    metronome.enabled = true;
    juce::AudioBuffer<float> buffer (2, 256);
    metronome.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
}

// Paints the flasher and classifies one pixel, so the case tables check what is visible and not
// just the flags. An unexpected colour becomes '?', which matches no expected flash.
char shown (TempoFlasher& flasher)
{
    const auto pixel = widgettest::paintToImage (flasher).getPixelAt (1, 1);
    if (pixel.getAlpha() == 0)
        return '-';
    return pixel == flasher.accentColour ? 'A' : (pixel == flasher.beatColour ? 'B' : '?');
}

class TempoFlasherTest : public ::testing::Test
{
protected:
    // Deletes the shared state after each test, including those that never call run(), so settings
    // changed here do not reach later tests.
    ~TempoFlasherTest() override { AppState::deleteInstance(); }

    /** Fresh settings, engine and flasher for the case; ticks every 20 ms from the bar
        start on, returns the flashes. */
    std::vector<std::string> run (const FlasherCase& c, std::vector<int>& durations)
    {
        // The old instance goes first and the references are taken from the new one. A reference
        // kept from an earlier case would dangle.
        AppState::deleteInstance();
        auto& state = *AppState::getInstance();
        auto& config = state.config;
        config.metro_visual_beat = true;
        config.metro_visual_bar = c.barsOnly;
        config.avsync_offset = c.avsyncSeconds;
        config.metro_meter_code = c.meterCode;
        config.metro_subdiv_code = c.subdivCode;
        config.getCurrentMetronomeGroup()->accent_allowed = c.accentsAllowed;

        KavoAudio::Metronome metronome;
        // The state holds a plain pointer to this local engine, so it must be cleared before the
        // function returns.
        state.metronome = &metronome;
        if (c.engineRan)
        {
            playOneBlock (metronome, c.beatsPerBar, c.silentBeats);
            metronome.samplesPerBeat = c.beatSeconds * rate;
        }
        // From here on the test writes the engine's published values directly. No further audio is
        // rendered, so nothing overwrites them between ticks.
        metronome.beatsPerBar = c.beatsPerBar;
        metronome.beatScale = c.beatScale;
        metronome.countInEnabled = c.countInBeats > 0;
        metronome.countingIn = c.countInBeats > 0;
        metronome.countInBeatsPerBar = c.countInBeats;
        metronome.beatRandomlySilenced = false;

        TempoFlasher flasher;
        flasher.setSize (4, 4);
        TempoFlasher::ControllerState controller{ true, c.outputOpen, c.latencySeconds, false };
        // Captured by reference, like the clock below, so the flasher sees the current values at
        // each call.
        flasher.readController = [&] { return controller; };
        juce::uint32 now = 0;
        flasher.clock = [&] { return now; };
        // Makes the flasher take over the settings, such as the bars-only choice, before the first
        // tick. The ticks come from the loop below: no message loop runs here, so the flasher's
        // own timer cannot add any.
        flasher.updateFlashing();

        std::vector<std::string> flashes;
        // Eight beats of 0.5 s at 20 ms per tick make 200 ticks. Rounding matters for beats of 1/6
        // s, where truncating a result just below the whole number would lose the last tick.
        const int ticks = (int)std::lround (c.engineBeats * c.beatSeconds * 1000.0 / TempoFlasher::tickMs);
        for (int tick = 0; tick < ticks; ++tick)
        {
            // The position in engine beats since the start: tick 25 is 500 ms, which is beat 1 at
            // 0.5 s per beat.
            const double engineBeat = tick * TempoFlasher::tickMs / 1000.0 / c.beatSeconds;
            // The small addition keeps a position that rounding put just below a bar line from
            // being counted in the bar before.
            const int bar = (int)std::floor (engineBeat / c.beatsPerBar + 1e-9);
            // The phase runs down from 1 at the start of a bar towards 0 at its end, so beat 1 of
            // a 4/4 bar is 0.75.
            metronome.barPhase = 1.0 - (engineBeat - bar * c.beatsPerBar) / c.beatsPerBar;
            metronome.barSilenced = c.silencedBars.count (bar) > 0;
            // The clock starts well above 0, because an end time of 0 means that no flash is
            // running.
            now = 5000u + (juce::uint32) (tick * TempoFlasher::tickMs);

            // A flash is recognised by a new end time other than 0. A change to 0 is a flash
            // ending and is not recorded. Flashes in two neighbouring ticks still differ, since
            // the clock has moved on by 20 ms.
            const auto endBefore = flasher.flashEndMs;
            flasher.updateVisualMetro();
            if (flasher.flashEndMs != 0 && flasher.flashEndMs != endBefore)
            {
                flashes.push_back (std::string (1, shown (flasher)) + std::to_string (flasher.lastBeat) + "@" +
                                   std::to_string ((int)std::floor (engineBeat + 1e-9)));
                // The clock still holds the time of the tick that began the flash, so the
                // difference is its full length.
                durations.push_back ((int)(flasher.flashEndMs - now));
            }
        }
        state.metronome = nullptr;
        return flashes;
    }
};
} // namespace

TEST_F (TempoFlasherTest, FlashesTheHeardBeatsThatSound)
{
    // The number in an expected flash is the heard beat. For codes 402 and 301 it stays the beat's
    // place in the bar, hence B3@3, while the triplet case counts its groups, hence B1@3. A dash
    // is a flash that ran without being painted. In the silenced bar case, bars of two beats put
    // bar 1 at engine beats 2 and 3, where nothing may appear.
    const FlasherCase cases[] = {
        { .what = "one beat per bar: at every wrap",
          .beatsPerBar = 1,
          .engineBeats = 3,
          .want = { "A0@0", "A0@1", "A0@2" } },
        { .what = "4/4", .engineBeats = 5, .want = { "A0@0", "B1@1", "B2@2", "B3@3", "A0@4" } },
        { .what = "402, beat scale 1.5: group starts only",
          .beatsPerBar = 6,
          .beatScale = 1.5,
          .meterCode = 402,
          .engineBeats = 6,
          .want = { "A0@0", "B3@3", "B5@5" } },
        { .what = "402, beat scale 1: every beat",
          .beatsPerBar = 6,
          .meterCode = 402,
          .engineBeats = 6,
          .want = { "A0@0", "B1@1", "B2@2", "B3@3", "B4@4", "B5@5" } },
        { .what = "a silenced bar",
          .beatsPerBar = 2,
          .silencedBars = { 1 },
          .engineBeats = 6,
          .want = { "A0@0", "B1@1", "A0@4", "B1@5" } },
        { .what = "beat 0 silent: beat 1 takes the accent",
          .silentBeats = { 0 },
          .engineBeats = 4,
          .want = { "A1@1", "B2@2", "B3@3" } },
        { .what = "accents off, bars only: nothing shows",
          .accentsAllowed = false,
          .barsOnly = true,
          .engineBeats = 2,
          .want = { "-0@0", "-1@1" } },
        { .what = "bars only: the accents show",
          .barsOnly = true,
          .engineBeats = 5,
          .want = { "A0@0", "-1@1", "-2@2", "-3@3", "A0@4" } },
        { .what = "120 BPM: 150 ms", .engineBeats = 2, .want = { "A0@0", "B1@1" }, .flashMs = 150 },
        { .what = "30 BPM: 600 ms", .beatSeconds = 2.0, .engineBeats = 2, .want = { "A0@0", "B1@1" }, .flashMs = 600 },
        { .what = "Triplet H over 12 beats: groups of three",
          .beatsPerBar = 12,
          .beatSeconds = 0.5 / 3,
          .beatScale = 3.0,
          .subdivCode = 465,
          .engineBeats = 12,
          .want = { "A0@0", "B1@3", "B2@6", "B3@9" },
          .flashMs = 150 },
        { .what = "count-in of two beats",
          .countInBeats = 2,
          .engineBeats = 4,
          .want = { "A0@0", "B1@1", "A0@2", "B1@3" } },
        // The first tick goes by the offset alone: it flashes beat 0 at once, the
        // next tick (latency counted) finds beat 3 of the bar before.
        { .what = "the first tick ignores latency",
          .latencySeconds = 0.25,
          .engineBeats = 3,
          .want = { "A0@0", "B3@0", "A0@0", "B1@1", "B2@2" } },
        // 6/8 of eighths at 120: engine beats of 1/6 s, so 0.5 s of latency is three
        // of them (with 60 / tempo it would be one).
        { .what = "6/8 with latency: delayed by the engine's beat",
          .beatsPerBar = 6,
          .beatSeconds = 0.5 / 3,
          .beatScale = 3.0,
          .meterCode = 301,
          .latencySeconds = 0.5,
          .engineBeats = 12,
          .want = { "A0@0", "B3@0", "A0@3", "B3@6", "A0@9" } },
        // 2 s at 150 BPM is five beats, more than the bar: the heard beat lies in
        // the bar before last, and silent beat 3 stays dark.
        { .what = "a delay longer than a bar",
          .beatSeconds = 0.4,
          .silentBeats = { 3 },
          .avsyncSeconds = 2.0,
          .engineBeats = 8,
          .want = { "A0@1", "B1@2", "B2@3", "A0@5", "B1@6", "B2@7" } },
        { .what = "output closed", .outputOpen = false, .engineBeats = 4, .want = {} },
        { .what = "an engine that never ran", .engineRan = false, .engineBeats = 4, .want = {} },
    };
    for (const auto& c : cases)
    {
        std::vector<int> durations;
        EXPECT_EQ (run (c, durations), c.want) << c.what;
        // A negative length means the case makes no claim about duration, so only the sequence of
        // flashes is compared.
        if (c.flashMs < 0)
            continue;
        for (int d : durations)
            EXPECT_EQ (d, c.flashMs) << c.what;
    }
}

TEST_F (TempoFlasherTest, RunsOnlyWhileTheVisualMetronomeIsOnAndTheMetronomeEnabled)
{
    auto& config = AppState::getInstance()->config;
    TempoFlasher flasher;
    // Both start as true, so the check passes only if the flasher really reports them as off.
    bool clicks = true, childClicks = true;
    flasher.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks) << "clicks pass through";
    EXPECT_FALSE (flasher.isOpaque());
    TempoFlasher::ControllerState controller{ true, true, 0.0, false };
    flasher.readController = [&] { return controller; };

    config.metro_visual_beat = false;
    // Being active is remembered even while the setting is off, but it does not start the timer
    // alone.
    flasher.setActive (true);
    EXPECT_FALSE (flasher.isTimerRunning());
    EXPECT_TRUE (flasher.active);

    config.metro_visual_beat = true;
    config.metro_visual_bar = true;
    // A changed setting takes effect through this call, which also refreshes the flasher's own
    // copy of the bars-only choice.
    flasher.updateFlashing();
    EXPECT_TRUE (flasher.isTimerRunning());
    EXPECT_TRUE (flasher.flashBarsOnlyCopy);

    // Stopping the metronome ends a flash that is showing.
    flasher.accentFlash = true;
    flasher.flashEndMs = 1234;
    controller.metronomeEnabled = false;
    flasher.updateFlashing();
    EXPECT_FALSE (flasher.isTimerRunning());
    EXPECT_FALSE (flasher.accentFlash);
    EXPECT_EQ (flasher.flashEndMs, 0u);
}

TEST_F (TempoFlasherTest, RepaintsOnlyWhenAFlashStartsOrEnds)
{
    auto& state = *AppState::getInstance();
    state.config.metro_visual_beat = true;
    KavoAudio::Metronome metronome;
    playOneBlock (metronome, 4, {});
    // Beats of 0.5 s give flashes of 150 ms, which the tick times below are chosen around.
    metronome.samplesPerBeat = 0.5 * rate;
    state.metronome = &metronome;

    TempoFlasher flasher;
    flasher.setSize (600, 200);
    flasher.readController = [] { return TempoFlasher::ControllerState{ true, true, 0.0, false }; };
    juce::uint32 now = 1000;
    flasher.clock = [&] { return now; };
    widgettest::RepaintCounter repaints (flasher);

    auto tickAt = [&] (int ms)
    {
        now = 1000u + (juce::uint32)ms;
        // The phase falls from 1 to 0 over the bar, so 500 ms, the start of beat 1, would be 0.75.
        metronome.barPhase = 1.0 - ms / 2000.0; // a 4/4 bar of 2 s
        flasher.updateVisualMetro();
    };
    tickAt (0);
    ASSERT_TRUE (flasher.accentFlash);
    // Starting a flash may cost more than one repaint, so the later checks compare with this count
    // and not with a fixed number.
    const int atStart = repaints.count();
    EXPECT_GE (atStart, 1);
    // The last of these ticks is at 140 ms, still inside the flash.
    for (int ms = 20; ms < 150; ms += 20)
        tickAt (ms);
    EXPECT_EQ (repaints.count(), atStart) << "a quiet tick repaints nothing";
    // The first tick past 150 ms ends the flash, and clearing it must cost exactly one repaint.
    tickAt (160);
    EXPECT_FALSE (flasher.accentFlash);
    EXPECT_EQ (repaints.count(), atStart + 1);
    // Stops at 480 ms, because beat 1 at 500 ms would start a new flash and repaint again.
    for (int ms = 180; ms < 500; ms += 20)
        tickAt (ms);
    EXPECT_EQ (repaints.count(), atStart + 1);
    // The engine is a local, so the shared state must drop its pointer before the test ends.
    state.metronome = nullptr;
}

TEST_F (TempoFlasherTest, PaintsOneFlatColourOrNothing)
{
    TempoFlasher flasher;
    flasher.setSize (600, 200);
    // With neither flag set nothing is painted, so whatever lies beneath the flasher stays
    // visible.
    auto idle = widgettest::paintToImage (flasher);
    EXPECT_EQ (idle.getPixelAt (300, 100).getAlpha(), 0);

    // The flags are set directly, so painting is tested apart from the timing, and only one is on
    // for each picture.
    flasher.beatFlash = true;
    auto beat = widgettest::writeScreen (flasher, 600, 200, "tempo-flasher-beat");
    flasher.beatFlash = false;
    flasher.accentFlash = true;
    auto accent = widgettest::writeScreen (flasher, 600, 200, "tempo-flasher-accent");
    // Two opposite corners and the centre show that the colour fills the whole area. The last
    // pixel of a 600 by 200 image is (599, 199).
    for (auto [x, y] : { std::pair{ 0, 0 }, std::pair{ 300, 100 }, std::pair{ 599, 199 } })
    {
        EXPECT_EQ (beat.getPixelAt (x, y), juce::Colour (0xffccccff));
        EXPECT_EQ (accent.getPixelAt (x, y), juce::Colour (0xffffff80));
    }
}
