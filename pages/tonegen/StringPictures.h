#pragma once

#include <juce_graphics/juce_graphics.h>

/** The nine pictures of strings on the string pads, drawn here: plain and wound
    strings of several materials, each a vertical string on a transparent ground,
    drawn twice as wide as it shows because the pads draw pictures at half width.
    Pictures are made on first use and kept in JUCE's image cache. Message thread. */
class StringPictures
{
public:
    static constexpr int numPictures = 9;
    static constexpr int width = 40;
    /** Taller than any pad, so the picture (centred, never scaled) fills the pad. */
    static constexpr int height = 1400;

    /** The picture (1 to 9) for a tuning's string-kind code: codes up to 3 and 11 to
        12 picture 1, 4 to 5 and above 20 picture 2, 6 picture 3, 7 to 8 picture 4,
        9 to 10 picture 5, 13 to 14 picture 6, 15 to 16 picture 7, 17 to 18 picture
        8, 19 to 20 picture 9. */
    static int pictureForStringKind (int code) noexcept;

    /** Picture 1 to 9; any other number gives picture 1. */
    static juce::Image get (int picture);
};
