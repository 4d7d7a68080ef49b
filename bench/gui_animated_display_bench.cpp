// One beat tick of the animated beat display in each of its moving modes, at the
// page's size 600 x 300: the new phase (its frame rebuilt) and a paint into a
// software image, as the metronome page's 20 ms beat timer drives it. Fifty ticks
// a second must stay well inside one core; "core_percent_at_50_per_second" is the
// share of one core they take (the thread's CPU time per tick).
#include "ViewBenchmarks.h"
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "state/AppState.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
constexpr int width = 600, height = 300;
constexpr double ticksPerSecond = 50.0;
constexpr int ticksPerBeat = 25; // 120 BPM at 50 ticks a second

void tickMode (benchmark::State& state)
{
    {
        MVXLookAndFeel lookAndFeel;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        auto bridge = std::make_unique<ActionBridge>();
        KavoAudio::Metronome metronome;
        auto& app = *AppState::getInstance();
        app.actionBridge = bridge.get();
        app.metronome = &metronome;
        {
            MetronomeAnimatedDisplay display;
            display.setSize (width, height);
            display.setDisplayMode ((MetronomeAnimatedDisplayMode)state.range (0), juce::dontSendNotification);
            if (state.range (1) != 0)
                display.twoFingerTappedHandler(); // the sneaker pair
            display.setIdle (false);
            display.setSubdivisions (2);
            display.setTempo (120.0);

            juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
            int tick = 0;
            const double cpuStart = threadCpuSeconds();
            for (auto _ : state)
            {
                display.setBeatPhase ((float)(tick++ % ticksPerBeat) / (float)ticksPerBeat);
                juce::Graphics g (image);
                display.paintEntireComponent (g, false);
                benchmark::DoNotOptimize (image.getPixelAt (width / 2, height / 2));
            }
            const double secondsPerTick =
                (threadCpuSeconds() - cpuStart) / (double)juce::jmax<juce::int64> (1, state.iterations());
            state.counters["core_percent_at_50_per_second"] = secondsPerTick * ticksPerSecond * 100.0;
        }
        app.metronome = nullptr;
        app.actionBridge = nullptr;
        bridge.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    AppState::deleteInstance();
}
} // namespace

// Box, Wiper, Pendulum, Whip, ShoeTap (single and pair), HandClap.
BENCHMARK (tickMode)
    ->ArgNames ({ "mode", "pair" })
    ->Args ({ metDisplayBox, 0 })
    ->Args ({ metDisplayWiper, 0 })
    ->Args ({ metDisplayPendulum, 0 })
    ->Args ({ metDisplayWhip, 0 })
    ->Args ({ metDisplayShoeTap, 0 })
    ->Args ({ metDisplayShoeTap, 1 })
    ->Args ({ metDisplayHandClap, 0 })
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    return runViewBenchmarks (argc, argv);
}
