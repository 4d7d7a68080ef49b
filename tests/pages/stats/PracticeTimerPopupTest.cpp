// The practice timer as a pop-up: what it opens with, what its buttons do to the
// controller and the statistics, and its size.
#include "pages/stats/StatsViewTestSupport.h"
#include "pages/stats/TimerDisplayView.h"
#include "support/gui/KitTestHelpers.h"
#include "widgets/KavoCallOutBox.h"

namespace
{
// Fixture that keeps at most one pop-up open. The box is watched through a SafePointer, which
// turns null once the component is deleted, so a null pointer is the sign that closing has really
// finished.
class PracticeTimerPopupTest : public statsviewtest::StatsViewTest
{
protected:
    void SetUp() override
    {
        StatsViewTest::SetUp();
        window.setSize (1000, 800);
        window.addAndMakeVisible (anchor);
        anchor.setBounds (400, 700, 80, 40);
    }

    void TearDown() override
    {
        // The pop-up goes before the base class takes down what it set up, since an open panel may
        // still use it.
        closePopup();
        StatsViewTest::TearDown();
    }

    // Closes an earlier pop-up first, so that the search by type in the window can't find the old
    // panel. The reference lasts as long as the pop-up does. It throws because gtest's ASSERT
    // macros need a function returning void.
    TimerDisplayView& openPopup()
    {
        closePopup();
        box = TimerDisplayView::showPopup (window, &anchor);
        auto* panel = kittest::findCallOutContent<TimerDisplayView> (window);
        if (panel == nullptr)
            throw std::logic_error ("no practice timer");
        return *panel;
    }

    void closePopup()
    {
        if (box != nullptr)
            box->dismiss();
        // Dismissing takes effect through the message loop, so the wait is needed. With no pop-up
        // open the condition holds at once.
        kittest::runMessageLoopUntil ([this] { return box == nullptr; });
    }

    bool popupOpen() const { return box != nullptr; }

    juce::Component window, anchor;
    juce::Component::SafePointer<KavoCallOutBox> box;
};
} // namespace

TEST_F (PracticeTimerPopupTest, OpensWithThePresetsLimitOrTheRunningEvent)
{
    auto& preset = config().getActiveAutomatePreset();
    preset.overallTimeLimit = 1500.0;
    preset.overrideDuration = false;
    {
        auto& panel = openPopup();
        EXPECT_EQ (panel.titleLabel.getText(), "Practice Timer");
        EXPECT_TRUE (panel.dismissAfterStart);
        EXPECT_EQ (panel.duration, 1500.0);
        // 1500 s / 60 = 25 minutes in the chooser.
        EXPECT_EQ (panel.durationChooser.minutes, 25);
        EXPECT_FALSE (panel.running);
        EXPECT_EQ (box->getParentComponent(), &window);
    }

    // A preset that overrides the duration opens it running.
    preset.overrideDuration = true;
    EXPECT_TRUE (openPopup().running);
    preset.overrideDuration = false;

    // A running event gives its own target and the time gone by.
    bridge.startTimedEvent (600.0);
    // 90.4 s shows as 01:30 elapsed, and the 509.6 s left show as 08:30, so the two labels still
    // add up to the 10 minutes.
    host += 90.4;
    auto& panel = openPopup();
    EXPECT_TRUE (panel.running);
    EXPECT_EQ (panel.duration, 600.0);
    EXPECT_EQ (panel.elapsedLabel.getText(), "01:30");
    EXPECT_EQ (panel.remainingLabel.getText(), "08:30");
}

TEST_F (PracticeTimerPopupTest, StartsWithThePresetsLimitAndCloses)
{
    auto& preset = config().getActiveAutomatePreset();
    preset.overallTimeLimit = 0.0;
    // Drops notices counted so far, so that the count of 1 below belongs to this click.
    metronomeNotices.take();

    // The timer alone needs a limit: nothing starts, the metronome views are told.
    openPopup().timerOnlyButton.triggerClick();
    kittest::runMessageLoopUntil ([this] { return !popupOpen(); });
    EXPECT_EQ (bridge.timedEventStartTime, 0.0);
    EXPECT_FALSE (bridge.isMetronomeEnabled());
    EXPECT_EQ (metronomeNotices.take(), 1);
    EXPECT_FALSE (popupOpen()) << "a start closes the pop-up";

    // With the metronome: the event with the preset's limit, then the metronome.
    preset.overallTimeLimit = 90.0;
    openPopup().metAndTimerButton.triggerClick();
    kittest::runMessageLoopUntil ([this] { return !popupOpen(); });
    EXPECT_EQ (bridge.timedEventStartTime, wall);
    EXPECT_EQ (bridge.timedEventTargetSeconds, 90.0);
    EXPECT_TRUE (bridge.isTimerRunning (ActionBridge::timedEventTimerId));
    EXPECT_TRUE (bridge.isMetronomeEnabled());
    // Back to no event and a silent metronome. Otherwise the timer-only start below could not show
    // that it leaves the metronome off.
    bridge.cancelTimedEvent();
    bridge.setMetronomeEnabled (false, 0);

    preset.overallTimeLimit = 30.0;
    openPopup().timerOnlyButton.triggerClick();
    kittest::runMessageLoopUntil ([this] { return !popupOpen(); });
    EXPECT_EQ (bridge.timedEventTargetSeconds, 30.0);
    EXPECT_FALSE (bridge.isMetronomeEnabled());
}

