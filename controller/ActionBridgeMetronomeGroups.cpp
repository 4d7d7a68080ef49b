// Metronome preset groups and presets made current, the settings installed in the
// metronome, and the switch between the advanced and the simple metronome.
#include "controller/ActionBridge.h"
#include "controller/MeterSubdivSetup.h"
#include "controller/MetroItemBuilder.h"
#include "controller/MetronomePresetTempo.h"
#include "controller/MetronomeSoundSelection.h"
#include "engine/DroneSequencer.h"
#include "engine/Metronome.h"
#include "engine/SampleSetManager.h"
#include "state/AppState.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Visits the polyrhythm switches, mixes and mix modes as (setting, preset field)
    pairs, so that copies either way name each pair once. */
template <typename Config, typename Preset, typename Visit>
void forPolyrhythmSwitches (Config& config, Preset& preset, Visit visit)
{
    // The visitor decides the direction: loadMetronomePresetWithIndex copies from preset to
    // settings, configMetroFromSettings from settings to preset. A new switch added here is
    // carried both ways.
    visit (config.polybeat_enabled, preset.usePolybeat);
    visit (config.polysubdiv_enabled, preset.usePolysubdiv);
    visit (config.polybeat_mix, preset.poly_beat_mix);
    visit (config.polysubdiv_mix, preset.poly_subdiv_mix);
    visit (config.polybeat_mix_mode, preset.poly_beat_mixmod);
    visit (config.polysubdiv_mix_mode, preset.poly_subdiv_mixmod);
}
} // namespace

// Loads the sample sets that the group names and the engine does not yet hold. It needs both the
// metronome and the sample set manager and otherwise leaves every slot alone.
void ActionBridge::loadMetronomeGroupSounds (const MetronomePresetGroup& group)
{
    auto* state = AppState::getInstance();
    auto* metronome = state->metronome;
    if (metronome == nullptr || state->sampleSetManager == nullptr)
        return;
    namespace Categories = KavoAudio::SampleSetCategories;
    using KavoAudio::Metronome;

    // A set of another kind (a voice named as a click) leaves its slot as it is; a
    // set already loaded is not read again.
    const auto sounds = MetronomeSoundSelection::forGroup (group, *state->sampleSetManager);
    for (const auto& slotSet : sounds.slotSets)
    {
        // The pool has one slot fewer than a long list: its last slot takes the rest
        // of the list in turn, and keeps the last of them.
        const int slot = std::min (slotSet.slot, Metronome::numSampleSetSlots - 1);
        if (slotSet.info.category == Categories::metronome && slotSet.info.name != metronome->getSampleSetName (slot))
            metronome->loadSampleSet (slotSet.info, slot);
    }
    // Held to the engine's maximum, however many sets the group lists.
    metronome->setRandomSampleSetSize (std::min (sounds.randomSetCount, Metronome::maxRandomSampleSets));

    // A group that names no count set, or no word set below, keeps the one already loaded.
    if (const auto& count = sounds.countSet;
        count && count->category == Categories::metronomeCount && count->name != metronome->getCountSampleSetName())
        metronome->loadCountSampleSet (*count);
    if (const auto& words = sounds.wordSet;
        words && words->category == Categories::metronomeWords && words->name != metronome->getWordSampleSetName())
        metronome->loadWordSampleSet (*words);
}

