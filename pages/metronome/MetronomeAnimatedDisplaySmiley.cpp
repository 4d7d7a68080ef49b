/*
 * Shapes the smiley and moves it with the beat for the swinging face, the wiper and the bouncer.
 * buildSmiley lays out the paths from faceBounds; the position methods then move the face by
 * transforms alone, while the paddles and the frame get new paths. Pulse speed reaches the drawing
 * through fastPulse, which updateTempoBasedStuff sets and setEyeStroke and the wiper and bouncer
 * methods read. Those two methods take a phase and a colour, read direction from the object and
 * leave their opacities in alphas.
 */
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "pages/metronome/MetronomeAnimatedDisplayGeometry.h"
#include "state/AppState.h"

#include <cmath>
#include <limits>

using displaygeometry::fractionOf;
using displaygeometry::roundedRectangle;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** Pulses shorter than this (seconds) open the smiley's mouth ... */
constexpr double fastPulseSeconds = 0.15;
/** ... and shorter than this fill its smile. */
constexpr double mediumPulseSeconds = 0.25;

/** The look offset of the features: to the left while travelling right. */
float lookSide (bool direction)
{
    return direction ? -0.48f : 0.48f;
}

} // namespace

// Tells how far the flash after a beat has got: 0 at the beat, 1 when it is over, and more after
// that. With flashLength 0.2 and scale 1.5, a phase of 0.15 gives 0.15 / 0.3 = 0.5. The result is
// not capped, so callers clamp it or compare it with 1.
float MetronomeAnimatedDisplay::flashEnvelope (float phase, float scale) const
{
    // Before a tempo is known there is no flash: the envelope is over at once.
    if (!(flashLength > 0.0f))
        return std::numeric_limits<float>::max();
    return fractionOf (phase) / (scale * flashLength);
}

//==============================================================================
void MetronomeAnimatedDisplay::buildSmiley()
{
    const float s = faceBounds.getWidth(), fx = faceBounds.getX(), fy = faceBounds.getY();

    juce::Path disc;
    disc.addEllipse (faceBounds);
    faceDisc->setPath (disc);

    juce::Path mouth;
    // The ends lie 0.624 s below the top and the control point 1.04 s, so the smile's lowest point
    // is halfway between them, at 0.832 s.
    mouth.startNewSubPath (fx + 0.2f * s / 1.04f, fy + 0.6f * s * 1.04f);
    mouth.quadraticTo (fx + 0.5f * s * 1.04f, fy + s * 1.04f, fx + 0.8f * s * 1.04f, fy + 0.6f * s * 1.04f);
    mouthCurve->setPath (mouth);
    mouthCurve->setStrokeType (
        juce::PathStrokeType (0.04f * s, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));

    juce::Path open;
    open.addEllipse (fx + 0.2f * s / 1.04f, fy + 0.45f * s / 1.04f, 0.6f * s * 1.04f, 0.45f * s * 1.04f);
    openMouth->setPath (open);

    // Each eye is a line too short to see, drawn with round ends: a dot.
    const float ey = fy + 0.3333f * s / 1.04f;
    const float left = fx + 0.3333f * s / 1.04f, right = fx + 0.666667f * s * 1.04f;
    juce::Path dots;
    dots.startNewSubPath (left, ey);
    dots.lineTo (left + 0.001f, ey);
    dots.startNewSubPath (right, ey);
    dots.lineTo (right - 0.001f, ey);
    eyes->setPath (dots);
    setEyeStroke();
}

void MetronomeAnimatedDisplay::setEyeStroke()
{
    // The lines have almost no length, so the stroke width is the eye's diameter. It depends on
    // fastPulse and faceBounds and must be set again after either changes.
    const float s = faceBounds.getWidth();
    eyes->setStrokeType (juce::PathStrokeType ((fastPulse ? 0.15f : 0.1f) * s, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));
}

void MetronomeAnimatedDisplay::paintFace (juce::Colour colour)
{
    faceDisc->setFill (colour);
    faceDisc->setStrokeFill (colour);
}

void MetronomeAnimatedDisplay::resetSmileyTransforms()
{
    // The modes move different parts. The swing leaves smiley and openMouth alone, so without this
    // reset a transform from the wiper or bouncer would stay on them.
    smiley.setTransform ({});
    for (auto* shape : { faceDisc, mouthCurve, openMouth, eyes })
        shape->setTransform ({});
}

