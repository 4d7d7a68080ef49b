/*
 * Paints the spectrum plot from back to front: background, grid, labels, spectrum, fundamental
 * line and frame. The grid and labels share one Frame worked out at the start of the paint, while
 * the spectrum and the fundamental line use levelToY and frequencyToPlotX, which measure from an
 * origin inset from the top left corner. The outline is rebuilt in each paint that has a tuner:
 * buildSpectrumPoints picks the bins, findMergeSpacing finds how densely they may lie, and
 * walkBins writes the points. All three work on the one member buffer and pointCount, so the last
 * walk must be the one meant for drawing.
 */
#include "engine/AudioTuner.h"
#include "pages/analysis/AnalysisPlotStyle.h"
#include "pages/analysis/SpectralView.h"
#include "state/AppState.h"

#include <array>
#include <cmath>

namespace
{
// Colours are written as alpha, red, green, blue. The fill's alpha of 0x80 is about half, so the
// grid and a held spectrum show through it.
struct Ink
{
    static constexpr juce::uint32 grid = 0xb2b2b2b2;
    static constexpr juce::uint32 minorGrid = 0x99999999;
    static constexpr juce::uint32 labels = 0x99cccccc;
    static constexpr juce::uint32 titles = 0x99cccccc;
    static constexpr juce::uint32 fill = 0x8000b200, outline = 0xff00b200;
    static constexpr juce::uint32 heldFill = 0x990080b2, heldLine = 0xcc00cce6;
    static constexpr juce::uint32 fundamentalFilled = 0xe6ff8000, fundamentalLine = 0xccffcc00;
};

/** Layout numbers by size class: [0] large, [1] small. */
struct GridLayout
{
    static constexpr int smallBelowWidth = 500, smallBelowHeight = 250;
    static constexpr float labelFont[2] = { 13.0f, 11.0f };
    static constexpr float titleFont[2] = { 15.0f, 12.0f };
    static constexpr int decibelLines[2] = { 6, 3 };
    static constexpr float margin = 10.5f; // of the grid from the left and right edges
    static constexpr float majorLineTop[2] = { 30.0f, 24.0f };
    static constexpr float hairline = 0.75f, minorLine = 0.5f;
    static constexpr float labelBoxWidth = 80.0f;
    static constexpr float labelBottom[2] = { 27.0f, 20.0f };
    static constexpr float labelLeftOfLine[2] = { 14.0f, 12.0f };
    static constexpr float firstLabelRightOfLine[2] = { 25.0f, 17.0f };
    static constexpr float firstLabelBottom[2] = { 22.0f, 20.0f };
    static constexpr float lastLabelLeftOfLine[2] = { 44.0f, 33.0f };
    static constexpr float lastLabelBottom[2] = { 43.0f, 32.0f };
    static constexpr float decibelLabelX[2] = { 12.0f, 11.0f };
    static constexpr float decibelLabelLift = 5.0f;
    static constexpr float bottomLabelRaise[2] = { 10.0f, 7.0f };
    static constexpr float topLabelDrop[2] = { 35.0f, 28.0f };
    static constexpr float titleWidth = 200.0f, titleLeftOfCentre = 40.0f;
    static constexpr float titleY[2] = { 25.0f, 17.0f };
    static constexpr float decibelTitleX = 12.0f, decibelTitleRaise[2] = { 30.0f, 0.0f };
};

struct SpectrumLayout
{
    static constexpr float inset = 8.0f; // the spectrum's origin, from the top left
    static constexpr float markerWidth = 2.0f;
    static constexpr int maxMajors = 40; // far more octaves than any range the page sets
};

// The major frequencies: the low edge, each 4 times the previous while it lies
// inside the range, and the high edge.
int majorFrequencies (float low, float high, std::array<float, SpectrumLayout::maxMajors>& out)
{
    int count = 0;
    // The loop stops one place early to leave room for the high edge. For 25 to 10000 Hz it stores
    // 25, 100, 400, 1600 and 6400, and the edge makes the count 6. The low edge must be above
    // zero, or multiplying would never advance it.
    for (float f = low; f < high && count < SpectrumLayout::maxMajors - 1; f *= 4.0f)
        out[(size_t)count++] = f;
    out[(size_t)count++] = high;
    return count;
}
} // namespace

