#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The pictures drawn for this program as hand-written SVG files (the images/
    folder of the sources), compiled into the program. Message thread only. */
class ResourceDrawings
{
public:
    /** A new drawable of the SVG file of that name ("list-autohide.svg"), in the
        coordinates of its view box; null when there is no such file or it does
        not parse. */
    static std::unique_ptr<juce::Drawable> create (const juce::String& fileName);

    /** That drawing drawn into a transparent image of width x height pixels, in
        proportion and centred, for components that show images rather than
        drawables; a null image when create() finds no drawing. */
    static juce::Image createImage (const juce::String& fileName, int width, int height);

    /** The drawing rendered into a transparent ARGB image of that size in pixels,
        fitted and centred with its proportions kept. Kept in juce::ImageCache, so
        asking again for the same size while it is held (or soon after) renders
        nothing; an invalid image when there is no such drawing or the size is
        empty. */
    static juce::Image getImage (const juce::String& fileName, int width, int height);
};
