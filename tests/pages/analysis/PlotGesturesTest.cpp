#include "pages/analysis/PartialsPinch.h"
#include "pages/analysis/PlotDoubleTap.h"

#include <gtest/gtest.h>
#include <optional>

// Presses 101 to 699 ms apart make a double tap, which is then forgotten: a
// third press right after it starts a new pair. The counter may wrap between two.
TEST (PlotDoubleTap, PairsPressesInsideItsWindow)
{
    struct Case
    {
        juce::uint32 first, gap;
        bool doubleTap;
    } const cases[] = { { 5000, 100, false }, { 5000, 101, true },        { 5000, 699, true },
                        { 5000, 700, false }, { 0xffffff00u, 300, true }, { 0, 300, true } };
    for (const auto& c : cases)
    {
        PlotDoubleTap taps;
        EXPECT_FALSE (taps.press (c.first));
        EXPECT_EQ (taps.press (c.first + c.gap), c.doubleTap) << c.first << " + " << c.gap;
    }

    PlotDoubleTap taps;
    taps.press (1000);
    ASSERT_TRUE (taps.press (1300));
    EXPECT_FALSE (taps.press (1500)) << "a third press starts a new pair";
    EXPECT_TRUE (taps.press (1700));
}

struct PinchStep
{
    int touch; // -1 up of both, otherwise the touch that moves (or lands, with down)
    bool down;
    float x;
    juce::uint32 at;
    std::optional<int> partials;
};

// Two touches: spreading by a sixth of the width leaves one partial, back at
// the start distance all twelve; a move before the first touch has been down
// 401 ms, or with one touch only, does nothing.
TEST (PartialsPinch, SetsOneToTwelvePartials)
{
    constexpr float w = 600.0f;
    const PinchStep steps[] = {
        { 0, true, 100.0f, 1000, std::nullopt },
        { 1, true, 200.0f, 1010, std::nullopt },
        { 1, false, 300.0f, 1400, std::nullopt }, // too early
        { 1, false, 300.0f, 1401, 1 },            // spread by w / 6
        { 1, false, 225.0f, 1500, 9 },            // by 3 w / 72
        { 0, false, 100.0f, 1600, 9 },            // the other touch moves, the spread stays
        { 1, false, 200.0f, 1700, 12 },           // back at the start distance
        { 1, false, 150.0f, 1800, 12 },           // closer than at the start
        { -1, false, 0.0f, 1900, std::nullopt },
        { 1, false, 400.0f, 2000, std::nullopt }, // one touch
    };
    PartialsPinch pinch;
    for (const auto& s : steps)
    {
        if (s.touch < 0)
        {
            pinch.touchUp (1);
            continue;
        }
        if (s.down)
        {
            pinch.touchDown (s.touch, { s.x, 50.0f }, s.at);
            continue;
        }
        EXPECT_EQ (pinch.touchMoved (s.touch, { s.x, 50.0f }, s.at, w), s.partials) << "at " << s.at;
    }
}
