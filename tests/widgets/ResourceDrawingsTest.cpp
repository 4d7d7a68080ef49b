#include "widgets/ResourceDrawings.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

TEST (ResourceDrawings, CompiledInDrawingsParseInTheirViewBox)
{
    auto icon = ResourceDrawings::create ("list-autohide.svg");
    ASSERT_NE (icon, nullptr);
    const auto bounds = icon->getDrawableBounds();
    EXPECT_GT (bounds.getWidth(), 60.0f); // the drawing fills most of its 96 x 99 box
    EXPECT_TRUE (juce::Rectangle<float> (0.0f, 0.0f, 96.0f, 99.0f).contains (bounds));

    EXPECT_EQ (ResourceDrawings::create ("no-such-drawing.svg"), nullptr);
    EXPECT_EQ (ResourceDrawings::create (""), nullptr);
}

TEST (ResourceDrawings, ImagesAreDrawnInProportionInTheMiddle)
{
    // The streak bolt is a tall drawing (56 x 96): in a square it keeps its shape,
    // so the square's left and right edges stay clear.
    const auto image = ResourceDrawings::createImage ("tuner_streak.svg", 96, 96);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 96, 96));
    EXPECT_GT (image.getPixelAt (48, 48).getAlpha(), 200);
    for (int y = 0; y < 96; y += 8)
    {
        EXPECT_EQ (image.getPixelAt (2, y).getAlpha(), 0) << y;
        EXPECT_EQ (image.getPixelAt (93, y).getAlpha(), 0) << y;
    }

    EXPECT_FALSE (ResourceDrawings::createImage ("no-such-drawing.svg", 20, 20).isValid());
    EXPECT_FALSE (ResourceDrawings::createImage ("tuner_streak.svg", 0, 20).isValid());
}

TEST (ResourceDrawings, EveryCompiledInDrawingParses)
{
    int drawings = 0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String file (BinaryData::originalFilenames[i]);
        if (!file.endsWith (".svg"))
            continue;
        ++drawings;
        auto drawing = ResourceDrawings::create (file);
        ASSERT_NE (drawing, nullptr) << file;
        EXPECT_FALSE (drawing->getDrawableBounds().isEmpty()) << file;
    }
    EXPECT_GE (drawings, 2);
}

TEST (ResourceDrawings, ImagesAreRenderedAtTheSizeAskedAndKeptInTheImageCache)
{
    const auto spinner = ResourceDrawings::getImage ("activity_spinner.svg", 160, 160);
    ASSERT_TRUE (spinner.isValid());
    EXPECT_EQ (spinner.getWidth(), 160);
    EXPECT_EQ (spinner.getHeight(), 160);
    EXPECT_TRUE (spinner.hasAlphaChannel());
    // The dot at twelve o'clock is drawn (faintest of the ring), the centre is clear.
    EXPECT_GT (spinner.getPixelAt (80, 19).getAlpha(), 0);
    EXPECT_EQ (spinner.getPixelAt (80, 80).getAlpha(), 0);

    // Asked again, the cached picture comes back; another size is a new picture.
    EXPECT_TRUE (ResourceDrawings::getImage ("activity_spinner.svg", 160, 160) == spinner);
    const auto small = ResourceDrawings::getImage ("activity_spinner.svg", 40, 40);
    EXPECT_EQ (small.getWidth(), 40);
    EXPECT_FALSE (small == spinner);

    // A wide box keeps the drawing's proportions: the picture sits in its middle.
    const auto wide = ResourceDrawings::getImage ("app_icon.svg", 300, 100);
    ASSERT_EQ (wide.getWidth(), 300);
    EXPECT_EQ (wide.getPixelAt (10, 50).getAlpha(), 0);
    EXPECT_GT (wide.getPixelAt (150, 50).getAlpha(), 0);

    EXPECT_FALSE (ResourceDrawings::getImage ("no-such-drawing.svg", 16, 16).isValid());
    EXPECT_FALSE (ResourceDrawings::getImage ("activity_spinner.svg", 0, 16).isValid());
}
