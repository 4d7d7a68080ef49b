// The flat-shape presentations of the animated beat display: the box, the wiper
// bar, the timer border, the pendulum and the whip. Each frame builds the path of
// its retained shape in the display's coordinates and sets the opacity paint()
// draws it with; the smiley and the sleeping face only get transforms.
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "pages/metronome/MetronomeAnimatedDisplayGeometry.h"

#include <cmath>

using displaygeometry::fractionOf;
using displaygeometry::paintShape;
using displaygeometry::roundedRectangle;

namespace
{
constexpr float cornerRadius = 6.0f;
/** The pendulum swings 56.25 degrees to either side of upright. */
constexpr float pendulumSwing = 1.9634954f;

/** The line width of the rod and the whip: a tenth of the height, within 4..16 px. */
float rodWidth (float h)
{
    // A height of 30 gives 4, 100 gives 10, and from 160 upwards it stays at 16.
    return juce::jlimit (4.0f, 16.0f, 0.1f * h);
}

juce::PathStrokeType roundStroke (float width)
{
    // Rounded joints and ends keep the whip's corners smooth while its segments fold sharply.
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

//==============================================================================
void MetronomeAnimatedDisplay::updateBoxPositions (float phase, const juce::Colour& colour)
{
    // These three shapes are not part of this presentation, so opacities left by another one are
    // cleared before either branch below.
    alphas.wiper = alphas.whip = alphas.pendulum = 0.0f;
    const auto bounds = area.toFloat();
    const float h = bounds.getHeight();
    box.setStrokeType (juce::PathStrokeType (1.0f));

    // At rest the box keeps a fixed inset and colour. The face's transform is reset because the
    // wiper, pendulum and whip leave it tipped, shrunk or moved.
    if (idle)
    {
        box.setPath (roundedRectangle (bounds.reduced (0.2f * h), cornerRadius));
        paintShape (box, juce::Colour (Palette::restingBlue));
        alphas.box = 0.7f;
        sleepingFace.setTransform ({});
        return;
    }

    // A subdivision count of 0 still pulses once per beat.
    const float pulses = (float)juce::jmax (1, subdivisions);
    // Both envelopes are capped at 1, the resting value, so that the (1 - t) and (1 - u) terms
    // below never shrink the face under its normal size.
    const float t = subdivisionPulse ? juce::jmin (flashEnvelope (phase * pulses, 0.8f * pulses), 1.0f)
                                     : juce::jmin (flashEnvelope (phase, 0.8f), 1.0f);
    const float u = juce::jmin (flashEnvelope (phase, 1.0f), 1.0f);

    // A shrinking box starts from the whole area at u = 0 and closes in as u rises: for h = 200
    // the inset is 0, then 20 at u = 0.5 and 40 at u = 1. A fixed box stays at 40.
    const float inset = boxShrink ? 0.2f * h * u : 0.2f * h;
    box.setPath (roundedRectangle (bounds.reduced (inset), cornerRadius));
    paintShape (box, colour);
    alphas.box = 0.9f;

    // The face swells by up to 0.12 with t and 0.18 with u. With neither fastPulse nor boxShrink
    // both add up, to 1.3 at most when t = u = 0; with both set, no branch applies and the face
    // keeps its size.
    float k = 1.0f;
    if (fastPulse && !boxShrink)
        k = 1.0f + 0.18f * (1.0f - u);
    else if (!fastPulse && boxShrink)
        k = 1.0f + 0.12f * (1.0f - t);
    else if (!fastPulse)
        k = 1.0f + 0.12f * (1.0f - t) + 0.18f * (1.0f - u);
    const auto cx = (float)(area.getX() + area.getWidth() / 2), cy = (float)(area.getY() + area.getHeight() / 2);
    // Replaces the previous frame's transform, so the scale never accumulates.
    smiley.setTransform (juce::AffineTransform::scale (k, k, cx, cy));
    alphas.smiley = 1.0f;
}

//==============================================================================
void MetronomeAnimatedDisplay::updateWiperPositions (float phase, const juce::Colour& colour)
{
    const auto x0 = (float)area.getX(), y0 = (float)area.getY();
    const auto w = (float)area.getWidth(), h = (float)area.getHeight();

    // The cap of 72 is reached at a width of about 1029.
    const float bw = juce::jmin (0.07f * w, 72.0f);
    const float travel = direction ? phase : 1.0f - phase;
    // The bar's centre stays half a bar from either edge. For w = 400 the bar is 28 wide and its
    // centre runs from 14 to 386. The inner jmax keeps jlimit's upper bound from dropping below
    // its lower one.
    const float centre = juce::jlimit (bw / 2.0f, juce::jmax (bw / 2.0f, w - bw / 2.0f), bw / 2.0f + (w - bw) * travel);

    const float u = juce::jmin (flashEnvelope (phase, 1.0f), 1.0f);
    const float k = 0.4f * phase;
    // Trimmed from the top and the bottom alike, so the bar gets shorter as the beat goes on. With
    // h = 200, phase 0.5 and u = 1, k is 0.2 and dy is 40, which leaves a bar 120 high at opacity
    // 0.8.
    const float dy = h * k * u;

    wiperBar.setPath (roundedRectangle ({ x0 + centre - bw / 2.0f, y0 + dy, bw, h - 2.0f * dy }, cornerRadius));
    wiperBar.setStrokeType (juce::PathStrokeType (1.0f));
    paintShape (wiperBar, colour);
    alphas.wiper = 1.0f - k * u;

    if (idle)
    {
        // Asleep beside the bar, tipped over against it.
        const auto c = sleepingFace.getBounds().getCentre().toFloat();
        // The turn is about the face's own centre; subtracting c then makes the target position an
        // offset from that centre.
        sleepingFace.setTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::pi / 4.0f, c.x, c.y)
                                       .translated (x0 + 0.07f * w + 0.2f * h - c.x, y0 + 0.8f * h - c.y));
    }
}

