#include "pages/tuner/PitchTargetView.h"

#include "TunerTestSupport.h"
#include "pages/tuner/TargetSmiley.h"
#include "pages/tuner/TunerArtwork.h"
#include "support/gui/ScreenShots.h"

#include <cmath>

namespace
{
using tunertest::isDark;
using tunertest::isGreenish;
using tunertest::isPurplish;
using tunertest::pixel;
using Smile = TunerArtwork::SmileLayout;

constexpr juce::uint32 pageBackground = 0xff000000;

/** A target for wind at Medium (in tune 5.5, smile 3.05, full scale 20 cents) with
    faces, without band and gauge. */
struct TargetFixture
{
    explicit TargetFixture (int width = 320, int height = 320)
    {
        target.setupCentThresholds (config, 0);
        target.plainStyle = false;
        target.showVolume = false;
        target.showTimbre = false;
        target.setSize (width, height);
    }

    juce::Image paint() { return widgettest::paintToImage (target); }

    /** A point of the in-tune disk's square, in fractions of it. */
    juce::Point<float> inDisk (float fx, float fy) const
    {
        const auto geo = target.getGeometry();
        const float size = (0.3f + 0.7f * target.holdAmount) * geo.diameter;
        const auto square = juce::Rectangle<float> (size, size).withCentre (geo.centre);
        return { square.getX() + fx * size, square.getY() + fy * size };
    }

    /** A point of the faces' square, in fractions of it. */
    juce::Point<float> inFace (float fx, float fy) const
    {
        const auto s = target.getGeometry().faceSquare;
        return { s.getX() + fx * s.getWidth(), s.getY() + fy * s.getHeight() };
    }

    static juce::Colour at (const juce::Image& image, juce::Point<float> p) { return pixel (image, p.x, p.y); }

    tunertest::ScopedSettings settings;
    MVConfig config;
    PitchTargetView target;
};

/** The colour-weighted width of what showOnset adds along the centre column below the centre. */
float onsetCoverage (int size)
{
    TargetFixture with (size, size), without (size, size);
    for (auto* f : { &with, &without })
        f->target.setOnsetOffsetCents (-12.0f, 1.0f, 0.0f); // ratio 0.6, flat: the lower half
    with.target.showOnset = true;
    const auto a = with.paint(), b = without.paint();
    const int x = size / 2;
    float sum = 0.0f;
    for (int y = size / 2; y < size; ++y)
        sum += std::abs (a.getPixelAt (x, y).getFloatAlpha() - b.getPixelAt (x, y).getFloatAlpha());
    return sum;
}
} // namespace

TEST (PitchTargetView, SmileByHoldAmountAndSettings)
{
    struct Case
    {
        float cents, hold;
        bool showSmile, plain;
        bool eyes, closedMouth, openMouth;
    };
    const Case cases[] = {
        { 0.0f, 0.5f, true, false, true, true, false },    // closed smile up to half the hold
        { 1.0f, 0.51f, true, false, true, true, true },    // open beyond it (its mouth covers the closed curve)
        { -3.0f, 0.0f, true, false, true, true, false },   // still within the smile limit
        { 4.0f, 0.8f, true, false, false, false, false },  // in tune but beyond the smile limit
        { 0.0f, 0.8f, false, false, false, false, false }, // smile switched off
        { 0.0f, 0.8f, true, true, false, false, false },   // the plain look has no face
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cents << " cents, hold " << c.hold << (c.plain ? ", plain" : ""));
        TargetFixture f;
        f.settings->show_smile = c.showSmile;
        f.target.plainStyle = c.plain;
        f.target.holdAmount = c.hold;
        f.target.setOffsetCentsWithMagnitude (c.cents, 0.0f);
        const auto image = f.paint();
        const auto eye = f.at (image, f.inDisk (Smile::eyeLeftX, Smile::eyeY));
        const auto curve = f.at (image, f.inDisk (0.5f, Smile::closedLowY));
        const auto insideCurve = f.at (image, f.inDisk (0.5f, 0.5f * (Smile::openTopY + Smile::closedLowY)));
        EXPECT_EQ (isDark (eye), c.eyes) << eye.toDisplayString (true);
        EXPECT_EQ (isDark (curve), c.closedMouth) << curve.toDisplayString (true);
        EXPECT_EQ (isDark (insideCurve), c.openMouth) << insideCurve.toDisplayString (true);
        EXPECT_TRUE (isGreenish (f.at (image, f.inDisk (0.2f, 0.5f)))); // the in-tune disk itself
    }
}

