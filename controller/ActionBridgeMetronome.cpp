// Metronome control: start and stop, sequence mode, tempo and master tempo scale,
// tap tempo, the polyrhythm mixes and following the drone sequencer's key.
#include "controller/ActionBridge.h"
#include "engine/DroneSequencer.h"
#include "engine/HostTime.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "state/AppState.h"
#include "state/StatsManager.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
/** Metronome presets that change the tempo by themselves: while one of them plays in
    the group's sequence, a tapped tempo scales the whole sequence. */
bool groupHasTempoProgramme (const MetronomePresetGroup& group)
{
    // An empty group answers false, so a tap there sets the plain tempo.
    return std::any_of (group.presets.begin(), group.presets.end(), [] (const auto& p) { return p.usetempo; });
}

// Serves as the timestamp of a practice record. The length of a run is measured on the host clock
// instead, because the wall clock can be adjusted while the metronome plays.
double wallClockSeconds()
{
    return (double)juce::Time::currentTimeMillis() * 0.001;
}
} // namespace

// A start clears the counters, installs either the assistant's item or the group's sequence, sets
// the limits and only then requests playback, so the engine finds everything in place. A stop
// writes the practice record first and then puts back what the run replaced. The two unnamed
// parameters have no effect.
void ActionBridge::setMetronomeEnabled (bool on, int forceSequence, int, bool)
{
    auto* state = AppState::getInstance();
    auto* metronome = state->metronome;
    if (metronome == nullptr)
        return;
    auto& config = state->config;
    auto& assistant = config.getActiveAutomatePreset();

    if (on)
    {
        metronome->resetCountInPosition.store (0);
        metronome->resetBar.store (0);
        metronome->resetBeat.store (0.0);
        // A counter of -1 survives installLiveMetroState, which only lowers counters to the new
        // bar counts.
        metronome->barSilenceAudibleCounter.store (-1);
        metronome->barSilenceSilentCounter.store (-1);
        // Hook (Ableton Link): the session's beat while it is active, else 0.
        metronome->externalBeatPhase.store (0.0);
        metronome->resetPositionRequest.store (true);
        metronome->resetPhaseRequest.store (true);

        configMetroCountFromSettings();
        configMetroCountInFromSettings();

        // A forced sequence takes this branch even with auto-advance on.
        if (forceSequence != 0 || !config.metroAutoAdvance)
        {
            // With none of the three conditions met this is false: no item is configured, sequence
            // mode goes off and the tempo scale returns to 1.0, so the live pattern plays.
            const bool assistantItem = assistant.usetempo || forceSequence != 0 || assistant.overrideDuration;
            configureAutomatePresetSequenceItem (assistantItem, assistantItem, assistantItem && forceSequence != 0);
            setMetronomeSequenceActive (assistantItem, assistantItem);
        }
        else
        {
            // Auto-advance starts at startSequenceIndex, not at the item where the last run ended.
            configureAutomatePresetSequenceItem (false, false, false);
            setMetronomeSequenceIndex (metronome->startSequenceIndex.load());
            if (auto* group = config.getCurrentMetronomeGroup())
                setDroneForSequence (group->drone_enabled);
        }

        const bool limited = assistant.overrideDuration;
        // At most one of the two limits is set, the other is written as 0. With overrideDuration
        // on and a time limit of 300 chosen, the pair is 300.0 and 0 bars; without
        // overrideDuration both are 0, which also clears the limits of an earlier run.
        metronome->overallTimeLimit.store (limited && assistant.useOverallTimeLimit ? assistant.overallTimeLimit : 0.0);
        metronome->overallBarLimit.store (limited && !assistant.useOverallTimeLimit ? assistant.overallBarLimit : 0);

        // The wall time says when the run began, the host time how long it lasted. A wall time
        // above 0 is also the mark that a run is under way, which the stop branch tests.
        metronomeStartWallTime = wallClockSeconds();
        metronomeStartHostTime = KavoAudio::get_current_host_time_secs();

        // With a callback the start is only requested here and enabled is not written, which is
        // why isMetronomeEnabled also looks at startRequest.
        if (utilityCallback != nullptr)
            utilityCallback->requestStart();
        else
            metronome->enabled.store (true);
    }
    else
    {
        // A stop with no start before it, as when the metronome mode is switched while nothing
        // plays, finds 0 here and records nothing.
        if (metronomeStartWallTime > 0.0 && state->statsManager != nullptr)
        {
            KavoAudio::MetStatsInfo record;
            record.timestamp = metronomeStartWallTime;
            record.duration = (float)(KavoAudio::get_current_host_time_secs() - metronomeStartHostTime);
            // Tempo, meter and subdivision are those in the settings at the stop, not at the
            // start; changes made during the run are not recorded separately.
            record.tempo = config.tempo;
            if (state->meterSubdivInfo != nullptr)
                record.meterText = state->meterSubdivInfo->meterStringForCode (config.metro_meter_code);
            record.meterCode = config.metro_meter_code;
            record.subdivCode = config.metro_subdiv_code;
            record.autoAdvance = config.metroAutoAdvance;
            state->statsManager->pushMetStats (record); // a full queue drops the record
        }
        // Cleared so that a second stop does not record the same run again.
        metronomeStartWallTime = 0.0;
        metronomeStartHostTime = 0.0;

        if (utilityCallback != nullptr)
            utilityCallback->stopMetronome();
        else
            metronome->enabled.store (false);

        auto* group = config.getCurrentMetronomeGroup();
        if (config.metroAutoAdvance)
        {
            // A negative rangeStart means that no range is chosen; the preset reached at the stop
            // then stays loaded.
            if (group != nullptr && group->rangeStart >= 0)
            {
                loadMetronomePresetWithIndex (group->rangeStart);
                setMetronomeSequenceIndex (group->rangeStart);
            }
        }
        else if (assistantFromStart || assistant.usetempo)
        {
            // The flag is cleared after the call because configMetroFromSettings hands it on if it
            // has to rebuild the assistant's item.
            if (assistantFromStart)
            {
                configMetroFromSettings();
                assistantFromStart = false;
            }
            configureAutomatePresetSequenceItem (false, false, false);
            setMetronomeSequenceActive (false, false);
        }
    }

    metronomeViewsRefresh.start (500);
}

