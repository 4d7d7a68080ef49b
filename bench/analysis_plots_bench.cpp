// The analysis page's plots as they run: a real pitch detector (analysing on
// this thread) hears a synthetic tone with glides, vibrato and gaps, so what it
// publishes changes from frame to frame, and each plot is repainted offscreen
// at its 50 ms rate.
//
// Figures, each the thread's CPU time as a share of one core:
//   - "display_core_percent": the live scrolling display's repaints at
//     1280 x 720, per pitch mode (0 line, 1 tall line, 2 bar); target under 5 %;
//   - "staff_core_percent": the same display in staff mode, per clef (0 grand
//     staff, 1 treble), with the waveform on the staff in timbre colours;
//     target under 5 %;
//   - "audio_core_percent": its device callback at 48 kHz in 256-sample
//     blocks; target under 0.1 %, with "audio_heap_calls" 0.
//   - "spectrum_core_percent": the spectrum plot's repaints at 1280 x 720,
//     filled (1) and as a line (0); target under 5 %;
//   - "harmonics_core_percent": the harmonics plot's repaints at 1280 x 720
//     with 12 and 16 partials; target under 5 %;
//   - "page_tick_core_percent": the analysis page's 50 ms tick (readouts and
//     status lines, no paint) in the target (1) and bar (2) styles, with the
//     practice time running; target under 2 %.
// Run under xvfb-run, like the GUI tests.
#include "TunerEngineSetup.h"
#include "ViewBenchmarks.h"
#include "controller/ActionBridge.h"
#include "engine/AudioTuner.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/analysis/AudioLiveScrollingDisplay.h"
#include "pages/analysis/HarmonicsView.h"
#include "pages/analysis/SpectralView.h"
#include "state/AppState.h"
#include "tests/support/AllocationHooks.h" // this program's one copy of the heap hooks

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int frameSamples = 2400; // 50 ms, played on average (in whole chunks of 2048)
constexpr int width = 1280, height = 720;

/** Six seconds of playing, repeated: a glide, a short gap, a note with vibrato,
    a long gap, a slowly drifting note. Three partials, so the detector finds a
    harmonic series. */
class PlayedTone
{
public:
    void render (float* out, int count)
    {
        for (int i = 0; i < count; ++i, ++position)
        {
            const double t = std::fmod ((double)position / rate, 6.0);
            double hz = 0.0;
            if (t < 1.5)
                hz = 220.0 * std::pow (1.5, t / 1.5);
            else if (t >= 1.8 && t < 3.3)
                hz = 293.66 * std::pow (2.0, 0.3 / 12.0 * std::sin (juce::MathConstants<double>::twoPi * 5.5 * t));
            else if (t >= 4.1)
                hz = 392.0 * std::pow (2.0, (t - 5.0) * 0.1 / 12.0);

            if (hz == 0.0)
            {
                out[i] = 0.0f;
                continue;
            }
            phase = std::fmod (phase + hz / rate, 1.0);
            const double w = juce::MathConstants<double>::twoPi * phase;
            out[i] = (float)(0.3 * (std::sin (w) + 0.5 * std::sin (2.0 * w) + 0.25 * std::sin (3.0 * w)));
        }
    }

private:
    long position = 0;
    double phase = 0.0;
};

/** The main detector and one display, wired as the analysis page wires them;
    a staff display for a clef of 0 or more. */
struct Rig
{
    explicit Rig (int pitchMode, int clef = -1)
    {
        configureLikeTheEngine (tuner, rate);
        auto& app = *AppState::getInstance();
        app.audioTuner = &tuner;
        display.setPitchPlotSize (pitchMode);
        if (clef >= 0)
        {
            app.config.clef_mode = clef;
            display.staffMode = true;
            display.showWaveform = true;
            display.colourByTimbre = true;
        }
        display.setSize (width, height);
        display.columns.setTimeSpan (10.0f, rate);
        display.updateAudioSettings();
        display.columns.active = true; // as setActive, without the repaint timer
        feed (rate * 11.0);            // the rings full
    }

    ~Rig() { AppState::getInstance()->audioTuner = nullptr; }

    /** Plays samples through the detector and the display, eight blocks at a
        time (the detector's hop), letting the detector analyse after each
        eight; returns the display's CPU seconds. */
    double feed (double samples)
    {
        double displaySeconds = 0.0;
        for (owed += samples; owed >= chunkSize; owed -= chunkSize)
        {
            tone.render (input.data(), chunkSize);
            for (int b = 0; b < chunkSize; b += blockSize)
            {
                const float* ins[] = { input.data() + b };
                float* outs[] = { output.data() };
                tuner.audioDeviceIOCallbackWithContext (ins, 1, outs, 1, blockSize, {});
            }
            const double before = threadCpuSeconds();
            {
                const mvtest::ScopedAllocationCounter counter;
                for (int b = 0; b < chunkSize; b += blockSize)
                {
                    const float* ins[] = { input.data() + b };
                    float* outs[] = { output.data() };
                    display.audioDeviceIOCallbackWithContext (ins, 1, outs, 1, blockSize, {});
                }
                heapCalls += counter.heapCalls();
            }
            displaySeconds += threadCpuSeconds() - before;
            tuner.analysePending();
        }
        return displaySeconds;
    }

