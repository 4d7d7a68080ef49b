// The practice timer panel on its own: layout by height, the time texts, the two
// looks and what its buttons and chooser report.
#include "pages/stats/TimerDisplayView.h"

#include "support/gui/KitTestHelpers.h"
#include "support/gui/RunningProgramState.h"
#include "support/gui/ScreenShots.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Holds one panel at a time. The tests write straight to its fields and then call updateState()
// after changing running or duration, or refresh() after changing the seconds, because assigning a
// field alone changes nothing on screen.
class TimerDisplayViewTest : public ::testing::Test
{
protected:
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    void TearDown() override
    {
        // The panel goes first, while its look-and-feel is still the default. The default is then
        // cleared because JUCE keeps only a pointer to the fixture's member, which dies with the
        // fixture.
        panel.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Replaces the panel of an earlier call, so a reference returned before is dangling
    // afterwards. The panel has no parent and is not on the desktop, which lets tests read the
    // final alphas right after updateState().
    TimerDisplayView& makePanel (int w, int h, bool running)
    {
        panel = std::make_unique<TimerDisplayView>();
        panel->setSize (w, h);
        panel->running = running;
        panel->updateState();
        return *panel;
    }

    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<TimerDisplayView> panel;
};

const juce::Colour popupBackground (0xff262626);
} // namespace

TEST_F (TimerDisplayViewTest, LayoutFollowsTheHeight)
{
    struct Case
    {
        int height;
        bool compact;
        int buttonHeight; // the row less its inset
    };
    // The heights sit on both sides of the two switches: 149 to 150 leaves the compact layout, 300
    // to 301 makes the button row taller.
    const Case cases[] = {
        { 140, true, 32 },  // no title, times side by side
        { 149, true, 32 },  //
        { 150, false, 40 }, //
        { 225, false, 40 }, // the pop-up
        { 300, false, 40 }, //
        { 301, false, 60 }, // the tall row
        { 600, false, 60 },
    };
    for (const auto& c : cases)
    {
        auto& p = makePanel (320, c.height, true);
        EXPECT_EQ (p.compact, c.compact) << c.height;
        EXPECT_EQ (p.titleLabel.isVisible(), !c.compact) << c.height;
        for (auto* button : { &p.timerOnlyButton, &p.metAndTimerButton })
        {
            EXPECT_EQ (button->getHeight(), c.buttonHeight) << c.height;
            EXPECT_TRUE (p.getLocalBounds().contains (button->getBounds())) << c.height;
        }
        EXPECT_LT (p.timerOnlyButton.getRight(), p.metAndTimerButton.getX()) << c.height;

        // Both conditions are needed: equal tops alone would also hold for labels lying on top of
        // each other.
        const bool sideBySide =
            p.elapsedLabel.getY() == p.remainingLabel.getY() && p.elapsedLabel.getRight() <= p.remainingLabel.getX();
        EXPECT_EQ (sideBySide, c.compact) << c.height;
        if (!c.compact)
        {
            EXPECT_GT (p.remainingLabel.getY(), p.elapsedLabel.getY()) << c.height;
            EXPECT_GT (p.remainingLabel.getHeight(), p.elapsedLabel.getHeight()) << "the remaining time is the big one";
        }
        // The times end above the buttons.
        EXPECT_LE (p.remainingLabel.getBottom(), p.timerOnlyButton.getY()) << c.height;
    }
}

TEST_F (TimerDisplayViewTest, TimeTextsAsClockTimes)
{
    auto& p = makePanel (320, 225, true);
    // -1 stands for no known remaining time and gives dashes, while 0 is a real time. The hour
    // appears only when there is one: 3725 = 1 x 3600 + 2 x 60 + 5 gives "1:02:05".
    const std::pair<int, const char*> remaining[] = {
        { -1, "--:--" }, { 0, "00:00" }, { 75, "01:15" }, { 3725, "1:02:05" }
    };
    for (auto [seconds, text] : remaining)
    {
        p.remainingSeconds = seconds;
        p.refresh();
        EXPECT_EQ (p.remainingLabel.getText(), text) << seconds;
    }
    p.elapsedSeconds = 83;
    p.refresh();
    EXPECT_EQ (p.elapsedLabel.getText(), "01:23");

    // A stopped panel leaves the texts as they were.
    p.running = false;
    // The stop has to reach the panel before the new seconds do. The 9 would read "00:09" if
    // refresh() still wrote the labels.
    p.updateState();
    p.elapsedSeconds = 9;
    p.refresh();
    EXPECT_EQ (p.elapsedLabel.getText(), "01:23");
}

