// The target's drawing, back to front: level band, timbre gauge, colour scale
// and outline, faces, the main ring or in-tune disk, the note-start ring.
#include "pages/tuner/PitchTargetView.h"
#include "pages/tuner/TargetSmiley.h"
#include "pages/tuner/TunerArtwork.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
using Look = PitchTargetView::Look;

constexpr float bandWidthShare = 1.1f;     // of the diameter: 0.05 beyond the target on each side
constexpr float bandCornerShare = 0.225f;  // of the side, at most 0.3 of the band's height
constexpr float bandClipInset = 2.0f;      // px: the fill reaches 2 px beyond the band's sides, not its ends
constexpr float minimumBand = 2.0f;        // px of height below which no band is drawn
constexpr float gaugeRadiusGap = 1.2f;     // gauge radius = d / 2 + gap × thickness
constexpr float gaugeHalfSpan = 22.5f;     // degrees each side of the lowest point
constexpr float secondaryThreshold = 0.1f; // smaller secondary values show no arc
constexpr float inTuneOnsetWidth = 5.0f;   // px, the note-start ring round the in-tune disk
constexpr float onsetRingWidth = 2.0f;     // px
constexpr float smallOnsetOutline = 1.0f, largeOnsetOutline = 2.0f;

/** Keeps the drawing above the centre for a sharp offset, below it otherwise. */
void clipToHalf (juce::Graphics& g, const PitchTargetView::Geometry& geo, float width, float height, float cents)
{
    juce::Path half;
    if (cents > 0.0f)
        half.addRectangle (0.0f, 0.0f, width, geo.centre.y);
    else
        half.addRectangle (0.0f, geo.centre.y, width, height - geo.centre.y);
    g.reduceClipRegion (half);
}

juce::Rectangle<float> centredSquare (const PitchTargetView::Geometry& geo, float size)
{
    return juce::Rectangle<float> (size, size).withCentre (geo.centre);
}

/** Where the gauge's dot sits between the left end (0) and the right end (1). A
    limit of 0 or less puts any timbre of 0 or more at the right end, as the timbre
    colour does. */
float gaugePosition (float timbre, float limit)
{
    if (!std::isfinite (timbre))
        return 0.0f;
    if (!(limit > 0.0f))
        return timbre >= 0.0f ? 1.0f : 0.0f;
    return juce::jlimit (0.0f, limit, timbre) / limit;
}
} // namespace

struct PitchTargetView::Settings
{
    bool showSmile, showThinking, showPhantomFace, showBarWithSmile;

    static Settings read()
    {
        const auto& c = AppState::getInstance()->config;
        return { c.show_smile, c.show_thinking, c.show_phantom_face, c.show_bar_with_smile };
    }
};

void PitchTargetView::paint (juce::Graphics& g)
{
    const auto geo = getGeometry();
    const auto settings = Settings::read();
    const bool smile = std::abs (offsetCents) < smileRangeCents[(size_t)activeLevel()] && settings.showSmile;

    if (showVolume && (!plainStyle || showVolumeInPlainStyle))
        paintVolumeBand (g, geo);
    if (showTimbre && !plainStyle)
        paintTimbreGauge (g, geo);
    paintScaleAndOutline (g, geo);
    if (!plainStyle)
        paintFaces (g, geo, settings);
    if (ratio >= 0.0f)
        paintMainRing (g, geo, settings, smile);
    // The plain look shows no face, the smiley included.
    updateSmiley (geo, smile && !plainStyle && ratio >= 0.0f && ratio <= Look::inTuneRatio);
    if (showOnset && onsetRatio >= 0.0f)
        paintOnsetRing (g, geo);
}

