/*
 * Turns a day's practice statistics into a coloured goal ring. amount divides the figure for a
 * type by its daily goal, paint converts that fraction to an angle, and drawAngleGradient lays the
 * arc down as many short strokes. Icons and colours come from one table indexed by the type, which
 * styleOf guards against unknown values. Near or past a full turn the ring is drawn in layers, so
 * the order of the drawing calls decides what stays visible.
 */
#include "pages/stats/ActivityRing.h"

#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

#include <cstdio>

namespace
{
struct RingStyle
{
    const char* icon; // a drawing of images/stats
    int iconWidth, iconHeight;
    juce::uint32 startColour, endColour;
};

// Indexed by ActivityRingType.
constexpr RingStyle ringStyles[] = {
    { "stats_ring_stopwatch.svg", 100, 120, 0xfffff000, 0xffefff2e },
    { "stats_ring_metronome.svg", 76, 76, 0xff104dff, 0xff3a84ff },
    { "stats_ring_headphones.svg", 52, 52, 0xff3a84ff, 0xff00ffff },
    { "stats_ring_microphone.svg", 28, 50, 0xffff0000, 0xffff5300 },
    { "stats_ring_glasses.svg", 40, 22, 0xff5800ff, 0xffa622ff },
};

// Null for a type outside the table. Each caller picks its own fallback: no amount, a null image
// or the first entry's colours.
const RingStyle* styleOf (ActivityRingType type)
{
    return juce::isPositiveAndBelow ((int)type, (int)std::size (ringStyles)) ? &ringStyles[(size_t)type] : nullptr;
}

// Closing form: within this many radians of a full turn the arc's head gets a
// shadow, so that where it overlaps its own start stays readable.
constexpr float closingMargin = 0.3f;
// Extra angle, beyond one full turn back from the head, that the first pass of a ring past its
// goal still covers.
constexpr float closingOverlapBack = 0.5f;
constexpr float shadowHalfSpan = 0.2f;
constexpr float shadowStep = 0.0125f;
constexpr float shadowMaxAlpha = 20.0f; // out of 255
constexpr float iconMargin = 2.0f;      // between the icon and the ring's edges
constexpr float smallestIcon = 4.0f;

// The rounded caps reach half the stroke width past both ends, so even a very short segment shows
// as a round blob.
void strokeSegment (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float width)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Linear mix: from 255 to 239 at f = 0.5 gives 247. Past a full turn f exceeds 1, so the result is
// limited before the cast, as a float outside the byte range has no defined conversion.
juce::uint8 blendChannel (juce::uint8 from, juce::uint8 to, float f)
{
    return (juce::uint8)juce::jlimit (0.0f, 255.0f, (1.0f - f) * from + f * to);
}
} // namespace

float amount (ActivityRingType type, const StatsOverviewPageDataModel::Data& d)
{
    if (styleOf (type) == nullptr)
        return -1.0f;
    // A missing or non-positive goal ends here, which also keeps the divisions below from dividing
    // by zero.
    const int* goal = AppState::getInstance()->config.getDailyGoal ((int)type);
    if (goal == nullptr || *goal <= 0)
        return -1.0f;

    // Time goals are in minutes and durations in seconds: a goal of 30 gives 1800, so 900 seconds
    // practised return 0.5. The recording goal is a plain count and uses *goal directly.
    const double goalSeconds = 60.0 * *goal;
    switch (type)
    {
    case activityRingTotal:
        return (float)(d.sessionStats.duration / goalSeconds);
    case activityRingMetronome:
        return (float)(d.metStats.duration / goalSeconds);
    case activityRingSound:
        return (float)(d.tonegenStats.duration / goalSeconds);
    case activityRingRecord:
        return (float)d.recordStats.count / (float)*goal;
    case activityRingAnalysis:
        return (float)(d.sessionStats.analysisPageDuration / goalSeconds);
    }
    return -1.0f;
}