// Geometry that paintGrid and paintLabels must agree on, so that labels stay beside their lines.
// It is filled once per paint and not kept.
struct SpectralView::Frame
{
    int width = 0, height = 0;
    int size = 0; // 0 large, 1 small
    float labelFont = 13.0f, titleFont = 15.0f;
    float logLow = 0.0f, logSpan = 1.0f; // log2 of the frequency range

    /** x of a frequency on the grid. */
    float gridX (float hz) const noexcept
    {
        // Gives component coordinates with equal widths per octave. At a width of 821 and 25 to
        // 10000 Hz, 800 pixels cover 8.64 octaves, so 100 Hz, two octaves up, lies at about 10.5 +
        // 185 = 195.6.
        return GridLayout::margin + (std::log2 (hz) - logLow) * ((float)width - 2.0f * GridLayout::margin) / logSpan;
    }
};

//==============================================================================
void SpectralView::paint (juce::Graphics& g)
{
    // The component is opaque, so the whole area must be filled even when there is no tuner to
    // draw from.
    g.fillAll (juce::Colour (AnalysisPlotStyle::background));
    const auto* tuner = AppState::getInstance()->audioTuner;
    if (tuner == nullptr)
        return;

    using G = GridLayout;
    Frame f;
    f.width = getWidth();
    f.height = getHeight();
    // Either dimension alone is enough for the small layout: 499 by 400 is small, 500 by 250 is
    // large.
    f.size = f.width < G::smallBelowWidth || f.height < G::smallBelowHeight ? 1 : 0;
    f.labelFont = G::labelFont[f.size];
    f.titleFont = G::titleFont[f.size];
    // setFrequencyRange admits only finite ranges above zero, so both logarithms are finite.
    f.logLow = std::log2 (minFrequency);
    f.logSpan = std::log2 (maxFrequency) - f.logLow;

    paintGrid (g, f);
    paintLabels (g, f);
    const bool filled = AppState::getInstance()->config.filled_spectral_plot;
    paintSpectrum (g, *tuner, filled);
    // Drawn after the spectrum so that the filled area does not cover the line.
    paintFundamental (g, *tuner, filled);
    AnalysisPlotStyle::drawFrame (g, getLocalBounds());
}

void SpectralView::paintGrid (juce::Graphics& g, const Frame& f) const
{
    using G = GridLayout;
    const float w = (float)f.width, h = (float)f.height;
    const float half = G::hairline * 0.5f;

    g.setColour (juce::Colour (Ink::grid));
    const int rows = G::decibelLines[f.size];
    // Whole pixels per row; the remainder stays below the last one. A height of 400 in 6 rows
    // gives 66, with lines near 0, 66 and so on to 330, and 4 pixels over.
    const int rowHeight = f.height / rows;
    for (int k = 0; k < rows; ++k)
        g.fillRect (G::margin, (float)(k * rowHeight) + 0.5f - half, w - 2.0f * G::margin, G::hairline);

    std::array<float, SpectrumLayout::maxMajors> majors{};
    const int count = majorFrequencies (minFrequency, maxFrequency, majors);
    const float top = G::majorLineTop[f.size];
    // The first and last majors are the range's edges and get no line of their own.
    for (int i = 1; i < count - 1; ++i)
        g.fillRect (f.gridX (majors[(size_t)i]) - half, top, G::hairline, h - top);

    g.setColour (juce::Colour (Ink::minorGrid));
    // Four times a major is the next major, so only the doubles and triples between them are
    // drawn: 50 and 75 after 25. Those of 6400 lie beyond 10000 and are skipped.
    for (int i = 0; i < count; ++i)
        for (const float multiple : { 2.0f, 3.0f })
        {
            const float hz = majors[(size_t)i] * multiple;
            if (hz < maxFrequency)
                g.fillRect (f.gridX (hz) - G::minorLine * 0.5f, 0.0f, G::minorLine, h);
        }
}

