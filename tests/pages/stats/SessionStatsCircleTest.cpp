// The activity face: its layout, its accessories and the rings around it.
#include "pages/stats/SessionStatsCircle.h"

#include "pages/stats/StatsViewTestSupport.h"
#include "support/gui/ScreenShots.h"

#include <cmath>

namespace
{
using Data = StatsOverviewPageDataModel::Data;
using Circle = SessionStatsCircle;

// Builds activity faces from made-up day data and checks what they show. The tests put goals in
// place with setGoals, construct a circle, set its size, mask and inactive flag, and then hand it
// the data, from which head, accessories, mouth and rings follow. The results are read through the
// circle's getters or, for the rings, from the pixels of a painted image. The last test only
// writes picture sheets to be looked at and asserts nothing itself.
class SessionStatsCircleTest : public statsviewtest::StatsViewTest
{
protected:
    /** A day on which the features of the mask bits were used. */
    static Data used (int features, double minutes = 10.0)
    {
        // Minutes become seconds here, so the default of 10 gives 600. The session itself is
        // filled in even when the mask is 0, so "nothing used" still means a day with one session.
        Data d;
        d.sessionStats.duration = minutes * 60.0;
        d.sessionStats.count = 1;
        if ((features & Circle::soundAccessory) != 0)
        {
            d.tonegenStats.duration = (float)(minutes * 60.0);
            d.tonegenStats.count = 1;
        }
        if ((features & Circle::metronomeAccessory) != 0)
            d.metStats.duration = minutes * 60.0;
        if ((features & Circle::recordAccessory) != 0)
        {
            // Recordings are measured by number as well as by length: the count is the whole
            // minutes, but at least 1, so that a fraction of a minute still counts as used. A test
            // that needs an exact count overwrites it afterwards.
            d.recordStats.duration = 30.0;
            d.recordStats.count = juce::jmax (1, (int)minutes);
        }
        if ((features & Circle::analysisAccessory) != 0)
            d.sessionStats.analysisPageDuration = minutes * 60.0;
        return d;
    }

    // Headphones and glasses are drawn shapes with a visible flag, while metronome and microphone
    // are pictures whose alpha must be exactly 1. A dimmed picture therefore counts as not shown.
    // Any bit other than the first three falls through to the glasses.
    static bool shown (const Circle& c, int bit)
    {
        switch (bit)
        {
        case Circle::soundAccessory:
            return c.getHeadphones().visible;
        case Circle::metronomeAccessory:
            return c.getMetronomePicture().getAlpha() == 1.0f;
        case Circle::recordAccessory:
            return c.getMicrophonePicture().getAlpha() == 1.0f;
        default:
            return c.getGlasses().visible;
        }
    }
};

// The head's path is measured by its bounds, so their width is the head's diameter and their
// centre is the centre of the face.
juce::Rectangle<float> headOf (const Circle& c)
{
    return c.getHead().path.getBounds();
}
} // namespace