// Makes a group current and installs its sounds, switches and sequence. An index out of range
// leaves current_met_group alone but still installs whichever group the settings then give;
// switchToMetronomeModeBasic relies on this by passing -1.
void ActionBridge::setCurrentMetronomeGroup (int index)
{
    auto* state = AppState::getInstance();
    auto& config = state->config;
    const int previous = config.current_met_group;
    if (index >= 0 && index < (int)config.metronomeGroups.size())
        config.current_met_group = index;
    // Done before the test for a group, so the counts are configured even when there is none.
    configMetroCountInFromSettings();
    configMetroCountFromSettings();

    auto* group = config.getCurrentMetronomeGroup();
    if (group == nullptr)
        return;
    loadMetronomeGroupSounds (*group);
    // The drone follows the group only under auto-advance; otherwise this switches the sequence
    // drone off.
    setDroneForSequence (config.metroAutoAdvance && group->drone_enabled);

    if (auto* metronome = state->metronome)
    {
        metronome->loopSequence.store (group->loop_presets);
        metronome->accentsAllowed.store (group->accent_allowed);
        metronome->subdivUsesBeatSound.store (group->subdiv_beat_sound);
        metronome->singleAccentSound.store (group->secondary_accent_primary);
        metronome->polyRandomSound.store (group->poly_random_sound);
        metronome->mainRandomSound.store (group->random_sound);
        metronome->randomSoundEveryBar.store (group->random_sound_everybar);
        metronome->randomSoundInOrder.store (group->random_sound_in_order);
    }

    updateAllMetronomeSequenceItems();
    // Installing the same group again keeps the position in the sequence; only a different index
    // goes back to the first preset.
    if (index != previous)
    {
        setMetronomeSequenceIndex (0);
    }
    state->metronomeBroadcaster.sendChangeMessage();
}

// Copies a preset into the working settings, chooses the tempo and then lets
// configMetroFromSettings turn the settings into what the engine plays. The masks and counts are
// written after the meter and subdivision setters, so the preset's own values stand whatever the
// setters leave behind.
void ActionBridge::loadMetronomePresetWithIndex (int index)
{
    auto* state = AppState::getInstance();
    auto& config = state->config;
    auto* group = config.getCurrentMetronomeGroup();
    if (group == nullptr)
        return;
    const auto& preset = group->getPreset (index); // the default preset when out of range
    const auto& entry = preset.meterMap.front();
    // A stored beat scale of 0 means the default for the entry's note base.
    const double scale =
        entry.beatscale != 0.0 ? entry.beatscale : MeterSubdivSetup::defaultBeatScaleForNoteBase (entry.notebase);

    setMetroMeterCode (entry.meter, false, scale, entry.notebase, false);
    setMetroSubdivisionCode (entry.subdiv, true, false);

    // With usemetbeats off the preset's masks are not used and 0 is stored for both layers.
    config.currentBeatMask = preset.usemetbeats ? entry.beatmask64 : 0;
    config.currentAccentMask = preset.usemetbeats ? entry.accentmask64 : 0;
    config.currentVoiceMask = entry.voicemask64;
    config.currentVoiceElements = entry.VoiceElements;
    // The preset's own voice accents count only when it uses the voice under auto-advance; in
    // other cases the voice takes the accents of the clicks set just above.
    config.currentVoiceAccentMask =
        preset.usevoice && config.metroAutoAdvance ? entry.voiceaccentmask : config.currentAccentMask;
    config.met_use_beats_only = entry.beatsonly;
    config.met_top_count = entry.topcount;
    config.met_note_base = entry.notebase;
    config.currentBarDuration = entry.bardur;
    // A reset still pending would make configMetroFromSettings ask for default masks in place of
    // the ones just loaded.
    config.resetAccentsPending = false;
    config.currentUseVoice = preset.usevoice;
    config.metro_beat_scale = scale;

    const auto& poly = preset.polyMeterMap.front();
    config.polymetercode = poly.meter;
    config.polybeats_per_bar = poly.topcount;
    config.polysubdiv_code = poly.subdiv;
    config.polybeatmask = preset.usemetbeats ? poly.beatmask64 : 0;
    config.polyaccentmask = preset.usemetbeats ? poly.accentmask64 : 0;
    forPolyrhythmSwitches (config, preset, [] (auto& setting, const auto& value) { setting = value; });

    // The preset's own tempo comes first. Without one, a tempo is carried over from the sequence,
    // but only under auto-advance and not when the preset runs a style 1 programme with a tempo
    // above 0. The beat scale and note base must already be set, as the carried tempo is worked
    // out from them.
    if (config.restore_preset_tempo)
    {
        if (const auto own = MetronomePresetTempo::ownTempo (preset))
            setTempo (*own);
        else if (!(preset.usetempo && preset.tempoMap.front().tempo > 0.0 &&
                   preset.tempoMap.front().tempo_style == 1) &&
                 config.metroAutoAdvance && MetronomePresetTempo::carriesTempo (*group, index))
            setTempo (MetronomePresetTempo::carriedTempo (*group, index, config.tempo, config.metro_beat_scale,
                                                          config.met_note_base));
    }

    // Comes after the tempo choice, so the live item is built with the tempo of this preset.
    configMetroFromSettings();
    if (preset.usedrone)
    {
        // The settings hold their own copy, so clearing passStartSet leaves the group's preset as
        // it was.
        config.currentDroneSequencePreset = preset.droneSequencePreset;
        config.currentDroneSequencePreset.passStartSet.clear();
        setDroneSequencerFromCurrent();
    }
}

