// The label with a stopwatch after its text.
#include "pages/stats/StopwatchIconLabel.h"

#include "support/gui/RunningProgramState.h"
#include "support/gui/ScreenShots.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
/** A label whose text is exactly textWidth px wide in its font. */
struct MeasuredLabel
{
    // The text goes in last, after the font, justification and size, so the icon position a test
    // reads afterwards belongs to the final combination. The width is measured with the font the
    // label hands back, which keeps it comparable with the label's own layout.
    MeasuredLabel (int width, int height, juce::Justification justification, const juce::String& text = "Total MV")
    {
        label.setFont (juce::Font (16.0f));
        label.setJustificationType (justification);
        label.setSize (width, height);
        textWidth = label.getFont().getStringWidthFloat (text);
        label.setText (text, juce::dontSendNotification);
    }
    StopwatchIconLabel label{ "time", {} };
    float textWidth = 0.0f;
};

/** The columns in which something was drawn darker than the white background. */
juce::Range<int> inkColumns (const juce::Image& image, juce::Rectangle<int> area)
{
    // The caller must fill the image with white first: an untouched transparent pixel has
    // brightness 0 and would count as ink. -1 stands for no dark column found yet.
    int first = -1, last = -1;
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (image.getPixelAt (x, y).getBrightness() < 0.5f)
            {
                if (first < 0)
                    first = x;
                last = x;
                // One dark pixel is enough for a column. Columns are visited from left to right,
                // so last ends up as the rightmost one.
                break;
            }
    // The end is exclusive: ink in columns 10 to 14 gives the range 10 to 15. An area without ink
    // gives an empty range.
    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}
} // namespace

TEST (StopwatchIconLabel, IconFollowsTheJustification)
{
    struct Case
    {
        const char* what;
        int width, height;
        juce::Justification justification;
        // Icon position from the text's width t and the label's size.
        std::function<juce::Point<int> (float t, int w, int h)> icon;
    };
    // Text, a 5 px gap and the 20 px icon form a group t + 25 wide. Centred in 150 px with t = 60,
    // the icon lands at 60 + 5 + 75 - 42.5 = 97.5, cut to 97. Vertically, a height of 40 gives 9
    // when centred and 19 at the bottom, and a height of 12 gives -5, so the icon overhangs the
    // label instead of shrinking.
    const Case cases[] = {
        { "centred", 200, 40, juce::Justification::centred,
          [] (float t, int w, int h)
          { return juce::Point<int> ((int)(t + 5 + w / 2.0f - (t + 25) / 2.0f), h / 2 - 11); } },
        { "left top", 200, 40, juce::Justification::topLeft,
          [] (float t, int, int) { return juce::Point<int> ((int)(t + 5), 0); } },
        { "right bottom", 200, 40, juce::Justification::bottomRight,
          [] (float, int w, int h) { return juce::Point<int> (w - 20, h - 21); } },
        { "centred bottom", 150, 33, juce::Justification::centredBottom,
          [] (float t, int w, int h) { return juce::Point<int> ((int)(t + 5 + w / 2.0f - (t + 25) / 2.0f), h - 21); } },
        { "left, too low for the icon", 200, 12, juce::Justification::centredLeft,
          [] (float t, int, int) { return juce::Point<int> ((int)(t + 5), -5); } },
    };
    for (const auto& c : cases)
    {
        MeasuredLabel m (c.width, c.height, c.justification);
        const auto& icon = m.label.getIcon();
        EXPECT_EQ (icon.getPosition(), c.icon (m.textWidth, c.width, c.height)) << c.what;
        EXPECT_EQ (icon.getBounds().getWidth(), 20) << c.what;
        EXPECT_EQ (icon.getBounds().getHeight(), 20) << c.what;
        // The picture is narrower than its component: 16 px centred in 20 leaves 2 px free on
        // either side.
        EXPECT_EQ (icon.getPictureBox(), juce::Rectangle<int> (2, 0, 16, 20)) << c.what;
    }
}

