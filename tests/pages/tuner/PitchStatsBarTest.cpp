/*
 * Checks how a bar split into in-tune, near and far segments divides its width, labels the shares
 * and paints them. Values enter through one helper that stores the ratios and then updates the
 * bar; the tests give the bar its size first, because an update without width keeps the old
 * layout. Bounds and texts are read back segment by segment, colours are sampled from a rendered
 * image, and the last test writes a picture.
 */
#include "pages/tuner/PitchStatsBar.h"

#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour background{ 0xff1a1a1a };
// The segment colours have alpha 0xcc, so the expected pixel is the colour already blended over
// the background.
const juce::Colour green = background.overlaidWith (juce::Colour (0xcc33b233));
const juce::Colour orange = background.overlaidWith (juce::Colour (0xcccc801a));
const juce::Colour red = background.overlaidWith (juce::Colour (0xccb23333));

struct Span
{
    int x, width;
};

struct BarCase
{
    const char* what;
    int width;
    float inTune, near, far;
    bool showPercent;
    // Near starts 1 px and far 2 px early, overlapping the left neighbour, while right edges stay
    // put. Shares 0.5, 0.25, 0.25 of 200 px have edges at 100 and 150, so near covers 99 to 150
    // and far 148 to 200.
    Span spans[3];
    // Texts show the ratio as stored, widths the normalised one: 0.6 out of 1.5 takes 80 of 200 px
    // yet reads 60%. A segment too narrow for its text shows none, as at 26 px.
    const char* texts[3];
};

// clang-format off
const BarCase barCases[] = {
    { "quarters on 200 px", 200, 0.5f, 0.25f, 0.25f, true,
      { { 0, 100 }, { 99, 51 }, { 148, 52 } }, { "50%", "25%", "25%" } },
    { "quarters on 100 px", 100, 0.5f, 0.25f, 0.25f, true,
      { { 0, 50 }, { 49, 26 }, { 73, 27 } }, { "50%", "", "" } },
    { "ratios summing to 1.5 still fill the bar", 200, 0.6f, 0.6f, 0.3f, true,
      { { 0, 80 }, { 79, 81 }, { 158, 42 } }, { "60%", "60%", "30%" } },
    { "all zero", 200, 0.0f, 0.0f, 0.0f, true,
      { { 0, 0 }, { -1, 1 }, { -2, 2 } }, { "", "", "" } },
    { "percentages off", 200, 0.5f, 0.25f, 0.25f, false,
      { { 0, 100 }, { 99, 51 }, { 148, 52 } }, { "", "", "" } },
    { "a single digit is padded", 600, 0.8f, 0.11f, 0.09f, true,
      { { 0, 480 }, { 479, 67 }, { 544, 56 } }, { "80%", "11%", " 9%" } },
};
// clang-format on

PitchStatsBar& fill (PitchStatsBar& bar, float inTune, float near, float far, bool showPercent = true)
{
    bar.inTuneRatio = inTune;
    bar.nearRatio = near;
    bar.farRatio = far;
    bar.showPercent = showPercent;
    // Comes last so that the update works from all four new values.
    bar.updateState();
    return bar;
}
} // namespace

TEST (PitchStatsBar, SegmentsTakeTheirShareOfTheWidthAndShowTheStoredPercentages)
{
    for (const auto& c : barCases)
    {
        SCOPED_TRACE (c.what);
        PitchStatsBar bar;
        bar.setSize (c.width, 22);
        fill (bar, c.inTune, c.near, c.far, c.showPercent);

        for (int s = 0; s < 3; ++s)
        {
            // The cast relies on the segments being numbered in the order in-tune, near, far,
            // which spans and texts follow too.
            const auto& label = bar.getSegment ((PitchStatsBar::Segment)s);
            EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (c.spans[s].x, 0, c.spans[s].width, 22)) << s;
            EXPECT_EQ (label.getText(), juce::String (c.texts[s])) << s;
        }
    }
}

TEST (PitchStatsBar, PaintsThreeTouchingSegmentsOverTheBackground)
{
    PitchStatsBar bar;
    bar.setSize (200, 22);
    auto image = widgettest::paintToImage (fill (bar, 0.5f, 0.25f, 0.25f));
    // Row 1 lies above the text: the colours meet without a gap and fill the bar.
    for (auto [x, colour] :
         { std::pair{ 0, green }, { 98, green }, { 100, orange }, { 147, orange }, { 150, red }, { 199, red } })
        EXPECT_TRUE (widgettest::near (image.getPixelAt (x, 1), colour)) << x;
    // Two translucent segments overlap here, so the exact blend is left open; only bare background
    // would be wrong.
    for (int overlap : { 99, 148, 149 })
        EXPECT_FALSE (widgettest::near (image.getPixelAt (overlap, 1), background, 20)) << overlap;

    image = widgettest::paintToImage (fill (bar, 0.0f, 0.0f, 0.0f));
    for (int x : { 0, 100, 199 })
        EXPECT_TRUE (widgettest::near (image.getPixelAt (x, 11), background)) << x;
}

TEST (PitchStatsBar, FontFollowsTheHeightAndANarrowBarIsLeftAlone)
{
    PitchStatsBar bar;
    bar.setSize (200, 22);
    EXPECT_FLOAT_EQ (bar.getSegment (PitchStatsBar::nearSegment).getFont().getHeight(), 13.0f);
    bar.setSize (200, 40);
    EXPECT_FLOAT_EQ (bar.getSegment (PitchStatsBar::farSegment).getFont().getHeight(), 24.0f);

    // Without width the last layout stays.
    fill (bar, 0.5f, 0.25f, 0.25f);
    bar.setSize (0, 40);
    // These values would give a full-width "100%" if they were laid out; the 100 px and "50%" from
    // the 200 px layout must survive.
    fill (bar, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ (bar.getSegment (PitchStatsBar::inTuneSegment).getWidth(), 100);
    EXPECT_EQ (bar.getSegment (PitchStatsBar::inTuneSegment).getText(), "50%");
}

TEST (PitchStatsBar, Screen)
{
    juce::Component stack;
    PitchStatsBar bars[3];
    const float sets[3][3] = { { 0.5f, 0.25f, 0.25f }, { 0.85f, 0.11f, 0.04f }, { 0.2f, 0.3f, 0.5f } };
    for (int i = 0; i < 3; ++i)
    {
        stack.addAndMakeVisible (bars[i]);
        bars[i].setBounds (0, i * 22, 400, 22);
        fill (bars[i], sets[i][0], sets[i][1], sets[i][2]);
    }
    widgettest::writeScreen (stack, 400, 66, "pitch-stats-bar");
}