juce::Image activityRingImage (ActivityRingType type)
{
    if (const auto* style = styleOf (type))
        return ResourceDrawings::getImage (style->icon, style->iconWidth, style->iconHeight);
    return {};
}

juce::Colour activityRingColour (ActivityRingType type)
{
    const auto* style = styleOf (type);
    return juce::Colour ((style != nullptr ? style : &ringStyles[0])->startColour);
}

juce::Colour activityRingEndColour (ActivityRingType type)
{
    const auto* style = styleOf (type);
    return juce::Colour ((style != nullptr ? style : &ringStyles[0])->endColour);
}

//==============================================================================
void ActivityRing::paint (juce::Graphics& g, const StatsOverviewPageDataModel::Data& d, juce::Point<float> centre) const
{
    if (!visible)
        return;
    const float a = amount (type, d);
    if (a <= 0.0f)
        return;

    // The sweep in radians: an amount of 0.25 gives about 1.571, a quarter turn.
    const float e = a * juce::MathConstants<float>::twoPi;
    const auto c0 = colour;
    const auto c1 = activityRingEndColour (type);

    // True from an amount of about 0.952 upwards, as 1 - 0.3 / 6.283 is 0.952.
    if (e + closingMargin > juce::MathConstants<float>::twoPi)
    {
        // Starts at 0 until the head is more than 0.5 past a full turn. At e = 7.0 it starts near
        // 0.217, so the work stays bounded however far the goal is exceeded.
        drawAngleGradient (g, centre, c0, c1,
                           juce::jmax (0.0f, e - juce::MathConstants<float>::twoPi - closingOverlapBack),
                           e - segmentStep);
        // The shadow goes over the body and fades from alpha 20 at e - 0.2 towards 0 at e + 0.2.
        // It is 2 px wider than the arc, so it also shows along the edges.
        for (float t = e - shadowHalfSpan; t < e + shadowHalfSpan; t += shadowStep)
        {
            const float p = (t - (e - shadowHalfSpan)) / (2.0f * shadowHalfSpan);
            // The cast to a byte selects the 0 to 255 overload of withAlpha; a float would be
            // taken as a 0 to 1 opacity.
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (int)(shadowMaxAlpha * (1.0f - p))));
            strokeSegment (g, centre, radius, t, t + shadowStep, arcWidth + 2.0f);
        }
        // Repaints the head over the shadow's first half, which leaves the part ahead of the head
        // visible on the ring's start. Drawn any earlier, the head would be darkened too.
        drawAngleGradient (g, centre, c0, c1, e - closingMargin, e);
    }
    else
    {
        drawAngleGradient (g, centre, c0, c1, 0.0f, e);
    }

    if (!showIcon)
        return;
    // An arc 20 px wide gets an 18 px icon, centred on the ring's centre line at 12 o'clock. At 6
    // px or less no icon is drawn.
    const float s = arcWidth - iconMargin;
    if (s <= smallestIcon)
    {
        std::printf ("*** arcWidth too small at %f\n", (double)arcWidth);
        return;
    }
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (icon, { centre.x - s / 2.0f, centre.y - radius - s / 2.0f, (float)(int)s, (float)(int)s },
                 juce::RectanglePlacement::centred);
}

void ActivityRing::drawAngleGradient (juce::Graphics& g, juce::Point<float> centre, juce::Colour from, juce::Colour to,
                                      float startAngle, float endAngle) const
{
    // Tests the segment's start, so the last stroke may run up to segmentLength past endAngle.
    // Nothing is drawn when endAngle is not above startAngle.
    for (float t = startAngle; t < endAngle; t += segmentStep)
    {
        // By the absolute angle, so a longer ring does not stretch the blend.
        const float f = t / juce::MathConstants<float>::twoPi;
        g.setColour (juce::Colour (blendChannel (from.getRed(), to.getRed(), f),
                                   blendChannel (from.getGreen(), to.getGreen(), f),
                                   blendChannel (from.getBlue(), to.getBlue(), f)));
        strokeSegment (g, centre, radius, t, t + segmentLength, arcWidth);
    }
}
