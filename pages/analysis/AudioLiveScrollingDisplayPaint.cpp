/*
 * Draws the scrolling plot from the column rings, on either a pitch grid or a staff. Each paint
 * first builds a Frame, which fixes the geometry, the ring position, the detector's note and the
 * settings, and the painting methods then draw from that one snapshot. The note changes are
 * collected before anything that draws them. The layers go on from back to front: background,
 * waveform, grid, trace, current note, note labels, outline. The waveform bars gather in a member
 * list that is filled once per colour, so a long stretch of one colour costs a single fill.
 */
#include "engine/AudioTuner.h"
#include "engine/TimbreColor.h"
#include "model/TuningManager.h"
#include "pages/analysis/AudioLiveScrollingDisplay.h"
#include "state/AppState.h"
#include "widgets/MVXLookAndFeel.h"

#include <cmath>

namespace
{
using Columns = KavoAudio::LiveScrollingColumns;

// The values match Palette's fields by position, so a field added or moved there must be added or
// moved in both tables.
constexpr AudioLiveScrollingDisplay::Palette darkPalette{
    0xff1a1a1a, 0xffcccc80, 0xb2ffffff, 0x66ffffff,                         // background, note name, cents text, hints
    0xb2b2b2b2,                                                             // labels
    0xff00e600, 0xffe69900, 0xffb566c4, 0xffff1a1a, 0xffff00af, 0xffb2b2b2, // trace roles
    0xffb566c4, 0x26b566c4, 0xffff00af, 0x26ff00af,                         // sharp gradients
    0xffffb21a, 0x26ffb21a, 0xffff3333, 0x26ff3333,                         // flat gradients
};

// The light theme has no visible gap connector: gaps show as breaks in the trace.
// Its labels and hints are dark: the dark theme's light grey all but vanishes on
// the light ground.
constexpr AudioLiveScrollingDisplay::Palette lightPalette{
    0xffcccccc, 0xff1a1a1a, 0xb2333333, 0x99333333,                         //
    0xb2333333,                                                             //
    0xff1a991a, 0xffcc801a, 0xff964ca5, 0xffb23333, 0xffb20096, 0x00000000, //
    0xff991ae6, 0x0d991ae6, 0xffb20096, 0x0db20096,                         //
    0xffbf7300, 0x0dbf7300, 0xffb23333, 0x0db23333,                         //
};

// Colours both themes share.
struct Ink
{
    // The top byte of each value is its opacity: 0x1a is 26 of 255, about 10 percent, so the
    // in-tune band only tints what lies under it.
    static constexpr juce::uint32 waveform = 0xff3d8aba;
    static constexpr juce::uint32 centreLine = 0xbfb2b2b2;
    static constexpr juce::uint32 inTuneBand = 0x1a00e600;
    static constexpr juce::uint32 centLines = 0x40b2b2b2;
    static constexpr juce::uint32 frame = 0xff292929;
};

struct PlotLayout
{
    static constexpr int minLabelWidth = 26;
    static constexpr int labelWidthWithoutPitch = 10;
    static constexpr float rightMargin = 10.0f; // between the newest column and the label column
    static constexpr float normalShare = 0.3f, tallShare = 0.7f, minPlotHeight = 80.0f;
    static constexpr float minThickness = 2.0f, maxThickness = 6.0f;
    static constexpr float centreLineExtent = 6.0f; // into the label column
    static constexpr float hairline = 0.75f;
    static constexpr float tickLength = 4.0f;
    static constexpr float centLabelFont = 12.0f;
    static constexpr float frameLine = 8.0f;
    static constexpr float nameInset = 9.0f;        // of the note name into the label column
    static constexpr float centsFontShare = 0.7f;   // of labelFontHeight
    static constexpr float centsLineOffset = 0.65f; // in name box heights
    static constexpr float noteLabelTickHeight = 5.0f;
    static constexpr float noteLabelGap = 2.0f; // between labels of one row
};

/** Height kept free of the pitch plot, by the component's height. */
float reservedHeight (int h) noexcept
{
    // The limits themselves belong to the lower step: a height of 300 reserves 100 pixels and 301
    // reserves 148.
    return h > 300 ? 148.0f : h > 200 ? 100.0f : 50.0f;
}

bool isJapanese (int notation) noexcept
{
    // A range test, so it holds only while the Japanese notations stay next to each other in the
    // numbering.
    return notation >= kNotationJapanese1 && notation <= kNotationJapanese2Flat;
}

bool isMovableDo (int notation) noexcept
{
    return notation == kNotationMoveableDo || notation == kNotationMoveableDoAsc || notation == kNotationMoveableDoDesc;
}

juce::String noteName (int note)
{
    return KavoAudio::TuningManager::getNoteNameOnly (note, true, gNotationType, kAccidentalsOwn);
}
} // namespace