void PitchTargetView::paintVolumeBand (juce::Graphics& g, const Geometry& geo) const
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const float bandHeight = magnitude * Look::bandHeightShare * geo.side;
    if (!(bandHeight > minimumBand))
        return;

    const float bandWidth = bandWidthShare * geo.diameter;
    const float left = juce::jlimit (0.0f, juce::jmax (0.0f, w - bandWidth),
                                     geo.target.getX() - 0.5f * (bandWidthShare - 1.0f) * geo.diameter);
    const float top = juce::jlimit (0.0f, juce::jmax (0.0f, h - bandHeight), geo.centre.y - bandHeight / 2.0f);
    const juce::Rectangle<float> band (left, top, juce::jmin (bandWidth, w), juce::jmin (bandHeight, h));

    // Band and target as one even-odd path: the disk is cut out of the band. The
    // clip keeps the parts of the disk outside the band from being filled.
    juce::Path shape;
    shape.addRoundedRectangle (band, juce::jmin (bandCornerShare * geo.side, 0.3f * bandHeight));
    shape.addEllipse (geo.target);
    shape.setUsingNonZeroWinding (false);

    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addRectangle (band.expanded (bandClipInset, -bandClipInset));
    g.reduceClipRegion (clip);
    g.setColour (timbreColour.withMultipliedAlpha (Look::bandOpacity));
    g.fillPath (shape);
}

void PitchTargetView::paintTimbreGauge (juce::Graphics& g, const Geometry& geo) const
{
    const float thickness = Look::gaugeShare * geo.side;
    const float radius = geo.diameter / 2.0f + gaugeRadiusGap * thickness;
    const float bottom = juce::MathConstants<float>::pi; // clockwise from the top
    const float halfSpan = juce::degreesToRadians (gaugeHalfSpan);

    juce::Path arc;
    arc.addCentredArc (geo.centre.x, geo.centre.y, radius, radius, 0.0f, bottom + halfSpan, bottom - halfSpan, true);
    g.setColour (timbreColour.withMultipliedAlpha (Look::gaugeOpacity));
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (timbreSecondary > secondaryThreshold)
    {
        const float span = timbreSecondary * halfSpan;
        juce::Path secondary;
        secondary.addCentredArc (geo.centre.x, geo.centre.y, radius, radius, 0.0f, bottom - span, bottom + span, true);
        g.setColour (juce::Colour (Look::secondaryTimbreColour));
        g.strokePath (secondary, juce::PathStrokeType (thickness / 2.0f, juce::PathStrokeType::curved,
                                                       juce::PathStrokeType::rounded));
    }

    // Rotated clockwise from the lowest point: timbre 0 at the arc's left end.
    const float angle = -(gaugePosition (timbre, timbreLimit) - 0.5f) * 2.0f * halfSpan;
    juce::Path dot;
    dot.addEllipse (juce::Rectangle<float> (2.0f * thickness, 2.0f * thickness)
                        .withCentre ({ geo.centre.x, geo.centre.y + radius }));
    dot.applyTransform (juce::AffineTransform::rotation (angle, geo.centre.x, geo.centre.y));
    g.setColour (timbreColour);
    g.fillPath (dot);
}

void PitchTargetView::paintScaleAndOutline (juce::Graphics& g, const Geometry& geo) const
{
    // The scale and its outline only change with the target's size: they are drawn
    // once into an image at the display's pixel scale, and every paint copies it.
    const auto area = geo.target.getSmallestIntegerContainer().expanded (1);
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scaleCache.image.isNull() || scaleCache.target != geo.target || scaleCache.pixelScale != pixelScale)
    {
        scaleCache.image = juce::Image (juce::Image::ARGB, juce::roundToInt ((float)area.getWidth() * pixelScale),
                                        juce::roundToInt ((float)area.getHeight() * pixelScale), true);
        juce::Graphics cached (scaleCache.image);
        cached.addTransform (
            juce::AffineTransform::translation (-(float)area.getX(), -(float)area.getY()).scaled (pixelScale));
        TunerArtwork::drawColourScale (cached, geo.target, Look::scaleOpacity);
        cached.setColour (juce::Colour (Look::outline));
        cached.drawEllipse (geo.target, 0.75f);
        scaleCache.target = geo.target;
        scaleCache.pixelScale = pixelScale;
    }
    g.drawImageTransformed (
        scaleCache.image,
        juce::AffineTransform::scale (1.0f / pixelScale).translated ((float)area.getX(), (float)area.getY()));
}

