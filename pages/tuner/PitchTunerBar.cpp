/*
 * Draws a horizontal pitch display from a few child rectangles that are moved and recoloured in
 * place, with labels and a legend on top. Offsets in cents become ratios through the active
 * level's table. The setters store them, and updateState turns the stored ratios, colours and
 * flags into positions, fills and visibility. updateLegendView derives the in-tune ratio that both
 * the zone's width and its lighting depend on, so it has to run after a change of level. The idle
 * look is drawn once and then held until idling ends or the size changes.
 */
#include "pages/tuner/PitchTunerBar.h"

#include "model/TuningManager.h"
#include "state/MVConfig.h"
#include "widgets/DrawableComponent.h"
#include "widgets/MVXLookAndFeel.h"

#include <cmath>

namespace
{
using Palette = PitchTunerBar::Palette;

// Fill, stroke and corners are set while the shape is still held here, because ownership then
// moves into the component. Later changes go through shapeOf.
std::unique_ptr<DrawableComponent> makeRectangle (float cornerSize, juce::Colour fill, juce::Colour outline,
                                                  float outlineWidth)
{
    auto shape = std::make_unique<juce::DrawableRectangle>();
    shape->setCornerSize ({ cornerSize, cornerSize });
    shape->setFill (fill);
    shape->setStrokeFill (outline);
    shape->setStrokeType (juce::PathStrokeType (outlineWidth));
    auto component = DrawableComponent::create (std::move (shape));
    // Presses pass through to the bar, which handles short and long presses itself.
    component->setInterceptsMouseClicks (false, false);
    return component;
}

// Valid only for components that wrap a DrawableRectangle, as those from makeRectangle do: the
// result of the cast is dereferenced without a check.
juce::DrawableRectangle& shapeOf (DrawableComponent& c)
{
    return *c.getDrawableAs<juce::DrawableRectangle>();
}

void setRectangle (DrawableComponent& c, juce::Rectangle<float> r)
{
    // DrawableRectangle rebuilds its path only when the corners move.
    shapeOf (c).setRectangle (juce::Parallelogram<float> (r));
}

void setColours (DrawableComponent& c, juce::Colour fill, juce::Colour outline)
{
    shapeOf (c).setFill (fill);
    shapeOf (c).setStrokeFill (outline);
}

// A range test, so it relies on the Japanese notations staying contiguous in the enum, from
// kNotationJapanese1 to kNotationJapanese2Flat.
bool isJapanese (NotationType n)
{
    return n >= kNotationJapanese1 && n <= kNotationJapanese2Flat;
}
} // namespace

PitchTunerBar::PitchTunerBar()
    : TunerDisplayState (TableShape::linear, 0.0f)
{
    zone = makeRectangle (Layout::cornerSize, juce::Colour (Palette::darkFill),
                          juce::Colour (Palette::zoneStartOutline), 0.75f);
    track = makeRectangle (Layout::cornerSize, juce::Colour (Palette::trackFill), juce::Colour (Palette::trackOutline),
                           1.0f);
    indicator = makeRectangle (0.0f, indicatorColour, juce::Colours::transparentBlack, 0.0f);
    // This is the component's alpha, so it stays in force when updateState replaces the fill
    // colour.
    indicator->setAlpha (0.85f);
    onsetMarker =
        makeRectangle (Layout::cornerSize, onsetColour.withAlpha (Palette::onsetFillAlpha), onsetColour, 1.0f);
    onsetMarker->setAlpha (0.9f);

    // Child order is paint order. The zone goes in first and lies under the track, whose fill is
    // only about 70% opaque (0xb2 of 0xff), so the zone's light shows through it.
    for (auto* c : { zone.get(), track.get(), indicator.get(), onsetMarker.get() })
        addAndMakeVisible (c);
    addAndMakeVisible (legend);

    const std::pair<juce::Label*, const char*> labels[] = { { &noteLabel, "noteLabel" },
                                                            { &hintLabel, "hintLabel" },
                                                            { &accidentalLabel, "accidentalLabel" },
                                                            { &octaveLabel, "octaveLabel" } };
    for (auto [label, name] : labels)
    {
        label->setName (name);
        label->setInterceptsMouseClicks (false, false);
        label->setEditable (false);
        label->setColour (juce::Label::textColourId, juce::Colour (Palette::text));
        label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        label->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        addAndMakeVisible (label);
    }
    noteLabel.setJustificationType (juce::Justification::centredRight);
    accidentalLabel.setJustificationType (juce::Justification::centredLeft);
    octaveLabel.setJustificationType (juce::Justification::centredLeft);
    // Long note names are squeezed to as little as 30% of their width before the text is cut
    // short.
    for (auto* label : { &noteLabel, &accidentalLabel, &octaveLabel })
        label->setMinimumHorizontalScale (0.3f);
    hintLabel.setJustificationType (juce::Justification::topLeft);
    hintLabel.setFont (juce::Font (12.0f));
    hintLabel.setVisible (false);
}

