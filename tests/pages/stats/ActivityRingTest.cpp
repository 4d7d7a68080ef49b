// The goal rings: how much of each goal a day reaches and how a ring is drawn.
#include "pages/stats/ConcentricActivityRings.h"
#include "pages/stats/StatsViewTestSupport.h"

#include <cmath>

namespace
{
using Data = StatsOverviewPageDataModel::Data;

class ActivityRingTest : public statsviewtest::StatsViewTest
{
protected:
    /** The ring drawn alone, centred in a transparent square image. */
    static juce::Image draw (const ActivityRing& ring, const Data& d, int size = 140)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        ring.paint (g, d, { size / 2.0f, size / 2.0f });
        return image;
    }

    static ActivityRing totalRing (float arcWidth = 16.0f, bool showIcon = false)
    {
        return { true,
                 activityRingImage (activityRingTotal),
                 activityRingColour (activityRingTotal),
                 50.0f,
                 arcWidth,
                 showIcon,
                 activityRingTotal };
    }

    /** The pixel on the ring's centre line at an angle clockwise from 12 o'clock. */
    static juce::Colour at (const juce::Image& image, float angle, float radius = 50.0f)
    {
        const float c = image.getWidth() / 2.0f;
        return image.getPixelAt ((int)std::floor (c + radius * std::sin (angle)),
                                 (int)std::floor (c - radius * std::cos (angle)));
    }

    static Data minutesPractised (double minutes)
    {
        Data d;
        d.sessionStats.duration = minutes * 60.0;
        d.sessionStats.count = 1;
        return d;
    }
};

void expectColour (juce::Colour actual, juce::Colour expected, const char* what)
{
    EXPECT_EQ (actual.getAlpha(), 255) << what;
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 2) << what;
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2) << what;
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2) << what;
}
} // namespace

TEST_F (ActivityRingTest, AmountsAndArcCount)
{
    Data d;
    d.sessionStats.duration = 900.0; // 15 minutes
    d.sessionStats.analysisPageDuration = 300.0;
    d.metStats.duration = 600.0;
    d.tonegenStats.duration = 120.0f;
    d.tonegenStats.count = 2;
    d.recordStats.count = 2;
    d.recordStats.duration = 30.0; // the record goal counts recordings, not their time

    struct Case
    {
        const char* what;
        int goals[5];
        float amounts[5];
        int arcs;
    };
    const Case cases[] = {
        { "no goals", { 0, 0, 0, 0, 0 }, { -1, -1, -1, -1, -1 }, 0 },
        { "every goal", { 30, 20, 4, 3, 10 }, { 0.5f, 0.5f, 0.5f, 2.0f / 3.0f, 0.5f }, 4 },
        { "only the total, which is not counted", { 10, 0, 0, 0, 0 }, { 1.5f, -1, -1, -1, -1 }, 0 },
        { "two features", { 0, 5, 0, 1, 0 }, { -1, 2.0f, -1, 2.0f, -1 }, 2 },
        { "a negative goal is none", { -5, -5, 0, 0, 0 }, { -1, -1, -1, -1, -1 }, 0 },
    };
    for (const auto& c : cases)
    {
        setGoals (c.goals[0], c.goals[1], c.goals[2], c.goals[3], c.goals[4]);
        for (int type = 0; type < 5; ++type)
            EXPECT_FLOAT_EQ (amount ((ActivityRingType)type, d), c.amounts[type]) << c.what << ", type " << type;
        EXPECT_EQ (ConcentricActivityRings::arcCount (d), c.arcs) << c.what;
    }

    // A goal set but nothing done: 0, so no ring and no arc.
    setGoals (30, 20, 4, 3, 10);
    EXPECT_FLOAT_EQ (amount (activityRingMetronome, Data()), 0.0f);
    EXPECT_EQ (ConcentricActivityRings::arcCount (Data()), 0);

    // Unknown types, whatever the goals.
    for (int type : { -1, 5, 99 })
    {
        EXPECT_FLOAT_EQ (amount ((ActivityRingType)type, d), -1.0f) << type;
        EXPECT_FALSE (activityRingImage ((ActivityRingType)type).isValid());
        EXPECT_EQ (activityRingColour ((ActivityRingType)type), activityRingColour (activityRingTotal));
        ActivityRing ring = totalRing();
        ring.type = (ActivityRingType)type;
        const auto image = draw (ring, d);
        EXPECT_TRUE (image.getPixelAt (70, 20).isTransparent()) << type;
        EXPECT_TRUE (image.getPixelAt (120, 70).isTransparent()) << type;
    }
    for (int type = 0; type < 5; ++type)
        EXPECT_TRUE (activityRingImage ((ActivityRingType)type).isValid()) << type;
}

