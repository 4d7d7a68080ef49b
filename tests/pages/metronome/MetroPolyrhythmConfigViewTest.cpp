// The polyrhythm view's controls against a controller and a metronome without a
// device: what each writes into the settings and the engine, and what the refresh
// shows of them.
#include "pages/metronome/MetroPolyrhythmConfigView.h"

#include "engine/Metronome.h"
#include "pages/metronome/PolyrhythmViewTestSupport.h"
#include "support/gui/KitTestHelpers.h"

#include <gtest/gtest.h>
#include <numeric>

namespace
{
using View = MetroPolyrhythmConfigView;

// Drives the pad grids by calling their touch handlers directly with made-up events. The other
// controls are tapped through the kit helpers or set with synchronous notification, so every
// effect can be checked on the next line.
class PolyrhythmView : public polytest::PolyViewTest
{
protected:
    // The event carries the pad's centre in the grid's own coordinates, the same point that the
    // handlers receive as their position.
    static juce::MouseEvent eventAt (BeatToggleGrid& grid, int pad)
    {
        return widgettest::mouseEvent (grid, {}, grid.getItemRect (pad).getCentre().toFloat());
    }

    // A press and a release of touch 0 on one pad, with no drag between, so a call moves that pad
    // exactly one step through its cycle.
    static void tapPad (BeatToggleGrid& grid, int pad)
    {
        grid.handleTouchDown (0, grid.getItemRect (pad).getCentre(), eventAt (grid, pad));
        grid.handleTouchUp (0, eventAt (grid, pad));
    }

    /** Layer B on, in count form, laid out at its preferred height. */
    void showMeterPolyrhythm()
    {
        // The flag must be in the settings before updateState, which shows the rows it calls for.
        // The preferred height is taken last because it depends on those rows, and the pads have
        // no usable rectangles until the view is laid out.
        config().polybeat_enabled = true;
        view->updateState();
        fitToPreferredHeight();
    }
};

TEST_F (PolyrhythmView, MixButtonsChooseTheLayers)
{
    struct Case
    {
        const char* what;
        bool subdivision;
        int layer; // 0 the "A" button, 1 the "B" button
        // -1 sounds both layers, 0 only A and 1 only B. Pressing the button of the layer already
        // chosen goes back to both, as in "B again", where 1 becomes -1.
        int modeBefore, modeAfter;
    };
    const Case cases[] = {
        { "A from both", false, 0, -1, 0 },        { "A from B", false, 0, 1, 0 },
        { "A again: both", false, 0, 0, -1 },      { "B from both", false, 1, -1, 1 },
        { "B again: both", false, 1, 1, -1 },      { "subdivision A from B", true, 0, 1, 0 },
        { "subdivision B again", true, 1, 1, -1 },
    };
    config().polybeat_enabled = config().polysubdiv_enabled = true; // hidden buttons take no clicks
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A reference into the settings: writing it sets the state before the tap, and reading it
        // afterwards gives what the tap stored.
        auto& mode = c.subdivision ? config().polysubdiv_mix_mode : config().polybeat_mix_mode;
        mode = c.modeBefore;
        view->updateState();
        auto& a = c.subdivision ? *view->subdivMixAButton : *view->beatMixAButton;
        auto& b = c.subdivision ? *view->subdivMixBButton : *view->beatMixBButton;
        auto& both = c.subdivision ? *view->subdivMixBothButton : *view->beatMixBothButton;

        kittest::tap (c.layer == 0 ? a : b);

        EXPECT_EQ (mode, c.modeAfter);
        const float engineMix = c.subdivision ? metronome.polySubdivMix.load() : metronome.polyBeatMix.load();
        // The engine gets one number for all three modes: 0 for A alone, 1 for B alone, and the
        // mix for both, here 0.5 since this test leaves the stored mix untouched.
        EXPECT_FLOAT_EQ (engineMix, c.modeAfter == -1 ? 0.5f : (float)c.modeAfter);
        EXPECT_EQ (a.getToggleState(), c.modeAfter == 0);
        EXPECT_EQ (b.getToggleState(), c.modeAfter == 1);
        EXPECT_EQ (both.getToggleState(), c.modeAfter == -1);
    }
}