bool ActionBridge::isMetronomeEnabled() const
{
    const auto* metronome = AppState::getInstance()->metronome;
    if (metronome == nullptr)
        return false;
    // A start that is still pending counts as on, so a caller that toggles the metronome in that
    // moment stops it instead of requesting a second start.
    return metronome->enabled.load() || (utilityCallback != nullptr && utilityCallback->startRequest.load());
}

// Passes the current preset's tempo ratio and the hold flag to the engine and switches sequence
// mode. The drone sequencer gets droneSequenceActive from the settings, so setDroneForSequence has
// to run before this if that value is to change.
void ActionBridge::setMetronomeSequenceActive (bool active, bool hold)
{
    auto* state = AppState::getInstance();
    auto* metronome = state->metronome;
    if (metronome == nullptr)
        return;

    // Outside sequence mode the scale must be neutral, or the ratio of the last preset would still
    // bend the plain tempo.
    double scale = 1.0;
    if (active)
        if (auto* group = state->config.getCurrentMetronomeGroup())
            scale = group->getPreset (metronome->currentSequenceIndex.load()).tempo_adjust_ratio;
    metronome->sequenceTempoScale.store (scale);
    metronome->tempoChanged.store (true);
    if (state->droneSequencer != nullptr)
        state->droneSequencer->sequenceActive.store (state->config.droneSequenceActive);
    metronome->holdItem.store (hold);
    // Stored last, so that a thread which sees the mode go on also sees the scale and hold flag
    // that belong to it.
    metronome->sequenceMode.store (active);
}

