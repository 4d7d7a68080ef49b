#include "pages/analysis/ColourKey.h"

#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
/** The rows of the painted key's left column that are not its black ground. */
std::vector<int> colouredRows (const juce::Image& image)
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (0, y) != juce::Colours::black)
            rows.push_back (y);
    return rows;
}
} // namespace

// Five 2-pixel bars over the whole width, halves of the height rounded to the
// even pixel: far sharp at the top, then near sharp, in tune, near flat and far
// flat at the bottom.
TEST (ColourKey, BarsSitAtTheQuartersOfItsHeight)
{
    struct Case
    {
        int height;
        std::vector<int> rows;
    } const cases[] = {
        { 100, { 0, 1, 24, 25, 49, 50, 74, 75, 98, 99 } },
        { 101, { 0, 1, 24, 25, 49, 50, 75, 76, 99, 100 } },  // 25.25, 50.5 to 50, 75.75
        { 102, { 0, 1, 25, 26, 50, 51, 75, 76, 100, 101 } }, // 25.5 to 26, 51, 76.5 to 76
    };
    for (const auto& c : cases)
    {
        ColourKey key;
        key.setSize (50, c.height);
        const auto image = widgettest::paintToImage (key);
        EXPECT_EQ (colouredRows (image), c.rows) << c.height;
        EXPECT_EQ (image.getPixelAt (1, c.rows[0]), key.topColour) << c.height;
        EXPECT_EQ (image.getPixelAt (1, c.rows[2]), key.upperColour) << c.height;
        EXPECT_EQ (image.getPixelAt (1, c.rows[4]), key.midColour) << c.height;
        EXPECT_EQ (image.getPixelAt (1, c.rows[6]), key.lowerColour) << c.height;
        EXPECT_EQ (image.getPixelAt (1, c.rows[8]), key.bottomColour) << c.height;
    }
}

// "sharp" takes the upper half and "flat" the lower; of an odd height the
// middle row belongs to neither.
TEST (ColourKey, LabelsTakeTheHalves)
{
    ColourKey key;
    for (auto [height, upper, lowerTop] : { std::tuple{ 100, 50, 50 }, std::tuple{ 101, 50, 51 } })
    {
        key.setSize (50, height);
        EXPECT_EQ (key.sharpLabel.getBounds(), juce::Rectangle<int> (0, 0, 50, upper)) << height;
        EXPECT_EQ (key.flatLabel.getBounds(), juce::Rectangle<int> (0, lowerTop, 50, upper)) << height;
    }
    EXPECT_EQ (key.sharpLabel.getText(), "sharp");
    EXPECT_EQ (key.flatLabel.getText(), "flat");
    EXPECT_EQ (key.sharpLabel.getTitle(), "Sharp");
    EXPECT_EQ (key.flatLabel.getTitle(), "Flat");

    // The size the page's plot controls row gives it.
    widgettest::writeScreen (key, 50, 32, "analysis-colour-key");
}
