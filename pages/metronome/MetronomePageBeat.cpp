// The metronome page's beat tick: the pad of the beat heard now, the bar and time
// labels, the animated display's feed, a newly reached sequence item's meter in the
// settings, and the stop at the end of a run or exercise.
#include "controller/ActionBridge.h"
#include "engine/DroneSequencer.h"
#include "engine/Metronome.h"
#include "pages/metronome/HeardBeat.h"
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "pages/metronome/MetronomePage.h"
#include "state/AppState.h"
#include "widgets/BeatToggleGrid.h"
#include "widgets/KavoDrawableButton.h"

#include <array>
#include <cmath>

namespace
{
/** A one-beat bar's single pad goes dark after this share of its beat. */
constexpr double singlePadLitShare = 0.3;
/** Tempo differences below this (BPM) leave the shown tempo alone. */
constexpr double tempoTolerance = 0.0001;
/** A beat scale this close to the note family's default is stored as 0 (the default). */
constexpr double beatScaleTolerance = 0.00001;
/** Opacities of "elapsedTimeLabel" while stopped. */
constexpr float stoppedRunAlpha = 153.0f / 255.0f, stoppedItemAlpha = 128.0f / 255.0f;

double fraction (double position)
{
    return position - std::floor (position);
}

/** Lights pad `lit` of the first `pads` pads (none for -1), darkens the others;
    never beyond the pads the grid has. */
void showLitPad (BeatToggleGrid& grid, int pads, int lit, bool alternative)
{
    const int count = juce::jmin (pads, grid.pads.size());
    for (int i = 0; i < count; ++i)
        grid.setActive (i == lit, i, alternative);
}

void setAlphaIfChanged (juce::Component& c, float alpha)
{
    if (c.getAlpha() != alpha)
        c.setAlpha (alpha);
}

/** Beat scale of the note family a meter entry belongs to: 3 for compound meters
    and the triplet subdivisions, else 1. */
double familyBeatScale (const MetronomePreset& preset, const MetronomeMeterMapInfo& entry)
{
    const auto& first = preset.meterMap.front();
    const bool compound = first.meter >= 300 || first.subdiv == 460 || entry.subdiv == 465 || entry.subdiv == 468;
    return compound ? 3.0 : 1.0;
}
} // namespace

void MetronomePage::copySequenceItemToSettings (const KavoAudio::Metronome& metronome, bool countIn)
{
    auto& config = AppState::getInstance()->config;
    auto* group = config.getCurrentMetronomeGroup();
    if (group == nullptr)
        return;
    const int index = countIn ? metronome.requestedSequenceIndex.load() : metronome.currentSequenceIndex.load();
    const auto& preset = group->getPreset (index);
    const int entryIndex = metronome.meterEntryIndex.load();
    if (entryIndex < 0 || entryIndex >= (int)preset.meterMap.size())
        return;

    const auto& entry = preset.meterMap[(size_t)entryIndex];
    config.tempo = metronome.currentTempo.load();
    config.metro_meter_code = entry.meter;
    if (!config.use_basic_met)
        config.last_main_metro_meter_code = entry.meter;
    config.metro_subdiv_code = entry.subdiv;
    config.currentBeatMask = entry.beatmask64;
    config.currentAccentMask = entry.accentmask64;
    config.currentBeatsPerBar = countIn ? metronome.countInBeatsPerBar.load() : metronome.beatsPerBar.load();
    config.metro_beat_scale =
        std::abs (entry.beatscale - familyBeatScale (preset, entry)) < beatScaleTolerance ? 0.0 : entry.beatscale;

    if (entryIndex < (int)preset.polyMeterMap.size())
    {
        const auto& poly = preset.polyMeterMap[(size_t)entryIndex];
        config.polymetercode = poly.meter;
        config.polysubdiv_code = poly.subdiv;
        config.polybeatmask = poly.beatmask64;
        config.polyaccentmask = poly.accentmask64;
    }
    config.polybeats_per_bar = countIn ? metronome.countInPolyBeatsPerBar.load() : metronome.polyBeatsPerBar.load();
    config.polybeat_enabled = preset.usePolybeat;
    config.polysubdiv_enabled = preset.usePolysubdiv;
    config.polybeat_mix = preset.poly_beat_mix;
    config.polysubdiv_mix = preset.poly_subdiv_mix;
    config.polybeat_mix_mode = preset.poly_beat_mixmod;
    config.polysubdiv_mix_mode = preset.poly_subdiv_mixmod;
    updateButtons (false);
    updateMisc();
}

