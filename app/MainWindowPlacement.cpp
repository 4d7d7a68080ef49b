/*
 * Calculates the main window's opening bounds from plain rectangles, without touching a window or
 * display: usable stored bounds are shrunk or moved to fit, and otherwise a first-start size is
 * centred.
 */
#include "app/MainWindowPlacement.h"

#include <cmath>

juce::Rectangle<int> MainWindowPlacement::place (std::optional<juce::Rectangle<int>> stored, juce::Rectangle<int> area)
{
    if (stored.has_value() && stored->getWidth() > 0 && stored->getHeight() > 0)
        return fit (*stored, area);
    return juce::Rectangle<int> (firstStartWidth, firstStartHeight).withCentre (area.getCentre());
}

juce::Rectangle<int> MainWindowPlacement::fit (juce::Rectangle<int> window, juce::Rectangle<int> area)
{
    const int w = window.getWidth(), h = window.getHeight();
    const int areaW = area.getWidth(), areaH = area.getHeight();
    if (w <= 0 || h <= 0 || areaW <= 0 || areaH <= 0)
        return window;

    if (w > areaW || h > areaH)
    {
        // Compared as ratios of doubles: the products of large sizes could overflow an int.
        const double areaRatio = (double)areaH / (double)areaW;
        // The flatter shape takes the full width: a 2000 by 1000 window in a 1000 by 800 area has
        // ratio 0.5 against 0.8 and becomes 1000 by 500.
        const double windowRatio = (double)h / (double)w;
        juce::Rectangle<int> size;
        if (areaRatio >= windowRatio)
            size.setSize (areaW, std::min (areaH, (int)std::lround ((double)areaW * h / w)));
        else
            size.setSize (std::min (areaW, (int)std::lround ((double)areaH * w / h)), areaH);
        return size.withCentre (area.getCentre());
    }

    // Taking the minimum moves a window left or up, not right or down.
    return window.withPosition (std::min (window.getX(), area.getRight() - w),
                                std::min (window.getY(), area.getBottom() - h));
}