void MetronomeAnimatedDisplay::updateTempoBasedStuff()
{
    // At the simple level the None mode may keep the plain face whatever the pulse.
    if (displayMode == metDisplayNone && !advancedMode && !AppState::getInstance()->config.met_animate_show_smile)
        return;

    // Without a pulse count or a tempo yet, the pulse counts as slow.
    const double pulsesPerMinute = (double)subdivisions * tempo;
    const double pulse = pulsesPerMinute > 0.0 ? 60.0 / pulsesPerMinute : std::numeric_limits<double>::infinity();
    const auto black = juce::Colours::black, clear = juce::Colours::transparentBlack;
    // Four subdivisions at 120 make 480 pulses a minute, or 0.125 s: fast. Three make 0.167 s:
    // medium. Two make exactly 0.25 s, which is not below the limit, so slow. Infinity fails both
    // tests too.
    if (pulse < fastPulseSeconds)
    {
        openMouth->setFill (black);
        fastPulse = true;
    }
    else if (pulse < mediumPulseSeconds)
    {
        mouthCurve->setFill (black);
        openMouth->setFill (clear);
        fastPulse = false;
    }
    else
    {
        mouthCurve->setFill (clear);
        openMouth->setFill (clear);
        fastPulse = false;
    }
    setEyeStroke();
}

//==============================================================================
void MetronomeAnimatedDisplay::updateSmileSwing()
{
    if (!smileSwing)
    {
        eyes->setTransform ({});
        mouthCurve->setTransform ({});
        return;
    }
    // The features sweep from side to side within each beat, narrowest and furthest
    // out at the beat instants.
    const float amplitude = 0.25f * (float)area.getHeight();
    // c runs from 1 to -1 over a beat and carries the features across. lookSide changes sign with
    // direction, so a flip at the beat starts the new sweep where the last one ended. The width
    // factor f is 0.775 at c = 1 and 1 at c = 0.
    const float c = std::cos (pi * beatPhase);
    const float dx = lookSide (direction) * amplitude * c * 0.5f;
    const float f = (1.0f - std::abs (0.5f * c)) * 0.45f + 0.55f;
    const auto cx = (float)(area.getX() + area.getWidth() / 2);
    const juce::AffineTransform t (f, 0.0f, dx * f + (1.0f - f) * cx, 0.0f, 1.0f, 0.0f);
    eyes->setTransform (t);
    mouthCurve->setTransform (t);
}

void MetronomeAnimatedDisplay::updateSmileWiperPositions (float phase, const juce::Colour& colour)
{
    const auto w = (float)area.getWidth(), h = (float)area.getHeight();
    const auto cx = (float)(area.getX() + area.getWidth() / 2), cy = (float)(area.getY() + area.getHeight() / 2);

    const float e = flashEnvelope (phase, 1.5f);
    const float ec = juce::jmin (e, 1.0f);

    const float body = (0.5f * ec + 0.3f) * (float)getHeight() * 0.5f;
    const float travel = direction ? phase : 1.0f - phase;
    const float bodyX = juce::jmax (body / 2.0f, juce::jmin (body / 2.0f + (w - body) * travel, w - body / 2.0f));

    // Without wobble, fixed values replace the sine and cosine, so height, look and opacity hold
    // still through the beat. The width still follows the flash through ec.
    const float sn = smileWobble ? std::sin (pi * phase) : 0.65f;
    const float cs = smileWobble ? std::cos (pi * phase) : -0.8f;
    const float ky = 0.4f * sn + 0.6f;
    const float kx = (ec * (0.3f * sn + 0.4f) + 0.3f) * ky;
    smiley.setTransform (juce::AffineTransform::scale (kx, ky, cx, cy).translated (bodyX - w / 2.0f, 0.0f));
    alphas.smiley = smileWobble ? 0.3f * sn + 0.7f : 1.0f;

    const float m = (1.0f - std::abs (cs)) * 0.45f + 0.55f;
    const float g = fastPulse ? 1.15f : 1.0f;
    const float look = cs * h * 0.25f * lookSide (direction);
    eyes->setTransform (juce::AffineTransform::scale (m * g, g, cx, cy).translated (look, 0.0f));
    const auto mouthTransform = juce::AffineTransform::scale (m, 1.0f, cx, cy).translated (look, 0.0f);
    mouthCurve->setTransform (mouthTransform);
    openMouth->setTransform (mouthTransform);

    // The paddle the body leaves from springs back from the flash inset to its rest.
    const float paddleWidth = 0.08f * h, rest = 0.2f * h;
    // With h = 100 the paddle is 100 tall at the beat, shrinks to 80 by the end of the flash, then
    // takes its resting 60.
    const float startInset = e < 1.0f ? ec * 0.1f * h : rest;
    const float leftInset = direction ? startInset : rest, rightInset = direction ? rest : startInset;
    const auto x0 = (float)area.getX(), y0 = (float)area.getY();
    leftPaddle.setPath (roundedRectangle ({ x0 + 1.0f, y0 + leftInset, paddleWidth, h - 2.0f * leftInset }, 4.0f));
    rightPaddle.setPath (
        roundedRectangle ({ x0 + w - paddleWidth, y0 + rightInset, paddleWidth, h - 2.0f * rightInset }, 4.0f));
    const auto resting = juce::Colour (Palette::restingBlue);
    const auto leftColour = direction ? colour : resting, rightColour = direction ? resting : colour;
    leftPaddle.setFill (leftColour);
    leftPaddle.setStrokeFill (leftColour);
    rightPaddle.setFill (rightColour);
    rightPaddle.setStrokeFill (rightColour);

    alphas.leftPaddle = alphas.rightPaddle = 1.0f;
    alphas.whip = alphas.pendulum = alphas.box = alphas.timerBorder = 0.0f;
}