TEST_F (SessionStatsCircleTest, FeatureRingsInsetTheFace)
{
    struct Case
    {
        const char* what;
        bool showRings;
        // When set, the circle draws just this one ring, and the face keeps its full size however
        // many goals there are.
        std::optional<ActivityRingType> single;
        // In the order of setGoals: the total comes first, the metronome second and the number of
        // recordings fourth. A goal of 0 means no ring.
        int goals[5];
        int size;
        // Worked from the size: 200 px gives d = 198 and a head of 118.8. Four feature rings leave
        // d = 48. With the total, five rings take 90 of the 99 px, so the head is 18 across;
        // without it, four take 72 and leave a radius of 27, more than the 14.4 needed, so 0.6 x
        // 48 = 28.8 stands. At 40 px the inset for two rings would exceed d = 38 and is dropped.
        // At 3 px a minimum of 4 applies.
        float headDiameter;
    };
    // 200 px: without an inset d = 198 and the head is 0.6 d across; with two
    // feature rings the face is inset by 35 px, d = 128. Four feature rings and
    // the total, 18 px each, would run past the edge with the inset's head (0.6 x
    // 48 across): the head shrinks to leave them 99 px from the centre.
    const Case cases[] = {
        { "no goals", true, std::nullopt, { 0, 0, 0, 0, 0 }, 200, 0.6f * 198.0f },
        { "only the total ring", true, std::nullopt, { 10, 0, 0, 0, 0 }, 200, 0.6f * 198.0f },
        { "two feature rings", true, std::nullopt, { 10, 20, 0, 3, 0 }, 200, 0.6f * 128.0f },
        { "four feature rings", true, std::nullopt, { 10, 20, 20, 3, 20 }, 200, 2.0f * (99.0f - 5.0f * 18.0f) },
        { "four feature rings, no total", true, std::nullopt, { 0, 20, 20, 3, 20 }, 200, 0.6f * 48.0f },
        { "too small for the inset", true, std::nullopt, { 10, 20, 0, 3, 0 }, 40, 0.6f * 38.0f },
        { "rings not drawn", false, std::nullopt, { 10, 20, 0, 3, 0 }, 200, 0.6f * 198.0f },
        { "a single ring", true, activityRingMetronome, { 10, 20, 0, 3, 0 }, 200, 0.6f * 198.0f },
        { "a tiny face still draws", true, std::nullopt, { 0, 0, 0, 0, 0 }, 3, 4.0f },
    };
    for (const auto& c : cases)
    {
        // The goals must be in place before the circle gets its data, because the face layout
        // takes them up then and not at a later paint.
        setGoals (c.goals[0], c.goals[1], c.goals[2], c.goals[3], c.goals[4]);
        Circle circle (c.showRings, c.single, true);
        circle.setSize (c.size, c.size);
        circle.setData (used (Circle::allAccessories));
        const auto head = headOf (circle);
        EXPECT_NEAR (head.getWidth(), c.headDiameter, 0.01f) << c.what;
        EXPECT_NEAR (head.getCentreX(), c.size / 2.0f, 0.01f) << c.what;
        EXPECT_NEAR (head.getCentreY(), c.size / 2.0f, 0.01f) << c.what;
        // Even the 3 px face must keep pictures at least 2 px wide, so the lower limit is checked
        // for every size.
        EXPECT_GE (circle.getMetronomePicture().getWidth(), 2) << c.what;
        EXPECT_GE (circle.getMicrophonePicture().getWidth(), 2) << c.what;
    }
}

// Runs all 32 combinations of four accessories, considered or masked, used or not, and inactive
// ones shown or hidden. Only the accessory under test is ever marked as used, so no other one can
// influence the result.
TEST_F (SessionStatsCircleTest, AccessoriesByMaskUseAndShowInactive)
{
    for (int bit : { 1, 2, 4, 8 })
        for (bool maskSet : { true, false })
            for (bool wasUsed : { true, false })
                for (bool showInactive : { false, true })
                {
                    Circle circle (false, std::nullopt, true);
                    circle.setSize (120, 120);
                    // Clearing just the tested bit leaves the other accessories considered, which
                    // shows that the mask works bit by bit.
                    circle.accessoryMask = maskSet ? (Circle::allAccessories & ~0) : (Circle::allAccessories & ~bit);
                    circle.showInactive = showInactive;
                    circle.setData (used (wasUsed ? bit : 0));
                    // The mask has the last word: a masked accessory stays hidden even when it was
                    // used and inactive ones are shown. An unused one that is shown must still
                    // have full alpha to pass.
                    EXPECT_EQ (shown (circle, bit), maskSet && (wasUsed || showInactive))
                        << "bit " << bit << (maskSet ? " considered" : " masked") << (wasUsed ? ", used" : ", not used")
                        << (showInactive ? ", inactive shown" : "");
                }

    // The plain face of the overview and the streaks card wears nothing.
    Circle plain (true, std::nullopt, true);
    // 16 shares no bit with 1, 2, 4 or 8, so no accessory is considered although the data marks
    // them all as used. Recording is then ignored too, which is why the smile stays.
    plain.accessoryMask = 16;
    plain.setSize (120, 120);
    plain.setData (used (Circle::allAccessories));
    for (int bit : { 1, 2, 4, 8 })
        EXPECT_FALSE (shown (plain, bit)) << bit;
    EXPECT_TRUE (plain.getSmile().visible);
}

