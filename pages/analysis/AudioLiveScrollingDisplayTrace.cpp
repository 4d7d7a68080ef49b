#include "model/TuningManager.h"
#include "pages/analysis/AudioLiveScrollingDisplay.h"

#include <cmath>

// The pitch trace: the visible columns read oldest to newest, cut into runs of
// one state and one nearest note. A run that follows a change of state alone
// starts at the previous run's last point, so the trace stays joined; a change
// of the nearest note starts afresh, so a slide across a semitone boundary
// shows as a break. Gaps without pitch are bridged by dashed connectors.

namespace
{
struct TraceLayout
{
    static constexpr float barThickness = 10.0f;
    static constexpr float barNearOffset = 2.5f, barFarOffset = 5.0f; // pixels off the centre line
    static constexpr float dashShare = 0.6f;                          // of the line thickness
    static constexpr float longGapSeconds = 0.5f;                     // longer gaps drop to the centre line
    static constexpr float noteChangeSeconds = 0.1f;                  // a new note must last this long to be labelled
    static constexpr float sharpFaintAt = 0.65f, flatSolidAt = 0.35f; // of a gradient run's height
};

bool isSharp (AudioLiveScrollingDisplay::TraceState s) noexcept
{
    using S = AudioLiveScrollingDisplay::TraceState;
    return s == S::nearSharp || s == S::farSharp;
}

bool isNear (AudioLiveScrollingDisplay::TraceState s) noexcept
{
    using S = AudioLiveScrollingDisplay::TraceState;
    return s == S::nearSharp || s == S::nearFlat;
}
} // namespace

juce::Colour AudioLiveScrollingDisplay::stateColour (const Palette& p, TraceState s) noexcept
{
    switch (s)
    {
    case TraceState::inTune:
        return juce::Colour (p.inTune);
    case TraceState::nearFlat:
        return juce::Colour (p.nearFlat);
    case TraceState::nearSharp:
        return juce::Colour (p.nearSharp);
    case TraceState::farFlat:
        return juce::Colour (p.farFlat);
    case TraceState::farSharp:
        return juce::Colour (p.farSharp);
    case TraceState::none:
        break;
    }
    return juce::Colour (p.gapConnector);
}

float AudioLiveScrollingDisplay::targetNote (const Frame& f, float pitch) const
{
    const auto nearest = (float)juce::roundToInt (pitch);
    return f.tempered ? f.tuning->applyTemperament (nearest, f.key) : nearest;
}

AudioLiveScrollingDisplay::TraceState AudioLiveScrollingDisplay::classify (const Frame& f, float pitch,
                                                                           float& deviation) const
{
    deviation = 0.0f;
    if (!(pitch > 0.0f))
        return TraceState::none;
    deviation = pitch - targetNote (f, pitch);
    const float size = std::abs (deviation);
    if (size <= f.inTune)
        return TraceState::inTune;
    if (size < f.range)
        return deviation > 0.0f ? TraceState::nearSharp : TraceState::nearFlat;
    return deviation > 0.0f ? TraceState::farSharp : TraceState::farFlat;
}

float AudioLiveScrollingDisplay::tracePointY (const Frame& f, TraceState state, float pitch, float deviation) const
{
    using T = TraceLayout;
    // On the staff a note's bar lies on its line or space, level while the rounded note stays.
    if (staffMode)
        return staffNoteY (f, pitch);
    if (pitchPlotSize != 2)
        return f.centre - juce::jlimit (-f.range, f.range, deviation) / (2.0f * f.range) * f.plotHeight;

    // The bar plot shows only the state: level when in tune, a little off when near, more when far.
    if (state == TraceState::none || state == TraceState::inTune)
        return f.centre;
    const float offset = isNear (state) ? T::barNearOffset : T::barFarOffset;
    return isSharp (state) ? f.centre - offset : f.centre + offset;
}