TEST (StopwatchIconLabel, CentredExampleAndTheTextsEnd)
{
    // The 200 px label with a text 50 px wide: the group of text, gap and icon
    // (75 px) centred puts the icon at 117.5, truncated.
    StopwatchIconLabel label ("time", {});
    label.setFont (juce::Font (16.0f));
    label.setJustificationType (juce::Justification::centred);
    juce::String text = "i";
    // Stops before the letter that would pass 50 px, so the text is at most 50 px wide but not
    // necessarily exactly that.
    while (label.getFont().getStringWidthFloat (text + "i") <= 50.0f)
        text << "i";
    label.setBounds (0, 0, 200, 30);
    label.setText (text, juce::dontSendNotification); // the icon follows a new text
    const float t = label.getFont().getStringWidthFloat (text);
    EXPECT_EQ (label.getIcon().getX(), (int)(t + 5 + 100 - (t + 25) / 2));
    // The literal position holds only if the font's letters add up to exactly 50 px; the formula
    // above covers other widths.
    if (t == 50.0f)
    {
        EXPECT_EQ (label.getIcon().getX(), 117);
    }

    // The text is drawn right-aligned up to 5 px before the icon.
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    juce::Image image (juce::Image::ARGB, 200, 30, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        // Calling paint directly draws no child components, so the ink measured below is the
        // label's own text and not the icon.
        label.paint (g);
    }
    const auto ink = inkColumns (image, { 0, 0, 200, 30 });
    // The exclusive end may pass the text's limit by one pixel of rounding and fall short by
    // three, for the blank edge of the last glyph. With the icon at 117 that allows 109 to 113.
    EXPECT_LE (ink.getEnd(), label.getIcon().getX() - 5 + 1);
    EXPECT_GE (ink.getEnd(), label.getIcon().getX() - 5 - 3);
}

TEST (StopwatchIconLabel, LongTextEndsInAnEllipsisBeforeTheIcon)
{
    for (auto justification :
         { juce::Justification::centredRight, juce::Justification::centred, juce::Justification::centredLeft })
    {
        MeasuredLabel m (120, 30, justification, "A practice time far too long for the label");
        // 120 - 20 = 100 for all three justifications: once the text is too long for the label,
        // the icon stays at the right edge.
        EXPECT_EQ (m.label.getIcon().getX(), 100) << "the icon stays inside the label";
        m.label.setColour (juce::Label::textColourId, juce::Colours::black);
        juce::Image image (juce::Image::ARGB, 120, 30, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::white);
            m.label.paint (g);
        }
        // The text may reach 100 - 5 = 95, plus one pixel for rounding.
        EXPECT_LE (inkColumns (image, { 0, 0, 120, 30 }).getEnd(), 96);
    }
}

TEST (StopwatchIconLabel, IconIsThePictureInItsTint)
{
    StopwatchIcon icon (juce::Colour (StopwatchIconLabel::iconTint));
    icon.setSize (20, 20);
    // The image stays transparent, with no white fill, because the loop below uses alpha to tell
    // the picture from its surroundings.
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (image);
        icon.paint (g);
    }
    int inked = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Edge pixels are partly transparent, which makes their colour imprecise, so only
            // nearly opaque ones are compared with the tint.
            if (pixel.getAlpha() < 250)
                continue;
            ++inked;
            EXPECT_NEAR (pixel.getRed(), 0xd2, 2) << x << "," << y;
            EXPECT_LT (x, 18) << "outside the 16 px wide box";
            EXPECT_GE (x, 2);
        }
    // Without this count an icon that draws nothing would pass, since the loop would then have
    // checked no pixel.
    EXPECT_GT (inked, 20);

    icon.fillBounds = true;
    EXPECT_EQ (icon.getPictureBox(), icon.getLocalBounds());
    icon.fillBounds = false;
    icon.setSize (60, 12);
    // The picture keeps its 16 to 20 proportion: at 12 px tall it is 9.6 px wide, rounded to 10,
    // and (60 - 10) / 2 = 25 centres it.
    EXPECT_EQ (icon.getPictureBox(), juce::Rectangle<int> (25, 0, 10, 12)) << "at most as tall as the component";
}

TEST (StopwatchIconLabel, Screen)
{
    const mvtest::RunningProgramState program; // what a user sees
    MVXLookAndFeel lookAndFeel;
    // The inner scope destroys the components before this default is taken back, and the default
    // is taken back before the object itself goes.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        // Each label over a grey frame of its bounds.
        struct Frame : juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff303030)); }
        };
        juce::Component sheet;
        std::vector<std::unique_ptr<juce::Component>> labels;
        int y = 10;
        for (auto [justification, text] :
             { std::pair (juce::Justification::centredLeft, "Total MV"),
               std::pair (juce::Justification::centred, "1h 2m 5s"),
               std::pair (juce::Justification::centredRight, "Performance time"),
               std::pair (juce::Justification::centred, "A practice time far too long for it") })
        {
            auto frame = std::make_unique<Frame>();
            frame->setBounds (10, y, 220, 30);
            // The frame is added before its label and therefore lies behind it.
            sheet.addAndMakeVisible (*frame);
            labels.push_back (std::move (frame));
            auto label = std::make_unique<StopwatchIconLabel> ("time", text);
            label->setFont (juce::Font (16.0f));
            label->setJustificationType (justification);
            label->setBounds (10, y, 220, 30);
            sheet.addAndMakeVisible (*label);
            labels.push_back (std::move (label));
            // 30 px of label and 10 px of gap per row. After four rows y is 170, which serves as
            // the height of the sheet.
            y += 40;
        }
        widgettest::writeScreen (sheet, 240, y, "stats-stopwatch-label", juce::Colours::black);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