void PitchTargetView::paintFaces (juce::Graphics& g, const Geometry& geo, const Settings& settings) const
{
    if (ratio > Look::halfFaceFrom && ratio < Look::halfFaceTo && settings.showPhantomFace)
    {
        // The layer covers what is clipped: only the face's square, not the whole view.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (geo.faceSquare.getSmallestIntegerContainer().expanded (2));
        g.beginTransparencyLayer (Look::halfFaceAlpha);
        TunerArtwork::drawFace (g, geo.faceSquare,
                                offsetCents < 0.0f ? TunerArtwork::Face::greenLeft : TunerArtwork::Face::greenRight);
        g.endTransparencyLayer();
    }
    if (ratio > 1.0f && settings.showThinking)
        TunerArtwork::drawFace (g, geo.faceSquare, TunerArtwork::Face::thinking);
}

void PitchTargetView::paintMainRing (juce::Graphics& g, const Geometry& geo, const Settings& settings, bool smile) const
{
    if (ratio <= Look::inTuneRatio)
    {
        const auto disk = centredSquare (geo, (Look::diskFrom + Look::diskGrowth * holdAmount) * geo.diameter);
        if (showOnset && onsetRatio <= Look::inTuneRatio)
        {
            g.setColour (timbreColour);
            g.drawEllipse (disk, inTuneOnsetWidth);
        }
        if (smiley != nullptr)
            return; // the smiley draws the disk
        g.setColour (indicatorColour.withMultipliedAlpha (Look::diskOpacity));
        g.fillEllipse (disk);
        if (smile && !plainStyle)
            TunerArtwork::drawSmile (g, disk, TunerArtwork::smileFor (holdAmount));
        return;
    }

    if (smile && !(geo.side >= Look::smallTarget && settings.showBarWithSmile))
        return;

    float width = ringWidth (geo);
    if (ratio > 1.0f && thickenBeyondRange)
        width *= showVolume ? Look::thickenWithVolume : Look::thickenAlone;

    juce::Graphics::ScopedSaveState state (g);
    clipToHalf (g, geo, (float)getWidth(), (float)getHeight(), offsetCents);
    g.setColour (indicatorColour);
    g.drawEllipse (centredSquare (geo, juce::jmin (ratio, 1.0f) * geo.diameter), width);
}

void PitchTargetView::paintOnsetRing (juce::Graphics& g, const Geometry& geo) const
{
    g.setColour (onsetColour);
    if (onsetRatio <= Look::inTuneRatio)
    {
        if (ratio > Look::inTuneRatio)
            g.drawEllipse (centredSquare (geo, Look::onsetInTuneShare * geo.diameter), onsetRingWidth);
        return;
    }

    // The edges of a ring as wide as the main ring, so the onset reads as a hollow band.
    juce::Path circle, edges;
    circle.addEllipse (centredSquare (geo, juce::jmin (onsetRatio, 1.0f) * geo.diameter));
    juce::PathStrokeType (ringWidth (geo)).createStrokedPath (edges, circle);

    juce::Graphics::ScopedSaveState state (g);
    clipToHalf (g, geo, (float)getWidth(), (float)getHeight(), onsetCents);
    g.strokePath (edges,
                  juce::PathStrokeType (geo.diameter >= Look::smallTarget ? largeOnsetOutline : smallOnsetOutline));
}

void PitchTargetView::updateSmiley (const Geometry& geo, bool shown)
{
    if (smiley == nullptr)
        return;
    // Only on a change: the smiley usually lies over this view, so repainting it
    // would repaint this view again.
    const float diameter = (Look::diskFrom + Look::diskGrowth * holdAmount) * geo.diameter;
    if (shown && smiley->diameter != diameter)
    {
        smiley->diameter = diameter;
        smiley->repaint();
    }
    smiley->setVisible (shown);
}
