/*
 * Turns a metronome preset into XML and back, and keeps its derived numbers (totals, transition
 * positions, a timed ramp's bar count) in step with its tempo and meter maps. Reading fills a
 * fresh preset from the attribute table and the child elements, recomputes the totals and only
 * then replaces the object. Editing the public maps updates none of the derived fields, so the
 * matching recompute method has to be called afterwards. recomputeForAutomation works on the first
 * tempo and first meter entry alone, whereas recomputeTempoMapStartBeats and scaleAllTemposBy walk
 * the whole tempo map.
 */
#include "model/MetronomePreset.h"

#include "model/RecordLimits.h"
#include "model/RecordXml.h"

#include <cmath>

namespace
{
using P = MetronomePreset;
constexpr auto maxTempo = RecordLimits::maxTempo;
constexpr auto maxSeconds = RecordLimits::maxSeconds;
constexpr double maxBars = RecordLimits::maxBarCount;
constexpr double maxGain = 16.0; // linear; +24 dB

// getState and setState share this table, so a field listed here is both written and read, and one
// left out, such as the run-time fields, is neither. The numbers are the lower and upper bound of
// the field.
const RecordXml::Attribute<P> attributes[] = {
    { "name", &P::name },
    { "usetempo", &P::usetempo },
    { "issubset", &P::issubset },
    { "usemetbeats", &P::usemetbeats },
    { "tempo_adjust_ratio", &P::tempo_adjust_ratio, 0.001, 1000.0 },
    { "usevoice", &P::usevoice },
    { "beat_volume", &P::beat_volume, 0.0, maxGain },
    { "voice_volume", &P::voice_volume, 0.0, maxGain },
    { "drone_volume", &P::drone_volume, 0.0, maxGain },
    { "usedrone", &P::usedrone },
    { "sustaindrone", &P::sustaindrone },
    { "dronerepeatbar", &P::dronerepeatbar },
    { "dronebeatlen", &P::dronebeatlen, 0.0, maxBars },
    { "usecountindrone", &P::usecountindrone },
    { "usemaindroneforcountin", &P::usemaindroneforcountin },
    { "sustaincountindrone", &P::sustaincountindrone },
    { "dronecountinbeatlen", &P::dronecountinbeatlen, 0.0, maxBars },
    { "overrideDuration", &P::overrideDuration },
    { "useOverallTimeLimit", &P::useOverallTimeLimit },
    { "overallTimeLimit", &P::overallTimeLimit, 0.0, RecordLimits::maxOverallTimeLimit },
    { "overallBarLimit", &P::overallBarLimit, 0.0, maxBars },
    { "usetimelimit", &P::usetimelimit },
    { "timelimit", &P::timelimit, 0.0, maxSeconds },
    { "minTempoLimit", &P::minTempoLimit, 0.0, RecordLimits::maxTempoBound },
    { "maxTempoLimit", &P::maxTempoLimit, 0.0, RecordLimits::maxTempoBound },
    { "stop_on_tempo_limit", &P::stop_on_tempo_limit },
    { "bar_silence_enabled", &P::bar_silence_enabled },
    { "bar_silence_mode", &P::bar_silence_mode },
    { "bar_silence_audible_bars", &P::bar_silence_audible_bars, 0.0, maxBars },
    { "bar_silence_silent_bars", &P::bar_silence_silent_bars, 0.0, maxBars },
    { "bar_silence_audible_bars_min", &P::bar_silence_audible_bars_min, 0.0, maxBars },
    { "bar_silence_silent_bars_min", &P::bar_silence_silent_bars_min, 0.0, maxBars },
    { "random_beat_silence", &P::random_beat_silence },
    { "random_beat_silence_ratio", &P::random_beat_silence_ratio, 0.0, 1.0 },
    { "never_silence_downbeat", &P::never_silence_downbeat },
    { "usePolybeat", &P::usePolybeat },
    { "usePolysubdiv", &P::usePolysubdiv },
    { "poly_beat_mix", &P::poly_beat_mix, 0.0, 1.0 },
    { "poly_subdiv_mix", &P::poly_subdiv_mix, 0.0, 1.0 },
    { "poly_beat_mixmod", &P::poly_beat_mixmod, -1.0, 1.0 },
    { "poly_subdiv_mixmod", &P::poly_subdiv_mixmod, -1.0, 1.0 },
};

// Clamps to 0..INT_MAX: a negative value becomes 0 and 3,000,000,000 becomes 2,147,483,647.
// Callers must do their sums in 64 bits before the call, since an int that has already overflowed
// cannot be recovered here.
int saturatedInt (juce::int64 v) noexcept
{
    return (int)juce::jlimit ((juce::int64)0, (juce::int64)std::numeric_limits<int>::max(), v);
}

/** Bars a tempo ramp from `startTempo` to `endTempo` needs to fill `seconds`: each
    bar of `beatsPerBar` beats lasts beatsPerBar * 60 / tempo seconds, and after each
    bar the tempo moves by (end - start) / seconds times that bar's length. The first
    count whose summed length reaches `seconds`; 0 for no time. A tempo that falls
    to zero ends the count (its next bar would never end), and the count never
    exceeds the bars one entry may hold. */
int barsForTimedRamp (int beatsPerBar, double startTempo, double endTempo, double seconds)
{
    if (!(seconds > 0.0))
        return 0;

    // For 4 beats, 60 to 120 BPM in 10 seconds, the rate is 6 BPM per second. Bar 1 lasts 4 s and
    // lifts the tempo to 84, bars 2 and 3 end at about 6.9 s and 9.2 s, and bar 4 passes 10 s, so
    // the result is 4.
    const double tempoPerSecond = (endTempo - startTempo) / seconds;
    double tempo = startTempo;
    double elapsed = 0.0;
    for (int bars = 1; bars < RecordLimits::maxBarCount; ++bars)
    {
        // The negated comparison also catches NaN, and it must come before the division below. A
        // starting tempo of 0 returns 1.
        if (!(tempo > 0.0) || !std::isfinite (tempo))
            return bars;
        const double barSeconds = beatsPerBar * 60.0 / tempo;
        elapsed += barSeconds;
        if (elapsed >= seconds)
            return bars;
        tempo += tempoPerSecond * barSeconds;
    }
    // The loop stops one short of the limit, so running out of it means the limit itself is the
    // answer.
    return RecordLimits::maxBarCount;
}

// Replaces `entries` only if at least one child was read, which keeps the constructor's default
// entry in a map that would otherwise end up empty. Children that setState rejects are skipped and
// do not count towards the limit.
template <typename Entry>
void readEntries (const juce::XmlElement& e, const char* tag, std::vector<Entry>& entries)
{
    std::vector<Entry> read;
    for (auto* child : e.getChildWithTagNameIterator (tag))
    {
        if ((int)read.size() >= RecordLimits::maxMapEntries)
            break;
        Entry entry;
        if (entry.setState (*child))
            read.push_back (std::move (entry));
    }
    if (!read.empty())
        entries = std::move (read);
}
} // namespace

