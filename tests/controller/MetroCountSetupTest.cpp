// Count descriptors of count-ins and of the counting voice, with the count-in's
// lengths, switches and gains.
#include "controller/MetroCountSetup.h"

#include "controller/ActionBridge.h"
#include "model/MetronomePresetGroup.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{
// Checks the integer lists that tell the metronome what to click and speak on each beat, for
// count-ins and for the counting voice. Small helpers build beat masks and presets. A case table
// runs meter, subdivision, tempo and count-in changes through the list builder and compares whole
// lists. The separate tests then cover long counts, beats-only bars, unit lengths, switches and
// gains, and the group's counting voice. Cases start from default-constructed objects, so a
// setting that a case leaves alone keeps its model default and can shape the expected list.
juce::uint64 beats (std::initializer_list<int> indices)
{
    juce::uint64 mask = 0;
    for (int i : indices)
        mask = BeatMask::withBeat (mask, i, true);
    return mask;
}

// One row of the table. The callback edits a fresh count-in, so a row lists just the fields that
// differ from the defaults.
struct CountInCase
{
    const char* name;
    int meter, subdiv;
    double tempo;
    std::function<void (MetronomeCountIn&)> setUp;
    // One entry per counted beat. In these rows a negative number clicks as well as speaks, a
    // positive one below 1000 is spoken without a click, and 0 does neither. A beat that sounds
    // without a number has magnitude 1000. Accents are added to the number: 200 for the count-in's
    // accent mask and 100 for its voice accent mask, so an accented first beat is -201.
    std::vector<int> expected;
};

// Lets googletest print the row's name when a case fails. It has to stay in the namespace of
// CountInCase to be found by argument lookup.
std::ostream& operator<< (std::ostream& os, const CountInCase& c)
{
    return os << c.name;
}

std::vector<int> countInFor (int meter, int subdiv, double tempo, const MetronomeCountIn& countIn)
{
    MetronomePreset preset (meter, subdiv);
    preset.tempoMap.front().tempo = tempo;
    // The leftover 99 would show up in the rows that expect an empty list if the builder appended
    // to the vector or returned early without clearing it.
    std::vector<int> out{ 99 }; // cleared first
    ActionBridge::configBeatCountInList (out, &countIn, &preset);
    return out;
}

class CountInList : public ::testing::TestWithParam<CountInCase>
{
};

TEST_P (CountInList, Descriptors)
{
    const auto& c = GetParam();
    MetronomeCountIn countIn;
    c.setUp (countIn);
    EXPECT_EQ (countInFor (c.meter, c.subdiv, c.tempo, countIn), c.expected);
}

// Wraps a setup step so that the accent mask is cleared first, which makes a bar open with -1
// instead of -201. The inner step is captured by value because the returned function outlives this
// call, and it is tested before use because calling an empty std::function throws.
auto noAccents (std::function<void (MetronomeCountIn&)> more = {})
{
    return [more] (MetronomeCountIn& c)
    {
        c.accentmask = 0;
        if (more)
            more (c);
    };
}

// Two beats counted in the beat unit with sub-eighth clicks on. In 6/8 each beat is three eighths,
// giving six entries; with force set the beats count as quarters and the list has two.
auto dottedBeats (bool force = false)
{
    return noAccents (
        [force] (MetronomeCountIn& c)
        {
            c.unit = 1;
            c.beatcount = 2;
            c.use_subdiv = true;
            c.force_beat_quarter = force;
        });
}

// Leaves the second and fifth eighths of 6/8 without a click. At slow tempos they are still
// spoken, as 2 and 5; at fast ones they become 0.
auto sixEightMask = noAccents ([] (MetronomeCountIn& c) { c.beatmask64 = beats ({ 0, 2, 3, 5 }); });

