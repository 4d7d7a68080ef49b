/*
 * Draws a button from a stored shape and tests mouse hits against the same fill, so the painted
 * area is the area that takes clicks. resized() has makeShapePaths fill the two paths, and
 * paintButton and hitTest only read them. A click runs from mouseDown through the long-press timer
 * to mouseUp and clicked(), with longPressFired carrying the outcome of the hold to the release.
 * Flashing uses a second timer of the same object and works through flashOn and the alpha.
 */
#include "widgets/KavoTextButton.h"

#include "widgets/MVXLookAndFeel.h"

namespace
{
constexpr juce::uint32 defaultOutline = 0x804c4c4c;
constexpr float halfPi = juce::MathConstants<float>::halfPi;

// Angle of (x, y) from the centre in JUCE's arc convention (0 at twelve
// o'clock, clockwise): atan2 measures from the x axis, a quarter turn before.
float arcAngle (float y, float x)
{
    // y grows downwards: an offset of x 0, y 75 points straight down and gives pi/2 + pi/2 = pi,
    // six o'clock.
    return std::atan2 (y, x) + halfPi;
}

// The circle through (0, h) and (w, 0) whose centre lies on a vertical edge.
float cornerCircleRadius (float w, float h, float arcRadius)
{
    // Solves w * w + (h - r) * (h - r) = r * r for r: w 100 and h 50 give 25 + 100 = 125. A
    // positive arcRadius replaces this, and the arc then need not meet both corners.
    return arcRadius > 0.0f ? arcRadius : h / 2.0f + w * w / (2.0f * h);
}
} // namespace

KavoTextButton::KavoTextButton (const juce::String& text)
    : juce::TextButton (text)
{
}

KavoTextButton::~KavoTextButton() = default;

void KavoTextButton::shouldFlash (bool flash)
{
    if (flash)
    {
        startTimer (flashTimer, flashIntervalMs);
        return;
    }
    stopTimer (flashTimer);
    // Reset so that the next flash again begins with a full interval at normal opacity and then
    // dims.
    flashOn = false;
    // This also lifts an alpha below 1 that the owner had set.
    if (getAlpha() < 1.0f)
        setAlpha (1.0f);
}

void KavoTextButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    // After a long press the flag stays set until a new press clears it, because the release that
    // checks it comes later than the timer.
    longPressFired = false;
    if (onLongPress)
        startTimer (longPressTimer, longPressMs);
}

void KavoTextButton::mouseUp (const juce::MouseEvent& e)
{
    // Stopped before the click is delivered: its callback may delete the button.
    stopTimer (longPressTimer);
    juce::TextButton::mouseUp (e);
}

void KavoTextButton::timerCallback (int timerId)
{
    if (timerId == longPressTimer)
    {
        // MultiTimer timers repeat, so this one is stopped to fire once per press.
        stopTimer (longPressTimer);
        // Set before the callback runs. onLongPress is tested again below because the owner may
        // have emptied it during the hold.
        longPressFired = true;
        if (onLongPress)
            onLongPress();
    }
    else if (timerId == flashTimer)
    {
        flashOn = !flashOn;
        setAlpha (flashOn ? flashDimAlpha : 1.0f);
    }
}

// Runs the kit's callback ahead of JUCE's listeners and onClick. Right or control is tested before
// middle, so a control-middle click counts as a pop-up click.
void KavoTextButton::clicked (const juce::ModifierKeys& mods)
{
    // Control counts as the pop-up-menu click on every platform, as on macOS.
    auto& chosen = (mods.isRightButtonDown() || mods.isCtrlDown()) ? onPopupClick
                   : mods.isMiddleButtonDown()                     ? onMiddleClick
                                                                   : onPlainClick;
    // After a long press the kit's three functions stay quiet, but the base call below still runs
    // and JUCE goes on to its own listeners.
    if (chosen && !longPressFired)
    {
        // The callback may delete this button. The pointer then reads null, and the base class is
        // not called on a destroyed object.
        juce::Component::SafePointer<KavoTextButton> alive (this);
        chosen();
        if (alive == nullptr)
            return;
    }
    juce::TextButton::clicked (mods);
}

bool KavoTextButton::hitTest (int x, int y)
{
    // Parts of the bounds outside the curve let the mouse through to a neighbour whose bounds
    // overlap. Before the first layout the path is empty and nothing hits.
    return fillPath.contains ((float)x, (float)y);
}

