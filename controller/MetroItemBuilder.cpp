/*
 * Turns metronome presets into the MetroState items the engine plays: meter and polyrhythm
 * patterns, tempo items, drones, count-in and counting voice. The two make-item methods share one
 * path: fillFromPreset, then setCountIn, then setVoiceCount, then clearTempo when the preset has
 * no tempo of its own. That order matters, because the count-in units are read from the meter
 * items already built and the voice reads beat masks that the first step writes back into the
 * preset. For an assistant, makeAssistantPreset prepares the copy that makeAssistantItem then
 * builds from. A relative tempo gets its actual values afterwards, in startRelativeTempo.
 */
#include "controller/MetroItemBuilder.h"

#include "controller/MeterSubdivSetup.h"
#include "controller/MetroCountSetup.h"
#include "model/MetronomePresetGroup.h"
#include "model/RecordLimits.h"
#include "model/ScaleManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using KavoAudio::MeterMapItem;
using KavoAudio::MetroState;
using KavoAudio::TempoMapItem;

constexpr int maskBeats = 64; // beats a 64-bit mask holds; beats beyond it read as clear

//==============================================================================
// Tempo entries

constexpr int anyValue = -1;

/** How a tempo entry's transition and style become an engine tempo item. */
struct TempoRule
{
    int transition; // anyValue matches every transition
    int style;      // anyValue matches every style
    int kind;
    bool barLengthWhenZero; // a length of 0 becomes the first bar's beats
    bool relative;          // a step from the tempo in force: both tempos 0, the step from tempo_adj
};

// The first matching row wins, so narrow rows stand before the wildcards: transition 1 with style
// 2 is stepped, with style 1 gradual, with another style fixed. Transition 5 holds whatever its
// style, since its row comes first. The last row has to match everything.
constexpr TempoRule tempoRules[] = {
    { 5, anyValue, TempoMapItem::hold, false, false }, { 1, 2, TempoMapItem::stepped, true, true },
    { 1, 1, TempoMapItem::gradual, true, false },      { 1, anyValue, TempoMapItem::fixed, false, false },
    { 0, 2, TempoMapItem::fixed, false, true },        { anyValue, anyValue, TempoMapItem::fixed, false, false },
};

const TempoRule& tempoRuleFor (const MetronomeTempoMapInfo& t)
{
    for (auto& rule : tempoRules)
        if ((rule.transition == anyValue || rule.transition == t.transition) &&
            (rule.style == anyValue || rule.style == t.tempo_style))
            return rule;
    return tempoRules[std::size (tempoRules) - 1];
}

TempoMapItem tempoItemFor (const MetronomeTempoMapInfo& t, int barBeats)
{
    const auto& rule = tempoRuleFor (t);
    TempoMapItem item;
    item.kind = rule.kind;
    item.startBeat = t.transition_start;
    // With a four-beat first bar, a gradual change of length 0 lasts 4 beats, while a hold of
    // length 0 keeps its 0.
    item.length = rule.barLengthWhenZero && t.transition_len == 0 ? barBeats : t.transition_len;
    item.anchored = t.transition_anchor == 1 ? 1 : 0;
    item.startTempo = t.starting_tempo;
    item.tempo = t.tempo;
    if (rule.relative)
    {
        item.tempoStep = t.tempo_adj;
        // The item's tempos stay at zero until the tempo in force is known; for a first entry
        // startRelativeTempo fills them in.
        item.startTempo = item.tempo = 0.0;
    }
    return item;
}

//==============================================================================
// Meter entries

/** The two ways the triplet subdivisions turn a bar into a grid of triplet eighths. */
enum class TripletGrid
{
    none,
    quarters, // "Triplet Q" on a quarter meter, "Triplet H" on a half meter: every other triplet eighth
    halves    // "Triplet H" on a quarter meter, "Triplet W" on a half meter: every fourth one
};

