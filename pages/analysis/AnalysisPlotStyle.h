#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MVConfig;

/** What the spectrum and harmonics plots share in how they draw: the dark
    ground, the frame, the hint colour, note-name fonts and offsets, and the
    timbre colour. Message thread. */
struct AnalysisPlotStyle
{
    static constexpr juce::uint32 background = 0xff1a1a1a;
    static constexpr juce::uint32 frameColour = 0xff292929;
    static constexpr int frameLine = 8; // centred on the edge, so its inner half shows
    static constexpr juce::uint32 hintText = 0x66ffffff;
    static constexpr float hintFontHeight = 11.0f;

    /** The 8-pixel outline of a plot. */
    static void drawFrame (juce::Graphics&, juce::Rectangle<int> bounds);

    /** A font for note names: the pan-script font under the Japanese
        notations, whose names the default typeface cannot show. */
    static juce::Font noteFont (float height);

    /** Note names are of (note - offset): the transposition, or under a
        movable-Do notation the key's pitch class folded into (-6, 6], since
        movable Do names the degrees of the key. */
    static int nameOffset (const MVConfig&);

    /** The timbre's colour at full opacity (a grey for a negative timbre). */
    static juce::Colour timbreColour (float timbre, float limit);
};
