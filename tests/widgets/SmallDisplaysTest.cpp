#include "support/gui/WidgetTestHelpers.h"
#include "widgets/CountInView.h"
#include "widgets/ImageSpinner.h"
#include "widgets/PageSelectorView.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
constexpr float third = juce::MathConstants<float>::twoPi / 3.0f;
} // namespace

TEST (ImageSpinner, TurnsByTheTimePassedWhateverTheTickRate)
{
    for (juce::uint32 tickMs : { 33u, 100u, 1000u })
    {
        SCOPED_TRACE (tickMs);
        ImageSpinner spinner;
        spinner.turnsPerMinute = -20.0f;
        spinner.lastTickMs = 5000;
        for (juce::uint32 t = 5000 + tickMs; t <= 6000; t += tickMs)
            spinner.step (t);
        spinner.step (6000);
        EXPECT_NEAR (spinner.angle, -third, 1e-4f); // a third of a turn counter-clockwise
    }

    // across the millisecond counter's wrap, and kept within one turn
    ImageSpinner spinner;
    spinner.turnsPerMinute = 60.0f;
    spinner.lastTickMs = 0xffffff00u;
    spinner.step (0x100u); // 512 ms later
    EXPECT_NEAR (spinner.angle, juce::MathConstants<float>::twoPi * 0.512f, 1e-4f);
    spinner.step (0x100u + 1000u);
    EXPECT_NEAR (spinner.angle, juce::MathConstants<float>::twoPi * 0.512f, 1e-3f);
}

TEST (ImageSpinner, RotatesAboutTheCentreOfItsBounds)
{
    juce::Component parent;
    ImageSpinner spinner;
    parent.addAndMakeVisible (spinner);
    spinner.setBounds (100, 136, 60, 60);
    spinner.turnsPerMinute = -15.0f; // a quarter turn a second
    spinner.lastTickMs = 0;
    spinner.step (1000);

    auto t = spinner.getTransform();
    float cx = 130.0f, cy = 166.0f;
    t.transformPoint (cx, cy);
    EXPECT_NEAR (cx, 130.0f, 1e-3f);
    EXPECT_NEAR (cy, 166.0f, 1e-3f);
    float x = 160.0f, y = 166.0f; // right of the centre goes to the top
    t.transformPoint (x, y);
    EXPECT_NEAR (x, 130.0f, 1e-3f);
    EXPECT_NEAR (y, 136.0f, 1e-3f);
}

