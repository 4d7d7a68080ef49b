/*
 * Fills its whole area with a single colour that can be changed later.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A plain area of one colour. */
class ColourComponent : public juce::Component
{
public:
    explicit ColourComponent (juce::Colour c)
        : colour (c)
    {
    }

    void setFillColour (juce::Colour c)
    {
        /* Setting the same colour again costs no repaint. */
        if (c != colour)
        {
            colour = c;
            repaint();
        }
    }
    juce::Colour getFillColour() const noexcept { return colour; }

    /* A translucent colour lets what lies behind show through, as the component is not marked
       opaque. */
    void paint (juce::Graphics& g) override { g.fillAll (colour); }

private:
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourComponent)
};
