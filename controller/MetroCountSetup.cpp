#include "controller/MetroCountSetup.h"

#include "controller/MeterSubdivSetup.h"
#include "engine/MetroCountDescriptor.h"
#include "model/MeterSubdivInfo.h"
#include "model/MetronomePresetGroup.h"
#include "state/MVConfig.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using Descriptor = KavoAudio::MetroCountDescriptor;

/** How a one-bar count-in numbers the eighths of an eighth meter, slowly (every eighth)
    and fast (the group starts only). A digit is the number spoken, 'c' an eighth that
    only clicks. */
struct EighthNumbering
{
    int code; // meter
    const char* slow;
    const char* fast;
};

constexpr EighthNumbering eighthNumberings[] = {
    { 300, "123", "1cc" },
    { 301, "123456", "1cc2cc" },
    { 302, "123123123", "1cc2cc3cc" },
    { 303, "123123123123", "1cc2cc3cc4cc" },
    { 396, "12345", "1cc2c" },
    { 398, "1234567", "1cc2cc3" },
    { 400, "12312", "1cc2c" },
    { 401, "12123", "1c2cc" },
    { 402, "1231212", "1cc2c3c" },
    { 403, "1212123", "1c2c3cc" },
    { 404, "1212312", "1c2cc3c" },
    { 405, "121212123", "1c2c3c4cc" },
    { 406, "121212312", "1c2c3cc4c" },
    { 407, "121231212", "1c2cc3c4c" },
    { 408, "123121212", "1cc2c3c4c" },
    { 451, "1231231212", "1cc2cc3c4c" },
};

constexpr char clickOnly = 'c';

/** The number an eighth meter's one-bar count-in speaks at eighth h, 0 for an eighth
    that only clicks. Meters without a row of their own count 1 .. B slowly and number
    their groups of three eighths fast. */
int eighthNumber (int meter, int h, bool fast, int groupLength)
{
    for (auto& row : eighthNumberings)
    {
        if (row.code != meter)
            continue;
        const char* pattern = fast ? row.fast : row.slow;
        if (h < (int)std::strlen (pattern))
            return pattern[h] == clickOnly ? 0 : pattern[h] - '0';
        break; // a beats-only bar longer than the meter's: counted as the others
    }
    if (!fast)
        return h + 1;
    const int groups = std::max (1, groupLength / 3);
    return h % 3 == 0 ? (h / 3) % groups + 1 : 0;
}

/** In a count-in of dotted beats, whether the subdivision lets eighth `position` (1 or
    2) of a beat sound. */
bool dottedEighthSounds (int subdiv, int position)
{
    if (subdiv == 105 || subdiv == 452 || subdiv == 503)
        return false;
    if (subdiv == 401 || subdiv == 402)
        return position != 1;
    return true;
}

int countInUnit (const MetronomeCountIn& c)
{
    // A unit the file does not know counts bars, as the metronome does.
    return c.unit == 1 || c.unit == 2 ? c.unit : 0;
}

const MetronomeMeterMapInfo& firstEntry (const MetronomePreset& preset)
{
    static const MetronomeMeterMapInfo none;
    return preset.meterMap.empty() ? none : preset.meterMap.front();
}
} // namespace

int MetroCountSetup::clampCount (int count) noexcept
{
    return std::clamp (count, 0, maxCountLength);
}

void MetroCountSetup::countInList (std::vector<int>& out, const MetronomeCountIn& c, const MetronomePreset& preset)
{
    out.clear();
    const auto& entry = firstEntry (preset);
    const double tempo = preset.tempoMap.empty() ? 0.0 : preset.tempoMap.front().tempo;
    const int unit = countInUnit (c);
    const int subdiv = entry.subdiv;

    // A beats-only entry's bar holds its own count of beats, whatever its code.
    auto beatsPerBarOf = [&entry] (int code)
    { return entry.beatsonly ? entry.getBeatsPerBar() : MeterSubdivInfo::getBeatsPerBarForMeterCode (code); };

    int meter = entry.meter;
    int beatsPerBar = beatsPerBarOf (meter);
    bool dotted = false; // an eighth meter counted in dotted beats of three eighths
    int length = 0;
    if (unit == 0)
        length = beatsPerBar;
    else if (unit == 2)
        length = clampCount (c.eighthcount);
    else if (!MeterSubdivSetup::isEighthMeter (meter))
        length = clampCount (c.beatcount);
    else if (c.force_beat_quarter)
    {
        // Counted in quarter-note beats: from here on the meter is the quarter meter
        // of that many beats.
        length = clampCount (c.beatcount);
        meter = length >= 1 && length <= 16 ? 199 + length : 0;
        beatsPerBar = beatsPerBarOf (meter);
    }
    else
    {
        dotted = true;
        length = clampCount (clampCount (c.beatcount) * 3);
    }
    length = clampCount (length);
    if (length < 1)
        return;

    const int period = entry.beatsonly ? length : beatsPerBar;
    const bool eighthBar = unit == 0 && MeterSubdivSetup::isEighthMeter (meter);
    const bool fast = tempo > MVConfig::countInFastTempo;
    const bool subEighths = c.use_subdiv;

    out.reserve ((size_t)length);
    for (int h = 0; h < length; ++h)
    {
        const int k = dotted ? h / 3 : h; // the mask bit of the counted beat
        const bool clicks = BeatMask::isSet (c.beatmask64, k);
        const bool accented = BeatMask::isSet (c.accentmask, k);

        if (dotted && h % 3 != 0)
        {
            const bool sounds = subEighths && clicks && dottedEighthSounds (subdiv, h % 3);
            out.push_back (sounds ? -Descriptor::plainClick : 0);
            continue;
        }
        if (!BeatMask::isSet (c.voicemask64, k))
        {
            out.push_back (!clicks ? 0 : accented ? -Descriptor::accentedClick : -Descriptor::plainClick);
            continue;
        }

        int value = 0;
        if (k < (int)c.VoiceElements.size() && c.VoiceElements[(size_t)k] > 0)
        {
            value = c.VoiceElements[(size_t)k]; // the user's own element, spoken as it is
        }
        else
        {
            if (dotted)
                value = h / 3 + 1;
            else if (eighthBar)
            {
                value = eighthNumber (meter, h, fast, period);
                if (value == 0)
                {
                    out.push_back (clicks ? Descriptor::plainClick : 0);
                    continue;
                }
            }
            else if (unit == 0)
                value = h % period + 1;
            else
                value = h + 1;

            if (BeatMask::isSet (c.voiceaccentmask, k))
                value += Descriptor::voiceAccentFlag;
            if (accented)
                value += Descriptor::clickAccentFlag;
        }
        out.push_back (clicks ? -value : value);
    }
}

