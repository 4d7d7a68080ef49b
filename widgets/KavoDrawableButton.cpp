/*
 * Extends juce::DrawableButton with a background drawable and further image and label layouts. It
 * keeps two styles: the base gets one it knows, while layoutStyle holds the one that
 * getImageBounds() lays the image out by. The static getters accept a plain DrawableButton too, so
 * drawing code can treat both kinds alike.
 */
#include "widgets/KavoDrawableButton.h"

namespace
{
bool isExtraStyle (int style)
{
    return style == KavoDrawableButton::ImageBelowTextLabel || style == KavoDrawableButton::ImageLeftOfTextLabel ||
           style == KavoDrawableButton::ImageRightOfTextLabel;
}

// The JUCE base is given a style of its own range: for the kit's layouts it
// only has to centre the image in the bounds computed here, as for ImageFitted.
juce::DrawableButton::ButtonStyle baseStyleFor (int style)
{
    if (style >= juce::DrawableButton::ImageFitted && style <= juce::DrawableButton::ImageStretched)
        return static_cast<juce::DrawableButton::ButtonStyle> (style);
    return juce::DrawableButton::ImageFitted;
}
} // namespace

KavoDrawableButton::KavoDrawableButton (const juce::String& name, juce::DrawableButton::ButtonStyle style)
    : KavoDrawableButton (name, static_cast<int> (style))
{
}

// One of the kit's own styles is ImageFitted in the base only; a value unknown to both ranges
// becomes ImageFitted in layoutStyle as well.
KavoDrawableButton::KavoDrawableButton (const juce::String& name, int style)
    : juce::DrawableButton (name, baseStyleFor (style))
    , layoutStyle (isExtraStyle (style) ? style : static_cast<int> (baseStyleFor (style)))
{
}

KavoDrawableButton::~KavoDrawableButton() = default;

int KavoDrawableButton::getLayoutStyle (const juce::DrawableButton& button)
{
    if (auto* kavo = dynamic_cast<const KavoDrawableButton*> (&button))
        return kavo->getLayoutStyle();
    return static_cast<int> (button.getStyle());
}

float KavoDrawableButton::getImageFraction (const juce::DrawableButton& button)
{
    if (auto* kavo = dynamic_cast<const KavoDrawableButton*> (&button))
        return kavo->imageFraction;
    return 0.75f;
}

void KavoDrawableButton::paint (juce::Graphics& g)
{
    // Drawn first so that the base's painting lies on top.
    if (backgroundDrawable != nullptr)
        backgroundDrawable->drawWithin (g, getLocalBounds().toFloat(), backgroundPlacement, 1.0f);
    juce::DrawableButton::paint (g);
}

juce::Rectangle<float> KavoDrawableButton::getImageBounds() const
{
    const int w = getWidth(), h = getHeight();
    if (layoutStyle == ImageStretched)
        return juce::Rectangle<int> (0, 0, w, h).toFloat();

    // The cap of 30% a side keeps small buttons from losing their image: at width 10 and an edge
    // indent of 5, the indent is 3 and 4 pixels remain.
    auto indentX = juce::jmin (juce::roundToInt (w * 0.3), getEdgeIndent());
    auto indentY = juce::jmin (juce::roundToInt (h * 0.3), getEdgeIndent());
    juce::Rectangle<int> area (0, 0, w, h);

    switch (layoutStyle)
    {
    case ImageAboveTextLabel:
        area.setHeight (h - juce::jmin (juce::roundToInt (h * 0.2), 14));
        break;
    case ImageOnButtonBackground:
    case ImageOnButtonBackgroundOriginalSize:
        // Centres the image at its fraction unless the edge indent is larger: 0.5 of width 100
        // gives 25 a side.
        indentX = juce::jmax (indentX, juce::roundToInt ((1.0f - imageFraction) * 0.5f * (float)w));
        indentY = juce::jmax (indentY, juce::roundToInt ((1.0f - imageFraction) * 0.5f * (float)h));
        break;
    case ImageBelowTextLabel:
    {
        // The label's band stops growing at 14 pixels: height 40 gives 10, height 80 gives 14.
        auto band = juce::jmin (juce::roundToInt (h * 0.25), 14);
        area = { 0, band, w, h - band };
        break;
    }
    case ImageLeftOfTextLabel:
        area.setWidth (w - juce::roundToInt ((float)w * (1.0f - imageFraction)));
        break;
    case ImageRightOfTextLabel:
    {
        // At width 200 and fraction 0.75 the label takes the left 50 and the image area the other
        // 150.
        auto label = juce::roundToInt ((float)w * (1.0f - imageFraction));
        area = { label, 0, w - label, h };
        break;
    }
    default:
        break;
    }

    // The indents come from the full size but apply to the reduced area, so they can exceed it: an
    // area 25 wide with indents of 15 is held at 0.
    return juce::Rectangle<int> (indentX + area.getX(), indentY + area.getY(),
                                 juce::jmax (0, area.getWidth() - 2 * indentX),
                                 juce::jmax (0, area.getHeight() - 2 * indentY))
        .toFloat();
}