TripletGrid tripletGridFor (int meter, int subdiv)
{
    if (MeterSubdivSetup::engineBeatsPerMeterBeat (meter, subdiv) == 1)
        return TripletGrid::none;
    // A triplet of the meter's own beat note sounds every other triplet eighth.
    const int ownTriplet = MeterSubdivSetup::isQuarterMeter (meter) ? 460 : 465;
    return subdiv == ownTriplet ? TripletGrid::quarters : TripletGrid::halves;
}

// Four quarter beats become 12 triplet eighths. For quarters the odd ones fall silent, leaving 0,
// 2, 4, 6, 8 and 10; for halves three of every four do, leaving 0, 4 and 8. The inner std::min
// stops the last silent run at the bar's end: a bar of 6 in halves silences 1, 2, 3 and 5.
void layTripletGrid (MeterSubdivSetup::Info& info, TripletGrid grid)
{
    info.subdivisions = 1;
    info.beatsPerBar *= 3;
    info.beatScale = 3.0f;
    for (int j = 1; j < info.beatsPerBar; j += grid == TripletGrid::quarters ? 2 : 4)
        for (int k = j; k < std::min (info.beatsPerBar, grid == TripletGrid::quarters ? j + 1 : j + 3); ++k)
            info.silentBeats.insert (k);
}

/** The silent beats of the clear bits of `beats` and the accents of the set bits of
    `accents`; on a grid of triplet quarters each mask beat stands for three eighths. */
void masksIntoSets (MeterSubdivSetup::Info& info, juce::uint64 beats, juce::uint64 accents, int spread)
{
    // With a spread of 3, a clear bit 2 silences beats 6, 7 and 8, and a set accent bit 2 accents
    // beat 6 alone. The loop covers the whole mask whatever the bar's length, so clear bits past
    // the bar's end add silent beats there too.
    for (int j = 0; j < maskBeats; ++j)
    {
        if (!BeatMask::isSet (beats, j))
            for (int s = 0; s < spread; ++s)
                info.silentBeats.insert (spread * j + s);
        if (BeatMask::isSet (accents, j))
            info.accentBeats.insert (spread * j);
    }
}

/** A meter item with the click pattern of `info`; the other fields at their defaults. */
MeterMapItem itemFromPattern (const MeterSubdivSetup::Info& info, const MetronomeMeterMapInfo& entry)
{
    MeterMapItem m;
    m.subdivisions = info.subdivisions;
    m.beatsPerBar = info.beatsPerBar;
    m.silentBeats = info.silentBeats;
    m.silentSubBeats = info.silentSubBeats;
    m.accentBeats = info.accentBeats;
    m.beatsOnly = entry.beatsonly;
    return m;
}

