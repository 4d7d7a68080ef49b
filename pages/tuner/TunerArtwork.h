#pragma once

#include <juce_graphics/juce_graphics.h>

/** The artwork of the target display, drawn as paths into any square: the
    closed and the open (laughing) smile as black features on transparent, the
    purple out-of-tune ("thinking") face, the two thinking faces whose left or
    right half is green, and the radial colour scale.

    Positions are fractions of the square, listed here so that the drawing and
    the checks of rendered images agree on them. */
class TunerArtwork
{
public:
    enum class Smile
    {
        closed,
        open
    };

    enum class Face
    {
        thinking,   // all purple
        greenLeft,  // the left half green: a flat note on its way in
        greenRight, // the right half green: a sharp note on its way in
    };

    /** The smile for how long the note has been held in tune (0..1): closed up to half
        of the hold time, open after it. */
    static constexpr Smile smileFor (float holdAmount) noexcept
    {
        return holdAmount <= 0.5f ? Smile::closed : Smile::open;
    }

    static void drawSmile (juce::Graphics&, juce::Rectangle<float> square, Smile);
    static void drawFace (juce::Graphics&, juce::Rectangle<float> square, Face);
    static void drawColourScale (juce::Graphics&, juce::Rectangle<float> square, float opacity);

    struct SmileLayout
    {
        static constexpr float eyeLeftX = 0.35f, eyeRightX = 0.65f, eyeY = 0.38f;
        static constexpr float eyeWidth = 0.09f, eyeHeight = 0.14f;
        // Closed: a curve from the two corners down through (0.5, closedLowY).
        static constexpr float cornerLeftX = 0.27f, cornerRightX = 0.73f, cornerY = 0.58f;
        static constexpr float closedLowY = 0.74f, closedWidth = 0.05f;
        // Open: a filled mouth from the line at openTopY down to openLowY.
        static constexpr float openLeftX = 0.24f, openRightX = 0.76f, openTopY = 0.55f, openLowY = 0.80f;
    };

    static constexpr juce::uint32 thinkingPurple = 0xff9b4fd6;
    static constexpr juce::uint32 faceGreen = 0xff33cc33;
    /** The scale is green out to this share of its radius, then runs from yellow to red. */
    static constexpr float scaleGreenShare = 0.25f;
};