TEST_F (TimerDisplayViewTest, LabelsTooNarrowShowNoText)
{
    // Side by side, each time label is (width - 8) / 2 - 4 wide: 40 at a width of 96.
    for (auto [width, shown] : { std::pair (96, false), std::pair (98, true) })
    {
        // At 96 the labels are (96 - 8) / 2 - 4 = 40 wide and stay empty, at 98 they are 41 and
        // show their text. So 40 is the widest label without text.
        auto& p = makePanel (width, 140, true);
        p.elapsedSeconds = 5;
        p.remainingSeconds = -1;
        p.refresh();
        EXPECT_EQ (p.elapsedLabel.getText().isNotEmpty(), shown) << width << ": " << p.elapsedLabel.getWidth();
        EXPECT_EQ (p.remainingLabel.getText().isNotEmpty(), shown) << width;
    }
    // Stacked, the labels lose twice the margin: 40 at a width of 58.
    auto& p = makePanel (58, 225, true);
    p.refresh();
    // Checking the width first ties the empty text to the same 40-pixel limit as in the compact
    // layout.
    EXPECT_EQ (p.elapsedLabel.getWidth(), 40);
    EXPECT_TRUE (p.elapsedLabel.getText().isEmpty());
}

TEST_F (TimerDisplayViewTest, RunningAndStoppedLooks)
{
    auto& p = makePanel (320, 225, false);
    // updateState() loads the chooser from the duration, split into 1 hour, 2 minutes and 5
    // seconds.
    p.duration = 3725.0;
    p.updateState();
    EXPECT_TRUE (p.durationChooser.isVisible());
    EXPECT_EQ (p.durationChooser.hours, 1);
    EXPECT_EQ (p.durationChooser.minutes, 2);
    EXPECT_EQ (p.durationChooser.seconds, 5);
    EXPECT_NEAR (p.titleLabel.getAlpha(), 0.8f, 0.01f);
    // Hidden or fully transparent both count, since either way the user sees no elapsed time.
    EXPECT_FALSE (p.elapsedLabel.isVisible() && p.elapsedLabel.getAlpha() > 0.0f);
    EXPECT_EQ (p.timerOnlyButton.getButtonText(), "Start Timer Only");
    EXPECT_EQ (p.metAndTimerButton.getButtonText(), "Start Met + Timer");
    EXPECT_FLOAT_EQ (p.metAndTimerButton.getAlpha(), 1.0f);

    // The same panel goes to running and back, so whatever one look sets, the other has to undo.
    // The title is only faded to 0, whereas the chooser is really hidden.
    p.running = true;
    p.updateState();
    EXPECT_FALSE (p.durationChooser.isVisible());
    EXPECT_FLOAT_EQ (p.titleLabel.getAlpha(), 0.0f);
    EXPECT_NEAR (p.elapsedLabel.getAlpha(), 0.7f, 0.01f);
    for (auto* label : { &p.elapsedLabel, &p.remainingLabel, &p.elapsedCaption, &p.remainingCaption })
        EXPECT_TRUE (label->isVisible());
    EXPECT_EQ (p.timerOnlyButton.getButtonText(), "Cancel");
    EXPECT_EQ (p.metAndTimerButton.getButtonText(), "Cancel + Stop");
    EXPECT_NEAR (p.timerOnlyButton.getAlpha(), 0.6f, 0.01f);

    p.running = false;
    p.updateState();
    EXPECT_TRUE (p.durationChooser.isVisible());
    EXPECT_FALSE (p.remainingLabel.isVisible());
    EXPECT_FLOAT_EQ (p.timerOnlyButton.getAlpha(), 1.0f);
}

TEST_F (TimerDisplayViewTest, FadesRunThroughTheAnimatorWhileShown)
{
    juce::Component window;
    window.setSize (320, 225);
    // A component counts as showing only with a native window above it, and the panel animates its
    // fades only then. Without this the alphas would jump to their end values.
    window.addToDesktop (0);
    window.setVisible (true);
    auto& p = makePanel (320, 225, false);
    window.addAndMakeVisible (p);

    p.running = true;
    p.updateState();
    auto& animator = juce::Desktop::getInstance().getAnimator();
    EXPECT_TRUE (animator.isAnimating (&p.elapsedLabel));
    EXPECT_TRUE (animator.isAnimating (&p.metAndTimerButton));
    // Without an argument isAnimating() asks about every component on the desktop, so this waits
    // for all the fades. The alphas checked next must match those set without animation.
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return !animator.isAnimating(); }));
    EXPECT_NEAR (p.elapsedLabel.getAlpha(), 0.7f, 0.01f);
    EXPECT_NEAR (p.metAndTimerButton.getAlpha(), 0.6f, 0.01f);
    EXPECT_FALSE (p.durationChooser.isVisible());

    // Deleted in the middle of a fade, the panel takes its fades along.
    p.running = false;
    p.updateState();
    EXPECT_TRUE (animator.isAnimating());
    // The shared animator outlives the panel. Deleting the panel here also takes it out of the
    // local window before that window is destroyed.
    panel.reset();
    EXPECT_FALSE (animator.isAnimating());
}

