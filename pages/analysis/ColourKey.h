#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The legend beside the pitch plots: five short bars in the trace's colours
    from top to bottom (far sharp, near sharp, in tune, near flat, far flat),
    with "sharp" over the upper half and "flat" over the lower half. It only
    paints and places its two labels; the page shows, hides and places it. */
class ColourKey : public juce::Component
{
public:
    ColourKey();
    ~ColourKey() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Colour midColour, upperColour, lowerColour, topColour, bottomColour;

    // Declared sharp first, so the flat label goes first when the key is deleted.
    juce::Label sharpLabel{ "sharpLabel" }, flatLabel{ "flatLabel" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourKey)
};
