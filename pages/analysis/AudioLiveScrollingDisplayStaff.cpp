#include "model/TuningManager.h"
#include "pages/analysis/AudioLiveScrollingDisplay.h"
#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

#include <cmath>

// The note staff plot: the same columns, runs and note changes as the pitch
// trace, drawn as bars on the lines and spaces of a staff. The staff's centre
// line lies at c + Y, and a note's place r (a share of the plot height PH, 0.5 on
// the centre line) at c - (r - 0.5) x PH + Y.

namespace
{
using Columns = KavoAudio::LiveScrollingColumns;

struct StaffLayout
{
    // Top offset Y, and the plot's share of the height, by the component's height.
    static constexpr int tallFrom = 601;
    static constexpr float topOffset = 10.0f, tallTopOffset = 20.0f;
    static constexpr float plotShare = 0.9f, tallPlotShare = 0.75f, minPlotHeight = 80.0f;
    // Staff spacings over the plot height.
    static constexpr float grandSpacings = 21.0f, clefSpacings = 15.0f;
    static constexpr float barShare = 0.9f; // of a staff spacing: the note bars' thickness

    // Font heights, from the height that resized() leaves the plot.
    static constexpr float fontPlotShare = 0.9f, minFontPlot = 100.0f;
    static constexpr float noteFontSpacings = 2.0f, minNoteFont = 5.0f, maxNoteFont = 22.0f;
    static constexpr float labelFontShare = 0.065f, minLabelFont = 18.0f, maxLabelFont = 32.0f;

    // Lines, from the plot's left edge into the label column.
    static constexpr float lineExtent = 6.0f;
    static constexpr float staffLine = 1.5f, guideLine = 0.75f;
    static constexpr int grandLines = 5, grandGuidesTo = 10; // on each side of middle C
    static constexpr int clefLines = 2, clefGuidesTo = 7;    // on each side of the centre line
    static constexpr float grandClefCentre = 3.0f;           // spacings above and below middle C

    // The clef pictures' frame: every picture shares it, with the staff centred
    // in it, and is drawn clefImageScale spacings high.
    static constexpr float clefWidth = 233.0f, clefHeight = 621.0f;

    // Accidentals: a box of 2 x 1.2 font heights, its shadow one pixel lower.
    static constexpr float accidentalWidth = 2.0f, accidentalHeight = 1.2f, shadowDrop = 1.0f;

    static constexpr float waveformAlphaByTimbre = 0.8f;
};

/** Height kept free of the staff plot, by the component's height. */
float reservedStaffHeight (int h) noexcept
{
    return h > 300 ? 108.0f : h > 200 ? 90.0f : 50.0f;
}

/** The same as resized() reckons it for the font heights. */
float reservedFontHeight (int h) noexcept
{
    return h >= 301 ? 148.0f : h >= 201 ? 100.0f : 50.0f;
}

float spacingsOf (int clef) noexcept
{
    return clef == AudioLiveScrollingDisplay::grandStaff ? StaffLayout::grandSpacings : StaffLayout::clefSpacings;
}

int clefSetting()
{
    return juce::jlimit (0, AudioLiveScrollingDisplay::numClefs - 1, AppState::getInstance()->config.clef_mode);
}

struct StaffInk
{
    juce::uint32 lines, grandGuides, clefGuides, accidental, waveform, clef;
};

constexpr StaffInk darkInk{ 0xb2e6e6e6, 0x59cccccc, 0x59cccccc, 0xffffffff, 0xff3d8aba, 0xffcccccc };
constexpr StaffInk lightInk{ 0xcc4c4c4c, 0x594c4c4c, 0x59595959, 0xff000000, 0xff2975ad, 0xff404040 };
constexpr juce::uint32 accidentalShadow = 0xcc000000;

// The pictures are drawn in black and take the theme's clef colour when loaded.
constexpr const char* clefFiles[] = { "clef_treble.svg", "clef_bass.svg", "clef_alto.svg", "clef_tenor.svg" };
} // namespace