// Both tables have static storage, so a Frame can keep the address of the returned palette.
const AudioLiveScrollingDisplay::Palette& AudioLiveScrollingDisplay::paletteFor (bool light) noexcept
{
    return light ? lightPalette : darkPalette;
}

juce::Font AudioLiveScrollingDisplay::noteFont (float height)
{
    return isJapanese (gNotationType) ? MVXLookAndFeel::getUniversalFont().withHeight (height) : juce::Font (height);
}

juce::Colour AudioLiveScrollingDisplay::timbreColour (float timbre, float limit, float alpha)
{
    float rgb[3] = {};
    KavoAudio::getColorForTimbre (timbre, limit, rgb);
    return juce::Colour::fromFloatRGBA (rgb[0], rgb[1], rgb[2], alpha);
}

//==============================================================================
AudioLiveScrollingDisplay::Frame AudioLiveScrollingDisplay::makeFrame (const KavoAudio::AudioTuner& tuner) const
{
    const auto& app = *AppState::getInstance();
    const auto& config = app.config;
    using P = PlotLayout;

    Frame f;
    f.width = getWidth();
    f.height = getHeight();
    // Integer division puts the centre on a whole pixel: a height of 301 gives 150.
    f.centre = (float)(f.height / 2);
    f.palette = &paletteFor (lightTheme);

    // A label font of 14 gives 2 * 14 + 4 = 32 pixels; the minimum of 26 takes over for fonts
    // below 11.
    f.labelWidth = showPitch ? juce::jmax (P::minLabelWidth, juce::roundToInt (2.0f * labelFontHeight + 4.0f))
                             : P::labelWidthWithoutPitch;
    // Rounding up makes numColumns columns at least as wide as the component. The floor of 1 keeps
    // the division below valid while the width is still 0, when the visible count is clamped to 0.
    f.columnWidth = juce::jmax (1, (int)std::ceil ((double)f.width / Columns::numColumns));
    f.visibleColumns =
        juce::jlimit (0, Columns::numColumns,
                      juce::roundToInt ((float)(f.width - f.labelWidth - P::rightMargin) / (float)f.columnWidth));
    // The plot ends at the column before the write index, and the index is read once so that the
    // whole paint agrees on it. An index of 0 gives -1 here. Adding two ring lengths keeps the
    // left side of % from going negative, which in C++ would give a negative index. With 100
    // columns visible and an index of 0, the oldest is numColumns - 100 and the newest numColumns
    // - 1.
    const int newest = juce::jlimit (0, Columns::numColumns - 1, columns.writeIndex.get()) - 1;
    f.firstIndex = (newest - f.visibleColumns + 1 + 2 * Columns::numColumns) % Columns::numColumns;

    const double rate = tuner.getSampleRate();
    // The rate is a divisor below, so a zero, negative or non-finite one is replaced.
    f.sampleRate = std::isfinite (rate) && rate > 0.0 ? rate : 44100.0;
    f.columnSeconds = columns.getTimeSpan() / (float)Columns::numColumns;

    const float h = (float)f.height;
    const float share = pitchPlotSize == 0 ? P::normalShare : P::tallShare;
    // At the normal size, a height of 400 gives 0.3 * 400 = 120, well under the 400 - 148 = 252
    // available. A height of 100 asks for the minimum of 80 but gets 100 - 50 = 50. The outer
    // floor of 1 covers components lower than their reserved height.
    f.plotHeight =
        juce::jmax (1.0f, juce::jmin (juce::jmax (share * h, P::minPlotHeight), h - reservedHeight (f.height)));
    const double spanSeconds = (double)columns.getSamplesPerColumn() * Columns::numColumns / f.sampleRate;
    const auto pixelsPerSecond = (float)(f.width / spanSeconds);
    // The line gets thinner when the plot is low or time is squeezed: a plot height of 120 allows
    // 6 pixels, but 600 pixels for 10 seconds is 60 per second and allows only 5, so 5 is used.
    f.thickness =
        juce::jlimit (P::minThickness, P::maxThickness, juce::jmin (f.plotHeight / 20.0f, pixelsPerSecond / 12.0f));

    const int family = config.damp_mode;
    const auto thresholds = config.getTunerThresholds (family, config.getSkillLevel (family));
    // Cents become semitones, so 30 cents is 0.3. The floor keeps range usable as a divisor when
    // the grid is scaled.
    f.range = juce::jmax (0.001f, thresholds.nearCents / 100.0f);
    f.inTune = juce::jmax (0.0f, thresholds.inTuneCents / 100.0f);

    f.tuning = app.tuningManager;
    f.tempered = config.use_custom_temperament && f.tuning != nullptr;
    f.key = config.key_note;
    f.current = Columns::samplePitch (tuner, family);
    // targetNote receives the frame as filled so far, so whatever it is to read must be set above
    // this call. Without a note the deviation stays 0 instead of measuring from note 0.
    f.deviation = f.current > 0.0f ? f.current - targetNote (f, f.current) : 0.0f;
    f.stable = tuner.stable;

    if (staffMode)
        layOutStaffFrame (f);

    f.nameOffset = config.transpose_note;
    if (isMovableDo (gNotationType) && !staffMode)
    {
        // Movable Do names the degrees of the key: the key's pitch class, folded into (-6, 6].
        float k = std::fmod (config.key_note, 12.0f);
        // fmod keeps the sign of its first argument, so a negative key needs 12 added to reach 0
        // to 12.
        k = k < 0.0f ? k + 12.0f : k;
        // Key 67 leaves 7, which folds to -5; note 67 is then named as 67 + 5 = 72, the same
        // degree as 60, the first of the scale. Key 66 leaves 6 and stays 6. This replaces the
        // transposition set above.
        f.nameOffset = (int)(k > 6.0f ? k - 12.0f : k);
    }
    return f;
}