TEST (PitchTargetView, InTuneUpToTheLimitThenAHalfRing)
{
    TargetFixture f;
    f.target.setOffsetCentsWithMagnitude (5.5f, 0.0f); // exactly the limit: ratio 0.25
    EXPECT_FLOAT_EQ (f.target.ratio, 0.25f);
    const auto centre = f.target.getGeometry().centre;
    EXPECT_TRUE (isGreenish (pixel (f.paint(), centre.x, centre.y)));

    f.target.setOffsetCentsWithMagnitude (5.7f, 0.0f); // beyond: a ring, no disk
    auto image = f.paint();
    EXPECT_FALSE (isGreenish (pixel (image, centre.x, centre.y)));
    const float radius = f.target.ratio * f.target.getGeometry().diameter / 2.0f;
    // Sharp: the ring's upper half only.
    EXPECT_GT (pixel (image, centre.x, centre.y - radius).getAlpha(), 200);
    EXPECT_LT (pixel (image, centre.x, centre.y + radius).getAlpha(), 60);

    f.target.setOffsetCentsWithMagnitude (-5.7f, 0.0f);
    image = f.paint();
    EXPECT_LT (pixel (image, centre.x, centre.y - radius).getAlpha(), 60);
    EXPECT_GT (pixel (image, centre.x, centre.y + radius).getAlpha(), 200);
}

TEST (PitchTargetView, RingStaysAtFullSizeAndThickensBeyondTheThinkingLimit)
{
    struct Case
    {
        float cents;
        bool showVolume, thicken;
        float widthShare; // of the side
    };
    const Case cases[] = {
        { -15.0f, false, true, 0.035f },
        { -39.3f, false, true, 0.07f },
        { -39.3f, true, true, 0.049f },
        { -39.3f, false, false, 0.035f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cents << " cents, volume " << c.showVolume << ", thicken " << c.thicken);
        TargetFixture f;
        f.settings->show_phantom_face = f.settings->show_thinking = false; // the ring alone
        f.target.showVolume = c.showVolume;                                // the level stays 0, so no band is drawn
        f.target.thickenBeyondRange = c.thicken;
        const auto empty = f.paint();
        f.target.setOffsetCentsWithMagnitude (c.cents, 0.0f);
        const auto image = f.paint();
        const auto geo = f.target.getGeometry();
        const float radius = juce::jmin (1.0f, f.target.ratio) * geo.diameter / 2.0f;
        float covered = 0.0f;
        for (int y = (int)geo.centre.y; y < image.getHeight(); ++y)
            covered += image.getPixelAt ((int)geo.centre.x, y).getFloatAlpha() -
                       empty.getPixelAt ((int)geo.centre.x, y).getFloatAlpha();
        EXPECT_NEAR (covered, c.widthShare * geo.side, 1.5f);
        EXPECT_GT (pixel (image, geo.centre.x, geo.centre.y + radius).getRed(), 200);
    }
}

TEST (PitchTargetView, HalfFacesOnTheWayInAndTheThinkingFaceFarOff)
{
    struct Case
    {
        float cents;
        bool phantom, thinking;
        const char *left, *right; // what the face square shows left and right of its centre
    };
    const Case cases[] = {
        { -10.0f, true, true, "green", "purple" }, // ratio 0.48, flat
        { 10.0f, true, true, "purple", "green" },  // sharp
        { -10.0f, false, true, "none", "none" },   // half faces switched off
        { -6.4f, true, true, "none", "none" },     // ratio 0.3: too close for a face
        { 20.0f, true, true, "none", "none" },     // ratio 1: neither face
        { 30.0f, true, true, "purple", "purple" }, // beyond 1: thinking
        { -30.0f, true, false, "none", "none" },   // thinking switched off
    };
    auto kind = [] (juce::Colour c) { return isGreenish (c) ? "green" : isPurplish (c) ? "purple" : "none"; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cents << " cents");
        TargetFixture f;
        f.settings->show_phantom_face = c.phantom;
        f.settings->show_thinking = c.thinking;
        f.target.setOffsetCentsWithMagnitude (c.cents, 0.0f);
        const auto image = f.paint();
        EXPECT_STREQ (kind (f.at (image, f.inFace (0.2f, 0.55f))), c.left);
        EXPECT_STREQ (kind (f.at (image, f.inFace (0.8f, 0.55f))), c.right);

        f.target.plainStyle = true; // no faces at all in the plain look
        const auto plain = f.paint();
        EXPECT_STREQ (kind (f.at (plain, f.inFace (0.2f, 0.55f))), "none");
        EXPECT_STREQ (kind (f.at (plain, f.inFace (0.8f, 0.55f))), "none");
    }
}

