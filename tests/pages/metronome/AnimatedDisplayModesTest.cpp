// The animated beat display's modes: what each shows asleep and awake, the stored
// mode per level, the layout at the two sizes of margin, the hint and character
// fades, and the practice timer panel's callbacks and duration.
#include "pages/metronome/AnimatedDisplayTestSupport.h"
#include "support/gui/KitTestHelpers.h"

#include <gtest/gtest.h>
#include <string>

using displaytest::DisplayTest;

// Drives one animated display through its setters, callbacks and hand-fired timers, then reads
// back its parts, opacities and bounds. A mode change is written to the shared config under the
// current level and may be reported through onModeChange; beat phases then decide which picture of
// the mode is lit. The timer panel's callbacks go through the bridge, whose timed event in turn
// feeds the panel's duration and running state. Config and bridge outlive a single display, so the
// table tests build a new display for each case and set or cancel the shared state themselves.
TEST_F (DisplayTest, ModesStoreTheirLevelsOwnSetting)
{
    auto& config = AppState::getInstance()->config;
    // Both levels start at the same value, so a write to the wrong one shows up as a changed
    // number.
    config.met_display_mode = 7;
    config.met_display_mode_adv = 7;
    MetronomeAnimatedDisplayMode heard = metDisplayNone;
    int notices = 0;
    display->onModeChange = [&] (MetronomeAnimatedDisplayMode m)
    {
        heard = m;
        ++notices;
    };

    // The display starts on the advanced level here, so this change must land in
    // met_display_mode_adv alone.
    display->setDisplayMode (metDisplayBox, juce::sendNotificationSync);
    EXPECT_EQ (config.met_display_mode_adv, metDisplayBox);
    EXPECT_EQ (config.met_display_mode, 7) << "the simple level keeps its own";
    EXPECT_EQ (heard, metDisplayBox);
    display->setDisplayMode (metDisplayBox, juce::sendNotificationSync);
    EXPECT_EQ (notices, 1) << "the mode shown already";

    // From here on the simple level is the one being stored; the advanced level's box has to
    // survive the change below.
    display->setAdvancedMode (false);
    display->setDisplayMode (metDisplayHandClap, juce::dontSendNotification);
    EXPECT_EQ (config.met_display_mode, metDisplayHandClap);
    EXPECT_EQ (config.met_display_mode_adv, metDisplayBox);
    EXPECT_EQ (notices, 1) << "asked for no notice";

    // A damaged settings file's mode shows the level's factory mode.
    display->setDisplayMode ((MetronomeAnimatedDisplayMode)-3, juce::dontSendNotification);
    EXPECT_EQ (display->displayMode, metDisplayBox);
    // The two levels fall back differently: -3 on the simple level gives the box, while 12 on the
    // advanced level gives the pads.
    display->setAdvancedMode (true);
    display->setDisplayMode ((MetronomeAnimatedDisplayMode)12, juce::dontSendNotification);
    EXPECT_EQ (display->displayMode, metDisplayNone);
    // The dots follow the mode actually shown, not the invalid number asked for.
    EXPECT_EQ (display->pageDots.selectedPage, 0u);

    // The chooser and the page dots are two ways into the same change, and both must notify. The
    // third argument carries the mode; the button itself may be null.
    display->choiceButtonSelected (nullptr, 0, metDisplayTimer);
    EXPECT_EQ (heard, metDisplayTimer);
    display->pageDots.onPageSelected (metDisplayWhip);
    EXPECT_EQ (heard, metDisplayWhip);
}