MetronomePreset::MetronomePreset()
    : MetronomePreset (203, 104)
{
}

MetronomePreset::MetronomePreset (int meterCode, int subdivCode)
    : tempoMap (1)
    , meterMap (1)
    , polyMeterMap (1)
{
    meterMap.front().meter = meterCode;
    meterMap.front().subdiv = subdivCode;
    // The field initialisers assume one bar of 4 beats; this brings the totals in line with the
    // given meter code.
    recomputeTotalBarBeatCount();
}

std::unique_ptr<juce::XmlElement> MetronomePreset::getState() const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    RecordXml::writeAttributes (*e, *this, attributes);
    RecordXml::ChildList children;
    for (auto& t : tempoMap)
        children.push_back (t.getState());
    for (auto& m : meterMap)
        children.push_back (m.getStateAs (MetronomeMeterMapInfo::elementName));
    for (auto& m : polyMeterMap)
        children.push_back (m.getStateAs (MetronomeMeterMapInfo::polyElementName));
    children.push_back (droneSequencePreset.getState());
    children.push_back (countInDroneSequencePreset.getState());
    RecordXml::attachChildren (*e, children);
    return e;
}

bool MetronomePreset::setState (const juce::XmlElement& e)
{
    if (!RecordXml::isElement (e, elementName))
        return false;

    MetronomePreset p;
    RecordXml::readAttributes (e, p, attributes);
    readEntries (e, MetronomeTempoMapInfo::elementName, p.tempoMap);
    readEntries (e, MetronomeMeterMapInfo::elementName, p.meterMap);
    readEntries (e, MetronomeMeterMapInfo::polyElementName, p.polyMeterMap);

    int drones = 0;
    for (auto* child : e.getChildWithTagNameIterator (DroneSequencePreset::elementName))
    {
        // Both drones share one tag, so position alone tells them apart: getState must keep
        // writing the main drone first. The counter advances whatever setState returns, so an
        // unreadable first child does not shift the second into its place.
        auto& drone = drones == 0 ? p.droneSequencePreset : p.countInDroneSequencePreset;
        drone.setState (*child);
        if (++drones == 2)
            break;
    }

    p.recomputeTotalBarBeatCount();
    *this = std::move (p);
    return true;
}

