// One paint of the pitch wheel at its full size, 638 x 638, with eight sounding
// notes lit and the live arc shown, labels included, into a software image as
// the message thread paints it. The sound page may repaint the wheel 20 times a
// second, so a paint must stay under 2.5 ms (5 % of one core).
// "core_percent_at_20_per_second" is the share of one core those repaints take
// (the thread's CPU time per paint).
#include "ViewBenchmarks.h"
#include "controller/ActionBridge.h"
#include "pages/tonegen/ToneWheel.h"
#include "state/AppState.h"

namespace
{
constexpr int wheelSize = 638;
constexpr int litNotes[] = { 60, 62, 64, 65, 67, 69, 71, 73 }; // eight sectors
constexpr double repaintsPerSecond = 20.0;

void paintWheel (benchmark::State& state)
{
    {
        auto bridge = std::make_unique<ActionBridge>();
        auto& app = *AppState::getInstance();
        app.actionBridge = bridge.get();
        app.config.show_pitch_wheel_tuner = true;
        app.config.use_custom_temperament = true; // one lit sector in the key variant
        app.config.key_note = 0.0f;

        // The slots as sounding notes leave them; no engine is needed to draw them.
        for (size_t i = 0; i < std::size (litNotes); ++i)
        {
            bridge->voiceSlots[i].active = true;
            bridge->voiceSlots[i].requestedNote = litNotes[i];
        }

        ToneWheel wheel;
        wheel.setSize (wheelSize, wheelSize);
        wheel.updateLabels();
        wheel.liveShown = true;
        wheel.liveNote = 69;
        wheel.liveCents = 8.0f;

        juce::Image image (juce::Image::ARGB, wheelSize, wheelSize, true, juce::SoftwareImageType());
        const double cpuStart = threadCpuSeconds();
        for (auto _ : state)
        {
            juce::Graphics g (image);
            wheel.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (wheelSize / 2, 10));
        }
        const double secondsPerPaint =
            (threadCpuSeconds() - cpuStart) / (double)juce::jmax<juce::int64> (1, state.iterations());
        state.counters["core_percent_at_20_per_second"] = secondsPerPaint * repaintsPerSecond * 100.0;
        bridge.reset();
    }
    AppState::deleteInstance();
}
} // namespace

BENCHMARK (paintWheel)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runViewBenchmarks (argc, argv);
}
