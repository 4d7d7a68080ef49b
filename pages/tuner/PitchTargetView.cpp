/*
 * Holds what the round target display shows and works out where it sits. New offsets are turned
 * into ratios and handed to takeOffset or takeOnset of the shared display state, whose answer
 * decides whether requestRepaint runs. setTimbre stores its values and their colour without a
 * repaint.
 */
#include "pages/tuner/PitchTargetView.h"

#include "state/MVConfig.h"

#include <cmath>

namespace
{
constexpr float maxRatio = 2.0f;
constexpr float timbreTolerance = 0.000001f;
} // namespace

PitchTargetView::PitchTargetView()
    : TunerDisplayState (TableShape::inTuneQuarter, -1.0f)
    , timbreColour (TunerDisplayColours::timbreColour (0.0f, timbreLimit))
{
}

PitchTargetView::~PitchTargetView() = default;

void PitchTargetView::setupCentThresholds (MVConfig& config, int family)
{
    loadRangeLevels (config, family);
}

float PitchTargetView::centsToRadiusRatio (float cents) const
{
    return juce::jlimit (0.0f, maxRatio, levelRatio (cents));
}

void PitchTargetView::setOffsetCentsWithMagnitude (float cents, float newMagnitude)
{
    const bool newLevel = newMagnitude >= 0.0f && newMagnitude != magnitude;
    // When takeOffset declines, the stored magnitude is left alone too, so the next level is still
    // compared with the last accepted one.
    if (!takeOffset (centsToRadiusRatio (cents), cents, newLevel))
        return;
    if (newMagnitude >= 0.0f)
        magnitude = newMagnitude;
    requestRepaint();
}

void PitchTargetView::setOnsetOffsetCents (float cents, float newTimbre, float)
{
    if (takeOnset (centsToRadiusRatio (cents), cents, newTimbre))
        requestRepaint();
}

void PitchTargetView::setTimbre (float newTimbre, float secondary)
{
    if (std::abs (newTimbre - timbre) <= timbreTolerance && std::abs (secondary - timbreSecondary) <= timbreTolerance)
        return;
    timbre = newTimbre;
    timbreSecondary = secondary;
    timbreColour = TunerDisplayColours::timbreColour (newTimbre, timbreLimit);
}

PitchTargetView::Geometry PitchTargetView::getGeometry() const
{
    // Worked out when needed: owners change scale and alignment without a new layout.
    const float w = (float)getWidth(), h = (float)getHeight();
    Geometry g;
    g.side = juce::jmin (w, h);
    g.diameter = scale * g.side;
    // The square is centred in height whatever the alignment. In a 300 by 100 view its left edge
    // is at 100, or at 200 for alignment 2, so the centre is at (150, 50) or (250, 50).
    const float squareX = alignment == 2 ? w - g.side : (w - g.side) / 2.0f;
    const float squareY = (h - g.side) / 2.0f;
    g.centre = { squareX + g.side / 2.0f, squareY + g.side / 2.0f };
    g.target = juce::Rectangle<float> (g.diameter, g.diameter).withCentre (g.centre);
    g.faceSquare = g.target.withSizeKeepingCentre (Look::faceShare * g.diameter, Look::faceShare * g.diameter);
    return g;
}

void PitchTargetView::requestRepaint()
{
    ++repaintCount;
    repaint();
}
