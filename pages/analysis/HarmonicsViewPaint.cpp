#include "engine/AudioTuner.h"
#include "engine/LiveScrollingColumns.h"
#include "model/TuningManager.h"
#include "pages/analysis/AnalysisPlotStyle.h"
#include "pages/analysis/HarmonicsView.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
struct Ink
{
    static constexpr juce::uint32 heldBars = 0xcc008cd9, heldFundamental = 0xcc4c00d9;
    static constexpr juce::uint32 bars = 0xcc00d900, fundamental = 0xff9933d9;
    static constexpr juce::uint32 ranges = 0xff1abff2, onsetLines = 0xffd98026;
    static constexpr juce::uint32 stripes = 0x4c333333;
    static constexpr juce::uint32 labels = 0xb2cccccc, fundamentalName = 0xffcccc80, title = 0xffcccc80;
};

struct BarLayout
{
    static constexpr float sideMargins = 30.0f; // together, left and right
    static constexpr float left = 10.0f;
    static constexpr float liveOffset = 5.0f, heldOffset = 2.0f; // into the column
    static constexpr float liveInset = 10.0f, heldInset = 4.0f;  // narrower than the column
    static constexpr float baseFromBottom = 20.0f;               // the bars' foot
    static constexpr float scaleFromBottom = 30.0f;              // level 0 lies here, full scale at the top
    static constexpr float floorLevel = -90.0f;                  // dB of a partial without power
    static constexpr float rangeExtension = 10.0f;               // of a level range below its minimum
    static constexpr float onsetLineHeight = 1.0f;
    static constexpr float rangeLine = 2.0f;
    static constexpr float timbreMarkerY = 10.0f, timbreMarkerHeight = 12.0f;
};

/** Layout numbers by size class: [0] large, [1] small. */
struct LabelLayout
{
    static constexpr int smallBelowWidth = 500, smallBelowHeight = 250;
    static constexpr float labelFont[2] = { 18.0f, 12.0f };
    static constexpr float titleFont[2] = { 18.0f, 14.0f };
    static constexpr float numberRowY[2] = { 44.0f, 26.0f };
    static constexpr float rowHeight[2] = { 20.0f, 15.0f };
    static constexpr float nameRowGap = 6.0f;
    static constexpr float sideMargins = 31.0f;
    static constexpr float left = 10.0f;
    static constexpr float stripeBottomGap = 10.5f;
    static constexpr float titleX = 10.0f, titleY = 8.0f, titleSideMargins = 21.0f, titleExtraHeight = 4.0f;
};

/** A colour as it shows under the translucent stripe: drawing it over the
    stripe's own blend with the ground in this colour gives what drawing it
    first and the stripe over it gives. */
juce::Colour underStripe (juce::uint32 argb) noexcept
{
    const juce::Colour c (argb), stripe (Ink::stripes);
    const float a = stripe.getFloatAlpha();
    auto mix = [a] (juce::uint8 ink, juce::uint8 over)
    { return (juce::uint8)juce::roundToInt ((1.0f - a) * ink + a * over); };
    return juce::Colour (mix (c.getRed(), stripe.getRed()), mix (c.getGreen(), stripe.getGreen()),
                         mix (c.getBlue(), stripe.getBlue()), c.getAlpha());
}

/** dB of a spectrum power: the floor for no power (or a value that is no
    number), never below 0 on the bar scale. */
float barLevel (double power) noexcept
{
    const double level = power > 0.0 && std::isfinite (power) ? 10.0 * std::log10 (power) : BarLayout::floorLevel;
    return (float)juce::jmax (0.0, level);
}

float tempered (float note, const MVConfig& config, const KavoAudio::TuningManager* tuning) noexcept
{
    return config.use_custom_temperament && tuning != nullptr ? tuning->applyTemperament (note, config.key_note) : note;
}
} // namespace

/** Where the labels and stripes stand: the rows, and the columns (the
    fundamental's one and a half wide). */