// The entry is changed as well as read: the masks worked out here are stored back into it, and
// setVoiceCount later takes its beats from them. With useBeats off both masks start empty, so the
// bar keeps its length but no beat in the mask's range clicks.
MeterMapItem meterItemFor (MetronomeMeterMapInfo& entry, bool useBeats)
{
    MeterSubdivSetup::Info info;
    MeterSubdivSetup::setup (info, entry.meter, entry.subdiv);
    auto beats = useBeats ? entry.beatmask64 : juce::uint64 (0);
    auto accents = useBeats ? entry.accentmask64 : juce::uint64 (0);
    // The setup's silent beats go into the mask before the triplet grid is laid, while beat
    // numbers still mean beats of the meter; afterwards the same numbers would count triplet
    // eighths.
    for (int b : info.silentBeats)
        beats = BeatMask::withBeat (beats, b, false);

    const auto grid = tripletGridFor (entry.meter, entry.subdiv);
    if (grid != TripletGrid::none)
        layTripletGrid (info, grid);

    // With the beats off, the local mask is 0 and storing it would wipe the preset's own pattern,
    // hence the condition.
    if (useBeats)
        entry.beatmask64 = beats;
    // Default masks add the meter's accents to the stored ones. Otherwise the meter's accents are
    // dropped, and the stored mask alone decides.
    if (entry.applyDefaultMasks)
    {
        for (int b : info.accentBeats)
            accents = BeatMask::withBeat (accents, b, true);
        // A preset whose beats are off keeps its stored accents: there is nothing to derive them from.
        if (useBeats)
            entry.accentmask64 = accents;
    }
    else
        info.accentBeats.clear();
    masksIntoSets (info, beats, accents, grid == TripletGrid::quarters ? 3 : 1);

    auto m = itemFromPattern (info, entry);

    // Three sources set the scale, the later one winning: the meter setup, then the count of a
    // beats-only entry, then a beat scale stored in the entry. A beats-only entry of 5 on note
    // base 8 gives 5 beats at scale 3.0; a stored beat scale of 1.5 would make that 1.5.
    double scale = info.beatScale;
    if (entry.beatsonly && entry.topcount > 0)
    {
        m.beatsPerBar = entry.topcount;
        scale = entry.notebase == 8 ? 3.0 : 1.0;
    }
    // Zero, negative, NaN and infinite values are passed over, so that the scale found so far
    // stays in force.
    if (entry.beatscale > 0.0 && std::isfinite (entry.beatscale))
        scale = entry.beatscale;
    m.beatScale = scale;
    m.barDuration = entry.bardur;
    m.noteBase = entry.beatsonly ? entry.notebase : MeterSubdivSetup::noteBaseForMeterCode (entry.meter);
    m.tripletGrid = MeterSubdivSetup::isTripletGridCode (entry.subdiv);
    // The count-in works with unitScale, which applyCountInUnits reads and then multiplies; on a
    // triplet grid it starts from 1.0 whatever the beat scale is.
    m.unitScale = m.tripletGrid ? 1.0 : scale;
    m.barCount = entry.barcount;
    return m;
}

// Unlike meterItemFor, this leaves the entry untouched, lays no triplet grid and keeps the scale
// and duration fields at their defaults. The setup's accents stay, and those of the mask join
// them.
MeterMapItem polyItemFor (const MetronomeMeterMapInfo& entry, bool useBeats)
{
    MeterSubdivSetup::Info info;
    MeterSubdivSetup::setup (info, entry.meter, entry.subdiv);
    const auto beats = useBeats ? entry.beatmask64 : juce::uint64 (0);
    const auto accents = useBeats ? entry.accentmask64 : juce::uint64 (0);

    // The polyrhythm rests where its mask says, accented on its meter's group starts
    // and where its mask says.
    info.silentBeats.clear();
    masksIntoSets (info, beats, accents, 1);

    auto p = itemFromPattern (info, entry);
    // A count of no beats (a damaged entry) plays the beats of its meter.
    if (entry.topcount > 0)
        p.beatsPerBar = entry.topcount;
    return p;
}

//==============================================================================
// Drones

/** A drone or exercise timeline as the item plays it: the preset's notes with its
    transposition settings and transposition scale. */
void copyDroneTimeline (KavoAudio::DroneSequence& target, const DroneSequencePreset& drone,
                        const KavoAudio::ScaleManager* scales)
{
    // The assignment replaces the whole target, so it must come before the settings, the
    // transposition scale and the length, which are written over it. A scale name that isn't found
    // leaves the transposition scale as the copy brought it.
    target = drone.droneSequence;
    drone.copySettingsTo (target);
    if (scales != nullptr)
    {
        const int index = scales->getIndexForName (drone.auto_trans_scale_name);
        if (index >= 0)
        {
            const auto& cents = scales->getScale (index).intervals;
            target.setTransposeScale (cents.data(), (int)cents.size());
        }
    }
    if (drone.pos_mode == 1)
    {
        // Positions count whole units in the bar field: the timeline's cycle is its
        // length in those units.
        target.barBased = false;
        // Written as a negation so that a NaN length is counted afresh too, like zero or a
        // negative one.
        if (!(target.lengthBeats > 0.0))
        {
            int bars = 0;
            target.lengthBeats = target.getTotalBeatCount (1, bars);
        }
    }
}

