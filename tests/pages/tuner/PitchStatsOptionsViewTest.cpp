/*
 * Checks the options view that picks the fast or slow reset preset and edits its time with one
 * shared slider. A user's change goes from button or slider into the shared config and on to the
 * detector, if there is one; updateState goes the other way and must not notify. The fixture puts
 * known times and a detector into the application state before each test. The call-out tests also
 * need a main component on the desktop and a running message loop, since opening and closing
 * depend on modal state.
 */
#include "pages/tuner/PitchStatsOptionsView.h"

#include "engine/AudioTuner.h"
#include "state/AppState.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

#include <gtest/gtest.h>

namespace
{
/** Factory reset times with Fast on, and a main detector that takes the time. */
class PitchStatsOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The state is a singleton shared by all tests, so the values the tests rely on are set
        // afresh each time.
        auto& config = state->config;
        config.pitch_stats_fast_reset = true;
        config.pitch_stats_fast_reset_time = 0.6;
        config.pitch_stats_slow_reset_time = 1.5;
        state->audioTuner = &tuner;
    }
    // The detector is a member of the fixture and dies with it, while the state lives on; the
    // pointer must be cleared first.
    void TearDown() override { state->audioTuner = nullptr; }

    MVConfig& config() { return state->config; }

    AppState* state = AppState::getInstance();
    KavoAudio::AudioTuner tuner{ KavoAudio::AudioTuner::AnalysisThread::caller };
};

// Counts what the slider reports to its listeners, to show that a refresh from the config stays
// silent.
struct SliderChanges : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++count; }
    int count = 0;
};

/** A window-sized main component on the desktop with an anchor near its top. */
struct MainWindow
{
    explicit MainWindow (int w, int h)
    {
        main.setBounds (100, 100, w, h);
        main.addAndMakeVisible (anchor);
        // Centred across the top: at a width of 600 it lies at x = 280. The space below is left
        // for the call-out.
        anchor.setBounds (w / 2 - 20, 10, 40, 20);
        main.setVisible (true);
        main.addToDesktop (0);
    }
    ~MainWindow()
    {
        // A test may end with its call-out open or already closed, so the box is looked up again
        // instead of being remembered.
        if (auto* box = kittest::findCallOut (main))
            box->exitModalState (0);
        // Leaving the modal state is completed by the message loop. It has to run while the main
        // component still exists, or the box would outlive its parent's teardown.
        kittest::runMessageLoop (50);
        main.removeFromDesktop();
    }

    juce::Component main, anchor;
};

PitchStatsOptionsView& viewIn (juce::CallOutBox& box)
{
    auto* view = dynamic_cast<PitchStatsOptionsView*> (box.getChildComponent (0));
    // Throws because a gtest ASSERT cannot be used in a function that returns a value; the
    // exception fails the test. The returned reference is good only as long as the box lives.
    if (view == nullptr)
        throw std::logic_error ("no options view in the call-out");
    return *view;
}
} // namespace

