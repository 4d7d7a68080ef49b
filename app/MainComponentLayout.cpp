/*
 * Derives each child's rectangle from the window size and four visibility flags, touching no
 * component. Later rectangles build on earlier ones: the tabs take the width the sidebar leaves.
 */
#include "app/MainComponentLayout.h"

MainComponentLayout MainComponentLayout::compute (const State& s)
{
    using M = Metrics;
    MainComponentLayout l;
    const int w = s.width, h = s.height;
    const juce::Rectangle<int> all (0, 0, w, h);

    l.sidebar = s.sidebarVisible ? all.withWidth (std::min (w, M::sidebarWidth)) : juce::Rectangle<int>();
    l.tabs = all.withTrimmedLeft (l.sidebar.getWidth());
    l.spinner = { w / 2 - M::spinnerSize / 2, M::spinnerTop, M::spinnerSize, M::spinnerSize };

    l.portrait = w <= h;
    const int pw = std::min (w, M::pullDownMaxWidth);
    const int ph = s.basicMetronome ? (l.portrait ? M::pullDownBasicPortraitHeight : M::pullDownBasicLandscapeHeight)
                                    : (l.portrait ? M::pullDownPortraitHeight : M::pullDownLandscapeHeight);
    l.pullDownShown = { w - pw, 0, pw, ph };
    // Raised by its own height, so its bottom edge lies at y = 0.
    l.pullDownHidden = { w - pw, -ph, pw, ph };
    l.pullDown = s.pullDownVisible ? l.pullDownShown : l.pullDownHidden;

    l.countIn = juce::Rectangle<int> (M::countInSize, M::countInSize).withCentre (all.getCentre());
    l.popUps = all;
    // Hidden, it starts at x = w, just past the right edge. Height 480 gives 360; from 534 on it
    // stays 400.
    l.mixer = { s.mixerShown ? w - M::mixerWidth : w, M::mixerTop, M::mixerWidth,
                (int)std::min ((float)M::mixerMaxHeight, M::mixerHeightShare * (float)h) };
    l.dropHighlight = all;
    return l;
}
