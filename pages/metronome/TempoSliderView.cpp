/*
 * Turns dragged points into a tempo or a percent and draws the result as a filling bar. A drag has
 * to begin with touchStarted, which records the start values; each touchMoved then adds a scaled
 * movement to an offset from them. The value is worked out from start plus offset, not from the
 * previous rounded value. Dragging and painting both go through activeChannel, so they agree on
 * which fields are in use.
 */
#include "pages/metronome/TempoSliderView.h"

#include "pages/metronome/TempoValueTexts.h"

#include <algorithm>
#include <cmath>

namespace
{
struct SliderLook
{
    juce::uint32 trackOutline = 0xe6b2b2b2, track = 0xff0f1f2c, fill = 0xff1a3366, tick = 0x80b2b2b2;
    juce::uint32 text = 0x80cccccc;
    float inset = 2.0f, corner = 4.0f, outline = 3.0f;
    float tickLength = 6.0f;   // from the inset edge
    double tickSpacing = 10.0; // one tick every 10 units of the range
    // Text heights at full scale (300 px wide, 100 px wide when tall).
    float wideTempoFont = 40.0f, wideBaseFont = 28.0f, wideValueFont = 40.0f;
    float tallTempoFont = 30.0f, tallPercentFont = 20.0f;
    float wideFullWidth = 300.0f, tallFullWidth = 100.0f;
};
constexpr SliderLook look;

/** The channel a drag edits: its range, where the drag started, its value and offset. */
struct Channel
{
    double lo, hi, start;
    double& value;
    double& offset;
    bool round;
};

// The value and offset are references into the view, so assigning through the result changes the
// view's own fields; lo, hi and start are copies taken at the call.
Channel activeChannel (TempoSliderView& v)
{
    if (v.percentMode)
        return { v.percentMin, v.percentMax, v.startPercent, v.percentValue, v.percentOffset, v.roundPercent };
    return { v.tempoMin, v.tempoMax, v.startTempo, v.tempoValue, v.tempoOffset, v.roundTempo };
}
} // namespace

TempoSliderView::TempoSliderView()
{
    textColours.fill (juce::Colour (look.text));
}

TempoSliderView::~TempoSliderView() = default;

void TempoSliderView::touchStarted (juce::Point<float> p)
{
    touchStart = lastTouch = p;
    // Both channels are prepared, whichever is active, so a change of percentMode during the drag
    // still finds a start taken at this touch.
    startTempo = tempoValue;
    tempoOffset = 0.0;
    startPercent = percentValue;
    percentOffset = 0.0;
    repaint();
}

void TempoSliderView::touchMoved (juce::Point<float> p)
{
    const bool wide = isWide();
    // Screen y grows downwards, so the tall bar subtracts the new y from the old one to make an
    // upward move positive.
    const double d = wide ? p.x - lastTouch.x : lastTouch.y - p.y;
    const double length = wide ? getWidth() : getHeight();
    // A view without a size has no scale; a move there would make the value NaN.
    if (length <= 0.0)
        return;

    // Below 2 px a move is slow: damped down to a quarter; faster ones amplified up to three times.
    const double speed = std::abs (d) / 2.0;
    // The two branches meet at gain 1 for 2 px. A move of 0.4 px gets 0.25, 1 px gets 0.5, 4 px
    // gets 2, and 6 px or more gets 3.
    const double gain = std::abs (d) >= 2.0 ? std::clamp (speed, 1.0, 3.0) : std::clamp (speed, 0.25, 1.0);

    auto c = activeChannel (*this);
    // The range is spread over the bar's length: 10 to 300 on a bar 290 px long makes a pixel
    // worth 1 BPM, so 4 px at gain 2 adds 8 BPM.
    const double moved = c.offset + gain * ((c.hi - c.lo) / length) * d;
    // The stored offset stops at the ends, so the first move back leaves the end.
    double newOffset = moved;
    // From start 290 with hi 300, a moved of 25 is stored as 10, so a following change of -2 gives
    // 298.
    if (c.start + newOffset > c.hi)
        newOffset = c.hi - c.start;
    else if (c.start + newOffset < c.lo)
        newOffset = c.lo - c.start;

    double value = std::max (c.lo, std::min (c.hi, c.start + moved));
    // Rounding affects the value but not the offset, so small moves add up: four worth 0.25 BPM
    // each take 120 to 121.
    if (c.round)
        value = std::nearbyint (value); // ties to even
    if (value != c.value)
    {
        c.value = value;
        repaint();
    }
    // Stored even when the rounded value stayed the same; otherwise moves smaller than half a unit
    // would be lost.
    c.offset = newOffset;
    lastTouch = p;
}