void SpectralView::paintLabels (juce::Graphics& g, const Frame& f) const
{
    using G = GridLayout;
    const int s = f.size;
    const float boxHeight = f.labelFont + 6.0f;
    // The y argument is the bottom of the text box, and the text is aligned to it, so the layout's
    // vertical numbers hold whatever the font height.
    auto label = [&] (float value, float x, float bottom)
    {
        g.drawText (juce::String (juce::roundToInt (value)),
                    juce::Rectangle<float> (x, bottom - boxHeight, G::labelBoxWidth, boxHeight),
                    juce::Justification::bottomLeft, false);
    };

    g.setColour (juce::Colour (Ink::labels));
    g.setFont (juce::Font (f.labelFont));
    std::array<float, SpectrumLayout::maxMajors> majors{};
    const int count = majorFrequencies (minFrequency, maxFrequency, majors);
    for (int i = 0; i < count; ++i)
    {
        const float hz = majors[(size_t)i], x = f.gridX (hz);
        // The outer labels are shifted inwards from their edges. The last one also sits lower than
        // the others, because the high edge can follow the previous major closely: 6400 and 10000
        // are only 0.64 octaves apart.
        if (i == 0)
            label (hz, x + G::firstLabelRightOfLine[s], G::firstLabelBottom[s]);
        else if (i == count - 1)
            label (hz, x - G::lastLabelLeftOfLine[s], G::lastLabelBottom[s]);
        else
            label (hz, x - G::labelLeftOfLine[s], G::labelBottom[s]);
    }

    const int rows = G::decibelLines[s];
    const int rowHeight = f.height / rows;
    const float step = (maxDecibels - minDecibels) / (float)rows;
    // There is one label more than there are rows, since both ends of the range are named. With
    // -40 to 70 dB in 6 rows the step is 18.33, giving -40, -22, -3, 15, 33, 52 and 70 after
    // rounding.
    for (int k = 0; k <= rows; ++k)
    {
        // Counted upwards from the lower edge. At a height of 400 in the large layout the top
        // label would end at 400 - 396 - 5 = -1, above the plot; the drop of 35 brings it to 34.
        float bottom = (float)(f.height - k * rowHeight) - G::decibelLabelLift;
        if (k == 0)
            bottom -= G::bottomLabelRaise[s];
        else if (k == rows)
            bottom += G::topLabelDrop[s];
        label (minDecibels + (float)k * step, G::decibelLabelX[s], bottom);
    }

    g.setColour (juce::Colour (Ink::titles));
    g.setFont (juce::Font (f.titleFont));
    const float titleHeight = f.titleFont + 6.0f;
    g.drawText (juce::translate ("Frequency (Hz)"),
                juce::Rectangle<float> (((float)f.width - 2.0f * G::margin) / 2.0f - G::titleLeftOfCentre, G::titleY[s],
                                        G::titleWidth, titleHeight),
                juce::Justification::topLeft, false);
    g.drawText ("dB",
                juce::Rectangle<float> (G::decibelTitleX, (float)(f.height / 2) - f.labelFont - G::decibelTitleRaise[s],
                                        G::titleWidth, titleHeight),
                juce::Justification::topLeft, false);
}

//==============================================================================
float SpectralView::levelToY (float decibels) const noexcept
{
    // The highest level maps to 0 and the lowest to the plot's full height, as y grows downwards.
    // Levels outside the range are not clamped: with -40 to 70 dB, -100 dB lies at 170/110 of the
    // height, below the visible part.
    return ((float)getHeight() - 2.0f * SpectrumLayout::inset) * (maxDecibels - decibels) / (maxDecibels - minDecibels);
}

float SpectralView::frequencyToPlotX (double hz) const noexcept
{
    // The low edge maps to 0 and the high edge to the plot width, both measured from the inset
    // origin. Lower frequencies come out negative, and 0 Hz would give minus infinity.
    const double span = std::log2 ((double)maxFrequency) - std::log2 ((double)minFrequency);
    const double plotWidth = (double)getWidth() - 2.0 * SpectrumLayout::inset;
    return (float)((std::log2 (hz) - std::log2 ((double)minFrequency)) * plotWidth / span);
}