//==============================================================================
void AudioLiveScrollingDisplay::layOutStaffFrame (Frame& f) const
{
    using S = StaffLayout;
    const auto& config = AppState::getInstance()->config;
    const int h = f.height;
    const bool tall = h >= S::tallFrom;

    f.clef = clefSetting();
    f.staffTop = tall ? S::tallTopOffset : S::topOffset;
    const float share = tall ? S::tallPlotShare : S::plotShare;
    f.plotHeight = juce::jmax (
        1.0f, juce::jmin (juce::jmax (share * (float)h, S::minPlotHeight), (float)h - reservedStaffHeight (h)));
    f.staffSpacing = f.plotHeight / spacingsOf (f.clef);
    f.thickness = S::barShare * f.staffSpacing;
    f.staffShift = (float)(config.transpose_note + 12 * config.transposeoctave);
}

void AudioLiveScrollingDisplay::layOutStaffFonts()
{
    using S = StaffLayout;
    const int h = getHeight();
    const float plot =
        juce::jmin (juce::jmax (S::fontPlotShare * (float)h, S::minFontPlot), (float)h - reservedFontHeight (h));
    const float spacing = plot / spacingsOf (clefSetting());
    noteFontHeight = juce::jlimit (S::minNoteFont, S::maxNoteFont, S::noteFontSpacings * spacing);
    labelFontHeight = juce::jlimit (S::minLabelFont, S::maxLabelFont, S::labelFontShare * (float)h);
}

void AudioLiveScrollingDisplay::updateClefImage()
{
    const juce::Colour ink ((lightTheme ? lightInk : darkInk).clef);
    for (size_t i = 0; i < clefImages.size(); ++i)
    {
        clefImages[i] = ResourceDrawings::create (clefFiles[i]);
        if (clefImages[i] != nullptr)
            clefImages[i]->replaceColour (juce::Colours::black, ink);
        renderedClefs[i] = {};
    }
}

float AudioLiveScrollingDisplay::staffY (const Frame& f, float position) const noexcept
{
    return f.centre - (position - 0.5f) * f.plotHeight + f.staffTop;
}

float AudioLiveScrollingDisplay::staffNoteY (const Frame& f, float note) const noexcept
{
    // A note without a place (-1) lies one and a half plot heights below the centre: outside the plot.
    return staffY (f, staffOffsetForNote (note - f.staffShift, f.clef));
}

//==============================================================================
// The waveform goes over the note bars, which are thicker than a quiet wave is
// tall (its timbre colour lets the bar show through); the staff lines go over all.
void AudioLiveScrollingDisplay::paintStaff (juce::Graphics& g, const Frame& f)
{
    paintTrace (g, f);
    if (showWaveform)
        paintStaffWaveform (g, f);
    paintAccidentals (g, f);
    paintStaffLines (g, f);
}

void AudioLiveScrollingDisplay::paintStaffWaveform (juce::Graphics& g, const Frame& f)
{
    using S = StaffLayout;
    const float gain = f.staffSpacing * 0.5f * ampScale;
    const float limit = (float)f.height; // keeps a wild sample inside sane coordinates
    WaveInk ink{ juce::Colour ((lightTheme ? lightInk : darkInk).waveform), S::waveformAlphaByTimbre };
    waveBars.clear();

    // Each note's columns, shifted one column early, carry its bars on its line;
    // a gap ends a note's stretch.
    for (size_t j = 0; j < noteChanges.size(); ++j)
    {
        const auto& change = noteChanges[j];
        if (change.note == 0)
            continue;
        const float position = staffOffsetForNote ((float)change.note - f.staffShift, f.clef);
        if (position < 0.0f)
            continue;
        const float y = staffY (f, position);
        const int from = juce::jmax (0, change.column - 1);
        const int to = j + 1 < noteChanges.size() ? noteChanges[j + 1].column - 1 : f.visibleColumns;

        for (int k = from; k < to; ++k)
        {
            const auto ring = (size_t)f.ringIndex (k);
            if (colourByTimbre)
                followTimbre (g, ink, columns.timbreRing[ring]);

            const float v = juce::jmin (limit, columns.waveRing[ring] * gain);
            if (!(v > 0.0f))
                continue;
            // Whole pixels, so that the bars fill straight into the image.
            const int top = juce::roundToInt (y - v), bottom = juce::roundToInt (y + v);
            if (bottom > top)
                waveBars.addWithoutMerging ({ (int)f.columnX (k), top, f.columnWidth, bottom - top });
        }
    }
    g.setColour (ink.colour);
    g.fillRectList (waveBars);
}

