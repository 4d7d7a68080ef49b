// Hand-drawn vector pictures, made in a unit square and scaled to the icon's size.
#include "pages/tonegen/TonePlayTypeIcons.h"

#include <cmath>

namespace
{
constexpr int wheelType = 0, stringTunerType = 1, keyboardType = 2, gridType = 3;

struct IconSize
{
    int playType, width, height;
};
// A play type without an entry here gets no icon. A new type needs both an entry and its own case
// in createIcon, where the default draws the grid.
constexpr IconSize iconSizes[] = {
    { wheelType, 70, 70 },
    { stringTunerType, 60, 60 },
    { keyboardType, 60, 60 },
    { gridType, 70, 66 },
};

const juce::Colour ink = juce::Colours::white;

void drawWheel (juce::Graphics& g)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // sector is 15 degrees, half the width of one of the wheel's twelve sectors.
    constexpr float rim = 0.45f, hub = 0.17f, sector = pi / 12.0f;
    g.setColour (ink);
    juce::Path ring;
    ring.addEllipse (0.5f - rim, 0.5f - rim, 2 * rim, 2 * rim);
    g.strokePath (ring, juce::PathStrokeType (0.07f));

    for (int i = 0; i < 12; ++i)
    {
        // Angles run clockwise from the top, hence sine for x and minus cosine for y. The spokes
        // stand at 15, 45, 75 degrees and so on, which leaves one sector centred at the top for
        // the lit shape below.
        const float a = (float)i * 2.0f * sector + sector;
        g.drawLine (0.5f + hub * std::sin (a), 0.5f - hub * std::cos (a), 0.5f + rim * std::sin (a),
                    0.5f - rim * std::cos (a), 0.03f);
    }

    // The top sector lit, as a sounding note lights it on the wheel.
    juce::Path lit;
    lit.addCentredArc (0.5f, 0.5f, rim, rim, 0.0f, -sector, sector, true);
    // Runs back along the hub without starting a new sub-path, so a straight edge joins it to the
    // end of the outer arc and closing the path adds the other edge. As a new sub-path it would
    // not bound the sector together with the rim.
    lit.addCentredArc (0.5f, 0.5f, hub, hub, 0.0f, sector, -sector, false);
    lit.closeSubPath();
    g.fillPath (lit);

    // The disc's radius is 0.13, which leaves a ring of 0.04 between it and the lit sector.
    g.fillEllipse (0.5f - hub + 0.04f, 0.5f - hub + 0.04f, 2 * (hub - 0.04f), 2 * (hub - 0.04f));
}

void drawStrings (juce::Graphics& g)
{
    constexpr int strings = 4;
    constexpr float left = 0.2f, spacing = 0.2f, nut = 0.3f, bottom = 0.94f, peg = 0.07f;
    g.setColour (ink);
    g.fillRoundedRectangle (0.1f, nut - 0.03f, 0.8f, 0.06f, 0.02f);
    for (int s = 0; s < strings; ++s)
    {
        const float x = left + spacing * (float)s;
        g.drawLine (x, nut, x, bottom, 0.03f + 0.01f * (float)(strings - 1 - s)); // thicker strings sound lower
        // Alternating heights set neighbouring pegs apart; the lower ones end at 0.24, clear of
        // the nut, whose top is at 0.27.
        const float pegY = s % 2 == 0 ? 0.1f : 0.17f;
        g.fillEllipse (x - peg, pegY - peg, 2 * peg, 2 * peg);
    }
}

void drawKeyboard (juce::Graphics& g, juce::Image& image)
{
    constexpr int whiteKeys = 7;
    constexpr float top = 0.12f, bottom = 0.88f, left = 0.06f, width = 0.88f, gap = 0.018f;
    constexpr float keyWidth = width / whiteKeys;
    g.setColour (ink);
    for (int k = 0; k < whiteKeys; ++k)
        g.fillRoundedRectangle (left + keyWidth * (float)k + gap, top, keyWidth - 2 * gap, bottom - top, 0.02f);

    // The black keys are cut out of the white ones, so they read dark whatever
    // colour the icon is tinted.
    constexpr int blackAfter[] = { 0, 1, 3, 4, 5 }; // white keys a black key follows (C D  F G A)
    // Image::clear works in pixels and ignores the transform set on the Graphics, so the
    // unit-square rectangles have to be scaled by hand.
    const auto scale = juce::AffineTransform::scale ((float)image.getWidth(), (float)image.getHeight());
    for (int k : blackAfter)
    {
        // Centres a key 0.64 of a white key wide on the border after white key k. For k = 0 in a
        // 60 pixel icon it spans about 8.7 to 13.6, which the integer container rounds outwards to
        // columns 8 to 13.
        const float x = left + keyWidth * (float)(k + 1) - keyWidth * 0.32f;
        juce::Rectangle<float> key (x, top, keyWidth * 0.64f, (bottom - top) * 0.58f);
        image.clear (key.transformedBy (scale).getSmallestIntegerContainer());
    }
}

void drawGrid (juce::Graphics& g)
{
    constexpr int columns = 4, rows = 3;
    constexpr float margin = 0.06f, gap = 0.06f;
    // What the margins and gaps leave is shared out: (1 - 0.12 - 0.18) / 4 = 0.175 for a pad's
    // width.
    constexpr float padW = (1.0f - 2 * margin - (columns - 1) * gap) / columns;
    constexpr float padH = (1.0f - 2 * margin - (rows - 1) * gap) / rows;
    g.setColour (ink);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            // One pad lit and the others outlined, as the grid shows a played pad.
            const juce::Rectangle<float> pad (margin + (float)c * (padW + gap), margin + (float)r * (padH + gap), padW,
                                              padH);
            // The outlined pads are drawn in by 0.015, half their line thickness, so that their
            // outer edges match the size of the filled one.
            if (r == 1 && c == 2)
                g.fillRoundedRectangle (pad, 0.04f);
            else
                g.drawRoundedRectangle (pad.reduced (0.015f), 0.04f, 0.03f);
        }
}
} // namespace

// The empty rectangle for an unlisted type makes createIcon return a null image, which callers can
// detect with isValid().
juce::Rectangle<int> TonePlayTypeIcons::getIconBounds (int playType)
{
    for (const auto& size : iconSizes)
        if (size.playType == playType)
            return { size.width, size.height };
    return {};
}

juce::Image TonePlayTypeIcons::createIcon (int playType)
{
    const auto bounds = getIconBounds (playType);
    if (bounds.isEmpty())
        return {};

    // The last argument clears the image, so whatever is not drawn on stays transparent.
    juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
    {
        // The inner block ends the Graphics, and with it the drawing, before the image is
        // returned.
        juce::Graphics g (image);
        // Width and height scale separately, so the grid's 70 by 66 icon is slightly squashed,
        // line thickness included.
        g.addTransform (juce::AffineTransform::scale ((float)bounds.getWidth(), (float)bounds.getHeight()));
        switch (playType)
        {
        case wheelType:
            drawWheel (g);
            break;
        case stringTunerType:
            drawStrings (g);
            break;
        case keyboardType:
            drawKeyboard (g, image);
            break;
        default:
            drawGrid (g);
            break;
        }
    }
    return image;
}
