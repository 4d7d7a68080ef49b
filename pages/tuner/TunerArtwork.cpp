/*
 * Draws smiles, thinking faces and the colour scale from fractions of a given square, so the
 * artwork scales with it. The helper at turns fractions into coordinates, and fillEye builds on it
 * for eyes and pupils. Faces are layered from the back: purple disk, optional green half, outline,
 * then features.
 */
#include "pages/tuner/TunerArtwork.h"

namespace
{
using L = TunerArtwork::SmileLayout;

juce::Point<float> at (juce::Rectangle<float> square, float fx, float fy)
{
    // For a square at (10, 20) with side 200, the fractions (0.5, 0.25) give (110, 70); y grows
    // downwards.
    return { square.getX() + fx * square.getWidth(), square.getY() + fy * square.getHeight() };
}

void fillEye (juce::Graphics& g, juce::Rectangle<float> square, float fx, float fy, float fw, float fh)
{
    const auto centre = at (square, fx, fy);
    // fw and fh are full diameters, not radii, and the fill takes whatever colour the caller has
    // set.
    g.fillEllipse (juce::Rectangle<float> (fw * square.getWidth(), fh * square.getHeight()).withCentre (centre));
}

// Thinking faces: eyes glancing up to one side, one brow raised, a slanted mouth.
struct ThinkingLayout
{
    static constexpr float eyeLeftX = 0.37f, eyeRightX = 0.64f, eyeY = 0.40f, eyeWidth = 0.10f, eyeHeight = 0.15f;
    static constexpr float pupilShiftX = 0.02f, pupilShiftY = -0.03f, pupilSize = 0.045f;
    static constexpr float line = 0.045f; // stroke width of brows and mouth
};

void drawThinkingFeatures (juce::Graphics& g, juce::Rectangle<float> s)
{
    using T = ThinkingLayout;
    const juce::PathStrokeType stroke (T::line * s.getWidth(), juce::PathStrokeType::curved,
                                       juce::PathStrokeType::rounded);
    for (auto x : { T::eyeLeftX, T::eyeRightX })
    {
        g.setColour (juce::Colours::white);
        fillEye (g, s, x, T::eyeY, T::eyeWidth, T::eyeHeight);
        g.setColour (juce::Colours::black);
        // The pupil goes over the white, shifted right and up: the left one is centred at (0.39,
        // 0.37). Black stays set for the strokes below.
        fillEye (g, s, x + T::pupilShiftX, T::eyeY + T::pupilShiftY, T::pupilSize * 1.4f, T::pupilSize * 2.0f);
    }

    juce::Path brows;
    brows.startNewSubPath (at (s, 0.29f, 0.26f));
    brows.lineTo (at (s, 0.44f, 0.27f));
    // A new sub-path keeps the two brows apart within a single stroke call.
    brows.startNewSubPath (at (s, 0.57f, 0.22f));
    // The curve peaks halfway between its ends and its control point, at y = (0.22 + 0.16) / 2 =
    // 0.19, above the nearly flat left brow.
    brows.quadraticTo (at (s, 0.65f, 0.16f), at (s, 0.73f, 0.22f));
    g.strokePath (brows, stroke);

    juce::Path mouth;
    mouth.startNewSubPath (at (s, 0.38f, 0.72f));
    mouth.quadraticTo (at (s, 0.50f, 0.69f), at (s, 0.64f, 0.66f));
    g.strokePath (mouth, stroke);
}
} // namespace

void TunerArtwork::drawSmile (juce::Graphics& g, juce::Rectangle<float> s, Smile smile)
{
    g.setColour (juce::Colours::black);
    for (auto x : { L::eyeLeftX, L::eyeRightX })
        fillEye (g, s, x, L::eyeY, L::eyeWidth, L::eyeHeight);

    juce::Path mouth;
    if (smile == Smile::closed)
    {
        // A quadratic through its control point's midway: the control sits twice as
        // far below the corners as the lowest point of the curve.
        const float controlY = 2.0f * L::closedLowY - L::cornerY;
        mouth.startNewSubPath (at (s, L::cornerLeftX, L::cornerY));
        // With the corners at 0.58 and the lowest point at 0.74, controlY is 0.90, and the middle
        // of the curve lies at (0.58 + 0.90) / 2 = 0.74.
        mouth.quadraticTo (at (s, 0.5f, controlY), at (s, L::cornerRightX, L::cornerY));
        g.strokePath (mouth, juce::PathStrokeType (L::closedWidth * s.getWidth(), juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
        return;
    }

    // A cubic whose two controls sit 4/3 of the depth below the line reaches the
    // lowest point at its middle.
    const float controlY = L::openTopY + 4.0f / 3.0f * (L::openLowY - L::openTopY);
    mouth.startNewSubPath (at (s, L::openLeftX, L::openTopY));
    mouth.lineTo (at (s, L::openRightX, L::openTopY));
    // Runs back from right to left. Here controlY is about 0.883, so the middle lies at 0.25 *
    // 0.55 + 0.75 * 0.883, or about 0.80.
    mouth.cubicTo (at (s, L::openRightX - 0.03f, controlY), at (s, L::openLeftX + 0.03f, controlY),
                   at (s, L::openLeftX, L::openTopY));
    mouth.closeSubPath();
    g.fillPath (mouth);
}

void TunerArtwork::drawFace (juce::Graphics& g, juce::Rectangle<float> s, Face face)
{
    g.setColour (juce::Colour (thinkingPurple));
    g.fillEllipse (s);

    if (face != Face::thinking)
    {
        // Restores the clip at the end of this block; otherwise the outline and features would be
        // cut to the green half.
        juce::Graphics::ScopedSaveState state (g);
        const auto half =
            face == Face::greenLeft ? s.withWidth (s.getWidth() / 2.0f) : s.withTrimmedLeft (s.getWidth() / 2.0f);
        // A path can clip at a fraction of a pixel, such as 22.5 for a face 45 wide, where the
        // rectangle overload takes integers.
        juce::Path clip;
        clip.addRectangle (half);
        g.reduceClipRegion (clip);
        g.setColour (juce::Colour (faceGreen));
        g.fillEllipse (s);
    }

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // The line is centred on the ellipse, so insetting by half its width puts its outer edge on
    // the edge of the face.
    g.drawEllipse (s.reduced (0.01f * s.getWidth()), 0.02f * s.getWidth());
    drawThinkingFeatures (g, s);
}

void TunerArtwork::drawColourScale (juce::Graphics& g, juce::Rectangle<float> s, float opacity)
{
    const auto centre = s.getCentre();
    juce::ColourGradient scale (juce::Colours::lime, centre, juce::Colours::red,
                                centre.translated (s.getWidth() / 2.0f, 0.0f), true);
    // Lime at both 0 and 0.25 keeps the centre flat, and the stop just beyond makes a sharp edge
    // to yellow. At a width of 200 the green radius is 25.
    scale.addColour (scaleGreenShare, juce::Colours::lime);
    scale.addColour (scaleGreenShare + 0.001, juce::Colours::yellow);
    g.setGradientFill (scale);
    // Must come after the gradient is set, since a new fill brings its own opacity.
    g.setOpacity (opacity);
    g.fillEllipse (s);
}