void KavoTextButton::resized()
{
    makeShapePaths (shapeStyle, (float)getWidth(), (float)getHeight(), cornerRadius, arcRadius, fillPath, outlinePath,
                    getConnectedEdgeFlags());
}

void KavoTextButton::paintButton (juce::Graphics& g, bool isOver, bool isDown)
{
    // Pressed takes precedence over hover. A grey of 0x26, 38 of 255, becomes about 49 under the
    // mouse and 68 when pressed.
    auto fill = findColour (getToggleState() ? buttonOnColourId : buttonColourId);
    if (isDown)
        fill = fill.withMultipliedBrightness (1.8f);
    else if (isOver)
        fill = fill.withMultipliedBrightness (1.3f);

    g.setColour (fill);
    g.fillPath (fillPath);

    g.setColour (isColourSpecified (outlineColourId) ? findColour (outlineColourId) : juce::Colour (defaultOutline));
    g.strokePath (outlinePath, juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The two upper quarter shapes lose one top corner to the curve, so their text moves to the
    // opposite, straight side. Under any other look-and-feel the text is drawn without this
    // justification.
    if (auto* mvx = dynamic_cast<MVXLookAndFeel*> (&getLookAndFeel()))
    {
        auto justification = shapeStyle == quarterTopRight  ? juce::Justification::centredLeft
                             : shapeStyle == quarterTopLeft ? juce::Justification::centredRight
                                                            : juce::Justification::centred;
        mvx->drawButtonTextWithAlignment (g, *this, justification);
    }
    else
    {
        getLookAndFeel().drawButtonText (g, *this, isOver, isDown);
    }
}

void KavoTextButton::makeShapePaths (int shape, float w, float h, float cornerRadius, float arcRadius, juce::Path& fill,
                                     juce::Path& outline, int connectedEdges)
{
    // Cleared before the size check, so a button shrunk to nothing loses its hit area instead of
    // keeping the previous one.
    fill.clear();
    outline.clear();
    if (w <= 0.0f || h <= 0.0f)
        return; // not laid out yet; the arc radii divide by the height

    switch (shape)
    {
    // In the four quarter shapes the outline holds the curve alone, leaving the straight sides
    // unstroked. The control point is the rounded corner itself, which the curve approaches but
    // does not reach: with w 100 and h 40 it passes through (75, 30).
    case quarterBottomRight:
        fill.startNewSubPath (0, 0);
        fill.lineTo (w, 0);
        fill.quadraticTo (w, h, 0, h);
        fill.closeSubPath();
        outline.startNewSubPath (w, 0);
        outline.quadraticTo (w, h, 0, h);
        break;

    case quarterBottomLeft:
        fill.startNewSubPath (w, 0);
        fill.lineTo (w, h);
        fill.quadraticTo (0, h, 0, 0);
        fill.closeSubPath();
        outline.startNewSubPath (w, h);
        outline.quadraticTo (0, h, 0, 0);
        break;

    case quarterTopRight:
        fill.startNewSubPath (0, h);
        fill.lineTo (0, 0);
        fill.quadraticTo (w, 0, w, h);
        fill.closeSubPath();
        outline.startNewSubPath (0, 0);
        outline.quadraticTo (w, 0, w, h);
        break;

    case quarterTopLeft:
        fill.startNewSubPath (w, h);
        fill.lineTo (0, h);
        fill.quadraticTo (0, 0, w, 0);
        fill.closeSubPath();
        outline.startNewSubPath (0, h);
        outline.quadraticTo (0, 0, w, 0);
        break;

    case bowlRight:
    case bowlLeft:
    case archRight:
    case archLeft:
    {
        // While h is at most 2 * w, c equals w, which puts the circle's centre at x = 0 for the
        // right halves and at x = w for the left ones.
        const float c = juce::jmax (h, 2.0f * w) / 2.0f;
        const float r = cornerCircleRadius (w, h, arcRadius);

        if (shape == bowlRight)
        {
            // centre above the button, on its left edge
            fill.startNewSubPath (0, 0);
            fill.lineTo (0, h);
            // With w 100, h 50 and r 125 the centre is (0, -75). The arc runs from angle pi, the
            // point (0, 50), to the point (100, 0).
            fill.addCentredArc (c - w, h - r, r, r, 0, arcAngle (r - h, w - c), arcAngle (r - h, 2 * w - c));
            fill.closeSubPath();
            // The outline skips the left edge, and bowlLeft skips its right edge, so two halves
            // side by side show no line between them.
            outline.startNewSubPath (0, h);
            outline.addCentredArc (c - w, h - r, r, r, 0, arcAngle (r - h, w - c), arcAngle (r - h, 2 * w - c));
            outline.lineTo (0, 0);
        }
        else if (shape == bowlLeft)
        {
            // centre above the button, on its right edge
            fill.startNewSubPath (0, 0);
            fill.addCentredArc (c, h - r, r, r, 0, arcAngle (r - h, c - 2 * w), arcAngle (r - h, w - c));
            fill.lineTo (w, 0);
            fill.closeSubPath();
            outline.startNewSubPath (0, 0);
            outline.addCentredArc (c, h - r, r, r, 0, arcAngle (r - h, c - 2 * w), arcAngle (r - h, w - c));
            outline.startNewSubPath (w, 0);
            outline.lineTo (0, 0);
        }
        else
        {
            // arches: the centre below the button
            if (shape == archRight)
            {
                fill.startNewSubPath (0, h);
                fill.lineTo (0, 0);
                // Here h - r is negative, -75 for the same sizes, so the angles lie near twelve
                // o'clock: the arc starts at (0, 0) and ends at (100, 50).
                fill.addCentredArc (c - w, r, r, r, 0, arcAngle (h - r, w - c), arcAngle (h - r, 2 * w - c));
            }
            else
            {
                fill.startNewSubPath (0, h);
                fill.addCentredArc (c, r, r, r, 0, arcAngle (h - r, c - 2 * w), arcAngle (h - r, w - c));
                fill.lineTo (w, h);
            }
            fill.closeSubPath();
            // Copied after closing: unlike the bowls, the arches are stroked along their straight
            // sides too.
            outline = fill;
        }
        break;
    }

    case halfDiscRight:
        fill.startNewSubPath (0, 0);
        fill.quadraticTo (w, 0, w, h / 2);
        fill.quadraticTo (w, h, 0, h);
        // Copied before closing, so the straight side is filled but not stroked.
        outline = fill;
        fill.closeSubPath();
        break;

    case halfDiscLeft:
        fill.startNewSubPath (w, 0);
        fill.quadraticTo (0, 0, 0, h / 2);
        fill.quadraticTo (0, h, w, h);
        outline = fill;
        fill.closeSubPath();
        break;

    case wedge:
        fill.startNewSubPath (0, 0);
        fill.quadraticTo (w / 2, h, w, 0);
        outline = fill;
        fill.closeSubPath();
        break;

    case dome:
    {
        const float c = juce::jmax (h, w) / 2.0f;
        // The circle through both bottom corners and the top centre: w 80 and h 20 give 10 + 40 =
        // 50, with the centre at (40, 50).
        const float r = arcRadius > 0.0f ? arcRadius : h / 2.0f + w * w / (8.0f * h);
        fill.startNewSubPath (0, h);
        fill.addCentredArc (c, r, r, r, 0, arcAngle (h - r, c - w), arcAngle (h - r, w - c));
        fill.closeSubPath();
        outline = fill;
        break;
    }

    default:
    {
        // Corners are circular: a radius past half the shorter side gives a
        // pill, where JUCE alone would stretch the corners into an ellipse.
        // A corner on a connected edge stays square, so the button joins what lies there.
        const float rw = juce::jmax (0.0f, w - 1), rh = juce::jmax (0.0f, h - 1);
        // A 101 by 41 button with cornerRadius 30 gets min (30, 20) = 20.
        const float r = juce::jmin (cornerRadius, juce::jmin (rw, rh) / 2.0f);
        const bool left = (connectedEdges & ConnectedOnLeft) != 0, right = (connectedEdges & ConnectedOnRight) != 0;
        const bool top = (connectedEdges & ConnectedOnTop) != 0, bottom = (connectedEdges & ConnectedOnBottom) != 0;
        // One connected edge squares both of its corners: ConnectedOnLeft alone leaves just the
        // right-hand corners round. The half-pixel inset keeps the 0.5 wide stroke inside the
        // bounds.
        fill.addRoundedRectangle (0.5f, 0.5f, rw, rh, r, r, !(top || left), !(top || right), !(bottom || left),
                                  !(bottom || right));
        outline = fill;
        break;
    }
    }
}
