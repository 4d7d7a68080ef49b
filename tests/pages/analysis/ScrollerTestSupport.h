#pragma once

#include "engine/AudioTuner.h"
#include "engine/TimbreColor.h"
#include "pages/analysis/AudioLiveScrollingDisplay.h"
#include "pages/tuner/TunerTestSupport.h"
#include "support/gui/WidgetTestHelpers.h"

#include <functional>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace scrollertest
{
using Columns = KavoAudio::LiveScrollingColumns;

// At 800 x 400 the label column is 44 pixels wide (52 in bar mode, 10 without
// the pitch plot); with the 10-pixel margins that leaves this many columns,
// one pixel each, the oldest at x = 10.
constexpr int visibleLine = 746;
constexpr int visibleBar = 738;
constexpr int visibleWaveOnly = 780;
constexpr float centre = 200.0f;

/** A display of 800 x 400 over a detector whose published fields the test
    writes (no analysis runs), registered as the main detector, on the wind
    family at its first level (in tune 5.5 cents, range 30 cents): the line plot
    is 120 pixels high, so a deviation d in semitones lies at y = 200 - 200 d. */
class ScrollerFixture : public ::testing::Test
{
protected:
    ScrollerFixture()
    {
        app.audioTuner = &tuner;
        tuner.sampleRate = 44100.0;
        settings->damp_mode = 0;
        settings->skill_mode = 0;
        settings->use_custom_temperament = false;
        settings->transpose_note = 0;
        display.setTimeSpan (10.0f);
        display.setSize (800, 400);
    }

    ~ScrollerFixture() override { app.audioTuner = savedTuner; }

    /** Writes the oldest `visible` columns from the generators (0 past them) and
        makes the last of them the newest, so ring index k is visible column k. */
    void fillColumns (int visible, const std::function<float (int)>& pitch, const std::function<float (int)>& wave = {},
                      const std::function<float (int)>& timbre = {})
    {
        auto& c = display.columns;
        for (int k = 0; k < Columns::numColumns; ++k)
        {
            const bool shown = k < visible;
            c.pitchRing[(size_t)k] = shown && pitch ? pitch (k) : 0.0f;
            c.waveRing[(size_t)k] = shown && wave ? wave (k) : 0.0f;
            c.timbreRing[(size_t)k] = shown && timbre ? timbre (k) : -1.0f;
        }
        c.writeIndex = visible % Columns::numColumns;
    }

    /** Makes the detector report a settled, stable note now. */
    void reportNote (double note)
    {
        tuner.partialCount = 4;
        tuner.fastTrack.set (3.0, note, 0.5);
        tuner.normalTrack.set (3.0, note, 0.5);
        tuner.slowTrack.set (3.0, note, 0.5);
        tuner.latestNote = note;
        tuner.stable = true;
    }

    juce::Image paint() { return widgettest::paintToImage (display); }

    AppState& app = *AppState::getInstance();
    KavoAudio::AudioTuner* savedTuner = app.audioTuner;
    tunertest::ScopedSettings settings;
    KavoAudio::AudioTuner tuner{ KavoAudio::AudioTuner::AnalysisThread::caller };
    AudioLiveScrollingDisplay display;
};

/** The pitch of each (from, to, pitch) span over its columns [from, to), 0 elsewhere. */
inline std::function<float (int)> runs (std::vector<std::tuple<int, int, float>> spans)
{
    return [list = std::move (spans)] (int k)
    {
        for (auto [from, to, value] : list)
        {
            if (k >= from && k < to)
                return value;
        }
        return 0.0f;
    };
}

/** The colour the timbre colours give a timbre, opaque. */
inline juce::Colour timbreColour (float timbre, float limit)
{
    float rgb[3] = {};
    KavoAudio::getColorForTimbre (timbre, limit, rgb);
    return juce::Colour::fromFloatRGBA (rgb[0], rgb[1], rgb[2], 1.0f);
}

/** Clearly drawn over the background (trace, bars, text), not a faint grid line. */
inline bool isInk (juce::Colour c, juce::Colour background, int threshold = 40)
{
    return std::abs (c.getRed() - background.getRed()) > threshold ||
           std::abs (c.getGreen() - background.getGreen()) > threshold ||
           std::abs (c.getBlue() - background.getBlue()) > threshold;
}

/** Some pixel of the rectangle passes the test. */
inline bool anyPixel (const juce::Image& image, juce::Rectangle<int> area,
                      const std::function<bool (juce::Colour)>& test)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                return true;
    return false;
}
} // namespace scrollertest
