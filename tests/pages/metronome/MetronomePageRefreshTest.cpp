// The metronome page's refresh and layout: the tempo read-out with its master tempo
// badge, the meter's pads and their rows, the pad cycle, the labels, the toggles,
// the sizes of the floating controls, the step rule of the tempo controls, and the
// page as it looks in each arrangement.
#include "MetronomePageTestSupport.h"
#include "engine/Metronome.h"
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/metronome/TempoFlasher.h"
#include "pages/metronome/TempoSliderView.h"
#include "pages/metronome/TempoStep.h"
#include "pages/metronome/TempoWheelView.h"
#include "support/gui/ScreenShots.h"
#include "widgets/BeatToggleGrid.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
using Page = MetronomePage;

// The tests put values straight into the settings, the presets or the engine, call one of the
// page's refresh or layout methods, and compare the widgets with them. The refresh reads from all
// three sources: the settings give the meter and masks, the group gives the presets and switches,
// and the engine gives what is playing now. The fixture needs nothing beyond its base. The step
// rule at the top is tested on its own, without a page.
class MetronomePageRefresh : public pagetest::MetronomePageFixture
{
};

//==============================================================================
TEST (TempoStep, NeverMovesAgainstItsSignAndStopsAtTheLimits)
{
    // One row feeds both functions: single is what step() returns for a press, and repeated is
    // what repeat() returns while the button is held.
    struct Case
    {
        double value, step, lo, hi;
        double single, repeated;
    };
    // From 121 by 10 a single step gives 131, but a repeat gives 130, the next multiple. 995 by 10
    // would be 1005 and stops at 1000. Values outside the limits are not clamped first, or a step
    // down from 350 would jump to 300 instead of giving 349, and one up from 5 would give 10
    // instead of 6.
    const Case cases[] = {
        // Inside the limits.
        { 120, 1, 10, 1000, 121, 121 },
        { 121, 10, 10, 1000, 131, 130 }, // the repeat snaps to multiples of its step
        { 130, 10, 10, 1000, 140, 140 },
        { 125, -10, 10, 1000, 115, 120 },
        // Up to a limit and no further.
        { 995, 10, 10, 1000, 1000, 1000 },
        { 12, -10, 10, 1000, 10, 10 },
        { 299, 1, -90, 300, 300, 300 },
        { 300, 1, -90, 300, 300, 300 },
        { -90, -1, -90, 300, -90, -90 },
        // Beyond a limit: an outward step stays, an inward one moves one step.
        { 350, 1, -90, 300, 350, 350 },
        { 350, -1, -90, 300, 349, 349 },
        { 1200, 1, 10, 1000, 1200, 1200 },
        { 1200, -10, 10, 1000, 1190, 1190 },
        { 5, -1, 10, 1000, 5, 5 },
        { 5, 1, 10, 1000, 6, 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.value) + " by " + juce::String (c.step));
        EXPECT_EQ (TempoStep::step (c.value, c.step, c.lo, c.hi), c.single);
        EXPECT_EQ (TempoStep::repeat (c.value, c.step, c.lo, c.hi), c.repeated);
    }
    // A step of zero has no multiples to snap to, so the value has to come back unchanged.
    EXPECT_EQ (TempoStep::repeat (123.0, 0.0, 10, 1000), 123.0);
}