void MetronomePage::updateBeatDisplayWithOffset (bool forceRefresh, double offsetSeconds)
{
    auto& state = *AppState::getInstance();
    auto* metronome = state.metronome;
    if (metronome == nullptr)
        return;
    const auto output = readController();
    if (!output.audioOutputOpen)
        return;
    auto& config = state.config;
    auto* bridge = state.actionBridge;

    // Tempo and the length of the beat now playing: in 6/8 the engine's beat is the
    // eighth, a third of what 60 / tempo gives.
    const double tempo = (double)(float)(metronome->currentTempo.load() * metronome->appliedSequenceTempoScale.load());
    const double sampleRate = metronome->sampleRate.load(), samplesPerBeat = metronome->samplesPerBeat.load();
    double beatSeconds = sampleRate > 0.0 && samplesPerBeat > 0.0 ? samplesPerBeat / sampleRate
                         : tempo > 0.0                            ? 60.0 / tempo
                                                                  : 0.0;

    const bool running = output.metronomeEnabled;
    const bool countIn = metronome->countInEnabled.load() && metronome->countingIn.load();
    int beats = config.currentBeatsPerBar, polyBeats = config.polybeats_per_bar;
    bool poly = config.polybeat_enabled;
    if (running)
    {
        beats = countIn ? metronome->countInBeatsPerBar.load() : metronome->beatsPerBar.load();
        polyBeats = countIn ? metronome->countInPolyBeatsPerBar.load() : metronome->polyBeatsPerBar.load();
        poly = metronome->polyActive.load();
    }
    const int engineBeats = metronome->beatsPerBar.load(), enginePolyBeats = metronome->polyBeatsPerBar.load();
    const double played = 1.0 - metronome->barPhase.load();
    double r = engineBeats * played;
    const double q = enginePolyBeats * played;
    const double barSeconds = engineBeats * beatSeconds;
    if (HeardBeat::isTripletSubdivision (config.metro_subdiv_code))
    {
        beats /= HeardBeat::engineBeatsPerTriplet;
        r /= HeardBeat::engineBeatsPerTriplet;
        beatSeconds *= HeardBeat::engineBeatsPerTriplet;
    }

    // The delays in beats of each layer: B's beats divide the same bar.
    const double latency = output.compensatedLatencySeconds();
    const auto inBeats = [&] (double seconds) { return beatSeconds > 0.0 ? seconds / beatSeconds : 0.0; };
    const auto inPolyBeats = [&] (double seconds)
    { return enginePolyBeats > 0 && barSeconds > 0.0 ? seconds * enginePolyBeats / barSeconds : 0.0; };
    const double latB = inBeats (latency), offB = inBeats (offsetSeconds);
    const double latP = inPolyBeats (latency), offP = inPolyBeats (offsetSeconds);

    // A start or stop seen here: the page follows, and the next run starts from
    // nothing shown.
    if (metronomeToggleButton->getToggleState() != running)
    {
        // The button follows first: metronomeStateChanged ticks again, and a stale
        // button would send it round once more.
        metronomeToggleButton->setToggleState (running, juce::dontSendNotification);
        updateButtons (false);
        metronomeStateChanged();
        lastBeatIndex = lastPolyBeatIndex = -2;
        lastBeatPosition = lastPolyBeatPosition = 1000000.0;
    }
    // The first tick shows the played position: nothing earlier is lit to hold.
    const bool fresh = lastBeatIndex == -2;

    const int n = juce::jmax (beats, 1), m = polyBeats;
    const bool layerB = m > 0;
    const int i1 = HeardBeat::index (HeardBeat::position (r, latB, n), n);
    const int j1 = layerB ? HeardBeat::index (HeardBeat::position (q, latP, m), m) : -1;
    const double pos = HeardBeat::position (r, (fresh ? 0.0 : latB) + offB, n);
    const double ppos = layerB ? HeardBeat::position (q, (fresh ? 0.0 : latP) + offP, m) : 0.0;
    int i2 = HeardBeat::index (pos, n);
    int j2 = layerB ? HeardBeat::index (ppos, m) : -1;
    if (!running || countIn || !config.metro_curr_beat)
        i2 = j2 = -1;

    // The practice timer's time: a running timed event's, else the run's.
    double elapsed = metronome->runElapsedSeconds.load();
    if (bridge != nullptr && bridge->timedEventStartTime > 0.0)
        elapsed = bridge->timedEventStartHostTime > 0.0
                      ? juce::Time::getMillisecondCounterHiRes() * 0.001 - bridge->timedEventStartHostTime
                      : 0.0;

    const bool sequenceMode = config.metroAutoAdvance;
    const auto& assistant = config.getActiveAutomatePreset();
    updateElapsedTimeLabel (running, sequenceMode, assistant.usetimelimit, metronome->runElapsedSeconds.load(),
                            metronome->itemElapsedSeconds.load());

    if (running)
    {
        // A one-beat bar stays on pad 0: its new beat shows as the position falling back.
        const bool changed = i2 != lastBeatIndex || (beats <= 1 && lastBeatPosition > pos);
        const bool pchanged = poly && (j2 != lastPolyBeatIndex || (m == 1 && lastPolyBeatPosition > ppos));
        if (changed || pchanged)
        {
            const bool alternative = metronome->barSilenced.load() || metronome->beatRandomlySilenced.load();
            showLitPad (*beatGrid, n, i2, alternative);
            if (poly && layerB)
                showLitPad (*polyBeatGrid, m, j2, alternative);
            beatPadLit = beatPadLit || changed;
            polyPadLit = polyPadLit || pchanged;
        }
        else
        {
            if (beats <= 1 && beatPadLit && fraction (pos) > singlePadLitShare)
            {
                beatGrid->setActive (false, 0, false);
                beatPadLit = false;
            }
            if (m == 1 && polyPadLit && fraction (ppos) > singlePadLitShare)
            {
                polyBeatGrid->setActive (false, 0, false);
                polyPadLit = false;
            }
        }
    }

    feedAnimatedDisplay (*metronome, running, countIn, tempo, pos, i2, n, elapsed);

    // Until the delayed position has left the bar before the start, the shown pad
    // keeps following the played one.
    if (!(lastBeatIndex == -2 && beats >= 2 && i1 == n - 1))
        lastBeatIndex = i2;
    lastBeatPosition = pos;
    if (!(lastPolyBeatIndex == -2 && m != 1 && (j1 == m - 1 || j2 < 0)))
        lastPolyBeatIndex = j2;
    lastPolyBeatPosition = ppos;

    // A newly reached sequence item, or a tempo the read-out does not show yet.
    if (sequenceMode || config.automateMetroPreset.usetempo)
    {
        const int playing = metronome->currentSequenceIndex.load(),
                  requested = metronome->requestedSequenceIndex.load();
        const bool pending = metronome->sequenceChangePending.load() || requested != playing;
        const int entry = metronome->meterEntryIndex.load();
        if (forceRefresh ||
            (running && (playing != lastSequenceIndex || pending != lastChangePending ||
                         countIn != lastCountInPlaying || requested != lastRequestedIndex ||
                         std::abs (tempo - lastTempo) > tempoTolerance || entry != lastMeterEntryIndex)))
        {
            updateButtons (false);
            lastSequenceIndex = playing;
            lastChangePending = pending;
            lastCountInPlaying = countIn;
            lastRequestedIndex = requested;
            lastMeterEntryIndex = entry;
            lastBarNumber = metronome->barNumber.load();
            if (sequenceMode)
                copySequenceItemToSettings (*metronome, countIn);
        }
    }

    updateBarLabel (*metronome, running, sequenceMode);
    if (running && sequenceMode)
        presetsView->updateProgress();
    if (bridge != nullptr)
        bridge->updateCountInView();

    // The end of the run, or of an exercise that stops the metronome with it.
    if (running && bridge != nullptr)
    {
        const auto* drone = state.droneSequencer;
        const bool exerciseDone = drone != nullptr && drone->finished.load() && drone->stopMetronomeAtEnd.load() &&
                                  !metronome->loopSequence.load();
        if (metronome->runFinished.load() || exerciseDone)
        {
            bridge->setMetronomeEnabled (false, 0);
            bridge->runFinishedBroadcaster.sendChangeMessage();
            state.metronomeBroadcaster.sendChangeMessage();
        }
    }
    if (!isQuickMetronome && bridge != nullptr)
        bridge->updateKeyFromDroneSequencer();

    if (tapStatCircleShown)
    {
        setAlphaIfChanged (*barLabel, 0.0f);
        setAlphaIfChanged (*elapsedTimeLabel, 0.0f);
    }
}

