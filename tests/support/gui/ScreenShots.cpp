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

juce::Image writeScreen (juce::Component& component, int width, int height, const juce::String& name)
{
    component.setSize (width, height);
    auto image = paintToImage (component);
    auto file = screensFolder().getChildFile (name + ".png");
    // Written beside and renamed over, so an interrupted run never leaves half a picture.
    auto temporary = file.getSiblingFile (name + ".png.part");
    {
        juce::FileOutputStream out (temporary);
        if (out.openedOk() && out.setPosition (0) && out.truncate().wasOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
    }
    temporary.moveFileTo (file);
    return image;
}
} // namespace widgettest
