// The polyrhythm view's beat timer: while the metronome runs, the pad of the beat
// heard now lights in each of the two grids.
#include "engine/Metronome.h"
#include "pages/metronome/MetroPolyrhythmConfigView.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
// A one-beat bar lights its pad only briefly each beat, so it needs the finer tick.
constexpr int oneBeatTickMs = 20;
constexpr int tickMs = 50;
// Until the audio thread takes a start up, the engine's position stands still.
constexpr int pendingStartTickMs = 100;

double fraction (double position)
{
    return position - std::floor (position);
}

/** Lights pad `lit` of the first `pads` pads (none for -1) and darkens the others. */
void showLitPad (BeatToggleGrid& grid, int pads, int lit, bool alternative)
{
    for (int i = 0; i < pads; ++i)
        grid.setActive (i == lit, i, alternative);
}
} // namespace

void MetroPolyrhythmConfigView::updateBeatTimer()
{
    const auto& config = AppState::getInstance()->config;
    const bool wanted = readController().metronomeEnabled && config.polybeat_enabled;
    if (wanted && !isTimerRunning (beatTimerId))
        startTimer (beatTimerId, beatTimerPeriod());
    else if (!wanted && isTimerRunning (beatTimerId))
        stopBeatTimer();
}

int MetroPolyrhythmConfigView::beatTimerPeriod() const
{
    const auto* metronome = AppState::getInstance()->metronome;
    if (metronome == nullptr || !metronome->enabled.load())
        return pendingStartTickMs;
    return AppState::getInstance()->config.currentBeatsPerBar == 1 ? oneBeatTickMs : tickMs;
}

void MetroPolyrhythmConfigView::stopBeatTimer()
{
    stopTimer (beatTimerId);
    for (auto* grid : { beatGridA.get(), beatGridB.get() })
        for (int i = 0; i < grid->numItems; ++i)
            grid->setActive (false, i, false);
    // The next run starts from nothing shown, so its first tick lights the pad
    // being played rather than one of the bar before the start.
    lastBeatIndex = lastPolyBeatIndex = -2;
    beatPadLit = polyPadLit = false;
}

void MetroPolyrhythmConfigView::timerCallback (int timerId)
{
    if (timerId != beatTimerId)
        return;
    // A call-out that closed takes the view off the screen without hiding it.
    if (!isShowing())
    {
        stopBeatTimer();
        return;
    }
    // Once the pending start is taken up the pads need the running tick again.
    if (getTimerInterval (beatTimerId) == pendingStartTickMs)
        if (const int period = beatTimerPeriod(); period != pendingStartTickMs)
            startTimer (beatTimerId, period);
    updateGridState();
}

void MetroPolyrhythmConfigView::updateGridState()
{
    auto& state = *AppState::getInstance();
    const auto* metronome = state.metronome;
    if (metronome == nullptr)
        return;
    const auto output = readController();
    if (!output.audioOutputOpen)
        return;
    // Before its first run the engine has published no beat length to measure by.
    const double sampleRate = metronome->sampleRate.load(), samplesPerBeat = metronome->samplesPerBeat.load();
    if (!(sampleRate > 0.0 && samplesPerBeat > 0.0))
        return;

    const auto& config = state.config;
    const bool running = output.metronomeEnabled;
    const bool countIn = metronome->countInEnabled.load() && metronome->countingIn.load();
    int beatsA = config.currentBeatsPerBar, beatsB = config.polybeats_per_bar; // m, the pads of grid B
    bool showB = config.polybeat_enabled;
    if (running)
    {
        beatsA = countIn ? metronome->countInBeatsPerBar.load() : metronome->beatsPerBar.load();
        beatsB = countIn ? metronome->countInPolyBeatsPerBar.load() : metronome->polyBeatsPerBar.load();
        showB = metronome->polyActive.load();
    }

    // Beats played in the bar, of each layer, and how long they last.
    const int engineBeats = metronome->beatsPerBar.load(), enginePolyBeats = metronome->polyBeatsPerBar.load();
    const double played = 1.0 - metronome->barPhase.load();
    double r = engineBeats * played;
    const double q = enginePolyBeats * played;
    double beatSeconds = samplesPerBeat / sampleRate;
    const double barSeconds = engineBeats * beatSeconds;
    if (HeardBeat::isTripletSubdivision (config.metro_subdiv_code))
    {
        beatsA /= HeardBeat::engineBeatsPerTriplet;
        r /= HeardBeat::engineBeatsPerTriplet;
        beatSeconds *= HeardBeat::engineBeatsPerTriplet;
    }

    // The delay of the sound, in beats of each layer: B's beats divide the same bar.
    const double latency = output.compensatedLatencySeconds();
    const double delayA = latency / beatSeconds;
    const double delayB = enginePolyBeats > 0 && barSeconds > 0.0 ? latency * enginePolyBeats / barSeconds : 0.0;

    const int n = juce::jmax (beatsA, 1), m = beatsB;
    const bool layerB = m > 0; // a layer of no beats (every count-in) has no position
    const int i1 = HeardBeat::index (HeardBeat::position (r, delayA, n), n);
    const int j1 = layerB ? HeardBeat::index (HeardBeat::position (q, delayB, m), m) : -1;

    // The first tick shows the played position: nothing earlier is lit to hold.
    const bool fresh = lastBeatIndex == -2;
    const double pos = HeardBeat::position (r, fresh ? 0.0 : delayA, n);
    const double ppos = layerB ? HeardBeat::position (q, fresh ? 0.0 : delayB, m) : 0.0;
    int i2 = HeardBeat::index (pos, n);
    int j2 = layerB ? HeardBeat::index (ppos, m) : -1;

    if (!running || countIn || !config.metro_curr_beat)
        i2 = j2 = -1;

    if (running)
    {
        // A one-beat bar stays on pad 0: its new beat shows as the position falling
        // back. Each grid changes only with its own layer, so that the single pad of
        // a one-beat layer, dark after its share of the beat, stays dark until its
        // next beat whatever the other layer does.
        const bool alternative = metronome->beatRandomlySilenced.load() || metronome->barSilenced.load();
        if (i2 != lastBeatIndex || (beatsA <= 1 && lastBeatPosition > pos))
        {
            showLitPad (*beatGridA, n, i2, alternative);
            beatPadLit = true;
        }
        else if (beatsA <= 1 && beatPadLit && fraction (pos) > singlePadLitShare)
        {
            beatGridA->setActive (false, 0, false);
            beatPadLit = false;
        }

        if (showB && (j2 != lastPolyBeatIndex || (m == 1 && lastPolyBeatPosition > ppos)))
        {
            if (layerB)
                showLitPad (*beatGridB, m, j2, alternative);
            polyPadLit = true;
        }
        else if (showB && m == 1 && polyPadLit && fraction (ppos) > singlePadLitShare)
        {
            beatGridB->setActive (false, 0, false);
            polyPadLit = false;
        }
    }

    // Until the delayed position has left the bar before the start, the shown pad
    // keeps following the played one.
    if (!(lastBeatIndex == -2 && beatsA >= 2 && (i1 == n - 1 || i2 < 0)))
        lastBeatIndex = i2;
    lastBeatPosition = pos;
    if (!(lastPolyBeatIndex == -2 && m != 1 && (j1 == m - 1 || j2 < 0)))
        lastPolyBeatIndex = j2;
    lastPolyBeatPosition = ppos;
}