PitchTunerBar::~PitchTunerBar()
{
    // A sustained tone must not outlive the only control that can end it.
    cancelNotePlay();
}

//==============================================================================
void PitchTunerBar::setupCentThresholds (MVConfig& config, int family)
{
    loadRangeLevels (config, family);
    updateLegendView();
}

float PitchTunerBar::centsToRadiusRatio (float cents) const
{
    return levelRatio (cents);
}

void PitchTunerBar::setOffsetCents (float cents)
{
    if (takeOffset (centsToRadiusRatio (cents), cents))
        updateState();
}

void PitchTunerBar::setOnsetOffsetCents (float cents, float timbre, float)
{
    // The marker itself moves at the next updateState.
    if (takeOnset (centsToRadiusRatio (cents), cents, timbre))
        requestRepaint();
}

void PitchTunerBar::setNote (int midiNote)
{
    // The notation is part of what is shown: a new notation renames the same note.
    if (shownNote == midiNote && shownNotation == gNotationType)
        return;
    shownNote = midiNote;
    // Compared before shownNotation is overwritten; afterwards the two would always be equal and
    // the font would never follow the notation.
    const bool notationChanged = shownNotation != gNotationType;
    shownNotation = gNotationType;
    if (notationChanged)
        applyNoteFont();

    noteLabel.setText (
        KavoAudio::TuningManager::getNoteNameOnly (midiNote, false, gNotationType, kAccidentalsOwn, false),
        juce::dontSendNotification);
    accidentalLabel.setText (KavoAudio::TuningManager::getAccidental (midiNote), juce::dontSendNotification);
    // Integer division puts middle C in octave 4: 60 / 12 - 1 = 4. Notes 0 to 11 give -1.
    octaveLabel.setText (juce::String (midiNote / 12 - 1), juce::dontSendNotification);
}

void PitchTunerBar::setIdle (bool shouldBeIdle)
{
    idle = shouldBeIdle;
    // updateState dims the labels when idle, but its active branch sets only their colour and
    // visibility, so full alpha has to be restored here.
    if (!idle)
        for (auto* label : { &noteLabel, &accidentalLabel, &octaveLabel })
            label->setAlpha (1.0f);
    updateState();
}

void PitchTunerBar::updateLegendView()
{
    // A table with too few entries gives 0 for the missing legend limit. The stored offset ratio
    // is not recomputed here; the next setOffsetCents converts with the current table.
    const auto& table = ratioTables[(size_t)activeLevel()];
    legend.rangeStart = table.size() > 0 ? table[0].cents : 0.0f;
    legend.rangeEnd = table.size() > 1 ? table[1].cents : 0.0f;
    inTuneRatio = centsToRadiusRatio (inTuneRangeCents[(size_t)activeLevel()]);
    // At Ultra-Fine the zone's brightest step uses the Fine smile limit.
    if (activeLevel() == 2)
        smileRangeCents[2] = smileRangeCents[1];
    legend.repaint();
    layOutZone();
}

void PitchTunerBar::layOutZone()
{
    const float w = (float)getWidth(), h = (float)getHeight();
    // Centred, and as wide as the in-tune ratio's share of the bar. With w = 400 and a ratio of
    // 0.25 it spans 150 to 250, exactly where placeMarker centres an indicator of ratio 0.25 on
    // either side.
    setRectangle (*zone, { w / 2.0f - inTuneRatio * w / 2.0f, 1.0f, inTuneRatio * w, juce::jmax (0.0f, h - 2.0f) });
}