void MetronomePage::updateElapsedTimeLabel (bool running, bool sequenceMode, bool itemTimeLimit, double runSeconds,
                                            double itemSeconds)
{
    const auto text = [] (double s) { return ActionBridge::durationToString (s, false, false); };

    // The session's time is a query of the statistics: the stopped page ticks fifty
    // times a second, so it is read again only now and then, and at once when the
    // metronome starts or stops.
    const auto sessionSeconds = [&]
    {
        const double now = secondsClock();
        if (!sessionMetRead || running || running != sessionMetReadRunning ||
            now - sessionMetReadAt >= Times::sessionTimeReread || now < sessionMetReadAt)
        {
            const auto* bridge = AppState::getInstance()->actionBridge;
            sessionMetSeconds = bridge != nullptr ? bridge->getCurrentSessionMetDuration() : 0.0;
            sessionMetReadAt = now;
            sessionMetReadRunning = running;
            sessionMetRead = true;
        }
        return sessionMetSeconds;
    };

    int kind = 0;
    double first = runSeconds, second = 0.0;
    float alpha = 1.0f;
    if (sequenceMode && itemTimeLimit)
    {
        kind = 1;
        first = itemSeconds;
        second = runSeconds;
        alpha = running ? 1.0f : stoppedItemAlpha;
    }
    else if (!running)
    {
        kind = 2;
        second = sessionSeconds();
        alpha = stoppedRunAlpha;
    }
    if (!(runSeconds > 0.0))
        alpha = 0.0f;

    // The text is built only from what differs: stopped, nothing does.
    if (kind != elapsedShownKind || first != elapsedShownFirst || second != elapsedShownSecond)
    {
        const auto shown = kind == 0 ? text (first) : text (first) + " / " + text (second);
        if (elapsedTimeLabel->getText() != shown)
            elapsedTimeLabel->setText (shown, juce::dontSendNotification);
        elapsedShownKind = kind;
        elapsedShownFirst = first;
        elapsedShownSecond = second;
    }
    setAlphaIfChanged (*elapsedTimeLabel, alpha);
}

