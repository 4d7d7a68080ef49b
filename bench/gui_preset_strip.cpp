// What the metronome page's preset strip costs the message thread while the
// sequence plays: updateProgress every 20 ms (the beat timer's rate) over a group
// of 64 presets, while the playing item carries an exercise of 10,000 notes. The
// engine is not running; this program writes its published fields before each tick
// (the beat moving through the item, the item moving on every 8 s). The strip sits
// in a plain parent whose cached image collects every repaint request; after each
// tick the progress bars repaint (as their own timers would) and the collected
// dirty area is painted into a software image.
//
// The figure is the share of one core: the thread's CPU seconds over the simulated
// seconds, for the tick alone and for tick plus redraw.
//
//   gui_preset_strip [simulated seconds]   (default 30)
//
// Target: tick plus redraw under 2 %. The tick reads published values and the
// playing item's beat count only; it never copies the item.

#include "PresetGroupBench.h"
#include "ViewBenchmarks.h"
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "pages/presets/MetroPresetsViewComponent.h"
#include "state/AppState.h"
#include "widgets/MVXLookAndFeel.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr double tickSeconds = 0.02;
constexpr int presets = 64, exerciseNotes = 10000;
constexpr double itemSeconds = 8.0;
constexpr double target = 2.0;

int run (double seconds)
{
    PresetGroupBench bench (presets, exerciseNotes);
    auto& metronome = bench.metronome;

    juce::Component parent;
    parent.setSize (701, 90);
    parent.setVisible (true);
    auto* dirty = new DirtyArea(); // owned by the parent
    parent.setCachedComponentImage (dirty);
    MetroPresetsViewComponent strip (&parent);
    parent.addAndMakeVisible (strip);
    strip.setBounds (parent.getLocalBounds());
    strip.updateState();

    metronome.running = true;
    metronome.sequenceMode = true;
    metronome.sequenceLength = presets;
    metronome.beatsPerBar = 4;

    juce::Image image (juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true, juce::SoftwareImageType());
    double tickCpu = 0.0, redrawCpu = 0.0;
    const int ticks = (int)(seconds / tickSeconds);
    const double beatSeconds = 0.5; // 120 BPM
    for (int i = 0; i < ticks; ++i)
    {
        const double t = i * tickSeconds;
        const int item = (int)(t / itemSeconds) % 2 == 0 ? 0 : 1; // the exercise's item, then the next
        const double intoItem = std::fmod (t, itemSeconds);
        metronome.currentSequenceIndex = item;
        metronome.requestedSequenceIndex = item;
        metronome.sequenceChangePending = false;
        const double beat = intoItem / beatSeconds;
        metronome.beatsPlayedInItem = (int)beat + 1;
        metronome.barPhase = 1.0 - std::fmod (beat, 4.0) / 4.0;

        const double c0 = threadCpuSeconds();
        strip.updateProgress();
        const double c1 = threadCpuSeconds();
        strip.progressBar.repaint();
        strip.presetButtons[item]->progressBar.repaint();
        dirty->paintDirtyPart (strip, image);
        redrawCpu += threadCpuSeconds() - c1;
        tickCpu += c1 - c0;
    }
    const double simulated = ticks * tickSeconds;
    const double tickPercent = 100.0 * tickCpu / simulated, totalPercent = 100.0 * (tickCpu + redrawCpu) / simulated;
    std::printf ("preset strip 701 x 90, %d presets, an item of %d notes, %.0f simulated s at 50 ticks/s\n", presets,
                 exerciseNotes, seconds);
    std::printf ("tick %.3f %%, tick + redraw %.3f %% of one core (target %.0f %%)%s\n", tickPercent, totalPercent,
                 target, totalPercent < target ? "" : "  OVER");

    metronome.running = false;
    parent.removeChildComponent (&strip);
    return totalPercent < target ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? juce::jmax (1.0, std::atof (argv[1])) : 30.0;
    return runWithGui ([seconds] { return run (seconds); }, [] { AppState::deleteInstance(); });
}