TEST_F (PolyrhythmView, SecondAPlusBPressWithin600MsCentresTheMix)
{
    // A remembered press time of 0 stands for no press, so the clock starts well over 600 ms away
    // from it. The first tap then can't pass for a second one.
    juce::uint32 now = 10000;
    // The lambda holds the variable by reference, so adding to it moves the view's clock on
    // without any waiting. The variable must outlive every tap in the test.
    view->millisecondClock = [&now] { return now; };
    auto& c = config();
    c.polybeat_enabled = c.polysubdiv_enabled = true;
    c.polybeat_mix_mode = 0;
    c.polybeat_mix = 0.2f;
    view->updateState();

    kittest::tap (*view->beatMixBothButton); // a first press: both layers, the mix as it was
    EXPECT_EQ (c.polybeat_mix_mode, -1);
    EXPECT_FLOAT_EQ (c.polybeat_mix, 0.2f);
    // The expected value is the float 0.2f widened to double. The slider is filled from a float
    // setting, and 0.2f differs from the double 0.2 by more than this comparison allows.
    EXPECT_DOUBLE_EQ (view->beatMixSlider->getValue(), 0.2f);

    // The clock reads 10599, the last millisecond at which a press still pairs with the one at
    // 10000.
    now += 599;
    kittest::tap (*view->beatMixBothButton);
    EXPECT_FLOAT_EQ (c.polybeat_mix, 0.5f);
    EXPECT_FLOAT_EQ (metronome.polyBeatMix.load(), 0.5f);
    EXPECT_DOUBLE_EQ (view->beatMixSlider->getValue(), 0.5);
    // A completed pair clears the remembered time; otherwise the next quick press would pair with
    // this one and centre the mix again.
    EXPECT_EQ (view->lastMixBothPressTime, 0u);

    // A third quick press counts as a first one again.
    c.polybeat_mix = 0.3f;
    // At 10699 the press comes only 100 ms after the previous one, yet it must keep the 0.3,
    // because that pair is already used up. It is remembered as a new first press.
    now += 100;
    kittest::tap (*view->beatMixBothButton);
    EXPECT_FLOAT_EQ (c.polybeat_mix, 0.3f);
    EXPECT_EQ (view->lastMixBothPressTime, now);

    // The two "A+B" buttons share the remembered press.
    c.polysubdiv_mix = 0.9f;
    now += 300;
    // At 10999, 300 ms after the beat button's press at 10699, this counts as the second press. It
    // centres the mix of the button pressed second and leaves the beat mix at 0.3.
    kittest::tap (*view->subdivMixBothButton);
    EXPECT_FLOAT_EQ (c.polysubdiv_mix, 0.5f);
    EXPECT_FLOAT_EQ (c.polybeat_mix, 0.3f);

    // 600 ms apart are two first presses.
    now += 5000;
    kittest::tap (*view->beatMixBothButton);
    // The presses fall at 15999 and 16599. A gap of exactly 600 ms is already too long, so the mix
    // stays and the later press replaces the earlier as the remembered one.
    now += 600;
    kittest::tap (*view->beatMixBothButton);
    EXPECT_FLOAT_EQ (c.polybeat_mix, 0.3f);
    EXPECT_EQ (view->lastMixBothPressTime, now);
}

