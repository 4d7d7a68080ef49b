#include "widgets/ResourceDrawings.h"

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
