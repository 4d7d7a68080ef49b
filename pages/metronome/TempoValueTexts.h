#pragma once

#include <juce_graphics/juce_graphics.h>

/** The value texts the tempo slider and the tempo wheel draw: the tempo itself, a
    tempo change in percent and the tempo that change gives. */
struct TempoValueTexts
{
    juce::String tempo;     // "%.4g" BPM
    juce::String percent;   // "%+d %" of the rounded change, or "%+4.1f %" with fractions kept
    juce::String effective; // tempo x (1 + percent / 100): whole BPM, or "%.4g" with fractions kept

    static TempoValueTexts make (double tempo, double percent, bool roundPercent);

    /** One text in the default typeface at the given height, on one line. */
    static void draw (juce::Graphics&, const juce::String& text, float fontHeight, juce::Colour,
                      juce::Rectangle<float> area, juce::Justification);
};
