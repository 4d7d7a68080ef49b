#include "support/gui/ScreenShots.h"

#include "support/gui/WidgetTestHelpers.h"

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
void writePng (const juce::Image& image, const juce::String& name)
{
    auto file = screensFolder().getChildFile (name + ".png");
    // Written beside and renamed over, so an interrupted run never leaves half a picture.
    auto temporary = file.getSiblingFile (name + ".png.part");
    {
        juce::FileOutputStream out (temporary);
        if (out.openedOk() && out.setPosition (0) && out.truncate().wasOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
    }
    temporary.moveFileTo (file);
}
} // namespace

juce::Image writeScreen (juce::Component& component, int width, int height, const juce::String& name)
{
    component.setSize (width, height);
    auto image = paintToImage (component);
    writePng (image, name);
    return image;
}

juce::Image writeScreen (juce::Component& component, int width, int height, const juce::String& name,
                         juce::Colour background)
{
    component.setSize (width, height);
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true,
                       juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.fillAll (background);
        component.paintEntireComponent (g, false);
    }
    writePng (image, name);
    return image;
}
} // namespace widgettest
