/*
 * Paints a component at a requested size into an image and saves it as a PNG picture. Both public
 * overloads go through one helper, which differs just in whether a ground colour is laid beneath.
 * The returned image is the one that was encoded, ground included.
 */
#include "support/gui/ScreenShots.h"

#include "support/gui/WidgetTestHelpers.h"

#include <optional>

namespace widgettest
{
juce::File screensFolder()
{
    juce::File folder (MV_TEST_SCREENS_DIR);
    folder.createDirectory();
    return folder;
}

namespace
{
juce::Image writePainted (juce::Component& component, int width, int height, const juce::String& name,
                          std::optional<juce::Colour> ground)
{
    component.setSize (width, height);
    auto image = paintToImage (component);
    if (ground)
    {
        // The new image is left uncleared because an opaque ground overwrites its pixels before
        // the component goes on top.
        juce::Image onGround (juce::Image::ARGB, image.getWidth(), image.getHeight(), false, juce::SoftwareImageType());
        juce::Graphics g (onGround);
        g.fillAll (*ground);
        g.drawImageAt (image, 0, 0);
        image = onGround;
    }
    auto file = screensFolder().getChildFile (name + ".png");
    // Written beside and renamed over, so an interrupted run never leaves half a picture.
    auto temporary = file.getSiblingFile (name + ".png.part");
    {
        juce::FileOutputStream out (temporary);
        // A FileOutputStream opens an existing file at its end, so leftovers of an interrupted run
        // are cut away first.
        if (out.openedOk() && out.setPosition (0) && out.truncate().wasOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
    }
    // The stream's block has ended, so the data is flushed and the file closed before the rename.
    temporary.moveFileTo (file);
    return image;
}
} // namespace

juce::Image writeScreen (juce::Component& component, int width, int height, const juce::String& name)
{
    return writePainted (component, width, height, name, std::nullopt);
}

juce::Image writeScreen (juce::Component& component, int width, int height, const juce::String& name,
                         juce::Colour ground)
{
    return writePainted (component, width, height, name, ground);
}
} // namespace widgettest
