/*
 * Checks a single preset: its defaults, its way through XML and the figures it computes from its
 * tempo and meter maps. The makeFull functions fill the entries and the preset for the round trip,
 * and the tests on damaged input give setState wrong, missing or far too many values. The tests of
 * totals and transitions edit the maps directly and then call a recompute method, since an edit
 * alone updates nothing derived; setState brings the totals up to date itself. Expected values
 * rest on a default entry being one bar of 4 beats.
 */
#include "model/MetronomePreset.h"

#include "RecordTestSupport.h"
#include "model/RecordLimits.h"

#include <gtest/gtest.h>

namespace
{
constexpr juce::uint64 highMask = 0x8000000000000001ull; // bit 63 and bit 0
// Each hex digit occurs once, so lost, shifted or swapped parts of the mask change the value. The
// top bit is set as well, which puts it beyond the range of a signed 64-bit number.
constexpr juce::uint64 oddMask = 0xFEDCBA9876543210ull;

MetronomeMeterMapInfo makeFullMeterEntry()
{
    MetronomeMeterMapInfo m;
    m.meter = 402;
    m.subdiv = 401;
    m.beatmask64 = oddMask;
    m.accentmask64 = highMask;
    m.voicemask64 = 0x5555;
    m.voiceaccentmask = 0xA;
    m.barcount = 3;
    m.topcount = 7;
    m.notebase = 8;
    // With this set, topcount and bardur give the entry's length instead of meter: 7 beats and
    // 2.25 label bars.
    m.beatsonly = true;
    m.beatscale = 1.5;
    m.bardur = 2.25;
    m.VoiceElements = { 0, 3, 505 };
    return m;
}

MetronomeTempoMapInfo makeFullTempoEntry()
{
    MetronomeTempoMapInfo t;
    t.starting_tempo = 60.5;
    t.tempo = 132.25;
    t.tempo_adj = -4.5;
    t.tempo_style = 2;
    t.transition = 1;
    t.transition_anchor = 1;
    t.transition_start = 4;
    t.transition_len = 12;
    t.transition_end_bar = 5;
    t.transition_end_beat = 16;
    t.beat_unit = 3.0;
    t.beat_unit_note = 8;
    return t;
}

MetronomePreset makeFullPreset()
{
    MetronomePreset p (301, 400);
    // The name holds a non-ASCII character as well as the ampersand and angle brackets that XML
    // has to escape.
    p.name = juce::String::fromUTF8 ("Set 3 \xe2\x99\xaf & <warm-up>");
    p.usetempo = true;
    p.issubset = true;
    p.usemetbeats = false;
    p.tempo_adjust_ratio = 1.25;
    p.usevoice = true;
    p.beat_volume = 0.5f;
    p.voice_volume = 0.25f;
    p.drone_volume = 0.75f;
    p.usedrone = true;
    p.sustaindrone = false;
    p.dronerepeatbar = true;
    p.dronebeatlen = 3;
    p.usecountindrone = true;
    p.usemaindroneforcountin = false;
    p.sustaincountindrone = false;
    p.dronecountinbeatlen = 5;
    p.overrideDuration = true;
    p.useOverallTimeLimit = true;
    p.overallTimeLimit = 90.5;
    p.overallBarLimit = 32;
    p.usetimelimit = true;
    p.timelimit = 45.0;
    p.minTempoLimit = 40.0;
    p.maxTempoLimit = 200.0;
    p.stop_on_tempo_limit = true;
    p.bar_silence_enabled = true;
    p.bar_silence_mode = 2;
    p.bar_silence_audible_bars = 4;
    p.bar_silence_silent_bars = 3;
    p.bar_silence_audible_bars_min = 2;
    p.bar_silence_silent_bars_min = 2;
    p.random_beat_silence = true;
    p.random_beat_silence_ratio = 0.3f;
    p.never_silence_downbeat = true;
    p.usePolybeat = true;
    p.usePolysubdiv = true;
    p.poly_beat_mix = 0.2f;
    p.poly_subdiv_mix = 0.8f;
    p.poly_beat_mixmod = 0;
    p.poly_subdiv_mixmod = 1;
    p.tempoMap = { makeFullTempoEntry(), MetronomeTempoMapInfo() };
    p.meterMap = { makeFullMeterEntry(), MetronomeMeterMapInfo() };
    p.polyMeterMap = { makeFullMeterEntry() };
    // Only the meter differs from the first entry of the main map, so a mix-up of the two maps
    // shows. The two drone names below differ for the same reason.
    p.polyMeterMap[0].meter = 202;
    p.droneSequencePreset.name = "main drone";
    p.countInDroneSequencePreset.name = "count-in drone";
    // The maps were assigned directly, so the totals are computed here. The main map gives 3 + 1 =
    // 4 bars and 7 + 4 = 11 beats, as a beats-only entry counts its topcount once; the poly map
    // does not count. The round trip compares copy.totalBeats with this figure.
    p.recomputeTotalBarBeatCount();
    return p;
}
} // namespace

