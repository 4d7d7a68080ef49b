#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small marks of list rows and settings rows, drawn here from vector
    paths at the pixel sizes the layouts were made for and cached in JUCE's
    image cache. Message thread only. */
class DisclosureImages
{
public:
    /** A check mark, 36 x 36. */
    static juce::Image checkmark();
    /** A right-pointing chevron (a row that opens more), 86 x 83. */
    static juce::Image arrow();
    /** A box with an arrow leaving its top-right corner (a row that leaves
        the program, a web page say), 30 x 30. */
    static juce::Image external();
};
