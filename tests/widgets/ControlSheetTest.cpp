/*
 * Builds the whole control sheet under MVXLookAndFeel, renders it without a window, saves the
 * picture as a PNG and then samples the same image section by section. The sections come from the
 * addSection calls made during static initialisation, so this test names none of them.
 */
#include "sheet/ControlSheet.h"

#include "support/TestEnvironment.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

// Renders every section of the control sheet into build/control-sheet.png.
TEST (ControlSheet, RendersEverySectionToAPicture)
{
    // Declared outside the inner block so that the sheet is destroyed first, while its
    // look-and-feel still exists.
    MVXLookAndFeel lf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lf);
    {
        auto sheet = controlsheet::buildSheet (1000);
        ASSERT_GT (sheet->getNumChildComponents(), 0);

        auto image = sheet->createComponentSnapshot (sheet->getLocalBounds(), false, 1.0f);
        auto file =
            mvtest::getBuildAssetsFolder().getParentDirectory().getParentDirectory().getChildFile ("control-sheet.png");
        // A FileOutputStream appends to an existing file, so an old picture has to go first.
        file.deleteFile();
        {
            // The inner scope flushes and closes the stream before the size is read.
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        }
        EXPECT_GT (file.getSize(), 10000);

        // every section drew something of its own over the background
        const auto background = lf.findColour (juce::ResizableWindow::backgroundColourId);
        for (auto* panel : sheet->getChildren())
        {
            int painted = 0;
            auto area = panel->getBounds();
            // At scale 1 the panel's bounds are also image pixels. A step of 2 both ways samples
            // one pixel in four.
            for (int y = area.getY(); y < area.getBottom(); y += 2)
                for (int x = area.getX(); x < area.getRight(); x += 2)
                    painted += image.getPixelAt (x, y) != background;
            EXPECT_GT (painted, 100) << "section at y " << area.getY();
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
