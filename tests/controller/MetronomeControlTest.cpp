// Starting and stopping the metronome, the tempo and the master tempo scale, tap
// tempo and the polyrhythm mixes, driven against the engine without a device.
#include "MetronomeTestSupport.h"
#include "controller/TapTempoState.h"
#include "state/StatsManager.h"

#include <cmath>
#include <limits>

using namespace mvtest;

namespace
{
// The tests drive the controller through the bridge and then compare two places: config() for what
// is kept in the settings and metronome() for what has reached the engine. The helpers take care
// of what would otherwise make a run depend on time, namely the worker that writes the statistics
// and the clock behind the taps.
class MetronomeControl : public MetronomeControllerTest
{
protected:
    /** Metronome runs recorded since 1970, once the statistics worker has written them. */
    int recordedRuns (int expected)
    {
        MetStatsAggrResults results;
        // Up to 200 polls with 5 ms of sleep between them, so about one second at the longest. The
        // loop ends early once the expected count is there. With an expected count of 0 the first
        // query already ends it.
        for (int i = 0; i < 200; ++i)
        {
            results = {};
            // The upper bound is in seconds since 1970 and falls in the year 2096, so a run
            // recorded now lies inside the range.
            state().statsManager->getAggregateMetStatsForTimeRange (0.0, 4.0e9, results);
            if (results.count >= expected)
                break;
            juce::Thread::sleep (5);
        }
        // The last count is returned even when the expected one was not reached, so the caller's
        // comparison reports the failure.
        return results.count;
    }

    /** Taps at the given clock readings (seconds). */
    void tapAt (std::initializer_list<double> times)
    {
        for (const double t : times)
        {
            // The reading is captured by value because the clock outlives the loop variable. It
            // has to be replaced before the action, which takes its time from it, and the last
            // reading stays installed after the call.
            bridge->tapTempoClock = [t] { return t; };
            bridge->tapTempoAction();
        }
    }

    // The returned reference points into the settings, so a test can go on changing the group or
    // read back what the bridge wrote to it. The count must be at least 1, because the first
    // preset is accessed without a check.
    MetronomePresetGroup& groupOfPresets (int count, bool withTempo)
    {
        auto& group = *config().getCurrentMetronomeGroup();
        // Assigning replaces the presets of an earlier call, and with them any tempo ratio a
        // previous case left behind.
        group.presets.assign ((size_t)count, MetronomePreset (203, 104));
        group.presets.front().usetempo = withTempo;
        return group;
    }
};
} // namespace

// The steps build on each other: a stop while nothing runs leaves the count at 0, a start and stop
// raise it to 1, and a further stop leaves it there.
TEST_F (MetronomeControl, AStartAndStopRecordOneRunAndAStopAloneRecordsNone)
{
    bridge->setMetronomeEnabled (false);
    EXPECT_EQ (recordedRuns (0), 0);

    // Without the utility source the engine switches on at once, from the start.
    metronome().resetBar = 7;
    // The bar was set to 7 beforehand, so the 0 read below can only come from this start.
    bridge->setMetronomeEnabled (true);
    EXPECT_TRUE (metronome().enabled.load());
    EXPECT_TRUE (metronome().resetPositionRequest.load());
    EXPECT_EQ (metronome().resetBar.load(), 0);
    // A start time above zero marks a run in progress. The stop sets it back to 0.
    EXPECT_GT (bridge->metronomeStartWallTime, 0.0);

    bridge->setMetronomeEnabled (false);
    EXPECT_FALSE (bridge->isMetronomeEnabled());
    EXPECT_EQ (bridge->metronomeStartWallTime, 0.0);
    EXPECT_EQ (recordedRuns (1), 1);
    bridge->setMetronomeEnabled (false);
    // Asking for two runs when one is expected uses up the whole polling time, so a second record
    // written late by the worker would still be noticed.
    EXPECT_EQ (recordedRuns (2), 1);
}

