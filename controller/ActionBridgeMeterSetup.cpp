// Meter, subdivision and count-in setup: the current meter kept in the settings, and
// the count-in and the counting voice handed to the metronome.
#include "controller/ActionBridge.h"
#include "controller/MetroCountSetup.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
/** A preset of the current tempo and the current meter entry as the settings hold
    them, voice fields included, for the rules that read a preset's first entries. */
MetronomePreset presetFromSettings (const MVConfig& c)
{
    auto p = ActionBridge::presetFromWorkingFields (c);
    auto& e = p.meterMap.front();
    e.voicemask64 = c.currentVoiceMask;
    e.voiceaccentmask = c.currentVoiceAccentMask;
    e.VoiceElements = c.currentVoiceElements;
    p.recomputeTotalBarBeatCount();
    return p;
}

/** Every beat sounds and only the downbeat is accented until the next reprogramming
    adds the meter's own group accents. */
void resetMasks (MVConfig& c)
{
    c.currentBeatMask = BeatMask::allBeats;
    c.currentAccentMask = 1;
    c.resetAccentsPending = true;
}

/** What a change to a meter of another note value starts with: its plain subdivision
    and the beat scale last chosen for that note value. */
struct NoteBaseStart
{
    int noteBase;
    int subdiv;
    double MVConfig::*rememberedScale;
};

constexpr NoteBaseStart noteBaseStarts[] = {
    { 4, 104, &MVConfig::metro_4beat_scale },
    { 2, 102, &MVConfig::metro_2beat_scale },
    { 8, 400, &MVConfig::metro_8beat_scale },
    { 16, 505, &MVConfig::metro_16beat_scale },
};

/** Two beat scales this close are the same choice. */
constexpr double sameScaleTolerance = 0.0001;

/** The beat of the bar the metronome plays now, from its published bar phase. */
int currentBeat (const KavoAudio::Metronome& m)
{
    const int beats = std::max (1, m.beatsPerBar.load());
    const double phase = std::clamp (m.barPhase.load(), 0.0, 1.0);
    return std::clamp ((int)std::floor ((1.0 - phase) * beats), 0, beats - 1);
}
} // namespace

MetronomePreset ActionBridge::presetFromWorkingFields (const MVConfig& c)
{
    MetronomePreset p (203, 104);
    p.tempoMap.front().tempo = c.tempo;
    auto& e = p.meterMap.front();
    e.meter = c.metro_meter_code;
    e.subdiv = c.metro_subdiv_code;
    e.beatmask64 = c.currentBeatMask;
    e.accentmask64 = c.currentAccentMask;
    e.beatsonly = c.met_use_beats_only;
    e.topcount = c.met_top_count;
    e.notebase = c.met_note_base;
    e.bardur = c.currentBarDuration;
    return p;
}

void ActionBridge::setupMeterSubdivInfo (MeterSubdivSetupInfo* info, int meterCode, int subdivCode)
{
    if (info != nullptr)
        MeterSubdivSetup::setup (*info, meterCode, subdivCode);
}

void ActionBridge::configBeatCountInList (std::vector<int>& out, const MetronomeCountIn* countIn,
                                          const MetronomePreset* preset)
{
    out.clear();
    if (countIn != nullptr && preset != nullptr)
        MetroCountSetup::countInList (out, *countIn, *preset);
}

void ActionBridge::toggleMetroCountIn()
{
    auto& group = *AppState::getInstance()->config.getCurrentMetronomeGroup();
    group.do_countin = !group.do_countin;
    if (group.do_countin && group.countin_type == 0)
        group.countin_type = 1;
    configMetroCountInFromSettings();
}

void ActionBridge::configMetroCountInFromSettings()
{
    auto& state = *AppState::getInstance();
    auto* m = state.metronome;
    if (m == nullptr)
        return;

    const auto p =
        MetroCountSetup::countInProgram (*state.config.getCurrentMetronomeGroup(), presetFromSettings (state.config));
    m->countInKind = p.length.kind;
    m->countInBeats = p.length.beats;
    m->countInBars = p.length.bars;
    m->countInEighths = p.length.eighths;
    m->voiceAccents = p.voiceAccents;
    m->barCountVoices = p.barCountVoices;
    m->subEighthClicks = p.subEighthClicks;
    m->setCountInDescriptorList (p.list);
    m->setRawCountInDescriptorList (p.rawList);
    m->countInOnly = p.countInOnly;
    m->countInEachPreset = p.eachPreset;
    m->countInEachBar = p.eachBar;
    m->countInRangeStart = p.rangeStart;
    m->countInEnabled = p.enabled;
    if (!p.enabled)
        m->countInPending = false;
    m->countInVoiceGain = p.voiceGain;
}