// Turns the working settings into a temporary preset, merges in the assistant's tempo and silence
// options, converts the result to an engine item and writes the derived masks and beat scale back
// to the settings. The item is then installed, or the running assistant's item is rebuilt instead.
void ActionBridge::configMetroFromSettings()
{
    auto* state = AppState::getInstance();
    auto& config = state->config;

    // The settings as a preset: the current meter entry and polyrhythm.
    auto live = presetFromWorkingFields (config);
    // This reference into live is read again after the conversion, so nothing in between may
    // remove or move the first element of meterMap.
    auto& entry = live.meterMap.front();
    entry.voicemask64 = config.currentBeatMask;
    entry.voiceaccentmask = config.currentAccentMask;
    entry.applyDefaultMasks = config.resetAccentsPending;
    entry.beatscale = config.metro_beat_scale;
    auto& poly = live.polyMeterMap.front();
    poly.meter = config.polymetercode;
    poly.topcount = config.polybeats_per_bar;
    poly.beatsonly = true;
    poly.beatmask64 = config.polybeatmask;
    poly.accentmask64 = config.polyaccentmask;
    poly.subdiv = config.polysubdiv_code;
    forPolyrhythmSwitches (config, live, [] (const auto& setting, auto& value) { value = setting; });

    // The assistant preset in use follows the live meter unless it holds an
    // exercise's own meter map.
    auto& assistant = config.getActiveAutomatePreset();
    if (!exerciseItemActive)
    {
        auto& a = assistant.meterMap.front();
        a.subdiv = entry.subdiv;
        a.beatmask64 = entry.beatmask64;
        a.accentmask64 = entry.accentmask64;
        a.voicemask64 = entry.voicemask64;
        a.voiceaccentmask = entry.voiceaccentmask;
        a.meter = entry.meter;
        a.applyDefaultMasks = entry.applyDefaultMasks;
        a.beatsonly = entry.beatsonly;
        a.topcount = entry.topcount;
        a.notebase = entry.notebase;
        a.beatscale = entry.beatscale;
        assistant.polyMeterMap.front() = poly;
        forPolyrhythmSwitches (config, assistant, [] (const auto& setting, auto& value) { value = setting; });
    }
    // The stop rule and bar silence come from the assistant in every case, also while an exercise
    // holds its own meter.
    live.stop_on_tempo_limit = assistant.stop_on_tempo_limit;
    live.bar_silence_enabled = assistant.bar_silence_enabled;
    live.bar_silence_mode = assistant.bar_silence_mode;
    live.bar_silence_audible_bars = assistant.bar_silence_audible_bars;
    if (assistant.usetempo)
    {
        entry.barcount = assistant.meterMap.front().barcount;
        const auto& programme = assistant.tempoMap.front();
        // Style 2 restarts from the tempo now set: at 90, both starting_tempo and tempo become 90
        // and the assistant's limits bound the programme. Style 1 is taken over as it stands.
        if (programme.tempo_style == 2)
        {
            live.tempoMap.front() = programme;
            live.tempoMap.front().starting_tempo = config.tempo;
            live.tempoMap.front().tempo = config.tempo;
            live.minTempoLimit = assistant.minTempoLimit;
            live.maxTempoLimit = assistant.maxTempoLimit;
        }
        else if (programme.tempo_style == 1)
            live.tempoMap.front() = programme;
        // Needs the bar count and the programme set above, so it has to follow them.
        live.recomputeForAutomation();
    }
    else
    {
        // With the assistant's tempo off, style and transition are zeroed so that no tempo
        // programme is left in the live item.
        live.tempoMap.front().tempo_style = 0;
        live.tempoMap.front().transition = 0;
    }
    live.recomputeTotalBarBeatCount();

    KavoAudio::MetroState item;
    configMetroStateWithPreset (&item, &live);
    if (MetroItemBuilder::hasRelativeTempo (live))
        MetroItemBuilder::startRelativeTempo (item, live, config.tempo);

    // The working fields take back what the conversion derived; a beat scale equal to
    // the meter family's own is kept as 0, "the default".
    config.currentBeatMask = entry.beatmask64;
    config.currentAccentMask = entry.accentmask64;
    config.currentVoiceMask = entry.voicemask64;
    config.currentVoiceAccentMask = entry.voiceaccentmask;
    if (!item.meterItems.empty())
    {
        const auto& meter = item.meterItems.front();
        config.metro_subdiv = meter.subdivisions;
        // The beat displays count the beats the engine plays (a triplet grid's eighths).
        config.currentBeatsPerBar = meter.beatsPerBar;
        const bool dotted =
            MeterSubdivSetup::isEighthMeter (entry.meter) || MeterSubdivSetup::isTripletGridCode (entry.subdiv);
        // In an eighth meter a scale of 3.0 is stored as 0, while 1.0 stays 1.0; in a quarter
        // meter without a triplet grid it is the other way round. The small tolerance absorbs
        // rounding in the conversion.
        const double familyScale = dotted ? 3.0 : 1.0;
        config.metro_beat_scale = std::abs (meter.beatScale - familyScale) < 0.00001 ? 0.0 : meter.beatScale;
    }
    // The request for default masks holds for one pass. It is cleared after the conversion has
    // used it, or later edits of the accents would be overwritten each time.
    config.resetAccentsPending = false;
    if (const auto* group = config.getCurrentMetronomeGroup())
        MetroItemBuilder::applyCountInUnits (item, group->countIn, entry.meter);

    auto* metronome = state->metronome;
    // While the assistant's item is playing outside auto-advance, a change of settings has to
    // reach that item; replacing the live pattern would not alter what the sequence plays.
    if (metronome != nullptr && metronome->enabled.load() && !config.metroAutoAdvance &&
        metronome->assistantItem.load())
        configureAutomatePresetSequenceItem (true, false, assistantFromStart);
    else
        installLiveMetroState (item);
    // The counts come last, when the settings already hold the derived masks and beats per bar.
    configMetroCountFromSettings();
    configMetroCountInFromSettings();
}