TEST (CountInView, BarFollowsTheFractionAndATapHidesThePanel)
{
    CountInView view;
    view.setSize (200, 150);
    EXPECT_EQ (view.progressArea.getWidth(), 200);
    EXPECT_EQ (view.progressArea.getBottom(), 150);
    EXPECT_EQ (view.titleLabel.getText(), "METRONOME\nCOUNT-IN");
    EXPECT_EQ (view.countLabel.getText(), "1");

    view.updateProgress (0.5f);
    EXPECT_EQ (view.fillRect.getRectangle().getBoundingBox(), juce::Rectangle<float> (0, 0, 100, 16));
    view.setSize (300, 150);
    EXPECT_EQ (view.fillRect.getRectangle().getBoundingBox(), juce::Rectangle<float> (0, 0, 150, 16));
    EXPECT_EQ (view.trackRect.getRectangle().getBoundingBox(), juce::Rectangle<float> (0, 0, 300, 16));

    auto image = paintToImage (view);
    EXPECT_EQ (image.getPixelAt (60, 143), juce::Colour (0xff54b5e8));
    EXPECT_EQ (image.getPixelAt (240, 143), juce::Colour (0xff0f1f2c));

    view.setVisible (true);
    view.mouseDown (mouseEvent (view, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_TRUE (view.dismissed);
    EXPECT_FALSE (view.isVisible());
}

namespace
{
// Twelve dots, 15 apart, on a 300 x 30 row: the first dot's centre at 67.5.
struct DotsFixture : ::testing::Test
{
    DotsFixture()
    {
        dots.numPages = 12;
        dots.updateState();
        dots.setSize (300, 30);
        dots.onPageSelected = [this] (int p) { reported.push_back (p); };
    }

    juce::MouseEvent at (int x) { return mouseEvent (dots, {}, juce::Point<float> ((float)x, 15.0f)); }
    void tap (int x)
    {
        dots.mouseDown (at (x));
        dots.mouseUp (at (x));
    }

    float dotX (int page) const { return dots.firstDotX + (float)(page * dots.dotSpacing); }

    PageSelectorView dots;
    std::vector<int> reported;
};
} // namespace

TEST_F (DotsFixture, DotsAreCentred)
{
    EXPECT_EQ (dots.dotSpacing, 15);
    EXPECT_EQ (dots.dotsWidth, 180);
    EXPECT_FLOAT_EQ (dots.firstDotX, 67.5f);
    EXPECT_NEAR (dots.selectedDotPath.getPath().getBounds().getCentreX(), 67.5f, 0.01f);
    // round dots 7 across: from 3.5 left of the first centre to 3.5 right of the last
    auto all = dots.dotsPath.getDrawableBounds().getUnion (dots.selectedDotPath.getDrawableBounds());
    EXPECT_NEAR (all.getX(), 64.0f, 0.01f);
    EXPECT_NEAR (all.getRight(), 236.0f, 0.01f);
    EXPECT_NEAR (dots.scrubPill.getDrawableBounds().getWidth(), 195.0f, 0.01f);
}

TEST_F (DotsFixture, TapsStepOnePageAndStopOrWrapAtTheEnds)
{
    tap (10); // left of the first dot on page 0: stays, still reported
    EXPECT_EQ (dots.selectedPage, 0u);
    tap ((int)dotX (0) + 1);
    tap ((int)dotX (1) + 1);
    EXPECT_EQ (dots.selectedPage, 2u);
    tap ((int)dotX (2)); // on the dot counts as left of it
    EXPECT_EQ (reported, (std::vector<int>{ 0, 1, 2, 1 }));

    dots.setSelectedPage (20); // beyond the end: the last page, nothing reported
    EXPECT_EQ (dots.selectedPage, 11u);
    tap (290);
    EXPECT_EQ (dots.selectedPage, 11u);

    dots.wrapAround = true;
    tap (290);
    EXPECT_EQ (dots.selectedPage, 0u);
    tap (10);
    EXPECT_EQ (dots.selectedPage, 11u);
    EXPECT_EQ (reported, (std::vector<int>{ 0, 1, 2, 1, 11, 0, 11 }));
}

TEST_F (DotsFixture, SmallMovesAreTapsAndLongerSlidesScrub)
{
    dots.setSelectedPage (5);
    const int x = (int)dotX (5) + 3;
    dots.mouseDown (at (x));
    dots.mouseDrag (at (x + 5)); // five pixels: still a tap
    EXPECT_FALSE (dots.scrubbing);
    dots.mouseUp (at (x + 5));
    EXPECT_EQ (reported, (std::vector<int>{ 6 }));

    reported.clear();
    dots.setSelectedPage (5);
    dots.mouseDown (at (x));
    dots.mouseDrag (at (x + 6)); // the scrub starts here: no page change yet
    EXPECT_TRUE (dots.scrubbing);
    EXPECT_FALSE (dots.isTimerRunning());
    EXPECT_FLOAT_EQ (dots.pillTargetAlpha, 1.0f);
    dots.mouseDrag (at (x + 6 + 16)); // one dot spacing on, then two
    dots.mouseDrag (at (x + 6 + 31));
    dots.mouseUp (at (x + 37));
    EXPECT_EQ (dots.selectedPage, 7u);
    EXPECT_EQ (reported, (std::vector<int>{ 6, 7 }));
    EXPECT_FLOAT_EQ (dots.pillTargetAlpha, 0.0f);
}

TEST_F (DotsFixture, HoldingStillScrubsAndTurningBackPastAnEndActsAtOnce)
{
    const int x = (int)dotX (0);
    dots.mouseDown (at (x));
    ASSERT_TRUE (dots.isTimerRunning());
    EXPECT_EQ (dots.getTimerInterval(), 200);
    dots.timerCallback(); // 200 ms without moving
    EXPECT_FALSE (dots.isTimerRunning());
    EXPECT_TRUE (dots.scrubbing);
    EXPECT_FLOAT_EQ (dots.pillTargetAlpha, 1.0f);

    dots.mouseDrag (at (x + 2)); // within the slop, but scrubbing already
    dots.mouseDrag (at (x + 15));
    EXPECT_EQ (dots.selectedPage, 1u);

    // far past the left end, then one spacing back to the right
    dots.mouseDrag (at (5));
    EXPECT_EQ (dots.selectedPage, 0u);
    dots.mouseDrag (at ((int)dots.firstDotX + 15));
    EXPECT_EQ (dots.selectedPage, 1u);
    dots.mouseUp (at ((int)dots.firstDotX + 15));
    EXPECT_EQ (reported, (std::vector<int>{ 1, 0, 1 }));
}