int SpectralView::buildSpectrumPoints (const KavoAudio::AudioTuner& tuner)
{
    // Reset first, so that every early return leaves an empty outline.
    pointCount = 0;
    const double rate = tuner.sampleRate, frameSize = (double)tuner.analysisSize.get();
    // Clamped to the size of the spectrum array, because this count bounds the bin index in
    // walkBins.
    const int kept = juce::jlimit (0, KavoAudio::AudioTuner::maxSpectrumBins, tuner.keptBins.get());
    // The comparisons are written so that a NaN rate fails them too.
    if (!(rate > 0.0 && std::isfinite (rate) && frameSize > 0.0 && kept > 0))
        return 0;

    const double binWidth = rate / frameSize;
    // Bin 0 (the constant part) has no place on a logarithmic axis.
    const int first = (int)juce::jlimit (1.0, (double)kept, minFrequency / binWidth);
    // Exclusive, and cut down to a whole bin. At 44100 Hz with a frame of 4096 a bin is 10.77 Hz
    // wide: first is 2 (21.5 Hz, just left of the edge) and end is 928, so the last bin drawn is
    // 927 at about 9981 Hz.
    const int end = (int)juce::jmin ((double)kept, maxFrequency / binWidth);
    if (end <= first)
        return 0;

    // Bins closer than a pixel merge into one point. On a plot so wide that
    // the buffer cannot hold a point a pixel, they merge over a little more
    // than a pixel, so that the outline still reaches the right edge. Which
    // bins merge depends only on the geometry, so the spacing is found once.
    const MergeKey key{ getWidth(), first, end, binWidth, minFrequency, maxFrequency };
    // The height is not part of the key because it changes only y, which plays no part in merging.
    // The initial key has width -1 and so matches no real plot.
    if (!(key == mergeKey))
    {
        mergeKey = key;
        mergeSpacing = findMergeSpacing (tuner, first, end, binWidth);
    }
    // Needed even right after a search, whose last trial may have left a different or incomplete
    // outline in the buffer.
    walkBins (tuner, first, end, binWidth, mergeSpacing);

    const float plotWidth = (float)getWidth() - 2.0f * SpectrumLayout::inset;
    // Together with the leading point at minus the plot width, this closes the shape along the
    // floor, beyond both sides of the plot. walkBins keeps this place free.
    spectrumPoints[(size_t)pointCount++] = { 2.0f * plotWidth, levelToY (floorDecibels) };
    return pointCount;
}

float SpectralView::findMergeSpacing (const KavoAudio::AudioTuner& tuner, int first, int end, double binWidth)
{
    // walkBins returns end only when every bin found room, so this tests whether plain one-pixel
    // merging is enough.
    if (walkBins (tuner, first, end, binWidth, 1.0f) >= end)
        return 1.0f;

    // A spacing of the span over the bin points the buffer holds always fits
    // (every point but the first and the last lies that far past the one
    // before); halve the interval towards the smallest spacing that fits.
    const float span = frequencyToPlotX ((double)(end - 1) * binWidth) - frequencyToPlotX ((double)first * binWidth);
    // 508 steps plus the first and last points make the 510 bin points that fit between the two
    // closing points.
    float fits = juce::jmax (1.0f, span / (float)(maxPoints - 4)), tooSmall = 1.0f;
    for (int step = 0; step < 8; ++step)
    {
        // Eight halvings shrink the interval to 1/256: between 1 and 2 pixels the result is within
        // 0.004 of the limit. A middle that does not fit only raises tooSmall, so the value
        // returned is one that fits.
        const float middle = 0.5f * (fits + tooSmall);
        (walkBins (tuner, first, end, binWidth, middle) >= end ? fits : tooSmall) = middle;
    }
    return fits;
}

