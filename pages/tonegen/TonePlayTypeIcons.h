#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pictures of the sound page's play types, drawn here in white on
    transparent so that their users can tint them through the alpha channel:
    the play-type chooser's rows and the Sound and Tuner tabs of the tab bar.
    Message thread only. */
class TonePlayTypeIcons
{
public:
    /** The picture of a play type (0 pitch wheel, 1 string tuner, 2 keyboard,
        3 pitch grid) at its tab-bar size; an invalid image for any other. */
    static juce::Image createIcon (int playType);

    /** Its size in pixels: 70 x 70, 60 x 60, 60 x 60 and 70 x 66; empty for any
        other play type. */
    static juce::Rectangle<int> getIconBounds (int playType);

    TonePlayTypeIcons() = delete;
};