//==============================================================================
void AudioLiveScrollingDisplay::collectNoteChanges (const Frame& f)
{
    using T = TraceLayout;
    noteChanges.clear();
    int labelledNote = 0;  // the rounded note of the last recorded change
    int changeColumn = -1; // where a different rounded note first appeared
    for (int k = 0; k < f.visibleColumns; ++k)
    {
        const float pitch = columns.pitchRing[(size_t)f.ringIndex (k)];
        const int rounded = pitch > 0.0f ? juce::roundToInt (pitch) : 0;

        // A gap at once, a new note once it has lasted long enough.
        if (rounded == 0)
        {
            if (labelledNote != 0)
                noteChanges.push_back ({ k, 0 });
            labelledNote = 0;
            changeColumn = -1;
        }
        else if (rounded == labelledNote)
        {
            changeColumn = -1;
        }
        else
        {
            changeColumn = changeColumn < 0 ? k : changeColumn;
            if ((float)(k - changeColumn) * f.columnSeconds >= T::noteChangeSeconds)
            {
                noteChanges.push_back ({ changeColumn, rounded });
                labelledNote = rounded;
                changeColumn = -1;
            }
        }
    }
}

void AudioLiveScrollingDisplay::paintTrace (juce::Graphics& g, const Frame& f)
{
    using T = TraceLayout;
    lastRunColour = stateColour (*f.palette, TraceState::inTune);
    runPath.clear();
    gapPath.clear();

    bool runOpen = false;
    TraceState runState = TraceState::none;
    int runNote = 0;
    juce::Point<float> lastPoint; // of the newest pitched column so far
    bool havePoint = false;
    bool lastPlaced = false;     // staff mode: whether lastPoint's note has a place on the staff
    bool lastPointInPath = true; // whether the run's path already reaches lastPoint
    float previousPitch = 0.0f;
    int gapStart = -1; // first column of the gap in progress

    auto closeRun = [&]
    {
        if (!runOpen)
            return;
        // A run that ends on a plateau of equal values still reaches its last column.
        if (!lastPointInPath)
            runPath.lineTo (lastPoint);
        strokeRun (g, f, runState);
        runOpen = false;
    };

    for (int k = 0; k < f.visibleColumns; ++k)
    {
        const float pitch = columns.pitchRing[(size_t)f.ringIndex (k)];
        float deviation = 0.0f;
        const TraceState state = classify (f, pitch, deviation);
        const int rounded = state == TraceState::none ? 0 : juce::roundToInt (pitch);

        if (state == TraceState::none)
        {
            closeRun();
            gapStart = gapStart < 0 ? k : gapStart;
            previousPitch = 0.0f;
            continue;
        }

        const juce::Point<float> point (f.columnX (k), tracePointY (f, state, pitch, deviation));
        const bool placed = !staffMode || staffOffsetForNote (pitch - f.staffShift, f.clef) >= 0.0f;
        bool added = true;
        if (gapStart >= 0 || !runOpen)
        {
            if (gapStart >= 0 && havePoint && staffMode)
            {
                // On the staff the next note is joined straight to the last one,
                // unless either has no place on it (it is drawn only inside the plot).
                if (lastPlaced && placed)
                {
                    runPath.startNewSubPath (lastPoint);
                    runPath.lineTo (point);
                    strokeGapJoin (g);
                }
            }
            else if (gapStart >= 0 && havePoint)
            {
                gapPath.startNewSubPath (lastPoint);
                if ((float)(k - gapStart) * f.columnSeconds > T::longGapSeconds)
                {
                    gapPath.lineTo (f.columnX (gapStart), f.centre);
                    gapPath.lineTo (point.x, f.centre);
                }
                gapPath.lineTo (point);
                strokeGapConnector (g, f);
            }
            gapStart = -1;
            runPath.startNewSubPath (point);
            runOpen = true;
        }
        else if (state != runState || rounded != runNote)
        {
            const bool sameNote = rounded == runNote;
            closeRun();
            runPath.startNewSubPath (sameNote ? lastPoint : point);
            if (sameNote)
                runPath.lineTo (point);
            runOpen = true;
        }
        else if (pitch != previousPitch)
        {
            runPath.lineTo (point);
        }
        else
        {
            added = false;
        }

        lastPoint = point;
        lastPlaced = placed;
        havePoint = true;
        lastPointInPath = added;
        runState = state;
        runNote = rounded;
        previousPitch = pitch;
    }
    closeRun();

    // A long silence at the end still shows where the trace went: along the
    // centre line. A staff has no such line for it.
    if (!staffMode && gapStart >= 0 && havePoint &&
        (float)(f.visibleColumns - gapStart) * f.columnSeconds > T::longGapSeconds)
    {
        gapPath.startNewSubPath (lastPoint);
        gapPath.lineTo (f.columnX (gapStart), f.centre);
        gapPath.lineTo (f.columnX (f.visibleColumns - 1), f.centre);
        strokeGapConnector (g, f);
    }
}

