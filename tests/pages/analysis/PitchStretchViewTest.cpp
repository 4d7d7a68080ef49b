// The tempo and pitch panel: its sliders reaching the transport's rate and the
// controller's pitch shift, the reset to 0, a playback-file load resetting all three,
// and values moved before the engine exists.
#include "pages/analysis/PitchStretchViewNav.h"
#include "pages/analysis/RecordPlayTestSupport.h"
#include "support/gui/WidgetTestHelpers.h"

using namespace recordplaytest;

namespace
{
// The panel is a member, so it is built before a test can call startEngine(). Each test decides
// for itself whether the engine and a take exist; the last one goes without both.
class PitchStretchViewTest : public RecordPlayTest
{
protected:
    PitchStretchView& view() { return *panel.view; }

    /** A move of the slider as the user makes it. */
    static void move (juce::Slider& slider, double value) { slider.setValue (value, juce::sendNotificationSync); }

    // Read from the player itself, so a match shows that a value went past the stored state. The
    // player is dereferenced unchecked: call this and pitchShiftCents() only after startEngine()
    // and loadTake().
    double playbackRate() { return transport().getPlayer()->playbackRate; }
    int pitchShiftCents() { return transport().getPlayer()->pitchShiftCents; }

    PitchStretchViewNav panel;
};
} // namespace

TEST_F (PitchStretchViewTest, SlidersReachTheTransportRateAndTheControllerPitchShiftUnclamped)
{
    startEngine();
    loadTake();
    struct Case
    {
        // Speed is a percentage change: the rate is 1 + speed / 100, so -75 gives 0.25 and 37
        // gives 1.37.
        double speed, halfSteps, fineTune;
        double rate;
        // Half steps count 100 cents each and the fine tune is added: 12 * 100 - 100 = 1100, and 3
        // * 100 + 25 = 325.
        int cents;
    };
    // The extremes the panel offers; the rate is passed on as it is (the player keeps
    // it inside its own time-stretching range).
    const Case cases[] = {
        { -75.0, 0.0, 0.0, 0.25, 0 },
        { 100.0, 12.0, -100.0, 2.0, 1100 },
        { 37.0, -12.0, 100.0, 1.37, -1100 },
        { 0.0, 3.0, 25.0, 1.0, 325 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.speed);
        // All three sliders are set in each case, because nothing resets them between cases. The
        // notification is synchronous, so state and player can be checked straight after.
        move (*view().speedSlider, c.speed);
        move (*view().halfStepsSlider, c.halfSteps);
        move (*view().fineTuneSlider, c.fineTune);
        EXPECT_DOUBLE_EQ (state().playbackTempoScale, c.speed);
        EXPECT_DOUBLE_EQ (state().playbackHalfSteps, c.halfSteps);
        EXPECT_DOUBLE_EQ (state().playbackFineTune, c.fineTune);
        EXPECT_DOUBLE_EQ (playbackRate(), c.rate);
        EXPECT_EQ (pitchShiftCents(), c.cents);
    }

    // The panel offers nothing beyond its ranges.
    move (*view().speedSlider, 500.0);
    // The slider itself limits the value to its range, so 500 arrives as 100 and -40 half steps as
    // -12.
    EXPECT_DOUBLE_EQ (view().speedSlider->getValue(), 100.0);
    move (*view().halfStepsSlider, -40.0);
    EXPECT_DOUBLE_EQ (view().halfStepsSlider->getValue(), -12.0);
}