// While an event runs, both buttons cancel it. They differ in the metronome: the timer-only button
// leaves it playing, the other one stops it too.
TEST_F (PracticeTimerPopupTest, CancelDropsTheEventUnrecordedAndStaysOpen)
{
    for (bool stopMetronome : { false, true })
    {
        bridge.startTimedEvent (600.0);
        bridge.setMetronomeEnabled (true, 0);
        auto& panel = openPopup();
        ASSERT_TRUE (panel.running);
        // Both clocks move, so the event has 10 s behind it when it is cancelled and the empty
        // store is not just due to a zero length.
        host += 10.0;
        wall += 10.0;
        (stopMetronome ? panel.metAndTimerButton : panel.timerOnlyButton).triggerClick();
        // Gives a pending close the time to happen. Checking straight after the click could find
        // the pop-up open merely because its closing was still queued.
        kittest::runMessageLoop (50);

        EXPECT_EQ (bridge.timedEventStartTime, 0.0) << stopMetronome;
        EXPECT_FALSE (bridge.isTimerRunning (ActionBridge::timedEventTimerId)) << stopMetronome;
        EXPECT_TRUE (storedEvents().empty()) << "no record of a cancelled event";
        EXPECT_EQ (bridge.isMetronomeEnabled(), !stopMetronome);
        ASSERT_TRUE (popupOpen()) << stopMetronome;
        EXPECT_FALSE (panel.running) << "it shows what the cancel left";
        EXPECT_EQ (panel.timerOnlyButton.getButtonText(), "Start Timer Only");
        bridge.setMetronomeEnabled (false, 0);
    }
}

TEST_F (PracticeTimerPopupTest, PickedDurationsGoToTheAssistantPresetInUse)
{
    auto& panel = openPopup();
    // The limit is capped at 86400 s, which is 24 hours: 100000 is kept as 86400, while 600 passes
    // unchanged.
    for (auto [picked, kept] : { std::pair (100000.0, 86400.0), std::pair (600.0, 600.0) })
    {
        panel.onDurationChanged (picked);
        EXPECT_EQ (config().automateMetroPreset.overallTimeLimit, kept) << picked;
    }
    // From here the basic preset is the one in use. The pick must land there and leave the other
    // preset at the 600 s of the last round.
    config().use_basic_met = true;
    kittest::clickListRow (panel.durationChooser.minutesList, 2);
    EXPECT_EQ (config().basicAutomateMetroPreset.overallTimeLimit, panel.duration);
    EXPECT_EQ (config().automateMetroPreset.overallTimeLimit, 600.0);
}

TEST_F (PracticeTimerPopupTest, SizeFollowsSmallMainComponents)
{
    struct Case
    {
        int mainWidth, mainHeight, width, height;
    };
    // The expected sizes follow min (320, width - 20) by min (225, height - 26), never below zero.
    // 340 x 251 is the smallest main component giving the full size, 339 x 250 loses one pixel
    // each way, and 10 x 10 gives an empty rectangle.
    const Case cases[] = {
        { 1000, 800, 320, 225 }, { 340, 251, 320, 225 }, { 339, 250, 319, 224 },
        { 200, 150, 180, 124 },  { 10, 10, 0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (TimerDisplayView::popupSize (c.mainWidth, c.mainHeight), juce::Rectangle<int> (c.width, c.height))
            << c.mainWidth << " x " << c.mainHeight;

    // The same rule through a real pop-up: 300 - 20 = 280 wide and 240 - 26 = 214 high.
    window.setSize (300, 240);
    anchor.setBounds (10, 10, 40, 20);
    auto& panel = openPopup();
    EXPECT_EQ (panel.getWidth(), 280);
    EXPECT_EQ (panel.getHeight(), 214);
    // Without an anchor the call gives back null instead of a box.
    EXPECT_EQ (TimerDisplayView::showPopup (window, nullptr), nullptr);
}