// Sets the tempo in the engine, in the settings and for Link, then refreshes what depends on it.
// The second parameter is unused. Writing the test as !(bpm > 0.0) turns away an undefined value
// as well as zero and negative ones.
void ActionBridge::setTempo (double bpm, double)
{
    auto* state = AppState::getInstance();
    auto* metronome = state->metronome;
    // An infinite or undefined tempo would reach the settings file and every view.
    if (metronome == nullptr || !(bpm > 0.0) || !std::isfinite (bpm))
        return;
    auto& config = state->config;

    metronome->tempo.store (bpm);
    metronome->tempoChanged.store (true);
    const double previous = config.tempo;
    config.tempo = bpm;
    linkRequestedTempo = bpm; // the Link step pushes it into the session

    // Eighth meters count only their group starts above countInFastTempo, so the
    // counting changes when the tempo crosses it.
    const auto* group = config.getCurrentMetronomeGroup();
    // A tempo equal to the limit belongs to the slow side. If the limit were 120, going from 118
    // to 120 would not cross it, while 118 to 126 would.
    const bool crossed = (previous <= MVConfig::countInFastTempo) != (bpm <= MVConfig::countInFastTempo);
    // A stopped metronome needs nothing here, since setMetronomeEnabled configures the count at
    // every start.
    if (crossed && metronome->enabled.load() && group != nullptr && group->metro_use_count)
    {
        configMetroCountFromSettings();
    }
    if (config.metroAutoAdvance)
    {
        // Runs after config.tempo has its new value, so the sequence is not rebuilt while the
        // settings hold the old one.
        updateAllMetronomeSequenceItems();
    }
}

// Stores a tempo ratio in one or more presets of the group, rebuilds the sequence items concerned
// and applies the ratio to the playing tempo at once. A ratio that is zero, negative, infinite or
// undefined changes nothing.
void ActionBridge::setMasterTempoScale (double scale, bool)
{
    auto* state = AppState::getInstance();
    auto* metronome = state->metronome;
    auto* group = state->config.getCurrentMetronomeGroup();
    if (metronome == nullptr || group == nullptr || !(scale > 0.0) || !std::isfinite (scale))
        return;

    // Mode 0 writes the ratio to the current preset, mode 1 to the presets of the chosen range and
    // any other value to the whole group.
    switch (state->config.tempo_adjust_commit_mode)
    {
    case 0:
    {
        const int index = metronome->currentSequenceIndex.load();
        group->getPreset (index).tempo_adjust_ratio = scale;
        updateMetronomeSequenceItems (index, 1);
        break;
    }
    case 1:
    {
        const int first = group->rangeStart;
        if (first < 0 || first >= group->getNumPresets())
            break;
        // A negative rangeEnd means up to the last preset, and one past the end is cut back. With
        // 8 presets and rangeStart 2, a rangeEnd of -1 or 20 gives presets 2 to 7, so 6 items are
        // updated.
        const int last =
            group->rangeEnd < 0 ? group->getNumPresets() - 1 : std::min (group->rangeEnd, group->getNumPresets() - 1);
        for (int i = first; i <= last; ++i)
            group->presets[(size_t)i].tempo_adjust_ratio = scale;
        updateMetronomeSequenceItems (first, last - first + 1);
        break;
    }
    default:
        for (auto& preset : group->presets)
            preset.tempo_adjust_ratio = scale;
        updateAllMetronomeSequenceItems();
        break;
    }
    metronome->sequenceTempoScale.store (scale);
    metronome->tempoChanged.store (true);
}

