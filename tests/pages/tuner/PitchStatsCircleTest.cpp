/*
 * Checks a circle that shows pitch statistics either as a disk with near and far half rings or,
 * when enough is in tune, as a smiley. Each test sizes the circle, passes shares, offsets and
 * sharp and flat counts through one setter, then reads stroke widths, alphas, visibility or
 * rendered pixels. The setter skips identical values and can be suspended, so one test wipes a
 * drawn path and uses its return as proof of a redraw.
 */
#include "pages/tuner/PitchStatsCircle.h"

#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour diskColour{ 0xff33b233 };
const juce::Colour nearColour{ 0xffcc801a };
const juce::Colour farColour{ 0xffb23333 };

using Part = PitchStatsCircle::Part;

float thickness (const PitchStatsCircle& circle, Part p)
{
    // A half ring is a stroked path, so its stroke thickness is the radial width of the band.
    return circle.getPath (p).getStrokeType().getStrokeThickness();
}

bool drawn (const PitchStatsCircle& circle, Part p)
{
    // An empty path means the part is not drawn, whatever its stroke thickness or visibility.
    return !circle.getPath (p).getPath().isEmpty();
}
} // namespace

TEST (PitchStatsCircle, SmileyFromFourFifthsInTuneWithTheBigSmileAboveNineTenths)
{
    struct Case
    {
        float inTune;
        bool smiley, bigSmile;
    };
    // 0.79 and 0.8 pin the smiley's lower limit, which is inclusive. Rings and smiley exclude each
    // other, so one is visible in each case.
    for (auto c : { Case{ 0.79f, false, false }, Case{ 0.8f, true, false }, Case{ 0.85f, true, false },
                    Case{ 0.95f, true, true } })
    {
        SCOPED_TRACE (c.inTune);
        PitchStatsCircle circle;
        circle.setSize (80, 80);
        circle.setInTuneRatio (c.inTune, 1.0f - c.inTune, 0.0f, 0, 0, 1, 1);
        EXPECT_EQ (circle.smiley.isVisible(), c.smiley);
        EXPECT_EQ (circle.rings.isVisible(), !c.smiley);
        EXPECT_EQ (circle.smiley.openMouth, c.bigSmile);
    }
}