int MetronomePreset::getBeatsPerBarAtBeat (int beat) const
{
    if (meterMap.empty())
        return 4;

    juce::int64 beatsSoFar = 0;
    for (auto& entry : meterMap)
    {
        const int beatsPerBar = entry.getBeatsPerBar();
        beatsSoFar += (juce::int64)juce::jmax (0, entry.barcount) * beatsPerBar;
        // Beats count from 0, hence the strict comparison: after 2 bars of 4, beat 7 still belongs
        // to the entry and beat 8 to the next. An entry without bars adds nothing and is passed
        // over.
        if (beatsSoFar > beat)
            return beatsPerBar;
    }
    return meterMap.back().getBeatsPerBar();
}

void MetronomePreset::recomputeTotalBarBeatCount()
{
    juce::int64 bars = 0, beats = 0;
    double labelBars = 0.0;
    for (auto& entry : meterMap)
    {
        const auto entryBars = juce::jmax (0, entry.barcount);
        bars += entryBars;
        if (entry.beatsonly)
        {
            beats += juce::jmax (0, entry.topcount);
            // A NaN or infinite bardur counts as 0; otherwise it would spread through the sum into
            // the start bars of the presets that follow in the group.
            labelBars += std::isfinite (entry.bardur) ? juce::jmax (0.0, entry.bardur) : 0.0;
        }
        else
        {
            beats += (juce::int64)entryBars * entry.getBeatsPerBar();
            labelBars += entryBars;
        }
    }
    totalBars = saturatedInt (bars);
    totalBeats = saturatedInt (beats);
    totalLabelBars = labelBars;
}

void MetronomePreset::recomputeForAutomation()
{
    if (!meterMap.empty() && !tempoMap.empty())
    {
        auto& meter = meterMap.front();
        auto& t = tempoMap.front();
        const int beatsPerBar = meter.getBeatsPerBar();

        if (t.tempo_style == 2)
        {
            t.transition_start = t.transition_len = t.transition_end_beat = 0;
        }
        else if (t.tempo_style == 1)
        {
            // The bar count has to be settled first, because the transition length below and the
            // totals at the end are both derived from it. In 4 beats per bar, a result of 4 bars
            // gives a transition of 16 beats.
            if (usetimelimit)
                meter.barcount = barsForTimedRamp (beatsPerBar, t.starting_tempo, t.tempo, timelimit);
            t.transition_start = 0;
            t.transition_len = t.transition_end_beat =
                saturatedInt ((juce::int64)beatsPerBar * juce::jmax (0, meter.barcount));
        }
    }
    recomputeTotalBarBeatCount();
}

void MetronomePreset::recomputeTempoMapStartBeats()
{
    bool first = true;
    // The end beats are taken as given and only starts and lengths move, so one forward pass is
    // enough. With a previous end of 16, a ramp from 10 to 32 is moved to start at 17 and gets
    // length 32 - 17 + 1 = 16. 64 bits keep the + 1 from overflowing.
    juce::int64 previousEnd = 0;
    for (auto& t : tempoMap)
    {
        if (t.transition != 0)
        {
            // The first ramp starts no earlier than the preset itself.
            const juce::int64 earliest = first ? 0 : previousEnd + 1;
            t.transition_start = saturatedInt (juce::jmax ((juce::int64)t.transition_start, earliest));
            if (t.transition_end_beat < t.transition_start)
            {
                // The ramp ends before it may begin, so it collapses to a point at its end beat
                // instead of getting a negative length.
                t.transition_start = t.transition_end_beat;
                t.transition_len = 0;
            }
            else
            {
                t.transition_len = saturatedInt ((juce::int64)t.transition_end_beat - t.transition_start + 1);
            }
        }
        else
        {
            t.transition_start = t.transition_end_beat;
            t.transition_len = 0;
        }
        previousEnd = t.transition_end_beat;
        first = false;
    }
}

void MetronomePreset::scaleAllTemposBy (double factor)
{
    if (!(factor > 0.0) || !std::isfinite (factor))
        return;

    for (auto& t : tempoMap)
    {
        if (t.tempo_style == 1)
        {
            t.tempo *= factor;
            t.starting_tempo *= factor;
        }
        else
        {
            // Only the step is scaled here; tempo and starting_tempo stay as they are. A factor of
            // 1.5 turns a step of 4 BPM into 6, and an absolute ramp from 80 to 120 into one from
            // 120 to 180.
            t.tempo_adj *= factor;
        }
    }
}