TEST_F (PitchStatsOptions, TheSliderSetsOnlyTheActivePresetsTimeAndTheDetectorsAtOnce)
{
    PitchStatsOptionsView view;
    // The buttons need a layout before their centres can serve as click positions.
    view.setSize (256, 200);
    kittest::DesktopMouse mouse (view);
    mouse.click (view.slowButton.getBounds().getCentre().toFloat());
    EXPECT_FALSE (config().pitch_stats_fast_reset);
    EXPECT_TRUE (view.slowButton.getToggleState());
    EXPECT_FALSE (view.fastButton.getToggleState());
    EXPECT_DOUBLE_EQ (view.resetTimeSlider.getValue(), 1.5);

    // Sent synchronously so that config and detector can be checked on the next lines without a
    // message loop.
    view.resetTimeSlider.setValue (2.3, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (config().pitch_stats_slow_reset_time, 2.3);
    EXPECT_DOUBLE_EQ (config().pitch_stats_fast_reset_time, 0.6);
    EXPECT_FLOAT_EQ (tuner.statsResetTime, 2.3f);

    // Back to Fast: its own time returns, and moving the slider leaves Slow's.
    mouse.click (view.fastButton.getBounds().getCentre().toFloat());
    EXPECT_TRUE (config().pitch_stats_fast_reset);
    EXPECT_DOUBLE_EQ (view.resetTimeSlider.getValue(), 0.6);
    view.resetTimeSlider.setValue (0.4, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (config().pitch_stats_fast_reset_time, 0.4);
    EXPECT_DOUBLE_EQ (config().pitch_stats_slow_reset_time, 2.3);
    EXPECT_FLOAT_EQ (tuner.statsResetTime, 0.4f);

    // Clicking Fast while it is on keeps it on.
    mouse.click (view.fastButton.getBounds().getCentre().toFloat());
    EXPECT_TRUE (config().pitch_stats_fast_reset);
    EXPECT_TRUE (view.fastButton.getToggleState());
}

TEST_F (PitchStatsOptions, UpdateStateShowsTheActivePresetWithoutNotifying)
{
    PitchStatsOptionsView view;
    SliderChanges changes;
    view.resetTimeSlider.addListener (&changes);
    // A value no preset holds: if updateState passed a time on to the detector, the 9 would be
    // gone.
    tuner.statsResetTime = 9.0f;

    config().pitch_stats_fast_reset = false;
    config().pitch_stats_slow_reset_time = 2.0;
    view.updateState();
    EXPECT_TRUE (view.slowButton.getToggleState());
    EXPECT_FALSE (view.fastButton.getToggleState());
    EXPECT_DOUBLE_EQ (view.resetTimeSlider.getValue(), 2.0);
    EXPECT_EQ (changes.count, 0);
    EXPECT_FLOAT_EQ (tuner.statsResetTime, 9.0f);
    // The slider moved to 2.0 while Slow was being shown; Fast's time must not pick that up.
    EXPECT_DOUBLE_EQ (config().pitch_stats_fast_reset_time, 0.6);
    // The listener is declared after the view and so is destroyed before it; the slider must let
    // go of it first.
    view.resetTimeSlider.removeListener (&changes);
}

TEST_F (PitchStatsOptions, WithoutADetectorTheSettingAloneChanges)
{
    // Cleared before the view is built, so the view never sees a detector in this test.
    state->audioTuner = nullptr;
    PitchStatsOptionsView view;
    view.resetTimeSlider.setValue (1.2, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (config().pitch_stats_fast_reset_time, 1.2);
}

TEST_F (PitchStatsOptions, DoneClosesTheCallOutItIsShownIn)
{
    MainWindow window (600, 400);
    auto content = std::make_unique<PitchStatsOptionsView>();
    content->setSize (256, 200);
    // Taken before ownership moves into the call-out. It must not be used once the box has closed,
    // as the view goes with it.
    auto* view = content.get();
    int done = 0;
    view->onDone = [&done] { ++done; };
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (content), { 280, 10, 40, 20 }, &window.main);
    // Turns null when the box is deleted, which lets the test check for that without touching
    // freed memory.
    juce::Component::SafePointer<juce::Component> watch (&box);

    view->doneButton.triggerClick();
    // triggerClick only posts the click; the loop delivers it and then lets the box close and be
    // deleted.
    kittest::runMessageLoop (100);
    EXPECT_EQ (done, 1);
    EXPECT_EQ (watch.getComponent(), nullptr);
}

TEST_F (PitchStatsOptions, PopupIsSizedFromTheMainComponent)
{
    // The size is at most 256 by 200, and at most the main component less 20 across and 26 down,
    // never below zero: 200 by 150 gives 180 by 124, and 276 by 226 is the smallest that still
    // allows the full size.
    EXPECT_EQ (PitchStatsOptionsView::popupSize (1024, 768), juce::Rectangle<int> (256, 200));
    EXPECT_EQ (PitchStatsOptionsView::popupSize (200, 150), juce::Rectangle<int> (180, 124));
    EXPECT_EQ (PitchStatsOptionsView::popupSize (276, 226), juce::Rectangle<int> (256, 200));
    EXPECT_EQ (PitchStatsOptionsView::popupSize (10, 10), juce::Rectangle<int> (0, 0));

    MainWindow small (200, 150);
    auto* box = PitchStatsOptionsView::showPopup (small.main, &small.anchor);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (viewIn (*box).getBounds().getWidth(), 180);
    EXPECT_EQ (viewIn (*box).getBounds().getHeight(), 124);
    // Without an anchor no popup is opened and the caller gets null.
    EXPECT_EQ (PitchStatsOptionsView::showPopup (small.main, nullptr), nullptr);
}

TEST_F (PitchStatsOptions, PopupOpensAtThePresetThatIsOnAndStaysOpenWithoutFocus)
{
    MainWindow window (1024, 768);
    auto* box = PitchStatsOptionsView::showPopup (window.main, &window.anchor);
    ASSERT_NE (box, nullptr);
    // Box and anchor are both children of the main component, so their bounds can be compared
    // directly further down.
    EXPECT_EQ (box->getParentComponent(), &window.main);
    auto& view = viewIn (*box);
    EXPECT_EQ (view.getWidth(), 256);
    EXPECT_EQ (view.getHeight(), 200);
    // The popup hides Done, unlike the view placed in a call-out by hand above.
    EXPECT_FALSE (view.doneButton.isVisible());
    EXPECT_TRUE (view.fastButton.getToggleState());
    EXPECT_DOUBLE_EQ (view.resetTimeSlider.getValue(), 0.6);
    EXPECT_EQ (view.resetTimeSlider.getTextFromValue (view.resetTimeSlider.getValue()), "0.60 sec");
    // It hangs below the anchor, pointing up at it.
    EXPECT_GT (box->getBounds().getCentreY(), window.anchor.getBottom());

    // A headless display never gives the program the focus; the box stays.
    kittest::runMessageLoop (300);
    EXPECT_TRUE (box->isVisible());
    EXPECT_TRUE (box->isCurrentlyModal());
    widgettest::writeScreen (*box, box->getWidth(), box->getHeight(), "pitch-stats-popup");

    view.slowButton.setToggleState (true, juce::sendNotification); // what a click on Slow does
    EXPECT_FALSE (config().pitch_stats_fast_reset);
    EXPECT_DOUBLE_EQ (view.resetTimeSlider.getValue(), 1.5);
    EXPECT_EQ (view.resetTimeSlider.getTextFromValue (3.0), "3.00 sec");
}

TEST_F (PitchStatsOptions, Screen)
{
    // The view is transparent: it is drawn over the call-out's background.
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (view.lookAndFeel.getCurrentColourScheme().getUIColour (
                juce::LookAndFeel_V4::ColourScheme::widgetBackground));
        }
        // The view gets its size only through its parent and fills it, so the backdrop shows
        // wherever the view paints nothing.
        void resized() override { view.setBounds (getLocalBounds()); }
        PitchStatsOptionsView view;
    } backdrop;
    backdrop.addAndMakeVisible (backdrop.view);
    widgettest::writeScreen (backdrop, 256, 200, "pitch-stats-options");
}