// Turns what is on screen into a string of letters, one per visible part, so that an unwanted
// extra part fails a case just as a missing one does. Letters are added in a fixed order. The
// sneakers and hands have no letter, which is why their sleeping cases want an empty string.
TEST_F (DisplayTest, EachModeShowsItsParts)
{
    struct Case
    {
        const char* what;
        int mode;
        bool advanced;
        bool idle;
        const char* want; // the parts shown: Grids, Panel, Tuner (with its label), Face, Asleep, Lit, Dark, Smiley
    };
    const Case cases[] = {
        { "pads", metDisplayNone, true, false, "G" },
        { "pads asleep", metDisplayNone, true, true, "G" },
        { "smiley", metDisplayNone, false, false, "S" },
        { "smiley asleep", metDisplayNone, false, true, "F" },
        { "character", metDisplayCharacter, true, false, "L" },
        { "character asleep", metDisplayCharacter, true, true, "A" },
        { "box asleep", metDisplayBox, true, true, "F" },
        { "wiper asleep", metDisplayWiper, true, true, "F" },
        { "smile wiper", metDisplaySmileWiper, true, false, "S" },
        { "smile wiper asleep", metDisplaySmileWiper, true, true, "F" },
        { "smile bouncer asleep", metDisplaySmileBouncer, true, true, "F" },
        { "pendulum asleep", metDisplayPendulum, true, true, "F" },
        { "whip asleep", metDisplayWhip, true, true, "F" },
        { "shoes asleep", metDisplayShoeTap, true, true, "" },
        { "hands asleep", metDisplayHandClap, true, true, "" },
        { "timer", metDisplayTimer, true, false, "P" },
        { "timer asleep", metDisplayTimer, true, true, "P" },
        { "tuner", metDisplayTuner, true, false, "T" },
        { "tuner asleep", metDisplayTuner, true, true, "T" },
    };
    for (const auto& c : cases)
    {
        // A new display per case keeps the opacities and mode of the previous case from leaking
        // into this one.
        display = std::make_unique<MetronomeAnimatedDisplay>();
        display->setSize (600, 300);
        display->setAdvancedMode (c.advanced);
        display->setDisplayMode ((MetronomeAnimatedDisplayMode)c.mode, juce::dontSendNotification);
        if (!c.idle)
        {
            play (120.0);
            // Phase 0.1 is early in the beat, where the character's lamp is lit; a late phase such
            // as 0.6 would give D instead of L.
            display->setBeatPhase (0.1f);
        }
        auto& d = *display;
        std::string shown;
        // A picture can be visible as a component and still have zero opacity, so both are needed
        // to call it shown.
        auto opaque = [] (const juce::Component& part) { return part.isVisible() && part.getAlpha() > 0.0f; };
        if (d.beatGrid1.isVisible())
            shown += 'G';
        if (d.timerPanel.isVisible())
            shown += 'P';
        if (d.tunerBar.isVisible() && d.tunerLabel.isVisible())
            shown += 'T';
        const std::pair<const juce::Component*, char> pictures[] = {
            { &d.sleepingFace, 'F' }, { &d.characterAsleep, 'A' }, { &d.characterLit, 'L' }, { &d.characterDark, 'D' }
        };
        for (auto [part, letter] : pictures)
            if (opaque (*part))
                shown += letter;
        // The smiley is read from its opacity number, as it is not among the picture components
        // above.
        if (d.alphas.smiley > 0.0f)
            shown += 'S';
        EXPECT_EQ (shown, c.want) << c.what;
        // The tuner's timer runs in tuner mode even asleep and in no other mode of the table.
        EXPECT_EQ (d.isTimerRunning (MetronomeAnimatedDisplay::tunerTimerId), c.mode == metDisplayTuner) << c.what;
        EXPECT_FALSE (d.beatGrid2.isVisible()) << c.what;
    }

    // Two grids for a polyrhythm.
    display->setDisplayMode (metDisplayNone, juce::dontSendNotification);
    display->setPolyrhythmShown (true);
    EXPECT_TRUE (display->beatGrid2.isVisible());
    // A display 300 high keeps 30 for its margin, which leaves 270, and each grid gets half of
    // that: 135.
    EXPECT_EQ (display->beatGrid1.getBounds(), juce::Rectangle<int> (0, 0, 600, 135));
    EXPECT_EQ (display->beatGrid2.getBounds(), juce::Rectangle<int> (0, 135, 600, 135));
}