INSTANTIATE_TEST_SUITE_P (
    Cases, CountInList,
    ::testing::Values (
        CountInCase{ "FourFourBar", 203, 104, 120.0, [] (MetronomeCountIn&) {}, { -201, -2, -3, -4 } },
        CountInCase{ "VoiceMasksAndElement",
                     203,
                     104,
                     120.0,
                     [] (MetronomeCountIn& c)
                     {
                         // The masks cross so that each beat differs: beat 0 clicks and speaks,
                         // beat 1 does too but says element 505, beat 2 only clicks (-1000) and
                         // beat 3 only speaks (4). The element replaces the number 2 and takes no
                         // accent offset, although beat 1 is in the voice accent mask.
                         c.voicemask64 = beats ({ 0, 1, 3 });
                         c.beatmask64 = beats ({ 0, 1, 2 });
                         c.voiceaccentmask = beats ({ 1 });
                         c.VoiceElements = { 0, 505 };
                     },
                     { -201, -505, -1000, 4 } },
        CountInCase{ "QuarterBarInEighths",
                     203,
                     104,
                     120.0,
                     [] (MetronomeCountIn& c)
                     {
                         c.unit = 2;
                         // Index 4 is the fifth eighth, so its number 5 becomes 105 and, with its
                         // click, -105. The four quarters of the bar give eight entries.
                         c.voiceaccentmask = beats ({ 4 });
                     },
                     { -201, -2, -3, -4, -105, -6, -7, -8 } },
        // Dotted beats of a compound meter: the second and third eighths click when
        // sub-eighth clicks are on and the subdivision sounds them.
        CountInCase{ "SixEightDottedBeats", 301, 400, 120.0, dottedBeats(), { -1, -1000, -1000, -2, -1000, -1000 } },
        CountInCase{ "SixEightDottedBeatsERE", 301, 401, 120.0, dottedBeats(), { -1, 0, -1000, -2, 0, -1000 } },
        CountInCase{ "SixEightDottedBeatsDotQuarter", 301, 105, 120.0, dottedBeats(), { -1, 0, 0, -2, 0, 0 } },
        CountInCase{ "SixEightDottedBeatsNoSubEighths",
                     301,
                     400,
                     120.0,
                     noAccents (
                         [] (MetronomeCountIn& c)
                         {
                             // The sub-eighth switch is left at its default here, and the eighths
                             // inside each beat come out as 0 instead of -1000.
                             c.unit = 1;
                             c.beatcount = 2;
                         }),
                     { -1, 0, 0, -2, 0, 0 } },
        CountInCase{ "SixEightForcedQuarters", 301, 400, 120.0, dottedBeats (true), { -1, -2 } },
        // One bar of an eighth meter: every eighth counted at or below 120 BPM, the
        // group starts above it.
        CountInCase{ "SixEightFast", 301, 400, 150.0, sixEightMask, { -1, 0, 1000, -2, 0, 1000 } },
        CountInCase{ "SixEightSlow", 301, 400, 100.0, sixEightMask, { -1, 2, -3, -4, 5, -6 } },
        CountInCase{ "SixEightAtTheThreshold", 301, 400, 120.0, sixEightMask, { -1, 2, -3, -4, 5, -6 } },
        CountInCase{ "SevenEight322Fast", 402, 400, 150.0, noAccents(), { -1, 1000, 1000, -2, 1000, -3, 1000 } },
        CountInCase{ "SevenEight322Slow", 402, 400, 100.0, noAccents(), { -1, -2, -3, -1, -2, -1, -2 } },
        CountInCase{ "EightEightFast", 430, 400, 150.0, noAccents(), { -1, 1000, 1000, -2, 1000, 1000, -1, 1000 } },
        CountInCase{ "OneEightFast", 418, 400, 150.0, noAccents(), { -1 } },
        CountInCase{ "TwoEightFast", 419, 400, 150.0, noAccents(), { -1, 1000 } },
        // What a damaged record holds: nothing to count, an unknown unit, counts past
        // the mask.
        CountInCase{ "NoBeats",
                     203,
                     104,
                     120.0,
                     [] (MetronomeCountIn& c)
                     {
                         c.unit = 1;
                         c.beatcount = 0;
                     },
                     {} },
        CountInCase{ "NegativeDottedBeats",
                     301,
                     400,
                     120.0,
                     [] (MetronomeCountIn& c)
                     {
                         // A negative count must give an empty list like zero does, before the
                         // three eighths per beat are multiplied in.
                         c.unit = 1;
                         c.beatcount = -3;
                     },
                     {} },
        CountInCase{
            "UnknownUnitCountsABar", 202, 104, 120.0, [] (MetronomeCountIn& c) { c.unit = 7; }, { -201, -2, -3 } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (CountIn, LongCountsStopAtTheMetronomesLimitAndRestBeyondTheMasks)
{
    MetronomeCountIn c;
    c.unit = 1;
    c.beatcount = 100000;
    c.VoiceElements.assign (300, 0);
    // The same element goes on both sides of the mask's end: index 63 is the last beat with a bit
    // and speaks it, while index 70 has none and stays 0.
    c.VoiceElements[63] = 510;
    c.VoiceElements[70] = 510;
    const auto list = countInFor (203, 104, 120.0, c);
    ASSERT_EQ ((int)list.size(), MetroCountSetup::maxCountLength);
    EXPECT_EQ (list[62], -63);
    EXPECT_EQ (list[63], -510);
    // Beats from 64 on have no mask bits: they neither click nor speak.
    EXPECT_EQ (list[64], 0);
    EXPECT_EQ (list[70], 0);
    EXPECT_EQ (list.back(), 0);
}

TEST (CountIn, BeatsOnlyBarCountsItsOwnBeats)
{
    MetronomePreset preset (0, 104);
    // With beats only set, the length comes from topcount, so the meter code 0 needs no bar of its
    // own.
    preset.meterMap.front().beatsonly = true;
    preset.meterMap.front().topcount = 7;
    MetronomeCountIn c;
    c.accentmask = 0;
    std::vector<int> out;
    MetroCountSetup::countInList (out, c, preset);
    EXPECT_EQ (out, (std::vector<int>{ -1, -2, -3, -4, -5, -6, -7 }));

    // The raw list clicks and speaks every beat whatever the masks say.
    c.beatmask64 = c.voicemask64 = 0;
    MetroCountSetup::countInList (out, c, preset);
    EXPECT_EQ (out, (std::vector<int>{ 0, 0, 0, 0, 0, 0, 0 }));
    MetroCountSetup::rawCountInList (out, c, preset);
    EXPECT_EQ (out, (std::vector<int>{ -1, -2, -3, -4, -5, -6, -7 }));
}

TEST (CountIn, LengthInTheMetronomesUnits)
{
    struct Case
    {
        int meter, unit;
        bool force;
        MetroCountSetup::Length expected;
    };
    // beatcount 2, barcount 3, eighthcount 5
    const Case cases[] = {
        { 203, 0, false, { 0, 2, 3, 5 } }, { 203, 1, false, { 1, 2, 3, 5 } }, { 203, 2, false, { 2, 2, 3, 5 } },
        { 301, 0, false, { 0, 2, 3, 5 } }, { 301, 1, false, { 1, 6, 3, 5 } }, { 301, 1, true, { 1, 2, 3, 5 } },
        { 301, 2, false, { 1, 5, 3, 5 } },
    };
    for (auto& c : cases)
    {
        // All three counts are set in each case, which shows that the unit picks the one that
        // drives beats. In 6/8, unit 1 gives 2 * 3 = 6 eighths, or 2 when quarters are forced, and
        // unit 2 takes the 5 eighths and reports kind 1. In 4/4, unit 2 keeps kind 2 and leaves
        // beats at 2.
        MetronomeCountIn countIn;
        countIn.unit = c.unit;
        countIn.force_beat_quarter = c.force;
        countIn.beatcount = 2;
        countIn.barcount = 3;
        countIn.eighthcount = 5;
        const auto l = MetroCountSetup::countInLength (countIn, c.meter);
        SCOPED_TRACE (testing::Message() << "meter " << c.meter << " unit " << c.unit << " force " << c.force);
        EXPECT_EQ (l.kind, c.expected.kind);
        EXPECT_EQ (l.beats, c.expected.beats);
        EXPECT_EQ (l.bars, c.expected.bars);
        EXPECT_EQ (l.eighths, c.expected.eighths);
    }

    // Counts a damaged file gives: none below zero, none beyond what a list holds.
    MetronomeCountIn damaged;
    damaged.unit = 1;
    damaged.beatcount = -3;
    damaged.barcount = -1;
    damaged.eighthcount = 100000;
    // Both meters are tried because the compound one scales the beat count by three and the simple
    // one does not.
    for (int meter : { 203, 301 })
    {
        const auto l = MetroCountSetup::countInLength (damaged, meter);
        EXPECT_EQ (l.beats, 0);
        EXPECT_EQ (l.bars, 0);
        EXPECT_EQ (l.eighths, MetroCountSetup::maxCountLength);
    }
}

TEST (CountIn, ProgramSwitchesAndGain)
{
    MetronomePresetGroup group;
    group.do_countin = true;
    group.metro_countin_level = -6.0f;
    group.countIn.use_barcount = true;
    group.countIn.allow_accent = false;
    group.countIn.use_subdiv = true;

    const struct
    {
        int type;
        bool only, eachPreset, eachBar, rangeStart;
    } types[] = { { 1, false, false, false, false },
                  { 2, false, true, false, false },
                  { 3, false, false, true, false },
                  { 4, false, false, false, true },
                  { 5, true, false, false, false } };
    for (auto& t : types)
    {
        // Each type must raise its own flag and leave the other three down; type 1 raises none.
        group.countin_type = t.type;
        const auto p = MetroCountSetup::countInProgram (group, MetronomePreset (203, 104));
        SCOPED_TRACE (t.type);
        EXPECT_EQ (p.countInOnly, t.only);
        EXPECT_EQ (p.eachPreset, t.eachPreset);
        EXPECT_EQ (p.eachBar, t.eachBar);
        EXPECT_EQ (p.rangeStart, t.rangeStart);
    }

    // The group still has type 5 from the last pass of the loop; the checks below do not depend on
    // it.
    auto p = MetroCountSetup::countInProgram (group, MetronomePreset (203, 104));
    EXPECT_TRUE (p.enabled);
    EXPECT_TRUE (p.barCountVoices);
    EXPECT_FALSE (p.voiceAccents);
    EXPECT_TRUE (p.subEighthClicks);
    // The level is in decibels: 10 to the power of -6 / 20 is about 0.501187.
    EXPECT_NEAR (p.voiceGain, 0.501187f, 1.0e-5f);
    EXPECT_EQ (p.list, (std::vector<int>{ -201, -2, -3, -4 }));
    // Grouped eighth meters count their later bars without bar numbers.
    EXPECT_FALSE (MetroCountSetup::countInProgram (group, MetronomePreset (402, 400)).barCountVoices);

    // At -90 dB and below the gain is exactly zero, not the tiny value the formula would give,
    // hence the exact comparison.
    EXPECT_EQ (MetroCountSetup::gainForDecibels (-90.0f), 0.0f);
    EXPECT_EQ (MetroCountSetup::gainForDecibels (-200.0f), 0.0f);
    EXPECT_FLOAT_EQ (MetroCountSetup::gainForDecibels (0.0f), 1.0f);
}

TEST (CountingVoice, CountsTheBarInTheGroupsUnit)
{
    MetronomePresetGroup group;
    MetronomePreset current (203, 104);
    // A reference into the preset, so the later edits to entry change what the following
    // countProgram calls see.
    auto& entry = current.meterMap.front();
    entry.beatmask64 = beats ({ 0, 1, 3 });
    entry.accentmask64 = beats ({ 0 });
    entry.voicemask64 = beats ({ 2 });
    entry.voiceaccentmask = 0;

    // Without the preset's own voice the clicking beats are counted, accented where
    // they are accented; the silent beat is not spoken.
    auto p = MetroCountSetup::countProgram (group, current, false);
    // The first beat carries both offsets, 1 + 100 + 200, because without the preset's voice its
    // accent mask also accents the spoken number.
    EXPECT_EQ (p.list, (std::vector<int>{ -301, -2, 0, -4 }));
    EXPECT_FALSE (p.voiceCount);
    EXPECT_TRUE (p.clicksWithCount);

    // The preset's voice masks; the voice alone, without clicks.
    group.metro_count_only = true;
    group.metro_count_level = -90.0f;
    p = MetroCountSetup::countProgram (group, current, true);
    // Only beat 2 is in the voice mask, and it does not click, so it is a positive 3. The clicking
    // beats are 0 instead of -1000 because the count runs without clicks.
    EXPECT_EQ (p.list, (std::vector<int>{ 0, 0, 3, 0 }));
    EXPECT_TRUE (p.voiceCount);
    EXPECT_FALSE (p.clicksWithCount);
    EXPECT_EQ (p.gain, 0.0f);

    // Counted in eighths a quarter bar has eight; a beats-only count counts its beats.
    group.metro_count_only = false;
    group.metro_count_unit = 2;
    // Three quarters make six eighths.
    EXPECT_EQ (MetroCountSetup::countProgram (group, MetronomePreset (202, 104), false).list.size(), 6u);
    entry.beatsonly = true;
    entry.topcount = 5;
    // The group still counts in eighths, yet the five beats are not doubled to ten.
    EXPECT_EQ (MetroCountSetup::countProgram (group, current, false).list.size(), 5u);
}
} // namespace
