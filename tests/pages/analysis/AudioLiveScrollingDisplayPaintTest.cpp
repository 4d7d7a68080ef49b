#include "ScrollerTestSupport.h"
#include "model/TuningManager.h"

#include <cmath>

using namespace scrollertest;
using widgettest::near;

namespace
{
using Palette = AudioLiveScrollingDisplay::Palette;

int distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
           std::abs (a.getBlue() - b.getBlue());
}

juce::Colour backgroundOf (bool light)
{
    return juce::Colour (AudioLiveScrollingDisplay::paletteFor (light).background);
}
} // namespace

class ScrollerPaint : public ScrollerFixture
{
};

//==============================================================================
struct StateCase
{
    const char* name;
    float pitch, y;
    juce::uint32 Palette::*role;
};

// Each state draws in its colour of the theme, at its deviation in the line
// plot (clamped to the range); the stable marker in the label column takes the
// colour of the last run.
TEST_F (ScrollerPaint, TraceStatesTakeTheirColoursInBothThemes)
{
    const StateCase cases[] = {
        { "in tune", 60.02f, 196.0f, &Palette::inTune },    { "near sharp", 60.1f, 180.0f, &Palette::nearSharp },
        { "near flat", 59.9f, 220.0f, &Palette::nearFlat }, { "far sharp", 60.4f, 140.0f, &Palette::farSharp },
        { "far flat", 59.6f, 260.0f, &Palette::farFlat },
    };
    for (bool light : { false, true })
        for (const auto& c : cases)
        {
            display.setLightTheme (light);
            fillColumns (visibleLine, runs ({ { 100, 300, c.pitch } }));
            reportNote (c.pitch);
            const auto image = paint();
            const juce::Colour expected (AudioLiveScrollingDisplay::paletteFor (light).*(c.role));
            EXPECT_TRUE (near (image.getPixelAt (210, (int)c.y), expected)) << c.name << (light ? " light" : " dark");
            EXPECT_TRUE (near (image.getPixelAt (760, (int)c.y), expected)) << c.name << " marker";
            EXPECT_FALSE (near (image.getPixelAt (60, (int)c.y), expected)) << c.name << ": nothing before the run";
        }

    // Without a stable note there is no marker.
    tuner.stable = false;
    display.setLightTheme (false);
    EXPECT_FALSE (
        near (paint().getPixelAt (760, 260), juce::Colour (AudioLiveScrollingDisplay::paletteFor (false).farFlat)));
}

//==============================================================================
struct GapCase
{
    const char* name;
    std::vector<std::tuple<int, int, float>> spans;
    int probeColumn;
    bool light, straight, dropped;
};

// A short gap is bridged by one straight dashed segment at the trace's height; a
// gap over 0.5 s drops to the centre line, also at the end of the trace. The
// light theme draws no connector. (One column lasts 10.008 / 1024 s.)
TEST_F (ScrollerPaint, GapsAreBridgedStraightOrAlongTheCentreLine)
{
    const GapCase cases[] = {
        { "0.4 s", { { 100, 200, 60.1f }, { 241, 400, 60.1f } }, 220, false, true, false },
        { "0.49 s", { { 100, 200, 60.1f }, { 250, 400, 60.1f } }, 225, false, true, false },
        { "0.6 s", { { 100, 200, 60.1f }, { 261, 400, 60.1f } }, 230, false, false, true },
        { "0.4 s, light", { { 100, 200, 60.1f }, { 241, 400, 60.1f } }, 220, true, false, false },
        { "5 s at the end", { { 100, 200, 60.1f } }, 690, false, false, true },
        { "0.49 s at the end", { { 100, 696, 60.1f } }, 722, false, false, false },
    };
    const juce::Colour grey (AudioLiveScrollingDisplay::paletteFor (false).gapConnector);
    for (const auto& c : cases)
    {
        display.setLightTheme (c.light);
        fillColumns (visibleLine, runs (c.spans));
        const auto image = paint();
        const int x = c.probeColumn + 10;
        auto greyAt = [&] (int y) {
            return anyPixel (image, { x - 6, y, 13, 1 }, [&] (juce::Colour p) { return near (p, grey, 3); });
        };
        EXPECT_EQ (greyAt (180), c.straight) << c.name;
        EXPECT_EQ (greyAt (199), c.dropped) << c.name;
        if (!c.straight && !c.dropped)
        {
            EXPECT_TRUE (near (image.getPixelAt (x, 181), backgroundOf (c.light))) << c.name;
        }
    }
}