// The product is formed in 64 bits, where two ints can't overflow, and then clamped: 100000 times
// 100000 gives 2147483647 instead of wrapping round.
int saturatedProduct (int a, int b)
{
    const auto p = (long long)a * (long long)b;
    return (int)std::clamp<long long> (p, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}
} // namespace

//==============================================================================
void MetroItemBuilder::fillFromPreset (MetroState& item, MetronomePreset& preset, const KavoAudio::ScaleManager* scales)
{
    // Both lists are filled in step, one polyrhythm item for each meter item. A meter without a
    // polyrhythm entry gets a default item, so an index into one list fits the other.
    item.meterItems.clear();
    item.polyMeterItems.clear();

    item.useDrone = preset.usedrone;
    if (preset.usedrone)
    {
        auto& drone = preset.droneSequencePreset;
        // The scale is looked up by name only when the preset holds no intervals yet, and the
        // result is kept in the preset, which the caller therefore sees changed.
        if (drone.scale.intervals.empty() && scales != nullptr)
            drone.scale = scales->getScaleForName (drone.scale_name);
        copyDroneTimeline (item.droneSequence, drone, scales);
        item.droneScaleName = drone.scale_name.toStdString();
        item.droneRepeatBar = preset.dronerepeatbar;
        // A drone that repeats each bar is as long as the bar at beat 0; otherwise it spans the
        // whole preset.
        item.droneLengthBeats = preset.dronerepeatbar ? preset.getBeatsPerBarAtBeat (0) : preset.totalBeats;
        item.exerciseMarks = drone.passStartSet;
    }
    item.useCountInDrone = preset.usecountindrone;
    if (preset.usecountindrone)
        copyDroneTimeline (
            item.countInDroneSequence,
            preset.usemaindroneforcountin ? preset.droneSequencePreset : preset.countInDroneSequencePreset, scales);

    for (size_t i = 0; i < preset.meterMap.size(); ++i)
    {
        item.meterItems.push_back (meterItemFor (preset.meterMap[i], preset.usemetbeats));
        item.polyMeterItems.push_back (
            i < preset.polyMeterMap.size() ? polyItemFor (preset.polyMeterMap[i], preset.usemetbeats) : MeterMapItem());
    }
    // Tempo changes without a length of their own last the first bar.
    const int barBeats = item.meterItems.empty() ? MeterMapItem().beatsPerBar : item.meterItems.front().beatsPerBar;

    item.totalBars = preset.totalBars;
    item.totalBeats = preset.totalBeats;
    item.totalLabelBars = preset.totalLabelBars;
    item.startBar = preset.startBar;
    item.timeLimit = preset.timelimit;
    item.useTimeLimit = preset.usetimelimit;
    item.tempo = preset.tempoMap.empty() ? 0.0 : preset.tempoMap.front().tempo;
    item.tempoRatio = preset.tempo_adjust_ratio;
    // Switched-off bar silence is stored as mode 0, which makeSequenceItem takes as the sign that
    // another preset's silence may step in.
    item.barSilenceMode = preset.bar_silence_enabled ? preset.bar_silence_mode : 0;
    item.barSilenceAudibleBars = preset.bar_silence_audible_bars;
    item.barSilenceSilentBars = preset.bar_silence_silent_bars;
    item.barSilenceAudibleBarsMin = preset.bar_silence_audible_bars_min;
    item.barSilenceSilentBarsMin = preset.bar_silence_silent_bars_min;
    item.randomBeatSilence = preset.random_beat_silence;
    item.randomBeatSilenceRatio = preset.random_beat_silence_ratio;
    item.neverSilenceDownbeat = preset.never_silence_downbeat;
    item.stopOnTempoLimit = preset.stop_on_tempo_limit;
    item.minTempoLimit = preset.minTempoLimit;
    item.maxTempoLimit = preset.maxTempoLimit;
    item.beatVolume = preset.beat_volume;
    item.voiceVolume = preset.voice_volume;
    item.droneVolume = preset.drone_volume;
    // Mode -1 passes the mix value through, 0 mutes and any other mode gives full level: a value
    // of 0.3 becomes 0.3, 0.0 or 1.0.
    auto mix = [] (float value, int mode) { return mode == -1 ? value : (mode != 0 ? 1.0f : 0.0f); };
    item.polyBeatMix = mix (preset.poly_beat_mix, preset.poly_beat_mixmod);
    item.polySubdivMix = mix (preset.poly_subdiv_mix, preset.poly_subdiv_mixmod);
    item.usePolybeat = preset.usePolybeat;
    item.usePolysubdiv = preset.usePolysubdiv;

    item.tempoItems.clear();
    // The bar length used here is that of the finished meter item, so on a triplet grid it counts
    // grid beats: 12 for a bar of four quarters.
    for (auto& t : preset.tempoMap)
        item.tempoItems.push_back (tempoItemFor (t, barBeats));
    // Replaces the tempo set further up, which came straight from the map. For a relative first
    // entry the item's tempo is 0, whatever tempo the map holds.
    if (!item.tempoItems.empty())
        item.tempo = item.tempoItems.front().tempo;
}