//==============================================================================
TEST_F (MetronomePageRefresh, TheMasterTempoBadgeShowsTheScaleAndRelaysThePageOutOnlyWhenItFlips)
{
    layOut (500, 700);
    config().metroAutoAdvance = true;
    group().presets[0].tempo_adjust_ratio = 1.1;

    // The counter rises with each layout, so differences from this value show when a refresh
    // caused one.
    const int before = page->layoutCount;
    page->updateButtons (false);
    EXPECT_TRUE (page->masterTempoAdj->isVisible());
    // The badge shows the tempo before scaling and the percentage, while the read-out shows the
    // product: 120 x 1.1 = 132.
    EXPECT_EQ (page->masterTempoAdj->getButtonText(), "120\n+10%");
    EXPECT_EQ (page->masterTempoAdj->getTitle(), "120\n+10%");
    EXPECT_EQ (page->tempolabel->getText(), "132");
    // The unrounded product is kept, so the comparison uses the same expression and not the
    // literal 132.
    EXPECT_EQ (page->lastTempo, 120.0 * 1.1);
    EXPECT_EQ (page->layoutCount, before + 1);
    EXPECT_FALSE (page->masterTempoAdj->getBounds().isEmpty()); // the badge is in the tempo row
    EXPECT_LT (page->masterTempoAdj->getRight(), page->tempolabel->getX());

    // A steady scale lays nothing out again.
    page->updateButtons (false);
    EXPECT_EQ (page->layoutCount, before + 1);

    // A ratio this close to 1 counts as no scale at all. Without that tolerance a rounding
    // remainder would keep a badge of +0% on the page.
    group().presets[0].tempo_adjust_ratio = 1.000001;
    page->updateButtons (false);
    EXPECT_FALSE (page->masterTempoAdj->isVisible());
    EXPECT_EQ (page->tempolabel->getText(), "120");
    // Hiding the badge is a flip as well, so the page is laid out a second time.
    EXPECT_EQ (page->layoutCount, before + 2);

    // Outside preset-sequence mode the preset's scale is not the page's business.
    group().presets[0].tempo_adjust_ratio = 1.5;
    config().metroAutoAdvance = false;
    page->updateButtons (false);
    EXPECT_FALSE (page->masterTempoAdj->isVisible());
    // The badge was already hidden, so leaving the sequence mode flips nothing and causes no
    // further layout.
    EXPECT_EQ (page->layoutCount, before + 2);
}