//==============================================================================
void MetronomeAnimatedDisplay::updateTimerPositions (const juce::Colour& colour)
{
    // The perimeter would be 0 and the shares below undefined; the border keeps its former path
    // and opacity.
    if (area.getWidth() == 0 && area.getHeight() == 0)
        return;

    const auto x0 = (float)area.getX(), y0 = (float)area.getY();
    const auto w = (float)area.getWidth(), h = (float)area.getHeight();
    const float sw = juce::jlimit (2.0f, 20.0f, 0.02f * h);
    const float perimeter = 2.0f * w + 2.0f * h;

    // A timed practice without a length (open-ended, or a limit of 0) has no
    // progress to show, rather than a division by zero.
    const double duration = timerPanel.duration;
    // Can pass 1 once the elapsed time exceeds the duration; the jmin on each edge then leaves the
    // border complete.
    const float p = duration > 0.0 ? (float)((double)timerPanel.elapsedSeconds / duration) : 0.0f;

    // Shares of the perimeter at which the line reaches the top right, bottom right and bottom
    // left corners. For 300 x 100 they are 0.375, 0.5 and 0.875, so p = 0.45 draws the whole top
    // edge and 0.075 / 0.125 = 0.6 of the right one.
    const float f1 = w / perimeter, f2 = (w + h) / perimeter, f3 = (2.0f * w + h) / perimeter;
    juce::Path line;
    // Points lie half a line width inside the area, so the stroke is not cut off at its edges.
    line.startNewSubPath (x0 + sw / 2.0f, y0 + sw / 2.0f);
    if (p > 0.0f)
        line.lineTo (x0 + sw / 2.0f + juce::jmin (p / f1, 1.0f) * (w - sw), y0 + sw / 2.0f);
    if (p > f1)
        line.lineTo (x0 + w - sw / 2.0f, y0 + sw / 2.0f + juce::jmin ((p - f1) / (f2 - f1), 1.0f) * (h - sw));
    if (p > f2)
        line.lineTo (x0 + w - sw / 2.0f - juce::jmin ((p - f2) / (f3 - f2), 1.0f) * (w - sw), y0 + h - sw / 2.0f);
    if (p > f3)
        line.lineTo (x0 + sw / 2.0f, y0 + h - sw / 2.0f - juce::jmin ((p - f3) / (1.0f - f3), 1.0f) * (h - sw));

    timerBorder.setPath (line);
    // Filling an open path would close it and cover the area it encloses.
    timerBorder.setFill (juce::Colours::transparentBlack);
    timerBorder.setStrokeType (juce::PathStrokeType (sw));
    // The border can also show outside the timer page, but takes the beat's colour only there.
    timerBorder.setStrokeFill (timerFlash && displayMode == metDisplayTimer ? colour
                                                                            : juce::Colour (Palette::timerPurple));
    alphas.timerBorder = timerPanel.running ? 1.0f : 0.0f;
}