// Needs the meter items of fillFromPreset, and should run once per item: the factor is multiplied
// into unitScale in place, so a second call with a factor of 0.5 would leave a quarter of the
// scale.
void MetroItemBuilder::applyCountInUnits (MetroState& item, const MetronomeCountIn& c, int meterCode)
{
    // A unit other than 1 (beats) or 2 (eighths) counts bars.
    const int unit = c.unit == 1 || c.unit == 2 ? c.unit : 0;
    const int noteBase = item.meterItems.empty() ? 4 : item.meterItems.front().noteBase;
    const double firstUnitScale = item.meterItems.empty() ? 1.0 : item.meterItems.front().unitScale;

    item.countInBeats = MetroCountSetup::clampCount (c.beatcount);
    item.countInBars = MetroCountSetup::clampCount (c.barcount);
    item.countInEighths = MetroCountSetup::clampCount (c.eighthcount);
    double unitFactor = 1.0;
    if (MeterSubdivSetup::isEighthMeter (meterCode) || noteBase == 8)
    {
        // The count-in counts the eighths the meter's beats are made of.
        item.countInKind = unit == 0 ? 0 : 1;
        // Two ways to count beats in an eighth meter: with force_beat_quarter the number of beats
        // stays and the unit is halved; otherwise the beats are turned into eighths, so 2 beats at
        // a unit scale of 3.0 become 6.
        if (unit == 1 && c.force_beat_quarter)
            unitFactor = 0.5;
        else if (unit == 1)
            item.countInBeats = MetroCountSetup::clampCount (
                (int)std::lround (std::clamp<double> (item.countInBeats * firstUnitScale, 0.0, 1.0e6)));
        else if (unit == 2)
            item.countInBeats = item.countInEighths;
    }
    else if (meterCode > 500 || noteBase == 16)
    {
        item.countInKind = unit;
        if (unit == 2 || c.force_beat_quarter)
            unitFactor = 0.25;
    }
    else
    {
        item.countInKind = unit;
        if ((MeterSubdivSetup::isHalfMeter (meterCode) || noteBase == 2) && (unit == 2 || c.force_beat_quarter))
            unitFactor = 2.0;
    }
    for (auto& m : item.meterItems)
        m.unitScale *= unitFactor;
}

// Has to follow fillFromPreset, whose meter items supply the note base and unit scale. A preset
// without meters passes meter code 0.
void MetroItemBuilder::setCountIn (MetroState& item, const MetronomeCountIn& countIn, const MetronomePreset& preset)
{
    MetroCountSetup::countInList (item.countInList, countIn, preset);
    MetroCountSetup::rawCountInList (item.rawCountInList, countIn, preset);
    applyCountInUnits (item, countIn, preset.meterMap.empty() ? 0 : preset.meterMap.front().meter);
}