// With the duration overridden and the time limit not chosen, the bar limit applies: 12 reaches
// the engine and the time limit stays 0. Auto advance is off, so the sequence mode seen at the end
// does not come from the group.
TEST_F (MetronomeControl, AnAssistantTimeLimitBoundsTheRun)
{
    auto& assistant = config().getActiveAutomatePreset();
    assistant.overrideDuration = true;
    assistant.useOverallTimeLimit = false;
    assistant.overallBarLimit = 12;
    config().metroAutoAdvance = false;
    bridge->setMetronomeEnabled (true);
    EXPECT_EQ (metronome().overallBarLimit.load(), 12);
    EXPECT_EQ (metronome().overallTimeLimit.load(), 0.0);
    EXPECT_TRUE (metronome().sequenceMode.load()); // the assistant's item plays
    bridge->setMetronomeEnabled (false);
}

// A tempo is 60 divided by the seconds between two taps, so 0.5 s gives 120. Each case compares
// the tempo in the settings and in the engine, and 90 afterwards means that the taps changed
// nothing.
TEST_F (MetronomeControl, TapSequencesSetTheTempo)
{
    struct Case
    {
        const char* name;
        int average;
        bool updateEvery;
        bool measureOnly;
        std::vector<double> taps; // seconds
        double tempo;             // the tempo afterwards; 90 is the tempo before
    };
    // In the averaged case the intervals are 0.5 s and 0.4 s, which are 120 and 150 BPM, and their
    // mean is 135. Averaging the intervals instead would give 60 / 0.45, about 133.3, so the case
    // tells the two methods apart. In the bounce case the tap at 101.15 would give about 109 if it
    // were timed from 100.6.
    const Case cases[] = {
        { "taps 2.5 s apart never measure", 1, true, false, { 100.0, 102.5, 105.0 }, 90.0 },
        { "two taps 0.5 s apart give 120", 1, true, false, { 100.0, 100.5 }, 120.0 },
        // The bounce at 100.65 is ignored, yet the last tap is timed from it (0.5 s).
        { "a bounce times the next tap", 1, true, false, { 100.0, 100.6, 100.65, 101.15 }, 120.0 },
        { "averaging waits for its second tap", 2, false, false, { 100.0, 100.5 }, 90.0 },
        { "two taps averaged", 2, false, false, { 100.0, 100.5, 100.9 }, 135.0 },
        { "measuring only", 1, true, true, { 100.0, 100.5 }, 90.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        *bridge->tapTempo = TapTempoState();
        // Every case starts from 90 and with a new tap state, since its clock readings begin again
        // at 100 and must not form an interval with taps of the case before.
        bridge->setTempo (90.0);
        metronome().currentTempo = 90.0;
        metronome().tapDisplay = false;
        config().tap_tempo_average = c.average;
        config().tap_tempo_update_every = c.updateEvery;
        config().tap_tempo_measure_only = c.measureOnly;
        for (const double t : c.taps)
            tapAt ({ t });
        EXPECT_NEAR (config().tempo, c.tempo, 1e-9);
        EXPECT_NEAR (metronome().tempo.load(), c.tempo, 1e-9);
    }
    // The last case measured: the display shows the deviation from the tempo in force.
    EXPECT_TRUE (metronome().tapDisplay.load());
    // Two taps 0.5 s apart measure 120, and the tempo in force is 90, so the deviation is 120 - 90
    // = 30.
    EXPECT_EQ (metronome().tapDeviation.load(), 30);
}

// When the group carries a tempo of its own, tapping does not replace the tempo but sets a ratio
// between the tapped and the current one.
TEST_F (MetronomeControl, TappingAgainstATempoProgrammeScalesTheSequenceWithinItsBounds)
{
    struct Bound
    {
        double tapped, current, scale;
    };
    // The ratio is kept between 0.1 and 4: 600 / 100 would be 6 and becomes 4, 5 / 100 would be
    // 0.05 and becomes 0.1, while 150 / 100 passes as 1.5. A current tempo of 0 cannot be divided
    // by and gives the neutral 1.
    for (const auto& b :
         { Bound{ 600.0, 100.0, 4.0 }, Bound{ 5.0, 100.0, 0.1 }, Bound{ 150.0, 100.0, 1.5 }, Bound{ 150.0, 0.0, 1.0 } })
        EXPECT_DOUBLE_EQ (TapTempoState::boundedScale (b.tapped, b.current), b.scale) << b.tapped;

    auto& group = groupOfPresets (3, true);
    config().metroAutoAdvance = true;
    config().tempo_adjust_commit_mode = 0;
    config().tap_tempo_average = 1;
    metronome().currentTempo = 100.0;
    metronome().currentSequenceIndex = 1;
    tapAt ({ 100.0, 100.1 }); // 600 BPM
    // With commit mode 0 the ratio goes to the preset at the current sequence index, here 1, and
    // its neighbour keeps 1. The unbounded ratio would have been 600 / 100 = 6.
    EXPECT_DOUBLE_EQ (group.presets[1].tempo_adjust_ratio, 4.0);
    EXPECT_DOUBLE_EQ (group.presets[0].tempo_adjust_ratio, 1.0);
    EXPECT_DOUBLE_EQ (metronome().sequenceTempoScale.load(), 4.0);
    EXPECT_DOUBLE_EQ (config().tempo, 120.0); // the tempo itself stays
}

TEST_F (MetronomeControl, SetTempoTakesOnlyAFinitePositiveTempo)
{
    bridge->setTempo (90.0);
    // The exchange reads the flag and clears it in one step, so a flag seen in the loop below must
    // have been raised by one of the refused values.
    EXPECT_TRUE (metronome().tempoChanged.exchange (false));
    // NaN needs its own place in the list: every ordered comparison with it is false, so a test
    // for "zero or less" alone would let it through.
    for (const double bad : { 0.0, -5.0, std::nan (""), std::numeric_limits<double>::infinity() })
    {
        bridge->setTempo (bad);
        EXPECT_EQ (config().tempo, 90.0) << bad;
        EXPECT_EQ (metronome().tempo.load(), 90.0) << bad;
        EXPECT_FALSE (metronome().tempoChanged.load()) << bad;
    }
}

// The commit mode chooses which presets take the scale: 0 the current one, 1 the group's range, 2
// the whole group.
TEST_F (MetronomeControl, TheMasterTempoScaleReachesThePresetsOfItsScope)
{
    struct Case
    {
        const char* name;
        int mode, rangeStart, rangeEnd, current;
        std::vector<double> ratios;
    };
    // Range ends are inclusive, so 1 to 2 of four presets gives 1, 2, 2, 1. An end of -1 reaches
    // to the last preset, while a start of -1 means that there is no range and no preset is
    // changed.
    const Case cases[] = {
        { "the current preset", 0, -1, -1, 2, { 1, 1, 2, 1 } },     { "a closed range", 1, 1, 2, 0, { 1, 2, 2, 1 } },
        { "a range open to the end", 1, 1, -1, 0, { 1, 2, 2, 2 } }, { "no range", 1, -1, -1, 0, { 1, 1, 1, 1 } },
        { "the whole group", 2, -1, -1, 0, { 2, 2, 2, 2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The presets are built anew for each case, otherwise the ratios of 2 from the case before
        // would still be in them.
        auto& group = groupOfPresets (4, false);
        group.rangeStart = c.rangeStart;
        group.rangeEnd = c.rangeEnd;
        config().tempo_adjust_commit_mode = c.mode;
        metronome().currentSequenceIndex = c.current;
        bridge->setMasterTempoScale (2.0);
        bridge->setMasterTempoScale (0.0); // not a scale: ignored
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (group.presets[i].tempo_adjust_ratio, c.ratios[i]) << i;
        // The engine's scale is expected to be 2 in every case, even where there is no range and
        // no preset takes the ratio.
        EXPECT_EQ (metronome().sequenceTempoScale.load(), 2.0);
    }
}

// The settings keep the mix that was asked for whatever the mode, so it is still there when the
// mode changes. Only the engine's value follows the mode: -1 passes the mix on, 1 gives the full
// mix and 0 none. A mix of 1.7 is limited to 1 in both places.
TEST_F (MetronomeControl, PolyrhythmMixesFollowTheirMixModes)
{
    struct Case
    {
        int mode;
        float mix, stored, engine;
    };
    for (const auto& c : { Case{ -1, 0.3f, 0.3f, 0.3f }, Case{ 1, 0.3f, 0.3f, 1.0f }, Case{ 0, 0.3f, 0.3f, 0.0f },
                           Case{ -1, 1.7f, 1.0f, 1.0f } })
    {
        config().polybeat_mix_mode = c.mode;
        config().polysubdiv_mix_mode = c.mode;
        bridge->adjustPolyBeatMix (c.mix);
        bridge->adjustPolySubdivMix (c.mix);
        EXPECT_EQ (config().polybeat_mix, c.stored);
        EXPECT_EQ (config().polysubdiv_mix, c.stored);
        EXPECT_EQ (metronome().polyBeatMix.load(), c.engine);
        EXPECT_EQ (metronome().polySubdivMix.load(), c.engine);
    }
}

TEST_F (MetronomeControl, TheCountInPanelFollowsTheCountIn)
{
    prepareSources();
    auto& panel = services->countInOverlay;
    // The height of a word is worked out from the panel's width. The check further down expects
    // 100 * 1.5 / 7, about 21.4.
    panel.width = 100;
    config().showVisualCountIn = true;
    config().metroAutoAdvance = false;
    bridge->setMetronomeEnabled (true);
    // A count-in of four beats whose third is a word, set after the start has
    // programmed the group's own.
    metronome().countInEnabled = true;
    metronome().countInKind = 1; // beats
    metronome().countInBeats = 4;
    // The entry 500 is shown as the word BREATHE and 104 as a plain 4.
    metronome().setCountInDescriptorList ({ 1, 2, 500, 104 });
    metronome().setRawCountInDescriptorList ({ 1, 2, 500, 104 });

    juce::StringArray shown;
    float breatheHeight = 0.0f;
    juce::AudioBuffer<float> out (2, blockSize);
    // The bound of 200 blocks keeps a count-in that does not advance from hanging the test. The
    // comparison of the texts then fails instead.
    for (int i = 0; i < 200 && shown.size() < 4; ++i)
    {
        renderBlock (out);
        bridge->updateCountInView();
        // A beat can last over several blocks, so a text is added only when it differs from the
        // last one added.
        if (panel.shown && panel.text.isNotEmpty() && (shown.isEmpty() || shown[shown.size() - 1] != panel.text))
        {
            shown.add (panel.text);
            // The height is taken while the word is up, because the panel has moved on to the 4
            // when the checks run.
            if (panel.text == "BREATHE")
                breatheHeight = panel.textHeight;
        }
    }
    EXPECT_EQ (shown.joinIntoString (" "), "1 2 BREATHE 4"); // the accent mark of 104 is not shown
    EXPECT_NEAR (breatheHeight, 100.0f * 1.5f / 7.0f, 1e-4f);
    EXPECT_FLOAT_EQ (panel.progress, 1.0f);

    // Tapped away, it stays away until no count-in runs; then it is hidden and reset.
    panel.dismissed = true;
    // Hidden by hand together with the dismissal, so the check after the update shows that the
    // running count-in does not bring the panel back.
    panel.shown = false;
    bridge->updateCountInView();
    EXPECT_FALSE (panel.shown);
    bridge->setMetronomeEnabled (false);
    // A block is rendered after the stop so that the view is updated from an engine that has run
    // since then.
    renderBlock (out);
    bridge->updateCountInView();
    EXPECT_FALSE (panel.shown);
    EXPECT_FALSE (panel.dismissed);
}