void ActionBridge::tapTempoAction()
{
    auto* state = AppState::getInstance();
    auto* metronome = state->metronome;
    if (metronome == nullptr)
        return;
    auto& config = state->config;
    // Read before the tap is applied: setTempo or the master scale below changes the tempo, and
    // both the scale and the relative deviation need the one heard while tapping.
    const double before = metronome->currentTempo.load();

    // A tap that gives no measurement ends here, without a message to the views. A measured tap
    // sends one even when it is not yet due to update the tempo.
    const auto tap = tapTempo->tap (tapTempoClock(), before, config.tap_tempo_average, config.tap_tempo_update_every);
    if (!tap.measured)
        return;

    if (tap.update)
    {
        if (!config.tap_tempo_measure_only)
        {
            const auto* group = config.getCurrentMetronomeGroup();
            // Setting a plain tempo would not suit a sequence that moves its own tempo, so the tap
            // becomes a bounded scale relative to the tempo before it.
            if (config.metroAutoAdvance && group != nullptr && groupHasTempoProgramme (*group))
                setMasterTempoScale (TapTempoState::boundedScale (tap.tempo, before));
            else
                setTempo (tap.tempo);
        }
        // The deviation is published in measure-only mode too. A deviation of 2.5 at a tempo of
        // 100 is shown as 3 and as a relative 0.025; without a positive tempo the relative value
        // is 0.
        metronome->tapDeviation.store ((int)std::lround (tap.deviation));
        metronome->tapRelativeDeviation.store (before > 0.0 ? (float)(tap.deviation / before) : 0.0f);
        metronome->tapDisplay.store (true);
        if (config.tap_tempo_show_circle)
        {
            const auto c = tapTempo->getCircle();
            metronome->tapSteadyShare.store (c.steadyShare);
            metronome->tapNearShare.store (c.nearShare);
            metronome->tapFarShare.store (c.farShare);
            metronome->tapFasterMeanDeviation.store (c.fasterMeanDeviation);
            metronome->tapSlowerMeanDeviation.store (c.slowerMeanDeviation);
            metronome->tapFasterCount.store (c.fasterCount);
            metronome->tapSlowerCount.store (c.slowerCount);
            // Set after the shares and counts, so a reader that sees the flag finds them filled
            // in.
            metronome->tapCircle.store (true);
        }
    }
    state->tapTempoBroadcaster.sendChangeMessage();
}

void ActionBridge::updateMetronomeViews()
{
    AppState::getInstance()->metronomeBroadcaster.sendChangeMessage();
}

namespace
{
/** Stores a layer mix (0 layer A .. 1 layer B) and gives the engine the mix itself
    while both layers sound (mode -1), else all of layer B (mode 1) or of A (mode 0). */
void setPolyrhythmMix (float& setting, int mode, float mix, std::atomic<float>* engine)
{
    // An undefined value would pass through clamp unchanged, so it is replaced by the even mix of
    // 0.5 first. With mode 0 and a mix of 0.7 the setting keeps 0.7 while the engine gets 0.0, so
    // the chosen mix is still there when mode -1 returns.
    setting = std::clamp (std::isfinite (mix) ? mix : 0.5f, 0.0f, 1.0f);
    if (engine != nullptr)
        engine->store (mode == -1 ? setting : (mode != 0 ? 1.0f : 0.0f));
}
} // namespace

void ActionBridge::adjustPolyBeatMix (float mix)
{
    auto* state = AppState::getInstance();
    auto& config = state->config;
    setPolyrhythmMix (config.polybeat_mix, config.polybeat_mix_mode, mix,
                      state->metronome != nullptr ? &state->metronome->polyBeatMix : nullptr);
}

void ActionBridge::adjustPolySubdivMix (float mix)
{
    auto* state = AppState::getInstance();
    auto& config = state->config;
    setPolyrhythmMix (config.polysubdiv_mix, config.polysubdiv_mix_mode, mix,
                      state->metronome != nullptr ? &state->metronome->polySubdivMix : nullptr);
}

// Copies the drone sequencer's key and temperament into the settings while both the sequence and
// the metronome run. A key_note of 57 has pitch class 9; when the sequencer moves to key 0 the
// difference is -9 and key_note becomes 48, with any fractional part kept.
void ActionBridge::updateKeyFromDroneSequencer()
{
    auto* state = AppState::getInstance();
    const auto* sequencer = state->droneSequencer;
    if (sequencer == nullptr || state->metronome == nullptr || !sequencer->sequenceActive.load() ||
        !state->metronome->enabled.load())
        return;
    auto& config = state->config;

    // The second modulo brings negative keys into 0 to 11: -1 becomes 11.
    const int key = ((sequencer->currentKey.load() % 12) + 12) % 12;
    // Rounding down before the cast matters below zero: -0.5 gives -1 and so class 11, where a
    // bare cast would give 0.
    const int settingsKey = ((int)std::floor (config.key_note) % 12 + 12) % 12;
    const bool custom = sequencer->useCustomTemperament.load();
    const bool sharp = sequencer->currentKeySharp.load();
    const bool minor = sequencer->currentKeyMinor.load();
    // Leaving when nothing differs keeps repeated calls from retriggering the sounding notes.
    if (key == settingsKey && custom == config.use_custom_temperament && sharp == config.key_note_sharp &&
        minor == config.key_note_minor)
        return;

    // The key keeps its octave; only its pitch class moves.
    config.key_note += (float)(key - settingsKey);
    config.use_custom_temperament = custom;
    config.key_note_sharp = sharp;
    config.key_note_minor = minor;
    // None of these calls is given the key, so the settings must be complete before them.
    sendKeyToDetectors();
    updatedReferenceFreq();
    retriggerActiveNotes (0.0f);
    state->tuningBroadcaster.sendChangeMessage();
}

