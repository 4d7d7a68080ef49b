// MVXLookAndFeel: text, toggle and icon buttons.
#include "widgets/KavoDrawableButton.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
// Paints text, toggle and icon buttons in place of JUCE's own drawing. Plain text buttons go
// through the aligned variant with centred text, so both share one set of indents and colours; a
// toggle button draws its box through drawTickBox and then its text beside it. Icon buttons are
// painted in layers, background, mouse overlay, outline and label, with labelPlaceFor turning the
// layout style into the label's place. The icon itself is not painted here, since
// juce::DrawableButton holds it as a child component. Nothing is kept between calls.
constexpr float drawableCorner = 6.0f;
constexpr juce::uint32 disabledTick = 0xff808080;

// Where an icon button's label goes, for the layouts that have one.
enum class LabelPlace
{
    none,
    below, // image above the label
    above, // image below the label
    right, // image left of the label
    left   // image right of the label
};

// A plain int lets one switch take the styles of two enums, JUCE's and KavoDrawableButton's. A
// style that is not listed yields none, and the button is then drawn without a label.
LabelPlace labelPlaceFor (int style)
{
    switch (style)
    {
    case juce::DrawableButton::ImageAboveTextLabel:
        return LabelPlace::below;
    case KavoDrawableButton::ImageBelowTextLabel:
        return LabelPlace::above;
    case KavoDrawableButton::ImageLeftOfTextLabel:
        return LabelPlace::right;
    case KavoDrawableButton::ImageRightOfTextLabel:
        return LabelPlace::left;
    default:
        return LabelPlace::none;
    }
}
} // namespace

void MVXLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawButtonTextWithAlignment (g, button, juce::Justification::centred);
}