// The mouth opens only if recording is both considered by the mask and really used. Showing the
// inactive microphone is not enough.
TEST_F (SessionStatsCircleTest, RecordingOpensTheMouth)
{
    struct Case
    {
        const char* what;
        int mask;
        int features;
        bool showInactive;
        bool open;
    };
    const Case cases[] = {
        { "recorded", 31, Circle::recordAccessory, false, true },
        { "not recorded", 31, Circle::metronomeAccessory, false, false },
        { "the inactive microphone keeps the smile", Circle::recordAccessory, 0, true, false },
        { "recording not considered", 16, Circle::recordAccessory, false, false },
    };
    for (const auto& c : cases)
    {
        Circle circle (false, std::nullopt, false);
        circle.setSize (80, 80);
        circle.accessoryMask = c.mask;
        circle.showInactive = c.showInactive;
        circle.setData (used (c.features));
        EXPECT_EQ (circle.getOpenMouth().visible, c.open) << c.what;
        // Smile and open mouth exclude each other, so exactly one of them is visible in every
        // case.
        EXPECT_EQ (circle.getSmile().visible, !c.open) << c.what;
        EXPECT_TRUE (circle.getEyes().visible) << c.what;
    }
}

TEST_F (SessionStatsCircleTest, RingsLieSideBySideFromTheInside)
{
    // Metronome and record rings, both half full: the record ring innermost at
    // R0 = u / 2 + arcWidth / 2 + 2, the metronome ring arcWidth + 2 further out.
    setGoals (0, 20, 0, 4, 0);
    Circle circle (true, std::nullopt, true);
    circle.accessoryMask = 16;
    circle.setSize (200, 200);
    // Ten minutes of metronome against a goal of 20 and two recordings against a goal of 4 make
    // both rings exactly half full.
    Data d = used (Circle::metronomeAccessory);
    d.recordStats.count = 2;
    d.recordStats.duration = 60.0;
    circle.setData (d);

    // The image starts out transparent, so a transparent pixel later proves that no ring was
    // painted there.
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics g (image);
        circle.paint (g);
    }
    // Two feature rings give the inset face, so u = 76.8 and r0 = 38.4 + 8 + 2 = 48.4. With an arc
    // width of 16 and a gap of 2, the next rings would lie at 66.4 and 84.4, both still inside the
    // image.
    const float u = 0.6f * 128.0f;
    const float r0 = u / 2.0f + 8.0f + 2.0f;
    // Angles run clockwise in radians from 12 o'clock. Angle 1.0 is about 57 degrees and lies on a
    // half ring; 4.0 is about 229 degrees, past its end at 180. At 1.0 and r0 the pixel read is
    // (140, 73).
    auto at = [&image] (float angle, float radius)
    { return image.getPixelAt ((int)(100.0f + radius * std::sin (angle)), (int)(100.0f - radius * std::cos (angle))); };
    EXPECT_EQ (at (1.0f, r0).getRed(), 255) << "record ring";
    EXPECT_GT (at (1.0f, r0 + 18.0f).getBlue(), 200) << "metronome ring";
    EXPECT_LT (at (1.0f, r0 + 18.0f).getRed(), 80);
    EXPECT_TRUE (at (1.0f, r0 + 36.0f).isTransparent()) << "no ring further out";
    EXPECT_TRUE (at (4.0f, r0).isTransparent()) << "half rings end at 6 o'clock";

    // A goal change shows at the next paint; the face layout follows with
    // updateFromData.
    setGoals (0, 0, 0, 4, 0);
    // Without clearing, the metronome ring of the first paint would remain in the image and the
    // last check would fail.
    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        circle.paint (g);
    }
    // The head has not been laid out again for a single feature ring, so the record ring is still
    // found at the old r0.
    EXPECT_FALSE (at (1.0f, r0).isTransparent());
    EXPECT_TRUE (at (1.0f, r0 + 18.0f).isTransparent());
}

