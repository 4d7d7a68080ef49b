// The tempo adjustment pop-up: its steps and repeats, the hold modes, the readouts,
// the scope, making the adjustment permanent, "Done" and the keypad.
#include "pages/metronome/MasterTempoAdjustController.h"

#include "engine/Metronome.h"
#include "model/MetronomePresetGroup.h"
#include "pages/metronome/ChooserTestSupport.h"
#include "pages/metronome/TempoSteps.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/MVXLookAndFeel.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Calls the two step functions directly with the limits -90 and 400. A limit stops a step in its
// own direction, but a value already outside is not pulled back in, since that could move it
// against the sign of the button.
TEST (TempoSteps, StepsStayInsideTheLimitsAndNeverMoveAgainstTheirSign)
{
    struct Case
    {
        const char* what;
        double percent, step;
        bool repeat;
        double want;
    };
    // A single step rounds to a whole percent, halves to even: 12.5 + 1 = 13.5 gives 14, and 12.5
    // - 1 = 11.5 gives 12. A repeat rounds to a multiple of ten: 14 + 10 = 24 gives 20, and 3 - 10
    // = -7 gives -10. From 500, "+" stays put because clamping to 400 would move down.
    const Case cases[] = {
        { "+ at the top", 400.0, 1.0, false, 400.0 },
        { "- at the bottom", -90.0, -1.0, false, -90.0 },
        { "half rounds to even", 12.5, 1.0, false, 14.0 },
        { "- rounds to even too", 12.5, -1.0, false, 12.0 },
        { "repeat snaps up", 14.0, 10.0, true, 20.0 },
        { "repeat +10 from +3", 3.0, 10.0, true, 10.0 },
        { "repeat -10 from +3", 3.0, -10.0, true, -10.0 },
        { "repeat at the top", 395.0, 10.0, true, 400.0 },
        { "a file's +500 stays on +", 500.0, 1.0, false, 500.0 },
        { "and steps down on -", 500.0, -1.0, false, 499.0 },
        { "a file's -95 stays on -", -95.0, -1.0, false, -95.0 },
    };
    for (const auto& c : cases)
    {
        const double got = c.repeat ? TempoSteps::repeat (c.percent, c.step, -90.0, 400.0)
                                    : TempoSteps::single (c.percent, c.step, -90.0, 400.0);
        EXPECT_DOUBLE_EQ (got, c.want) << c.what;
    }
}

// Runs the pop-up on a known group of four presets. Tests press and release through the view's own
// methods and mostly call timerCallback by hand, so hold and repeat times need no real waiting.
class MasterTempoTest : public choosertest::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        makeGroup();
        // The scope is 0 for the current preset, 1 for the range and 2 for the group. The pop-up
        // mode below is 0 for automatic repeats, 1 for the wheel and 2 for the slider.
        config().tempo_adjust_commit_mode = 2;
        config().tempo_popup_mode = 0;
        config().metroAutoAdvance = false;
        metronome.tempo = 120.0;
        // Built after the settings, so that it opens with the group scope already chosen.
        view = std::make_unique<MasterTempoAdjustController>();
        view->setSize (250, 284);
    }

    void TearDown() override
    {
        // The view goes first, while the look-and-feel, the metronome and the settings it uses are
        // still in place.
        view = nullptr;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ControllerTest::TearDown();
    }

    /** Four presets at 100, 110, 120 and 130 BPM, no scale, no range. */
    void makeGroup()
    {
        auto& g = group();
        // Assigning new presets also drops the ratios and tempos a previous case left behind, so
        // this can be called again within a test.
        g.presets.assign (4, MetronomePreset());
        for (int i = 0; i < 4; ++i)
        {
            auto& preset = g.presets[(size_t)i];
            preset.tempoMap.resize (1);
            preset.tempoMap[0].tempo = 100.0 + 10.0 * i;
            preset.tempoMap[0].tempo_style = 1;
        }
        // -1 stands for an end of the range that is not set.
        g.rangeStart = g.rangeEnd = -1;
    }

    MetronomePresetGroup& group() { return *config().getCurrentMetronomeGroup(); }
    // Reads the percent from the settings rather than from the label, so a stale readout cannot
    // hide a wrong value.
    double percent() const { return MasterTempoAdjustController::currentPercent(); }
    void setPercent (double p)
    {
        // The percent is stored per preset as a ratio: 25 becomes 1.25 and -12.5 becomes 0.875.
        // All presets get the same one, whatever the scope.
        for (auto& preset : group().presets)
            preset.tempo_adjust_ratio = 1.0 + p / 100.0;
    }

    // Declared before the view, so it is destroyed after it.
    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<MasterTempoAdjustController> view;
};