void ActionBridge::configMetroCountFromSettings()
{
    auto& state = *AppState::getInstance();
    auto* m = state.metronome;
    if (m == nullptr)
        return;

    const auto& c = state.config;
    const auto p = MetroCountSetup::countProgram (*state.config.getCurrentMetronomeGroup(), presetFromSettings (c),
                                                  c.currentUseVoice);
    m->setCountList (p.list);
    // Counting that starts mid-bar starts at the beat now playing.
    if (p.voiceCount && !m->voiceCount.load() && !m->countingIn.load())
        m->countPosition = currentBeat (*m);
    m->voiceCount = p.voiceCount;
    if (!c.currentUseVoice)
        m->presetVoiceCount = p.voiceCount;
    m->clicksWithCount = p.clicksWithCount;
    m->countGain = p.gain;
}

void ActionBridge::setMetroMeterCode (int meterCode, bool reprogram, double beatScale, int noteBase, bool keepMasks)
{
    auto& c = AppState::getInstance()->config;
    const int newNoteBase = noteBase != 0 ? noteBase : MeterSubdivSetup::noteBaseForMeterCode (meterCode);
    const double oldScale = c.metro_beat_scale != 0.0
                                ? c.metro_beat_scale
                                : MeterSubdivSetup::defaultBeatScaleForNoteBase (
                                      MeterSubdivSetup::noteBaseForMeterCode (c.metro_meter_code));

    if (meterCode != c.metro_meter_code || std::abs (oldScale - beatScale) > sameScaleTolerance)
    {
        if (!keepMasks)
            resetMasks (c);

        if (newNoteBase != c.met_note_base)
            for (auto& start : noteBaseStarts)
                if (start.noteBase == newNoteBase)
                {
                    c.metro_subdiv_code = start.subdiv;
                    if (beatScale == 0.0)
                        c.metro_beat_scale = c.*start.rememberedScale;
                }

        c.metro_meter_code = meterCode;
        if (meterCode != 0)
            c.met_top_count = MeterSubdivInfo::getBeatsPerBarForMeterCode (meterCode);
        c.met_use_beats_only = meterCode == 0;

        if (!c.use_basic_met && !c.automateMetroPreset.meterMap.empty())
        {
            auto& assistant = c.automateMetroPreset;
            assistant.meterMap.front().meter = meterCode;
            assistant.meterMap.front().beatscale = c.metro_beat_scale;
            assistant.recomputeForAutomation();
        }

        if (c.getCurrentMetronomeGroup()->eighth_equals_eighth)
        {
            const double newScale = beatScale != 0.0 ? beatScale
                                    : c.metro_beat_scale != 0.0
                                        ? c.metro_beat_scale
                                        : MeterSubdivSetup::defaultBeatScaleForNoteBase (newNoteBase);
            const double newTempo =
                MeterSubdivSetup::tempoKeepingEighth (c.tempo, c.met_note_base, oldScale, newNoteBase, newScale);
            if (newTempo != c.tempo)
                setTempo (newTempo, 0.0);
        }

        // The note value the next change converts from. A beats-only count keeps its
        // own unless one is given.
        if (meterCode != 0 || noteBase > 0)
            c.met_note_base = newNoteBase;
    }

    if (!c.use_basic_met)
    {
        c.last_main_metro_meter_code = c.metro_meter_code;
        c.last_main_metro_subdiv_code = c.metro_subdiv_code;
    }
    if (reprogram)
        configMetroFromSettings();
}

void ActionBridge::setMetroSubdivisionCode (int subdivCode, bool userChange, bool reprogram)
{
    auto& c = AppState::getInstance()->config;
    subdivisionFromUser = userChange;

    // The patterns that rest on eighths of an eighth meter start from a full bar.
    const bool restsOnEighths = subdivCode == 400 || subdivCode == 401 || subdivCode == 402 || subdivCode == 105;
    if (MeterSubdivSetup::isEighthMeter (c.metro_meter_code) && subdivCode != c.metro_subdiv_code && restsOnEighths)
        resetMasks (c);
    c.metro_subdiv_code = subdivCode;

    if (c.use_basic_met)
    {
        auto& group = c.basicMetronomeGroup;
        auto& preset = group.presets.empty() ? group.defaultPreset : group.presets.front();
        if (!preset.meterMap.empty())
            preset.meterMap.front().subdiv = subdivCode;
    }
    else
        c.last_main_metro_subdiv_code = subdivCode;

    if (reprogram)
        configMetroFromSettings();
}

void ActionBridge::setMetroMeterWithInfo (MetronomeMeterMapInfo* entry, bool keepMasks, bool)
{
    if (entry == nullptr)
        return;
    setMetroMeterCode (entry->meter, false, 0.0, entry->notebase, keepMasks);
    auto& c = AppState::getInstance()->config;
    c.currentBarDuration = entry->bardur;
    c.met_note_base = entry->notebase;
    c.met_top_count = entry->topcount;
    c.met_use_beats_only = entry->beatsonly;
    configMetroFromSettings();
}
