// MVXLookAndFeel: sliders, their text boxes and buttons.
#include "widgets/MVXLookAndFeel.h"

namespace
{
// Draws linear and rotary sliders, makes their text boxes and buttons, and divides the component
// between text box and track. JUCE asks getSliderLayout for the bounds first, works out pixel
// positions within them and passes these to the drawing methods. getSliderThumbRadius ties the two
// steps together: the layout keeps that much free at both ends of the track, and drawLinearSlider
// sizes the thumb by the same number. The two must go on using it alike, or the thumb may be
// clipped at the ends.
constexpr int popupBelowScreenY = 60; // sliders this close to the screen top show their value bubble below
constexpr float indicatorWidth = 3.0f;

bool isTwoValue (juce::Slider::SliderStyle s)
{
    return s == juce::Slider::TwoValueHorizontal || s == juce::Slider::TwoValueVertical;
}

bool isThreeValue (juce::Slider::SliderStyle s)
{
    return s == juce::Slider::ThreeValueHorizontal || s == juce::Slider::ThreeValueVertical;
}
} // namespace

// The three positions are pixel coordinates along the slider's axis, not proportions. Bars are
// filled rectangles and return early; the other styles get a rounded track with a thumb, pointers
// or both.
void MVXLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                       juce::Slider& slider)
{
    const float fx = (float)x, fy = (float)y, fw = (float)width, fh = (float)height;
    const bool horizontal = slider.isHorizontal();

    if (slider.isBar())
    {
        g.setColour (slider.findColour (juce::Slider::backgroundColourId));
        g.fillRect (juce::Rectangle<float> (fx, fy, fw, fh));
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        // A horizontal bar fills from the left edge to the value, a vertical one from the value
        // down to the bottom. With fy = 1, fh = 98 and the value at 30, the fill is 1 + 98 - 30 =
        // 69 high.
        g.fillRect (horizontal ? juce::Rectangle<float> (fx, fy + 0.5f, sliderPos - fx, fh - 1.0f)
                               : juce::Rectangle<float> (fx + 0.5f, sliderPos, fw - 1.0f, fy + fh - sliderPos));
        g.setColour (slider.findColour (juce::Slider::thumbColourId));
        // The indicator begins one pixel before the value, so its three pixels straddle the end of
        // the fill.
        g.fillRect (horizontal ? juce::Rectangle<float> (sliderPos - 1.0f, fy + 0.5f, indicatorWidth, fh - 1.0f)
                               : juce::Rectangle<float> (fx + 0.5f, sliderPos - 1.0f, fw - 1.0f, indicatorWidth));
        return;
    }

    const bool twoValue = isTwoValue (style), threeValue = isThreeValue (style);
    // A quarter of the size across the track, at most 10: a horizontal slider 24 high gets 6, and
    // one of 40 or more gets 10.
    const float trackWidth = juce::jmin (10.0f, horizontal ? fh * 0.25f : fw * 0.25f);
    const float middle = horizontal ? fy + fh * 0.5f : fx + fw * 0.5f;
    // Turns a position on the axis into a point on the track's centre line, so the code below
    // serves both directions.
    auto along = [&] (float pos)
    { return horizontal ? juce::Point<float> (pos, middle) : juce::Point<float> (middle, pos); };

    // A vertical track starts at the bottom, because y grows downwards while the value grows
    // upwards.
    const auto start = horizontal ? along (fx) : along (fy + fh);
    const auto end = horizontal ? along (fx + fw) : along (fy);
    const juce::PathStrokeType stroke (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path background;
    background.startNewSubPath (start);
    background.lineTo (end);
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (background, stroke);

    juce::Path value;
    // Two- and three-value sliders colour the stretch between minimum and maximum; the others
    // colour from the start of the track to the value.
    value.startNewSubPath (twoValue || threeValue ? along (minSliderPos) : start);
    value.lineTo (twoValue || threeValue ? along (maxSliderPos) : along (sliderPos));
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.strokePath (value, stroke);

    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);
    // A two-value slider has no current value to mark, only its two ends.
    if (!twoValue)
    {
        // The number serves as the full width of the circle. A horizontal slider 24 high gives
        // (int) 19.2 = 19, so the thumb reaches 9.5 pixels to either side of its position.
        const float diameter = (float)getSliderThumbRadius (slider);
        g.setColour (thumbColour);
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (along (sliderPos)));
    }

    if (twoValue || threeValue)
    {
        // The pointers stand beside the track as JUCE's own slider places them.
        const float size = trackWidth * 1.5f;
        const float sr = juce::jmin (trackWidth, (horizontal ? fh : fw) * 0.4f);
        if (horizontal)
        {
            // The minimum's pointer stands above the centre line and points down, the maximum's
            // stands below and points up, so both stay visible when the values meet. At a height
            // of 24 the size is 9: the upper one covers fy + 3 to fy + 12, the lower one fy + 12
            // to fy + 21.
            drawPointer (g, minSliderPos - sr, juce::jmax (0.0f, fy + fh * 0.5f - size), size, thumbColour, 2);
            drawPointer (g, maxSliderPos - trackWidth, juce::jmin (fy + fh - size, fy + fh * 0.5f), size, thumbColour,
                         4);
        }
        else
        {
            // Turned upright, the minimum's pointer stands at the left pointing right and the
            // maximum's at the right pointing left.
            drawPointer (g, juce::jmax (0.0f, fx + fw * 0.5f - size), minSliderPos - trackWidth, size, thumbColour, 1);
            drawPointer (g, juce::jmin (fx + fw - size, fx + fw * 0.5f), maxSliderPos - sr, size, thumbColour, 3);
        }
    }
}

void MVXLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                       float startAngle, float endAngle, juce::Slider& slider)
{
    const auto area = juce::Rectangle<int> (x, y, width, height).reduced (3).toFloat();
    const float radius = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f;
    const float line = juce::jmin (radius * 0.3f, 8.0f);
    const float arcRadius = radius - line / 2.0f;
    const float valueAngle = startAngle + position * (endAngle - startAngle);
    const auto centre = area.getCentre();
    const juce::PathStrokeType stroke (line, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path background;
    background.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour (findColour (juce::Slider::rotarySliderOutlineColourId));
    g.strokePath (background, stroke);

    // A disabled slider loses its value arc but keeps the thumb, so the setting can still be read.
    if (slider.isEnabled())
    {
        juce::Path value;
        value.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, valueAngle, true);
        g.setColour (findColour (juce::Slider::rotarySliderFillColourId));
        g.strokePath (value, stroke);
    }

    // JUCE measures arc angles clockwise from twelve o'clock, while cos and sin start at three
    // o'clock, hence the quarter turn. A value angle of 0 becomes -pi/2 and puts the thumb at the
    // top.
    const auto angle = valueAngle - juce::MathConstants<float>::halfPi;
    const juce::Point<float> thumb (centre.x + arcRadius * std::cos (angle), centre.y + arcRadius * std::sin (angle));
    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillEllipse (juce::Rectangle<float> (line * 2.0f, line * 2.0f).withCentre (thumb));
}

// Four fifths of the size across the track, cut to a whole number and limited to 30, which is
// reached at 38 pixels. Styles that are not horizontal go by the width.
int MVXLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    return juce::jmin (30, slider.isHorizontal() ? (int)(0.8f * (float)slider.getHeight())
                                                 : (int)(0.8f * (float)slider.getWidth()));
}

juce::Button* MVXLookAndFeel::createSliderButton (juce::Slider&, bool isIncrement)
{
    // TextButton shows its name as its text. The slider takes ownership of the button.
    auto* button = new juce::TextButton (isIncrement ? "+" : "-", juce::String());
    return button;
}

juce::Label* MVXLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // Set before the box is made so that the box takes it too; the colour
    // change rebuilds the box once more through the slider, which is harmless.
    if (slider.getSliderStyle() == juce::Slider::LinearBarVertical)
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);

    // The base class makes the label and gives it the slider's text box colours and centred text;
    // what follows overrides only part of that. The slider owns the result.
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    label->setKeyboardType (juce::TextInputTarget::numericKeyboard);
    label->setFont (baseFont.withHeight (16.0f * fontScale));
    // Long values are squeezed to half their width before they are cut short.
    label->setMinimumHorizontalScale (0.5f);

    // Only these cases leave the centred text: a box at the right, and on bars a box above or
    // below, where the text moves to the bar's top or bottom edge.
    const auto position = slider.getTextBoxPosition();
    if (position == juce::Slider::TextBoxRight)
        label->setJustificationType (juce::Justification::centredRight);
    else if (slider.isBar() && position == juce::Slider::TextBoxAbove)
        label->setJustificationType (juce::Justification::centredTop);
    else if (slider.isBar() && position == juce::Slider::TextBoxBelow)
        label->setJustificationType (juce::Justification::centredBottom);
    return label;
}