// Exactly one of the three character pictures may have any opacity at a time. The string joins all
// that do, so an overlap would read as LD and fail.
TEST_F (DisplayTest, CharacterBlinksItsLampOnTheBeat)
{
    display->setDisplayMode (metDisplayCharacter, juce::dontSendNotification);
    play (120.0);
    auto shown = [this]
    {
        return std::string (display->characterLit.getAlpha() > 0.0f ? "L" : "") +
               (display->characterDark.getAlpha() > 0.0f ? "D" : "") +
               (display->characterAsleep.getAlpha() > 0.0f ? "A" : "");
    };
    display->setBeatPhase (0.1f);
    EXPECT_EQ (shown(), "L");
    display->setBeatPhase (0.6f);
    EXPECT_EQ (shown(), "D");
    display->tappedHandler(); // the lamp stays lit
    EXPECT_EQ (shown(), "L");
    display->setIdle (true);
    EXPECT_EQ (shown(), "A");
    // No phase is fed after waking, so the picture must come from the change of idle state alone.
    display->setIdle (false);
    EXPECT_EQ (shown(), "L") << "woken without a mode refresh";
}

// The bottom margin steps from 15 to 30 once the height passes 200: 200 - 15 = 185, but 201 - 30 =
// 171, so the taller display has the smaller area. The dots fill the margin less 2 pixels above
// and below, and the hint is 17 high, ending 2 pixels above the bottom edge.
TEST_F (DisplayTest, LayoutMarginsAtHeights200And201)
{
    struct Case
    {
        int height;
        juce::Rectangle<int> area, dots, info;
    };
    const Case cases[] = {
        { 200, { 0, 0, 360, 185 }, { 0, 187, 360, 11 }, { 0, 181, 360, 17 } },
        { 201, { 0, 0, 360, 171 }, { 0, 173, 360, 26 }, { 0, 182, 360, 17 } },
    };
    for (const auto& c : cases)
    {
        display->setSize (360, c.height);
        EXPECT_EQ (display->area, c.area) << c.height;
        EXPECT_EQ (display->pageDots.getBounds(), c.dots) << c.height;
        EXPECT_EQ (display->infoLabel.getBounds(), c.info) << c.height;
        EXPECT_EQ (display->timerPanel.getBounds(), c.area) << c.height;
        EXPECT_EQ (display->tunerBar.getBounds(), c.area) << c.height;
        EXPECT_EQ (display->beatGrid1.getBounds(), c.area) << c.height;
        EXPECT_EQ (display->faceBounds.getCentre(), c.area.toFloat().getCentre()) << c.height;
        EXPECT_FLOAT_EQ (display->faceBounds.getWidth(), 0.4f * (float)c.area.getHeight()) << c.height;
        // Integer division rounds down: 185 gives 92 and 171 gives 85.
        const int side = c.area.getHeight() / 2;
        EXPECT_EQ (display->sleepingFace.getBounds(),
                   juce::Rectangle<int> (side, side).withCentre (c.area.getCentre()));
        EXPECT_EQ (display->sleepingFace.getImage().getWidth(), side) << "drawn at the size shown";
        EXPECT_EQ (display->characterLit.getImage().getHeight(), c.area.getHeight());
    }
}

