/*
 * Works out a partial count from how far two fingers have moved apart. touchDown notes where and
 * when they land, touchMoved compares their present horizontal distance with that at the landing,
 * and touchUp breaks up the pair. The count follows the current spread alone, not the sum of
 * earlier moves.
 */
#include "pages/analysis/PartialsPinch.h"

#include <cmath>

void PartialsPinch::touchDown (int index, juce::Point<float> position, juce::uint32 nowMs) noexcept
{
    if (index == 0)
    {
        positions[0] = position;
        firstDownTime = nowMs;
        // Cleared here and not in touchUp: isPinching stays true after the fingers lift, until
        // touch 0 lands again.
        pinching = false;
    }
    else if (index == 1)
    {
        positions[1] = position;
        startDistance = std::abs (positions[1].x - positions[0].x);
        twoTouches = true;
    }
}

std::optional<int> PartialsPinch::touchMoved (int index, juce::Point<float> position, juce::uint32 nowMs,
                                              float width) noexcept
{
    // A pair of touches that has only just landed is more likely a two-finger
    // tap than a pinch.
    if ((index != 0 && index != 1) || !twoTouches || nowMs - firstDownTime < minHoldMs || !(width > 0.0f))
        return std::nullopt;

    pinching = true;
    positions[index] = position;
    const float spread = juce::jmax (0.0f, std::abs (positions[1].x - positions[0].x) - startDistance);
    // On a plot 720 wide a spread of 25 gives 2.5, cut to 2, so 10 partials stay; from 110 on the
    // limit of 11 leaves 1.
    const float removed = juce::jmin ((float)(maxPartials - minPartials), partialsPerWidth * spread / width);
    return maxPartials - (int)removed;
}

void PartialsPinch::touchUp (int index) noexcept
{
    if (index == 0 || index == 1)
        twoTouches = false;
}

int PartialsPinch::wheelStep (int current, float deltaY) noexcept
{
    if (!(deltaY != 0.0f))
        return current; // a sideways scroll
    return juce::jlimit (minPartials, maxPartials, current + (deltaY > 0.0f ? -1 : 1));
}