TEST (PitchTargetView, OnsetRingIsOnePixelBelowEightyPixels)
{
    // Both edges of the onset ring cross the column: 1 px each on a target under
    // 80 px, 2 px each from 80 px on.
    EXPECT_NEAR (onsetCoverage (80), 2.0f, 0.6f);
    EXPECT_NEAR (onsetCoverage (100), 4.0f, 0.8f);
}

TEST (PitchTargetView, OnsetRingAroundTheCentreWhileTheNoteIsOff)
{
    TargetFixture f;
    f.target.showOnset = true;
    f.target.setOnsetOffsetCents (2.0f, 1.0f, 0.0f); // the note started in tune
    f.target.setOffsetCentsWithMagnitude (-12.0f, 0.0f);
    const auto geo = f.target.getGeometry();
    const auto image = f.paint();
    const float radius = 0.15f * geo.diameter;
    EXPECT_TRUE (widgettest::near (pixel (image, geo.centre.x, geo.centre.y - radius).withAlpha ((juce::uint8)255),
                                   f.target.onsetColour, 40));
}

TEST (PitchTargetView, VolumeBandIsKeptInsideTheViewAndCutByTheTarget)
{
    TargetFixture f (320, 200); // side 200: the target spans 71..249 across
    f.target.showVolume = true;
    f.target.setTimbre (2.0f, 0.0f);
    f.target.setOffsetCentsWithMagnitude (0.0f, 5.0f); // far taller than the view
    const auto image = f.paint();
    const auto band = f.target.timbreColour;

    EXPECT_TRUE (widgettest::near (pixel (image, 100, 5).withAlpha ((juce::uint8)255), band, 3));
    EXPECT_NEAR (pixel (image, 100, 5).getFloatAlpha(), 0.8f, 0.02f);
    EXPECT_EQ (pixel (image, 100, 1).getAlpha(), 0); // the fill stops 2 px short of the band's ends
    EXPECT_EQ (pixel (image, 100, 198).getAlpha(), 0);
    EXPECT_EQ (pixel (image, 64, 5).getAlpha(), 0);    // the band's rounded corner lies in the view
    EXPECT_EQ (pixel (image, 40, 100).getAlpha(), 0);  // 0.05 of the diameter beyond the target only
    EXPECT_LT (pixel (image, 160, 40).getAlpha(), 60); // the disk is cut out

    f.target.setOffsetCentsWithMagnitude (0.0f, 0.01f); // 1.5 px: no band
    EXPECT_EQ (pixel (f.paint(), 66, 100).getAlpha(), 0);
}

TEST (PitchTargetView, TimbreDotRunsAlongTheGaugeEvenWithoutALimit)
{
    struct Case
    {
        float limit, timbre;
        bool right;
    };
    const Case cases[] = {
        { 4.0f, 0.0f, false },  { 4.0f, 4.0f, true },
        { 4.0f, 9.0f, true },   { 0.0f, 3.0f, true }, // a sensitivity of 0 puts every timbre at the far end
        { 0.0f, -1.0f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "limit " << c.limit << ", timbre " << c.timbre);
        TargetFixture f;
        f.target.showTimbre = true;
        f.target.timbreLimit = c.limit;
        f.target.setTimbre (c.timbre, 0.0f);
        const auto geo = f.target.getGeometry();
        const float t = 0.03f * geo.side;
        const float r = geo.diameter / 2.0f + 1.2f * t + 0.75f * t; // inside the dot, outside the arc
        const float dx = r * std::sin (juce::degreesToRadians (22.5f)),
                    dy = r * std::cos (juce::degreesToRadians (22.5f));
        const auto image = f.paint();
        const auto right = pixel (image, geo.centre.x + dx, geo.centre.y + dy);
        const auto left = pixel (image, geo.centre.x - dx, geo.centre.y + dy);
        EXPECT_EQ (right.getAlpha() > 200, c.right);
        EXPECT_EQ (left.getAlpha() > 200, !c.right);
    }
}