void AudioLiveScrollingDisplay::strokeRun (juce::Graphics& g, const Frame& f, TraceState state)
{
    using T = TraceLayout;
    const auto colour = stateColour (*f.palette, state);
    lastRunColour = colour;

    if (pitchPlotSize != 2 && !staffMode)
    {
        g.setColour (colour);
        g.strokePath (runPath,
                      juce::PathStrokeType (f.thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        runPath.clear();
        return;
    }

    // Bars: the bar plot's fixed thickness, or on the staff 0.9 staff spacings.
    const juce::PathStrokeType stroke (staffMode ? f.thickness : T::barThickness, juce::PathStrokeType::beveled,
                                       juce::PathStrokeType::butt);
    if (state == TraceState::inTune)
    {
        g.setColour (colour);
        g.strokePath (runPath, stroke);
        runPath.clear();
        return;
    }

    // Near and far bars fade away from the centre line's side they lie on.
    stroke.createStrokedPath (strokeScratch, runPath);
    runPath.clear();
    const auto bounds = strokeScratch.getBounds();
    if (bounds.isEmpty())
        return;

    const auto& p = *f.palette;
    const bool sharp = isSharp (state), near = isNear (state);
    const juce::Colour solid (sharp ? (near ? p.nearSharpSolid : p.farSharpSolid)
                                    : (near ? p.nearFlatSolid : p.farFlatSolid));
    const juce::Colour faint (sharp ? (near ? p.nearSharpFaint : p.farSharpFaint)
                                    : (near ? p.nearFlatFaint : p.farFlatFaint));
    const float x = bounds.getCentreX(), top = bounds.getY(), height = bounds.getHeight();
    const auto gradient =
        sharp ? juce::ColourGradient (solid, x, top, faint, x, top + T::sharpFaintAt * height, false)
              : juce::ColourGradient (solid, x, top + T::flatSolidAt * height, faint, x, bounds.getBottom(), false);

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (strokeScratch);
    g.setGradientFill (gradient);
    g.fillRect (bounds);
}

// The join after a gap on the staff is as thin as a line can be drawn (a stroke
// of no width would draw nothing), in the colour of the run before the gap.
void AudioLiveScrollingDisplay::strokeGapJoin (juce::Graphics& g)
{
    g.setColour (lastRunColour);
    g.strokePath (runPath, juce::PathStrokeType (1.0f));
    runPath.clear();
}

void AudioLiveScrollingDisplay::strokeGapConnector (juce::Graphics& g, const Frame& f)
{
    const juce::Colour colour (f.palette->gapConnector);
    if (!colour.isTransparent())
    {
        const float dash = TraceLayout::dashShare * f.thickness;
        const float pattern[] = { dash, 2.0f * dash };
        juce::PathStrokeType (dash).createDashedStroke (strokeScratch, gapPath, pattern, 2);
        g.setColour (colour);
        g.fillPath (strokeScratch);
    }
    gapPath.clear();
}

void AudioLiveScrollingDisplay::paintStableMarker (juce::Graphics& g, const Frame& f) const
{
    if (!f.stable || !(f.current > 0.0f))
        return;
    const float y = tracePointY (f, TraceState::inTune, f.current, f.deviation);
    g.setColour (lastRunColour);
    g.fillRect (f.plotRight() + 1.0f, y - f.thickness * 0.5f, (float)f.labelWidth - 2.0f, f.thickness);
}
