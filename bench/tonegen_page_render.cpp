// What the sound page's live readout costs the message thread. The page is active
// offscreen; a pitch detector that never analyses publishes a scripted track (a
// steady note, a slow glide, silence) that this program writes before each tick,
// 20 ticks to a second of simulated time. The page sits in a plain parent whose
// cached image collects every repaint request of the page and its children; after
// each tick the collected dirty area is painted into a software image.
//
// The figure is the share of one core: the thread's CPU seconds over the simulated
// seconds, for the tick alone and for tick plus redraw.
//
//   tonegen_page_render [simulated seconds per phase]   (default 30)
//
// Targets: the tick alone under 1 %; tick plus redraw under 15 % during the glide
// and under 2 % during the steady note. The tick reads published values only and
// takes no lock of the audio or analysis threads.
//
// The same for the metronome preset editor at 420 x 900 while a gradual tempo
// change runs (the metronome's published tempo scripted, 60 to 180 BPM over the
// phase): its 50 ms tick and the redraw of what it dirtied; target under 2 %.

#include "PresetGroupBench.h"
#include "ViewBenchmarks.h"
#include "controller/ActionBridge.h"
#include "engine/AudioTuner.h"
#include "model/TuningManager.h"
#include "pages/presets/MetroPresetEditView.h"
#include "pages/tonegen/ToneGenPage.h"
#include "state/AppState.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double tickSeconds = ToneGenPage::readoutTickMs / 1000.0;

enum class Phase
{
    steady,
    glide,
    silence
};

/** What the detector publishes at simulated time t (seconds into the phase). */
void publish (KavoAudio::AudioTuner& d, Phase phase, double t)
{
    const bool sounding = phase != Phase::silence;
    // The glide moves a semitone in four seconds; the steady note sits 2 cents sharp.
    const double pitch = phase == Phase::glide ? 67.0 + t / 4.0 : 69.02;
    const double weight = sounding ? 6.0 : 0.0, variance = sounding ? 0.02 : 0.0;
    d.normalTrack.set (weight, sounding ? pitch : 0.0, variance);
    d.fastTrack.set (weight, sounding ? pitch : 0.0, variance);
    d.slowTrack.set (weight, sounding ? pitch : 0.0, variance);
    d.onsetPitch = sounding ? pitch : 0.0;
    d.noteActive = sounding;
    d.timbre = sounding ? 2.0f : -1.0f;
    const auto samples = sounding ? (std::int64_t) ((t + 1.0) * sampleRate) : 0;
    d.noteSamples = samples;
    d.stableSamples = samples;
    d.gridSamples = phase == Phase::glide ? (std::int64_t) (std::fmod (t, 4.0) * sampleRate) : samples;
    for (size_t i = 0; i < d.statsRatios.size(); ++i)
        d.statsRatios[i] = sounding ? (i == 0 ? 0.7f : 0.15f) : 0.0f;
}

struct Figures
{
    double tickPercent = 0, redrawPercent = 0;
};

Figures measure (ToneGenPage& page, juce::Component& parent, DirtyArea& dirty, KavoAudio::AudioTuner& d, Phase phase,
                 double seconds, juce::uint32& nowMs)
{
    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true, juce::SoftwareImageType());
    double tickCpu = 0.0, redrawCpu = 0.0;
    const int ticks = (int)(seconds / tickSeconds);
    for (int i = 0; i < ticks; ++i)
    {
        publish (d, phase, i * tickSeconds);
        nowMs += (juce::uint32)ToneGenPage::readoutTickMs;

        const double c0 = threadCpuSeconds();
        page.timerCallback (ToneGenPage::readoutTimerId);
        const double c1 = threadCpuSeconds();

        dirty.paintDirtyPart (page, image);
        redrawCpu += threadCpuSeconds() - c1;
        tickCpu += c1 - c0;
    }
    juce::ignoreUnused (parent);
    const double simulated = ticks * tickSeconds;
    return { 100.0 * tickCpu / simulated, 100.0 * (tickCpu + redrawCpu) / simulated };
}

/** The preset editor's tick while the metronome ramps its tempo; the share of one
    core for tick plus redraw. */