TEST_F (MetronomePageRefresh, ThePadsFollowTheMeterInRows)
{
    struct Case
    {
        const char* what;
        int code, topCount;
        bool countOnly, polyrhythm;
        juce::Array<int> rows;
    };
    // A count of 12 splits evenly and 13 puts the odd pad in the second row. The 7/8 meter is
    // split by its grouping. Polyrhythm pads are split by width: 600 px hold 16 in a row, so 40
    // make 16, 16 and 8.
    const Case cases[] = {
        { "4/4", 203, 4, false, false, { 4 } },
        { "a top count of 12", 0, 12, true, false, { 6, 6 } },
        { "a top count of 13", 0, 13, true, false, { 6, 7 } },
        { "7/8 as 2+2+3", 403, 7, false, false, { 2, 2, 3 } },
        { "40 polyrhythm pads on 600 px", 0, 40, true, true, { 16, 16, 8 } },
        { "8 polyrhythm pads fit one row", 0, 8, true, true, { 8 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        config().metro_meter_code = c.code;
        config().met_top_count = c.topCount;
        config().currentBeatsPerBar = c.topCount;
        config().met_use_beats_only = c.countOnly;
        config().polybeat_enabled = c.polyrhythm;
        // The width is set before the refresh, because the split of the polyrhythm pads is worked
        // out from it.
        page->beatGrid->setSize (600, 100);
        page->updateBeatButtons (false);
        EXPECT_EQ (page->beatGrid->segmentSizes, c.rows);
        EXPECT_EQ (page->beatGrid->numItems, c.topCount);
    }

    // A bar longer than the masks: the grid's 64 pads, the beats from 64 on clear.
    config().polybeat_enabled = false;
    config().met_top_count = config().currentBeatsPerBar = 70;
    config().currentBeatMask = BeatMask::allBeats;
    page->updateBeatButtons (false);
    EXPECT_EQ (page->beatGrid->numItems, 64);
    EXPECT_EQ (page->beatGrid->pads.size(), 64);
    // Pad 63 is the last one, and the highest beat that the 64 bits of a mask can hold.
    EXPECT_TRUE (page->beatGrid->pads[63]->selected);

    // Triplets show a pad for every three engine beats.
    config().met_use_beats_only = false;
    config().metro_meter_code = 206;
    config().metro_subdiv_code = 460;
    page->updateBeatButtons (false);
    // Two pads stand for six engine beats here, so a pad's index is not the index of an engine
    // beat.
    EXPECT_EQ (page->beatGrid->numItems, 2);
}

TEST_F (MetronomePageRefresh, ThePadsShowTheMasksAndWhetherAccentsAreAllowed)
{
    config().metro_meter_code = 203;
    // Bit 0 is the first pad: beats 0, 1 and 3 sound, and beats 0 and 1 carry an accent.
    config().currentBeatMask = 0b1011;
    config().currentAccentMask = 0b0011;
    group().accent_allowed = false;
    page->updateBeatButtons (false);
    const auto& pads = page->beatGrid->pads;
    EXPECT_TRUE (pads[0]->selected && pads[0]->accented);
    EXPECT_TRUE (pads[1]->selected && pads[1]->accented);
    EXPECT_FALSE (pads[2]->selected);
    EXPECT_TRUE (pads[3]->selected && !pads[3]->accented);
    // Forbidding accents leaves the marks on the pads and only changes their colour, so nothing
    // the user set is lost.
    EXPECT_TRUE (page->beatGrid->useAltAccentColour);
}

TEST_F (MetronomePageRefresh, APadCyclesOffOnAccentedAndAnAccentWithoutBeatComesOn)
{
    config().metro_meter_code = 203;
    config().currentBeatMask = 0b1101;            // pad 1 off
    config().currentAccentMask = 0b0001 | 0b1000; // pad 3 accented
    page->updateBeatButtons (false);
    // Reads the masks in the settings and not the widgets; the loop below compares the pads with
    // them separately.
    const auto pad = [this] (int i)
    {
        const auto& m = config();
        return juce::String (BeatMask::isSet (m.currentBeatMask, i) ? "on" : "off") +
               (BeatMask::isSet (m.currentAccentMask, i) ? "+accent" : "");
    };

    // Pad 1 starts off, so four taps go once round the cycle and end on the first state again.
    const char* cycle[] = { "on", "on+accent", "off", "on" };
    for (auto* expected : cycle)
    {
        page->toggleBeat (1, false);
        EXPECT_EQ (pad (1), expected);
        // No refresh is called here: toggleBeat itself has to bring the pad into line with the
        // masks.
        EXPECT_EQ (page->beatGrid->pads[1]->selected, BeatMask::isSet (config().currentBeatMask, 1));
        EXPECT_EQ (page->beatGrid->pads[1]->accented, BeatMask::isSet (config().currentAccentMask, 1));
    }

    // An accent left on a beat that does not sound makes it sound.
    config().currentBeatMask = BeatMask::withBeat (config().currentBeatMask, 3, false);
    page->toggleBeat (3, false);
    EXPECT_EQ (pad (3), "on");

    // The polyrhythm layer keeps its own masks.
    config().polybeat_enabled = true;
    config().polybeats_per_bar = 3;
    config().polybeatmask = BeatMask::allBeats;
    config().polyaccentmask = 1;
    // The second argument selects the polyrhythm layer. Beat 2 was on there without an accent, so
    // it gains one, while the bar's own accent mask keeps its bit clear.
    page->toggleBeat (2, true);
    EXPECT_TRUE (BeatMask::isSet (config().polyaccentmask, 2));
    EXPECT_FALSE (BeatMask::isSet (config().currentAccentMask, 2));
}

TEST_F (MetronomePageRefresh, AMeterChangeStillQueuedLeavesThePadsAlone)
{
    config().metro_meter_code = 203;
    page->updateBeatButtons (false);
    ASSERT_EQ (page->beatGrid->numItems, 4);

    running = true;
    // With this setting a change waits for its moment in the running engine, so the settings can
    // be ahead of what is heard.
    config().quantize_metro_changes = true;
    config().metro_meter_code = 202;
    // Four beats playing and two pending mean that the change has not been taken up. Redrawing now
    // would show two pads under a bar that still has four beats.
    metronome.beatsPerBar = 4;
    metronome.pendingBeatsPerBar = 2;
    page->updateBeatButtons (false);
    EXPECT_EQ (page->beatGrid->numItems, 4);

    // Taken up: the bar now playing has two beats.
    metronome.beatsPerBar = 2;
    page->updateBeatButtons (false);
    EXPECT_EQ (page->beatGrid->numItems, 2);
}

TEST_F (MetronomePageRefresh, TheBarAndPresetLabelsNameTheItem)
{
    // Set to opaque first, so that the zero below can only come from the refresh. The label is
    // hidden by its alpha, not by its visibility.
    page->barLabel->setAlpha (1.0f);
    page->updateButtons (false);
    EXPECT_EQ (page->barLabel->getAlpha(), 0.0f); // stopped outside preset-sequence mode

    group().name = "Warm-ups";
    auto& preset = group().presets[0];
    preset.name = "Scales";
    preset.startBar = 5.0;
    preset.presetNumber = 3;
    preset.presetSubIndex = 2;
    preset.issubset = true;
    config().metroAutoAdvance = true;
    page->updateButtons (false);
    EXPECT_EQ (page->barLabel->getAlpha(), 1.0f);
    // The preset's number comes first, then its sub-index because it is marked as a subset, then
    // the start bar without decimals.
    EXPECT_EQ (page->barLabel->getText(), "#3-2 M:5");
    EXPECT_EQ (page->presetStaticLabel->getText(), "Presets - Warm-ups : Scales");

    preset.name = {};
    preset.issubset = false;
    page->updateButtons (false);
    // The sub-index is still 2 but is left out once the preset is not a subset.
    EXPECT_EQ (page->barLabel->getText(), "#3 M:5");
    // A preset without a name is shown by its position counted from one, so index 0 reads 1.
    EXPECT_EQ (page->presetStaticLabel->getText(), "Presets - Warm-ups : 1");

    // Running outside the sequence: the bar counter.
    config().metroAutoAdvance = false;
    running = true;
    metronome.barNumber = 7;
    page->updateButtons (false);
    EXPECT_EQ (page->barLabel->getText(), "7");
}

TEST_F (MetronomePageRefresh, TheButtonsShowTheSettingsAndTheRunningState)
{
    config().use_basic_met = true; // the simple metronome's group
    // Taken after the mode is switched, because group() depends on it; a reference from before
    // would belong to the other metronome.
    auto& g = group();
    g.eighth_equals_eighth = true;
    g.accent_allowed = false;
    g.do_countin = true;
    config().metro_visual_beat = true;
    config().metro_visual_bar = true;
    config().metro_gain = 0.5f;
    config().getActiveAutomatePreset().random_beat_silence = true;
    page->updateButtons (false);

    EXPECT_TRUE (page->eighthIsEighthButton->getToggleState());
    EXPECT_TRUE (page->metmodeButton->getToggleState());
    // The title is that of the other mode: it reads Advanced while the simple metronome is in use,
    // and Simple in the last part of this test.
    EXPECT_EQ (page->metmodeButton->getTitle(), "Advanced Metronome");
    EXPECT_TRUE (page->visualMetButton->getToggleState());
    EXPECT_EQ (page->visualMetButton->findColour (juce::DrawableButton::backgroundOnColourId),
               juce::Colour (0xe6996699));
    EXPECT_TRUE (page->countInButton->getToggleState());
    EXPECT_TRUE (page->assistantButton->getToggleState());
    EXPECT_FALSE (page->accentButton->getToggleState());
    // A gain of 0.5 is 20 x log10 (0.5) = -6.02 dB; the tolerance leaves room for the slider's own
    // steps.
    EXPECT_NEAR (page->volumeSlider->getValue(), -6.0, 0.5);
    EXPECT_FALSE (page->metronomeToggleButton->getToggleState());

    // Starting changes the start button's picture once.
    const auto* play = page->metronomeToggleButton->getNormalImage();
    // The flag is what the page takes as the running state, so no engine has to be started.
    running = true;
    page->updateButtons (false);
    EXPECT_TRUE (page->metronomeToggleButton->getToggleState());
    const auto* stop = page->metronomeToggleButton->getNormalImage();
    EXPECT_NE (stop, play);
    page->updateButtons (false);
    // A DrawableButton makes its own copies when images are set, so an unchanged pointer shows
    // that a refresh in the same state does not set them again.
    EXPECT_EQ (page->metronomeToggleButton->getNormalImage(), stop);

    config().metro_visual_bar = false;
    config().use_basic_met = false;
    page->updateButtons (false);
    EXPECT_EQ (page->visualMetButton->findColour (juce::DrawableButton::backgroundOnColourId),
               juce::Colour (0xe61a6699));
    EXPECT_EQ (page->metmodeButton->getTitle(), "Simple Metronome");

    juce::SparseSet<int> rows;
    config().metro_visual_beat = true;
    config().metro_curr_beat = true;
    // The set starts empty and must end with exactly two rows: beats without bars, and the current
    // beat.
    Page::updateVisualMetSelState (rows);
    EXPECT_TRUE (rows.contains (1) && rows.contains (3) && rows.size() == 2);
}

TEST_F (MetronomePageRefresh, WithoutAnEngineNothingIsRefreshed)
{
    AppState::getInstance()->metronome = nullptr;
    // The text is a marker: any refresh that got past the check for an engine would replace it
    // with a tempo.
    page->tempolabel->setText ("kept", juce::dontSendNotification);
    page->updateButtons (true);
    page->updateBeatButtons (false);
    EXPECT_EQ (page->tempolabel->getText(), "kept");
    // 64 is the count the grid has before its first refresh, so it also shows that nothing was
    // touched.
    EXPECT_EQ (page->beatGrid->numItems, 64);
}

TEST_F (MetronomePageRefresh, DeactivationStopsTheTimersAndTheFlasher)
{
    // The timers are started by hand, so the test does not depend on which of them the page
    // happens to have running.
    for (int id : { Page::beatTimerId, Page::tempoHoldTimerId, Page::tempoRepeatTimerId, Page::timeCounterTimerId })
        page->startTimer (id, 1000);
    page->tempoFlasher->setActive (true);
    page->deactivateStuff();
    for (int id : { Page::beatTimerId, Page::tempoHoldTimerId, Page::tempoRepeatTimerId, Page::timeCounterTimerId })
        EXPECT_FALSE (page->isTimerRunning (id)) << id;
    EXPECT_FALSE (page->tempoFlasher->active);
}

//==============================================================================
TEST_F (MetronomePageRefresh, TheTempoChoiceLeavesItsWheelOrSliderFreeAndStaysOnThePage)
{
    struct Case
    {
        int mode, w, h;
    };
    // Portrait, landscape, and a landscape page too low for the choice above the wheel.
    for (const auto& c : { Case{ 1, 500, 700 }, Case{ 2, 500, 700 }, Case{ 1, 900, 500 }, Case{ 2, 900, 500 },
                           Case{ 1, 700, 400 }, Case{ 2, 700, 400 } })
    {
        SCOPED_TRACE (juce::String (c.mode == 1 ? "wheel " : "slider ") + juce::String (c.w) + "x" +
                      juce::String (c.h));
        config().tempo_popup_mode = c.mode;
        // The layout places the views even while they are hidden, so nothing is opened here. The
        // mode is set first, since the choice is placed beside the widget of that mode.
        layOut (c.w, c.h);
        // The casts give the two branches a common type, as the wheel and the slider are different
        // classes.
        const auto widget = (c.mode == 1 ? (juce::Component&)*page->tempoWheel : *page->tempoSliderView).getBounds();
        const auto choice = page->tempoChoiceView->getBounds();
        EXPECT_TRUE (page->getLocalBounds().contains (choice));
        EXPECT_FALSE (choice.intersects (widget));
    }
}

TEST_F (MetronomePageRefresh, TheFloatingControlsTakeTheirSizesFromThePage)
{
    layOut (400, 700);
    EXPECT_LE (page->animatedDisplay->getHeight(), 300);
    // On a page 400 px wide both views have their full size, 300 for the wheel and 240 for the
    // choice. At 130 px, below, both shrink to 100.
    EXPECT_EQ (page->tempoWheel->getBounds().getWidth(), 300);
    EXPECT_EQ (page->tempoWheel->getBounds().getHeight(), 300);
    EXPECT_EQ (page->tempoChoiceView->getWidth(), 240);
    EXPECT_EQ (page->tempoChoiceView->getHeight(), 46);

    layOut (130, 700);
    EXPECT_EQ (page->tempoWheel->getWidth(), 100);
    EXPECT_EQ (page->tempoChoiceView->getWidth(), 100);

    // The meter list reaches down to 90 px above the window's bottom.
    juce::Component window;
    // The window is taller than the page, so the list's height shows that it is measured to the
    // window's edge and not to the page's.
    window.setSize (600, 1000);
    window.addAndMakeVisible (*page);
    page->setBounds (0, 200, 600, 700);
    const auto button = window.getLocalArea (page->meterButton.get(), page->meterButton->getLocalBounds());
    EXPECT_EQ (page->meterList->getHeight(), 1000 - button.getBottom() - 90);
    EXPECT_EQ (page->meterList->getWidth(), juce::jmin (page->meterButton->getWidth(), 250));
    // The extra pixel of height is needed: a component that only moves gets no resized() call, so
    // the list would not be fitted again. The button is now 100 px lower than when it was
    // measured, which turns 90 into 190.
    page->setBounds (0, 300, 600, 701); // laid out again a little lower
    EXPECT_EQ (page->meterList->getHeight(), 1000 - button.getBottom() - 190);
    window.removeChildComponent (page.get());
}

using MetronomePageRefreshOnTheProgram = choosertest::OnTheProgramsState<MetronomePageRefresh>;

TEST_F (MetronomePageRefreshOnTheProgram, PageScreens)
{
    const std::pair<int, int> sizes[] = { { 500, 700 }, { 900, 500 }, { 801, 500 }, { 1000, 700 }, { 1200, 900 } };
    config().metro_subdiv_code = 104;
    for (bool simple : { false, true })
        for (auto [w, h] : sizes)
        {
            config().use_basic_met = simple;
            page->setSize (w, h);
            // setSize lays the page out only when the size changes, so the call is made explicitly
            // to take in the mode set above.
            page->resized();
            page->updateButtons (true);
            // A second layout, because the refresh may have changed what is visible or how large
            // it is.
            page->resized();
            widgettest::writeScreen (*page, w, h,
                                     juce::String::formatted ("metronome-page-%dx%d-", w, h) +
                                         (simple ? "simple" : "advanced"));
        }

    config().use_basic_met = false;
    // The compact form is chosen by these two flags and not by the size, so they are set before
    // the layout that has to use them.
    page->isQuickMetronome = true;
    page->quickPortrait = true;
    page->setSize (400, 320);
    page->resized();
    widgettest::writeScreen (*page, 400, 320, "metronome-page-compact-portrait");
    // As low as the simple metronome's pull-down page in a landscape window.
    config().use_basic_met = true;
    page->quickPortrait = false;
    page->setSize (700, 220);
    page->resized();
    widgettest::writeScreen (*page, 700, 220, "metronome-page-compact-landscape");

    // The tap button has to stay within the page's 220 px, or it would be cut off in the low
    // landscape form.
    EXPECT_LE (page->tapTempoButton->getBottom(), 220);
    config().use_basic_met = false;
    // Back to the full page in sequence mode, where a ratio of 1.1 brings up the badge for the
    // last picture.
    page->isQuickMetronome = false;
    config().metroAutoAdvance = true;
    group().presets[0].tempo_adjust_ratio = 1.1;
    page->setSize (500, 700);
    page->updateButtons (true);
    EXPECT_TRUE (page->masterBadgeShown);
    widgettest::writeScreen (*page, 500, 700, "metronome-page-badge");
}
} // namespace