using Timers = MasterTempoAdjustController::TimerIds;

// In this mode the press itself steps, the hold timer starts the repeats, and each repeat tick
// shortens its own period.
TEST_F (MasterTempoTest, AutoModeStepsOnceThenRepeatsInTensAtAnAcceleratingRate)
{
    // A short press: one step, no repeat.
    view->pressStepButton (true, {});
    view->releaseStepButton();
    // Fires the hold timer after the release, as a late callback would; it must neither step nor
    // start the repeats.
    view->timerCallback (Timers::holdTimerId);
    EXPECT_NEAR (percent(), 1.0, 1e-9);
    EXPECT_FALSE (view->isTimerRunning (Timers::repeatTimerId));

    // A typed +12.5, then a held "+": +14 at once, +20 on the first repeat tick.
    setPercent (12.5);
    view->pressStepButton (true, {});
    EXPECT_NEAR (percent(), 14.0, 1e-9);
    // The hold tick adds no step of its own: the percent is still 14 when the first repeat makes
    // it 20.
    view->timerCallback (Timers::holdTimerId);
    ASSERT_TRUE (view->isTimerRunning (Timers::repeatTimerId));
    EXPECT_EQ (view->getTimerInterval (Timers::repeatTimerId), 400);
    std::vector<int> periods;
    for (int i = 0; i < 12; ++i)
    {
        view->timerCallback (Timers::repeatTimerId);
        periods.push_back (view->getTimerInterval (Timers::repeatTimerId));
        if (i == 0)
            EXPECT_NEAR (percent(), 20.0, 1e-6) << "snapped to a multiple of ten";
    }
    // Each period is 0.85 of the one before, with the fraction kept and cut off only for the
    // timer: 400 x 0.85^4 = 208.8 gives 208. Once the period has fallen below 100 (92.6 here), the
    // next tick sets it to 100, where it stays.
    EXPECT_EQ (periods, (std::vector<int>{ 340, 289, 245, 208, 177, 150, 128, 108, 92, 100, 100, 100 }));
    // 20 from the first tick plus 11 x 10.
    EXPECT_NEAR (percent(), 130.0, 1e-6) << "eleven more steps of ten";
    view->releaseStepButton();
    EXPECT_FALSE (view->isTimerRunning (Timers::repeatTimerId));
}