TEST_F (ActivityRingTest, HalfRingColoursRunByAngle)
{
    setGoals (30, 0, 0, 0, 0);
    const auto image = draw (totalRing(), minutesPractised (15.0));
    expectColour (at (image, 0.02f), juce::Colour (0xfffff000), "12 o'clock");
    // The middle blend of 0xfffff000 and 0xffefff2e.
    expectColour (at (image, juce::MathConstants<float>::pi - 0.02f), juce::Colour (247, 247, 23), "6 o'clock");
    expectColour (at (image, juce::MathConstants<float>::halfPi), juce::Colour (251, 243, 11), "3 o'clock");
    EXPECT_TRUE (at (image, 4.0f).isTransparent()) << "nothing past the half";
    EXPECT_TRUE (at (image, -0.3f).isTransparent());

    // Goals are read when painting: the same ring with a goal of 15 closes.
    setGoals (15, 0, 0, 0, 0);
    EXPECT_FALSE (at (draw (totalRing(), minutesPractised (15.0)), 4.0f).isTransparent());
    setGoals (0, 0, 0, 0, 0);
    EXPECT_TRUE (at (draw (totalRing(), minutesPractised (15.0)), 0.02f).isTransparent());
}

TEST_F (ActivityRingTest, ClosingFormShadowsTheHead)
{
    // Just outside the ring's band beside its head only the wider shadow
    // reaches: dark pixels there mean the closing form.
    auto darkBesideTheHead = [] (const juce::Image& image, float e)
    {
        int dark = 0;
        for (float angle = e - 0.15f; angle < e - 0.05f; angle += 0.005f)
            for (float radius = 57.0f; radius < 61.0f; radius += 0.5f)
            {
                const auto pixel = at (image, angle, radius);
                if (pixel.getAlpha() > 0 && pixel.getBrightness() < 0.5f)
                    ++dark;
            }
        return dark;
    };
    struct Case
    {
        double minutes;
        bool closing;
    };
    for (auto c : { Case{ 28.5, false }, Case{ 29.0, true }, Case{ 30.0, true } })
    {
        setGoals (30, 0, 0, 0, 0);
        const auto image = draw (totalRing(), minutesPractised (c.minutes));
        const float e = (float)(c.minutes / 30.0) * juce::MathConstants<float>::twoPi;
        EXPECT_EQ (darkBesideTheHead (image, e) > 0, c.closing) << c.minutes << " of 30 minutes";
        EXPECT_EQ (at (image, e - 0.05f).getAlpha(), 255) << c.minutes;
    }
}

TEST_F (ActivityRingTest, BeyondAFullTurnColoursClamp)
{
    setGoals (30, 0, 0, 0, 0);
    const auto image = draw (totalRing(), minutesPractised (45.0)); // 3 pi
    // Drawn last at 6 o'clock: the blend at one and a half turns, green clamped.
    expectColour (at (image, juce::MathConstants<float>::pi - 0.03f), juce::Colour (231, 255, 69), "6 o'clock");
    // 12 o'clock is covered by the second turn, at the end colour.
    expectColour (at (image, 0.05f), juce::Colour (0xffefff2e), "12 o'clock");
    // The first turn starts about 2.64 rad in: at 9 o'clock the colour is the
    // first turn's, drawn over by nothing.
    expectColour (at (image, 4.71f), juce::Colour (243, 251, 34), "9 o'clock");
}

TEST_F (ActivityRingTest, IconNeedsRoomOnTheRing)
{
    setGoals (30, 0, 0, 0, 0);
    for (auto [width, tooThin] : { std::pair (6.0f, true), std::pair (7.0f, false), std::pair (16.0f, false) })
    {
        testing::internal::CaptureStdout();
        const auto image = draw (totalRing (width, true), minutesPractised (15.0));
        const auto printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ (printed,
                   tooThin ? juce::String::formatted ("*** arcWidth too small at %f\n", (double)width).toStdString()
                           : std::string())
            << width;
        EXPECT_EQ (at (image, 0.3f).getAlpha(), 255) << "the ring is drawn either way";
        // The dark icon sits on the ring's centre line at 12 o'clock.
        int dark = 0;
        for (int y = 14; y < 27; ++y)
            for (int x = 64; x < 77; ++x)
                if (const auto p = image.getPixelAt (x, y); p.getAlpha() == 255 && p.getBrightness() < 0.3f)
                    ++dark;
        EXPECT_EQ (dark > 3, !tooThin) << width;
    }
}