//==============================================================================
void MetronomeAnimatedDisplay::updatePendulumPositions (float phase, const juce::Colour& colour)
{
    const auto y0 = (float)area.getY(), h = (float)area.getHeight();
    const auto cx = (float)(area.getX() + area.getWidth() / 2);
    const float u = flashEnvelope (phase, 1.0f);
    const float uc = juce::jmin (u, 1.0f);
    alphas.pendulum = idle ? 0.3f : 1.0f;

    if (!idle)
        paintFace (juce::Colour (u < 1.0f ? Palette::faceGreen : Palette::faceCyan));

    // The pivot of the whole swing. For h = 200 it lies 168 down and the rod's upper end 16 down,
    // a rod of 152.
    const float foot = y0 + h - 0.16f * h;
    const float travel = direction ? phase : 1.0f - phase;
    // Zero, upright, at mid-beat. A forward beat at phase 0.25 gives -0.25 * 1.9634954 = -0.49
    // radians, about 28 degrees to the left; on a backward beat the same phase leans right.
    const float theta = (travel - 0.5f) * pendulumSwing;
    // The rod is built on x = 0, so it turns about (0, foot) first and is moved to the middle
    // afterwards.
    const auto swing = juce::AffineTransform::rotation (theta, 0.0f, foot).translated (cx, 0.0f);

    juce::Path rod;
    rod.startNewSubPath (0.0f, y0 + 0.08f * h);
    rod.lineTo (0.0f, foot);
    rod.applyTransform (swing);
    pendulumRod.setPath (rod);
    pendulumRod.setFill (juce::Colours::transparentBlack);
    pendulumRod.setStrokeFill (colour);
    // The rod is up to 2.2 times as thick at uc = 0 and back to its plain width at uc = 1.
    pendulumRod.setStrokeType (roundStroke (rodWidth (h) * (idle ? 1.0f : 1.0f + 1.2f * (1.0f - uc))));

    // The face sits on the foot and turns with the rod.
    auto onFoot = [&] (juce::Point<float> centre, float scale)
    {
        // The face's centre is moved onto the foot first; turning and scaling about that same
        // point then leave it there.
        return juce::AffineTransform::translation (cx - centre.x, foot - centre.y)
            .rotated (theta, cx, foot)
            .scaled (scale, scale, cx, foot);
    };
    if (idle)
    {
        sleepingFace.setTransform (onFoot (sleepingFace.getBounds().getCentre().toFloat(), 0.65f));
    }
    else
    {
        smiley.setTransform (onFoot (faceBounds.getCentre(), 0.6f));
        alphas.smiley = 1.0f;
    }
}

//==============================================================================
void MetronomeAnimatedDisplay::updateWhipPositions (float phase, const juce::Colour& colour)
{
    const auto x0 = (float)area.getX(), y0 = (float)area.getY();
    const auto w = (float)area.getWidth(), h = (float)area.getHeight();
    const float m = 0.08f * h;
    // Played backwards on the beats that run the other way; at rest the line lies as
    // at the start of a forward beat.
    const bool forward = direction || idle;
    const float a = forward ? phase : 1.0f - phase;
    // The fourth power holds the line's two ends back and lets them catch up late: 0.0625 at phase
    // 0.5, but 0.41 at 0.8.
    const float p4 = phase * phase * phase * phase;

    juce::Path line;
    if (!whipVertical)
    {
        // For w = 400, h = 100 at phase 0.5 the margin is 8, length 384 and q 24, so a forward
        // line runs (32, 8), (200, 8), (200, 92), (368, 92). At phase 0 it is one diagonal and at
        // phase 1 the opposite one, on which a backward beat starts, so alternating beats join
        // without a jump.
        const float length = w - 2.0f * m, q = p4 * length, top = y0 + m, bottom = y0 + h - m;
        line.startNewSubPath (forward ? x0 + m + q : x0 + w - m - q, top);
        line.lineTo (x0 + m + a * length, top);
        line.lineTo (x0 + m + (1.0f - a) * length, bottom);
        line.lineTo (forward ? x0 + w - m - q : x0 + m + q, bottom);
    }
    else
    {
        // The same motion with the axes exchanged: the travel is measured on the height and the
        // ends run along the left and right sides.
        const float length = h - 2.0f * m, q = p4 * length, left = x0 + m, right = x0 + w - m;
        line.startNewSubPath (left, forward ? y0 + m + q : y0 + h - m - q);
        line.lineTo (left, y0 + m + a * length);
        line.lineTo (right, y0 + m + (1.0f - a) * length);
        line.lineTo (right, forward ? y0 + h - m - q : y0 + m + q);
    }
    whipLine.setPath (line);
    whipLine.setFill (juce::Colours::transparentBlack);
    whipLine.setStrokeFill (colour);
    whipLine.setStrokeType (roundStroke (rodWidth (h)));
    alphas.whip = idle ? 0.3f : 1.0f;

    if (idle)
    {
        const auto c = sleepingFace.getBounds().getCentre().toFloat();
        // Shrunk about its own centre, then placed 0.2 of the height in from the right edge,
        // whatever the width.
        sleepingFace.setTransform (juce::AffineTransform::scale (0.75f, 0.75f, c.x, c.y)
                                       .translated (x0 + w - 0.2f * h - c.x, y0 + 0.75f * h - c.y));
    }
}
