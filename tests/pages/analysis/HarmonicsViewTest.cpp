#include "pages/analysis/HarmonicsView.h"

#include "PlotTestSupport.h"
#include "model/TuningManager.h"
#include "pages/analysis/AnalysisPlotStyle.h"
#include "pages/analysis/SpectralView.h"
#include "support/AllocationCounter.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace plottest;
using widgettest::anyPixel;
using widgettest::near;

namespace
{
const juce::Colour background (0xff1a1a1a);

/** Where drawBars puts partial p's live bar at a width, for a partial count. */
juce::Rectangle<float> liveBarColumns (int partial, int width, int shown)
{
    const float c = ((float)width - 30.0f) / ((float)shown + 0.5f);
    return partial == 1 ? juce::Rectangle<float> (15.0f, 0.0f, 1.5f * c - 10.0f, 1.0f)
                        : juce::Rectangle<float> (((float)partial - 0.5f) * c + 15.0f, 0.0f, c - 10.0f, 1.0f);
}

/** The y of a level on the bars' scale in a plot of height h (full scale 70 dB). */
float levelY (float decibels, int h)
{
    return (float)(h - 30) * (1.0f - decibels / 70.0f);
}

bool finite (juce::Rectangle<float> r)
{
    return std::isfinite (r.getX()) && std::isfinite (r.getY()) && std::isfinite (r.getWidth()) &&
           std::isfinite (r.getHeight());
}
} // namespace

class Harmonics : public PlotFixture
{
protected:
    Harmonics()
    {
        view.millisecondClock = [this] { return now; };
        view.setSize (600, 400);
        for (int i = 0; i < KavoAudio::AudioTuner::numHarmonicStats; ++i)
            resetStatistics (i);
    }

    void resetStatistics (int i)
    {
        tuner.harmonicOnsetLevel[(size_t)i] = 0.0f;
        tuner.harmonicMinPower[(size_t)i] = 1.0e9f;
        tuner.harmonicMaxPower[(size_t)i] = 0.0f;
    }

    /** One live pass of drawBars. */
    void drawLive()
    {
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);
        view.drawBars (bars, ranges, onsets, false, g);
    }

    HarmonicsView view;
    juce::Path bars, ranges, onsets;
};

//==============================================================================
struct PeakCase
{
    const char* name;
    float below, at, above, further; // powers of the bins k - 1 .. k + 2 around the fundamental's bin k
    float expectedPower;             // the peak the bar shows
};

