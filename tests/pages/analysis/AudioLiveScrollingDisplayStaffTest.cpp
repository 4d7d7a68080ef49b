#include "ScrollerTestSupport.h"
#include "model/NotationType.h"
#include "support/gui/ScreenShots.h"

#include <cmath>
#include <limits>

using namespace scrollertest;
using widgettest::near;
using Display = AudioLiveScrollingDisplay;

namespace
{
constexpr float noPlace = std::numeric_limits<float>::quiet_NaN();

/** Restores the process-wide notation after a test. */
struct ScopedNotation
{
    explicit ScopedNotation (NotationType n) { gNotationType = n; }
    ~ScopedNotation() { gNotationType = saved; }
    NotationType saved = gNotationType;
};

struct PlaceCase
{
    const char* what;
    int clef;
    NotationType notation;
    float note;
    float stepsFromCentre; // lines and spaces above the clef's centre line, or noPlace
    int accidental;        // 0 none, 1 flat, 2 sharp
    int octaveShift;       // 1 drawn an octave up, 2 two octaves down
};
} // namespace

//==============================================================================
// A note's place is the clef's centre line plus its diatonic steps from there;
// black keys share the place of the natural they are spelt from, by the
// notation's spelling; outside a clef's range notes move by octaves or lose
// their place.
TEST (StaffOffsetForNote, PlacesNotesOnEachClef)
{
    constexpr auto E = kNotationEnglish, ES = kNotationEnglishSharp, EF = kNotationEnglishFlat;
    const PlaceCase cases[] = {
        // Centre lines, and the outer lines of each staff.
        { "grand: middle C", Display::grandStaff, E, 60, 0, 0, 0 },
        { "grand: F5, treble top line", Display::grandStaff, E, 77, 10, 0, 0 },
        { "grand: G2, bass bottom line", Display::grandStaff, E, 43, -10, 0, 0 },
        { "treble: B4", Display::trebleClef, E, 71, 0, 0, 0 },
        { "treble: E4 bottom line", Display::trebleClef, E, 64, -4, 0, 0 },
        { "treble: rounds 70.6 to B4", Display::trebleClef, E, 70.6f, 0, 0, 0 },
        { "bass: D3", Display::bassClef, E, 50, 0, 0, 0 },
        { "bass: A3 top line", Display::bassClef, E, 57, 4, 0, 0 },
        { "alto: middle C", Display::altoClef, E, 60, 0, 0, 0 },
        { "alto: F3 bottom line", Display::altoClef, E, 53, -4, 0, 0 },
        { "tenor: A3", Display::tenorClef, E, 57, 0, 0, 0 },
        { "tenor: E4 top line", Display::tenorClef, E, 64, 4, 0, 0 },

        // Black keys by spelling.
        { "sharps: C#4 with C4", Display::grandStaff, ES, 61, 0, 2, 0 },
        { "flats: Db4 with D4", Display::grandStaff, EF, 61, 1, 1, 0 },
        { "default: Db4 with D4", Display::grandStaff, E, 61, 1, 1, 0 },
        { "default: F#4 with F4", Display::grandStaff, E, 66, 3, 2, 0 },
        { "default: Bb4 with B4", Display::grandStaff, E, 70, 6, 1, 0 },
        { "sharps: A#4 with A4", Display::grandStaff, ES, 70, 5, 2, 0 },
        { "flats: Gb4 with G4", Display::grandStaff, EF, 66, 4, 1, 0 },
        { "default: Db6 above C6", Display::grandStaff, E, 85, 15, 1, 0 },
        { "flats: Db6 above C6", Display::grandStaff, EF, 85, 15, 1, 0 },
        { "sharps: C#6 with C6", Display::grandStaff, ES, 85, 14, 2, 0 },
        { "fixed Do sharps", Display::trebleClef, kNotationFixedDoSharp, 68, -2, 2, 0 },
        { "Japanese flats", Display::trebleClef, kNotationJapanese2Flat, 68, -1, 1, 0 },
        { "movable Do: default spelling", Display::trebleClef, kNotationMoveableDo, 68, -1, 1, 0 },

        // Steps with no black key between them.
        { "E4", Display::grandStaff, E, 64, 2, 0, 0 },
        { "F4, sharps", Display::grandStaff, ES, 65, 3, 0, 0 },
        { "F4, flats", Display::grandStaff, EF, 65, 3, 0, 0 },
        { "F4", Display::grandStaff, E, 65, 3, 0, 0 },
        { "C5, flats", Display::grandStaff, EF, 72, 7, 0, 0 },

        // An octave up below a range, two octaves down above it.
        { "treble: A2 on A3", Display::trebleClef, E, 45, -8, 0, 1 },
        { "treble: A3 itself", Display::trebleClef, E, 57, -8, 0, 0 },
        { "treble: B1 lowest", Display::trebleClef, E, 35, -14, 0, 1 },
        { "treble: 96 on C5", Display::trebleClef, E, 96, 1, 0, 2 },
        { "treble: 108 on C6", Display::trebleClef, E, 108, 8, 0, 2 },
        { "grand: C1 on C2", Display::grandStaff, E, 24, -14, 0, 1 },
        { "grand: 108 on C6", Display::grandStaff, E, 108, 14, 0, 2 },
        { "bass: C1 on C2", Display::bassClef, E, 24, -8, 0, 1 },
        { "bass: Db5 still in range", Display::bassClef, E, 73, 14, 1, 0 },
        { "bass: 74 on D3", Display::bassClef, E, 74, 0, 0, 2 },
        { "bass: 88 on E4", Display::bassClef, E, 88, 8, 0, 2 },
        { "alto: 84 C6", Display::altoClef, E, 84, 14, 0, 0 },
        { "alto: 96 on C5", Display::altoClef, E, 96, 7, 0, 2 },
        { "tenor: F#1 on F#2", Display::tenorClef, E, 30, -9, 2, 1 },
        { "tenor: B0 on B1", Display::tenorClef, E, 23, -13, 0, 1 },
        { "tenor: B1", Display::tenorClef, E, 35, -13, 0, 0 },

        // Without a place.
        { "treble: 34", Display::trebleClef, E, 34, noPlace, 0, 1 },
        { "treble: 109", Display::trebleClef, E, 109, noPlace, 0, 2 },
        { "grand: 12", Display::grandStaff, E, 12, noPlace, 0, 1 },
        { "grand: 109", Display::grandStaff, E, 109, noPlace, 0, 2 },
        { "sharps, grand: C#1 below D1", Display::grandStaff, ES, 25, noPlace, 0, 0 },
        { "sharps, bass: D1 lowest", Display::bassClef, ES, 26, -14, 0, 0 },
        { "bass: 89 past its limit", Display::bassClef, E, 89, noPlace, 0, 2 },
        { "alto: 85", Display::altoClef, E, 85, noPlace, 0, 0 },
        { "alto: 95", Display::altoClef, E, 95, noPlace, 0, 0 },
        { "alto: 22", Display::altoClef, E, 22, noPlace, 0, 1 },
        { "tenor: 85", Display::tenorClef, E, 85, noPlace, 0, 0 },
        { "tenor: 95", Display::tenorClef, E, 95, noPlace, 0, 0 },
        { "tenor: 31, between its ranges", Display::tenorClef, E, 31, noPlace, 0, 0 },
        { "tenor: 34, between its ranges", Display::tenorClef, E, 34, noPlace, 0, 0 },
        { "no such clef", 5, E, 60, noPlace, 0, 0 },
        { "no such clef", -1, E, 60, noPlace, 0, 0 },
        { "not a number", Display::trebleClef, E, std::numeric_limits<float>::quiet_NaN(), noPlace, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const ScopedNotation notation (c.notation);
        int accidental = -1, shift = -1;
        const float place = Display::staffOffsetForNote (c.note, c.clef, &accidental, &shift);
        // One step is half a staff spacing: the grand staff's plot is 21 spacings high, a clef's 15.
        const float steps = c.clef == Display::grandStaff ? 42.0f : 30.0f;
        if (std::isnan (c.stepsFromCentre))
            EXPECT_EQ (place, -1.0f) << c.what;
        else
            EXPECT_NEAR (place, 0.5f + c.stepsFromCentre / steps, 1.0e-6f) << c.what;
        EXPECT_EQ (accidental, c.accidental) << c.what;
        EXPECT_EQ (shift, c.octaveShift) << c.what;
    }
    // The out parameters are optional.
    EXPECT_EQ (Display::staffOffsetForNote (60.0f, Display::grandStaff), 0.5f);
}

//==============================================================================
namespace
{
using Palette = Display::Palette;

// At 800 x 600 the label column is 68 pixels wide, leaving 722 columns from
// x = 10. The treble staff is centred on y = 310 with lines 32.8 pixels apart,
// so G4 lies on y = 342.8 and the bars are 29.5 pixels thick.
constexpr int staffColumns = 722;
constexpr float trebleCentre = 310.0f, spacing = 32.8f;

float trebleY (float stepsFromCentre)
{
    return trebleCentre - stepsFromCentre * spacing * 0.5f;
}
} // namespace

class StaffPaint : public ScrollerFixture
{
protected:
    StaffPaint()
    {
        settings->clef_mode = Display::trebleClef;
        settings->transposeoctave = 0;
        display.staffMode = true;
        display.showWaveform = false;
        display.setSize (800, 600);
        display.resized();
    }

    juce::Colour background() const { return juce::Colour (Display::paletteFor (display.isLightTheme()).background); }
    juce::Colour inTune() const { return juce::Colour (Display::paletteFor (display.isLightTheme()).inTune); }

    bool inkIn (const juce::Image& image, juce::Rectangle<int> area, int threshold = 60) const
    {
        return anyPixel (image, area, [&] (juce::Colour p) { return isInk (p, background(), threshold); });
    }

    const ScopedNotation notation{ kNotationEnglish };
};

// A held note is a level bar on its line, whatever its deviation does inside
// the rounded note; near and far notes fade from the side they lean to; the
// transposition moves the bar to the place of the written note.
TEST_F (StaffPaint, HeldNotesAreLevelBarsOnTheirPlace)
{
    const auto& dark = Display::paletteFor (false);
    struct Case
    {
        const char* what;
        std::function<float (int)> pitch;
        int transpose, octave;
        float steps; // of the bar from the centre line
        juce::uint32 topColour;
        int tolerance;
    } const cases[] = {
        { "G4 in tune", [] (int k) { return 67.0f + 0.04f * std::sin ((float)k); }, 0, 0, -2, dark.inTune, 3 },
        { "G4 near sharp", [] (int) { return 67.1f; }, 0, 0, -2, dark.nearSharpSolid, 40 },
        { "D5 far flat", [] (int) { return 73.6f; }, 0, 0, 2, dark.farFlatSolid, 3 },
        { "A4 written for G4 by a tone", [] (int) { return 67.0f; }, -2, 0, -1, dark.inTune, 3 },
        { "G5 an octave down", [] (int) { return 79.0f; }, 0, 1, -2, dark.inTune, 3 },
    };
    for (const auto& c : cases)
    {
        settings->transpose_note = c.transpose;
        settings->transposeoctave = c.octave;
        fillColumns (staffColumns, [&] (int k) { return k >= 100 && k < 300 ? c.pitch (k) : 0.0f; });
        const auto image = paint();
        const float y = trebleY (c.steps);
        for (int x : { 130, 210, 300 })
        {
            // Just inside the bar's top edge, and well above and below it.
            EXPECT_TRUE (near (image.getPixelAt (x, (int)(y - 12.0f)), juce::Colour (c.topColour), c.tolerance))
                << c.what << " at x " << x << ": " << image.getPixelAt (x, (int)(y - 12.0f)).toDisplayString (true);
            EXPECT_FALSE (inkIn (image, { x, (int)(y - 24.0f), 1, 4 })) << c.what << " above, x " << x;
            EXPECT_FALSE (inkIn (image, { x, (int)(y + 20.0f), 1, 4 })) << c.what << " below, x " << x;
        }
        EXPECT_FALSE (inkIn (image, { 330, (int)(y - 12.0f), 300, 1 })) << c.what << ": nothing after the note";
    }
    // The flat bar fades towards its lower edge.
    settings->transpose_note = 0;
    settings->transposeoctave = 0;
    fillColumns (staffColumns, [] (int k) { return k >= 100 && k < 300 ? 73.6f : 0.0f; });
    const auto fading = paint();
    const auto y = (int)trebleY (2);
    EXPECT_GT (fading.getPixelAt (210, y - 12).getRed(), fading.getPixelAt (210, y + 13).getRed() + 60);
}

// Each note change draws the accidental of its name at its start, in white
// (black in the light theme) with a shadow; a natural draws none.
TEST_F (StaffPaint, NoteChangesDrawTheirAccidentals)
{
    for (bool light : { false, true })
    {
        display.setLightTheme (light);
        const juce::Colour ink = light ? juce::Colours::black : juce::Colours::white;
        fillColumns (staffColumns, runs ({ { 100, 300, 66.0f }, { 300, 500, 67.0f } })); // F#4, then G4
        const auto image = paint();
        auto inkAt = [&] (int x, float steps)
        {
            return anyPixel (image, { x, (int)trebleY (steps) - 8, 14, 16 },
                             [&] (juce::Colour p) { return near (p, ink, 30); });
        };
        EXPECT_TRUE (inkAt (111, -3)) << "sharp at F4's place" << (light ? ", light" : "");
        EXPECT_FALSE (inkAt (311, -2)) << "no sign for G4" << (light ? ", light" : "");
    }
}

// After a gap the next note is joined straight to the last one, in the colour
// of the run before the gap, however long the gap (no dashed connector, no line
// along the centre); a note without a place on the staff is joined to nothing.
TEST_F (StaffPaint, AGapJoinsTheNextNoteDirectly)
{
    const juce::Colour grey (Display::paletteFor (false).gapConnector);
    auto greyIn = [&] (const juce::Image& image, juce::Rectangle<int> area)
    { return anyPixel (image, area, [&] (juce::Colour p) { return near (p, grey, 3); }); };
    // The trace's green, not the grey of the staff lines.
    auto greenIn = [&] (const juce::Image& image, juce::Rectangle<int> area)
    { return anyPixel (image, area, [] (juce::Colour p) { return p.getGreen() > p.getRed() + 30; }); };

    // G4 (y 342.8) to B4 (y 310) across 40 columns: half way the join is at y 326.4.
    fillColumns (staffColumns, runs ({ { 100, 200, 67.0f }, { 240, 400, 71.0f } }));
    auto image = paint();
    EXPECT_TRUE (greenIn (image, { 230, 322, 1, 9 }));
    EXPECT_FALSE (greenIn (image, { 230, 270, 1, 50 }));
    EXPECT_FALSE (greenIn (image, { 230, 333, 1, 50 }));
    EXPECT_FALSE (greyIn (image, { 200, 280, 60, 80 }));

    // The same in the light theme, which has no gap connector.
    display.setLightTheme (true);
    EXPECT_TRUE (greenIn (paint(), { 230, 322, 1, 9 }));
    display.setLightTheme (false);

    // G4 to D5 after two seconds, and a trace ending in a long gap: the join
    // runs straight up; the centre (y 300) stays empty to the newest column.
    fillColumns (staffColumns, runs ({ { 100, 200, 67.0f }, { 400, 500, 74.0f } }));
    image = paint();
    EXPECT_TRUE (greenIn (image, { 300, 306, 1, 14 }));
    EXPECT_FALSE (anyPixel (image, { 520, 300, 210, 1 }, [&] (juce::Colour p) { return isInk (p, background(), 30); }));

    // Note 30 has no place on the treble clef: no bar, no join to it or from
    // it, and the G4 bars either side stay apart.
    fillColumns (staffColumns, runs ({ { 100, 200, 67.0f }, { 220, 300, 30.0f }, { 320, 400, 67.0f } }));
    image = paint();
    for (int x : { 212, 240, 300, 325 })
        EXPECT_FALSE (greenIn (image, { x, 20, 1, 560 })) << "x " << x;
    EXPECT_TRUE (near (image.getPixelAt (350, (int)trebleY (-2) - 12), inTune()));
}

// The waveform on the staff: bars on each note's line over its columns, in the
// waveform colour or, with the timbre colour, that colour at 0.8 over the note
// bar; nothing in the gaps between notes.
TEST_F (StaffPaint, WaveformSitsOnEachNotesLine)
{
    display.showWaveform = true;
    display.colourByTimbre = false;
    const auto wave = [] (int k) { return k >= 100 && k < 400 ? 1.5f : 0.0f; };
    const auto timbre = [] (int k) { return k < 200 ? 0.0f : 6.0f; };
    // G4, then a gap from column 300.
    fillColumns (staffColumns, runs ({ { 100, 300, 67.0f } }), wave, timbre);
    // 1.5 x 16.4 pixels either side of the line: outside the 29.5-pixel note bar too.
    const int y = (int)trebleY (-2);
    const juce::Colour plain (0xff3d8abau);

    auto image = paint();
    EXPECT_TRUE (near (image.getPixelAt (150, y - 20), plain));
    EXPECT_TRUE (near (image.getPixelAt (150, y - 10), plain));
    EXPECT_FALSE (inkIn (image, { 350, y - 22, 1, 18 }, 30)) << "no waveform in the gap";

    display.colourByTimbre = true;
    image = paint();
    for (auto [x, t] : { std::pair{ 150, 0.0f }, std::pair{ 250, 6.0f } })
    {
        const auto colour = timbreColour (t, display.timbreMax).withAlpha (0.8f);
        EXPECT_TRUE (near (image.getPixelAt (x, y - 20), background().overlaidWith (colour), 4)) << "x " << x;
        EXPECT_TRUE (near (image.getPixelAt (x, y - 10), inTune().overlaidWith (colour), 4)) << "x " << x;
    }

    display.showWaveform = false;
    EXPECT_TRUE (near (paint().getPixelAt (150, y - 10), inTune()));
}

// Each clef draws its picture at the left of the staff (the grand staff both
// the treble and the bass picture) in the theme's colour, which follows a
// change of theme. (The light theme's ground is the dark theme's clef colour,
// and edges blend through the other colour: the pictures are told by the
// pixels of their solid strokes.)
TEST_F (StaffPaint, ClefPicturesFollowTheClefAndTheTheme)
{
    const juce::Colour darkClef (0xffccccccu), lightClef (0xff404040u);
    auto count = [] (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += near (image.getPixelAt (x, y), ink, 3) ? 1 : 0;
        return n;
    };
    struct Case
    {
        int clef;
        juce::Rectangle<int> area; // where only this picture lies
    } const cases[] = {
        { Display::grandStaff, { 10, 150, 70, 80 } }, // the treble picture above middle C
        { Display::grandStaff, { 10, 400, 70, 70 } }, // the bass picture below
        { Display::trebleClef, { 10, 180, 100, 260 } }, { Display::bassClef, { 10, 180, 100, 260 } },
        { Display::altoClef, { 10, 180, 100, 260 } },   { Display::tenorClef, { 10, 180, 100, 260 } },
    };
    fillColumns (staffColumns, {});
    for (const auto& c : cases)
    {
        settings->clef_mode = c.clef;
        display.setLightTheme (false);
        auto image = paint();
        EXPECT_GT (count (image, c.area, darkClef), 80) << "clef " << c.clef;
        EXPECT_LT (count (image, c.area, lightClef), 60) << "clef " << c.clef;
        EXPECT_EQ (count (image, c.area.translated (200, 0), darkClef), 0) << "clef " << c.clef << ": only at the left";

        display.setLightTheme (true);
        image = paint();
        EXPECT_GT (count (image, c.area, lightClef), 80) << "clef " << c.clef << " light";
    }
}

//==============================================================================
namespace
{
/** A short phrase for the screens: (note, length in columns), 0 a gap. */
struct Phrase
{
    float note;
    int columns;
};

/** The phrase's spans, its lengths scaled. */
std::vector<std::tuple<int, int, float>> spansOf (std::initializer_list<Phrase> phrase, float scale)
{
    std::vector<std::tuple<int, int, float>> spans;
    int at = 0;
    for (const auto& p : phrase)
    {
        const int length = juce::roundToInt ((float)p.columns * scale);
        if (p.note > 0.0f)
            spans.emplace_back (at, at + length, p.note);
        at += length;
    }
    return spans;
}
} // namespace

TEST_F (StaffPaint, Screens)
{
    struct Screen
    {
        const char* name;
        int clef;
        bool light, waveform;
        int width, height, columns;
        float shift; // semitones the phrase is played up from the treble's
    } const screens[] = {
        { "analysis-staff-grand-dark", Display::grandStaff, false, true, 800, 600, 722, -7 },
        { "analysis-staff-treble-dark", Display::trebleClef, false, false, 800, 600, 722, 0 },
        { "analysis-staff-bass-dark", Display::bassClef, false, false, 800, 600, 722, -21 },
        { "analysis-staff-alto-dark", Display::altoClef, false, false, 800, 600, 722, -10 },
        { "analysis-staff-tenor-dark", Display::tenorClef, false, false, 800, 600, 722, -14 },
        { "analysis-staff-treble-light", Display::trebleClef, true, true, 800, 600, 722, 0 },
        { "analysis-staff-treble-small", Display::trebleClef, false, false, 600, 300, 547, 0 },
    };
    for (const auto& s : screens)
    {
        settings->clef_mode = s.clef;
        display.setLightTheme (s.light);
        display.showWaveform = s.waveform;
        display.colourByTimbre = s.clef == Display::grandStaff;
        display.setSize (s.width, s.height);
        display.resized();

        const float k = s.shift;
        const auto spans = spansOf ({ { 0, 60 },
                                      { 64 + k, 50 },
                                      { 66.1f + k, 50 },
                                      { 67 + k, 50 },
                                      { 0, 30 },
                                      { 69 + k, 45 },
                                      { 70 + k, 45 },
                                      { 71.4f + k, 45 },
                                      { 72 + k, 60 },
                                      { 0, 70 },
                                      { 74 + k, 45 },
                                      { 72.92f + k, 45 },
                                      { 69.8f + k, 50 },
                                      { 67.03f + k, 400 } },
                                    (float)s.columns / (float)staffColumns);
        const float last = std::get<2> (spans.back());
        fillColumns (
            s.columns, runs (spans), [] (int c) { return 0.45f + 0.3f * std::sin ((float)c * 0.015f); },
            [] (int c) { return (float)(1 + c / 120 % 4); });
        reportNote (last);
        widgettest::writeScreen (display, s.width, s.height, s.name);
    }
}