void MetronomePage::updateBarLabel (const KavoAudio::Metronome& metronome, bool running, bool sequenceMode)
{
    auto* group = AppState::getInstance()->config.getCurrentMetronomeGroup();
    if (group == nullptr)
        return;
    const auto& preset = group->getPreset (running ? lastSequenceIndex : metronome.requestedSequenceIndex.load());
    const int bar = sequenceMode && !running ? (int)preset.startBar : metronome.barNumber.load();
    if (bar == lastShownBar)
        return;
    if (sequenceMode)
    {
        const int measure = running ? (int)metronome.itemStartBar.load() + bar - 1 : bar;
        barLabel->setText (preset.issubset ? juce::String::formatted ("#%d-%d M:%d", preset.presetNumber,
                                                                      preset.presetSubIndex, measure)
                                           : juce::String::formatted ("#%d M:%d", preset.presetNumber, measure),
                           juce::dontSendNotification);
        setAlphaIfChanged (*barLabel, 1.0f);
    }
    else if (bar > 0)
    {
        barLabel->setText (juce::String (bar), juce::dontSendNotification);
    }
    lastShownBar = bar;
}

void MetronomePage::feedAnimatedDisplay (const KavoAudio::Metronome& metronome, bool running, bool countIn,
                                         double tempo, double pos, int shownBeat, int beats, double elapsed)
{
    if (animatedDisplay == nullptr)
        return;
    auto& display = *animatedDisplay;
    const auto& assistant = AppState::getInstance()->config.getActiveAutomatePreset();
    if (!running && display.idle && !assistant.overrideDuration)
        return;

    display.setIdle (!running);
    const int subdivisions = metronome.subdivisions.load();
    if (display.subdivisions != subdivisions)
        display.setSubdivisions (subdivisions);
    if (display.tempo != tempo)
        display.setTempo (tempo);

    // With a beat scale above 1 the display swings once per beat group.
    double dpos = pos;
    if (metronome.beatScale.load() > 1.0 && !countIn)
    {
        const int beat = shownBeat >= 0 ? shownBeat : HeardBeat::index (pos, beats);
        int start = 0, end = beats;
        for (int s : metronome.getCurrentGroupStarts())
        {
            if (s <= beat)
                start = s;
            else
            {
                end = s;
                break;
            }
        }
        if (end > start)
            dpos = (pos - start) / (end - start);
    }

    // The practice timer redraws only when one of its shown whole numbers moves.
    auto& panel = display.timerPanel;
    if (panel.active)
    {
        const auto shown = [&]
        {
            return std::array<double, 4>{ std::floor (panel.elapsed), std::floor (panel.position),
                                          std::ceil (panel.targetSeconds - panel.elapsed),
                                          std::ceil (panel.targetBeats - panel.position) };
        };
        const auto before = shown();
        panel.elapsed = elapsed;
        panel.position = dpos;
        panel.remaining = panel.targetSeconds - elapsed;
        if (shown() != before)
        {
            panel.elapsedSeconds = (int)std::floor (elapsed);
            panel.remainingSeconds = (int)std::ceil (panel.remaining);
            panel.refresh();
        }
    }
    display.setBeatPhase ((float)fraction (dpos));
}
