/*
 * Keeps an arrow as a ready-made path that is rebuilt only when the direction or size changes, so
 * painting just fills and outlines it.
 */
#include "pages/analysis/ArrowComponent.h"

ArrowComponent::ArrowComponent()
{
    // Clicks fall through to whatever lies beneath the arrow.
    setInterceptsMouseClicks (false, false);
}

void ArrowComponent::setDirection (int newDirection)
{
    if (newDirection == direction)
        return;
    direction = newDirection;
    rebuild();
    repaint();
}

void ArrowComponent::resized()
{
    rebuild();
}

void ArrowComponent::rebuild()
{
    shape.clear();
    const float w = (float)getWidth(), h = (float)getHeight();
    // The shaft runs along a whole pixel row a little above the middle.
    const float m = std::trunc (0.5f * h - 2.0f);
    juce::Line<float> line;
    // At 40 by 40 m is 18, so the up arrow runs from (4, 18) to (30, 10).
    switch (direction)
    {
    case level:
        line = { Look::levelStartX, m, w, m };
        break;
    case up:
        line = { Look::slopeStartX, m, Look::slopeEndX * w, Look::upEndY * h };
        break;
    case down:
        line = { Look::slopeStartX, m, Look::slopeEndX * w, Look::downEndY * h };
        break;
    default:
        // The path was cleared above, so paint() finds it empty and draws nothing.
        return;
    }
    shape.addArrow (line, Look::lineThickness, Look::headWidth, Look::headLength);
}

void ArrowComponent::paint (juce::Graphics& g)
{
    if (shape.isEmpty())
        return;
    g.setColour (juce::Colour (Look::fill));
    g.fillPath (shape);
    g.setColour (juce::Colour (Look::outline));
    g.strokePath (shape, juce::PathStrokeType (Look::outlineWidth));
}
