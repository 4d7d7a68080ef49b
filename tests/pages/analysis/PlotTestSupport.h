#pragma once

#include "engine/AudioTuner.h"
#include "model/NotationType.h"
#include "pages/tuner/TunerTestSupport.h"
#include "support/gui/WidgetTestHelpers.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace plottest
{
constexpr double rate = 44100.0;
constexpr int frameSize = 8192;
constexpr double binWidth = rate / frameSize; // 5.38 Hz

/** A pitch detector analysing on the test's thread, set up as the engine sets
    up the main one at 44.1 kHz (frame 8192, spectrum to 8 kHz) and registered
    as the main detector; English note names, equal temperament, no
    transposition, the wind family. */
class PlotFixture : public ::testing::Test
{
protected:
    PlotFixture()
    {
        tuner.requestedFrame = frameSize;
        tuner.overlap = 4;
        tuner.upperFrequency = 8000.0f;
        tuner.spectrumBins = 0;
        tuner.prepareToAnalyse (rate);
        app.audioTuner = &tuner;
        gNotationType = kNotationEnglish;
        settings->damp_mode = 0;
        settings->use_custom_temperament = false;
        settings->transpose_note = 0;
        settings->filled_spectral_plot = true;
        settings->timbre_limit = 9.0f;
    }

    ~PlotFixture() override
    {
        app.audioTuner = savedTuner;
        gNotationType = savedNotation;
    }

    /** Plays a tone of harmonic partials through the detector and lets it
        analyse: partial n at n x hz with the n-th amplitude. */
    void play (double hz, double seconds, const std::vector<float>& partials)
    {
        constexpr int block = 512;
        std::vector<float> in (block), out (block);
        const auto total = (long)(seconds * rate);
        for (long start = 0; start < total; start += block)
        {
            for (int i = 0; i < block; ++i)
            {
                const double t = (double)(played + i) / rate;
                double v = 0.0;
                for (size_t n = 0; n < partials.size(); ++n)
                    v += partials[n] * std::sin (juce::MathConstants<double>::twoPi * hz * (double)(n + 1) * t);
                in[(size_t)i] = (float)v;
            }
            played += block;
            const float* ins[] = { in.data() };
            float* outs[] = { out.data() };
            tuner.audioDeviceIOCallbackWithContext (ins, 1, outs, 1, block, {});
            tuner.analysePending();
        }
    }

    /** Makes every kept bin of the published spectrum take the generator's power. */
    void setSpectrum (const std::function<float (int)>& power)
    {
        for (int k = 0; k < tuner.keptBins.get(); ++k)
            tuner.spectrum[(size_t)k] = power (k);
    }

    /** Two first-touch presses 200 ms apart on the plot, a second after the
        last press; the plot's clock must read `now`. */
    void doubleTap (juce::Component& plot, juce::ModifierKeys mods = {})
    {
        for (juce::uint32 gap : { 1000u, 200u })
        {
            now += gap;
            plot.mouseDown (widgettest::mouseEvent (plot, mods));
        }
    }

    /** The detector's (harmonic, frequency) pairs now. */
    std::vector<std::pair<int, double>> harmonics() const
    {
        std::vector<std::pair<int, double>> pairs;
        tuner.getCurrentHarmonics (pairs);
        return pairs;
    }

    AppState& app = *AppState::getInstance();
    KavoAudio::AudioTuner* savedTuner = app.audioTuner;
    NotationType savedNotation = gNotationType;
    tunertest::ScopedSettings settings;
    KavoAudio::AudioTuner tuner{ KavoAudio::AudioTuner::AnalysisThread::caller };
    long played = 0;
    juce::uint32 now = 0; // what the plots' millisecond clocks read
};

/** A tone with eight partials falling off as 1 / n, loud enough to light every bar. */
inline const std::vector<float> eightPartials = { 0.30f, 0.15f, 0.10f, 0.075f, 0.06f, 0.05f, 0.043f, 0.0375f };

/** Clearly drawn over the plots' dark ground (bars, text), not a faint stripe. */
inline bool isInk (juce::Colour c, int threshold = 60)
{
    return c.getRed() > 0x1a + threshold || c.getGreen() > 0x1a + threshold || c.getBlue() > 0x1a + threshold;
}
} // namespace plottest
