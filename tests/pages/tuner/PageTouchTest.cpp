/*
 * Checks the edge swipe's decision from travel, visibility and recording, and the placing of its
 * hint. A hidden panel follows from 4 px and opens at 40, even while recording; a shown one closes
 * at -31 unless recording.
 */
#include "pages/tuner/PageTouch.h"

#include <gtest/gtest.h>

namespace
{
TEST (PageTouchTest, TheEdgeSwipeFollowsOpensAndClosesAtItsThresholds)
{
    using S = PageTouch::EdgeSwipe;
    const struct
    {
        int dx;
        bool shown, recording;
        S step;
    } cases[] = {
        { 3, false, false, S::nothing }, { 4, false, false, S::follow },  { 39, false, false, S::follow },
        { 40, false, false, S::open },   { 40, false, true, S::open },    { -30, true, false, S::nothing },
        { -31, true, false, S::close },  { -31, true, true, S::nothing }, { 60, true, false, S::nothing },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PageTouch::edgeSwipeStep (c.dx, c.shown, c.recording), c.step)
            << c.dx << (c.shown ? " shown" : " hidden") << (c.recording ? " recording" : "");

    const juce::Rectangle<int> shown (10, 100, 60, 20);
    // Travel is added to x within 0 to 40: 10 + 25 = 35, while 90 counts as 40 and gives 50.
    EXPECT_EQ (PageTouch::swipeHintBounds (shown, 25).getX(), 35);
    EXPECT_EQ (PageTouch::swipeHintBounds (shown, 90).getX(), 50) << "the hint follows at most 40 px";
    EXPECT_EQ (PageTouch::swipeHintBounds (shown, -5), shown);
}
} // namespace