// Hands the first main and second-layer meters of an item to the engine, along with tempo, limits
// and silence options. An item without meters changes nothing.
void ActionBridge::installLiveMetroState (const KavoAudio::MetroState& item)
{
    auto* metronome = AppState::getInstance()->metronome;
    if (metronome == nullptr || item.meterItems.empty())
        return;

    // A copy, so the correction of the scale does not reach the caller's item. A scale that is
    // zero, negative or undefined becomes 1.0.
    auto main = item.meterItems.front();
    if (!(main.beatScale > 0.0))
        main.beatScale = 1.0;
    // Without a second layer an empty item is passed, which replaces the old layer's pattern; the
    // polyrhythm switches and mixes then stay as they were.
    auto poly = item.polyMeterItems.empty() ? KavoAudio::MeterMapItem{} : item.polyMeterItems.front();
    // A running metronome takes the pattern up at its next bar.
    metronome->setLivePattern (main, poly);
    if (!item.polyMeterItems.empty())
    {
        metronome->usePolyBeat.store (item.usePolybeat);
        metronome->usePolySubdiv.store (item.usePolysubdiv);
        metronome->polyBeatMix.store (item.polyBeatMix);
        metronome->polySubdivMix.store (item.polySubdivMix);
    }
    // An item without a usable tempo leaves the engine at its present one.
    if (item.tempo > 0.0 && std::isfinite (item.tempo))
    {
        metronome->tempo.store (item.tempo);
        metronome->tempoChanged.store (true);
    }
    metronome->tempoRatio.store (item.tempoRatio);
    // Writes 0 when the item has no time limit, so a limit from an earlier item does not stay
    // behind.
    metronome->overallTimeLimit.store (item.useTimeLimit ? item.timeLimit : 0.0);
    metronome->barSilenceMode.store (item.barSilenceMode);
    metronome->barSilenceAudibleBars.store (item.barSilenceAudibleBars);
    metronome->barSilenceSilentBars.store (item.barSilenceSilentBars);
    metronome->barSilenceAudibleBarsMin.store (item.barSilenceAudibleBarsMin);
    metronome->barSilenceSilentBarsMin.store (item.barSilenceSilentBarsMin);
    metronome->randomBeatSilence.store (item.randomBeatSilence);
    metronome->randomBeatSilenceRatio.store (item.randomBeatSilenceRatio);
    metronome->neverSilenceDownbeat.store (item.neverSilenceDownbeat);
    // The counters of a round under way may not exceed the new counts.
    const auto lower = [] (std::atomic<int>& counter, int maximum)
    { counter.store (std::min (counter.load(), maximum)); };
    // With a new count of 2, a counter at 5 drops to 2, while 1 and -1 stay.
    lower (metronome->barSilenceAudibleCounter, item.barSilenceAudibleBars);
    lower (metronome->barSilenceSilentCounter, item.barSilenceSilentBars);
}