void MVXLookAndFeel::drawButtonTextWithAlignment (juce::Graphics& g, juce::TextButton& button,
                                                  juce::Justification justification)
{
    const int w = button.getWidth(), h = button.getHeight();
    auto font = getTextButtonFont (button, h);
    g.setFont (font);
    g.setColour (
        button
            .findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
            .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // The vertical indent is 30% of the height but at most 4 pixels, so low buttons keep room for
    // their text: 3 at a height of 10, 4 at 24.
    const int yIndent = juce::jmin (4, juce::roundToInt (h * 0.3));
    const int cornerSize = juce::jmin (w, h) / 2;
    const int fontPart = juce::roundToInt (font.getHeight() * 0.3f);
    // A side joined to a neighbouring button gets a smaller indent, as it has no rounded corner to
    // clear. With an 80 x 24 button and a font height of 20, cornerSize is 12 and fontPart 6: a
    // free side gets min (6, 2 + 6) = 6, a connected one min (6, 2 + 3) = 5.
    const int leftIndent = juce::jmin (fontPart, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontPart, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = w - leftIndent - rightIndent;

    // On a very narrow button the indents can use up the whole width, and the text is then
    // skipped. Otherwise it may take two lines and shrink to 70% of its width.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, h - 2 * yIndent, justification, 2,
                          0.7f);
}

void MVXLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isOver, bool isDown)
{
    // Text height follows the button up to 15, then grows by fontScale, and the box is a tenth
    // larger than the text. A height of 24 at scale 1 gives text 15 and a box of 16.5 placed at y
    // = 3.75.
    const float size = juce::jmin ((float)button.getHeight() * 0.75f, 15.0f) * fontScale;
    const float tick = size * 1.1f;

    drawTickBox (g, button, 4.0f, ((float)button.getHeight() - tick) * 0.5f, tick, tick, button.getToggleState(),
                 button.isEnabled(), isOver, isDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (baseFont.withHeight (size));
    // setOpacity alters the colour that is current, so it has to come after setColour.
    if (!button.isEnabled())
        g.setOpacity (0.5f);

    // The text starts clear of the box, which begins at x = 4: a box of 16.5 ends at 20.5 and the
    // text begins at 26. The width leaves 2 pixels free at the right.
    g.drawFittedText (button.getButtonText(), (int)tick + 10, 0, button.getWidth() - (int)tick - 12, button.getHeight(),
                      juce::Justification::centredLeft, 10);
}

void MVXLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                  bool ticked, bool isEnabled, bool, bool)
{
    g.setColour (component.findColour (juce::TextEditor::focusedOutlineColourId));
    // The box is a square of side w centred in the height h, so a taller area moves it without
    // stretching it.
    g.drawRect (juce::Rectangle<float> (x, y + (h - w) * 0.5f, w, w), 1.0f);

    if (!ticked)
        return;

    // A check mark laid out on a 9 x 9 grid.
    juce::Path tick;
    tick.startNewSubPath (1.5f, 3.0f);
    tick.lineTo (3.0f, 6.0f);
    tick.lineTo (6.0f, 0.0f);
    // Scaling comes first and the shift second, so the offset of 2 and 1 stays in pixels at any
    // size. With w = h = 18 the lowest point (3, 6) becomes (6, 12) and then (8, 13).
    tick.applyTransform (juce::AffineTransform::scale (w / 9.0f, h / 9.0f).translated (x + 2.0f, y + 1.0f));

    g.setColour (isEnabled ? component.findColour (juce::ToggleButton::tickColourId) : juce::Colour (disabledTick));
    g.strokePath (tick, juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void MVXLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool isOver, bool isDown)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const int w = button.getWidth(), h = button.getHeight();
    const bool on = button.getToggleState();

    g.setColour (
        button.findColour (on ? juce::DrawableButton::backgroundOnColourId : juce::DrawableButton::backgroundColourId));
    g.fillRoundedRectangle (bounds, drawableCorner);

    if (isOver || isDown)
    {
        // Pressed takes precedence over mouse-over, so only one overlay is laid on the background.
        g.setColour (findColour (isDown ? drawableDownColourId : drawableOverColourId));
        g.fillRoundedRectangle (bounds, drawableCorner);
    }

    const auto place = labelPlaceFor (KavoDrawableButton::getLayoutStyle (button));
    const bool beside = place == LabelPlace::left || place == LabelPlace::right;

    if (beside)
    {
        g.setColour (findColour (drawableOutlineColourId));
        g.drawRoundedRectangle (bounds, drawableCorner, 1.0f);
    }

    if (place == LabelPlace::none)
        return;

    // Beside the image this is only the font height, as the label may use nearly the full button
    // height. Above or below, it is also the height of the label's band: 8 on a button 40 high,
    // and 14 at most.
    const int labelHeight =
        beside ? juce::jmin (juce::roundToInt (h * 0.8), 14) : juce::jmin (juce::roundToInt (h * 0.2), 14);
    // A button only a pixel or two high rounds to 0 in the stacked layouts, which leaves no band
    // to draw in.
    if (labelHeight < 1)
        return;
    // Used by the side layouts alone: the share of the width that the image leaves over, at least
    // 20 pixels. For w = 100 and an image fraction of 0.4 the label is 60 wide, and on the right
    // it starts at 100 - 60 - 4 = 36.
    const int labelWidth =
        juce::jmax (20, juce::roundToInt ((float)w * (1.0f - KavoDrawableButton::getImageFraction (button))));

    g.setFont (baseFont.withHeight ((float)labelHeight * fontScale));
    g.setColour (button.findColour (on ? juce::DrawableButton::textColourOnId : juce::DrawableButton::textColourId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.4f));

    const auto& text = button.getButtonText();
    switch (place)
    {
    case LabelPlace::below:
        g.drawFittedText (text, 2, h - labelHeight - 1, w - 4, labelHeight, juce::Justification::centred, 1);
        break;
    case LabelPlace::above:
        g.drawFittedText (text, 2, 1, w - 4, labelHeight, juce::Justification::centred, 1);
        break;
    case LabelPlace::right:
        g.drawFittedText (text, w - labelWidth - 4, 1, labelWidth, h - 2, juce::Justification::centred, 2, 0.6f);
        break;
    case LabelPlace::left:
        g.drawFittedText (text, 2, 1, labelWidth, h - 2, juce::Justification::centred, 2, 0.6f);
        break;
    case LabelPlace::none:
        break;
    }
}