// Here a short press steps on its release, because the press may still turn into a drag of the
// wheel.
TEST_F (MasterTempoTest, WheelModeShowsTheWheelOnAHeldPressAndDragsThePercent)
{
    config().tempo_popup_mode = 1;
    auto& wheel = *view->tempoWheel;

    view->pressStepButton (true, {});
    view->releaseStepButton(); // within 500 ms
    EXPECT_NEAR (percent(), 1.0, 1e-9);
    EXPECT_FALSE (wheel.isVisible());

    const auto c = wheel.getBounds().toFloat().getCentre();
    // The radius keeps the touch points inside the wheel. The press below lands at its top, as y
    // grows downwards.
    const float r = (float)wheel.getWidth() * 0.4f;
    view->pressStepButton (true, c.translated (0.0f, -r));
    // Stands for 500 ms of holding: the wheel appears, and the release that follows will no longer
    // count as a short press.
    view->timerCallback (Timers::touchTimerId);
    ASSERT_TRUE (wheel.isVisible());
    EXPECT_FALSE (view->tempoSliderView->isVisible());
    EXPECT_NEAR (percent(), 1.0, 1e-9) << "the press itself steps nothing";

    // Half a turn clockwise, auto-advance off: the scale follows the wheel.
    for (float a = 0.1f; a <= juce::MathConstants<float>::pi + 1e-3f; a += 0.1f)
        view->dragStepButton (c + juce::Point<float> (std::sin (a), -std::cos (a)) * r);
    // The loop ends at about 3.1, just short of half a turn, so this last point completes it
    // exactly. The small steps before it matter because one jump across the wheel would leave the
    // direction open.
    view->dragStepButton (c.translated (0.0f, r));
    // Half a turn adds 50, so a full turn is worth 100 percent, counted from the 1 percent already
    // set.
    EXPECT_NEAR (percent(), 51.0, 1e-9);

    view->releaseStepButton();
    // The wheel stays up for 1.5 s after the release and is taken away by the hide timer.
    EXPECT_TRUE (view->isTimerRunning (Timers::hideTimerId));
    EXPECT_EQ (view->getTimerInterval (Timers::hideTimerId), 1500);
    view->timerCallback (Timers::hideTimerId);
    EXPECT_FALSE (wheel.isVisible());
    EXPECT_EQ (view->percentLabel->getText(), "+51 %");
}

TEST_F (MasterTempoTest, ReadoutsShowPercentBaseAndAdjustedTempoAndRewriteOnlyOnChange)
{
    setPercent (25.0);
    view->updateLabels (false);
    EXPECT_EQ (view->percentLabel->getText(), "+25 %");
    EXPECT_EQ (view->baseTempoLabel->getText(), "120");
    // The metronome's 120 BPM x 1.25.
    EXPECT_EQ (view->adjustedTempoLabel->getText(), "150");

    // Quiet polls write nothing: a text put there stays.
    view->percentLabel->setText ("x", juce::dontSendNotification);
    // The view compares with the values it last wrote, not with the label's text, so the "x"
    // survives both quiet updates and only the forced one replaces it.
    view->timerCallback (Timers::pollTimerId);
    view->updateLabels (false);
    EXPECT_EQ (view->percentLabel->getText(), "x");
    view->updateLabels (true);
    EXPECT_EQ (view->percentLabel->getText(), "+25 %");

    setPercent (0.0);
    view->updateLabels (false);
    // Zero carries a plus sign, and whole percents are shown without decimals.
    EXPECT_EQ (view->percentLabel->getText(), "+0 %");
    setPercent (-12.5);
    view->updateLabels (false);
    EXPECT_EQ (view->percentLabel->getText(), "-12.5 %");
}

TEST_F (MasterTempoTest, ScopeSegmentsAndTurningTheAdjustmentOff)
{
    EXPECT_TRUE (view->groupScopeButton->getToggleState());
    // triggerClick() delivers the click through the message queue, so the loop has to run before
    // anything can be checked.
    view->groupScopeButton->triggerClick();
    kittest::runMessageLoop (20);
    EXPECT_EQ (config().tempo_adjust_commit_mode, 2);
    EXPECT_TRUE (view->groupScopeButton->getToggleState()) << "the chosen segment stays chosen";

    view->presetScopeButton->triggerClick();
    kittest::runMessageLoop (20);
    EXPECT_EQ (config().tempo_adjust_commit_mode, 0);

    // Off in the preset scope resets only the current preset.
    setPercent (20.0);
    // The preset scope acts on the sequence position, so index 1 makes the second preset the
    // current one.
    metronome.requestedSequenceIndex = 1;
    metronome.currentSequenceIndex = 1;
    view->turnOffButton->triggerClick();
    kittest::runMessageLoop (20);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ (group().presets[(size_t)i].tempo_adjust_ratio, i == 1 ? 1.0 : 1.2) << i;
}

