// What the tuner page costs the message thread. A pitch detector runs on its own
// analysis thread, fed in real time by a feeder thread with a tone that has a slow
// vibrato (A4, 20 cents either way, one cycle in two seconds). The page's tick is
// driven at its 20 Hz rate on this thread for the given wall time, in each
// configuration below; where painting is measured, the whole page is painted into
// a software image after every tick. The figure is the share of one core this
// thread used: its CPU seconds over the wall seconds.
//
//   tuner_page_render [seconds per configuration]   (default 30)
//
// Targets: the tick alone at most 1 %, tick and paint at most 10 % at 400 x 800
// and at most 20 % at 1280 x 800. A custom layout of 1300 x 800 with one target
// tuner pane, its top bar's tick and the pane's tick both running and the whole
// view painted after every tick: at most 25 %.

#include "TunerEngineSetup.h"
#include "ViewBenchmarks.h"
#include "app/CustomLayoutView.h"
#include "controller/ActionBridge.h"
#include "engine/HostTime.h"
#include "model/TuningManager.h"
#include "pages/tuner/TunerPage.h"
#include "state/AppState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <numbers>
#include <typeinfo>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double toneHz = 440.0, vibratoCents = 20.0, vibratoHz = 0.5;
constexpr float partials[] = { 0.2f, 0.1f, 0.06f, 0.03f };
constexpr int tickMs = TunerPage::Timing::tickMs;
constexpr int particleStepsPerTick = 3; // the burst animates at 60 Hz
constexpr int burstParticles = 240;

/** Feeds the detector's callback with the vibrato tone at the pace of a device. */
class Feeder : public juce::Thread
{
public:
    explicit Feeder (KavoAudio::AudioTuner& d)
        : juce::Thread ("Tone feeder")
        , detector (d)
    {
    }

    ~Feeder() override { stopThread (2000); }

    void run() override
    {
        std::vector<float> block ((size_t)blockSize);
        const float* inputs[] = { block.data() };
        double phase = 0.0, time = 0.0;
        double due = juce::Time::getMillisecondCounterHiRes();
        while (!threadShouldExit())
        {
            for (auto& sample : block)
            {
                const double hz = toneHz * std::pow (2.0, vibratoCents / 1200.0 *
                                                              std::sin (2.0 * std::numbers::pi * vibratoHz * time));
                double sum = 0.0;
                for (size_t k = 0; k < std::size (partials); ++k)
                    sum += partials[k] * std::sin ((double)(k + 1) * phase);
                sample = (float)sum;
                phase = std::fmod (phase + 2.0 * std::numbers::pi * hz / sampleRate, 2.0 * std::numbers::pi);
                time += 1.0 / sampleRate;
            }
            detector.audioDeviceIOCallbackWithContext (inputs, 1, nullptr, 0, blockSize, {});
            due += 1000.0 * blockSize / sampleRate;
            const double ahead = due - juce::Time::getMillisecondCounterHiRes();
            if (ahead > 1.0)
                wait ((int)ahead);
        }
    }

private:
    KavoAudio::AudioTuner& detector;
};

struct Configuration
{
    const char* name;
    int style;
    int width = 0, height = 0; // 0: the tick alone, no paint
    bool burst = false;
    double targetPercent;
};

/** Runs step at the tick rate for the wall time; the share of one core it took, in percent. */
double measureTicks (double seconds, const std::function<void()>& step)
{
    const double wallStart = juce::Time::getMillisecondCounterHiRes();
    const double cpuStart = threadCpuSeconds();
    double due = wallStart;
    juce::int64 ticks = 0;
    while (juce::Time::getMillisecondCounterHiRes() - wallStart < seconds * 1000.0)
    {
        step();
        ++ticks;
        due += tickMs;
        const double ahead = due - juce::Time::getMillisecondCounterHiRes();
        if (ahead > 0.0)
            juce::Thread::sleep ((int)ahead);
    }
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
    const double cpu = threadCpuSeconds() - cpuStart;
    std::printf ("  (%lld ticks)", (long long)ticks);
    return 100.0 * cpu / wall;
}

/** The share of one core the tick (and paint) took, in percent. */
double measure (TunerPage& page, const Configuration& c, double seconds)
{
    auto& config = AppState::getInstance()->config;
    config.tuner_page_tuner_style = c.style;
    // The vibrato's note stays the same, so its time in tune keeps growing: the tick
    // would start bursts of its own. Only the burst configurations have one, kept full.
    config.show_smile_surprise = false;
    if (c.width > 0)
        page.setSize (c.width, c.height);
    page.updateMisc();
    page.burst.particles.clear();

    juce::Image image;
    if (c.width > 0)
        image = juce::Image (juce::Image::ARGB, c.width, c.height, true, juce::SoftwareImageType());

    return measureTicks (seconds,
                         [&]
                         {
                             page.timerCallback();
                             if (c.burst)
                             {
                                 // As the tick does while a note is held in tune, with the burst kept full.
                                 const auto centre = page.getLocalBounds().getCentre().toFloat();
                                 while ((int)page.burst.particles.size() < burstParticles)
                                     page.burst.generateParticles (centre, (float)page.face.getWidth() * 0.5f - 5.0f);
                                 for (int i = 0; i < particleStepsPerTick; ++i)
                                     page.burst.timerCallback();
                             }
                             if (c.width > 0)
                             {
                                 juce::Graphics g (image);
                                 page.paintEntireComponent (g, false);
                             }
                         });
}

