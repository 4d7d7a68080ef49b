// The character's six looks and the sleeping face, drawn at a display's size: each
// look recolours the lamp and the eyes of the one drawing as it should.
#include "pages/metronome/MetronomeDisplayPictures.h"

#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using Look = MetronomeDisplayPictures::Character;

struct LookCase
{
    Look look;
    juce::uint32 lamp; // the lamp's centre
    bool eyesOpen;
};

const LookCase lookCases[] = {
    { Look::lit, 0xffffd84a, true },       { Look::dark, 0xff4a4f57, true },      { Look::asleep, 0xff4a4f57, false },
    { Look::lampGreen, 0xff39e36b, true }, { Look::lampAmber, 0xffffa726, true }, { Look::lampRed, 0xffff3b30, true },
};

/** The six looks side by side, for people to look at. */
struct LookSheet : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        int x = 0;
        for (const auto& c : lookCases)
        {
            g.drawImageAt (MetronomeDisplayPictures::character (c.look, 124, 150), x, 0);
            x += 124;
        }
        g.drawImageAt (MetronomeDisplayPictures::sleepingFace (150), x, 0);
    }
};
} // namespace

TEST (MetronomeDisplayPictures, LooksRecolourLampAndEyes)
{
    // 248 x 300 is a quarter of the drawing: its points divide by four.
    for (const auto& c : lookCases)
    {
        const auto image = MetronomeDisplayPictures::character (c.look, 248, 300);
        ASSERT_EQ (image.getWidth(), 248);
        EXPECT_TRUE (widgettest::near (image.getPixelAt (124, 33), juce::Colour (c.lamp), 3)) << (int)c.look;
        const auto eye = image.getPixelAt (109, 102);
        EXPECT_EQ (widgettest::near (eye, juce::Colour (0xff7dffb0), 3), c.eyesOpen) << (int)c.look;
        EXPECT_FALSE (widgettest::near (image.getPixelAt (124, 195), juce::Colours::transparentBlack, 3))
            << "the body is drawn";
    }

    // Wider than the drawing: centred, transparent at the sides.
    const auto wide = MetronomeDisplayPictures::character (Look::lit, 600, 300);
    EXPECT_EQ (wide.getPixelAt (5, 150).getAlpha(), 0);
    EXPECT_TRUE (widgettest::near (wide.getPixelAt (300, 33), juce::Colour (0xffffd84a), 3));

    const auto face = MetronomeDisplayPictures::sleepingFace (90);
    EXPECT_TRUE (widgettest::near (face.getPixelAt (40, 35), juce::Colour (0xff00cfcf), 3)) << "cyan";
    EXPECT_FALSE (MetronomeDisplayPictures::sleepingFace (0).isValid());

    LookSheet sheet;
    widgettest::writeScreen (sheet, 6 * 124 + 150, 150, "metronome-character-looks");
}