TEST_F (PitchStretchViewTest, ADoubleClickOrAnAltClickResetsToZeroAndAppliesIt)
{
    startEngine();
    loadTake();
    panel.setSize (256, 300);
    move (*view().speedSlider, 50.0);
    move (*view().halfStepsSlider, 5.0);
    move (*view().fineTuneSlider, -30.0);
    // 1 + 50 / 100 = 1.5 and 5 * 100 - 30 = 470. These are assertions because the resets below
    // prove nothing unless all three values start away from 0.
    ASSERT_DOUBLE_EQ (playbackRate(), 1.5);
    ASSERT_EQ (pitchShiftCents(), 470);

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    // The mouse handlers are called directly, so the reset has to be complete when the call
    // returns, with no message loop run in between.
    view().speedSlider->mouseDoubleClick (widgettest::mouseEvent (*view().speedSlider, left));
    EXPECT_EQ (view().speedSlider->getValue(), 0.0);
    EXPECT_EQ (state().playbackTempoScale, 0.0);
    EXPECT_DOUBLE_EQ (playbackRate(), 1.0);

    auto& halfSteps = *view().halfStepsSlider;
    // The same left button with Alt added. The press is paired with a release so that the slider
    // is not left in the middle of a drag.
    halfSteps.mouseDown (widgettest::mouseEvent (halfSteps, left.withFlags (juce::ModifierKeys::altModifier)));
    halfSteps.mouseUp (widgettest::mouseEvent (halfSteps, left.withFlags (juce::ModifierKeys::altModifier)));
    EXPECT_EQ (halfSteps.getValue(), 0.0);
    EXPECT_EQ (state().playbackHalfSteps, 0.0);
    // Only the half steps are gone; the fine tune still counts: 0 * 100 - 30 = -30.
    EXPECT_EQ (pitchShiftCents(), -30);

    view().fineTuneSlider->mouseDoubleClick (widgettest::mouseEvent (*view().fineTuneSlider, left));
    EXPECT_EQ (pitchShiftCents(), 0);

    // The value boxes show the values but take no typing.
    for (auto* slider : { view().speedSlider, view().halfStepsSlider, view().fineTuneSlider })
        EXPECT_FALSE (slider->isTextBoxEditable()) << slider->getTitle();
}

TEST_F (PitchStretchViewTest, APlaybackFileLoadResetsAllThreeAndThePanelShowsZeroOnceNotified)
{
    startEngine();
    loadTake();
    move (*view().speedSlider, 30.0);
    move (*view().halfStepsSlider, -7.0);
    move (*view().fineTuneSlider, 40.0);

    const auto second = writeTake ("second.wav", 0.5);
    ASSERT_TRUE (bridge->loadPlaybackFile (second.getFullPathName(), false));
    // State and player are reset within the load call, but the sliders learn of it from a
    // broadcast. Between the two, the panel still shows the old values.
    EXPECT_EQ (state().playbackTempoScale, 0.0);
    EXPECT_EQ (state().playbackHalfSteps, 0.0);
    EXPECT_EQ (state().playbackFineTune, 0.0);
    EXPECT_DOUBLE_EQ (playbackRate(), 1.0);
    EXPECT_EQ (pitchShiftCents(), 0);
    EXPECT_EQ (view().speedSlider->getValue(), 30.0) << "the notice is still on its way";

    // Delivers the waiting notice now, on this thread, instead of running the message loop.
    state().playbackFileBroadcaster.dispatchPendingMessages();
    EXPECT_EQ (view().speedSlider->getValue(), 0.0);
    EXPECT_EQ (view().halfStepsSlider->getValue(), 0.0);
    EXPECT_EQ (view().fineTuneSlider->getValue(), 0.0);
}

TEST_F (PitchStretchViewTest, ValuesMovedBeforeTheEngineExistsAreStoredAndIgnored)
{
    // With no transport the sliders can only write to the state, so the checks below read the
    // state and leave playbackRate() and pitchShiftCents() alone.
    ASSERT_EQ (state().transportSource, nullptr);
    move (*view().speedSlider, 20.0);
    move (*view().halfStepsSlider, 3.0);
    move (*view().fineTuneSlider, 10.0);
    EXPECT_EQ (state().playbackTempoScale, 20.0);
    EXPECT_EQ (state().playbackHalfSteps, 3.0);
    EXPECT_EQ (state().playbackFineTune, 10.0);
}