TEST_F (TimerDisplayViewTest, ButtonsStartOrCancelAndAStartClosesThePopUp)
{
    auto& p = makePanel (320, 225, false);
    std::vector<juce::String> calls;
    p.onStart = [&] (bool withMetronome) { calls.push_back (withMetronome ? "start met" : "start"); };
    p.onCancel = [&] (bool stopMetronome) { calls.push_back (stopMetronome ? "cancel stop" : "cancel"); };

    p.timerOnlyButton.triggerClick();
    p.metAndTimerButton.triggerClick();
    // triggerClick() only posts a message. The loop must run before running changes, or the two
    // start clicks would be handled as cancels.
    kittest::runMessageLoop (20);
    p.running = true;
    p.updateState();
    p.timerOnlyButton.triggerClick();
    p.metAndTimerButton.triggerClick();
    kittest::runMessageLoop (20);
    EXPECT_EQ (calls, (std::vector<juce::String>{ "start", "start met", "cancel", "cancel stop" }));

    // In a call-out, a start closes it and a cancel leaves it open.
    juce::Component window;
    window.setSize (800, 600);
    juce::Component anchor;
    window.addAndMakeVisible (anchor);
    anchor.setBounds (10, 10, 40, 20);
    // The running panel comes first: its click is a cancel and the box must stay. The stopped
    // panel's click is a start and the box must go.
    for (bool running : { true, false })
    {
        auto shown = std::make_unique<TimerDisplayView>();
        shown->setSize (320, 225);
        shown->dismissAfterStart = true;
        shown->running = running;
        shown->updateState();
        // Taken before the box becomes the owner of the panel. It is valid only as long as the box
        // lives, so it is not used after the click has been handled.
        auto* inBox = shown.get();
        juce::Component::SafePointer<KavoCallOutBox> box (
            &KavoCallOutBox::launchPointingAt (std::move (shown), anchor));
        inBox->metAndTimerButton.triggerClick();
        kittest::runMessageLoop (100);
        // The SafePointer turns null when the box is deleted, which makes it the test for a closed
        // box.
        EXPECT_EQ (box == nullptr, !running) << running;
        if (box != nullptr)
            box->dismiss();
        // Lets the dismissal finish before the next round opens another box on the same anchor.
        kittest::runMessageLoop (50);
    }

    // Outside a call-out the panel ignores it.
    p.dismissSelf();
    // With dismissAfterStart set but no call-out around the panel, the start must still be
    // reported. The last entry was "cancel stop", so a "start" at the end can only come from this
    // click.
    p.dismissAfterStart = true;
    p.running = false;
    p.updateState();
    p.timerOnlyButton.triggerClick();
    kittest::runMessageLoop (20);
    EXPECT_EQ (calls.back(), "start");
}

TEST_F (TimerDisplayViewTest, ChosenDurationsAreReported)
{
    // A duration of 0 shows as one second, the shortest the chooser offers.
    auto& p = makePanel (320, 225, false);
    std::vector<double> reported;
    p.onDurationChanged = [&] (double seconds) { reported.push_back (seconds); };
    // Row numbers equal the values. Minute 5 with the second already at 1 gives 5 x 60 + 1 = 301,
    // and hour 2 then adds 7200 to make 7501. Each click reports the whole duration, not just the
    // changed part.
    kittest::clickListRow (p.durationChooser.minutesList, 5);
    kittest::clickListRow (p.durationChooser.hoursList, 2);
    EXPECT_EQ (reported, (std::vector<double>{ 301.0, 7501.0 }));
    EXPECT_EQ (p.duration, 7501.0);
}

TEST_F (TimerDisplayViewTest, Screens)
{
    const mvtest::RunningProgramState program; // what a user sees
    {
        auto& p = makePanel (320, 225, false);
        p.titleLabel.setText ("Practice Timer", juce::dontSendNotification);
        p.duration = 25 * 60.0;
        p.updateState();
        widgettest::writeScreen (p, 320, 225, "practice-timer-stopped", popupBackground);
    }
    {
        auto& p = makePanel (320, 225, true);
        // 83 elapsed and 1417 remaining add up to 1500 seconds, the 25 minutes of the stopped
        // screen.
        p.elapsedSeconds = 83;
        p.remainingSeconds = 1417;
        p.refresh();
        widgettest::writeScreen (p, 320, 225, "practice-timer-running", popupBackground);
    }
    auto& p = makePanel (300, 140, true);
    // The compact picture combines a time with hours, 1:02:03, with the dashes of an unknown
    // remaining time.
    p.elapsedSeconds = 3723;
    p.remainingSeconds = -1;
    p.refresh();
    widgettest::writeScreen (p, 300, 140, "practice-timer-compact", popupBackground);
    panel.reset(); // before the program's state goes
}