struct HarmonicsView::LabelGeometry
{
    LabelGeometry (int width, int height, int shownPartials)
    {
        using L = LabelLayout;
        size = width < L::smallBelowWidth || height < L::smallBelowHeight ? 1 : 0;
        rowHeight = L::rowHeight[size];
        numberY = L::numberRowY[size];
        nameY = numberY + rowHeight + L::nameRowGap;
        centsY = nameY + rowHeight;
        column = ((float)width - L::sideMargins) / ((float)shownPartials + 0.5f);
        stripeBottom = (float)height - L::stripeBottomGap;
    }

    juce::Rectangle<float> box (int i, float y) const noexcept
    {
        using L = LabelLayout;
        return i == 0 ? juce::Rectangle<float> (L::left, y, 1.5f * column, rowHeight)
                      : juce::Rectangle<float> (((float)i + 0.5f) * column + L::left, y, column, rowHeight);
    }

    int size = 0; // 0 large, 1 small
    float rowHeight = 20.0f, numberY = 44.0f, nameY = 0.0f, centsY = 0.0f, column = 1.0f, stripeBottom = 0.0f;
};

/** The columns of one pass of drawBars. Partial 1 takes one and a half
    columns, so the fundamental's bar stands out; partial p >= 2 takes one. */
struct HarmonicsView::BarGeometry
{
    float column = 1.0f, offset = BarLayout::liveOffset, inset = BarLayout::liveInset;
    float scaleBottom = 0.0f, foot = 0.0f, maxDecibels = 70.0f;

    float barX (int partial) const noexcept
    {
        return partial <= 1 ? BarLayout::left + offset : ((float)partial - 0.5f) * column + offset + BarLayout::left;
    }
    float barWidth (int partial) const noexcept
    {
        return juce::jmax (0.0f, (partial <= 1 ? 1.5f * column : column) - inset);
    }
    float levelY (float level) const noexcept { return scaleBottom - level / maxDecibels * scaleBottom; }
};

//==============================================================================
float HarmonicsView::partialLevel (const KavoAudio::AudioTuner& tuner, double frequency) const noexcept
{
    const double rate = tuner.sampleRate, frameSize = (double)tuner.analysisSize.get();
    const int kept = juce::jlimit (0, KavoAudio::AudioTuner::maxSpectrumBins, tuner.keptBins.get());
    if (!(rate > 0.0 && std::isfinite (rate) && frameSize > 0.0 && kept > 0 && frequency > 0.0 &&
          std::isfinite (frequency)))
        return 0.0f;

    auto power = [&] (int bin) { return (double)tuner.spectrum[(size_t)juce::jlimit (0, kept - 1, bin)].get(); };
    int k = (int)juce::jlimit (0.0, (double)(kept - 1), std::round (frequency * frameSize / rate));
    // The detector's frequency lies between two bins: take the larger.
    const double below = power (k - 1), above = power (k + 1);
    if (below > power (k) || above > power (k))
        k = juce::jlimit (0, kept - 1, below > above ? k - 1 : k + 1);

    // A parabola through the peak bin and its neighbours recovers the power
    // between bins. It has a top only where the middle bin is a maximum and
    // the three do not lie on a line (l - 2m + r < 0); elsewhere, flat bins or
    // a slope, the bin's own power is the peak.
    const double l = power (k - 1), m = power (k), r = power (k + 1);
    const double curvature = l - 2.0 * m + r;
    double peak = m;
    if (m >= l && m >= r && curvature < 0.0)
    {
        const double d = 0.5 * (l - r) / curvature;
        peak = m - 0.25 * (l - r) * d;
    }
    return barLevel (std::isfinite (peak) ? peak : m);
}

