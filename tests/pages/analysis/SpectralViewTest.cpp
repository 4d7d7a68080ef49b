#include "pages/analysis/SpectralView.h"

#include "PlotTestSupport.h"
#include "support/gui/ScreenShots.h"

#include <algorithm>
#include <cmath>

using namespace plottest;
using widgettest::anyPixel;
using widgettest::near;

namespace
{
const juce::Colour background (0xff1a1a1a);
const juce::Colour liveFill (0x8000b200), liveLine (0xff00b200), heldFill (0x990080b2);
const juce::Colour markerFilled (0xe6ff8000), markerLine (0xccffcc00);

/** The colour a translucent ink takes over the plot's ground. */
juce::Colour over (juce::Colour ink, juce::Colour ground = background)
{
    return ground.overlaidWith (ink);
}
} // namespace

class Spectrum : public PlotFixture
{
protected:
    Spectrum()
    {
        view.millisecondClock = [this] { return now; };
        view.setFrequencyRange (25.0f, 8000.0f);
        view.setSize (900, 500);
    }

    /** A spectrum as the detector publishes it at 44.1 kHz, frame 8192, without analysing. */
    void publish (const std::function<float (int)>& power)
    {
        tuner.sampleRate = rate;
        tuner.analysisSize = frameSize;
        tuner.keptBins = 1500;
        setSpectrum (power);
    }

    /** x in the plot's coordinates of a frequency at the view's width. */
    double plotX (double hz) const
    {
        return (std::log2 (hz) - std::log2 (25.0)) * (view.getWidth() - 16.0) / (std::log2 (8000.0) - std::log2 (25.0));
    }

    SpectralView view;
};

//==============================================================================
// Over 25 to 8000 Hz at 5.38 Hz a bin the walk visits bins 4 to 1485: every
// low bin is a point of its own, the dense high bins are merged to one point a
// pixel. A plot too wide for the buffer's 512 points (two of them close the
// outline) merges over a little more than a pixel and still reaches 8000 Hz.
TEST_F (Spectrum, TheBinWalkMergesBinsToOnePointAPixel)
{
    publish ([] (int) { return 1.0f; }); // 0 dB everywhere
    for (int width : { 900, 1280, 4000 })
    {
        view.setSize (width, 500);
        const int count = view.buildSpectrumPoints (tuner);
        const auto& points = view.getSpectrumPoints();
        const float zeroDb = 70.0f / 110.0f * (500.0f - 16.0f);
        const float floorY = 170.0f / 110.0f * (500.0f - 16.0f);

        ASSERT_LE (count, SpectralView::maxPoints) << width;
        EXPECT_LE (count - 2, 510) << width;
        if (width == 900)
        {
            // The top octave's 106 pixels hold about a point each (a bin's
            // step past the pixel).
            EXPECT_LT (count - 2, 510);
            const auto top = std::count_if (points.begin() + 1, points.begin() + count - 1,
                                            [&] (auto p) { return p.x >= plotX (4000.0); });
            EXPECT_GE (top, 95);
            EXPECT_LE (top, 106);
        }
        EXPECT_EQ (points[0], juce::Point<float> (-(float)(width - 16), floorY)) << width;
        EXPECT_EQ (points[(size_t)count - 1], juce::Point<float> (2.0f * (float)(width - 16), floorY)) << width;
        EXPECT_NEAR (points[1].x, plotX (4 * binWidth), 1e-3) << width << ": the first bin is 4";
        EXPECT_NEAR (points[(size_t)count - 2].x, plotX (1485 * binWidth), 1e-3) << width << ": the last is 1485";
        EXPECT_NEAR (points[2].x, plotX (5 * binWidth), 1e-3) << width << ": low bins stand apart";
        int closer = 0, off = 0;
        for (int i = 1; i < count - 1; ++i)
        {
            off += points[(size_t)i].y != zeroDb ? 1 : 0;
            // The last point may close the final, partial step.
            closer += i > 1 && i < count - 2 && points[(size_t)i].x - points[(size_t)i - 1].x < 1.0f ? 1 : 0;
        }
        EXPECT_EQ (off, 0) << width;
        EXPECT_EQ (closer, 0) << width;
    }
}