TEST (MetronomePreset, NewPresetDefaults)
{
    const MetronomePreset p (203, 104);
    EXPECT_TRUE (p.name.isEmpty());
    EXPECT_FALSE (p.usetempo);
    EXPECT_FALSE (p.issubset);
    EXPECT_TRUE (p.usemetbeats);
    EXPECT_FALSE (p.usevoice);
    EXPECT_EQ (p.tempo_adjust_ratio, 1.0);
    EXPECT_FALSE (p.usedrone);
    EXPECT_EQ (p.dronebeatlen, 1);
    EXPECT_EQ (p.drone_volume, 1.0f);
    EXPECT_FALSE (p.overrideDuration);
    EXPECT_EQ (p.overallTimeLimit, 60.0);
    EXPECT_EQ (p.overallBarLimit, 16);
    EXPECT_EQ (p.timelimit, 0.0);
    EXPECT_EQ (p.minTempoLimit, 1.0);
    EXPECT_EQ (p.maxTempoLimit, 10000.0);
    EXPECT_EQ (p.bar_silence_mode, 1);
    EXPECT_EQ (p.bar_silence_audible_bars, 1);
    EXPECT_EQ (p.bar_silence_silent_bars_min, 1);
    EXPECT_EQ (p.random_beat_silence_ratio, 0.5f);
    EXPECT_EQ (p.totalBars, 1);
    EXPECT_EQ (p.totalBeats, 4);
    EXPECT_EQ (p.startBar, 0.0);

    ASSERT_EQ (p.tempoMap.size(), 1u);
    EXPECT_EQ (p.tempoMap[0].tempo_style, 1);
    EXPECT_EQ (p.tempoMap[0].tempo, 0.0);
    ASSERT_EQ (p.meterMap.size(), 1u);
    ASSERT_EQ (p.polyMeterMap.size(), 1u);
    const auto& m = p.meterMap[0];
    EXPECT_EQ (m.meter, 203);
    EXPECT_EQ (m.subdiv, 104);
    EXPECT_EQ (m.beatmask64, BeatMask::allBeats);
    // Bit 0 stands for the first beat, so a new preset accents that beat alone, while its
    // beatmask64 has all beats on.
    EXPECT_EQ (m.accentmask64, 1u);
    EXPECT_EQ (m.barcount, 1);
    EXPECT_EQ (m.topcount, 4);
    EXPECT_EQ (m.notebase, 4);
    EXPECT_EQ (m.bardur, 1.0);
    EXPECT_FALSE (m.beatsonly);
}