TEST (PitchTargetView, UnchangedValuesRepaintNothing)
{
    TargetFixture f;
    f.target.setOffsetCentsWithMagnitude (7.0f, 0.3f);
    f.target.setOnsetOffsetCents (3.0f, 1.0f, 0.0f);
    int count = f.target.getRepaintCount();

    f.target.setOffsetCentsWithMagnitude (7.0f, 0.3f);
    f.target.setOffsetCentsWithMagnitude (7.0f, -1.0f); // no new level
    f.target.setOnsetOffsetCents (3.0f, 2.0f, 0.0f);
    f.target.setTimbre (2.0f, 0.5f); // never repaints
    EXPECT_EQ (f.target.getRepaintCount(), count);
    EXPECT_EQ (f.target.magnitude, 0.3f);

    f.target.setOffsetCentsWithMagnitude (7.0f, 0.4f);  // a new level
    f.target.setOffsetCentsWithMagnitude (-7.0f, 0.4f); // the other side at the same ratio
    f.target.setOffsetCentsWithMagnitude (8.0f, -1.0f); // a new ratio keeps the level
    f.target.setOnsetOffsetCents (-3.0f, 2.0f, 0.0f);
    EXPECT_EQ (f.target.getRepaintCount(), count + 4);
    EXPECT_EQ (f.target.magnitude, 0.4f);

    const auto colour = f.target.timbreColour;
    f.target.setTimbre (2.0000009f, 0.5f);
    EXPECT_EQ (f.target.timbre, 2.0f);
    EXPECT_EQ (f.target.timbreColour, colour);
    f.target.setTimbre (2.0f, 0.500002f);
    EXPECT_FLOAT_EQ (f.target.timbreSecondary, 0.500002f);
    f.target.setTimbre (3.5f, 0.5f);
    EXPECT_NE (f.target.timbreColour, colour);
}

TEST (PitchTargetView, LinkedSmileyDrawsTheInTuneFace)
{
    TargetFixture f;
    TargetSmiley smiley;
    smiley.setSize (320, 320);
    smiley.holdAmount = f.target.holdAmount = 0.6f;
    f.target.smiley = &smiley;

    f.target.setOffsetCentsWithMagnitude (1.0f, 0.0f);
    auto image = f.paint();
    EXPECT_TRUE (smiley.isVisible());
    EXPECT_FLOAT_EQ (smiley.diameter, (0.3f + 0.7f * 0.6f) * f.target.getGeometry().diameter);
    EXPECT_FALSE (isGreenish (f.at (image, f.inDisk (0.2f, 0.5f)))); // the smiley draws the disk

    const auto face = widgettest::paintToImage (smiley);
    EXPECT_TRUE (isGreenish (f.at (face, f.inDisk (0.2f, 0.5f))));
    EXPECT_TRUE (isDark (f.at (face, f.inDisk (0.5f, 0.5f * (Smile::openTopY + Smile::closedLowY))))); // open

    f.target.setOffsetCentsWithMagnitude (12.0f, 0.0f);
    f.paint();
    EXPECT_FALSE (smiley.isVisible());
    f.target.setOffsetCentsWithMagnitude (0.0f, 0.0f);
    f.target.plainStyle = true;
    f.paint();
    EXPECT_FALSE (smiley.isVisible());
}

TEST (PitchTargetView, Screens)
{
    struct Screen
    {
        const char* name;
        int size;
        bool plain, volume, timbreGauge, onset;
        float cents, magnitude, hold, timbre, secondary, onsetCents;
    };
    const Screen screens[] = {
        { "target-idle", 320, true, true, true, false, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f },
        { "target-in-tune-smile", 320, false, true, true, false, 1.2f, 0.25f, 0.7f, 2.5f, 0.0f, 0.0f },
        { "target-flat", 320, false, false, false, true, -10.0f, 0.0f, 0.0f, 1.5f, 0.0f, -14.0f },
        { "target-sharp-far", 320, false, false, false, false, 32.0f, 0.0f, 0.0f, 1.5f, 0.0f, 0.0f },
        { "target-volume-timbre", 320, false, true, true, true, 8.0f, 0.55f, 0.0f, 3.0f, 0.6f, 14.0f },
        { "target-small", 80, false, false, false, true, -9.0f, 0.0f, 0.0f, 1.0f, 0.0f, -16.0f },
    };
    for (const auto& s : screens)
    {
        TargetFixture f (s.size, s.size);
        f.target.plainStyle = s.plain;
        f.target.showVolume = s.volume;
        f.target.showTimbre = s.timbreGauge;
        f.target.showOnset = s.onset;
        f.target.holdAmount = s.hold;
        f.target.setTimbre (s.timbre, s.secondary);
        if (!s.plain)
        {
            f.target.setOffsetCentsWithMagnitude (s.cents, s.magnitude);
            if (s.onset)
                f.target.setOnsetOffsetCents (s.onsetCents, s.timbre, 0.0f);
        }
        widgettest::writeScreen (f.target, s.size, s.size, s.name, juce::Colour (pageBackground));
    }
}