void ActionBridge::setMetronomeAutoAdvance (bool on)
{
    auto& config = AppState::getInstance()->config;
    config.metroAutoAdvance = on;
    // Both directions end the hold on an edited preset, and the call below passes false to the
    // engine to match.
    config.holdEditedPreset = false;
    if (on)
    {
        // The items are rebuilt before sequence mode goes on, so the engine does not enter the
        // sequence with old ones.
        updateAllMetronomeSequenceItems();
    }
    setMetronomeSequenceActive (on, false);
    updateMetronomeViews();
}

// Stops the metronome, remembers the advanced mode's state and sets up a one-beat pattern that
// switchToMetronomeModeNormal can leave again.
void ActionBridge::switchToMetronomeModeBasic()
{
    auto* state = AppState::getInstance();
    auto& config = state->config;
    // The stop has to come before auto-advance is changed, because its clean-up reads that setting
    // to decide whether to go back to the start of the range.
    setMetronomeEnabled (false);
    config.savedAutoAdvance = { config.metroAutoAdvance, config.holdEditedPreset };
    config.metroAutoAdvance = false;
    config.holdEditedPreset = false;

    auto& basic = config.basicMetronomeGroup;
    // Sounds and subdivision are taken from the advanced group only when coming from that mode and
    // when the simple one does not keep its own state. use_basic_met is set after this, so the
    // test still sees the mode being left.
    if (!config.use_basic_met && !config.basic_keeps_state)
        if (const auto* advanced = config.getCurrentMetronomeGroup())
        {
            basic.samplesetName = advanced->samplesetName;
            basic.randomSamplesets = advanced->randomSamplesets;
            basic.random_sound = advanced->random_sound;
            basic.random_sound_everybar = advanced->random_sound_everybar;
            basic.random_sound_in_order = advanced->random_sound_in_order;
            if (!basic.presets.empty())
                basic.presets.front().meterMap.front().subdiv = config.metro_subdiv_code;
        }
    config.use_basic_met = true;
    // The index -1 installs sounds and switches but keeps current_met_group, which the way back
    // needs.
    setCurrentMetronomeGroup (-1);
    setMetronomeSequenceActive (false, false);

    setMetroMeterCode (200, false, 0, 0, false);
    // Mask 1 has only its lowest bit set, which fits the single beat of met_top_count. The voice
    // masks are 0 because this mode plays without a voice.
    config.currentAccentMask = 1;
    config.currentVoiceMask = 0;
    config.currentVoiceAccentMask = 0;
    config.currentBeatMask = 1;
    config.resetAccentsPending = false;
    config.met_top_count = 1;
    config.met_use_beats_only = false;
    config.polybeat_enabled = false;
    config.polysubdiv_enabled = false;
    // Written after the meter code is set, so the subdivision kept in the simple preset has the
    // last word.
    if (config.basic_keeps_state && !basic.presets.empty())
        config.metro_subdiv_code = basic.presets.front().meterMap.front().subdiv;
    config.currentUseVoice = false;
    basic.countIn.unit = 1; // the simple metronome counts in beats

    // Called once all fields are set, so the engine receives the simple pattern in one piece.
    configMetroFromSettings();
    updateMetronomeViews();
    refreshMainWindowLayout();
}