//==============================================================================
void PitchTunerBar::updateState()
{
    const float w = (float)getWidth();

    if (idle)
    {
        // The idle look does not change while idle: draw it once per idle period.
        if (idleDrawn)
            return;
        indicator->setVisible (false);
        onsetMarker->setVisible (false);
        setColours (*zone, juce::Colour (Palette::darkFill), juce::Colour (Palette::idleOutline));
        for (auto* label : { &noteLabel, &accidentalLabel, &octaveLabel })
        {
            label->setAlpha (idleLabelAlpha);
            label->setColour (juce::Label::textColourId, juce::Colour (Palette::text));
        }
        idleDrawn = true;
        requestRepaint();
        return;
    }

    // Lets the next idle period draw its look again.
    idleDrawn = false;
    // The cap comes before the doubling: a 400 px bar gives 14 px, a 600 px bar 16 px instead of
    // 21, and beyond the range these become 28 and 32.
    const float baseWidth = juce::jmin (Layout::indicatorShare * w, Layout::maxIndicatorWidth);
    const float width = ratio > 1.0f && wideIndicatorBeyondRange ? 2.0f * baseWidth : baseWidth;

    // A negative ratio means no offset has arrived, and the zone then keeps its previous look.
    if (ratio >= 0.0f)
    {
        if (ratio <= inTuneRatio)
        {
            const float size = std::abs (offsetCents);
            setColours (*zone, indicatorColour, indicatorColour);
            // The tightest limit is tested first. With a smile limit of 3 cents and an in-tune
            // limit of 5, offsets of 0.3, 2 and 4 cents give alphas of 0.95, 0.625 and 0.35.
            zone->setAlpha (size <= ZoneAlpha::centredCents                  ? ZoneAlpha::centred
                            : size <= smileRangeCents[(size_t)activeLevel()] ? ZoneAlpha::smiling
                                                                             : ZoneAlpha::inTune);
        }
        else
        {
            setColours (*zone, juce::Colour (Palette::darkFill), juce::Colour (Palette::zoneOutline));
            zone->setAlpha (ZoneAlpha::outside);
        }
    }

    shapeOf (*indicator).setFill (indicatorColour);
    placeMarker (*indicator, ratio, offsetCents, width);
    // Until the first offset there is nothing to point at.
    indicator->setVisible (ratio >= 0.0f);

    for (auto* label : { &noteLabel, &accidentalLabel, &octaveLabel })
        label->setColour (juce::Label::textColourId, juce::Colour (Palette::text));

    if (showOnsetMarker)
    {
        // Uses baseWidth, so the marker keeps its normal width even while the indicator is
        // doubled.
        placeMarker (*onsetMarker, onsetRatio, onsetCents, baseWidth);
        setColours (*onsetMarker, onsetColour.withAlpha (Palette::onsetFillAlpha), onsetColour);
    }
    onsetMarker->setVisible (showOnsetMarker);
    for (auto* label : { &noteLabel, &accidentalLabel, &octaveLabel })
        label->setVisible (showLabels);
    requestRepaint();
}

void PitchTunerBar::placeMarker (DrawableComponent& marker, float markerRatio, float cents, float width)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    // The ratio carries no direction, so the side comes from the sign of the cents. Zero counts as
    // left, which makes no difference at ratio 0.
    const float side = cents > 0.0f ? 1.0f : -1.0f;
    float centre = w / 2.0f + side * markerRatio * w / 2.0f;
    // Keeps the whole marker inside the bar. With w = 400 and width = 14, a sharp ratio of 1.2
    // would centre at 440 and is held at 393. The outer jmax wins if the bar is narrower than the
    // marker, which then starts at x = 0.
    centre = juce::jmax (width / 2.0f, juce::jmin (centre, w - width / 2.0f));
    const float top = Layout::top * h;
    setRectangle (marker, { centre - width / 2.0f, top, width, (Layout::bottom - Layout::top) * h });
}

//==============================================================================
void PitchTunerBar::resized()
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const float d = juce::jmax (h - 2.0f, 0.0f);
    // Each shape component covers the whole bar, so the rectangles set on them are in the bar's
    // own coordinates, and markers move by changing the shape, not the bounds.
    for (auto* c : { zone.get(), track.get(), indicator.get(), onsetMarker.get() })
        c->setBounds (getLocalBounds());

    applyNoteFont();
    accidentalLabel.setFont (juce::Font (0.35f * h));
    octaveLabel.setFont (juce::Font (0.3f * h));

    // The labels share a square of side d centred on the bar: the note takes the left 65%, with
    // accidental and octave stacked in the remaining 35%. For w = 400 and h = 52, d is 50, x0 is
    // 175 and sideX is 205.5.
    const float x0 = w / 2.0f - h / 2.0f + 1.0f;
    const float sideX = x0 + 0.65f * d - 2.0f;
    noteLabel.setBounds (juce::Rectangle<float> (x0, 1.0f, 0.65f * d, d).toNearestInt());
    accidentalLabel.setBounds (juce::Rectangle<float> (sideX, 0.15f * d, 0.35f * d, 0.35f * d).toNearestInt());
    octaveLabel.setBounds (juce::Rectangle<float> (sideX, 0.5f * d, 0.35f * d, 0.35f * d).toNearestInt());
    hintLabel.setBounds (0, 0, 320, 20);
    for (auto* label : { &noteLabel, &hintLabel, &accidentalLabel, &octaveLabel })
        label->toFront (false);

    // Truncated to whole pixels once and used for both legend and track, so the two stay aligned.
    const int top = (int)(Layout::top * h);
    const int h70 = (int)(0.7f * h);
    legend.setBounds (1, top, getWidth() - 2, h70);
    setRectangle (*track, { 1.0f, (float)top, w - 2.0f, (float)h70 });
    layOutZone();
    legend.repaint();
    // A new size is a new picture, idle or not.
    idleDrawn = false;
    updateState();
}

// Depends on both the height and the global notation, hence the calls from resized and from
// setNote when the notation changes.
void PitchTunerBar::applyNoteFont()
{
    const float height = 0.6f * (float)getHeight();
    noteLabel.setFont (isJapanese (gNotationType) ? MVXLookAndFeel::getUniversalFont().withHeight (height)
                                                  : juce::Font (height));
}

void PitchTunerBar::requestRepaint()
{
    // Counts requests, not actual paints, since JUCE may merge several repaint calls into one.
    ++repaintCount;
    repaint();
}