namespace
{
/** The words a count-in may say in place of a number, by index from 500. */
constexpr std::array<const char*, 13> countInWords{ "breathe", "up",   "down",  "left", "right", "in",  "out",
                                                    "set",     "rest", "ready", "go",   "start", "stop" };

constexpr float countTextHeight = 65.0f; // points

// The default value, an empty text at full height, is what the panel gets when there is nothing to
// show.
struct CountText
{
    juce::String text;
    float height = countTextHeight;
};

/** What the panel shows for one count descriptor: the counted number (its accent
    marks taken off) or the word upper-cased, a long word smaller so that it fits
    the panel's width; nothing for a click without a voice. */
CountText countTextFor (int descriptor, int width)
{
    // The sign plays no part in the text. A descriptor of -203 becomes 203 and then 3, and 504
    // gives the word RIGHT.
    int m = std::abs (descriptor);
    if (m >= 500 && m <= 512)
    {
        const juce::String word = juce::String (countInWords[(size_t)(m - 500)]).toUpperCase();
        // RIGHT on a panel 200 wide gets 200 * 1.5 / 5 = 60 points; on a wider panel the height
        // stops at 65. Words of up to three letters keep the full height at any width.
        const float fit = (float)width * 1.5f / (float)word.length();
        return { word, word.length() > 3 ? std::min (countTextHeight, fit) : countTextHeight };
    }
    // Exactly 100, 200 or 300 leaves 0 and so shows nothing; 400 to 499 are not reduced.
    if (m >= 100 && m < 400)
        m %= 100;
    if (m >= 1 && m <= 499)
        return { juce::String (m), countTextHeight };
    return {};
}
} // namespace

// Brings the overlay in line with the engine's count-in each time it is called; the text is
// rebuilt only when the beat has changed.
void ActionBridge::updateCountInView()
{
    auto* state = AppState::getInstance();
    auto* overlay =
        state->mainComponentServices != nullptr ? state->mainComponentServices->getCountInOverlay() : nullptr;
    const auto* m = state->metronome;
    if (overlay == nullptr || m == nullptr)
        return;

    // The end of a count-in also clears dismissed, so an overlay closed during one count-in
    // appears again at the next.
    if (!(state->config.showVisualCountIn && m->running.load() && m->countingIn.load()))
    {
        overlay->setShown (false);
        overlay->dismissed = false;
        return;
    }

    const int beat = m->countInPosition.load();
    const int perBar = m->countInBeatsPerBar.load();
    const int kind = m->countInKind.load();
    if (beat != overlay->lastShownBeat)
    {
        int index = beat - 1;
        // Kind 0 repeats the same descriptors in every bar: with 4 beats per bar, beat 6 has index
        // 5 and shows descriptor 1. The other kinds run through their descriptors without
        // wrapping.
        if (kind == 0 && perBar > 0)
            index = ((index % perBar) + perBar) % perBar;
        const auto count =
            index >= 0 ? countTextFor (m->getCountInDisplayDescriptor (index), overlay->getWidth()) : CountText{};
        overlay->setCount (count.text, count.height);
        overlay->lastShownBeat = beat;
    }

    // The length comes in the unit of the kind. Two bars of 4 make 8, so beat 6 puts the progress
    // at 0.75; a total of 0 leaves it at 0.
    const int total = kind == 0   ? m->countInBars.load() * perBar
                      : kind == 1 ? m->countInBeats.load()
                                  : m->countInEighths.load();
    overlay->setProgress (total > 0 ? std::clamp ((float)beat / (float)total, 0.0f, 1.0f) : 0.0f);
    // A dismissed overlay still receives its text and progress but stays hidden until this
    // count-in is over.
    if (!overlay->dismissed)
        overlay->setShown (true);
}
