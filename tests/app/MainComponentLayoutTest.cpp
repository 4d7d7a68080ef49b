/*
 * Checks the main component's layout as plain arithmetic: a State with size and visibility flags
 * goes into compute, which returns a rectangle for each part. No component is made, so the
 * expected numbers can be worked out by hand. The first test covers the pull-down page, the second
 * the overlays, sidebar and tabs.
 */
#include "app/MainComponentLayout.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;
using L = MainComponentLayout;

// One window size and metronome mode with the page bounds expected when it is pulled down.
struct PullDownCase
{
    int w, h;
    bool basic;
    bool portrait;
    R shown;
};

TEST (MainComponentLayout, PullDownPageByWidthOrientationAndMetronomeMode)
{
    // At the right edge x is the width less 450, so 1024 gives 574.
    const PullDownCase cases[] = {
        { 450, 800, false, true, { 0, 0, 450, 340 } }, // as wide as the window up to 450 px
        { 451, 800, false, true, { 1, 0, 450, 340 } }, // then 450 px at the right edge
        { 320, 584, false, true, { 0, 0, 320, 340 } },
        { 1024, 700, false, false, { 574, 0, 450, 265 } }, // landscape
        { 450, 800, true, true, { 0, 0, 450, 220 } },      // simple metronome
        { 1024, 700, true, false, { 574, 0, 450, 225 } },
        { 600, 600, false, true, { 150, 0, 450, 340 } }, // w = h counts as portrait
        { 601, 600, false, false, { 151, 0, 450, 265 } },
    };
    for (const auto& c : cases)
    {
        L::State s;
        s.width = c.w;
        s.height = c.h;
        s.basicMetronome = c.basic;
        const auto hidden = L::compute (s);
        s.pullDownVisible = true;
        const auto shown = L::compute (s);

        const auto what = juce::String (c.w) + " x " + juce::String (c.h) + (c.basic ? " simple" : " advanced");
        EXPECT_EQ (shown.portrait, c.portrait) << what;
        EXPECT_EQ (shown.pullDownShown, c.shown) << what;
        // Hidden means moved up by its own height: a 340 px page stands at y -340.
        EXPECT_EQ (shown.pullDownHidden, c.shown.withY (-c.shown.getHeight())) << what;
        EXPECT_EQ (shown.pullDown, shown.pullDownShown) << what;
        EXPECT_EQ (hidden.pullDown, hidden.pullDownHidden) << what;
    }
}

TEST (MainComponentLayout, OverlaysSidebarAndTabs)
{
    L::State s;
    s.width = 400;
    s.height = 600;
    auto l = L::compute (s);
    EXPECT_EQ (l.sidebar, R());
    EXPECT_EQ (l.tabs, R (0, 0, 400, 600));
    EXPECT_EQ (l.spinner, R (170, 136, 60, 60));
    EXPECT_EQ (l.countIn, R (125, 225, 150, 150)); // centred
    EXPECT_EQ (l.mixer, R (400, 90, 220, 400));    // just beyond the right edge
    EXPECT_EQ (l.popUps, R (0, 0, 400, 600));
    EXPECT_EQ (l.dropHighlight, R (0, 0, 400, 600));

    s.sidebarVisible = true;
    s.mixerShown = true;
    l = L::compute (s);
    // What the sidebar takes the tabs lose: 400 - 44 = 356.
    EXPECT_EQ (l.sidebar, R (0, 0, 44, 600));
    EXPECT_EQ (l.tabs, R (44, 0, 356, 600));
    EXPECT_EQ (l.mixer, R (180, 90, 220, 400));

    // The mixer is at most three quarters of the height; the sidebar at most the width.
    s.width = 30;
    s.height = 500;
    l = L::compute (s);
    // x is 30 - 220 = -190, and the height 500 * 3 / 4 = 375 instead of 400.
    EXPECT_EQ (l.mixer, R (-190, 90, 220, 375));
    EXPECT_EQ (l.sidebar, R (0, 0, 30, 500));
    EXPECT_EQ (l.tabs, R (30, 0, 0, 500));
    // Centring is not clamped either: (30 - 150) / 2 = -60.
    EXPECT_EQ (l.countIn, R (-60, 175, 150, 150));
}
} // namespace