//==============================================================================
// A change of state alone keeps the trace joined; a pitch that crosses a
// rounding boundary (60.45 to 60.55) starts a new run that is not joined.
TEST_F (ScrollerPaint, RunsJoinOnStateChangesButNotAcrossNotes)
{
    struct Case
    {
        float from, to;
        int probeY;
        bool joined;
    } const cases[] = {
        { 60.45f, 60.55f, 170, false }, // far sharp of 60 (y 140) to far flat of 61 (y 260)
        { 60.45f, 60.55f, 230, false },
        { 60.02f, 60.2f, 178, true }, // in tune (y 196) to near sharp (y 160)
        { 59.9f, 60.1f, 200, true },  // near flat to near sharp through no in-tune column
    };
    for (const auto& c : cases)
    {
        fillColumns (visibleLine, runs ({ { 100, 200, c.from }, { 200, 300, c.to } }));
        const auto image = paint();
        const bool ink = anyPixel (image, { 207, c.probeY, 6, 1 },
                                   [] (juce::Colour p) { return isInk (p, backgroundOf (false), 60); });
        EXPECT_EQ (ink, c.joined) << c.from << " to " << c.to << " at y " << c.probeY;
    }
}

// A run of one unchanging value still reaches its last column.
TEST_F (ScrollerPaint, AFlatRunIsDrawnToItsEnd)
{
    fillColumns (visibleLine, runs ({ { 100, 300, 60.1f } }));
    const auto image = paint();
    const juce::Colour nearSharp (AudioLiveScrollingDisplay::paletteFor (false).nearSharp);
    for (int x : { 115, 210, 305 })
        EXPECT_TRUE (near (image.getPixelAt (x, 180), nearSharp)) << x;
}

// No pitch anywhere: no trace, but the in-tune band, the cent grid, the name of
// note 0 and the frame are drawn. Without a detector only the background.
TEST_F (ScrollerPaint, WithoutPitchTheGridAndNameStillShow)
{
    fillColumns (visibleLine, {});
    const auto image = paint();
    const auto background = backgroundOf (false);
    EXPECT_TRUE (near (image.getPixelAt (764, 205), background.overlaidWith (juce::Colour (0x1a00e600u))));
    EXPECT_TRUE (anyPixel (image, { 300, 179, 1, 2 }, [&] (juce::Colour p) { return p != background; })); // +10 cents
    EXPECT_TRUE (anyPixel (image, { 765, 192, 30, 16 }, [&] (juce::Colour p) { return isInk (p, background, 80); }));
    EXPECT_FALSE (anyPixel (image, { 12, 60, 740, 100 }, [&] (juce::Colour p) { return isInk (p, background, 60); }));
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colour (0xff292929));
    EXPECT_EQ (image.getPixelAt (797, 397), juce::Colour (0xff292929));

    app.audioTuner = nullptr;
    const auto bare = paint();
    EXPECT_EQ (bare.getPixelAt (2, 2), background);
    EXPECT_EQ (bare.getPixelAt (764, 205), background);
}

//==============================================================================
// Peak columns (7 samples or more) are bars mirrored about the centre line;
// mean columns are one line at the signed value.
TEST_F (ScrollerPaint, WaveformInPeakAndMeanMode)
{
    struct Case
    {
        const char* name;
        float seconds, value;
        std::vector<int> inkRows, clearRows;
    } const cases[] = {
        { "peak", 10.0f, 0.5f, { 150, 250 }, { 80, 320 } },
        { "mean, above", 0.15f, 0.5f, { 100 }, { 300, 150 } },
        { "mean, below", 0.15f, -0.5f, { 300 }, { 100, 250 } },
    };
    display.showPitch = false;
    display.colourByTimbre = false;
    const auto background = backgroundOf (false);
    for (const auto& c : cases)
    {
        display.setTimeSpan (c.seconds);
        fillColumns (visibleWaveOnly, {}, [&] (int k) { return k >= 100 && k < 300 ? c.value : 0.0f; });
        const auto image = paint();
        for (int y : c.inkRows)
            EXPECT_TRUE (anyPixel (image, { 210, y - 1, 1, 3 }, [&] (juce::Colour p) { return isInk (p, background); }))
                << c.name << " row " << y;
        for (int y : c.clearRows)
            EXPECT_TRUE (near (image.getPixelAt (210, y), background)) << c.name << " row " << y;
    }

    // Peak bars take the plain colour, or each column's timbre colour.
    display.setTimeSpan (10.0f);
    fillColumns (
        visibleWaveOnly, {}, [] (int k) { return k >= 100 && k < 300 ? 0.5f : 0.0f; },
        [] (int k) { return k < 200 ? 0.0f : 6.0f; });
    EXPECT_TRUE (near (paint().getPixelAt (150, 150), juce::Colour (0xff3d8abau)));
    display.colourByTimbre = true;
    const auto coloured = paint();
    EXPECT_TRUE (near (coloured.getPixelAt (150, 150), timbreColour (0.0f, display.timbreMax)));
    EXPECT_TRUE (near (coloured.getPixelAt (250, 150), timbreColour (6.0f, display.timbreMax)));
}