TEST (MetronomePreset, EveryFieldSurvivesTheRoundTrip)
{
    const auto full = makeFullPreset();
    MetronomePreset copy;
    mvtest::expectRoundTrip (full, copy);

    // Masks keep all 64 bits, the drones their order.
    EXPECT_EQ (copy.meterMap[0].beatmask64, oddMask);
    EXPECT_EQ (copy.meterMap[0].accentmask64, highMask);
    EXPECT_EQ (copy.droneSequencePreset.name, "main drone");
    EXPECT_EQ (copy.countInDroneSequencePreset.name, "count-in drone");
    EXPECT_EQ (copy.name, full.name);
    EXPECT_EQ (copy.totalBeats, full.totalBeats);

    const auto written = full.getState();
    const auto defaults = MetronomePreset().getState();
    mvtest::expectEveryAttributeSet (*written, *defaults,
                                     { "name",
                                       "usetempo",
                                       "issubset",
                                       "usemetbeats",
                                       "tempo_adjust_ratio",
                                       "usevoice",
                                       "beat_volume",
                                       "voice_volume",
                                       "drone_volume",
                                       "usedrone",
                                       "sustaindrone",
                                       "dronerepeatbar",
                                       "dronebeatlen",
                                       "usecountindrone",
                                       "usemaindroneforcountin",
                                       "sustaincountindrone",
                                       "dronecountinbeatlen",
                                       "overrideDuration",
                                       "useOverallTimeLimit",
                                       "overallTimeLimit",
                                       "overallBarLimit",
                                       "usetimelimit",
                                       "timelimit",
                                       "minTempoLimit",
                                       "maxTempoLimit",
                                       "stop_on_tempo_limit",
                                       "bar_silence_enabled",
                                       "bar_silence_mode",
                                       "bar_silence_audible_bars",
                                       "bar_silence_silent_bars",
                                       "bar_silence_audible_bars_min",
                                       "bar_silence_silent_bars_min",
                                       "random_beat_silence",
                                       "random_beat_silence_ratio",
                                       "never_silence_downbeat",
                                       "usePolybeat",
                                       "usePolysubdiv",
                                       "poly_beat_mix",
                                       "poly_subdiv_mix",
                                       "poly_beat_mixmod",
                                       "poly_subdiv_mixmod" });
    // getChildByName returns the first match, which is the filled entry. The default entry comes
    // second in the map, so a changed order would make this check fail.
    mvtest::expectEveryAttributeSet (
        *written->getChildByName ("MetroTempoMapInfo"), *defaults->getChildByName ("MetroTempoMapInfo"),
        { "starting_tempo", "tempo", "tempo_adj", "tempo_style", "transition", "transition_anchor", "transition_start",
          "transition_len", "transition_end_bar", "transition_end_beat", "beat_unit", "beat_unit_note" });
    const std::initializer_list<const char*> meterAttributes{ "meter",        "subdiv",      "beatmask64",
                                                              "accentmask64", "voicemask64", "voiceaccentmask",
                                                              "barcount",     "topcount",    "notebase",
                                                              "beatsonly",    "beatscale",   "bardur" };
    for (auto* tag : { "MetroMeterMapInfo", "MetroPolyMeterMapInfo" })
        mvtest::expectEveryAttributeSet (*written->getChildByName (tag), *defaults->getChildByName (tag),
                                         meterAttributes);
    EXPECT_EQ (written->getChildByName ("MetroMeterMapInfo")->getChildByName ("VoiceElements")->getNumChildElements(),
               3);
}

TEST (MetronomePreset, MissingAttributesAndChildrenGiveTheDefaults)
{
    // The preset starts full, so equality with a new one proves that setState resets what the
    // element leaves out.
    MetronomePreset p = makeFullPreset();
    ASSERT_TRUE (p.setState (*mvtest::parseXml ("<MetroPreset/>")));
    EXPECT_TRUE (p.getState()->isEquivalentTo (MetronomePreset().getState().get(), false));

    // The tag is also accepted in lower case, and attributes missing from the meter entry take
    // their defaults one by one.
    ASSERT_TRUE (
        p.setState (*mvtest::parseXml ("<metropreset usetempo='1'><MetroMeterMapInfo meter='302'/></metropreset>")));
    EXPECT_TRUE (p.usetempo);
    ASSERT_EQ (p.meterMap.size(), 1u);
    EXPECT_EQ (p.meterMap[0].meter, 302);
    EXPECT_EQ (p.meterMap[0].subdiv, 104);
    EXPECT_EQ (p.meterMap[0].beatmask64, BeatMask::allBeats);
    EXPECT_EQ (p.tempoMap.size(), 1u) << "a map read without entries keeps its default entry";
    // Meter 302 has nine beats a bar, so the total was computed from the entry just read and not
    // left at the default 4.
    EXPECT_EQ (p.totalBeats, 9);

    // The refusal has to come before any reset, or usetempo, set by the read above, would be lost.
    EXPECT_FALSE (p.setState (*mvtest::parseXml ("<MetroPresetGroup/>")));
    EXPECT_TRUE (p.usetempo) << "another element changes nothing";
}

