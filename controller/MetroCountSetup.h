#pragma once

#include "model/MetronomeCountIn.h"

#include <vector>

class MetronomeMeterMapInfo;
class MetronomePreset;
class MetronomePresetGroup;

/** The spoken count-in and the counting voice as the metronome takes them: lists of
    count descriptors, one int per counted beat (KavoAudio::MetroCountDescriptor gives
    the encoding: 1-20 a number, +100 spoken accented, +200 with an accented click,
    500-512 a word, 1000 a plain click, 2000 an accented click, 0 silence; negative
    where the beat's click sounds), with the lengths, switches and gains around them.
    Pure functions of their arguments; any thread. */
class MetroCountSetup
{
public:
    /** A list never counts more beats than the metronome keeps of one; the numbers
        then also stay clear of the word and click codes. */
    static constexpr int maxCountLength = 256;

    /** A count a stored count-in gives (beats, bars or eighths) brought within
        0 .. maxCountLength: a damaged file counts nothing or the longest count. */
    static int clampCount (int count) noexcept;

    /** One descriptor per counted beat of `countIn` before `preset`, read from the
        preset's first meter entry (meter, subdivision, beats-only count) and its first
        tempo entry (above countInFastTempo an eighth meter counts only its group
        starts). Clears `out` first; leaves it empty when nothing is counted. */
    static void countInList (std::vector<int>& out, const MetronomeCountIn& countIn, const MetronomePreset& preset);

    /** The same count-in with every beat clicking and voiced: the numbers the count-in
        display shows. */
    static void rawCountInList (std::vector<int>& out, const MetronomeCountIn& countIn, const MetronomePreset& preset);

    /** How long the metronome's own count-in lasts for a meter code: the kind (0
        bars, 1 beats, 2 eighths) and the three counts. An eighth meter counts in
        eighths: a beat of the count-in is a dotted quarter of three of them, or one
        quarter-note beat with force_beat_quarter. */
    struct Length
    {
        int kind = 0;
        int beats = 4;
        int bars = 1;
        int eighths = 8;
    };
    static Length countInLength (const MetronomeCountIn& countIn, int meterCode);

    /** The count-in the counting voice speaks while a meter entry plays: a bar of its
        beats (beats-only entries count their beats), in the group's counting unit,
        silent where only the voice counts, voiced by the given masks. */
    static MetronomeCountIn countingCountIn (const MetronomeMeterMapInfo& entry, const MetronomePresetGroup& group,
                                             juce::uint64 voiceMask, juce::uint64 voiceAccentMask);

    /** Linear gain of a level in dB; silence at -90 dB and below. */
    static float gainForDecibels (float decibels) noexcept;

    /** Everything the metronome's count-in takes from a group and the current meter. */
    struct CountInProgram
    {
        std::vector<int> list;
        std::vector<int> rawList;
        Length length;
        bool voiceAccents = true;
        bool barCountVoices = false;  // bar numbers on the downbeats of later count-in bars
        bool subEighthClicks = false; // the meter's subdivisions click during the count-in
        bool eachPreset = false;
        bool eachBar = false;
        bool rangeStart = false;
        bool countInOnly = false;
        bool enabled = false;
        float voiceGain = 1.0f;
    };

    /** The count-in of `group` before the meter of `current` (a preset holding the
        current tempo and meter entry). */
    static CountInProgram countInProgram (const MetronomePresetGroup& group, const MetronomePreset& current);

    /** The counting voice while playing. */
    struct CountProgram
    {
        std::vector<int> list;
        bool voiceCount = false;     // the voice counts
        bool clicksWithCount = true; // the clicks go on under the voice
        float gain = 1.0f;
    };

    /** The counting of `group` for the meter entry of `current`; `presetVoice` says
        that the current preset speaks its own voice masks (else the beats are counted
        where they click, accented where they are accented). */
    static CountProgram countProgram (const MetronomePresetGroup& group, const MetronomePreset& current,
                                      bool presetVoice);
};