void HarmonicsView::drawBars (juce::Path& bars, juce::Path& ranges, juce::Path& onsetLines, bool capture,
                              juce::Graphics& g)
{
    bars.clear();
    ranges.clear();
    onsetLines.clear();
    auto& fundamentalBar = capture ? heldFundamentalBar : liveFundamentalBar;
    fundamentalBar = {};

    const auto& app = *AppState::getInstance();
    const auto* tuner = app.audioTuner;
    if (tuner == nullptr)
        return;
    fundamentalNote = KavoAudio::LiveScrollingColumns::familyNote (*tuner, app.config.damp_mode);

    using B = BarLayout;
    BarGeometry geometry;
    const float h = (float)getHeight();
    geometry.column = ((float)getWidth() - B::sideMargins) / ((float)shownPartials + 0.5f);
    geometry.offset = capture ? B::heldOffset : B::liveOffset;
    geometry.inset = capture ? B::heldInset : B::liveInset;
    geometry.scaleBottom = h - B::scaleFromBottom;
    geometry.foot = h - B::baseFromBottom;
    geometry.maxDecibels = maxDecibels > 0.0f ? maxDecibels : 70.0f;

    harmonics.clear();
    tuner->getCurrentHarmonics (harmonics);
    for (const auto& [partial, frequency] : harmonics)
    {
        if (partial < 1 || partial > shownPartials)
            continue;
        const float top = geometry.levelY (partialLevel (*tuner, frequency));
        const juce::Rectangle<float> bar (geometry.barX (partial), top, geometry.barWidth (partial),
                                          geometry.foot - top);
        if (partial == 1)
            fundamentalBar = bar;
        else
            bars.addRectangle (bar);
    }

    if (capture)
        return;
    if (showLevelRanges)
        addLevelRanges (*tuner, geometry, ranges, onsetLines);
    if (showTimbreMarker)
        paintTimbreMarker (g, *tuner, geometry);
}

void HarmonicsView::addLevelRanges (const KavoAudio::AudioTuner& tuner, const BarGeometry& geometry, juce::Path& ranges,
                                    juce::Path& onsetLines) const
{
    using B = BarLayout;
    const int count = juce::jmin (shownPartials, KavoAudio::AudioTuner::numHarmonicStats);
    for (int i = 0; i < count; ++i)
    {
        const float onset = tuner.harmonicOnsetLevel[(size_t)i];
        const float low = barLevel (tuner.harmonicMinPower[(size_t)i]);
        const float high = barLevel (tuner.harmonicMaxPower[(size_t)i]);
        // A note just begun has its minimum above its maximum: nothing to show yet.
        if (!(onset > 0.0f) || !(low < high))
            continue;
        const float x = geometry.barX (i + 1) - 1.0f, width = geometry.barWidth (i + 1) + 2.0f;
        const float top = geometry.levelY (high);
        ranges.addRectangle (x, top, width, geometry.levelY (low) + B::rangeExtension - top);
        onsetLines.addRectangle (x, geometry.levelY (barLevel (onset)), width, B::onsetLineHeight);
    }
}

void HarmonicsView::paintTimbreMarker (juce::Graphics& g, const KavoAudio::AudioTuner& tuner,
                                       const BarGeometry& geometry) const
{
    const float t = tuner.timbre;
    if (!(t >= 0.0f) || !std::isfinite (t))
        return;
    // The fundamental's column is one and a half wide.
    const float x = (t < 1.0f ? t : t + 0.5f) * geometry.column + BarLayout::left;
    g.setColour (AnalysisPlotStyle::timbreColour (t, AppState::getInstance()->config.timbre_limit));
    g.fillRect (x, BarLayout::timbreMarkerY, geometry.column, BarLayout::timbreMarkerHeight);
}

//==============================================================================
HarmonicsView::PartialLabel HarmonicsView::partialLabel (int column) const
{
    const auto& app = *AppState::getInstance();
    PartialLabel label;
    const int fundamental = juce::roundToInt (fundamentalNote);
    // The pure harmonic above the fundamental's nearest note; the reference
    // pitch cancels out of 12 log2 ((i + 1) f0 / A) + 69.
    label.note = (float)fundamental + (column > 0 ? 12.0f * std::log2 ((float)(column + 1)) : 0.0f);
    label.target = tempered ((float)juce::roundToInt (label.note), app.config, app.tuningManager);
    label.cents = juce::roundToInt ((label.note - label.target) * 100.0f);
    label.name = KavoAudio::TuningManager::getNoteName (
        juce::roundToInt (label.target) - AnalysisPlotStyle::nameOffset (app.config), gNotationType);
    if (column > 0)
        label.name = label.name.toLowerCase();
    return label;
}

