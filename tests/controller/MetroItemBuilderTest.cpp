// Metronome presets turned into sequence items: the click pattern of every meter
// entry, the polyrhythm, the tempo programme, the count-in units, the assistant's
// preset, and one converted preset played by the metronome.
#include "controller/MetroItemBuilder.h"

#include "controller/MetroCountSetup.h"
#include "engine/MetronomeFixtures.h"
#include "model/MetronomePresetGroup.h"

#include <gtest/gtest.h>

namespace
{
using KavoAudio::MeterMapItem;
using KavoAudio::MetroState;
using KavoAudio::TempoMapItem;

juce::uint64 beats (std::initializer_list<int> indices)
{
    juce::uint64 mask = 0;
    for (int i : indices)
        mask = BeatMask::withBeat (mask, i, true);
    return mask;
}

std::set<int> range (int first, int end)
{
    std::set<int> s;
    for (int i = first; i < end; ++i)
        s.insert (i);
    return s;
}

/** Every beat a 64-bit mask holds but those given. */
std::set<int> allBut (std::initializer_list<int> sounding)
{
    auto s = range (0, 64);
    for (int i : sounding)
        s.erase (i);
    return s;
}

MetroState convert (MetronomePreset& preset)
{
    MetroState item;
    MetroItemBuilder::fillFromPreset (item, preset, nullptr);
    return item;
}

struct MeterCase
{
    const char* name;
    int meter, subdiv;
    juce::uint64 beatMask;
    bool usemetbeats, defaultAccents;
    int subdivisions, beatsPerBar;
    double scale, unitScale;
    bool tripletGrid;
    int noteBase;
    std::set<int> silent, accents, silentSub;
    juce::uint64 storedBeatMask;
};

TEST (MetroItem, MeterEntriesBecomeClickPatterns)
{
    const auto all = BeatMask::allBeats;
    // clang-format off
    const MeterCase cases[] = {
        // name, meter, subdiv, beat mask, usemetbeats, group accents,
        //   sub-beats, beats, scale, unit scale, triplet grid, note base, silent, accents, silent sub-beats, stored mask
        // Every beat but the masked ones sounds, far past the bar: the grid reads bits 0-63.
        { "4/4 beat 2 off", 203, 104, ~beats ({ 2 }), true, false,
          1, 4, 1.0, 1.0, false, 4, { 2 }, { 0 }, {}, ~beats ({ 2 }) },
        { "beats switched off", 203, 104, all, false, false,
          1, 4, 1.0, 1.0, false, 4, allBut ({}), {}, {}, all },
        // Triplet quarters over 4/4: twelve triplet eighths, every other one resting; a
        // beat switched off rests its three eighths.
        { "4/4 triplet quarters", 203, 460, all, true, false,
          1, 12, 3.0, 1.0, true, 4, { 1, 3, 5, 7, 9, 11 }, { 0 }, {}, all },
        { "4/4 triplet quarters beat 2 off", 203, 460, ~beats ({ 2 }), true, false,
          1, 12, 3.0, 1.0, true, 4, { 1, 3, 5, 6, 7, 8, 9, 11 }, { 0 }, {}, ~beats ({ 2 }) },
        // Triplet halves: one triplet eighth in four sounds.
        { "4/4 triplet halves", 203, 465, all, true, false,
          1, 12, 3.0, 1.0, true, 4, { 1, 2, 3, 5, 6, 7, 9, 10, 11 }, { 0 }, {}, all },
        { "2/2 triplet halves", 101, 465, all, true, false,
          1, 6, 3.0, 1.0, true, 2, { 1, 3, 5 }, { 0 }, {}, all },
        { "2/2 triplet wholes", 101, 468, all, true, false,
          1, 6, 3.0, 1.0, true, 2, { 1, 2, 3, 5 }, { 0 }, {}, all },
        // A triplet code outside its families is only flagged.
        { "6/8 triplet quarters", 301, 460, all, true, false,
          1, 6, 3.0, 1.0, true, 8, {}, { 0 }, {}, all },
        // Dotted quarters rest the eighths between the group starts, and the stored
        // mask loses them; the group accent comes only when the entry asks for it.
        { "6/8 dotted quarters", 301, 105, all, true, true,
          1, 6, 3.0, 3.0, false, 8, { 1, 2, 4, 5 }, { 0, 3 }, {}, ~beats ({ 1, 2, 4, 5 }) },
        { "6/8 own accents", 301, 400, all, true, false,
          1, 6, 3.0, 3.0, false, 8, {}, { 0 }, {}, all },
        { "7/8 E R E", 402, 401, all, true, true,
          1, 7, 3.0, 3.0, false, 8, { 1 }, { 0, 3, 5 }, { 1 }, ~beats ({ 1 }) },
        { "4/16 thirty-seconds", 504, 600, all, true, false,
          2, 4, 2.0, 2.0, false, 16, {}, { 0 }, {}, all },
    };
    // clang-format on
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MetronomePreset preset (c.meter, c.subdiv);
        preset.usemetbeats = c.usemetbeats;
        auto& entry = preset.meterMap.front();
        entry.beatmask64 = c.beatMask;
        entry.applyDefaultMasks = c.defaultAccents;
        const auto item = convert (preset);

        ASSERT_EQ (item.meterItems.size(), 1u);
        const auto& m = item.meterItems.front();
        EXPECT_EQ (m.subdivisions, c.subdivisions);
        EXPECT_EQ (m.beatsPerBar, c.beatsPerBar);
        EXPECT_DOUBLE_EQ (m.beatScale, c.scale);
        EXPECT_DOUBLE_EQ (m.unitScale, c.unitScale);
        EXPECT_EQ (m.tripletGrid, c.tripletGrid);
        EXPECT_EQ (m.noteBase, c.noteBase);
        EXPECT_EQ (m.silentBeats, c.silent);
        EXPECT_EQ (m.accentBeats, c.accents);
        EXPECT_EQ (m.silentSubBeats, c.silentSub);
        EXPECT_EQ (entry.beatmask64, c.storedBeatMask);
    }
}