TEST (PitchStatsCircle, TheDominantDirectionsHalfIsFullAndTheOtherScaledByItsShare)
{
    struct Case
    {
        const char* what;
        int sharp, flat;
        // The smaller side is scaled by its share of both counts: 3 sharp and 1 flat leave the
        // lower half at 1 / 4. The lower half counts as dominant on a tie, and also with no counts
        // at all, where the upper factor is 0 rather than a division by zero.
        float upper, lower;
    };
    const Case cases[] = {
        { "mostly sharp", 3, 1, 1.0f, 0.25f },
        { "mostly flat", 1, 3, 0.25f, 1.0f },
        { "a tie", 2, 2, 0.5f, 1.0f },
        { "nothing off pitch", 0, 0, 0.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PitchStatsCircle circle;
        circle.setSize (82, 82); // D = 80
        circle.setInTuneRatio (0.4f, 0.4f, 0.2f, 0, 0, c.sharp, c.flat);
        // A share is a part of the diameter, and a band crosses it twice, hence the division by 2
        // below. Near takes 0.4 * 80 = 32 px, so a full band is 16 px thick and a quarter one 4
        // px.
        const float m = 0.4f * 80.0f, f = 0.2f * 80.0f;
        EXPECT_NEAR (thickness (circle, Part::nearUpper), m * c.upper / 2, 1e-4f);
        EXPECT_NEAR (thickness (circle, Part::farUpper), f * c.upper / 2, 1e-4f);
        EXPECT_NEAR (thickness (circle, Part::nearLower), m * c.lower / 2, 1e-4f);
        EXPECT_NEAR (thickness (circle, Part::farLower), f * c.lower / 2, 1e-4f);
        // A factor of 0 must leave the path empty, not merely give it a stroke of zero thickness.
        EXPECT_EQ (drawn (circle, Part::nearUpper), c.upper > 0);
        EXPECT_EQ (drawn (circle, Part::farUpper), c.upper > 0);
    }
}

TEST (PitchStatsCircle, DiskAndFullBandsFillTheDiameterWithSharesNormalised)
{
    PitchStatsCircle circle;
    circle.setSize (82, 82);
    // Shares summing to 2 are scaled down to fill the circle; 1.4 counts as 1.
    circle.setInTuneRatio (0.5f, 1.4f, 0.5f, 0, 0, 0, 5);
    // The limit applies to the single share before the sum is scaled: 0.5 + 1 + 0.5 = 2, which
    // gives near half of the diameter.
    EXPECT_FLOAT_EQ (circle.near, 1.0f);

    const auto image = widgettest::paintToImage (circle);
    // D = 80: disk 20 px across, near band 20 px (radius 10 to 30), far band 10 px (30 to 40); below the centre.
    const int cx = 41, cy = 41;
    // Near is the largest share here, so disk and far band are expected at the reduced alpha and
    // the near band at its full colour.
    EXPECT_TRUE (widgettest::near (image.getPixelAt (cx, cy + 8), diskColour.withMultipliedAlpha (0.85f), 3));
    EXPECT_TRUE (widgettest::near (image.getPixelAt (cx, cy + 20), nearColour, 3));
    EXPECT_TRUE (widgettest::near (image.getPixelAt (cx, cy + 38), farColour.withMultipliedAlpha (0.85f), 3));
    EXPECT_EQ (image.getPixelAt (cx, cy + 41).getAlpha(), 0);
    // Only flat playing: nothing above the disk.
    EXPECT_EQ (image.getPixelAt (cx, cy - 20).getAlpha(), 0);
}

TEST (PitchStatsCircle, TheLargestShareIsDrawnAtFullAlpha)
{
    struct Case
    {
        float inTune, near, far;
        float disk, nearAlpha, farAlpha;
    };
    // Taken from the class, so the expected alphas follow if the constant is changed.
    const float q = PitchStatsCircle::quietAlpha;
    const float alphaStep = 1.0f / 255.0f; // components keep their alpha in 8 bits
    for (auto c :
         { Case{ 0.5f, 0.3f, 0.2f, 1, q, q }, Case{ 0.3f, 0.5f, 0.2f, q, 1, q }, Case{ 0.2f, 0.3f, 0.5f, q, q, 1 },
           // no strict largest: the far bands stand out
           Case{ 0.4f, 0.4f, 0.2f, q, q, 1 } })
    {
        PitchStatsCircle circle;
        circle.setSize (80, 80);
        circle.setInTuneRatio (c.inTune, c.near, c.far, 0, 0, 1, 1);
        EXPECT_NEAR (circle.getPart (Part::disk).getAlpha(), c.disk, alphaStep);
        // Both halves of a band share one alpha; the sharp and flat counts affect thickness only.
        for (auto p : { Part::nearUpper, Part::nearLower })
            EXPECT_NEAR (circle.getPart (p).getAlpha(), c.nearAlpha, alphaStep);
        for (auto p : { Part::farUpper, Part::farLower })
            EXPECT_NEAR (circle.getPart (p).getAlpha(), c.farAlpha, alphaStep);
    }
}

TEST (PitchStatsCircle, IdenticalValuesAndASuspendedCircleDrawNothingNew)
{
    PitchStatsCircle circle;
    circle.setSize (80, 80);
    circle.setInTuneRatio (0.5f, 0.3f, 0.2f, 0.1f, -0.1f, 2, 1);
    // The wipe below proves nothing unless the disk was drawn in the first place.
    ASSERT_TRUE (drawn (circle, Part::disk));

    // Wipe a drawn part: only a redraw would bring it back.
    circle.getPath (Part::disk).setPath ({});
    // Same seven values as before, so the setter must return without rebuilding the wiped path.
    circle.setInTuneRatio (0.5f, 0.3f, 0.2f, 0.1f, -0.1f, 2, 1);
    EXPECT_FALSE (drawn (circle, Part::disk));
    circle.setInTuneRatio (0.5f, 0.3f, 0.2f, 0.1f, -0.2f, 2, 1); // only an offset differs
    EXPECT_TRUE (drawn (circle, Part::disk));

    // An owner empties the circle: flag set, parts hidden; new values draw nothing.
    circle.suspendRefresh = true;
    circle.rings.setVisible (false);
    circle.getPath (Part::disk).setPath ({});
    circle.setInTuneRatio (0.9f, 0.1f, 0.0f, 0, 0, 1, 0);
    EXPECT_FALSE (drawn (circle, Part::disk));
    // 0.9 would call for the smiley, but a suspended circle must not bring back what its owner has
    // hidden.
    EXPECT_FALSE (circle.smiley.isVisible());
    EXPECT_FLOAT_EQ (circle.inTune, 0.9f); // stored all the same

    // Filled again with the very values it holds: it shows them.
    circle.suspendRefresh = false;
    // Comparing with the stored values alone would skip this call and leave the circle empty, so a
    // suspended update must still count as not yet shown.
    circle.setInTuneRatio (0.9f, 0.1f, 0.0f, 0, 0, 1, 0);
    EXPECT_TRUE (circle.smiley.isVisible());
    // 0.9 itself keeps the closed mouth; the big smile needs more than that.
    EXPECT_FALSE (circle.smiley.openMouth);
}

TEST (PitchStatsCircle, Screen)
{
    juce::Component row;
    PitchStatsCircle circles[3];
    // One look for each state: rings, smiley with closed mouth, smiley with open mouth. The counts
    // 3 and 1 make the upper half rings of the first one dominant.
    const float looks[3][3] = { { 0.5f, 0.3f, 0.2f }, { 0.85f, 0.1f, 0.05f }, { 0.95f, 0.05f, 0.0f } };
    for (int i = 0; i < 3; ++i)
    {
        row.addAndMakeVisible (circles[i]);
        circles[i].setBounds (i * 80, 0, 80, 80);
        circles[i].setInTuneRatio (looks[i][0], looks[i][1], looks[i][2], 0, 0, 3, 1);
    }
    widgettest::writeScreen (row, 240, 80, "pitch-stats-circle");
}