int SpectralView::walkBins (const KavoAudio::AudioTuner& tuner, int first, int end, double binWidth, float spacing)
{
    const float plotWidth = (float)getWidth() - 2.0f * SpectrumLayout::inset;
    spectrumPoints[0] = { -plotWidth, levelToY (floorDecibels) };
    pointCount = 1;

    // The last index a bin may take, 510 of 0 to 511.
    constexpr int lastBinPoint = maxPoints - 2; // the trailing closing point needs the last place
    // Starting a whole plot width to the left normally lets the first bin become a point at once
    // instead of being merged.
    float lastX = -plotWidth, x = lastX, largest = 0.0f;
    bool pending = false;
    auto emit = [&]
    {
        // A bin without power has no finite level: it lies on the closing
        // points' floor, so the outline keeps finite coordinates.
        const float level = largest > 0.0f ? 10.0f * std::log10 (largest) : floorDecibels;
        // The point takes the x of the group's last bin but the largest power of the whole group,
        // so a narrow peak keeps its height. A power of 1 lies at 0 dB, 0.0001 at -40.
        spectrumPoints[(size_t)pointCount++] = { x, levelToY (level) };
        lastX = x;
        largest = 0.0f;
        pending = false;
    };

    for (int i = first; i < end; ++i)
    {
        const float power = tuner.spectrum[(size_t)i];
        // NaN and infinite powers are passed over; a group holding nothing else falls to the
        // floor.
        if (power > largest && std::isfinite (power))
            largest = power;
        pending = true;
        x = frequencyToPlotX ((double)i * binWidth);
        // With a spacing of 1 and the last point at 100.0, bins at 100.4, 100.8 and 101.2 become
        // one point at 101.2.
        if (x >= lastX + spacing)
        {
            // Checked before writing, so a full buffer ends the walk without overrunning; the
            // result below end tells the caller that the spacing was too small.
            if (pointCount > lastBinPoint)
                return i;
            emit();
        }
    }
    // The bins of the last, partial step still count.
    if (pending)
    {
        // Here only the final group is left out, and any value below end reports that.
        if (pointCount > lastBinPoint)
            return end - 1;
        emit();
    }
    return end;
}

void SpectralView::paintSpectrum (juce::Graphics& g, const KavoAudio::AudioTuner& tuner, bool filled)
{
    const int count = buildSpectrumPoints (tuner);
    livePath.clear();
    // The path stays empty when no points were built, which the isEmpty test below relies on.
    if (count > 2)
    {
        livePath.startNewSubPath (spectrumPoints[0]);
        for (int i = 1; i < count; ++i)
            livePath.lineTo (spectrumPoints[(size_t)i]);
        livePath.closeSubPath();
    }

    // Restores the origin on return, so that the fundamental line and the frame are drawn in
    // component coordinates again.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin ((int)SpectrumLayout::inset, (int)SpectrumLayout::inset);
    // Drawn before the live outline to lie behind it, and before the early return, so it stays
    // visible while the detector has no spectrum.
    if (heldSpectrum.has_value())
    {
        g.setColour (juce::Colour (filled ? Ink::heldFill : Ink::heldLine));
        if (filled)
            g.fillPath (*heldSpectrum);
        else
            g.strokePath (*heldSpectrum, juce::PathStrokeType (1.0f));
    }

    if (livePath.isEmpty())
        return;
    if (filled)
    {
        g.setColour (juce::Colour (Ink::fill));
        g.fillPath (livePath);
        g.setColour (juce::Colour (Ink::outline));
        g.strokePath (livePath, juce::PathStrokeType (1.0f));
    }
    else
    {
        g.setColour (juce::Colour (Ink::outline));
        g.strokePath (livePath, juce::PathStrokeType (2.0f));
    }

    // Reached only with a live outline, so a request made while there is none waits for the first
    // paint that has one. The path is copied because livePath is refilled by the next paint, which
    // is also the first to show the snapshot.
    if (captureRequested)
    {
        heldSpectrum = livePath;
        captureRequested = false;
    }
}

void SpectralView::paintFundamental (juce::Graphics& g, const KavoAudio::AudioTuner& tuner, bool filled)
{
    harmonics.clear();
    if (tuner.getCurrentHarmonics (harmonics) < 1 || harmonics.empty())
        return;
    // The first entry's second value is taken as the fundamental in Hz; zero, negative and
    // non-finite values draw no line.
    const double f0 = harmonics.front().second;
    if (!(f0 > 0.0 && std::isfinite (f0)))
        return;

    using S = SpectrumLayout;
    // The inset is added by hand because the shifted origin of paintSpectrum no longer applies
    // here.
    const float x = S::inset + frequencyToPlotX (f0);
    g.setColour (juce::Colour (filled ? Ink::fundamentalFilled : Ink::fundamentalLine));
    g.fillRect (x - S::markerWidth * 0.5f, S::inset, S::markerWidth, (float)getHeight() - 2.0f * S::inset);
}
