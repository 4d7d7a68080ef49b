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