double measurePresetEditor (double seconds)
{
    PresetGroupBench bench (8, 0);
    auto& m = bench.metronome;
    m.running = true;
    m.requestedSequenceIndex = 0;
    AppState::getInstance()->config.getCurrentMetronomeGroup()->presets.front().tempo_adjust_ratio = 1.1;

    juce::Component parent;
    parent.setSize (420, 900);
    parent.setVisible (true);
    auto* dirty = new DirtyArea(); // owned by the parent
    parent.setCachedComponentImage (dirty);
    MetroPresetEditView editor;
    double hostNow = 1000.0;
    editor.hostSeconds = [&hostNow] { return hostNow; };
    editor.groupIndex = 0;
    editor.presetIndex = 0;
    editor.setBounds (parent.getLocalBounds());
    parent.addAndMakeVisible (editor);
    editor.updateState();

    constexpr double editorTickSeconds = 0.05;
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    auto runFor = [&] (double simulated)
    {
        double cpu = 0.0;
        const int ticks = (int)(simulated / editorTickSeconds);
        for (int i = 0; i < ticks; ++i)
        {
            m.currentTempo = 60.0 + 120.0 * (double)i / (double)ticks;
            hostNow += editorTickSeconds;
            const double c0 = threadCpuSeconds();
            editor.timerCallback();
            dirty->paintDirtyPart (editor, image);
            cpu += threadCpuSeconds() - c0;
        }
        return 100.0 * cpu / (ticks * editorTickSeconds);
    };
    runFor (1.0);
    const double percent = runFor (seconds);
    parent.removeChildComponent (&editor);
    return percent;
}

int run (double seconds)
{
    auto& state = *AppState::getInstance();
    auto bridge = std::make_unique<ActionBridge>();
    state.actionBridge = bridge.get();
    auto* tuning = new KavoAudio::TuningManager(); // the controller deletes it
    tuning->populateDefaults();
    state.tuningManager = tuning;
    auto& config = state.config;
    config.show_time_streaks = true;
    config.show_percent_intune = true;
    config.showVisualTuner = true;

    KavoAudio::AudioTuner detector{ KavoAudio::AudioTuner::AnalysisThread::caller };
    detector.sampleRate = sampleRate;
    state.audioTuner = &detector;

    struct Page
    {
        const char* name;
        TonePlayType type;
        int width, height;
    };
    const Page pages[] = { { "keyboard 1280 x 800", TonePlayType::keyboard, 1280, 800 },
                           { "wheel 800 x 1000", TonePlayType::pitchWheel, 800, 1000 } };
    struct PhaseRow
    {
        const char* name;
        Phase phase;
        double redrawTarget;
    };
    const PhaseRow phases[] = { { "steady note", Phase::steady, 2.0 },
                                { "slow glide", Phase::glide, 15.0 },
                                { "silence", Phase::silence, 2.0 } };
    constexpr double tickTarget = 1.0;

    int failures = 0;
    std::printf ("sound page: share of one core, %.0f simulated s per phase, 20 ticks/s\n", seconds);
    std::printf ("%-22s %-12s %10s %16s\n", "page", "phase", "tick", "tick + redraw");
    for (const auto& p : pages)
    {
        juce::Component parent;
        parent.setSize (p.width, p.height);
        parent.setVisible (true);
        auto* dirty = new DirtyArea(); // owned by the parent
        parent.setCachedComponentImage (dirty);
        ToneGenPage page (p.type, true, true);
        juce::uint32 nowMs = 1000000;
        page.millisecondClock = [&nowMs] { return nowMs; };
        page.setBounds (0, 0, p.width, p.height);
        parent.addAndMakeVisible (page);
        page.activateStuff();
        page.stopTimer (ToneGenPage::readoutTimerId); // the ticks come from here

        for (const auto& ph : phases)
        {
            // A second of the phase first, so the change into it is not counted.
            measure (page, parent, *dirty, detector, ph.phase, 1.0, nowMs);
            const auto f = measure (page, parent, *dirty, detector, ph.phase, seconds, nowMs);
            const bool ok = f.tickPercent < tickTarget && f.redrawPercent < ph.redrawTarget;
            failures += ok ? 0 : 1;
            std::printf ("%-22s %-12s %8.3f %% %13.3f %%   (targets %.0f %% / %.0f %%)%s\n", p.name, ph.name,
                         f.tickPercent, f.redrawPercent, tickTarget, ph.redrawTarget, ok ? "" : "  OVER");
        }
        parent.removeChildComponent (&page);
    }

    state.audioTuner = nullptr;
    bridge.reset();

    // The editor brings its own controller, which deletes what AppState holds.
    constexpr double editorTarget = 2.0;
    const double editorPercent = measurePresetEditor (seconds);
    const bool editorOk = editorPercent < editorTarget;
    failures += editorOk ? 0 : 1;
    std::printf ("%-22s %-12s %10s %13.3f %%   (target %.0f %%)%s\n", "editor 420 x 900", "tempo ramp", "",
                 editorPercent, editorTarget, editorOk ? "" : "  OVER");
    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? juce::jmax (1.0, std::atof (argv[1])) : 30.0;
    return runWithGui ([seconds] { return run (seconds); }, [] { AppState::deleteInstance(); });
}