TEST_F (SessionStatsCircleTest, Screens)
{
    // Faces for each accessory, used and unused, large and small.
    {
        juce::Component sheet;
        // The sheet does not own its children; this vector does. It is declared after the sheet,
        // so the parts are destroyed first, while their parent still exists.
        std::vector<std::unique_ptr<juce::Component>> parts;
        struct Face
        {
            const char* caption;
            int mask, features;
            bool showInactive;
        };
        const Face faces[] = {
            { "plain", 16, 31, false },         { "nothing used", 31, 0, false },  { "all used", 31, 31, false },
            { "sound", 1, 1, false },           { "sound unused", 1, 0, true },    { "metronome", 2, 2, false },
            { "metronome unused", 2, 0, true }, { "record", 4, 4, false },         { "record unused", 4, 0, true },
            { "analysis", 8, 8, false },        { "analysis unused", 8, 0, true },
        };
        int y = 0, width = 0;
        for (int size : { 120, 60 })
        {
            int x = 0;
            for (const auto& f : faces)
            {
                auto circle = std::make_unique<Circle> (false, std::nullopt, size > 100);
                circle->accessoryMask = f.mask;
                circle->showInactive = f.showInactive;
                circle->setBounds (x, y, size, size);
                circle->setData (used (f.features));
                sheet.addAndMakeVisible (*circle);
                auto caption = std::make_unique<juce::Label> ("caption", f.caption);
                caption->setFont (juce::Font (11.0f));
                caption->setJustificationType (juce::Justification::centred);
                caption->setBounds (x, y + size, juce::jmax (size, 100), 16);
                sheet.addAndMakeVisible (*caption);
                parts.push_back (std::move (circle));
                parts.push_back (std::move (caption));
                // Captions need at least 100 px, so small faces are also spaced by that: a step is
                // 124 px for the 120 px faces and 104 px for the 60 px ones.
                x += juce::jmax (size, 100) + 4;
            }
            width = juce::jmax (width, x);
            y += size + 20;
        }
        widgettest::writeScreen (sheet, width, y, "stats-faces", juce::Colours::black);
    }

    // Rings at a quarter, a half, just short of full and one and a half goals:
    // the overview's face with every ring, then the feature rows' single rings.
    {
        setGoals (60, 60, 60, 100, 60);
        juce::Component sheet;
        std::vector<std::unique_ptr<Circle>> circles;
        const float fractions[] = { 0.25f, 0.5f, 0.97f, 1.5f };
        constexpr int bigSize = 240, smallSize = 80;
        // This array and the one of bits below are read with the same row index, so their orders
        // must match, or a ring would be drawn around another feature's accessory.
        const ActivityRingType features[] = { activityRingMetronome, activityRingSound, activityRingRecord,
                                              activityRingAnalysis };
        const int bits[] = { Circle::metronomeAccessory, Circle::soundAccessory, Circle::recordAccessory,
                             Circle::analysisAccessory };
        for (int column = 0; column < 4; ++column)
        {
            // Against goals of 60 minutes the four columns get 15, 30, 58.2 and 90 minutes.
            Data d = used (Circle::allAccessories, 60.0 * fractions[column]);
            // The recordings have a goal of 100, so the count from the minutes would give the
            // wrong fraction. It is replaced by 25, 50, 97 and 150, rounded so that a product just
            // below a whole number loses nothing.
            d.recordStats.count = (int)std::lround (100.0f * fractions[column]);
            auto big = std::make_unique<Circle> (true, std::nullopt, true);
            big->accessoryMask = 16;
            big->setBounds (column * bigSize, 0, bigSize, bigSize);
            big->setData (d);
            sheet.addAndMakeVisible (*big);
            circles.push_back (std::move (big));
            for (int row = 0; row < 4; ++row)
            {
                auto single = std::make_unique<Circle> (true, features[row], false);
                single->accessoryMask = bits[row];
                single->showInactive = true;
                // Each small face is centred under its big one: (240 - 80) / 2 = 80 px in from the
                // column's edge, with rows 84 px apart.
                single->setBounds (column * bigSize + (bigSize - smallSize) / 2, bigSize + row * (smallSize + 4),
                                   smallSize, smallSize);
                single->setData (d);
                sheet.addAndMakeVisible (*single);
                circles.push_back (std::move (single));
            }
        }
        widgettest::writeScreen (sheet, 4 * bigSize, bigSize + 4 * (smallSize + 4), "stats-rings",
                                 juce::Colours::black);
    }
}