void AudioLiveScrollingDisplay::paintAccidentals (juce::Graphics& g, const Frame& f) const
{
    using S = StaffLayout;
    const juce::Colour ink ((lightTheme ? lightInk : darkInk).accidental);
    const juce::Colour shadow (accidentalShadow);
    g.setFont (noteFont (noteFontHeight));

    for (const auto& change : noteChanges)
    {
        if (change.note == 0)
            continue;
        const auto sign = KavoAudio::TuningManager::getAccidental (change.note - f.nameOffset);
        if (sign.isEmpty())
            continue;
        const float y = staffNoteY (f, (float)change.note);
        const juce::Rectangle<float> box (f.columnX (change.column), y - 0.5f * S::accidentalHeight * noteFontHeight,
                                          S::accidentalWidth * noteFontHeight, S::accidentalHeight * noteFontHeight);
        g.setColour (shadow);
        g.drawText (sign, box.translated (0.0f, S::shadowDrop), juce::Justification::centredLeft, false);
        g.setColour (ink);
        g.drawText (sign, box, juce::Justification::centredLeft, false);
    }
}

void AudioLiveScrollingDisplay::paintStaffLines (juce::Graphics& g, const Frame& f) const
{
    using S = StaffLayout;
    const auto& ink = lightTheme ? lightInk : darkInk;
    const float left = Frame::plotLeft, length = f.plotRight() + S::lineExtent - left;
    const float middle = f.centre + f.staffTop, spacing = f.staffSpacing;
    auto line = [&] (float y, float thickness) { g.fillRect (left, y - thickness * 0.5f, length, thickness); };
    auto pair = [&] (int i, float thickness)
    {
        line (middle - (float)i * spacing, thickness);
        line (middle + (float)i * spacing, thickness);
    };

    if (f.clef == grandStaff)
    {
        // Two staves around middle C, its ledger line and the ledger lines outside them as guides.
        g.setColour (juce::Colour (ink.lines));
        for (int i = 1; i <= S::grandLines; ++i)
            pair (i, S::staffLine);
        g.setColour (juce::Colour (ink.grandGuides));
        line (middle, S::guideLine);
        for (int i = S::grandLines + 1; i <= S::grandGuidesTo; ++i)
            pair (i, S::guideLine);
        drawClef (g, f, trebleClef, middle - S::grandClefCentre * spacing);
        drawClef (g, f, bassClef, middle + S::grandClefCentre * spacing);
        return;
    }

    g.setColour (juce::Colour (ink.lines));
    line (middle, S::staffLine);
    for (int i = 1; i <= S::clefLines; ++i)
        pair (i, S::staffLine);
    g.setColour (juce::Colour (ink.clefGuides));
    for (int i = S::clefLines + 1; i <= S::clefGuidesTo; ++i)
        pair (i, S::guideLine);
    drawClef (g, f, f.clef, middle);
}

void AudioLiveScrollingDisplay::drawClef (juce::Graphics& g, const Frame& f, int clef, float centreY) const
{
    using S = StaffLayout;
    const auto index = (size_t)(clef - trebleClef);
    const auto& picture = clefImages[index];
    const float height = clefImageScale * f.staffSpacing;
    if (picture == nullptr || !(height >= 1.0f))
        return;

    // Drawn again only when the staff's size or the theme changes.
    auto& rendered = renderedClefs[index];
    if (!rendered.image.isValid() || rendered.height != height)
    {
        const float scale = height / S::clefHeight;
        rendered.image = juce::Image (juce::Image::ARGB, (int)std::ceil (S::clefWidth * scale) + 1,
                                      (int)std::ceil (height) + 1, true);
        juce::Graphics canvas (rendered.image);
        picture->draw (canvas, 1.0f, juce::AffineTransform::scale (scale));
        rendered.height = height;
    }
    g.setOpacity (1.0f); // images take the opacity of the colour last set
    g.drawImageAt (rendered.image, (int)Frame::plotLeft, juce::roundToInt (centreY - 0.5f * height));
}
