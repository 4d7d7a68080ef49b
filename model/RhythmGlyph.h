#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

/** Draws short rhythms (a beat's notes and rests) as vector shapes, so that the
    pictures of the meter catalogue are crisp at any size.

    A rhythm is written as text: an optional tuplet number and ":" ("3:"), then
    groups separated by blanks. A group is a run of items, each an optional "r"
    (a rest), a note value (w whole, h half, q quarter, e eighth, s sixteenth,
    t thirty-second, x sixty-fourth) and an optional "." (dotted). Flagged notes of
    one group are beamed together; a lone flagged note gets its flags. For example
    "3:e re e" is an eighth triplet with a rest in the middle, "e.s" a dotted eighth
    beamed to a sixteenth. */
class RhythmGlyph
{
public:
    /** The rhythm's shapes in staff spaces (noteheads on y = 0, stems up); each is
        filled on its own. Empty for text that holds no item. */
    static std::vector<juce::Path> createShapes (const char* rhythm);

    /** The shapes drawn in `colour` into a transparent image `height` pixels high,
        as wide as they need; invalid when there is nothing to draw or the height
        is below 1. */
    static juce::Image createImage (const std::vector<juce::Path>& shapes, int height,
                                    juce::Colour colour = juce::Colours::white);
};