TEST_F (DisplayTest, HintAndCharacterFadeInAndOut)
{
    // The fades run on the wall clock, which a loaded machine steps late: the waits
    // end as soon as a fade is over. The fade-outs are fired by hand, so that no
    // timeout can cut a fade-in short.
    constexpr int fadeWaitMs = 10000;
    using Display = MetronomeAnimatedDisplay;
    // The animator belongs to the desktop and is shared by all components, so it lives on after
    // the display is gone.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    auto& label = display->infoLabel;
    EXPECT_EQ (label.getComponentID(), "modeInfoLabel");
    EXPECT_EQ (label.getAlpha(), 0.0f);
    // The 40 second timeout is far longer than the 10 second wait, so the fade-out cannot start by
    // itself while the fade-in is awaited.
    display->showSwipeInfoLabel (40000);
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return label.getAlpha() == 1.0f; }, fadeWaitMs));
    display->showSwipeInfoLabel (50000); // showing already: the first timeout stands
    EXPECT_EQ (display->getTimerInterval (Display::infoFadeOutTimerId), 40000);
    // Stands in for the timeout running out; the callback has to stop its own timer, or the
    // fade-out would be started again and again.
    display->timerCallback (Display::infoFadeOutTimerId);
    EXPECT_FALSE (display->isTimerRunning (Display::infoFadeOutTimerId));
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return label.getAlpha() == 0.0f; }, fadeWaitMs));

    display->showTockwellWithTimeout (40000);
    EXPECT_EQ (display->getTimerInterval (Display::characterFadeOutTimerId), 40000);
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return display->characterLit.getAlpha() == 1.0f; }, fadeWaitMs));
    // Switched to the character meanwhile: it stays.
    display->setDisplayMode (metDisplayCharacter, juce::dontSendNotification);
    play (120.0);
    // Feeds a phase inside the lit part of the beat, so that full opacity is what the character
    // mode itself asks for.
    display->setBeatPhase (0.1f);
    display->timerCallback (Display::characterFadeOutTimerId);
    EXPECT_FALSE (animator.isAnimating (&display->characterLit));
    EXPECT_EQ (display->characterLit.getAlpha(), 1.0f);

    // Both timeouts are due within the 100 ms of message loop below, after the display has been
    // destroyed.
    display->showTockwellWithTimeout (10);
    display->showSwipeInfoLabel (10);
    display.reset(); // the delayed fades find no display
    kittest::runMessageLoop (100);
}

//==============================================================================
TEST_F (DisplayTest, TimerPanelStartsAndCancelsTimedPractice)
{
    auto& config = AppState::getInstance()->config;
    // The reference stays bound to this level's preset, even after use_basic_met is switched
    // further down.
    auto& preset = config.getActiveAutomatePreset();
    preset.useOverallTimeLimit = true;
    preset.overallTimeLimit = 90.0;
    display->setDisplayMode (metDisplayTimer, juce::dontSendNotification);
    auto& panel = display->timerPanel;
    EXPECT_EQ (panel.duration, 90.0);

    // The flag asks for the metronome to be started along with the timed event; with false only
    // the timer runs.
    panel.onStart (true);
    EXPECT_GT (bridge.timedEventStartTime, 0.0);
    EXPECT_EQ (bridge.timedEventTargetSeconds, 90.0);
    EXPECT_TRUE (bridge.isMetronomeEnabled());
    EXPECT_TRUE (panel.running);
    EXPECT_TRUE (panel.active);
    EXPECT_EQ (display->alphas.timerBorder, 1.0f);

    panel.onCancel (false);
    // A start time of zero means that no timed event is running.
    EXPECT_EQ (bridge.timedEventStartTime, 0.0);
    EXPECT_FALSE (bridge.isTimerRunning (ActionBridge::timedEventTimerId));
    EXPECT_TRUE (bridge.isMetronomeEnabled()) << "cancel only";
    EXPECT_FALSE (panel.running);
    EXPECT_EQ (display->alphas.timerBorder, 0.0f);

    panel.onStart (true);
    // Here the flag asks for the metronome to be stopped too, unlike the cancel above.
    panel.onCancel (true);
    EXPECT_FALSE (bridge.isMetronomeEnabled());

    // The timer alone needs a length.
    preset.overallTimeLimit = 0.0;
    // With a limit of zero the start is refused, and the start time stays at zero from the cancel
    // before.
    panel.onStart (false);
    EXPECT_EQ (bridge.timedEventStartTime, 0.0);
    preset.overallTimeLimit = 30.0;
    panel.onStart (false);
    EXPECT_EQ (bridge.timedEventTargetSeconds, 30.0);
    EXPECT_FALSE (bridge.isMetronomeEnabled());
    display->setDisplayMode (metDisplayBox, juce::dontSendNotification);
    // The state pass gives 0.8 over the other modes; the border's own frame then shows it fully.
    EXPECT_FLOAT_EQ (display->alphas.timerBorder, 1.0f) << "over the other modes";
    panel.onCancel (false);

    // Durations from the chooser are kept within a day, in the current level's preset.
    for (auto [picked, kept] : { std::pair (100000.0, 86400.0), std::pair (-5.0, 0.0), std::pair (600.0, 600.0) })
    {
        // A day is 24 * 60 * 60 = 86400 seconds, so 100000 is cut to that, -5 is raised to 0 and
        // 600 passes unchanged.
        panel.onDurationChanged (picked);
        EXPECT_EQ (preset.overallTimeLimit, kept) << picked;
    }
    // Switches the active preset to the basic one. The other must still hold 600, the last value
    // picked in the loop.
    config.use_basic_met = true;
    panel.onDurationChanged (120.0);
    EXPECT_EQ (config.basicAutomateMetroPreset.overallTimeLimit, 120.0);
    EXPECT_EQ (config.automateMetroPreset.overallTimeLimit, 600.0);
}

