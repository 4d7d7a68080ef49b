// The two picture presentations of the animated beat display: the tapping
// sneakers and the clapping hands. The pictures are image children drawn at the
// size they are shown; the frames only move them through transforms.
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "pages/metronome/MetronomeAnimatedDisplayGeometry.h"
#include "pages/metronome/MetronomeDisplayPictures.h"

#include <cmath>

using displaygeometry::paintShape;
using displaygeometry::roundedRectangle;
using Pictures = MetronomeDisplayPictures;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** The sneaker's tilt at mid-beat shrinks as the beats get faster. */
float tiltAmplitude (double bpm)
{
    if (bpm <= 100.0)
        return pi / 5.0f;
    if (bpm <= 140.0)
        return 3.0f * pi / 20.0f;
    return pi / 10.0f;
}

/** How far the watch hand swings away from the other, as a share of the height. */
float handReach (double bpm)
{
    if (bpm > 140.0)
        return 0.04f;
    if (bpm > 100.0)
        return 0.06f;
    return 0.08f;
}

void setImageOfSize (juce::ImageComponent& c, juce::Image image)
{
    if (c.getImage() != image)
        c.setImage (image);
}
} // namespace

float MetronomeAnimatedDisplay::shoeTiltAmplitude (double bpm)
{
    return tiltAmplitude (bpm);
}

//==============================================================================
void MetronomeAnimatedDisplay::updateShoeSizes()
{
    const auto x0 = (float)area.getX(), y0 = (float)area.getY();
    const auto w = (float)area.getWidth(), h = (float)area.getHeight();
    const float sh = 0.65f * h;
    const float sw = sh * (Pictures::sneakerWidth / Pictures::sneakerHeight);
    const float gap = 0.04f * h;
    const auto bounds = juce::Rectangle<float> (x0 + (w - sw) / 2.0f, y0 + h - sh - gap, sw, sh).toType<int>();

    for (auto* shoe : { &sneaker, &mirroredSneaker })
    {
        shoe->setTransform ({});
        shoe->setBounds (bounds);
    }
    setImageOfSize (sneaker, Pictures::sneaker (false, bounds.getWidth(), bounds.getHeight()));
    setImageOfSize (mirroredSneaker, Pictures::sneaker (true, bounds.getWidth(), bounds.getHeight()));

    // Each sneaker turns on the bottom of its heel, or on its toe when the heel taps.
    const bool heelTaps = shoeHeelTap && !shoePair;
    const auto left = (float)bounds.getX(), top = (float)bounds.getY();
    const auto width = (float)bounds.getWidth(), height = (float)bounds.getHeight();
    shoePivot = { left + (heelTaps ? 0.8f : 0.02f) * width, top + 0.98f * height };
    mirroredShoePivot = { left + (heelTaps ? 0.2f : 0.98f) * width, top + 0.98f * height };
}

void MetronomeAnimatedDisplay::updateShoePositions()
{
    const auto x0 = (float)area.getX(), y0 = (float)area.getY();
    const auto w = (float)area.getWidth(), h = (float)area.getHeight();
    alphas.wiper = 0.9f;

    const float amplitude = tiltAmplitude (tempo);
    // Peaks at mid-beat and is back at rest exactly on the beat.
    const float tilt = idle ? 0.0f : amplitude * (-0.5f * std::sin (pi * beatPhase));
    const bool flashing = !idle && flashEnvelope (beatPhase, 1.0f) < 1.0f;
    const auto floorColour = juce::Colour (idle       ? Palette::shoeGrey
                                           : flashing ? Palette::shoeGreen
                                                      : Palette::restingBlue);
    wiperBar.setStrokeType (juce::PathStrokeType (1.0f));

    if (!shoePair)
    {
        auto& shown = shoeMirrored ? mirroredSneaker : sneaker;
        auto& other = shoeMirrored ? sneaker : mirroredSneaker;
        shown.setAlpha (idle ? 0.6f : 1.0f);
        other.setAlpha (0.0f);
        other.setTransform ({});
        // The plain sneaker lifts its toe with a counter-clockwise turn, the mirrored
        // one with a clockwise turn; a heel tap turns the other way round the toe.
        const float angle = (shoeMirrored != shoeHeelTap) ? -tilt : tilt;
        const auto pivot = shoeMirrored ? mirroredShoePivot : shoePivot;
        shown.setTransform (juce::AffineTransform::rotation (angle, pivot.x, pivot.y));

        wiperBar.setPath (roundedRectangle ({ x0 + 0.04f * h, y0 + h - 0.04f * h, w - 0.08f * h, 0.04f * h }, 6.0f));
        paintShape (wiperBar, floorColour);
        alphas.wiper = idle ? 0.8f : 1.0f;
        return;
    }

    // The pair: two smaller sneakers on a stage, tapping on alternate beats.
    sneaker.setAlpha (1.0f);
    mirroredSneaker.setAlpha (1.0f);
    const float rest = pi / 16.0f;
    const float plainAngle = direction ? tilt + rest : rest;
    const float mirroredAngle = direction ? -rest : -(tilt + rest);
    auto placed = [h] (float angle, juce::Point<float> pivot, float outward)
    {
        return juce::AffineTransform::rotation (angle, pivot.x, pivot.y)
            .translated (outward, -0.25f * h)
            .scaled (0.5f, 0.7f, pivot.x, pivot.y);
    };
    const auto shoeWidth = (float)sneaker.getWidth();
    sneaker.setTransform (placed (plainAngle, shoePivot, 1.1f * shoeWidth));
    mirroredSneaker.setTransform (placed (mirroredAngle, mirroredShoePivot, -1.1f * shoeWidth));

    juce::Path stage;
    stage.startNewSubPath (x0 + 0.04f * h, y0 + h - 0.04f * h);
    stage.lineTo (x0 + 0.35f * h, y0 + 0.65f * h);
    stage.lineTo (x0 + w - 0.35f * h, y0 + 0.65f * h);
    stage.lineTo (x0 + w - 0.04f * h, y0 + h - 0.04f * h);
    stage.closeSubPath();
    wiperBar.setPath (stage);
    paintShape (wiperBar, floorColour);
    alphas.wiper = 0.8f;
}