// Merging keeps the largest power of the bins that share a pixel.
TEST_F (Spectrum, MergedBinsKeepTheirLargestPower)
{
    publish ([] (int k) { return k == 1000 ? 1.0e6f : 1.0f; });
    const int count = view.buildSpectrumPoints (tuner);
    const auto& points = view.getSpectrumPoints();
    int peaks = 0;
    for (int i = 1; i < count - 1; ++i)
        if (points[(size_t)i].y < 100.0f)
        {
            ++peaks;
            EXPECT_NEAR (points[(size_t)i].y, (70.0f - 60.0f) / 110.0f * 484.0f, 1e-3);
            EXPECT_NEAR (points[(size_t)i].x, plotX (1000 * binWidth), 1.0);
        }
    EXPECT_EQ (peaks, 1);
}

// Bins without power (and values that are no number) lie on the -100 dB floor of
// the closing points, so the outline is finite; out-of-range figures from the
// detector draw no spectrum at all.
TEST_F (Spectrum, BinsWithoutPowerLieOnTheFloor)
{
    const float floorY = 170.0f / 110.0f * 484.0f;
    publish ([] (int k) { return k % 3 == 0 ? 0.0f : k % 3 == 1 ? std::nanf ("") : -1.0f; });
    const int count = view.buildSpectrumPoints (tuner);
    ASSERT_GT (count, 2);
    const auto& points = view.getSpectrumPoints();
    EXPECT_TRUE (std::all_of (points.begin(), points.begin() + count,
                              [&] (auto p) { return std::isfinite (p.x) && p.y == floorY; }));
    // Nothing of it shows inside the plot.
    const auto image = widgettest::paintToImage (view);
    EXPECT_TRUE (near (image.getPixelAt (450, 470), background));

    struct Case
    {
        const char* name;
        double sampleRate;
        int frame, kept;
    } const broken[] = { { "no frame yet", rate, 0, 1500 },
                         { "no bins kept", rate, frameSize, 0 },
                         { "rate not a number", std::nan (""), frameSize, 1500 } };
    for (const auto& c : broken)
    {
        tuner.sampleRate = c.sampleRate;
        tuner.analysisSize = c.frame;
        tuner.keptBins = c.kept;
        EXPECT_EQ (view.buildSpectrumPoints (tuner), 0) << c.name;
        widgettest::paintToImage (view);
    }
}

//==============================================================================
// The filled style fills under the outline and marks the fundamental in orange,
// the line style only strokes it and marks in yellow; without harmonic pairs
// there is no marker. The spectrum is the detector's own, from a played tone.
TEST_F (Spectrum, StylesAndTheFundamentalMarker)
{
    play (220.0, 1.0, eightPartials);
    const auto pairs = harmonics();
    ASSERT_FALSE (pairs.empty());
    ASSERT_EQ (pairs.front().first, 1);
    const int markerX = 8 + (int)std::floor (plotX (pairs.front().second));
    const int belowPeak = 8 + (int)plotX (220.0 * 2) + 1; // under the outline, above the floor

    // The marker lies over the spectrum's fill, which reaches up to the peak.
    const auto filledMarker = over (liveFill).overlaidWith (markerFilled);
    for (bool filled : { true, false })
    {
        settings->filled_spectral_plot = filled;
        const auto image = widgettest::paintToImage (view);
        const auto marker = filled ? filledMarker : over (markerLine);
        EXPECT_TRUE (anyPixel (image, { markerX - 1, 200, 3, 1 }, [&] (juce::Colour c) { return near (c, marker, 3); }))
            << (filled ? "filled" : "line");
        EXPECT_EQ (near (image.getPixelAt (belowPeak, 480), over (liveFill), 3), filled);
    }

    tuner.partialCount = 0;
    settings->filled_spectral_plot = true;
    const auto image = widgettest::paintToImage (view);
    EXPECT_FALSE (
        anyPixel (image, { markerX - 1, 200, 3, 1 }, [&] (juce::Colour c) { return near (c, filledMarker, 3); }));
}

