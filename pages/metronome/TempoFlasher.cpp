#include "pages/metronome/TempoFlasher.h"

#include "engine/Metronome.h"
#include "state/AppState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
/** Meters whose beats fall into groups: while the beat unit is larger than the
    meter's note (beat scale above 1), only the beats that start a group flash. */
struct GroupAccentRule
{
    int meterCode;
    bool everyThirdBeat;
    std::uint64_t beats; // bit n: beat n may flash
};

constexpr std::uint64_t beatBits (std::initializer_list<int> beats)
{
    std::uint64_t bits = 0;
    for (int b : beats)
        bits |= std::uint64_t{ 1 } << b;
    return bits;
}

constexpr GroupAccentRule groupAccentRules[] = {
    { 300, true, 0 },
    { 301, true, 0 },
    { 302, true, 0 },
    { 303, true, 0 },
    { 400, false, beatBits ({ 0, 3 }) },
    { 401, false, beatBits ({ 0, 2 }) },
    { 402, false, beatBits ({ 0, 3, 5 }) },
    { 403, false, beatBits ({ 0, 2, 4 }) },
    { 404, false, beatBits ({ 0, 2, 5 }) },
};

bool groupMayFlash (int meterCode, int beat)
{
    for (const auto& rule : groupAccentRules)
        if (rule.meterCode == meterCode)
            return rule.everyThirdBeat ? beat % 3 == 0 : (beat < 64 && ((rule.beats >> beat) & 1u) != 0);
    return true;
}

constexpr double flashShareOfBeat = 0.3;
} // namespace

TempoFlasher::TempoFlasher()
    : readController (MetronomeOutputState::readRegistered)
    , clock ([] { return juce::Time::getApproximateMillisecondCounter(); })
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

TempoFlasher::~TempoFlasher()
{
    stopTimer();
}

void TempoFlasher::setActive (bool shouldBeActive)
{
    active = shouldBeActive;
    if (shouldBeActive && AppState::getInstance()->config.metro_visual_beat)
    {
        startTimer (tickMs);
    }
    else
    {
        beatFlash = accentFlash = false;
        flashEndMs = 0;
        stopTimer();
    }
    repaint();
}

void TempoFlasher::updateFlashing()
{
    const auto& config = AppState::getInstance()->config;
    flashBarsOnlyCopy = config.metro_visual_bar;
    setActive (config.metro_visual_beat && readController().metronomeEnabled);
    repaint();
}

void TempoFlasher::updateVisualMetro()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    const auto* metronome = state.metronome;
    if (!config.metro_visual_beat || metronome == nullptr)
        return;
    const auto controller = readController();
    if (!controller.audioOutputOpen)
        return;

    // The engine's beat is what the bar position counts; before its first run it
    // has published none.
    const double sampleRate = metronome->sampleRate.load(), samplesPerBeat = metronome->samplesPerBeat.load();
    if (!(sampleRate > 0.0 && samplesPerBeat > 0.0))
        return;

    if (flashEndMs != 0 && (juce::int32) (clock() - flashEndMs) >= 0) // wraps with the counter
    {
        beatFlash = accentFlash = false;
        flashEndMs = 0;
        repaint();
        return;
    }

    int count = config.currentBeatsPerBar;
    if (metronome->running.load())
        count = metronome->countInEnabled.load() && metronome->countingIn.load() ? metronome->countInBeatsPerBar.load()
                                                                                 : metronome->beatsPerBar.load();

    // Beats counted from 0 at the bar start, each as long as the engine's beat, or
    // three of them under a triplet subdivision.
    double elapsed = metronome->beatsPerBar.load() * (1.0 - metronome->barPhase.load());
    double samplesPerCountedBeat = samplesPerBeat;
    if (HeardBeat::isTripletSubdivision (config.metro_subdiv_code))
    {
        count /= HeardBeat::engineBeatsPerTriplet;
        elapsed /= HeardBeat::engineBeatsPerTriplet;
        samplesPerCountedBeat *= HeardBeat::engineBeatsPerTriplet;
    }
    const double beatLength = samplesPerCountedBeat / sampleRate; // seconds
    const int beatsInBar = count >= 2 ? count : 1;

    // The very first tick has no latency to go by yet.
    const double latency = controller.compensatedLatencySeconds();
    const double delaySeconds = config.avsync_offset + (lastBeat != -2 ? latency : 0.0);
    const double position = HeardBeat::position (elapsed, delaySeconds / beatLength, beatsInBar);
    const int beat = HeardBeat::index (position, beatsInBar);

    // With one beat per bar the beat is always 0: a new one shows as the position
    // falling back at the bar's wrap.
    if (beat == lastBeat && (count > 1 || position > lastPosition))
    {
        lastPosition = position;
        return;
    }

    bool eligible = !(metronome->beatRandomlySilenced.load() || metronome->barSilenced.load());
    if (metronome->beatScale.load() > 1.0 && !groupMayFlash (config.metro_meter_code, beat))
        eligible = false;
    if (beat == 0)
        barStartPending = true;
    const auto silent = metronome->getCurrentSilentBeats (0);
    const bool muted = std::find (silent.begin(), silent.end(), beat) != silent.end();

    if (eligible && !muted)
    {
        // The first beat that flashes in a bar carries its accent, even when beat 0 itself is silent.
        const bool accent = config.getCurrentMetronomeGroup()->accent_allowed && barStartPending;
        accentFlash = accent;
        beatFlash = !accent;
        updateFlashing();
        repaint();
        flashEndMs = clock() + (juce::uint32) (int)(beatLength * flashShareOfBeat * 1000.0);
        if (flashEndMs == 0)
            flashEndMs = 1; // 0 means no flash
        barStartPending = false;
    }

    lastBeat = beat;
    lastPosition = position;
}

void TempoFlasher::paint (juce::Graphics& g)
{
    if (accentFlash)
        g.fillAll (accentColour);
    else if (beatFlash && !flashBarsOnlyCopy)
        g.fillAll (beatColour);
}