//==============================================================================
void MetronomeAnimatedDisplay::updateHandSizes()
{
    const auto x0 = (float)area.getX(), y0 = (float)area.getY();
    const auto w = (float)area.getWidth(), h = (float)area.getHeight();

    const float hh = 0.6f * h, hw = hh * (Pictures::handWidth / Pictures::handHeight);
    const auto handBounds = juce::Rectangle<float> (x0 + (w - hw) / 2.0f, y0 + (h - hh) * 0.2f, hw, hh).toType<int>();
    for (auto* hand : { &blueHand, &greenHand })
    {
        hand->setTransform ({});
        hand->setBounds (handBounds);
    }
    setImageOfSize (blueHand, Pictures::slantedHand (false, handBounds.getWidth(), handBounds.getHeight()));
    setImageOfSize (greenHand, Pictures::slantedHand (true, handBounds.getWidth(), handBounds.getHeight()));

    const float wh = Pictures::watchHandHeight / Pictures::handHeight * 0.6f * h;
    const float ww = wh * (Pictures::watchHandWidth / Pictures::watchHandHeight);
    watchHand.setTransform ({});
    watchHand.setBounds (
        juce::Rectangle<float> (x0 + (w - ww) / 2.0f + 0.15f * ww, y0 + (h - wh) * 0.55f, ww, wh).toType<int>());
    updateWatchPicture();
}

void MetronomeAnimatedDisplay::updateWatchPicture()
{
    setImageOfSize (watchHand, Pictures::watchHand (idle, watchHand.getWidth(), watchHand.getHeight()));
}

void MetronomeAnimatedDisplay::updateHandPositions()
{
    const float h = (float)area.getHeight();
    const float reach = handReach (tempo) * h;
    const float s = idle ? 0.0f : std::sin (pi * beatPhase);
    const float k = 1.0f + 0.1f * s;
    const float m = handsMirrored ? -1.0f : 1.0f;

    // Leans towards the slanted hand; at mid-beat it has swung away and grown.
    const auto c = watchHand.getBounds().getCentre().toFloat();
    watchHand.setTransform (juce::AffineTransform::rotation (juce::degreesToRadians (-27.0f), c.x, c.y)
                                .scaled (m * k, k, c.x, c.y)
                                .translated (m * s * reach, s * reach));
    watchHand.setAlpha (1.0f);

    const bool lit = !idle && flashEnvelope (beatPhase, 1.0f) < 1.0f;
    greenHand.setAlpha (lit ? 1.0f : 0.0f);
    blueHand.setAlpha (lit ? 0.0f : 1.0f);

    juce::AffineTransform mirror;
    if (handsMirrored)
    {
        const float cx = blueHand.getBounds().toFloat().getCentreX();
        mirror = juce::AffineTransform (-1.0f, 0.0f, 2.0f * cx + 0.23f * (float)blueHand.getWidth(), 0.0f, 1.0f, 0.0f);
    }
    blueHand.setTransform (mirror);
    greenHand.setTransform (mirror);
}