TEST (MetroItem, PolyEntriesKeepTheirMasksAndMissingOnesPlayTheDefault)
{
    MetronomePreset preset (203, 104);
    preset.meterMap.push_back (preset.meterMap.front());
    auto& poly = preset.polyMeterMap.front();
    poly.meter = 301;
    poly.subdiv = 105; // its rests on eighths are not laid on a polyrhythm
    poly.topcount = 3;
    poly.beatsonly = true;
    poly.beatmask64 = ~beats ({ 1 });
    poly.accentmask64 = beats ({ 2 });
    preset.polyMeterMap.resize (1);

    const auto item = convert (preset);
    ASSERT_EQ (item.polyMeterItems.size(), 2u);
    const auto& p = item.polyMeterItems[0];
    EXPECT_EQ (p.beatsPerBar, 3);
    EXPECT_TRUE (p.beatsOnly);
    EXPECT_EQ (p.silentBeats, std::set<int> ({ 1 }));
    EXPECT_EQ (p.accentBeats, std::set<int> ({ 2, 3 })); // the mask's and the meter's group start
    EXPECT_DOUBLE_EQ (p.beatScale, 1.0);
    EXPECT_EQ (poly.beatmask64, ~beats ({ 1 })); // a polyrhythm entry is only read
    EXPECT_EQ (item.polyMeterItems[1], MeterMapItem());
}