TEST_F (PolyrhythmView, MixSliderCountsOnlyWhileBothLayersSound)
{
    struct Case
    {
        int mode;
        double shown;
        bool enabled;
        // JUCE keeps a component's alpha in eight bits, so half transparency reads back as 128/255
        // and not as 0.5.
        float alpha;
    };
    const Case cases[] = { { 0, 0.0, false, 128.0f / 255.0f },
                           { 1, 1.0, false, 128.0f / 255.0f },
                           { -1, 0.25, true, 1.0f } };
    auto& c = config();
    for (const bool subdivision : { false, true })
        for (const auto& t : cases)
        {
            SCOPED_TRACE (juce::String (subdivision ? "subdivision " : "beat ") + juce::String (t.mode));
            (subdivision ? c.polysubdiv_mix_mode : c.polybeat_mix_mode) = t.mode;
            (subdivision ? c.polysubdiv_mix : c.polybeat_mix) = 0.25f;
            view->updateState();
            auto& slider = subdivision ? *view->subdivMixSlider : *view->beatMixSlider;
            EXPECT_DOUBLE_EQ (slider.getValue(), t.shown);
            EXPECT_EQ (slider.isEnabled(), t.enabled);
            EXPECT_FLOAT_EQ (slider.getAlpha(), t.alpha);

            // Disabling a JUCE slider stops the mouse but not setValue, so the view's handler
            // still runs. It has to ignore the change in modes 0 and 1, or the stored 0.25 would
            // be lost.
            slider.setValue (0.75, juce::sendNotificationSync);
            EXPECT_FLOAT_EQ (subdivision ? c.polysubdiv_mix : c.polybeat_mix, t.mode == -1 ? 0.75f : 0.25f);
            const float engineMix = subdivision ? metronome.polySubdivMix.load() : metronome.polyBeatMix.load();
            if (t.mode == -1)
            {
                EXPECT_FLOAT_EQ (engineMix, 0.75f);
            }
        }

    // A double click returns the slider to the middle.
    c.polybeat_mix_mode = -1;
    view->updateState();
    EXPECT_TRUE (view->beatMixSlider->isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (view->beatMixSlider->getDoubleClickReturnValue(), 0.5);
}

TEST_F (PolyrhythmView, CountsWriteTheMetersAndShapeTheGrids)
{
    showMeterPolyrhythm();
    struct Case
    {
        bool layerB;
        int count;
        int meterCode; // metro_meter_code for A, polymetercode for B
        bool beatsOnly;
        std::vector<int> rows;
    };
    // The cases run in order on the same settings, and their order matters. The third leaves the
    // bare count of 17 for a real meter again, and the last gets 204 because A then stands in
    // quarters. The rows hold at most eight pads here: 17 gives 8 + 8 + 1 and 20 gives 8 + 8 + 4.
    const Case cases[] = {
        { false, 17, 0, true, { 8, 8, 1 } }, // no meter of 17 beats: a bare count
        { true, 20, 0, false, { 8, 8, 4 } },
        { false, 7, 206, false, { 4, 3 } }, // A counted again in quarters: 7/4
        { true, 5, 204, false, { 5 } },     // B's code in A's note family
    };
    auto& c = config();
    for (const auto& t : cases)
    {
        SCOPED_TRACE (juce::String (t.layerB ? "B " : "A ") + juce::String (t.count));
        (t.layerB ? *view->beatCountSliderB : *view->beatCountSliderA).setValue (t.count, juce::sendNotificationSync);
        if (t.layerB)
        {
            // B's count is stored with or without a matching meter: 20 goes with code 0, 5 with
            // code 204.
            EXPECT_EQ (c.polybeats_per_bar, t.count);
            EXPECT_EQ (c.polymetercode, t.meterCode);
            EXPECT_EQ (metronome.getLivePolyMeter().beatsPerBar, t.count);
        }
        else
        {
            EXPECT_EQ (c.metro_meter_code, t.meterCode);
            EXPECT_EQ (c.met_use_beats_only, t.beatsOnly);
            // Code 0 says nothing about the number of beats, so for a bare count met_top_count has
            // to carry it.
            if (t.beatsOnly)
            {
                EXPECT_EQ (c.met_top_count, t.count);
            }
            EXPECT_EQ (metronome.getLiveMeter().beatsPerBar, t.count);
            // The refresh that follows the change must not move the slider off the count just
            // chosen, even where no meter matches it.
            EXPECT_DOUBLE_EQ (view->beatCountSliderA->getValue(), t.count);
        }
        EXPECT_EQ (rows (t.layerB ? *view->beatGridB : *view->beatGridA), t.rows);
    }
}

TEST_F (PolyrhythmView, CountAShowsTheMetersBeatsUnderEveryTripletSubdivision)
{
    struct Case
    {
        const char* what;
        int meter, topCount, subdiv, want;
    };
    const Case cases[] = {
        { "4/4 in quarters", 203, 4, 104, 4 },
        { "4/4, Triplet Q: twelve engine beats", 203, 4, 460, 4 },
        { "4/4, Triplet H", 203, 4, 465, 4 },
        { "3/2, Triplet W", 102, 3, 468, 3 },
        { "a bare count of 5, Triplet Q: no triplet grid", 0, 5, 460, 5 },
        { "a bare count of 7, Triplet H", 0, 7, 465, 7 },
    };
    auto& c = config();
    for (const auto& t : cases)
    {
        c.metro_meter_code = t.meter;
        c.met_top_count = t.topCount;
        // Code 0 makes the last two cases bare counts, whose beats come from topCount. In the
        // others topCount agrees with the meter.
        c.met_use_beats_only = t.meter == 0;
        c.metro_subdiv_code = t.subdiv;
        // The engine is configured before the view refreshes, so in the second case it already
        // counts twelve beats. A slider or grid that took its count from the engine would show 12
        // there instead of 4.
        bridge.configMetroFromSettings();
        showMeterPolyrhythm();
        EXPECT_DOUBLE_EQ (view->beatCountSliderA->getValue(), t.want) << t.what;
        // Rows only divide the pads up, so their sum is the number of pads however the beats are
        // grouped.
        const auto padRows = rows (*view->beatGridA);
        EXPECT_EQ (std::accumulate (padRows.begin(), padRows.end(), 0), t.want) << t.what << ": grid A's pads";
    }
}

TEST_F (PolyrhythmView, LongMetersShowPlainRowsOfEight)
{
    struct Case
    {
        int meterCode;
        std::vector<int> rows;
    };
    // Eights are not the rule for every meter: 13/4 and this 9/8 follow their beat groups, which
    // add up to 13 and 9, while 15 and 16 beats are cut after the eighth pad into 8 + 7 and 8 + 8.
    const Case cases[] = {
        { 212, { 4, 4, 5 } },    // 13/4: its beat groups
        { 214, { 8, 7 } },       // 15/4
        { 516, { 8, 8 } },       // 16/16
        { 406, { 2, 2, 3, 2 } }, // 9/8 (2+2+3+2)
    };
    for (const auto& t : cases)
    {
        config().metro_meter_code = t.meterCode;
        view->updateState();
        EXPECT_EQ (rows (*view->beatGridA), t.rows) << t.meterCode;
    }
}

TEST_F (PolyrhythmView, PadsCycleOffOnAccentedOffAndReachTheEngine)
{
    showMeterPolyrhythm();
    auto& c = config();
    // withBeat returns a changed copy of the mask. Clearing beat 2 alone starts that pad in the
    // off state, which the first step below relies on.
    c.polybeatmask = BeatMask::withBeat (BeatMask::allBeats, 2, false);
    view->updateState();
    auto& grid = *view->beatGridB;

    struct Step
    {
        bool on, accented;
    };
    // Each tap moves the pad one step, and the three steps lead back to off. The masks in the
    // settings and the pad's own flags must agree after every step.
    for (const auto& want : { Step{ true, false }, Step{ true, true }, Step{ false, false } })
    {
        tapPad (grid, 2);
        EXPECT_EQ (BeatMask::isSet (c.polybeatmask, 2), want.on);
        EXPECT_EQ (BeatMask::isSet (c.polyaccentmask, 2), want.accented);
        EXPECT_EQ (grid.pads[2]->selected, want.on);
        EXPECT_EQ (grid.pads[2]->accented, want.accented);
    }
    // The engine lists the beats that are silent, so the pad that ended up off has to be in that
    // set.
    EXPECT_EQ (metronome.getLivePolyMeter().silentBeats.count (2), 1u);

    // An accent left without its beat: the pad turns on, plain.
    c.polybeatmask = BeatMask::withBeat (c.polybeatmask, 1, false);
    c.polyaccentmask = BeatMask::withBeat (c.polyaccentmask, 1, true);
    view->updateState();
    // The tap must clear the stale accent bit as it sets the beat; if it didn't, the pad would
    // jump from off straight to accented.
    tapPad (grid, 1);
    EXPECT_TRUE (BeatMask::isSet (c.polybeatmask, 1));
    EXPECT_FALSE (BeatMask::isSet (c.polyaccentmask, 1));

    // Layer A's masks are the current meter's; a slide cycles the pad it leaves and each it enters.
    auto& gridA = *view->beatGridA;
    // Pads 1 to 3 start on and plain, so one step makes each accented. Had the slide stepped a pad
    // twice, on leaving as well as on entering, that pad would be off and its accent gone.
    gridA.handleTouchDown (0, gridA.getItemRect (1).getCentre(), eventAt (gridA, 1));
    gridA.handleTouchDrag (0, gridA.getItemRect (2).getCentre(), eventAt (gridA, 2));
    gridA.handleTouchDrag (0, gridA.getItemRect (3).getCentre(), eventAt (gridA, 3));
    gridA.handleTouchUp (0, eventAt (gridA, 3));
    for (int pad : { 1, 2, 3 })
        EXPECT_TRUE (BeatMask::isSet (c.currentAccentMask, pad)) << pad;
    EXPECT_TRUE (BeatMask::isSet (c.currentAccentMask, 0)); // the downbeat as it was
    // Beats count from 0 in the masks and in the engine's sets, so 3 is the fourth beat, the last
    // pad of the slide.
    EXPECT_EQ (metronome.getLiveMeter().accentBeats.count (3), 1u);
}

TEST_F (PolyrhythmView, RefreshShowsLayerAsMeterAndBeatUnit)
{
    auto& c = config();
    c.polybeat_enabled = true;
    c.polymeter_by_count = false;
    // With code 0 the button text is put together from the top count and the note base, 7 and 8.
    // Layer B has a code, 202, and shows that meter's 3/4.
    c.metro_meter_code = 0;
    c.met_top_count = 7;
    c.met_note_base = 8;
    c.polymetercode = 202;
    c.polybeats_per_bar = 3;
    view->updateState();

    EXPECT_EQ (view->meterButtonA->getButtonText(), "7/8");
    EXPECT_EQ (view->meterButtonB->getButtonText(), "3/4");
    // A base of 8 stands for eighths, whose code is 301. The beat unit image below is looked up
    // with this same code.
    EXPECT_EQ (View::effectiveMeterCode (c), 301);
    auto* unit = dynamic_cast<juce::DrawableImage*> (view->beatUnitButton->getNormalImage());
    ASSERT_NE (unit, nullptr);
    const auto want = AppState::getInstance()->meterSubdivInfo->imageForBeat (301, 0.0);
    const auto shown = unit->getImage();
    // Equal bounds are required first, so that the loop reads only pixels that both images have.
    // It samples every third one in each direction.
    ASSERT_EQ (shown.getBounds(), want.getBounds());
    for (int y = 0; y < want.getHeight(); y += 3)
        for (int x = 0; x < want.getWidth(); x += 3)
            ASSERT_EQ (shown.getPixelAt (x, y), want.getPixelAt (x, y)) << x << "," << y;

    // The note base stands for its family; anything else is a quarter.
    for (auto [base, code] : { std::pair{ 2, 103 }, std::pair{ 16, 504 }, std::pair{ 4, 203 }, std::pair{ 5, 203 } })
    {
        c.met_note_base = base;
        EXPECT_EQ (View::effectiveMeterCode (c), code) << base;
    }
}

TEST_F (PolyrhythmView, SoundButtonsNameTheVoicesOrRandom)
{
    install ({ "Clave", "Wood" }, KavoAudio::SampleSetCategories::metronome);
    // The result of the lookup is dereferenced at once, so both names have to be installed before
    // this line.
    metronome.loadSampleSet (*catalogue.findSampleSet ("Clave"), KavoAudio::Metronome::mainSlot);
    metronome.loadSampleSet (*catalogue.findSampleSet ("Wood"), KavoAudio::Metronome::polySlot);
    view->updateState();
    EXPECT_EQ (view->beatSoundButtonA->getButtonText(), "Clave");
    EXPECT_EQ (view->beatSoundButtonB->getButtonText(), "Wood");
    // Layer B's beats and subdivisions share the one poly slot, so both of its buttons show
    // "Wood".
    EXPECT_EQ (view->subdivSoundButtonB->getButtonText(), "Wood");

    // Random sound belongs to layer A: both of its buttons change, while B goes on naming its
    // loaded set.
    group().random_sound = true;
    view->updateState();
    EXPECT_EQ (view->beatSoundButtonA->getButtonText(), "Random");
    EXPECT_EQ (view->subdivSoundButtonA->getButtonText(), "Random");
    EXPECT_EQ (view->beatSoundButtonB->getButtonText(), "Wood");
}

TEST_F (PolyrhythmView, MeterPolyrhythmOffShowsOnlyItsSwitchAndRunsNoTimer)
{
    int layoutChanges = 0;
    view->onLayoutChange = [&layoutChanges] { ++layoutChanges; };
    // Playback starts before the layer is switched on, which shows that playing alone neither runs
    // the beat timer nor reports a layout change. The counter is still at 1 after the switch
    // below.
    kittest::tap (*view->metroToggleButton);
    ASSERT_TRUE (bridge.isMetronomeEnabled());
    EXPECT_TRUE (view->metroToggleButton->getToggleState());

    // These are the controls of the count form. The two meter buttons are left out because they
    // take the place of the count sliders in the other form.
    const juce::Component* beatControls[] = {
        view->byCountButton.get(),    view->byMeterButton.get(),    view->beatCountSliderA.get(),
        view->beatCountSliderB.get(), view->colonLabel.get(),       view->beatMixSlider.get(),
        view->beatMixAButton.get(),   view->beatMixBButton.get(),   view->beatMixBothButton.get(),
        view->beatSoundButtonA.get(), view->beatSoundButtonB.get(), view->beatGridA.get(),
        view->beatGridB.get(),        view->beatsLabelA.get(),      view->beatsLabelB.get(),
    };
    for (const auto* control : beatControls)
        EXPECT_FALSE (control->isVisible());
    EXPECT_TRUE (view->polyBeatSwitch->isVisible());
    EXPECT_TRUE (view->polyBeatLabel->isVisible());
    EXPECT_FALSE (view->isTimerRunning (View::beatTimerId));

    // Switched on while playing: every control of the count form, and the beat timer.
    kittest::tap (*view->polyBeatSwitch);
    EXPECT_TRUE (config().polybeat_enabled);
    EXPECT_TRUE (metronome.usePolyBeat.load());
    EXPECT_EQ (layoutChanges, 1);
    for (const auto* control : beatControls)
        EXPECT_TRUE (control->isVisible());
    EXPECT_FALSE (view->meterButtonA->isVisible());
    EXPECT_TRUE (view->isTimerRunning (View::beatTimerId));
    EXPECT_EQ (view->getTimerInterval (View::beatTimerId), 50);

    // "Meter" trades the counts for the two meter buttons.
    kittest::tap (*view->byMeterButton);
    EXPECT_FALSE (config().polymeter_by_count);
    // Swapping the counts for the meter buttons changes the rows, so the opener hears of it as it
    // did for the switch.
    EXPECT_EQ (layoutChanges, 2);
    EXPECT_TRUE (view->meterButtonA->isVisible() && view->meterButtonB->isVisible());
    EXPECT_FALSE (view->beatCountSliderA->isVisible());
    EXPECT_TRUE (view->byMeterButton->getToggleState());
    EXPECT_FALSE (view->byCountButton->getToggleState());

    // Stopping stops the timer and darkens the pads.
    view->beatGridA->setActive (true, 1, false);
    kittest::tap (*view->metroToggleButton);
    EXPECT_FALSE (bridge.isMetronomeEnabled());
    EXPECT_FALSE (view->metroToggleButton->getToggleState());
    EXPECT_FALSE (view->isTimerRunning (View::beatTimerId));
    EXPECT_FALSE (view->beatGridA->pads[1]->active);
}

TEST_F (PolyrhythmView, BeatTimerFollowsTheMeterSuspensionAndVisibility)
{
    view->setVisible (true);
    auto& c = config();
    c.polybeat_enabled = true;
    c.metro_meter_code = 200; // one beat a bar: the finer tick
    bridge.configMetroFromSettings();
    bridge.setMetronomeEnabled (true, 0);
    view->updateState();
    ASSERT_TRUE (view->isTimerRunning (View::beatTimerId));
    // A bar of a single beat gets a 20 ms tick in place of the usual 50.
    EXPECT_EQ (view->getTimerInterval (View::beatTimerId), 20);

    auto& state = *AppState::getInstance();
    state.suspended = true;
    // JUCE delivers change messages later, through the message loop, so the callback is called
    // directly with the broadcaster as its source. The flag has to be set first because the
    // callback reads it.
    view->changeListenerCallback (&state.suspendedBroadcaster);
    EXPECT_FALSE (view->isTimerRunning (View::beatTimerId));
    state.suspended = false;
    view->changeListenerCallback (&state.suspendedBroadcaster);
    EXPECT_TRUE (view->isTimerRunning (View::beatTimerId));

    view->setVisible (false);
    EXPECT_FALSE (view->isTimerRunning (View::beatTimerId));
    // The metronome plays and nothing is suspended any more, so only the hidden state can keep the
    // timer from starting here.
    view->changeListenerCallback (&state.suspendedBroadcaster); // a hidden view stays stopped
    EXPECT_FALSE (view->isTimerRunning (View::beatTimerId));

    // A tick of a view off the screen (its call-out closed) stops the timer too.
    view->setVisible (true);
    view->changeListenerCallback (&state.metronomeBroadcaster);
    ASSERT_TRUE (view->isTimerRunning (View::beatTimerId));
    view->timerCallback (View::beatTimerId);
    EXPECT_FALSE (view->isTimerRunning (View::beatTimerId));
    bridge.setMetronomeEnabled (false, 0);
}

TEST_F (PolyrhythmView, BeatTimerTicksSlowlyWhileAStartWaitsForTheAudioThread)
{
    bridge.createUtilitySource(); // no device runs: a start stays pending
    config().polybeat_enabled = true;
    view->setVisible (true);
    // The view needs a real window in this test, because a tick of a view that isn't on the screen
    // would stop the timer instead of adjusting it.
    view->addToDesktop (0);
    bridge.setMetronomeEnabled (true, 0);
    ASSERT_TRUE (bridge.isMetronomeEnabled());
    // The bridge already answers for the requested state, while the engine's own flag stays false
    // until the start is taken up. The slow tick covers the time between the two.
    ASSERT_FALSE (metronome.enabled.load());
    view->updateState();
    ASSERT_TRUE (view->isTimerRunning (View::beatTimerId));
    EXPECT_EQ (view->getTimerInterval (View::beatTimerId), 100);

    view->timerCallback (View::beatTimerId);
    EXPECT_EQ (view->getTimerInterval (View::beatTimerId), 100) << "still waiting";

    // The audio thread takes the start up: the next tick runs at the playing rate.
    bridge.utilityCallback->startRequest = false;
    metronome.enabled = true;
    view->timerCallback (View::beatTimerId);
    EXPECT_EQ (view->getTimerInterval (View::beatTimerId), 50);

    bridge.setMetronomeEnabled (false, 0);
    // Undoes addToDesktop, so that the window is gone before the fixture is torn down.
    view->removeFromDesktop();
}

TEST_F (PolyrhythmView, DoneButtonAsksTheOpenerToClose)
{
    int requests = 0;
    // Calling an empty std::function throws, so the button has to check for a callback first. The
    // final count of 1 also shows that this early tap isn't made up for later.
    kittest::tap (*view->doneButton); // nobody asks yet
    view->onDismissRequest = [&requests] { ++requests; };
    kittest::tap (*view->doneButton);
    EXPECT_EQ (requests, 1);
}
} // namespace