// A double tap freezes: the first paint after it keeps the spectrum, drawn
// behind the live one while that moves on; a resize drops the snapshot and
// lets the plot run again, as does a second double tap.
TEST_F (Spectrum, TheSnapshotIsTakenByTheFirstPaintAndDroppedByAResize)
{
    publish ([] (int k) { return k > 20 && k < 40 ? 1.0e4f : 1.0f; }); // a hump at 120 to 210 Hz
    const int humpX = 8 + (int)plotX (30 * binWidth);
    const int humpY = 8 + (int)((70.0f - 20.0f) / 110.0f * 484.0f) + 20; // inside it, above 0 dB

    // The right button stands for the page's two-finger tap, never a tap of the plot's.
    doubleTap (view, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (view.isFrozen());

    doubleTap (view);
    EXPECT_TRUE (view.isFrozen());
    EXPECT_FALSE (view.hasSnapshot());
    EXPECT_EQ (view.hints.freezeHint.getText(), "Double-Click to Unfreeze");
    widgettest::paintToImage (view);
    EXPECT_TRUE (view.hasSnapshot());

    publish ([] (int) { return 1.0f; }); // the hump is gone from the live spectrum
    auto image = widgettest::paintToImage (view);
    EXPECT_TRUE (near (image.getPixelAt (humpX, humpY), over (heldFill), 3));

    view.setSize (800, 500);
    EXPECT_FALSE (view.isFrozen());
    EXPECT_FALSE (view.hasSnapshot());
    EXPECT_EQ (view.hints.freezeHint.getText(), "Double-Click to Freeze");
    image = widgettest::paintToImage (view);
    EXPECT_TRUE (near (image.getPixelAt (8 + (int)plotX (30 * binWidth), humpY), background, 3));

    doubleTap (view);
    widgettest::paintToImage (view);
    doubleTap (view);
    EXPECT_FALSE (view.isFrozen());
    EXPECT_FALSE (view.hasSnapshot());
}

//==============================================================================
// The page's operations: the repaint timer runs only while active; a range that
// is not 0 < low < high is refused; the expand hint follows the page.
TEST_F (Spectrum, PageOperations)
{
    view.setActive (true);
    EXPECT_TRUE (view.isTimerRunning());
    view.setActive (false);
    EXPECT_FALSE (view.isTimerRunning());

    for (auto [low, high] :
         { std::pair (0.0f, 8000.0f), std::pair (500.0f, 400.0f), std::pair (25.0f, std::nanf ("")) })
    {
        view.setFrequencyRange (low, high);
        EXPECT_EQ (view.getMinFrequency(), 25.0f);
        EXPECT_EQ (view.getMaxFrequency(), 8000.0f);
    }

    view.setExpanded (true);
    EXPECT_EQ (view.hints.expandHint.getText(), "Right-Click to Shrink");
    view.setExpanded (false);
    EXPECT_EQ (view.hints.expandHint.getText(), "Right-Click to Expand");
}

// Without a detector only the ground is painted (the hints aside).
TEST_F (Spectrum, WithoutADetectorOnlyTheGround)
{
    app.audioTuner = nullptr;
    const auto image = widgettest::paintToImage (view);
    EXPECT_FALSE (anyPixel (image, { 0, 0, 900, 470 }, [] (juce::Colour c) { return !near (c, background, 0); }));
}

//==============================================================================
// The screens people look at: a played tone in both styles and size classes,
// the line style with a snapshot of another tone behind it.
TEST_F (Spectrum, WritesScreens)
{
    struct Screen
    {
        const char* name;
        int width, height;
        bool filled;
    } const screens[] = {
        { "analysis-spectrum-filled", 900, 500, true },
        { "analysis-spectrum-line", 900, 500, false },
        { "analysis-spectrum-filled-small", 450, 240, true },
        { "analysis-spectrum-line-small", 450, 240, false },
    };
    for (const auto& s : screens)
    {
        settings->filled_spectral_plot = s.filled;
        SpectralView screen;
        screen.setFrequencyRange (25.0f, tuner.spectrumTop);
        screen.setSize (s.width, s.height);
        if (!s.filled)
        {
            play (329.63, 0.6, { 0.25f, 0.05f, 0.12f, 0.02f, 0.06f });
            screen.setFrozen (true);
            widgettest::paintToImage (screen);
            ASSERT_TRUE (screen.hasSnapshot());
        }
        play (220.0, 0.6, eightPartials);
        const auto image = widgettest::writeScreen (screen, s.width, s.height, s.name);
        EXPECT_EQ (image.getWidth(), s.width);
        EXPECT_TRUE (screen.hasSnapshot() == !s.filled) << "writing the screen keeps the size";
    }
}