void TempoSliderView::paint (juce::Graphics& g)
{
    const bool wide = isWide();
    const float width = (float)getWidth(), height = (float)getHeight();
    const float w = std::max (width - 2.0f * look.inset, 0.0f), h = std::max (height - 2.0f * look.inset, 0.0f);
    const auto c = activeChannel (*this);
    // The filled share of the bar. An empty range gives 0 instead of dividing by zero, and a value
    // outside the range, such as the initial tempo 0 below 10, is clamped to the nearer end.
    const float f = c.hi > c.lo ? (float)std::clamp ((c.value - c.lo) / (c.hi - c.lo), 0.0, 1.0) : 0.0f;

    juce::Path track;
    track.addRoundedRectangle (look.inset, look.inset, w, h, look.corner);
    g.setColour (juce::Colour (look.trackOutline));
    g.strokePath (track, juce::PathStrokeType (look.outline));
    g.setColour (juce::Colour (look.track));
    g.fillPath (track);

    juce::Path fill;
    // The wide bar fills from the left edge. The tall one keeps its bottom edge fixed, so its top
    // has to move up as f grows.
    if (wide)
        fill.addRoundedRectangle (look.inset, look.inset, f * w, h, look.corner);
    else
        fill.addRoundedRectangle (look.inset, look.inset + h - f * h, w, f * h, look.corner);
    g.setColour (juce::Colour (look.fill));
    g.fillPath (fill);

    // A range of 290 gives 29 sections and so 28 inner ticks, with none at the two ends.
    const int ticks = (int)std::lround ((c.hi - c.lo) / look.tickSpacing);
    if (ticks >= 2)
    {
        g.setColour (juce::Colour (look.tick));
        for (int i = 1; i < ticks; ++i)
        {
            if (wide)
            {
                const float x = look.inset + (float)i * w / (float)ticks;
                g.drawLine (x, look.inset, x, look.inset + look.tickLength, 1.0f);
            }
            else
            {
                const float y = look.inset + (float)i * h / (float)ticks;
                g.drawLine (look.inset, y, look.inset + look.tickLength, y, 1.0f);
            }
        }
    }

    if (!showValue)
        return;

    // Text shrinks on a narrow bar but does not grow beyond full size: at 150 px the wide layout
    // gets 0.5 and the tall one 1.
    const float s = std::min (1.0f, width / (wide ? look.wideFullWidth : look.tallFullWidth));
    const auto texts = TempoValueTexts::make (tempoValue, percentValue, roundPercent);
    auto draw = [&] (const juce::String& text, float fontHeight, int colour, juce::Rectangle<float> area,
                     juce::Justification justification)
    { TempoValueTexts::draw (g, text, fontHeight * s, textColours[(size_t)colour], area, justification); };
    const auto centred = juce::Justification::centred;

    if (!percentMode)
    {
        if (wide)
            draw (texts.tempo, look.wideTempoFont, 0, { 5.0f, 10.0f, width - 20.0f, 50.0f }, centred);
        else
            draw (texts.tempo, look.tallTempoFont, 0, { 5.0f, height / 2.0f - 60.0f, width - 10.0f, 50.0f }, centred);
        return;
    }

    if (wide)
    {
        const juce::Rectangle<float> row{ 10.0f, 10.0f, width - 20.0f, 50.0f };
        draw (texts.tempo, look.wideBaseFont, 2, row, juce::Justification::centredLeft);
        draw (texts.effective, look.wideBaseFont, 3, row, juce::Justification::centredRight);
        draw (texts.percent, look.wideValueFont, 0, row, centred);
    }
    else
    {
        draw (texts.percent, look.tallPercentFont, 3, { 5.0f, height / 2.0f - 60.0f, width - 10.0f, 50.0f }, centred);
        draw (texts.tempo, look.tallTempoFont, 0, { 5.0f, 10.0f, width - 10.0f, 50.0f }, centred);
        draw (texts.effective, look.tallTempoFont, 2, { 5.0f, height - 60.0f, width - 10.0f, 50.0f }, centred);
    }
}
