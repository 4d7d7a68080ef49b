/*
 * Turns the angle a finger travels around the dial into a tempo or a percent. A turn has to begin
 * with touchStarted, which fixes the centre, the start values and the first angle; each touchMoved
 * adds the change of angle to a running total and derives the value from start plus that total.
 * The same total, kept as lastDrawnAngle, places the spokes when painting, so the dial and the
 * value move together.
 */
#include "pages/metronome/TempoWheelView.h"

#include "pages/metronome/TempoValueTexts.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

struct WheelLook
{
    juce::uint32 discOutline = 0xe6b2b2b2, disc = 0xff0f1f2c, spoke = 0x80b2b2b2;
    juce::uint32 text = 0x80cccccc;
    float inset = 4.0f, outline = 5.0f;
    int spokes = 20;
    float spokeRadius = 0.96f * 0.5f;                               // of the width
    float spokeInner = 0.8f;                                        // of the spoke radius
    float tempoFont = 52.0f, percentFont = 45.0f, baseFont = 38.0f; // at 300 px wide
    float fullWidth = 300.0f;
    double tempoPerTurn = 120.0, percentPerTurn = 100.0;
};
constexpr WheelLook look;

struct Channel
{
    double lo, hi, start;
    double& value;
    bool round;
    double perRadian;
};

Channel activeChannel (TempoWheelView& v)
{
    if (v.percentMode)
        return {
            // A full turn is two pi radians, so 100 % per turn comes to about 15.9 % per radian,
            // and 120 BPM per turn to about 19.1 BPM.
            v.percentMin, v.percentMax, v.startPercent, v.percentValue, v.roundPercent, look.percentPerTurn / twoPi
        };
    return { v.tempoMin, v.tempoMax, v.startTempo, v.tempoValue, v.roundTempo, look.tempoPerTurn / twoPi };
}

// Screen y grows downwards, so the angle increases clockwise. A point exactly on the centre gives
// 0.
float angleAbout (juce::Point<float> centre, juce::Point<float> p)
{
    return std::atan2 (p.y - centre.y, p.x - centre.x);
}
} // namespace

TempoWheelView::TempoWheelView()
{
    textColours.fill (juce::Colour (look.text));
}

TempoWheelView::~TempoWheelView() = default;

void TempoWheelView::touchStarted (juce::Point<float> p)
{
    startTempo = tempoValue;
    startPercent = percentValue;
    lastDrawnAngle = 0.0;
    accumulatedAngle = 0.0;
    // The wheel's own position is added because the points arrive in parent coordinates. The
    // centre then stays fixed for the whole turn, even if the wheel is moved or resized.
    centre = { (float)getX() + (float)getWidth() * 0.5f, (float)getY() + (float)getHeight() * 0.5f };
    lastAngle = angleAbout (centre, p);
    repaint();
}

void TempoWheelView::touchMoved (juce::Point<float> p)
{
    const float angle = angleAbout (centre, p);
    double d = angle - lastAngle;
    // atan2 jumps between -pi and pi on the left side; a step never turns more than half a turn.
    if (std::abs (d) > juce::MathConstants<double>::pi)
        d = angle < 0.0f ? (angle + twoPi) - lastAngle : angle - (lastAngle + twoPi);
    accumulatedAngle += d;

    auto c = activeChannel (*this);
    double value = c.start + accumulatedAngle * c.perRadian;
    // The angle stops at the ends, so turning back leaves the end at once.
    if (value > c.hi)
        accumulatedAngle = (c.hi - c.start) / c.perRadian;
    else if (value < c.lo)
        accumulatedAngle = (c.lo - c.start) / c.perRadian;
    value = std::max (c.lo, std::min (c.hi, value));
    // The total keeps its fraction when the value is rounded, so slow turning still adds up to
    // whole units.
    if (c.round)
        value = std::nearbyint (value); // ties to even
    c.value = value;

    // The angle is compared instead of the value, because the spokes must move even while the
    // rounded value stays the same. Pushing on against an end leaves the total unchanged and so
    // causes no repaint.
    if (accumulatedAngle != lastDrawnAngle)
    {
        lastDrawnAngle = accumulatedAngle;
        repaint();
    }
    lastAngle = angle;
}

void TempoWheelView::paint (juce::Graphics& g)
{
    const float width = (float)getWidth(), height = (float)getHeight();
    const float dw = std::max (width - 2.0f * look.inset, 0.0f), dh = std::max (height - 2.0f * look.inset, 0.0f);

    juce::Path disc;
    disc.addEllipse (look.inset, look.inset, dw, dh);
    g.setColour (juce::Colour (look.discOutline));
    g.strokePath (disc, juce::PathStrokeType (look.outline));
    g.setColour (juce::Colour (look.disc));
    g.fillPath (disc);

    // The spokes turn with the finger: the first lies at the angle turned so far.
    const float r = width * look.spokeRadius;
    const juce::Point<float> c{ dw / 2.0f + look.inset, dh / 2.0f + look.inset };
    juce::Path spokes;
    for (int i = 0; i < look.spokes; ++i)
    {
        // Twenty spokes lie 18 degrees apart, so the pattern looks the same again after each 18
        // degrees of turning.
        const double theta = lastDrawnAngle + i * twoPi / look.spokes;
        const juce::Point<float> direction{ (float)std::cos (theta), (float)std::sin (theta) };
        // Each spoke is a short mark near the rim: at 300 px wide r is 144, and the line runs from
        // 115.2 to 144 px from the centre.
        spokes.startNewSubPath (c + direction * (look.spokeInner * r));
        spokes.lineTo (c + direction * r);
    }
    g.setColour (juce::Colour (look.spoke));
    g.strokePath (spokes, juce::PathStrokeType (1.0f));

    if (!showValue)
        return;

    // Text shrinks in proportion below 300 px and keeps its full size above that.
    const float s = std::min (1.0f, width / look.fullWidth);
    const auto texts = TempoValueTexts::make (tempoValue, percentValue, roundPercent);
    auto draw = [&] (const juce::String& text, float fontHeight, int colour, juce::Rectangle<float> area,
                     juce::Justification justification)
    { TempoValueTexts::draw (g, text, fontHeight * s, textColours[(size_t)colour], area, justification); };

    if (!percentMode)
    {
        draw (texts.tempo, look.tempoFont, 0, { 0.0f, 10.0f, width, 80.0f }, juce::Justification::centred);
        return;
    }
    draw (texts.percent, look.percentFont, 0, { 10.0f, 10.0f, width - 20.0f, 60.0f }, juce::Justification::centred);
    // The resulting tempo and the base tempo share this row across the middle, aligned to opposite
    // sides, with the percent above them.
    const juce::Rectangle<float> row{ 10.0f, height / 2.0f - 20.0f, width - 20.0f, 40.0f };
    draw (texts.effective, look.baseFont, 3, row, juce::Justification::centredRight);
    draw (texts.tempo, look.baseFont, 2, row, juce::Justification::centredLeft);
}