//==============================================================================
// The bar plot sits on the centre line: in tune as a plain bar, near and far
// notes a little above (sharp) or below (flat), fading from their solid colour
// away from the centre line's side.
TEST_F (ScrollerPaint, BarModeFadesNearAndFarBars)
{
    struct Case
    {
        const char* name;
        float pitch;
        bool light;
        int solidRow, faintRow;
        juce::uint32 Palette::*solid;
        juce::uint32 Palette::*faint;
        int solidTolerance;
    } const cases[] = {
        { "near flat", 59.9f, false, 199, 206, &Palette::nearFlatSolid, &Palette::nearFlatFaint, 3 },
        { "near flat light", 59.9f, true, 199, 206, &Palette::nearFlatSolid, &Palette::nearFlatFaint, 3 },
        { "far flat", 59.6f, false, 201, 209, &Palette::farFlatSolid, &Palette::farFlatFaint, 3 },
        { "near sharp", 60.1f, false, 193, 201, &Palette::nearSharpSolid, &Palette::nearSharpFaint, 40 },
        { "far sharp", 60.4f, false, 190, 198, &Palette::farSharpSolid, &Palette::farSharpFaint, 40 },
    };
    display.setPitchPlotSize (2);
    display.showWaveform = false;
    display.resized();
    for (const auto& c : cases)
    {
        display.setLightTheme (c.light);
        fillColumns (visibleBar, runs ({ { 100, 300, c.pitch } }));
        const auto image = paint();
        const auto& p = AudioLiveScrollingDisplay::paletteFor (c.light);
        EXPECT_TRUE (near (image.getPixelAt (210, c.solidRow), juce::Colour (p.*(c.solid)), c.solidTolerance))
            << c.name << " " << image.getPixelAt (210, c.solidRow).toDisplayString (true);
        const auto faint = backgroundOf (c.light).overlaidWith (juce::Colour (p.*(c.faint)));
        EXPECT_LT (distance (image.getPixelAt (210, c.faintRow), faint),
                   distance (image.getPixelAt (210, c.faintRow), juce::Colour (p.*(c.solid))) / 3)
            << c.name << " " << image.getPixelAt (210, c.faintRow).toDisplayString (true);
    }

    display.setLightTheme (false);
    fillColumns (visibleBar, runs ({ { 100, 300, 60.02f } }));
    const auto inTune = paint();
    EXPECT_TRUE (
        near (inTune.getPixelAt (210, 197), juce::Colour (AudioLiveScrollingDisplay::paletteFor (false).inTune)));
    EXPECT_TRUE (
        near (inTune.getPixelAt (210, 203), juce::Colour (AudioLiveScrollingDisplay::paletteFor (false).inTune)));
}

// Note changes are labelled under the trace once a note has lasted 0.1 s; a label
// that would run into the previous one moves down a row, to three rows.
TEST_F (ScrollerPaint, NoteLabelsStackInUpToThreeRows)
{
    display.setTimeSpan (35.0f); // 34 ms a column: three columns make 0.1 s
    fillColumns (visibleLine, runs ({ { 100, 104, 61.0f }, { 104, 108, 63.0f }, { 108, 400, 66.0f } }));
    const auto image = paint();
    const auto background = backgroundOf (false);
    // Rows start at 200 + 126 + 4 = 330 and are 18 pixels apart.
    for (int row = 0; row < 3; ++row)
    {
        const int x = 110 + 4 * row, y = 330 + 18 * row;
        EXPECT_TRUE (anyPixel (image, { x, y + 6, 12, 8 }, [&] (juce::Colour p) { return isInk (p, background); }))
            << "row " << row;
    }
}