void MetroItemBuilder::setVoiceCount (MetroState& item, const MetronomePreset& preset,
                                      const MetronomePresetGroup& group)
{
    item.useVoice = preset.usevoice;
    // The list is emptied before the early return, so a preset without meters leaves no count from
    // an earlier one.
    item.voiceCountList.clear();
    if (preset.meterMap.empty())
        return;
    const auto& entry = preset.meterMap.front();
    // Without a voice of its own the preset is counted where its beats click, with no voice
    // accents. The beat mask read here already lacks the beats the meter silences, thanks to
    // meterItemFor.
    const auto counting =
        preset.usevoice ? MetroCountSetup::countingCountIn (entry, group, entry.voicemask64, entry.voiceaccentmask)
                        : MetroCountSetup::countingCountIn (entry, group, entry.beatmask64, 0);
    MetroCountSetup::countInList (item.voiceCountList, counting, preset);
}

void MetroItemBuilder::clearTempo (MetroState& item)
{
    // Leaves one default item rather than an empty list, so front() stays valid for code that sets
    // the tempo later.
    item.tempoItems.assign (1, TempoMapItem());
    item.tempo = 0.0;
}

MetroState MetroItemBuilder::makeSequenceItem (MetronomePreset& preset, const MetronomePresetGroup& group,
                                               const SilenceSources& sources, const KavoAudio::ScaleManager* scales)
{
    MetroState item;
    fillFromPreset (item, preset, scales);
    setCountIn (item, group.countIn, preset);
    setVoiceCount (item, preset, group);
    if (!preset.usetempo)
        clearTempo (item);

    // The preset's own silence comes first; a source only fills the gap. Bar silence and random
    // silence are decided separately, so each may come from a different preset, and either source
    // may be null.
    if (item.barSilenceMode == 0 && sources.barSilence != nullptr && sources.barSilence->bar_silence_enabled)
    {
        const auto& a = *sources.barSilence;
        item.barSilenceMode = a.bar_silence_mode;
        item.barSilenceAudibleBars = a.bar_silence_audible_bars;
        item.barSilenceSilentBars = a.bar_silence_silent_bars;
        item.barSilenceAudibleBarsMin = a.bar_silence_audible_bars_min;
        item.barSilenceSilentBarsMin = a.bar_silence_silent_bars_min;
    }
    if (!item.randomBeatSilence && sources.randomSilence != nullptr && sources.randomSilence->random_beat_silence)
    {
        item.randomBeatSilence = true;
        item.randomBeatSilenceRatio = sources.randomSilence->random_beat_silence_ratio;
        item.neverSilenceDownbeat = sources.randomSilence->never_silence_downbeat;
    }
    return item;
}

// Works on a copy, so the assistant preset passed in stays as it was. Unforced, it is cut down to
// its first meter; forced, it becomes an exercise at the given tempo, repeated as often as
// exerciseRepetitions says.
MetronomePreset MetroItemBuilder::makeAssistantPreset (const MetronomePreset& assistant, bool forced, double tempo)
{
    MetronomePreset p = assistant;
    if (!forced)
    {
        // The size is tested because resizing an empty map to 1 would add a default entry.
        if (p.meterMap.size() > 1)
            p.meterMap.resize (1);
        if (p.polyMeterMap.size() > 1)
            p.polyMeterMap.resize (1);
        // Comes after the cut, so that it works on the shortened maps.
        p.recomputeForAutomation();
        return p;
    }

    p.usedrone = true;
    p.usetempo = true;
    if (p.tempoMap.empty())
        p.tempoMap.emplace_back();
    p.tempoMap.front().tempo = tempo;
    // Style 1 makes the entry's tempo an absolute one, so that neither tempoRuleFor nor
    // hasRelativeTempo treats the exercise as a relative step.
    p.tempoMap.front().tempo_style = 1;
    p.overrideDuration = false;
    p.usetimelimit = false;

    // The exercise comes round n times; each pass starts where the one before ended.
    auto& exercise = p.droneSequencePreset;
    const int n = exerciseRepetitions (exercise);
    // The marks are copied first because the set is emptied and refilled. Marks 0 and 4 in an
    // exercise of 8 bars played three times become 0, 4, 8, 12, 16 and 20.
    const auto marks = exercise.passStartSet;
    exercise.passStartSet.clear();
    for (int k = 0; k < n; ++k)
        for (int mark : marks)
            exercise.passStartSet.insert (mark + saturatedProduct (k, p.totalBars));
    // Only now may the length grow to all passes, since the loop above shifts the marks by the
    // length of a single one.
    p.totalBars = saturatedProduct (p.totalBars, n);
    return p;
}