// Baking multiplies the ratio into the preset's tempo and sets the ratio back to 1, so the
// resulting tempo stays the same: 110 at 1.5 becomes 165 at 1.0. Presets outside the scope keep
// both values.
TEST_F (MasterTempoTest, MakingTheAdjustmentPermanentBakesTheRatiosOfTheScope)
{
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++heard; }
        int heard = 0;
    } counter;
    auto& broadcaster = AppState::getInstance()->presetGroupsBroadcaster;
    broadcaster.addChangeListener (&counter);

    struct Case
    {
        const char* what;
        int scope, rangeStart, rangeEnd;
        std::vector<bool> baked;
    };
    // A range without a start bakes nothing, while one without an end runs to the last preset.
    const Case cases[] = {
        { "preset", 0, -1, -1, { false, true, false, false } },
        { "range", 1, 1, 2, { false, true, true, false } },
        { "range without a start", 1, -1, 2, { false, false, false, false } },
        { "range open to the end", 1, 2, -1, { false, false, true, true } },
        { "group", 2, -1, -1, { true, true, true, true } },
    };
    // Stands for the confirmation list. The view recognises it by its tag; row 0 confirms and row
    // 1 cancels.
    GenericItemChooser confirm (kittest::entries (2), MasterTempoAdjustController::confirmChooserTag, false);
    for (const auto& c : cases)
    {
        // Must come before the range and the percent are set, because it clears both. Without it,
        // tempos baked by one row would be baked again by the next.
        makeGroup();
        config().tempo_adjust_commit_mode = c.scope;
        group().rangeStart = c.rangeStart;
        group().rangeEnd = c.rangeEnd;
        setPercent (50.0);
        metronome.requestedSequenceIndex = 1;
        counter.heard = 0;
        view->genericItemChooserSelected (&confirm, 0);
        for (int i = 0; i < 4; ++i)
        {
            const auto& preset = group().presets[(size_t)i];
            const double base = 100.0 + 10.0 * i;
            EXPECT_DOUBLE_EQ (preset.tempoMap[0].tempo, c.baked[(size_t)i] ? base * 1.5 : base) << c.what << i;
            EXPECT_DOUBLE_EQ (preset.tempo_adjust_ratio, c.baked[(size_t)i] ? 1.0 : 1.5) << c.what << i;
        }
        // Change messages arrive asynchronously, so the loop runs until the listener has heard
        // one.
        EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return counter.heard > 0; })) << c.what;
    }

    // "Cancel" and another chooser's rows change nothing.
    setPercent (50.0);
    // The same row 0 under another tag must not bake anything.
    GenericItemChooser other (kittest::entries (2), 0, false);
    view->genericItemChooserSelected (&confirm, 1);
    view->genericItemChooserSelected (&other, 0);
    for (const auto& preset : group().presets)
        EXPECT_DOUBLE_EQ (preset.tempo_adjust_ratio, 1.5);

    // While the metronome plays the old scale, the readout shows what is heard.
    config().tempo_adjust_commit_mode = 2;
    // The ratios are still 1.5 at this point. Baking sets them to 1, but the running metronome
    // reports 1.5 as its applied scale, so the readout stays at +50 % with the pending label until
    // that scale drops to 1.
    metronome.enabled = true;
    metronome.appliedSequenceTempoScale = 1.5;
    metronome.tempoChanged = false;
    view->genericItemChooserSelected (&confirm, 0);
    EXPECT_TRUE (view->pendingLabel->isVisible());
    EXPECT_EQ (view->percentLabel->getText(), "+50 %");
    metronome.appliedSequenceTempoScale = 1.0;
    view->updateLabels (false);
    EXPECT_FALSE (view->pendingLabel->isVisible());
    EXPECT_EQ (view->percentLabel->getText(), "+0 %");
    metronome.enabled = false;

    // The counter is a local object and the broadcaster outlives the test, so it has to be taken
    // off here.
    broadcaster.removeChangeListener (&counter);
}