// Leaves the simple metronome: stops it, restores the saved auto-advance and hold flags, installs
// the advanced group again and returns to its preset, meter and subdivision.
void ActionBridge::switchToMetronomeModeNormal()
{
    auto* state = AppState::getInstance();
    auto& config = state->config;
    setMetronomeEnabled (false);
    config.use_basic_met = false;
    config.metroAutoAdvance = config.savedAutoAdvance.autoAdvance;
    config.holdEditedPreset = config.savedAutoAdvance.holdEditedPreset;
    // Passing the index already current reinstalls the group without resetting the sequence to its
    // first preset. It also updates droneSequenceActive, which the next call hands to the drone
    // sequencer.
    setCurrentMetronomeGroup (config.current_met_group);
    setMetronomeSequenceActive (config.metroAutoAdvance, config.holdEditedPreset);
    // Returns to the group's own current preset, whatever position the simple mode left behind.
    if (const auto* group = config.getCurrentMetronomeGroup())
        setMetronomeSequenceIndex (group->currentPresetIndex);

    if (!config.basic_keeps_state && config.metroAutoAdvance)
        config.last_main_metro_subdiv_code = config.metro_subdiv_code;
    config.metro_subdiv_code = config.last_main_metro_subdiv_code;
    setMetroMeterCode (config.last_main_metro_meter_code, true, 0, 0, false);

    refreshMainWindowLayout();
    updateMetronomeViews();
}

void ActionBridge::refreshMainWindowLayout()
{
    if (auto* services = AppState::getInstance()->mainComponentServices)
    {
        services->updateTabImages();
        services->updateStuff (true);
    }
}

// In sequence mode the current sequence item is rebuilt and the drone sequencer is not written
// directly. Otherwise the sequencer gets the current preset's drone sequence at once.
void ActionBridge::setDroneSequencerFromCurrent()
{
    auto* state = AppState::getInstance();
    if (state->metronome != nullptr && state->metronome->sequenceMode.load())
    {
        updateMetronomeSequenceItems (state->metronome->currentSequenceIndex.load(), 1);
        return;
    }
    if (state->droneSequencer != nullptr)
        state->droneSequencer->setDroneSequence (state->config.currentDroneSequencePreset.droneSequence);
}

// The setting is stored even without a drone sequencer. It is also the value
// setMetronomeSequenceActive later copies to sequenceActive; this method itself changes only
// droneForSequence.
void ActionBridge::setDroneForSequence (bool on)
{
    auto* state = AppState::getInstance();
    state->config.droneSequenceActive = on;
    if (state->droneSequencer != nullptr)
        state->droneSequencer->droneForSequence.store (on);
}

// Only tells the listeners that the groups have changed; saving or installing them is left to the
// caller.
void ActionBridge::updatedMetronomePresetGroups()
{
    AppState::getInstance()->presetGroupsBroadcaster.sendChangeMessage();
}