// The result is a set of allowed sides. Vertical sliders leave the choice of left or right to the
// bubble; the rest, rotary ones included, get a single side.
int MVXLookAndFeel::getSliderPopupPlacement (juce::Slider& slider)
{
    if (slider.isVertical())
        return juce::BubbleComponent::left | juce::BubbleComponent::right;
    return slider.getScreenY() < popupBelowScreenY ? juce::BubbleComponent::below : juce::BubbleComponent::above;
}

juce::Slider::SliderLayout MVXLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto position = slider.getTextBoxPosition();
    const int w = slider.getWidth(), h = slider.getHeight();
    const bool sideways = position == juce::Slider::TextBoxLeft || position == juce::Slider::TextBoxRight;
    const bool stacked = position == juce::Slider::TextBoxAbove || position == juce::Slider::TextBoxBelow;

    // Beside the track the box must leave it 30 pixels, above or below 15. With w = 100 and a
    // wanted width of 80, a box at the left gets 70. The inner jmax keeps the upper limit from
    // going below 0 on tiny sliders, as jlimit needs ordered limits.
    const int boxWidth = juce::jlimit (0, juce::jmax (0, sideways ? w - 30 : w), slider.getTextBoxWidth());
    const int boxHeight = juce::jlimit (0, juce::jmax (0, stacked ? h - 15 : h), slider.getTextBoxHeight());

    juce::Slider::SliderLayout layout;
    const juce::Rectangle<int> all (0, 0, w, h);

    if (position != juce::Slider::NoTextBox)
    {
        if (slider.isBar())
        {
            // On a bar the text lies over the bar itself, so the box covers it; the wanted box
            // size is not used here.
            layout.textBoxBounds = stacked ? juce::Rectangle<int> (0, 3, w, h - 6) : all;
        }
        else
        {
            // The box sits at the edge its position names and is centred along the other axis.
            // With w = 200 and a box 50 wide, TextBoxRight gives x = 150.
            const int bx = position == juce::Slider::TextBoxLeft    ? 0
                           : position == juce::Slider::TextBoxRight ? w - boxWidth
                                                                    : (w - boxWidth) / 2;
            const int by = position == juce::Slider::TextBoxAbove   ? 0
                           : position == juce::Slider::TextBoxBelow ? h - boxHeight
                                                                    : (h - boxHeight) / 2;
            layout.textBoxBounds = { bx, by, boxWidth, boxHeight };
        }
    }

    layout.sliderBounds = all;
    // A bar shares its area with the text box, so nothing is cut off for it but one pixel on each
    // side.
    if (slider.isBar())
    {
        layout.sliderBounds.reduce (1, 1);
        return layout;
    }

    // Each case takes the box's strip off the side where it was placed above, so box and track do
    // not overlap. NoTextBox leaves the bounds whole.
    switch (position)
    {
    case juce::Slider::TextBoxLeft:
        layout.sliderBounds.removeFromLeft (boxWidth);
        break;
    case juce::Slider::TextBoxRight:
        layout.sliderBounds.removeFromRight (boxWidth);
        break;
    case juce::Slider::TextBoxAbove:
        layout.sliderBounds.removeFromTop (boxHeight);
        break;
    case juce::Slider::TextBoxBelow:
        layout.sliderBounds.removeFromBottom (boxHeight);
        break;
    default:
        break;
    }

    // Keeps the ends of the track far enough in for the thumb. For a horizontal slider of 200 x 24
    // with a box of 50 at the right, 150 remain and the thumb is 19, so the track runs from 19 to
    // 131. Rotary sliders and the button style are neither horizontal nor vertical and keep their
    // full bounds.
    const int thumb = getSliderThumbRadius (slider);
    if (slider.isHorizontal())
        layout.sliderBounds.reduce (thumb, 0);
    else if (slider.isVertical())
        layout.sliderBounds.reduce (0, thumb);
    return layout;
}