MetroState MetroItemBuilder::makeAssistantItem (MetronomePreset& preset, const MetronomePresetGroup& group, bool forced,
                                                const KavoAudio::ScaleManager* scales)
{
    MetroState item;
    fillFromPreset (item, preset, scales);
    auto countIn = group.countIn;
    if (forced)
        countIn.unit = 1; // an exercise is counted in by beats
    setCountIn (item, countIn, preset);
    if (forced)
    {
        item.countInKind = 1;
        // Drops both the meter's own scale and the count-in factor. It has to follow setCountIn,
        // which needs the original scale to work out the number of beats and would multiply the
        // new one.
        for (auto& m : item.meterItems)
            m.unitScale = 1.0;
    }
    setVoiceCount (item, preset, group);
    if (!preset.usetempo)
        clearTempo (item);
    return item;
}

// Only the first entry is asked, and only while usetempo is on, because clearTempo replaces the
// tempo items otherwise.
bool MetroItemBuilder::hasRelativeTempo (const MetronomePreset& preset)
{
    return preset.usetempo && !preset.tempoMap.empty() && preset.tempoMap.front().tempo_style == 2;
}

// Returns the tempo the item will start at, while the item itself holds the tempo one step before
// it. With limits 60 to 120 and a step of 5, a tempo of 125 wraps to 60: the item gets 55 and 60
// is returned. A falling step wraps to the upper limit instead, and a step of 0 leaves the tempo
// as it is.
double MetroItemBuilder::startRelativeTempo (MetroState& item, const MetronomePreset& preset, double tempo)
{
    if (preset.tempoMap.empty())
        return tempo;
    const double step = preset.tempoMap.front().tempo_adj;
    const bool outside = tempo < preset.minTempoLimit || tempo > preset.maxTempoLimit;
    if (outside && step > 0.0)
        tempo = preset.minTempoLimit;
    else if (outside && step < 0.0)
        tempo = preset.maxTempoLimit;

    const double before = tempo - step;
    if (!item.tempoItems.empty())
        item.tempoItems.front().startTempo = item.tempoItems.front().tempo = before;
    item.tempo = before;
    return tempo;
}

// Mode 1 repeats until the steps cover the limit: a limit of 1 with a step of 5 gives 12 / 5 =
// 2.4, rounded up to 3. A step of 0 would divide by zero and so plays once. The cap is applied
// before the cast, while the number is still a double.
int MetroItemBuilder::exerciseRepetitions (const DroneSequencePreset& exercise)
{
    int n = 1;
    if (exercise.auto_trans_mode == 3)
        n = 12;
    else if (exercise.auto_trans_mode == 2)
        n = 7;
    else if (exercise.auto_trans_mode == 1 && exercise.auto_trans_value != 0)
        n = (int)std::min (std::ceil (std::abs ((double)exercise.auto_trans_octlimit) * 12.0 /
                                      std::abs ((double)exercise.auto_trans_value)),
                           (double)RecordLimits::maxRepeats);
    // The count limit can only shorten: 4 turns 12 passes into 4, 20 leaves them at 12, and zero
    // or less means no limit.
    if (exercise.auto_trans_countlimit > 0 && exercise.auto_trans_countlimit < n)
        n = exercise.auto_trans_countlimit;
    // An octave limit of 0 works out at no passes, yet the exercise is still played once.
    return std::max (1, n);
}