// The cent scale, the note names under the trace and the hints stand out from
// the ground in both themes.
TEST_F (ScrollerPaint, LabelsAndHintsAreReadableInBothThemes)
{
    display.setTimeSpan (35.0f);
    fillColumns (visibleLine, runs ({ { 100, 400, 61.0f } }));
    for (bool light : { false, true })
    {
        SCOPED_TRACE (light ? "light" : "dark");
        display.setLightTheme (light);
        const auto image = paint();
        const auto ground = backgroundOf (light);
        auto readable = [ground] (juce::Colour p) { return isInk (p, ground, 80); };
        EXPECT_TRUE (anyPixel (image, { 759, 134, 30, 12 }, readable)) << "+30";
        EXPECT_TRUE (anyPixel (image, { 110, 336, 12, 8 }, readable)) << "the note name";
        EXPECT_TRUE (anyPixel (image, display.expandHint.getBounds(), readable)) << "the hint";
    }
}

//==============================================================================
// With the custom temperament on, a note is judged against its tempered target:
// a just major third (about 14 cents below the equal one) is in tune.
TEST_F (ScrollerPaint, TargetsFollowTheTemperamentWhenItIsOn)
{
    KavoAudio::TuningManager tuning;
    tuning.populateDefaults(); // "Just / Pure" current
    auto* savedTuning = app.tuningManager;
    app.tuningManager = &tuning;
    settings->key_note = 60.0f;
    const float justThird = tuning.applyTemperament (64.0f, 60.0f);
    ASSERT_LT (justThird, 63.9f);

    fillColumns (visibleLine, runs ({ { 100, 300, justThird } }));
    const auto& dark = AudioLiveScrollingDisplay::paletteFor (false);
    for (bool tempered : { true, false })
    {
        settings->use_custom_temperament = tempered;
        const auto image = paint();
        const float y = tempered ? centre : centre - 200.0f * (justThird - 64.0f);
        EXPECT_TRUE (near (image.getPixelAt (210, juce::roundToInt (y) + (tempered ? 2 : 0)),
                           juce::Colour (tempered ? dark.inTune : dark.nearFlat)))
            << (tempered ? "tempered" : "equal");
    }
    app.tuningManager = savedTuning;
}

// The current note is named after the transposition, or in a movable-Do
// notation by its degree in the key instead.
TEST_F (ScrollerPaint, TheCurrentNameFollowsTranspositionOrTheMovableDoKey)
{
    const auto savedNotation = gNotationType;
    tuner.stable = false;
    fillColumns (visibleLine, {});
    const juce::Rectangle<int> nameBox (765, 185, 34, 30);
    auto nameFor = [&] (NotationType notation, float key, int transpose, double note)
    {
        gNotationType = notation;
        settings->key_note = key;
        settings->transpose_note = transpose;
        reportNote (note);
        tuner.stable = false;
        return paint().getClippedImage (nameBox).createCopy();
    };
    auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    const auto c = nameFor (kNotationEnglish, 60.0f, 0, 60.0);
    EXPECT_FALSE (same (c, nameFor (kNotationEnglish, 60.0f, 0, 62.0)));
    EXPECT_TRUE (same (c, nameFor (kNotationEnglish, 60.0f, 2, 62.0)));  // transposed by a tone
    EXPECT_FALSE (same (c, nameFor (kNotationEnglish, 62.0f, 0, 62.0))); // the key names nothing here

    const auto doInC = nameFor (kNotationMoveableDo, 60.0f, 0, 60.0);
    EXPECT_TRUE (same (doInC, nameFor (kNotationMoveableDo, 62.0f, 0, 62.0)));  // Do of D
    EXPECT_TRUE (same (doInC, nameFor (kNotationMoveableDo, 67.0f, 5, 67.0)));  // Do of G; no transposition
    EXPECT_FALSE (same (doInC, nameFor (kNotationMoveableDo, 62.0f, 0, 60.0))); // Te of D
    gNotationType = savedNotation;
}

// Any size paints: tiny ones leave no room for the plot, wide ones use wider columns.
TEST_F (ScrollerPaint, PaintsAtAnySize)
{
    fillColumns (
        Columns::numColumns, [] (int k) { return 55.0f + (float)(k % 200) * 0.05f; },
        [] (int k) { return 0.3f * std::sin ((float)k); });
    reportNote (60.2);
    for (auto [w, h] : { std::pair{ 1, 1 }, std::pair{ 15, 10 }, std::pair{ 60, 300 }, std::pair{ 2600, 120 } })
        for (int size : { 0, 1, 2 })
        {
            display.setPitchPlotSize (size);
            display.setSize (w, h);
            const auto image = paint();
            EXPECT_EQ (image.getWidth(), w);
        }
}