// The fundamental's bar shows the peak of a parabola through the largest bin
// near its frequency and that bin's neighbours. Flat bins and a straight slope
// have no top (the parabola's divisor l - 2m + r is 0, or the middle bin is no
// maximum): the bin's own power is the peak, never NaN. Bins without power sit
// on the scale's 0. The spectrum plot draws the same bins with finite points.
TEST_F (Harmonics, PartialLevelsComeFromAParabolaThroughThePeakBin)
{
    play (220.0, 1.0, eightPartials);
    const auto pairs = harmonics();
    ASSERT_FALSE (pairs.empty());
    ASSERT_EQ (pairs.front().first, 1);
    const int k = juce::roundToInt (pairs.front().second / binWidth);

    const PeakCase cases[] = {
        { "a peak", 1.0f, 4.0f, 2.0f, 0.0f, 4.025f },
        { "three equal bins", 5.0f, 5.0f, 5.0f, 0.0f, 5.0f },
        { "a straight slope", 1.0f, 2.0f, 3.0f, 4.0f, 3.0f },
        { "the larger neighbour", 0.0f, 2.0f, 8.0f, 1.0f, 8.0f + 0.25f / 13.0f * 0.5f },
        { "no power", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    };
    SpectralView spectrum;
    spectrum.setFrequencyRange (25.0f, 8000.0f);
    spectrum.setSize (600, 400);
    for (const auto& c : cases)
    {
        setSpectrum (
            [&] (int bin) {
                return bin == k - 1   ? c.below
                       : bin == k     ? c.at
                       : bin == k + 1 ? c.above
                       : bin == k + 2 ? c.further
                                      : 0.0f;
            });
        drawLive();
        const auto bar = view.getFundamentalBar (false);
        const float level = c.expectedPower > 0.0f ? juce::jmax (0.0f, 10.0f * std::log10 (c.expectedPower)) : 0.0f;
        EXPECT_NEAR (bar.getY(), levelY (level, 400), 1e-3) << c.name;
        EXPECT_FLOAT_EQ (bar.getBottom(), 380.0f) << c.name;
        EXPECT_TRUE (finite (bars.getBounds())) << c.name;

        const int count = spectrum.buildSpectrumPoints (tuner);
        const auto& points = spectrum.getSpectrumPoints();
        EXPECT_TRUE (std::all_of (points.begin(), points.begin() + count,
                                  [] (auto p) { return std::isfinite (p.x) && std::isfinite (p.y); }))
            << c.name;
        widgettest::paintToImage (view);
        widgettest::paintToImage (spectrum);
    }
}

// Only partials up to the shown count get a bar, the fundamental's apart from
// the others in one and a half columns; without pairs there is none.
TEST_F (Harmonics, PartialsAboveTheShownCountDrawNoBar)
{
    play (220.0, 1.0, eightPartials);
    const auto pairs = harmonics();
    ASSERT_GE (pairs.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        ASSERT_EQ (pairs[i].first, (int)i + 1) << "partials 1 to 5 in order";

    for (int shown : { 1, 2, 4, 5 })
    {
        view.setNumPartials (shown);
        drawLive();
        const auto fundamental = liveBarColumns (1, 600, shown);
        EXPECT_FLOAT_EQ (view.getFundamentalBar (false).getX(), fundamental.getX()) << shown;
        EXPECT_FLOAT_EQ (view.getFundamentalBar (false).getWidth(), fundamental.getWidth()) << shown;
        if (shown == 1)
        {
            EXPECT_TRUE (bars.isEmpty());
            continue;
        }
        EXPECT_FLOAT_EQ (bars.getBounds().getX(), liveBarColumns (2, 600, shown).getX()) << shown;
        EXPECT_NEAR (bars.getBounds().getRight(), liveBarColumns (shown, 600, shown).getRight(), 1e-3) << shown;
    }

    tuner.partialCount = 0;
    drawLive();
    EXPECT_TRUE (view.getFundamentalBar (false).isEmpty());
    EXPECT_TRUE (bars.isEmpty());
}

// Every other column from the third on is striped, over the bars as over the
// ground; the other columns show the bars' own colour.
TEST_F (Harmonics, StripesLieOverTheBarsOfEveryOtherColumn)
{
    play (220.0, 1.0, eightPartials);
    const auto image = widgettest::paintToImage (view);
    const juce::Colour bar (0xcc00d900), stripe (0x4c333333);
    for (int partial : { 2, 3, 4, 5 })
    {
        const auto column = liveBarColumns (partial, 600, 12);
        const auto expected =
            partial % 2 == 1 ? background.overlaidWith (bar).overlaidWith (stripe) : background.overlaidWith (bar);
        EXPECT_TRUE (near (image.getPixelAt ((int)column.getCentreX(), 360), expected)) << partial;
    }
    EXPECT_TRUE (
        near (image.getPixelAt ((int)liveBarColumns (3, 600, 12).getX() - 3, 360), background.overlaidWith (stripe)));
}

// Each partial with statistics since its note began shows its level range
// (10 pixels below the minimum) and its onset level, a pixel wider than the bar
// on each side; a note just begun (minimum above maximum), a partial without an
// onset level and one beyond the shown count show none.
TEST_F (Harmonics, LevelRangesAndOnsetLines)
{
    auto set = [&] (int i, float onset, float low, float high)
    {
        tuner.harmonicOnsetLevel[(size_t)i] = onset;
        tuner.harmonicMinPower[(size_t)i] = low;
        tuner.harmonicMaxPower[(size_t)i] = high;
    };
    set (1, 1.0e4f, 1.0e3f, 1.0e5f);  // partial 2: onset 40 dB, 30 to 50 dB
    set (2, 1.0e4f, 1.0e9f, 0.0f);    // just begun
    set (3, 0.0f, 1.0e3f, 1.0e5f);    // no onset level yet
    set (13, 1.0e4f, 1.0e3f, 1.0e5f); // partial 14, beyond 12
    drawLive();

    const auto column = liveBarColumns (2, 600, 12);
    const juce::Rectangle<float> range (column.getX() - 1.0f, levelY (50.0f, 400), column.getWidth() + 2.0f,
                                        levelY (30.0f, 400) + 10.0f - levelY (50.0f, 400));
    EXPECT_TRUE (ranges.getBounds().expanded (0.01f).contains (range));
    EXPECT_TRUE (range.expanded (0.01f).contains (ranges.getBounds()));
    const juce::Rectangle<float> onset (column.getX() - 1.0f, levelY (40.0f, 400), column.getWidth() + 2.0f, 1.0f);
    EXPECT_TRUE (onsets.getBounds().expanded (0.01f).contains (onset));
    EXPECT_TRUE (onset.expanded (0.01f).contains (onsets.getBounds()));

    view.showLevelRanges = false;
    drawLive();
    EXPECT_TRUE (ranges.isEmpty());
    EXPECT_TRUE (onsets.isEmpty());
}

// The timbre marker sits over the timbre's column (the fundamental's column is
// one and a half wide) in the timbre's colour against "timbre_limit".
TEST_F (Harmonics, TheTimbreMarkerTakesTheTimbresColumnAndColour)
{
    tuner.partialCount = 0;
    const float c = 570.0f / 12.5f;
    for (float timbre : { 0.5f, 2.0f, 9.0f })
    {
        settings->timbre_limit = timbre == 9.0f ? 5.0f : 9.0f; // the colour's ratio stops at 1
        tuner.timbre = timbre;
        const auto image = widgettest::paintToImage (view);
        const float x = (timbre < 1.0f ? timbre : timbre + 0.5f) * c + 10.0f + c * 0.5f;
        const auto colour = AnalysisPlotStyle::timbreColour (timbre, settings->timbre_limit);
        EXPECT_TRUE (near (image.getPixelAt ((int)x, 16), colour)) << timbre;
        EXPECT_FALSE (near (image.getPixelAt ((int)(x + c), 16), colour)) << timbre;
    }
    tuner.timbre = -1.0f;
    const auto image = widgettest::paintToImage (view);
    EXPECT_TRUE (near (image.getPixelAt ((int)(2.5f * c + 10.0f + c * 0.5f), 16), background));
}

//==============================================================================
struct LabelCase
{
    int column;
    float note;
    int cents;
    int named; // the MIDI note named
    bool lower;
};

// Over note 69 in equal temperament the partials are the pure harmonics against
// the nearest tempered notes; the names after the fundamental's are in lower
// case. The custom temperament moves the targets, transposition the names.
TEST_F (Harmonics, LabelsNameThePartialsNearestNotes)
{
    tuner.normalTrack.set (3.0, 69.0, 0.1);
    widgettest::paintToImage (view);
    ASSERT_FLOAT_EQ (view.fundamentalNote, 69.0f);

    const LabelCase cases[] = {
        { 0, 69.0f, 0, 69, false },  { 1, 81.0f, 0, 81, true },      { 2, 88.0196f, 2, 88, true },
        { 3, 93.0f, 0, 93, true },   { 4, 96.8631f, -14, 97, true }, { 6, 102.6883f, -31, 103, true },
        { 7, 105.0f, 0, 105, true },
    };
    for (const auto& c : cases)
    {
        const auto label = view.partialLabel (c.column);
        EXPECT_NEAR (label.note, c.note, 1e-3) << c.column;
        EXPECT_EQ (label.target, (float)c.named) << c.column;
        EXPECT_EQ (label.cents, c.cents) << c.column;
        const auto name = KavoAudio::TuningManager::getNoteName (c.named, kNotationEnglish);
        EXPECT_EQ (label.name, c.lower ? name.toLowerCase() : name) << c.column;
    }
    EXPECT_EQ (view.partialLabel (1).name, "a5");
    EXPECT_EQ (view.partialLabel (2).name, "e6");

    // A just temperament in A makes the fifth partial (a major third) a target of its own.
    KavoAudio::TuningManager tuning;
    tuning.populateDefaults(); // "Just / Pure"
    auto* savedTuning = app.tuningManager;
    app.tuningManager = &tuning;
    settings->use_custom_temperament = true;
    settings->key_note = 69.0f;
    const auto just = view.partialLabel (4);
    EXPECT_FLOAT_EQ (just.target, tuning.applyTemperament (97.0f, 69.0f));
    EXPECT_LE (std::abs (just.cents), 1);
    app.tuningManager = savedTuning;
    settings->use_custom_temperament = false;

    settings->transpose_note = 2;
    EXPECT_EQ (view.partialLabel (0).name, KavoAudio::TuningManager::getNoteName (67, kNotationEnglish));
}

struct NamingCase
{
    int width, height, shown;
    int column;
    bool named;
};

// Names and cents of partials 2 to 8 show only while a column is wider than 32
// pixels; the fundamental is always named; partials 9 to 16 show only numbers.
TEST_F (Harmonics, NamesShowWhileColumnsAreWiderThan32Pixels)
{
    tuner.partialCount = 0; // no bars under the labels
    tuner.normalTrack.set (3.0, 69.0, 0.1);
    const NamingCase cases[] = {
        { 432, 400, 12, 1, true },  { 431, 400, 12, 1, false },  { 431, 400, 12, 0, true },
        { 1000, 500, 16, 7, true }, { 1000, 500, 16, 8, false },
    };
    for (const auto& c : cases)
    {
        view.setNumPartials (c.shown);
        view.setSize (c.width, c.height);
        const bool small = c.width < 500 || c.height < 250;
        const float numberY = small ? 26.0f : 44.0f, row = small ? 15.0f : 20.0f;
        const float column = ((float)c.width - 31.0f) / ((float)c.shown + 0.5f);
        const float x = c.column == 0 ? 10.0f : ((float)c.column + 0.5f) * column + 10.0f;
        const float width = c.column == 0 ? 1.5f * column : column;
        auto inked = [&] (const juce::Image& image, float y)
        {
            return anyPixel (image, juce::Rectangle<float> (x, y, width, row).toNearestInt().reduced (1),
                             [] (juce::Colour p) { return isInk (p); });
        };
        const auto image = widgettest::paintToImage (view);
        const std::string name = std::to_string (c.width) + " column " + std::to_string (c.column);
        EXPECT_TRUE (inked (image, numberY)) << name;
        EXPECT_EQ (inked (image, numberY + row + 6.0f), c.named) << name;
        if (c.column > 0)
        {
            EXPECT_EQ (inked (image, numberY + 2.0f * row + 6.0f), c.named) << name << " cents";
        }
    }
}

//==============================================================================
// A double tap keeps the next paint's bars as a snapshot, 6 pixels wider and
// centred on the live bars; a new partial count or a resize lets it go, the
// same count again does not.
TEST_F (Harmonics, SnapshotsAndWhatLetsThemGo)
{
    play (220.0, 1.0, eightPartials);
    doubleTap (view, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)); // the page's two-finger tap
    EXPECT_FALSE (view.isFrozen());
    doubleTap (view);
    EXPECT_TRUE (view.isFrozen());
    EXPECT_EQ (view.hints.freezeHint.getText(), "Double-Click to Unfreeze");
    EXPECT_FALSE (view.hasSnapshot());
    widgettest::paintToImage (view);
    ASSERT_TRUE (view.hasSnapshot());
    const auto live = view.getFundamentalBar (false), held = view.getFundamentalBar (true);
    EXPECT_FLOAT_EQ (held.getX(), live.getX() - 3.0f);
    EXPECT_FLOAT_EQ (held.getWidth(), live.getWidth() + 6.0f);
    EXPECT_FLOAT_EQ (held.getY(), live.getY());

    // The snapshot shows beside the live bar once the tone has gone.
    tuner.partialCount = 0;
    const auto image = widgettest::paintToImage (view);
    const auto heldColour = background.overlaidWith (juce::Colour (0xcc4c00d9));
    EXPECT_TRUE (near (image.getPixelAt ((int)live.getX() - 2, (int)live.getBottom() - 5), heldColour, 3));

    view.setNumPartials (12);
    EXPECT_TRUE (view.isFrozen());
    view.setNumPartials (10);
    EXPECT_FALSE (view.isFrozen());
    EXPECT_FALSE (view.hasSnapshot());
    EXPECT_EQ (view.hints.freezeHint.getText(), "Double-Click to Freeze");

    view.setFrozen (true);
    widgettest::paintToImage (view);
    view.setSize (500, 300);
    EXPECT_FALSE (view.isFrozen());
    EXPECT_FALSE (view.hasSnapshot());
}

// setEnabled drives only the repaint timer: the component stays enabled, so
// real mouse presses still reach it and a double tap still freezes.
TEST_F (Harmonics, SetEnabledOnlyDrivesTheTimer)
{
    view.setEnabled (true);
    EXPECT_TRUE (view.isTimerRunning());
    view.setEnabled (false);
    EXPECT_FALSE (view.isTimerRunning());
    EXPECT_TRUE (view.isEnabled());

    kittest::DesktopMouse mouse (view);
    for (juce::uint32 at : { 3000u, 3300u })
    {
        now = at;
        mouse.click ({ 300.0f, 200.0f });
    }
    EXPECT_TRUE (view.isFrozen());
}

//==============================================================================
// On a desktop Ctrl with the wheel steps the count by one within 1 to 12; the
// plain wheel leaves it alone.
TEST_F (Harmonics, CtrlWheelStepsThePartialsWithinTheirRange)
{
    juce::MouseWheelDetails up{}, down{};
    up.deltaY = 0.25f;
    down.deltaY = -0.25f;
    const auto ctrl = widgettest::mouseEvent (view, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    const auto plain = widgettest::mouseEvent (view, {});

    struct Case
    {
        int from;
        bool ctrlDown, wheelUp;
        int to;
    } const cases[] = { { 12, true, true, 11 },  { 12, true, false, 12 }, { 2, true, true, 1 }, { 1, true, true, 1 },
                        { 16, true, false, 12 }, { 16, true, true, 12 },  { 5, false, true, 5 } };
    for (const auto& c : cases)
    {
        view.setNumPartials (c.from);
        view.mouseWheelMove (c.ctrlDown ? ctrl : plain, c.wheelUp ? up : down);
        EXPECT_EQ (view.getShownPartials(), c.to) << c.from;
    }
    EXPECT_EQ (PartialsPinch::wheelStep (16, 0.0f), 16) << "a sideways scroll";
}

//==============================================================================
// After the first paint the plots' own work, the bars and the spectrum's
// points, takes nothing from the heap.
TEST_F (Harmonics, ASteadyPassAllocatesNothingOfItsOwn)
{
    if (!mvtest::ScopedAllocationCounter::isAvailable())
        GTEST_SKIP() << "the allocator cannot be watched in this build";
    play (220.0, 1.0, eightPartials);
    tuner.harmonicOnsetLevel[1] = 1.0e4f;
    tuner.harmonicMinPower[1] = 1.0e3f;
    tuner.harmonicMaxPower[1] = 1.0e5f;
    view.showTimbreMarker = false; // the marker is the graphics context's drawing
    SpectralView spectrum;
    spectrum.setSize (600, 400);
    juce::Image image (juce::Image::ARGB, 600, 400, true);
    juce::Graphics g (image);
    view.drawBars (bars, ranges, onsets, false, g);
    spectrum.buildSpectrumPoints (tuner);

    const mvtest::ScopedAllocationCounter counter;
    for (int i = 0; i < 20; ++i)
    {
        view.drawBars (bars, ranges, onsets, false, g);
        spectrum.buildSpectrumPoints (tuner);
    }
    EXPECT_EQ (counter.heapCalls(), 0);
}

// Without a detector only the ground is painted (the hints aside).
TEST_F (Harmonics, WithoutADetectorOnlyTheGround)
{
    app.audioTuner = nullptr;
    const auto image = widgettest::paintToImage (view);
    EXPECT_FALSE (anyPixel (image, { 0, 0, 600, 370 }, [] (juce::Colour c) { return !near (c, background, 0); }));
}

// The screens people look at, from a played tone whose level dropped, so the
// level ranges show: 12 partials at 600 x 400, 16 at 1000 x 500.
TEST_F (Harmonics, WritesScreens)
{
    play (196.0, 0.8, { 0.3f, 0.2f, 0.14f, 0.1f, 0.09f, 0.06f, 0.05f, 0.04f, 0.03f, 0.025f, 0.02f, 0.016f, 0.012f });
    play (196.0, 0.6, { 0.2f, 0.12f, 0.1f, 0.06f, 0.06f, 0.04f, 0.03f, 0.03f, 0.02f, 0.02f, 0.015f, 0.01f, 0.01f });
    struct Screen
    {
        const char* name;
        int width, height, partials;
    } const screens[] = { { "analysis-harmonics-12", 600, 400, 12 }, { "analysis-harmonics-16", 1000, 500, 16 } };
    for (const auto& s : screens)
    {
        HarmonicsView screen;
        screen.setNumPartials (s.partials);
        const auto image = widgettest::writeScreen (screen, s.width, s.height, s.name);
        EXPECT_EQ (image.getWidth(), s.width);
    }
}
