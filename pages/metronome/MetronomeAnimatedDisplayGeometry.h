#pragma once

#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>

/** Small geometry helpers shared by the drawing code of the animated beat display. */
namespace displaygeometry
{
inline float fractionOf (float x)
{
    return x - std::floor (x);
}

inline juce::Path roundedRectangle (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

/** Fill and outline of a flat shape in one colour. */
inline void paintShape (juce::DrawablePath& shape, juce::Colour colour)
{
    shape.setFill (colour);
    shape.setStrokeFill (colour);
}
} // namespace displaygeometry