void MetroCountSetup::rawCountInList (std::vector<int>& out, const MetronomeCountIn& countIn,
                                      const MetronomePreset& preset)
{
    auto everyBeat = countIn;
    everyBeat.beatmask64 = BeatMask::allBeats;
    everyBeat.voicemask64 = BeatMask::allBeats;
    countInList (out, everyBeat, preset);
}

MetroCountSetup::Length MetroCountSetup::countInLength (const MetronomeCountIn& c, int meterCode)
{
    Length l;
    const int unit = countInUnit (c);
    l.beats = clampCount (c.beatcount);
    l.bars = clampCount (c.barcount);
    l.eighths = clampCount (c.eighthcount);
    if (!MeterSubdivSetup::isEighthMeter (meterCode))
    {
        l.kind = unit;
        return l;
    }
    // The metronome counts an eighth meter's count-in in its own beats, the eighths.
    l.kind = unit == 0 ? 0 : 1;
    if (unit == 1 && !c.force_beat_quarter)
        l.beats = clampCount (l.beats * 3);
    else if (unit == 2)
        l.beats = l.eighths;
    return l;
}

MetronomeCountIn MetroCountSetup::countingCountIn (const MetronomeMeterMapInfo& entry,
                                                   const MetronomePresetGroup& group, juce::uint64 voiceMask,
                                                   juce::uint64 voiceAccentMask)
{
    MetronomeCountIn c;
    c.unit = entry.beatsonly ? 1 : group.metro_count_unit;
    c.beatmask64 = group.metro_count_only ? 0 : entry.beatmask64;
    c.voicemask64 = voiceMask;
    c.voiceaccentmask = voiceAccentMask;
    c.allow_accent = true;
    c.beatcount = entry.beatsonly && entry.topcount > 0 ? entry.topcount
                                                        : MeterSubdivInfo::getBeatsPerBarForMeterCode (entry.meter);
    // Counted in eighths, a half or quarter bar has two of them to each beat.
    c.eighthcount = entry.meter < 300 ? 2 * c.beatcount : c.beatcount;
    c.VoiceElements = entry.VoiceElements;
    return c;
}

float MetroCountSetup::gainForDecibels (float decibels) noexcept
{
    // -90 dB is the bottom of the level sliders and means off.
    if (!(decibels > -90.0f))
        return 0.0f;
    return std::pow (10.0f, decibels / 20.0f);
}

MetroCountSetup::CountInProgram MetroCountSetup::countInProgram (const MetronomePresetGroup& group,
                                                                 const MetronomePreset& current)
{
    CountInProgram p;
    const auto& c = group.countIn;
    const int meter = firstEntry (current).meter;
    countInList (p.list, c, current);
    rawCountInList (p.rawList, c, current);
    p.length = countInLength (c, meter);
    p.voiceAccents = c.allow_accent;
    // The grouped and the longer eighth meters and the sixteenth meters count their
    // later bars without bar numbers.
    p.barCountVoices = c.use_barcount && meter < 400;
    p.subEighthClicks = c.use_subdiv;
    p.countInOnly = group.countin_type == 5;
    p.eachPreset = group.countin_type == 2;
    p.eachBar = group.countin_type == 3;
    p.rangeStart = group.countin_type == 4;
    p.enabled = group.do_countin;
    p.voiceGain = gainForDecibels (group.metro_countin_level);
    return p;
}

MetroCountSetup::CountProgram MetroCountSetup::countProgram (const MetronomePresetGroup& group,
                                                             const MetronomePreset& current, bool presetVoice)
{
    CountProgram p;
    const auto& entry = firstEntry (current);
    const auto counting = presetVoice ? countingCountIn (entry, group, entry.voicemask64, entry.voiceaccentmask)
                                      : countingCountIn (entry, group, entry.beatmask64, entry.accentmask64);
    countInList (p.list, counting, current);
    p.voiceCount = group.metro_use_count || presetVoice;
    p.clicksWithCount = !group.metro_count_only;
    p.gain = gainForDecibels (group.metro_count_level);
    return p;
}