void MetronomeAnimatedDisplay::updateSmileBouncerPositions (float phase, const juce::Colour& colour)
{
    const auto w = (float)area.getWidth(), h = (float)area.getHeight();
    const auto cx = (float)(area.getX() + area.getWidth() / 2), cy = (float)(area.getY() + area.getHeight() / 2);
    const int cycle = juce::jmax (1, bounceCycle), count = bounceCount;
    const float f = fractionOf (phase);
    const float e = juce::jmin (flashEnvelope (phase, 1.5f), 1.0f);

    // One crossing of the area every cycle beats.
    const float body = 0.4f * h, margin = 0.4f * body;
    // The margins take 0.8 * body from the width. With w = 300, h = 100 and cycle 4, step is 67;
    // halfway through count 1, x is 1.5 * 67 + 16 = 116.5 going right and 183.5, its mirror image,
    // going left.
    const float step = (w - 0.8f * body) / (float)cycle;
    float x = direction ? (phase + (float)count) * step + margin
                        : ((1.0f - phase) + (float)(cycle - 1 - count)) * step + margin;
    x = juce::jmax (margin, juce::jmin (x, w - margin));

    // One hop per beat, between the top and the bottom of the frame.
    const bool evenCount = count % 2 == 0;
    float height = h - 0.75f * body;
    float y = 0.0f;
    // A two-beat crossing starts and ends at mid-height: it rises to the top and returns when
    // direction is set, and dips to the bottom and returns otherwise.
    if (cycle == 2)
    {
        height *= 0.5f;
        const float sign = direction ? -1.0f : 1.0f;
        y = h / 2.0f + sign * height * (evenCount ? f : 1.0f - f);
    }
    else
    {
        // t is 0.5 at the bottom and -0.5 at the top. An even cycle ends where it began, at the
        // bottom, so direction does not matter. An odd cycle ends at the opposite edge, so the way
        // back has to start from the top.
        float t = 0.0f;
        if (cycle % 2 == 0)
            t = evenCount ? 0.5f - f : 0.5f - (1.0f - f);
        else if (evenCount)
            t = direction ? 0.5f - f : f - 0.5f;
        else
            t = direction ? 0.5f - (1.0f - f) : (1.0f - f) - 0.5f;
        y = height * t + h / 2.0f;
    }

    const float sy = (0.3f * e + 0.7f) * 0.86f;
    // These constants are the wiper's formulas at sine 0.65, cosine -0.8 and a finished flash:
    // 0.86 high, 0.895 * 0.86 = 0.7697 wide, features 0.64 wide. A change to one method has to be
    // carried to the other to keep the faces alike.
    smiley.setTransform (juce::AffineTransform::scale (0.7697f, sy, cx, cy).translated (x - w / 2.0f, y - h / 2.0f));
    alphas.smiley = smileWobble ? 0.895f : 1.0f;

    const float g = fastPulse ? 1.15f : 1.0f;
    const float look = h * 0.25f * -0.8f * lookSide (direction);
    eyes->setTransform (juce::AffineTransform::scale (0.64f * g, g, cx, cy).translated (look, 0.0f));
    const auto mouthTransform = juce::AffineTransform::scale (0.64f, 1.0f, cx, cy).translated (look, 0.0f);
    mouthCurve->setTransform (mouthTransform);
    openMouth->setTransform (mouthTransform);

    const float frameWidth = 0.04f * h;
    // A stroke is centred on its path, so insetting by half the frame width keeps the outer edge
    // inside the area.
    bouncerFrame.setPath (roundedRectangle ({ (float)area.getX() + frameWidth / 2.0f,
                                              (float)area.getY() + frameWidth / 2.0f, w - frameWidth, h - frameWidth },
                                            4.0f));
    bouncerFrame.setStrokeType (juce::PathStrokeType (frameWidth));
    bouncerFrame.setStrokeFill (boxGreenFlash ? colour : juce::Colour (Palette::restingBlue));

    alphas.bouncerFrame = 1.0f;
    alphas.whip = alphas.pendulum = alphas.box = alphas.leftPaddle = alphas.rightPaddle = 0.0f;
}