TEST (MetronomePreset, DamagedAttributesFallBackOrAreClamped)
{
    // Two rules apply. Text that is no finite number, such as abc, nan or inf, gives the default,
    // and a number out of range moves to the nearest bound: -5 bars to 0, a ratio of 7 to 1. A
    // whole number written as 4.0 is read as 4.
    MetronomePreset p;
    ASSERT_TRUE (
        p.setState (*mvtest::parseXml (R"(<MetroPreset usetempo="maybe" tempo_adjust_ratio="abc" overallBarLimit="-5"
        timelimit="nan" random_beat_silence_ratio="7" poly_beat_mixmod="99" dronebeatlen="4.0"
        maxTempoLimit="5e6" overallTimeLimit="1e9">
        <MetroMeterMapInfo meter="-3" barcount="-7" topcount="99999999999" beatsonly="1"
           beatmask64="18446744073709551616" accentmask64="-1" voicemask64="0xff" voiceaccentmask="12x"
           bardur="inf"/>
        </MetroPreset>)")));
    EXPECT_FALSE (p.usetempo);
    EXPECT_EQ (p.tempo_adjust_ratio, 1.0);
    EXPECT_EQ (p.overallBarLimit, 0);
    EXPECT_EQ (p.timelimit, 0.0);
    EXPECT_EQ (p.random_beat_silence_ratio, 1.0f);
    EXPECT_EQ (p.poly_beat_mixmod, 1);
    EXPECT_EQ (p.dronebeatlen, 4);
    EXPECT_EQ (p.maxTempoLimit, RecordLimits::maxTempoBound);
    EXPECT_EQ (p.overallTimeLimit, RecordLimits::maxOverallTimeLimit);

    const auto& m = p.meterMap.at (0);
    EXPECT_EQ (m.meter, 0);
    EXPECT_EQ (m.barcount, 0);
    // The text exceeds the int range, so it has to be limited before it is narrowed; a plain
    // conversion could wrap to some other value.
    EXPECT_EQ (m.topcount, RecordLimits::maxTopCount);
    EXPECT_EQ (m.beatmask64, BeatMask::allBeats) << "a mask that does not fit 64 bits gives the default";
    // In 64 bits, -1 has every bit set, and the result is not the 1 that a new preset has here.
    EXPECT_EQ (m.accentmask64, BeatMask::allBeats);
    EXPECT_EQ (m.voicemask64, 0xffu);
    // One stray character spoils the whole value: 12x gives 0 and not 12, whereas the hexadecimal
    // 0xff is read in full.
    EXPECT_EQ (m.voiceaccentmask, 0u);
    EXPECT_EQ (m.bardur, 1.0);
    // The entry is beats-only, so its topcount counts in full even though its barcount became 0.
    EXPECT_EQ (p.totalBeats, RecordLimits::maxTopCount);

    // Bits from 64 on do not exist: reading and setting them is harmless.
    EXPECT_TRUE (BeatMask::isSet (m.accentmask64, 63));
    EXPECT_FALSE (BeatMask::isSet (m.accentmask64, 64));
    EXPECT_FALSE (BeatMask::isSet (m.accentmask64, -1));
    // Shifting a 64-bit value by 70 is undefined in C++, so the beat must be checked before the
    // shift, and the mask stays as it was. Beat 5 gives 2 to the power of 5, which is 32.
    EXPECT_EQ (BeatMask::withBeat (0, 70, true), 0u);
    EXPECT_EQ (BeatMask::withBeat (0, 5, true), 32u);
}

TEST (MetronomePreset, ThousandsOfEntriesAreCut)
{
    juce::XmlElement e ("MetroPreset");
    // release hands the new element to e, which owns its children from then on. The entries are
    // default ones of one bar, so the total below equals the number of entries kept.
    for (int i = 0; i < 3000; ++i)
        e.addChildElement (MetronomeMeterMapInfo().getState().release());
    MetronomePreset p;
    ASSERT_TRUE (p.setState (e));
    EXPECT_EQ ((int)p.meterMap.size(), RecordLimits::maxMapEntries);
    EXPECT_EQ (p.totalBars, RecordLimits::maxMapEntries);
}

// Beat 8 is the first of the second entry, as the first entry covers 2 x 4 = 8 beats. A beat
// before the start gets the first entry's answer and one past the end the last entry's. The map
// itself is read, so no recompute call is needed.
TEST (MetronomePreset, BeatsPerBarAtBeatWalksTheMeterMap)
{
    MetronomePreset p;
    p.meterMap.assign (3, {});
    p.meterMap[0].barcount = 2; // 4/4: beats 0-7
    p.meterMap[1].meter = 301;  // 6/8: beats 8-13
    p.meterMap[2].beatsonly = true;
    p.meterMap[2].topcount = 5; // two bars of 5: beats 14-23
    p.meterMap[2].barcount = 2;

    const std::pair<int, int> cases[] = { { -1, 4 }, { 0, 4 },  { 7, 4 },  { 8, 6 },      { 13, 6 },
                                          { 14, 5 }, { 23, 5 }, { 24, 5 }, { 1000000, 5 } };
    for (auto [beat, beats] : cases)
        EXPECT_EQ (p.getBeatsPerBarAtBeat (beat), beats) << beat;

    // With no entry left to ask, the answer is 4.
    p.meterMap.clear();
    EXPECT_EQ (p.getBeatsPerBarAtBeat (0), 4);
}

// Bars add up to 2 + 1 + 2 = 5, with nothing for the negative count. A beats-only entry adds its
// topcount once and not per bar, hence 5 beats, and in the label bars its bardur replaces the bar
// count: 2 + 1 + 1.5 = 4.5.
TEST (MetronomePreset, TotalsSumTheMeterMap)
{
    MetronomePreset p;
    p.meterMap.assign (4, {});
    p.meterMap[0].barcount = 2; // 8 beats
    p.meterMap[1].meter = 301;  // 6 beats
    p.meterMap[2].beatsonly = true;
    p.meterMap[2].topcount = 5;
    p.meterMap[2].barcount = 2;
    p.meterMap[2].bardur = 1.5;
    p.meterMap[3].barcount = -4; // counts nothing
    p.recomputeTotalBarBeatCount();
    EXPECT_EQ (p.totalBars, 5);
    EXPECT_EQ (p.totalBeats, 8 + 6 + 5);
    EXPECT_DOUBLE_EQ (p.totalLabelBars, 4.5);

    // Large counts saturate instead of overflowing.
    p.meterMap.assign (2, {});
    // A single entry already reaches the int maximum in bars, so adding the second one must stop
    // there.
    for (auto& m : p.meterMap)
    {
        m.meter = 215;
        m.barcount = std::numeric_limits<int>::max();
    }
    p.recomputeTotalBarBeatCount();
    EXPECT_EQ (p.totalBars, std::numeric_limits<int>::max());
    EXPECT_EQ (p.totalBeats, std::numeric_limits<int>::max());
}

// Without a time limit the bar count stays as set and a ramp spans all its beats, 3 x 4 = 12; a
// stepped change has length 0.
TEST (MetronomePreset, RecomputeForAutomationPlacesTheTransition)
{
    struct Case
    {
        const char* what;
        int style;
        bool timed;
        double start, end, seconds;
        int bars;         // first entry's bar count before
        int expectedBars; // and after
        int expectedLength;
    };
    // With a time limit the bar count follows from the seconds. A 4-beat bar at 120 BPM lasts 2 s,
    // so 9 s need 4.5 bars, rounded up to 5. The ramp from 60 to 120 averages 90 BPM, which makes
    // 30 beats in 20 s, or 7.5 bars, hence 8. The ramp from 10 BPM spends 24 s on its first bar
    // and is below 0 by then, so it ends at 2. At tempo 0 a bar would never end, so the count has
    // to stop there.
    const Case cases[] = {
        { "stepped change has no transition", 2, false, 0, 0, 0, 3, 3, 0 },
        { "ramp over the entry's bars", 1, false, 60, 120, 0, 3, 3, 12 },
        { "steady 120 BPM: 2 s bars fill 10 s in 5", 1, true, 120, 120, 10, 1, 5, 20 },
        { "a partial bar counts as a whole one", 1, true, 120, 120, 9, 1, 5, 20 },
        { "an exact fill stops there", 1, true, 120, 120, 8, 1, 4, 16 },
        { "ramp 60 to 120 over 20 s", 1, true, 60, 120, 20, 1, 8, 32 },
        { "no time gives no bars", 1, true, 60, 120, 0, 6, 0, 0 },
        { "a ramp from tempo 0 ends at its first bar", 1, true, 0, 120, 30, 1, 1, 4 },
        { "a ramp falling below 0 ends", 1, true, 10, -10000, 100, 1, 2, 8 },
        { "an endless ramp stops at the bar limit", 1, true, 10000, 10000, RecordLimits::maxSeconds, 1,
          RecordLimits::maxBarCount, 4 * RecordLimits::maxBarCount },
    };
    for (auto& c : cases)
    {
        MetronomePreset p;
        // t refers into the vector, so the checks below rely on recomputeForAutomation changing
        // the entry in place and not rebuilding tempoMap.
        auto& t = p.tempoMap[0];
        t.tempo_style = c.style;
        t.starting_tempo = c.start;
        t.tempo = c.end;
        // These are stale values, so the expected results, including the zeros, must come from the
        // recompute.
        t.transition_start = t.transition_len = t.transition_end_beat = 7;
        p.usetimelimit = c.timed;
        p.timelimit = c.seconds;
        p.meterMap[0].barcount = c.bars;

        p.recomputeForAutomation();
        EXPECT_EQ (p.meterMap[0].barcount, c.expectedBars) << c.what;
        EXPECT_EQ (t.transition_start, 0) << c.what;
        EXPECT_EQ (t.transition_len, c.expectedLength) << c.what;
        EXPECT_EQ (t.transition_end_beat, c.expectedLength) << c.what;
        EXPECT_EQ (p.totalBars, juce::jmax (0, c.expectedBars)) << c.what;
    }
}

// A transition includes its end beat, so 0 to 15 has 16 beats and the next may begin at 16 at the
// earliest, which gives 31 - 16 + 1 = 16 again. A jump has its start moved to its end beat and
// gets length 0, whatever was stored there.
TEST (MetronomePreset, TempoMapTransitionsFollowEachOther)
{
    MetronomePreset p;
    p.tempoMap.assign (4, {});
    auto& t = p.tempoMap;
    t[0].transition = 1; // beats 0-15
    t[0].transition_end_beat = 15;
    t[1].transition = 1; // asked to start at 10: moved to 16
    t[1].transition_start = 10;
    t[1].transition_end_beat = 31;
    t[2].transition = 0; // a jump at beat 40
    t[2].transition_start = 3;
    t[2].transition_len = 9;
    t[2].transition_end_beat = 40;
    t[3].transition = 1; // ends before it may start: no length
    t[3].transition_start = 5;
    t[3].transition_end_beat = 20;

    p.recomputeTempoMapStartBeats();
    // The last ramp ends at 20, before the jump at 40, so its start is put on its own end beat
    // instead of leaving a negative length.
    const std::pair<int, int> expected[] = { { 0, 16 }, { 16, 16 }, { 40, 0 }, { 20, 0 } };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (t[i].transition_start, expected[i].first) << i;
        EXPECT_EQ (t[i].transition_len, expected[i].second) << i;
    }

    // A first ramp asked to start before the preset starts with it.
    t.resize (1);
    t[0].transition_start = -4;
    // Beats 0 to 3 remain once the start is raised from -4 to 0, which gives a length of 4 and not
    // 8.
    t[0].transition_end_beat = 3;
    p.recomputeTempoMapStartBeats();
    EXPECT_EQ (t[0].transition_start, 0);
    EXPECT_EQ (t[0].transition_len, 4);
}

// The style decides what is scaled: the default style 1 multiplies tempo and starting_tempo and
// leaves tempo_adj, while style 2 multiplies tempo_adj and leaves tempo. The products are exact in
// binary, so EXPECT_EQ is enough.
TEST (MetronomePreset, ScaleAllTemposBy)
{
    MetronomePreset p;
    p.tempoMap.assign (2, {});
    p.tempoMap[0].tempo = 100;
    p.tempoMap[0].starting_tempo = 80;
    p.tempoMap[0].tempo_adj = 3;
    p.tempoMap[1].tempo_style = 2;
    p.tempoMap[1].tempo = 90;
    p.tempoMap[1].tempo_adj = 5;

    p.scaleAllTemposBy (1.5);
    EXPECT_EQ (p.tempoMap[0].tempo, 150);
    EXPECT_EQ (p.tempoMap[0].starting_tempo, 120);
    EXPECT_EQ (p.tempoMap[0].tempo_adj, 3);
    EXPECT_EQ (p.tempoMap[1].tempo, 90);
    EXPECT_EQ (p.tempoMap[1].tempo_adj, 7.5);

    // A factor that is zero, negative or not finite changes nothing. NaN needs care, as a
    // comparison such as factor <= 0 is false for it.
    for (double bad : { 0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        p.scaleAllTemposBy (bad);
    EXPECT_EQ (p.tempoMap[0].tempo, 150);
    EXPECT_EQ (p.tempoMap[1].tempo_adj, 7.5);
}