    static constexpr int chunkSize = 8 * blockSize;
    KavoAudio::AudioTuner tuner{ KavoAudio::AudioTuner::AnalysisThread::caller };
    AudioLiveScrollingDisplay display;
    PlayedTone tone;
    std::vector<float> input = std::vector<float> (chunkSize), output = std::vector<float> (blockSize);
    long heapCalls = 0;
    double owed = 0.0; // samples asked for but not yet played
};

/** Repaints the rig's display at its 50 ms rate; returns its share of one core in percent. */
double paintAtFrameRate (benchmark::State& state, Rig& rig)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    double paintSeconds = 0.0;
    for (auto _ : state)
    {
        rig.feed (frameSamples);
        const double before = threadCpuSeconds();
        {
            juce::Graphics g (image);
            rig.display.paintEntireComponent (g, false);
        }
        paintSeconds += threadCpuSeconds() - before;
        benchmark::DoNotOptimize (image.getPixelAt (width / 2, height / 2));
    }
    const auto frames = (double)juce::jmax<benchmark::IterationCount> (1, state.iterations());
    return paintSeconds / frames / (frameSamples / rate) * 100.0;
}

void paintStaff (benchmark::State& state)
{
    {
        Rig rig (0, (int)state.range (0));
        state.counters["staff_core_percent"] = paintAtFrameRate (state, rig);
    }
    AppState::deleteInstance();
}

void paintScroller (benchmark::State& state)
{
    {
        Rig rig ((int)state.range (0));
        state.counters["display_core_percent"] = paintAtFrameRate (state, rig);
    }
    AppState::deleteInstance();
}

void audioSide (benchmark::State& state)
{
    {
        Rig rig (0);
        rig.heapCalls = 0;
        double displaySeconds = 0.0;
        constexpr double samplesPerIteration = blockSize * 64;
        for (auto _ : state)
            displaySeconds += rig.feed (samplesPerIteration);
        const auto iterations = (double)juce::jmax<benchmark::IterationCount> (1, state.iterations());
        state.counters["audio_core_percent"] = displaySeconds / (iterations * samplesPerIteration / rate) * 100.0;
        state.counters["audio_heap_calls"] = (double)rig.heapCalls;
    }
    AppState::deleteInstance();
}

/** Repaints a plot fed by the rig's detector at its 50 ms rate; returns its
    share of one core in percent. */
double paintAtFrameRate (benchmark::State& state, Rig& rig, juce::Component& plot)
{
    plot.setSize (width, height);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    double paintSeconds = 0.0;
    for (auto _ : state)
    {
        rig.feed (frameSamples);
        const double before = threadCpuSeconds();
        {
            juce::Graphics g (image);
            plot.paintEntireComponent (g, false);
        }
        paintSeconds += threadCpuSeconds() - before;
        benchmark::DoNotOptimize (image.getPixelAt (width / 2, height / 2));
    }
    const auto frames = (double)juce::jmax<benchmark::IterationCount> (1, state.iterations());
    return paintSeconds / frames / (frameSamples / rate) * 100.0;
}

void paintSpectrum (benchmark::State& state)
{
    {
        Rig rig (0);
        AppState::getInstance()->config.filled_spectral_plot = state.range (0) != 0;
        SpectralView spectrum;
        spectrum.setFrequencyRange (25.0f, rig.tuner.spectrumTop);
        state.counters["spectrum_core_percent"] = paintAtFrameRate (state, rig, spectrum);
    }
    AppState::deleteInstance();
}

void paintHarmonics (benchmark::State& state)
{
    {
        Rig rig (0);
        HarmonicsView harmonics;
        harmonics.setNumPartials ((int)state.range (0));
        state.counters["harmonics_core_percent"] = paintAtFrameRate (state, rig, harmonics);
    }
    AppState::deleteInstance();
}
void pageTick (benchmark::State& state)
{
    {
        Rig rig (0);
        auto& app = *AppState::getInstance();
        // Never started: the tick's controller calls do their quiet part.
        auto bridgeOwner = std::make_unique<ActionBridge>();
        auto& bridge = *bridgeOwner;
        app.actionBridge = &bridge;
        app.config.analysis_page_tuner_style = (int)state.range (0);
        app.config.show_time_streaks = true;
        app.config.show_percent_intune = true;
        {
            AnalysisPage page (true, true);
            page.setSize (width, height);
            double host = 1000.0;
            page.hostClock = [&host] { return host; };
            bridge.sessionStartTime = 1.0e9;
            bridge.sessionResumeHostTime = host;
            page.updateButtons();
            double tickSeconds = 0.0;
            for (auto _ : state)
            {
                rig.feed (frameSamples);
                host += frameSamples / rate;
                const double before = threadCpuSeconds();
                page.timerCallback();
                tickSeconds += threadCpuSeconds() - before;
            }
            const auto ticks = (double)juce::jmax<benchmark::IterationCount> (1, state.iterations());
            state.counters["page_tick_core_percent"] = tickSeconds / ticks / (frameSamples / rate) * 100.0;
        }
        // The controller deletes the engines it finds: the rig's detector is not its own.
        app.actionBridge = nullptr;
        app.audioTuner = nullptr;
        bridgeOwner = nullptr;
    }
    AppState::deleteInstance();
}
} // namespace

BENCHMARK (paintScroller)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (paintStaff)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (audioSide)->Unit (benchmark::kMillisecond);
BENCHMARK (paintSpectrum)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (paintHarmonics)->Arg (12)->Arg (16)->Unit (benchmark::kMillisecond);
BENCHMARK (pageTick)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runViewBenchmarks (argc, argv);
}
