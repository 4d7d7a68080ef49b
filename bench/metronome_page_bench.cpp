// What the metronome page's beat tick costs the message thread while the metronome
// runs. The metronome plays 4/4 at 120 BPM with one-sample clicks; before every
// tick the blocks (512 samples at 48 kHz) that the tick period covers are rendered
// on this thread, as a device would have rendered them meanwhile. The page ticks
// at its own period (20 ms with an animated display, else 50 ms) in simulated time,
// so the figures are CPU seconds of the tick (and of painting the whole page into
// a software image after every tick) over the simulated seconds: the share of one
// core. Rendering is not counted.
//
//   bench_metronome_page [simulated seconds per configuration]   (default 20)
//
// Configurations: every display mode at 800 x 600, the tick alone and with
// painting; the same at 1280 x 800; and 800 x 600 during a tempo ramp, where the
// page refreshes its controls on every tick. Targets: the tick below 0.5 % of one
// core, tick and painting below 15 % at 800 x 600.

#include "MetroBenchSounds.h"
#include "ViewBenchmarks.h"
#include "controller/ActionBridge.h"
#include "controller/MetroItemBuilder.h"
#include "model/MeterSubdivInfo.h"
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "pages/metronome/MetronomePage.h"
#include "state/AppState.h"
#include "widgets/MVXLookAndFeel.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double tempo = 120.0;
constexpr double tickTarget = 0.5, paintTarget = 15.0; // percent of one core, at 800 x 600
constexpr double rampBpmPerTick = 0.05;

struct Figures
{
    double tick = 0.0, withPaint = 0.0; // percent of one core
    int period = 0;                     // ms
};

/** Runs the page for `seconds` of simulated time in the display mode. */
Figures measure (MetronomePage& page, KavoAudio::Metronome& m, int mode, int w, int h, bool ramp, double seconds)
{
    auto& config = AppState::getInstance()->config;
    page.setSize (w, h);
    page.resized();
    page.animatedDisplay->setDisplayMode ((MetronomeAnimatedDisplayMode)mode, juce::dontSendNotification);
    page.animatedDisplay->updateModeState();
    page.animatedDisplay->updateState();
    config.automateMetroPreset.usetempo = ramp;

    Figures f;
    f.period = page.beatTimerPeriod();
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::AudioBuffer<float> block (2, blockSize);
    double owed = 0.0, tickCpu = 0.0, paintCpu = 0.0;
    const int ticks = (int)(seconds * 1000.0 / f.period);
    for (int i = 0; i < ticks; ++i)
    {
        // The device's blocks since the last tick.
        owed += sampleRate * f.period / 1000.0;
        while (owed >= blockSize)
        {
            juce::AudioSourceChannelInfo info (&block, 0, blockSize);
            m.getNextAudioBlock (info);
            owed -= blockSize;
        }
        if (ramp)
        {
            m.tempo = m.tempo.load() + rampBpmPerTick;
            m.tempoChanged = true;
        }

        const double t0 = threadCpuSeconds();
        page.timerCallback (MetronomePage::beatTimerId);
        const double t1 = threadCpuSeconds();
        {
            juce::Graphics g (image);
            page.paintEntireComponent (g, false);
        }
        tickCpu += t1 - t0;
        paintCpu += threadCpuSeconds() - t1;
    }
    const double simulated = ticks * f.period / 1000.0;
    f.tick = 100.0 * tickCpu / simulated;
    f.withPaint = 100.0 * (tickCpu + paintCpu) / simulated;
    m.tempo = tempo;
    m.tempoChanged = true;
    return f;
}

int run (double seconds)
{
    auto& state = *AppState::getInstance();
    MVXLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    auto bridge = std::make_unique<ActionBridge>();
    state.actionBridge = bridge.get();
    MeterSubdivInfo catalogue;
    catalogue.initMeterInfo();
    state.meterSubdivInfo = &catalogue;

    KavoAudio::Metronome m;
    metrobench::loadImpulses (m, sampleRate);
    m.prepareToPlay (blockSize, sampleRate);
    MetronomePreset preset (203, 104);
    KavoAudio::MetroState item;
    MetroItemBuilder::fillFromPreset (item, preset, nullptr);
    m.setLivePattern (item.meterItems.front(), item.meterItems.front());
    m.tempo = tempo;
    m.tempoChanged = true;
    m.enabled = true;
    state.metronome = &m;

    int failures = 0;
    {
        MetronomePage page;
        // The controller has no device here: the page hears that the metronome runs
        // on an open output with 20 ms of latency.
        page.readController = [] { return MetronomeOutputState{ true, true, 0.02, false }; };
        page.updateMisc();
        page.updateButtons (true);

        std::printf ("metronome page: share of one core for the beat tick (and painting), %.0f s simulated each\n",
                     seconds);
        std::printf ("%-34s %8s %10s %14s\n", "configuration", "period", "tick", "tick + paint");
        const auto report = [&] (const char* name, int mode, int w, int h, bool ramp, bool targets)
        {
            const auto f = measure (page, m, mode, w, h, ramp, seconds);
            const bool ok = !targets || (f.tick < tickTarget && f.withPaint < paintTarget);
            failures += ok ? 0 : 1;
            std::printf ("%-34s %6d ms %8.3f %% %12.2f %%%s\n", name, f.period, f.tick, f.withPaint,
                         ok ? "" : "  OVER");
        };
        for (int mode = 0; mode < numMetDisplayModes; ++mode)
            report (juce::String::formatted ("800 x 600, display mode %d", mode).toRawUTF8(), mode, 800, 600, false,
                    true);
        for (int mode = 0; mode < numMetDisplayModes; ++mode)
            report (juce::String::formatted ("1280 x 800, display mode %d", mode).toRawUTF8(), mode, 1280, 800, false,
                    false);
        report ("800 x 600, mode 0, tempo ramp", 0, 800, 600, true, true);
        report ("800 x 600, mode 2, tempo ramp", 2, 800, 600, true, true);
        std::printf ("targets at 800 x 600: tick below %.1f %%, tick + paint below %.0f %%\n", tickTarget, paintTarget);
    }

    state.metronome = nullptr;
    state.meterSubdivInfo = nullptr;
    state.actionBridge = nullptr;
    bridge.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? juce::jmax (1.0, std::atof (argv[1])) : 20.0;
    return runWithGui ([seconds] { return run (seconds); }, [] { AppState::deleteInstance(); });
}