// One button covers three hosts: it dismisses a call-out box, ends a dialog's modal state, or
// hides the view when it stands alone. All three are awaited on the message loop.
TEST_F (MasterTempoTest, DoneClosesTheDialogTheCallOutOrItself)
{
    {
        juce::Component host;
        host.setSize (600, 600);
        juce::CallOutBox box (*view, { 100, 100, 10, 10 }, &host);
        box.setVisible (true);
        view->doneButton->triggerClick();
        EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return !box.isVisible(); }));
    }
    {
        juce::DialogWindow dialog ("dialog", juce::Colours::black, true);
        // Non-owned, because the fixture's unique_ptr keeps the view and uses it again below.
        dialog.setContentNonOwned (view.get(), true);
        dialog.enterModalState (false);
        view->doneButton->triggerClick();
        EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return !dialog.isCurrentlyModal(); }));
        // Detaches the view before the dialog goes out of scope.
        dialog.clearContentComponent();
    }
    // Shown again first, so that the hiding can be seen.
    view->setVisible (true);
    view->doneButton->triggerClick();
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return !view->isVisible(); }));
}

TEST_F (MasterTempoTest, TheKeypadTypesAPercentWithinTheLimits)
{
    juce::Component host;
    host.setSize (600, 600);
    host.addAndMakeVisible (*view);
    view->percentLabelTapped();
    ASSERT_NE (view->keypadBox.get(), nullptr);
    // The pointer is kept to prove that a second tap leaves the open keypad in place instead of
    // replacing it.
    auto* first = view->keypadBox.get();
    view->percentLabelTapped();
    EXPECT_EQ (view->keypadBox.get(), first) << "no second keypad while one shows";

    // Stands for a typed number above the upper limit; what reaches the presets is 400, a ratio of
    // 5.
    view->entryValue = 450.0;
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return std::abs (percent() - 400.0) < 1e-9; }));
    EXPECT_EQ (view->percentLabel->getText(), "+400 %");
}

TEST_F (MasterTempoTest, TheWheelAndTheSliderTakeTheReadoutRowAndStayInThePopUp)
{
    for (int h : { 284, 420 })
    {
        view->setSize (250, h);
        // Controls that must stay usable while the wheel or slider shows. The percent and tempo
        // readouts are left out on purpose, since their row is the one being covered.
        const juce::Component* kept[] = { view->titleLabel.get(),          view->doneButton.get(),
                                          view->applyToLabel.get(),        view->presetScopeButton.get(),
                                          view->rangeScopeButton.get(),    view->groupScopeButton.get(),
                                          view->makePermanentButton.get(), view->turnOffButton.get(),
                                          view->pendingLabel.get() };
        for (const auto* control :
             std::initializer_list<juce::Component*>{ view->tempoWheel.get(), view->tempoSliderView.get() })
        {
            SCOPED_TRACE (juce::String (control == view->tempoWheel.get() ? "wheel " : "slider ") + juce::String (h));
            EXPECT_TRUE (view->getLocalBounds().contains (control->getBounds()));
            // A lower bound on the height, so that a layout which avoids overlap by squashing the
            // control still fails.
            EXPECT_GE (control->getHeight(), 60);
            for (const auto* k : kept)
                EXPECT_FALSE (control->getBounds().intersects (k->getBounds())) << k->getName();
        }
    }
}

// Writes pictures and checks no values.
TEST_F (MasterTempoTest, Screens)
{
    setPercent (25.0);
    view->updateState();
    widgettest::writeScreen (*view, 250, 284, "master-tempo");
    for (auto [mode, name] : { std::pair (1, "master-tempo-wheel"), std::pair (2, "master-tempo-slider") })
    {
        config().tempo_popup_mode = mode;
        view->pressStepButton (true, view->percentLabel->getBounds().getCentre().toFloat());
        view->timerCallback (Timers::touchTimerId);
        widgettest::writeScreen (*view, 250, 284, name);
        // Release and hide tick bring back the plain pop-up, so the next mode starts from the same
        // state.
        view->releaseStepButton();
        view->timerCallback (Timers::hideTimerId);
    }
}
} // namespace