//==============================================================================
void AudioLiveScrollingDisplay::paint (juce::Graphics& g)
{
    const auto& palette = paletteFor (lightTheme);
    g.fillAll (juce::Colour (palette.background));

    const auto* tuner = AppState::getInstance()->audioTuner;
    if (tuner == nullptr)
        return;

    // Taken once, so that all layers of this picture share the same ring position and the same
    // detector reading, even if audio arrives during the paint.
    const Frame f = makeFrame (*tuner);
    // Must come before the painting below, since paintNoteLabels reads the list this fills.
    if (showPitch || staffMode)
        collectNoteChanges (f);
    if (staffMode)
    {
        staffSpacing = f.staffSpacing;
        paintStaff (g, f);
    }
    else
    {
        if (showWaveform)
            paintWaveform (g, f);
        if (showPitch)
        {
            paintPitchGrid (g, f);
            paintTrace (g, f);
            if (pitchPlotSize != 2)
                paintStableMarker (g, f);
        }
    }

    // Without the pitch plot the label column is only a margin: no name there.
    if (showPitch || staffMode)
        paintCurrentNote (g, f);
    if (showPitch && !staffMode)
        paintNoteLabels (g, f);

    // An 8-pixel outline centred on the edge: its inner half shows.
    g.setColour (juce::Colour (Ink::frame));
    // Comes last so that it covers whatever the plot has drawn in the outer 4 pixels.
    g.drawRect (getLocalBounds(), (int)PlotLayout::frameLine / 2);
}

