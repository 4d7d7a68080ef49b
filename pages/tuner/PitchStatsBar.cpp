/*
 * Spreads three coloured labels across a component so that their widths follow three ratios. The
 * constructor sets the fixed look once; resized picks the font height and then runs updateState,
 * which an owner also calls after writing new ratios. The in-tune, near, far order is shared by
 * the style table, the ratio array and the Segment enum, so a change to one must be made in the
 * others.
 */
#include "pages/tuner/PitchStatsBar.h"

#include <cmath>

namespace
{
struct SegmentStyle
{
    const char* name;
    juce::uint32 background;
};

constexpr std::array<SegmentStyle, 3> segmentStyles{ {
    { "inTune", 0xcc33b233 },
    { "near", 0xcccc801a },
    { "far", 0xccb23333 },
} };

constexpr juce::uint32 textColour = 0xffc8c8c8;
constexpr juce::uint32 backgroundColour = 0xff1a1a1a;
constexpr float fontShareOfHeight = 0.6f;
} // namespace

PitchStatsBar::PitchStatsBar()
{
    // Square segments, so that the three read as one bar.
    lookAndFeel.labelCornerSize = 0.0f;

    for (size_t i = 0; i < segments.size(); ++i)
    {
        auto& label = segments[i];
        label.setName (segmentStyles[i].name);
        label.setLookAndFeel (&lookAndFeel);
        label.setEditable (false, false, false);
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::backgroundColourId, juce::Colour (segmentStyles[i].background));
        label.setColour (juce::Label::textColourId, juce::Colour (textColour));
        label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
        label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        label.setBorderSize ({});
        addAndMakeVisible (label);
    }
}

PitchStatsBar::~PitchStatsBar()
{
    for (auto& label : segments)
        label.setLookAndFeel (nullptr);
}

void PitchStatsBar::updateState()
{
    const float w = (float)getWidth();
    const int h = getHeight();
    if (w < 1.0f)
        return;

    const std::array<float, 3> ratios{ inTuneRatio, nearRatio, farRatio };
    std::array<float, 3> widths{ ratios[0] * w, ratios[1] * w, ratios[2] * w };
    // Dividing by the sum makes the segments fill the bar whatever the ratios add up to: at 300
    // pixels, ratios of 0.6, 0.6 and 0.3 give 180, 180 and 90, which the sum of 1.5 turns into
    // 120, 120 and 60. With three zero ratios the division is skipped and just the background
    // shows.
    const float sum = ratios[0] + ratios[1] + ratios[2];
    if (sum > 0.0f)
        for (auto& width : widths)
            width /= sum;

    // Each segment reaches a pixel under its left neighbour, so rounding never
    // leaves a gap between them.
    const std::array<float, 3> lefts{ 0.0f, widths[0] - 1.0f, widths[0] + widths[1] - 2.0f };
    // Gives back the pixels taken from the left edges, so the right edges stay true: widths of
    // 120, 120 and 60 start at 0, 119 and 238 and end at 120, 240 and 300.
    const std::array<float, 3> extra{ 0.0f, 1.0f, 2.0f };

    for (size_t i = 0; i < segments.size(); ++i)
    {
        auto& label = segments[i];
        const int x = juce::roundToInt (lefts[i]);
        const int width = juce::jmax (0, juce::roundToInt (lefts[i] + widths[i] + extra[i]) - x);
        label.setBounds (x, 0, width, h);

        // The text is the stored ratio, not the share: ratios that sum above 1
        // still read as the detector reported them.
        const bool showText = showPercent && width > minPercentWidth;
        label.setText (showText ? juce::String::formatted ("%2d%%", juce::roundToInt (ratios[i] * 100.0f))
                                : juce::String(),
                       juce::dontSendNotification);
    }
}

void PitchStatsBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void PitchStatsBar::resized()
{
    const float fontHeight = std::round (fontShareOfHeight * (float)getHeight());
    for (auto& label : segments)
        label.setFont (lookAndFeel.baseFont.withHeight (fontHeight));
    updateState();
}