TEST (MetroItem, TempoEntriesBecomeTempoItems)
{
    struct Case
    {
        const char* name;
        int transition, style, length;
        int kind, wantLength;
        double startTempo, tempo, step;
    };
    // Every entry starts at beat 2, from 90 to 150 BPM with a step of 5; the first bar
    // (6/8) has six beats.
    const Case cases[] = {
        { "hold", 5, 2, 8, TempoMapItem::hold, 8, 90.0, 150.0, 0.0 },
        { "stepped", 1, 2, 8, TempoMapItem::stepped, 8, 0.0, 0.0, 5.0 },
        { "stepped every bar", 1, 2, 0, TempoMapItem::stepped, 6, 0.0, 0.0, 5.0 },
        { "ramp", 1, 1, 8, TempoMapItem::gradual, 8, 90.0, 150.0, 0.0 },
        { "ramp over a bar", 1, 1, 0, TempoMapItem::gradual, 6, 90.0, 150.0, 0.0 },
        { "ramp of another style", 1, 0, 0, TempoMapItem::fixed, 0, 90.0, 150.0, 0.0 },
        { "relative step", 0, 2, 8, TempoMapItem::fixed, 8, 0.0, 0.0, 5.0 },
        { "fixed", 0, 1, 8, TempoMapItem::fixed, 8, 90.0, 150.0, 0.0 },
        { "unknown transition", 3, 2, 8, TempoMapItem::fixed, 8, 90.0, 150.0, 0.0 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MetronomePreset preset (301, 400);
        auto& t = preset.tempoMap.front();
        t.transition = c.transition;
        t.tempo_style = c.style;
        t.transition_start = 2;
        t.transition_len = c.length;
        t.transition_anchor = 1;
        t.starting_tempo = 90.0;
        t.tempo = 150.0;
        t.tempo_adj = 5.0;
        preset.tempoMap.push_back (preset.tempoMap.front());
        preset.tempoMap.back().tempo = 60.0;

        const auto item = convert (preset);
        ASSERT_EQ (item.tempoItems.size(), 2u);
        const auto& ti = item.tempoItems.front();
        EXPECT_EQ (ti.kind, c.kind);
        EXPECT_EQ (ti.startBeat, 2);
        EXPECT_EQ (ti.length, c.wantLength);
        EXPECT_EQ (ti.anchored, 1);
        EXPECT_DOUBLE_EQ (ti.startTempo, c.startTempo);
        EXPECT_DOUBLE_EQ (ti.tempo, c.tempo);
        EXPECT_DOUBLE_EQ (ti.tempoStep, c.step);
        EXPECT_DOUBLE_EQ (item.tempo, c.tempo); // the item starts at its first entry's tempo
    }
}

TEST (MetroItem, MixModesAndSettingsCarryOver)
{
    MetronomePreset preset (203, 104);
    preset.poly_beat_mix = 0.3f;
    preset.poly_beat_mixmod = -1; // the preset's own mix
    preset.poly_subdiv_mix = 0.3f;
    preset.poly_subdiv_mixmod = 2; // layer B only
    preset.bar_silence_enabled = false;
    preset.bar_silence_mode = 2;
    preset.meterMap.front().barcount = 3;
    preset.recomputeTotalBarBeatCount();
    auto item = convert (preset);
    EXPECT_FLOAT_EQ (item.polyBeatMix, 0.3f);
    EXPECT_FLOAT_EQ (item.polySubdivMix, 1.0f);
    EXPECT_EQ (item.barSilenceMode, 0); // switched off
    EXPECT_EQ (item.totalBars, 3);
    EXPECT_EQ (item.totalBeats, 12);
    EXPECT_EQ (item.meterItems.front().barCount, 3);

    preset.poly_subdiv_mixmod = 0; // layer A only
    preset.bar_silence_enabled = true;
    item = convert (preset);
    EXPECT_FLOAT_EQ (item.polySubdivMix, 0.0f);
    EXPECT_EQ (item.barSilenceMode, 2);
}

TEST (MetroItem, DronesPlayTheirTimelines)
{
    MetronomePreset preset (202, 104);
    preset.meterMap.front().barcount = 2;
    preset.recomputeTotalBarBeatCount();
    preset.usedrone = true;
    auto& drone = preset.droneSequencePreset;
    drone.pos_mode = 1; // an exercise whose positions count units in the bar field
    drone.droneSequence.notes.insert ({ { 0, 0.0 }, KavoAudio::DroneNote{ 60.0f, 1.0 } });
    drone.droneSequence.notes.insert ({ { 4, 0.0 }, KavoAudio::DroneNote{ 62.0f, 1.0 } });
    drone.passStartSet = { 0, 1 };
    drone.auto_trans_mode = 3;
    preset.usecountindrone = true;
    preset.usemaindroneforcountin = true;

    auto item = convert (preset);
    EXPECT_TRUE (item.useDrone);
    EXPECT_EQ (item.droneSequence.notes.size(), 2u);
    EXPECT_FALSE (item.droneSequence.barBased);
    EXPECT_DOUBLE_EQ (item.droneSequence.lengthBeats, 5.0); // units, up to the end of the last note
    EXPECT_EQ (item.droneSequence.transposeMode, 3);
    EXPECT_DOUBLE_EQ (item.droneLengthBeats, 6.0); // the preset's beats
    EXPECT_EQ (item.exerciseMarks, drone.passStartSet);
    EXPECT_TRUE (item.useCountInDrone);
    EXPECT_EQ (item.countInDroneSequence.notes.size(), 2u);

    // Repeated every bar, the drone lasts one bar; a plain drone counts in bars.
    preset.dronerepeatbar = true;
    drone.pos_mode = 0;
    preset.usemaindroneforcountin = false;
    item = convert (preset);
    EXPECT_DOUBLE_EQ (item.droneLengthBeats, 3.0);
    EXPECT_TRUE (item.droneSequence.barBased);
    EXPECT_TRUE (item.countInDroneSequence.notes.empty());
}

TEST (MetroItem, CountInUnitsFollowTheFirstMeter)
{
    struct Case
    {
        const char* name;
        int meter, unit;
        bool forceQuarter;
        int kind, beats;
        double unitScale; // of every meter item after the count-in is set
    };
    // The count-in holds 2 beats, 3 bars and 5 eighths.
    const Case cases[] = {
        { "4/4 in bars", 203, 0, false, 0, 2, 1.0 },          { "4/4 in eighths", 203, 2, false, 2, 2, 1.0 },
        { "6/8 in bars", 301, 0, false, 0, 2, 3.0 },          { "6/8 in dotted beats", 301, 1, false, 1, 6, 3.0 },
        { "6/8 in quarter beats", 301, 1, true, 1, 2, 1.5 },  { "6/8 in eighths", 301, 2, false, 1, 5, 3.0 },
        { "4/16 in beats", 504, 1, false, 1, 2, 2.0 },        { "4/16 in eighths", 504, 2, false, 2, 2, 0.5 },
        { "4/16 in quarter beats", 504, 1, true, 1, 2, 0.5 }, { "3/2 in eighths", 102, 2, false, 2, 2, 2.0 },
        { "3/2 in quarter beats", 102, 1, true, 1, 2, 2.0 },  { "3/2 in beats", 102, 1, false, 1, 2, 1.0 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MetronomePreset preset (c.meter, 104);
        preset.meterMap.push_back (preset.meterMap.front());
        MetronomeCountIn countIn;
        countIn.unit = c.unit;
        countIn.force_beat_quarter = c.forceQuarter;
        countIn.beatcount = 2;
        countIn.barcount = 3;
        countIn.eighthcount = 5;
        auto item = convert (preset);
        MetroItemBuilder::setCountIn (item, countIn, preset);
        EXPECT_EQ (item.countInKind, c.kind);
        EXPECT_EQ (item.countInBeats, c.beats);
        EXPECT_EQ (item.countInBars, 3);
        EXPECT_EQ (item.countInEighths, 5);
        for (auto& m : item.meterItems)
            EXPECT_DOUBLE_EQ (m.unitScale, c.unitScale);
        EXPECT_FALSE (item.countInList.empty());
        EXPECT_EQ (item.rawCountInList.size(), item.countInList.size());
    }

    // Counts a damaged file gives stay within what the metronome counts.
    MetronomePreset preset (301, 400);
    MetronomeCountIn damaged;
    damaged.unit = 1;
    damaged.beatcount = 1000;
    damaged.barcount = -2;
    auto item = convert (preset);
    MetroItemBuilder::setCountIn (item, damaged, preset);
    EXPECT_EQ (item.countInBeats, MetroCountSetup::maxCountLength);
    EXPECT_EQ (item.countInBars, 0);
}

TEST (MetroItem, SequenceItemsBorrowTheAssistantsSilenceAndDropAnUnusedTempo)
{
    MetronomePresetGroup group;
    MetronomePreset preset (203, 104);
    preset.usetempo = false;
    preset.tempoMap.front().tempo = 150.0;
    preset.usevoice = true;
    preset.meterMap.front().voicemask64 = beats ({ 0, 2 });

    MetronomePreset assistant (203, 104);
    assistant.bar_silence_enabled = true;
    assistant.bar_silence_mode = 1;
    assistant.bar_silence_audible_bars = 3;
    assistant.bar_silence_silent_bars = 2;
    assistant.random_beat_silence = true;
    assistant.random_beat_silence_ratio = 0.25f;
    assistant.never_silence_downbeat = true;

    auto item = MetroItemBuilder::makeSequenceItem (preset, group, { &assistant, &assistant }, nullptr);
    EXPECT_EQ (item.tempoItems, std::vector<TempoMapItem> (1));
    EXPECT_DOUBLE_EQ (item.tempo, 0.0);
    EXPECT_EQ (item.barSilenceMode, 1);
    EXPECT_EQ (item.barSilenceAudibleBars, 3);
    EXPECT_EQ (item.barSilenceSilentBars, 2);
    EXPECT_TRUE (item.randomBeatSilence);
    EXPECT_FLOAT_EQ (item.randomBeatSilenceRatio, 0.25f);
    EXPECT_TRUE (item.neverSilenceDownbeat);
    // The voice speaks the entry's voice mask, where the beats click.
    EXPECT_TRUE (item.useVoice);
    EXPECT_EQ (item.voiceCountList, std::vector<int> ({ -201, -1000, -3, -1000 }));

    // The simple metronome lends no bar silence; a preset's own silence is kept.
    preset.random_beat_silence = true;
    preset.random_beat_silence_ratio = 0.75f;
    item = MetroItemBuilder::makeSequenceItem (preset, group, { nullptr, &assistant }, nullptr);
    EXPECT_EQ (item.barSilenceMode, 0);
    EXPECT_FLOAT_EQ (item.randomBeatSilenceRatio, 0.75f);
}

TEST (MetroItem, ForcedAssistantRepeatsItsExerciseUntilTheKeyComesRound)
{
    struct Case
    {
        const char* name;
        int mode, value, octaves, countLimit;
        int passes;
    };
    const Case cases[] = {
        { "no transposition", 0, 1, 1, 0, 1 },
        { "circle of fifths", 3, 1, 1, 0, 12 },
        { "scale steps", 2, 1, 1, 0, 7 },
        { "whole tones over two octaves", 1, 2, 2, 0, 12 },
        { "fifths down over an octave", 1, -7, 1, 0, 2 },
        { "interval of none", 1, 0, 1, 0, 1 },
        { "count limit", 3, 1, 1, 5, 5 },
        { "count limit above the passes", 2, 1, 1, 9, 7 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MetronomePreset assistant (203, 104);
        assistant.meterMap.front().barcount = 2;
        assistant.recomputeTotalBarBeatCount();
        assistant.usetimelimit = true;
        auto& exercise = assistant.droneSequencePreset;
        exercise.auto_trans_mode = c.mode;
        exercise.auto_trans_value = c.value;
        exercise.auto_trans_octlimit = c.octaves;
        exercise.auto_trans_countlimit = c.countLimit;
        exercise.passStartSet = { 0, 1 };

        const auto p = MetroItemBuilder::makeAssistantPreset (assistant, true, 87.0);
        EXPECT_EQ (p.totalBars, 2 * c.passes);
        std::set<int> marks;
        for (int k = 0; k < c.passes; ++k)
            marks.insert ({ 2 * k, 2 * k + 1 });
        EXPECT_EQ (p.droneSequencePreset.passStartSet, marks);
        EXPECT_TRUE (p.usedrone);
        EXPECT_TRUE (p.usetempo);
        EXPECT_FALSE (p.usetimelimit);
        EXPECT_DOUBLE_EQ (p.tempoMap.front().tempo, 87.0);
        EXPECT_EQ (p.tempoMap.front().tempo_style, 1);
    }
}

TEST (MetroItem, AssistantItems)
{
    MetronomePresetGroup group;
    group.countIn.unit = 0;
    MetronomePreset assistant (301, 400);
    assistant.meterMap.push_back (assistant.meterMap.front());
    assistant.polyMeterMap.push_back (assistant.polyMeterMap.front());

    // The user's assistant plays its first meter entry, counted in as the group says.
    auto p = MetroItemBuilder::makeAssistantPreset (assistant, false, 100.0);
    EXPECT_EQ (p.meterMap.size(), 1u);
    EXPECT_EQ (p.polyMeterMap.size(), 1u);
    auto item = MetroItemBuilder::makeAssistantItem (p, group, false, nullptr);
    EXPECT_EQ (item.countInKind, 0);
    EXPECT_DOUBLE_EQ (item.meterItems.front().unitScale, 3.0);

    // An exercise run is counted in by beats of plain units.
    p = MetroItemBuilder::makeAssistantPreset (assistant, true, 100.0);
    item = MetroItemBuilder::makeAssistantItem (p, group, true, nullptr);
    EXPECT_EQ (item.countInKind, 1);
    for (auto& m : item.meterItems)
        EXPECT_DOUBLE_EQ (m.unitScale, 1.0);
    EXPECT_DOUBLE_EQ (item.tempo, 100.0);
}

TEST (MetroItem, SteppedAssistantStartsWithinItsLimits)
{
    MetronomePreset preset (203, 104);
    preset.usetempo = true;
    auto& t = preset.tempoMap.front();
    t.transition = 1;
    t.tempo_style = 2;
    t.tempo_adj = 4.0;
    preset.minTempoLimit = 60.0;
    preset.maxTempoLimit = 140.0;
    ASSERT_TRUE (MetroItemBuilder::hasRelativeTempo (preset));

    struct Case
    {
        double step, tempo, start;
    };
    for (auto c :
         { Case{ 4.0, 100.0, 100.0 }, Case{ 4.0, 30.0, 60.0 }, Case{ -4.0, 30.0, 140.0 }, Case{ -4.0, 200.0, 140.0 } })
    {
        preset.tempoMap.front().tempo_adj = c.step;
        auto item = convert (preset);
        EXPECT_DOUBLE_EQ (MetroItemBuilder::startRelativeTempo (item, preset, c.tempo), c.start);
        // One step before, so that the first step lands on the start.
        EXPECT_DOUBLE_EQ (item.tempo, c.start - c.step);
        EXPECT_DOUBLE_EQ (item.tempoItems.front().tempo, c.start - c.step);
        EXPECT_DOUBLE_EQ (item.tempoItems.front().startTempo, c.start - c.step);
    }
}

TEST (MetroItem, ConvertedPresetPlaysItsPattern)
{
    // 6/8 at a dotted quarter of 40 BPM (an eighth every 0.5 s) with "E R E" in its
    // groups and the meter's own accents, then a bar of 2/4 with beat 1 switched off
    // at the tempo in force.
    MetronomePresetGroup group;
    MetronomePreset preset (301, 401);
    preset.usetempo = true;
    preset.tempoMap.front().tempo = 40.0;
    preset.meterMap.front().applyDefaultMasks = true;
    MetronomeMeterMapInfo second;
    second.meter = 201;
    second.subdiv = 106;
    second.beatmask64 = ~beats ({ 1 });
    preset.meterMap.push_back (second);
    preset.recomputeTotalBarBeatCount();

    const auto item = MetroItemBuilder::makeSequenceItem (preset, group, {}, nullptr);
    mvtest::MetroRig rig;
    rig.metronome.setSequenceItems (0, { item });
    rig.metronome.sequenceMode = true;
    rig.metronome.loopSequence = false;
    rig.setTempo (100.0);
    rig.start();
    const auto onsets = rig.renderSeconds (5.9);

    using mvtest::Impulse::accent, mvtest::Impulse::beat, mvtest::Impulse::sub;
    const float groupAccent = accent * KavoAudio::Metronome::secondaryAccentLevel;
    // Eighths 0, 2, 3 and 5 of the 6/8 bar; then the 2/4 bar: a quarter of 40 BPM is
    // 1.5 s, beat 1 rests and keeps its off-beat eighth; then the item is over.
    const std::vector<std::pair<double, float>> want = {
        { 0.0, accent }, { 1.0, beat }, { 1.5, groupAccent }, { 2.5, beat },
        { 3.0, accent }, { 3.75, sub }, { 5.25, sub },
    };
    ASSERT_EQ (onsets.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_EQ (onsets[i].sample, (std::int64_t)std::llround (want[i].first * rig.sampleRate)) << i;
        EXPECT_FLOAT_EQ (onsets[i].value, want[i].second) << i;
    }
}
} // namespace
