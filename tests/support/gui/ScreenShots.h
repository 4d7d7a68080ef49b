#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace widgettest
{
/** Lays the component out at the given size, paints it offscreen and writes it as
    "<name>.png" into the build tree's screens folder, for people to look at.
    Returns the painted image so a test can also check its pixels. */
juce::Image writeScreen (juce::Component&, int width, int height, const juce::String& name);

/** The same over a ground of one colour, for components without a background of
    their own (they sit on their page's). */
juce::Image writeScreen (juce::Component&, int width, int height, const juce::String& name, juce::Colour ground);

/** The folder the screens are written to (made on first use). */
juce::File screensFolder();
} // namespace widgettest