void AudioLiveScrollingDisplay::paintWaveform (juce::Graphics& g, const Frame& f)
{
    const float c = f.centre;
    // With ampScale 1, a value of 1.0 reaches from the centre line to the edge.
    const float gain = (float)f.height * 0.5f * ampScale;
    const float limit = (float)f.height; // keeps a wild sample inside sane coordinates
    auto amplitude = [&] (int column)
    { return juce::jlimit (-limit, limit, columns.waveRing[(size_t)f.ringIndex (column)].get() * gain); };
    auto timbreAt = [&] (int column) { return columns.timbreRing[(size_t)f.ringIndex (column)].get(); };
    const juce::Colour plain (Ink::waveform);

    if (!columns.isPeakMode())
    {
        // Mean mode: the signed wave as one line, a point only where it moves by 2
        // pixels. Where it moves again after a still stretch, the stretch's last
        // column goes in first, so a flat part stays flat instead of becoming a slope.
        const int newest = f.visibleColumns - 1;
        // One path takes one colour, so the newest column's timbre colours the whole line. The
        // test on newest keeps a plot without visible columns from reading the ring at column -1.
        g.setColour (colourByTimbre && newest >= 0 ? timbreColour (timbreAt (newest), timbreMax) : plain);
        wavePath.clear();
        wavePath.startNewSubPath ((float)f.width, c);
        float lastAdded = 0.0f, previous = 0.0f;
        bool previousSkipped = false;
        for (int k = newest; k >= 0; --k)
        {
            const float v = amplitude (k);
            // Compares with the last point added, not with the previous column, so a slow drift
            // still shows: 0, 0.9, 1.8, 2.7 skips two columns and adds a point at 2.7.
            if (k == newest || std::abs (v - lastAdded) >= 2.0f)
            {
                if (previousSkipped)
                    wavePath.lineTo (f.columnX (k + 1), c - previous);
                wavePath.lineTo (f.columnX (k), c - v);
                lastAdded = v;
                previousSkipped = false;
            }
            else
            {
                previousSkipped = true;
            }
            previous = v;
        }
        // The oldest columns were still: their end goes in here, so that the line stays level up
        // to column 0 before it returns to the centre at the left edge.
        if (previousSkipped)
            wavePath.lineTo (f.columnX (0), c - previous);
        wavePath.lineTo (0.0f, c);
        g.strokePath (wavePath, juce::PathStrokeType (1.0f));
        return;
    }

    // Peak mode: a bar per column, mirrored about the centre line.
    waveBars.clear();
    WaveInk ink{ plain, 1.0f };
    for (int k = 0; k < f.visibleColumns; ++k)
    {
        if (colourByTimbre)
            followTimbre (g, ink, timbreAt (k));
        // Whole pixels: the bars are filled straight into the image, where
        // fractional rectangles would go through an anti-aliased edge table.
        const int v = juce::roundToInt (amplitude (k));
        // A column that rounds to 0 or less gets no bar. A value of 12 gives a bar 24 pixels high
        // that starts 12 above the centre.
        if (v >= 1)
            waveBars.addWithoutMerging ({ (int)f.columnX (k), (int)c - v, f.columnWidth, 2 * v });
    }
    // followTimbre fills the gathered bars only when the colour changes, so the last group is
    // still waiting here.
    g.setColour (ink.colour);
    g.fillRectList (waveBars);
}

void AudioLiveScrollingDisplay::followTimbre (juce::Graphics& g, WaveInk& ink, float timbre)
{
    // Neighbouring columns often share a timbre, and this skips the colour lookup for them. The
    // started flag lets the first column through whatever its timbre.
    if (ink.started && timbre == ink.timbre)
        return;
    ink.started = true;
    ink.timbre = timbre;
    // Different timbres can give the same colour, so it is the colours that decide whether the
    // group ends.
    const auto next = timbreColour (timbre, timbreMax, ink.alpha);
    // The bars so far keep the colour they were gathered in.
    if (next != ink.colour && !waveBars.isEmpty())
    {
        g.setColour (ink.colour);
        g.fillRectList (waveBars);
        waveBars.clear();
    }
    ink.colour = next;
}

void AudioLiveScrollingDisplay::paintPitchGrid (juce::Graphics& g, const Frame& f) const
{
    using P = PlotLayout;
    const float c = f.centre, ph = f.plotHeight, right = f.plotRight();
    const float half = P::hairline * 0.5f;
    const bool lineMode = pitchPlotSize != 2;

    if (lineMode)
    {
        // range covers half the plot's height, so a band of inTune to either side is inTune /
        // range of the whole: 0.055 / 0.3 * 120 = 22 pixels.
        const float band = f.inTune / f.range * ph;
        g.setColour (juce::Colour (Ink::inTuneBand));
        g.fillRect (right, c - band * 0.5f, (float)f.labelWidth, band);
    }

    g.setColour (juce::Colour (Ink::centreLine));
    g.fillRect (Frame::plotLeft, c - half, right + P::centreLineExtent - Frame::plotLeft, P::hairline);
    if (!lineMode)
        return;

    // Cent lines every 5 or 10 cents; 1-cent ticks inside the first step.
    const float rangeCents = f.range * 100.0f;
    // The margin above 20 absorbs float rounding, so a range of 20 cents still gets 5-cent steps.
    const int step = ph >= 400.0f || rangeCents < 20.01f ? 5 : 10;
    const int lines = juce::jmax (1, juce::roundToInt (rangeCents / (float)step));
    // The outermost lines land on the plot's top and bottom edges. A range of 30 cents on a height
    // of 120 gives three lines to each side, 20 pixels apart, and ticks 2 pixels apart.
    const float spacing = ph / (2.0f * (float)lines);
    const float tickSpacing = spacing / (float)step;

    g.setColour (juce::Colour (Ink::centLines));
    for (int i = 1; i <= lines; ++i)
        for (const float y : { c - (float)i * spacing, c + (float)i * spacing })
            g.fillRect (Frame::plotLeft, y - half, right - Frame::plotLeft, P::hairline);
    for (int j = 1; j < step; ++j)
        for (const float y : { c - (float)j * tickSpacing, c + (float)j * tickSpacing })
            g.fillRect (right, y - half, P::tickLength, P::hairline);
    g.fillRect (right - half, c - ph * 0.5f, P::hairline, ph);

    g.setColour (juce::Colour (f.palette->labelText));
    g.setFont (juce::Font (P::centLabelFont));
    for (int i = 1; i <= lines; ++i)
        for (const int sign : { 1, -1 })
        {
            // y grows downwards, so the positive cents are subtracted and stand above the centre.
            const float y = c - (float)(sign * i) * spacing;
            g.drawText (juce::String::formatted ("%+d", sign * i * step),
                        juce::Rectangle<float> (right + 3.0f, y - 6.0f, (float)f.labelWidth - 5.0f, 12.0f),
                        juce::Justification::centred, false);
        }
}