/** A custom layout with one target tuner pane, the top bar counting a session. */
double measureCustomLayout (ActionBridge& bridge, double seconds)
{
    constexpr int width = 1300, height = 800;
    bridge.sessionStartTime = 1.0;
    bridge.sessionResumeHostTime = KavoAudio::get_current_host_time_secs();
    CustomLayoutView view;
    view.setSize (width, height);
    view.restoreState (MVCustomWindowLayoutState (1));
    view.stopTimer (CustomLayoutView::tickTimerId); // the ticks come from here
    auto* tuner = dynamic_cast<TunerPage*> (view.paneTree->pane->page.get());
    if (tuner == nullptr)
        return 100.0;
    tuner->stopTimer();

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    return measureTicks (seconds,
                         [&]
                         {
                             view.timerCallback (CustomLayoutView::tickTimerId);
                             tuner->timerCallback();
                             juce::Graphics g (image);
                             view.paintEntireComponent (g, false);
                         });
}

int run (double seconds)
{
    auto& state = *AppState::getInstance();
    auto bridge = std::make_unique<ActionBridge>();
    state.actionBridge = bridge.get();
    auto* tuning = new KavoAudio::TuningManager(); // the controller deletes it
    tuning->populateDefaults();
    state.tuningManager = tuning;

    auto detector = std::make_unique<KavoAudio::AudioTuner>();
    configureLikeTheEngine (*detector, sampleRate);
    state.audioTuner = detector.get();
    Feeder feeder (*detector);
    feeder.startThread();

    const Configuration configurations[] = {
        { "tick alone (Target)", tunerStyleTarget, 0, 0, false, 1.0 },
        { "tick + paint 400 x 800 Target", tunerStyleTarget, 400, 800, false, 10.0 },
        { "tick + paint 400 x 800 Bar", tunerStyleBar, 400, 800, false, 10.0 },
        { "tick + paint 1280 x 800 Target", tunerStyleTarget, 1280, 800, false, 20.0 },
        { "tick + paint 1280 x 800 Bar", tunerStyleBar, 1280, 800, false, 20.0 },
        { "tick + paint 400 x 800 Target, burst", tunerStyleTarget, 400, 800, true, 10.0 },
        { "tick + paint 400 x 800 Bar, burst", tunerStyleBar, 400, 800, true, 10.0 },
        { "tick + paint 1280 x 800 Target, burst", tunerStyleTarget, 1280, 800, true, 20.0 },
        { "tick + paint 1280 x 800 Bar, burst", tunerStyleBar, 1280, 800, true, 20.0 },
    };

    int failures = 0;
    {
        TunerPage page (true);
        juce::Random seeded (42); // the same bursts on every run
        page.burst.random = &seeded;
        page.setSize (400, 800);
        page.activateStuff(); // the family's settings into the detector
        page.stopTimer();     // the ticks come from here

        std::printf ("tuner page: share of one core on the message thread, %.0f s each\n", seconds);
        for (const auto& c : configurations)
        {
            std::printf ("%-40s", c.name);
            std::fflush (stdout);
            const double percent = measure (page, c, seconds);
            const bool ok = percent <= c.targetPercent;
            failures += ok ? 0 : 1;
            std::printf ("  %6.2f %%  (target %.0f %%)%s\n", percent, c.targetPercent, ok ? "" : "  OVER");
        }
        constexpr double customTarget = 25.0;
        std::printf ("%-40s", "custom layout 1300 x 800, tuner + top bar");
        std::fflush (stdout);
        const double custom = measureCustomLayout (*bridge, seconds);
        failures += custom <= customTarget ? 0 : 1;
        std::printf ("  %6.2f %%  (target %.0f %%)%s\n", custom, customTarget, custom <= customTarget ? "" : "  OVER");
        std::printf ("detector: %lld analysis steps, note %.2f\n", (long long)detector->getAnalysisStepCount(),
                     detector->normalTrack.mean.get());
    }

    feeder.stopThread (2000);
    state.audioTuner = nullptr;
    bridge.reset();
    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? juce::jmax (1.0, std::atof (argv[1])) : 30.0;
    return runWithGui ([seconds] { return run (seconds); }, [] { AppState::deleteInstance(); });
}