//==============================================================================
void HarmonicsView::paint (juce::Graphics& g)
{
    const juce::Colour ground (AnalysisPlotStyle::background);
    if (AppState::getInstance()->audioTuner == nullptr)
    {
        g.fillAll (ground);
        return;
    }

    // The stripes of every other column lie over the bars. They are large
    // translucent areas, slow to blend: they are filled with the ground,
    // opaque, and what lies in them is drawn in the colour it takes under a
    // stripe.
    const LabelGeometry labels (getWidth(), getHeight(), shownPartials);
    stripeArea.clear();
    for (int i = 2; i < shownPartials; i += 2)
        stripeArea.addWithoutMerging (labels.box (i, labels.numberY).withBottom (labels.stripeBottom).toNearestInt());
    groundArea.clear();
    groundArea.add (getLocalBounds());
    groundArea.subtract (stripeArea);
    g.setColour (ground);
    g.fillRectList (groundArea);
    g.setColour (ground.overlaidWith (juce::Colour (Ink::stripes)));
    g.fillRectList (stripeArea);

    drawBars (liveBars, liveRanges, liveOnsetLines, false, g);
    for (const bool striped : { false, true })
    {
        const juce::Graphics::ScopedSaveState saved (g);
        if (striped)
        {
            if (stripeArea.isEmpty())
                break;
            g.reduceClipRegion (stripeArea);
        }
        else
        {
            for (const auto& stripe : stripeArea)
                g.excludeClipRegion (stripe);
        }
        paintBarLayer (g, striped);
    }

    if (captureRequested)
    {
        if (!heldBars.has_value())
            heldBars.emplace();
        drawBars (*heldBars, heldRanges, heldOnsetLines, true, g);
        captureRequested = false;
    }

    paintLabels (g, labels);
    AnalysisPlotStyle::drawFrame (g, getLocalBounds());
}

void HarmonicsView::paintBarLayer (juce::Graphics& g, bool striped)
{
    auto ink = [striped] (juce::uint32 argb) { return striped ? underStripe (argb) : juce::Colour (argb); };
    if (frozen && heldBars.has_value())
    {
        g.setColour (ink (Ink::heldBars));
        g.fillPath (*heldBars);
        if (!heldFundamentalBar.isEmpty())
        {
            g.setColour (ink (Ink::heldFundamental));
            g.fillRect (heldFundamentalBar);
        }
    }

    g.setColour (ink (Ink::bars));
    g.fillPath (liveBars);
    g.setColour (ink (Ink::fundamental));
    g.fillRect (liveFundamentalBar);
    if (showLevelRanges)
    {
        const juce::PathStrokeType line (BarLayout::rangeLine);
        g.setColour (ink (Ink::ranges));
        g.strokePath (liveRanges, line);
        g.setColour (ink (Ink::onsetLines));
        g.strokePath (liveOnsetLines, line);
    }
}

void HarmonicsView::paintLabels (juce::Graphics& g, const LabelGeometry& geometry)
{
    using L = LabelLayout;
    const int s = geometry.size;
    const juce::Font numberFont (L::labelFont[s]);
    const auto nameFont = AnalysisPlotStyle::noteFont (L::labelFont[s]);
    const bool named = geometry.column > minNamedColumnWidth;
    for (int i = 0; i < shownPartials; ++i)
    {
        g.setColour (juce::Colour (Ink::labels));
        g.setFont (numberFont);
        g.drawText (juce::String (i + 1), geometry.box (i, geometry.numberY), juce::Justification::centred, false);
        if (i >= labelledPartials || (i > 0 && !named))
            continue;

        const auto label = partialLabel (i);
        g.setColour (juce::Colour (i == 0 ? Ink::fundamentalName : Ink::labels));
        g.setFont (nameFont);
        g.drawText (label.name, geometry.box (i, geometry.nameY), juce::Justification::centred, false);
        if (i > 0)
        {
            g.setFont (numberFont);
            g.drawText (juce::String::formatted ("%+d", label.cents), geometry.box (i, geometry.centsY),
                        juce::Justification::centred, false);
        }
    }

    g.setColour (juce::Colour (Ink::title));
    g.setFont (juce::Font (L::titleFont[s]));
    g.drawText (juce::translate ("Harmonic Energy Series"),
                juce::Rectangle<float> (L::titleX, L::titleY, (float)getWidth() - L::titleSideMargins,
                                        geometry.rowHeight + L::titleExtraHeight),
                juce::Justification::centred, false);
}