void AudioLiveScrollingDisplay::paintCurrentNote (juce::Graphics& g, const Frame& f) const
{
    using P = PlotLayout;
    const int boxHeight = (int)(1.1f * noteFontHeight);
    // On the staff the name stands beside the note's place, elsewhere on the centre line.
    const float y = staffMode ? staffNoteY (f, f.current) : f.centre;
    const juce::Rectangle<float> box (f.plotRight() + P::nameInset, y - (float)boxHeight * 0.5f,
                                      (float)f.labelWidth - 5.0f, (float)boxHeight);

    g.setColour (juce::Colour (f.palette->noteName));
    g.setFont (noteFont (labelFontHeight));
    // The name is kept to one line and may be squeezed to 70 percent of its width before it is cut
    // short.
    g.drawFittedText (noteName (juce::roundToInt (f.current) - f.nameOffset), box.toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.7f);

    // The bar plot returns from paintPitchGrid before the cent scale is drawn, so there the
    // deviation is given as a number; 0.12 semitones reads +12.
    if (pitchPlotSize == 2 || staffMode)
    {
        const juce::Rectangle<float> cents (box.getX(), box.getY() + P::centsLineOffset * (float)boxHeight,
                                            (float)f.labelWidth, (float)boxHeight + 5.0f);
        g.setColour (juce::Colour (f.palette->centsText));
        g.setFont (juce::Font (P::centsFontShare * labelFontHeight));
        g.drawText (juce::String::formatted ("%+4d", juce::roundToInt (f.deviation * 100.0f)), cents,
                    juce::Justification::centredLeft, false);
    }
}

void AudioLiveScrollingDisplay::paintNoteLabels (juce::Graphics& g, const Frame& f) const
{
    using P = PlotLayout;
    const float h = (float)f.height;
    // Uses the tall share whatever the plot size, so the labels keep their place when the size
    // changes. A height of 400 puts them at 200 + 252 / 2 = 326.
    const float top =
        f.centre + 0.5f * juce::jmin (juce::jmax (P::tallShare * h, P::minPlotHeight), h - reservedHeight (f.height));
    const auto font = noteFont (noteFontHeight);
    g.setFont (font);
    g.setColour (juce::Colour (f.palette->labelText));

    // Where the last label of rows 0 and 1 ends: a label that would start
    // before that moves one row down (row 2 takes whatever remains).
    float rowEnd[2] = { -1.0e9f, -1.0e9f };
    for (const auto& change : noteChanges)
    {
        // A note of 0 marks the start of a gap, which has no name to write.
        if (change.note == 0)
            continue;
        const float x = f.columnX (change.column);
        const auto name = noteName (change.note - f.nameOffset);
        // Relies on the changes running from left to right, since each row remembers only its last
        // end. If a label at x 100 ends at 142, one at 120 goes to row 1, while one at 150 fits
        // row 0 again.
        const int row = x >= rowEnd[0] ? 0 : x >= rowEnd[1] ? 1 : 2;
        if (row < 2)
            rowEnd[row] = x + font.getStringWidthFloat (name) + P::noteLabelGap;

        const float y = top + (float)row * noteFontHeight + 4.0f;
        g.fillRect (x - 2.0f, y, P::hairline, P::noteLabelTickHeight);
        g.drawText (name, juce::Rectangle<float> (x, y, 2.0f * noteFontHeight, 1.2f * noteFontHeight),
                    juce::Justification::centredLeft, false);
    }
}
