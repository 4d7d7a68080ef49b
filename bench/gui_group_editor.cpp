// What the preset browser's group editor costs the message thread while the
// sequence plays: its follow timer every 50 ms over a group of 64 presets, while
// the playing item carries an exercise of 10,000 notes. The engine is not running;
// this program writes its published fields before each tick (the beat moving
// through the item, the item moving on every 8 s, which rebuilds the rows). The
// editor sits in a plain parent whose cached image collects every repaint request;
// after each tick the playing row's progress bar repaints (as its own timer would)
// and the collected dirty area is painted into a software image.
//
// The figure is the share of one core: the thread's CPU seconds over the simulated
// seconds, for the tick alone and for tick plus redraw.
//
//   gui_group_editor [simulated seconds]   (default 30)
//
// Target: tick plus redraw under 1 %.

#include "PresetGroupBench.h"
#include "ViewBenchmarks.h"
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "pages/presets/MetroPresetGroupEditView.h"
#include "pages/presets/MetroPresetGroupsToolbarView.h"
#include "state/AppState.h"
#include "widgets/MVXLookAndFeel.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr double tickSeconds = 0.05;
constexpr int presets = 64, exerciseNotes = 10000;
constexpr double itemSeconds = 8.0;
constexpr double target = 1.0;

int run (double seconds)
{
    PresetGroupBench bench (presets, exerciseNotes);
    auto& metronome = bench.metronome;

    juce::Component parent;
    parent.setSize (400, 720);
    parent.setVisible (true);
    auto* dirty = new DirtyArea(); // owned by the parent
    parent.setCachedComponentImage (dirty);
    MetroPresetGroupEditView editor;
    MetroPresetGroupsToolbarView toolbar;
    editor.setToolbar (&toolbar);
    parent.addAndMakeVisible (editor);
    parent.addAndMakeVisible (toolbar);
    editor.setBounds (0, 0, 400, 672);
    toolbar.setBounds (0, 672, 400, 48);
    double now = 0.0;
    editor.hostSeconds = [&now] { return now; };
    editor.updateState();
    editor.stopTimer (MetroPresetGroupEditView::followTimer); // ticked by hand below

    metronome.running = true;
    metronome.sequenceMode = true;
    metronome.sequenceLength = presets;
    metronome.beatsPerBar = 4;

    juce::Image image (juce::Image::ARGB, parent.getWidth(), parent.getHeight(), true, juce::SoftwareImageType());
    double tickCpu = 0.0, redrawCpu = 0.0;
    const int ticks = (int)(seconds / tickSeconds);
    const double beatSeconds = 0.5; // 120 BPM
    for (int i = 0; i < ticks; ++i)
    {
        now = i * tickSeconds;
        const int item = (int)(now / itemSeconds) % 2 == 0 ? 0 : 1; // the exercise's item, then the next
        const double intoItem = std::fmod (now, itemSeconds);
        metronome.currentSequenceIndex = item;
        metronome.nextSequenceIndex = item;
        metronome.requestedSequenceIndex = item;
        metronome.sequenceChangePending = false;
        const double beat = intoItem / beatSeconds;
        metronome.beatsPlayedInItem = (int)beat + 1;
        metronome.barPhase = 1.0 - std::fmod (beat, 4.0) / 4.0;

        const double c0 = threadCpuSeconds();
        editor.timerCallback (MetroPresetGroupEditView::followTimer);
        const double c1 = threadCpuSeconds();
        editor.rows[item]->progressBar.repaint();
        dirty->paintDirtyPart (parent, image);
        redrawCpu += threadCpuSeconds() - c1;
        tickCpu += c1 - c0;
    }
    const double simulated = ticks * tickSeconds;
    const double tickPercent = 100.0 * tickCpu / simulated, totalPercent = 100.0 * (tickCpu + redrawCpu) / simulated;
    std::printf ("group editor 400 x 720, %d presets, an item of %d notes, %.0f simulated s at 20 ticks/s\n", presets,
                 exerciseNotes, seconds);
    std::printf ("tick %.3f %%, tick + redraw %.3f %% of one core (target %.0f %%)%s\n", tickPercent, totalPercent,
                 target, totalPercent < target ? "" : "  OVER");

    metronome.running = false;
    editor.setToolbar (nullptr);
    parent.removeAllChildren();
    return totalPercent < target ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? juce::jmax (1.0, std::atof (argv[1])) : 30.0;
    return runWithGui ([seconds] { return run (seconds); }, [] { AppState::deleteInstance(); });
}