// The duration comes from the first that applies: a running timed event, the time limit if
// switched on, then the bar limit turned into seconds. Bars give bars * beats per bar * 60 /
// tempo, so the default case is 16 * 4 * 0.5 = 32 seconds at 120 BPM and 64 at a fed 60. Four bars
// of 6/8 hold two dotted beats each: 4 * 2 * 0.5 = 4. A beat unit of 2 halves the beats, so 16
// bars take 16 seconds.
TEST_F (DisplayTest, TimerDurationFromTheTimedEventOrThePresetsLimit)
{
    struct Case
    {
        const char* what;
        bool timeLimit = false;
        int bars = 16;
        int meter = 203;
        double beatUnit = 0.0;
        double fedTempo = 0.0;      // 0: the metronome was never fed
        // Any negative number means no event, since zero or more starts one.
        double eventSeconds = -1.0; // a running timed event of that target
        double want = 0.0;
    };
    const Case cases[] = {
        { .what = "time limit", .timeLimit = true, .want = 45.0 },
        { .what = "bars before any tempo is fed use the tempo setting", .want = 32.0 },
        { .what = "bars at the fed tempo", .fedTempo = 60.0, .want = 64.0 },
        { .what = "bars of 6/8 count dotted beats", .bars = 4, .meter = 301, .want = 4.0 },
        { .what = "bars of 4/16", .bars = 2, .meter = 504, .want = 2.0 },
        { .what = "the tempo map's own beat unit", .beatUnit = 2.0, .want = 16.0 },
        { .what = "no limit", .bars = 0, .want = 0.0 },
        { .what = "a running timed event's target", .timeLimit = true, .eventSeconds = 300.0, .want = 300.0 },
    };
    auto& config = AppState::getInstance()->config;
    config.tempo = 120.0;
    for (const auto& c : cases)
    {
        auto& preset = config.getActiveAutomatePreset();
        preset.useOverallTimeLimit = c.timeLimit;
        // Set in every case, so the bar cases also prove that a limit switched off is ignored.
        preset.overallTimeLimit = 45.0;
        preset.overallBarLimit = c.bars;
        preset.meterMap.front().meter = c.meter;
        preset.tempoMap.front().beat_unit = c.beatUnit;
        // A new display has no fed tempo, so the 120 in the config applies unless the case feeds
        // its own.
        display = std::make_unique<MetronomeAnimatedDisplay>();
        if (c.fedTempo > 0.0)
            display->setTempo (c.fedTempo);
        if (c.eventSeconds >= 0.0)
            bridge.startTimedEvent (c.eventSeconds);
        display->updateTimerDisplayFromState();
        EXPECT_DOUBLE_EQ (display->timerPanel.duration, c.want) << c.what;
        EXPECT_EQ (display->timerPanel.running, c.eventSeconds >= 0.0) << c.what;
        // The bridge is shared by all cases; an event left running would override the next case's
        // limit.
        bridge.cancelTimedEvent();
    }

    // A preset with its limit on counts as running: the border shows.
    config.getActiveAutomatePreset().overrideDuration = true;
    // No timed event is left by now, so the running state can come only from the preset.
    display->setDisplayMode (metDisplayTimer, juce::dontSendNotification);
    EXPECT_TRUE (display->timerPanel.running);
    EXPECT_EQ (display->alphas.timerBorder, 1.0f);
}
