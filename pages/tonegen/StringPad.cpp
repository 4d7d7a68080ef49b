/*
 * Draws one pad in layers: background, highlight shapes, then the picture and the name, which as
 * child components are painted after the pad itself. resized rebuilds the three shape paths from
 * the pad's size, while paint picks among them by opacity. Fills and opacities are set from
 * outside, followed by a repaint.
 */
#include "pages/tonegen/StringPad.h"

namespace
{
struct PadLayout
{
    float sideInset = 5.0f; // the highlight shapes keep this far from the pad's sides
    float top = 20.0f;      // below the name
    float bodyCorner = 4.0f;
    float bandShare = 0.4f; // of the shapes' height, for the top and bottom bands
    float labelFontHeight = 18.0f;
};
constexpr PadLayout layout;
} // namespace

StringPad::StringPad()
{
    setInterceptsMouseClicks (false, false);

    nameLabel.setText (TRANS ("Empty"), juce::dontSendNotification);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (labelColour));
    nameLabel.setJustificationType (juce::Justification::centredTop);
    nameLabel.setFont (juce::Font (layout.labelFontHeight, juce::Font::plain));
    nameLabel.setInterceptsMouseClicks (false, false);

    stringImage.setImagePlacement (
        juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize));
    stringImage.setInterceptsMouseClicks (false, false);

    // Only the fills show; no outline is drawn around a highlight.
    for (auto* shape : { &topShape, &bottomShape, &bodyShape })
        shape->setStrokeThickness (0.0f);

    addAndMakeVisible (stringImage);
    addAndMakeVisible (nameLabel);
}

void StringPad::resized()
{
    const float w = (float)getWidth() - 2.0f * layout.sideInset;
    const float h = (float)getHeight() - layout.top;
    // For a pad of 100 by 520, w is 90, h 500 and band 200: the top band covers y 20 to 220 and
    // the bottom one 320 to 520, leaving the middle free.
    const float band = layout.bandShare * h;
    const float x = layout.sideInset;

    juce::Path body;
    body.addRoundedRectangle (x, layout.top, w, h, layout.bodyCorner);
    bodyShape.setPath (body);

    juce::Path top;
    // The flags round only the lower corners, so the band ends in a curve towards the middle; the
    // bottom band mirrors this.
    top.addRoundedRectangle (x, layout.top, w, band, w / 2.0f, w / 2.0f, false, false, true, true);
    topShape.setPath (top);

    juce::Path bottom;
    bottom.addRoundedRectangle (x, (float)getHeight() - band, w, band, w / 2.0f, w / 2.0f, true, true, false, false);
    bottomShape.setPath (bottom);
}

void StringPad::paint (juce::Graphics& g)
{
    g.fillAll (selected ? selectedBackgroundColour : backgroundColour);
    const std::pair<const juce::DrawablePath*, float> layers[] = { { &bottomShape, bottomOpacity },
                                                                   { &topShape, topOpacity },
                                                                   { &bodyShape, bodyOpacity } };
    // Later layers cover earlier ones; shapes at opacity 0 are skipped.
    for (const auto& [shape, opacity] : layers)
        if (opacity > 0.0f)
            shape->draw (g, opacity);
}
