/*
 * Checks that a group of metronome presets keeps its data through copies, XML and files, and that
 * the numbers derived from preset order stay right. makeFullGroup supplies a filled group, which
 * the round trip, run-time and file tests send through getState and then setState or load. The
 * other tests build small groups or damaged XML by hand. Presets put into the vector directly need
 * a recomputeBarNumbers call, while insertPreset, removePreset and setState renumber by
 * themselves.
 */
#include "model/MetronomePresetGroup.h"

#include "RecordTestSupport.h"
#include "model/RecordLimits.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// The values differ from a new group's, for example false for loop_presets, which starts as true,
// so a field lost on the way comes back as its default and shows. A new stored field needs a line
// here and its attribute name in the round trip test.
MetronomePresetGroup makeFullGroup()
{
    MetronomePresetGroup g;
    g.name = "Marching band";
    g.do_countin = true;
    g.countin_type = 4;
    g.metro_countin_level = -6.5f;
    g.metro_use_count = true;
    g.metro_count_unit = 2;
    g.metro_count_only = true;
    g.metro_count_level = -12.0f;
    g.loop_presets = false;
    g.eighth_equals_eighth = false;
    g.accent_allowed = false;
    g.samplesetName = "Woodblock";
    g.polySamplesetName = "Cowbell";
    g.randomSamplesets = { "Clave", "Rim", "Shaker" };
    g.random_sound = true;
    g.random_sound_everybar = true;
    g.random_sound_in_order = true;
    g.poly_random_sound = true;
    g.subdiv_beat_sound = true;
    g.secondary_accent_primary = true;
    g.drone_enabled = false;

    auto& c = g.countIn;
    c.unit = 2;
    c.beatcount = 3;
    c.barcount = 2;
    c.eighthcount = 6;
    // Bits 63, 2 and 0 are set. A detour through a double would drop the low bits and a 32-bit
    // read the top one, so this value catches both.
    c.beatmask64 = 0x8000000000000005ull;
    c.accentmask = 4;
    c.voicemask64 = 0x7;
    c.voiceaccentmask = 2;
    c.use_subdiv = true;
    c.allow_accent = false;
    c.use_barcount = true;
    c.force_beat_quarter = true;
    c.sampleset_name = "Male";
    c.word_sampleset_name = "WordsMale";
    c.VoiceElements = { 0, 510, 12 };

    MetronomePreset a, b (301, 400);
    a.name = "A";
    b.name = "B";
    b.issubset = true;
    g.presets = { a, b };
    // The vector was assigned directly, so the numbers are computed here. A becomes preset 1,
    // sub-index 1, and the subset B preset 1, sub-index 2; both start at bar 1.
    g.recomputeBarNumbers();
    return g;
}
} // namespace

TEST (MetronomePresetGroup, NewGroupDefaults)
{
    const MetronomePresetGroup g;
    EXPECT_TRUE (g.name.isEmpty());
    EXPECT_TRUE (g.presets.empty());
    EXPECT_FALSE (g.do_countin);
    EXPECT_EQ (g.countin_type, 1);
    EXPECT_TRUE (g.loop_presets);
    EXPECT_TRUE (g.eighth_equals_eighth);
    EXPECT_TRUE (g.accent_allowed);
    EXPECT_TRUE (g.drone_enabled);
    EXPECT_TRUE (g.samplesetName.isEmpty());
    EXPECT_EQ (g.rangeStart, -1);
    EXPECT_EQ (g.rangeEnd, -1);
    EXPECT_EQ (g.currentPresetIndex, 0);

    const auto& c = g.countIn;
    EXPECT_EQ (c.unit, 0);
    EXPECT_EQ (c.beatcount, 4);
    EXPECT_EQ (c.voicemask64, BeatMask::allBeats);
    EXPECT_TRUE (c.allow_accent);
    EXPECT_TRUE (c.VoiceElements.empty());
    EXPECT_EQ (c.sampleset_name, "Female");
    EXPECT_EQ (c.word_sampleset_name, "WordsFemale");

    // Lookups out of range hand out the default 4/4 preset.
    EXPECT_EQ (&g.getPreset (0), &g.defaultPreset);
    // The addresses are compared because getPreset returns a reference to the group's own
    // defaultPreset, which must not be kept longer than the group.
    EXPECT_EQ (&g.getPreset (-1), &g.defaultPreset);
    EXPECT_EQ (g.defaultPreset.meterMap[0].meter, 203);
    EXPECT_EQ (g.defaultPreset.meterMap[0].subdiv, 104);
}

TEST (MetronomePresetGroup, EveryFieldSurvivesTheRoundTrip)
{
    const auto full = makeFullGroup();
    MetronomePresetGroup copy;
    mvtest::expectRoundTrip (full, copy);
    EXPECT_EQ (copy.randomSamplesets, full.randomSamplesets);
    EXPECT_EQ (copy.countIn.beatmask64, 0x8000000000000005ull);
    EXPECT_EQ (copy.countIn.VoiceElements, full.countIn.VoiceElements);
    ASSERT_EQ (copy.getNumPresets(), 2);
    EXPECT_EQ (copy.presets[1].name, "B");

    const auto written = full.getState();
    const auto defaults = MetronomePresetGroup().getState();
    // The list names the attributes that hold single values. The sample sets and the presets are
    // child elements and the run-time fields are not stored, so they are left out.
    mvtest::expectEveryAttributeSet (*written, *defaults,
                                     { "name",
                                       "do_countin",
                                       "countin_type",
                                       "metro_countin_level",
                                       "metro_use_count",
                                       "metro_count_unit",
                                       "metro_count_only",
                                       "metro_count_level",
                                       "loop_presets",
                                       "eighth_equals_eighth",
                                       "accent_allowed",
                                       "samplesetName",
                                       "polySamplesetName",
                                       "random_sound",
                                       "random_sound_everybar",
                                       "random_sound_in_order",
                                       "poly_random_sound",
                                       "subdiv_beat_sound",
                                       "secondary_accent_primary",
                                       "drone_enabled" });
    mvtest::expectEveryAttributeSet (*written->getChildByName ("MetroCountIn"),
                                     *defaults->getChildByName ("MetroCountIn"),
                                     { "unit", "beatcount", "barcount", "eighthcount", "beatmask64", "accentmask",
                                       "voicemask64", "voiceaccentmask", "use_subdiv", "allow_accent", "use_barcount",
                                       "force_beat_quarter", "sampleset_name", "word_sampleset_name" });
    EXPECT_EQ (written->getChildByName ("RandomSamplesets")->getNumChildElements(), 3);
    EXPECT_EQ (written->getChildByName ("RandomSamplesets")->getChildElement (1)->getStringAttribute ("name"), "Rim");
}

TEST (MetronomePresetGroup, RunTimeFieldsAreCopiedButNotStored)
{
    auto g = makeFullGroup();
    g.rangeStart = 1;
    g.rangeEnd = 1;
    g.currentPresetIndex = 1;

    const auto copy = g;
    EXPECT_EQ (copy.rangeStart, 1);
    EXPECT_EQ (copy.currentPresetIndex, 1);

    MetronomePresetGroup read;
    // Set beforehand so that the -1 read below proves a reset; a fresh group holds -1 anyway.
    read.rangeStart = 5;
    ASSERT_TRUE (read.setState (*g.getState()));
    EXPECT_EQ (read.rangeStart, -1);
    EXPECT_EQ (read.rangeEnd, -1);
    EXPECT_EQ (read.currentPresetIndex, 0);
    EXPECT_FALSE (g.getState()->hasAttribute ("rangeStart"));

    // read still holds the full group here, so equality with a new one shows that setState clears
    // what the element leaves out instead of merging into it.
    ASSERT_TRUE (read.setState (*mvtest::parseXml ("<MetroPresetGroup/>")));
    EXPECT_TRUE (read.getState()->isEquivalentTo (MetronomePresetGroup().getState().get(), false));
    EXPECT_FALSE (read.setState (*mvtest::parseXml ("<MetroPreset/>")));
}

TEST (MetronomePresetGroup, LoadsAnExportedFileAndRefusesOthers)
{
    mvtest::TempFolder temp;
    const auto full = makeFullGroup();
    const auto file = temp / "Marching band.mvxmetgroup";
    ASSERT_TRUE (full.getState()->writeTo (file));

    MetronomePresetGroup g;
    ASSERT_TRUE (g.load (file.getFullPathName()));
    EXPECT_EQ (g.name, "Marching band");
    EXPECT_EQ (g.getNumPresets(), 2);

    const auto write = [&] (const char* name, const char* text)
    {
        const auto f = temp / name;
        f.replaceWithText (text);
        return f.getFullPathName();
    };
    // The refused loads below would have to overwrite this name, so the last check also finds a
    // load that changes the group before it fails.
    g.name = "unchanged";
    EXPECT_FALSE (g.load ((temp / "missing.mvxmetgroup").getFullPathName()));
    EXPECT_FALSE (g.load ("relative/path.mvxmetgroup"));
    EXPECT_FALSE (g.load (temp.get().getFullPathName()));
    EXPECT_FALSE (g.load (write ("garbage.mvxmetgroup", "\x01\x02 not xml <<<")));
    // Well-formed XML whose root element belongs to another record type, so parsing alone does not
    // refuse it.
    EXPECT_FALSE (g.load (write ("other.mvxmetgroup", "<DroneSequencePresetGroup name='x'/>")));
    // The entity contains a reference to itself, so expanding it would never end. The root tag is
    // the right one and cannot be the reason for the refusal.
    EXPECT_FALSE (g.load (write ("doctype.mvxmetgroup", "<!DOCTYPE g [<!ENTITY a \"&a;\">]>"
                                                        "<MetroPresetGroup name='&a;'/>")));
    // The elements are opened and never closed; a parser that recurses for each level could use up
    // the stack. The pointer from toRawUTF8 stays valid because the temporary String lives until
    // the full expression ends.
    EXPECT_FALSE (g.load (
        write ("deep.mvxmetgroup",
               (juce::String ("<MetroPresetGroup>") + juce::String::repeatedString ("<a>", 100000)).toRawUTF8())));
    EXPECT_EQ (g.name, "unchanged");
}

// insertPreset accepts an index outside the group and returns the position the preset really took:
// 7 in a group of one gives 1. The order after the four calls is front, first, last, end.
TEST (MetronomePresetGroup, InsertAndRemoveRenumber)
{
    MetronomePresetGroup g;
    MetronomePreset p;
    p.name = "first";
    EXPECT_EQ (g.insertPreset (-1, p), 0);
    p.name = "last";
    EXPECT_EQ (g.insertPreset (7, p), 1);
    p.name = "front";
    EXPECT_EQ (g.insertPreset (0, p), 0);
    p.name = "end";
    EXPECT_EQ (g.insertPreset (3, p), 3);
    ASSERT_EQ (g.getNumPresets(), 4);
    EXPECT_EQ (g.presets[1].name, "first");
    EXPECT_EQ (g.presets[3].startBar, 4.0) << "inserting renumbers";

    g.removePreset (4);
    g.removePreset (-1);
    EXPECT_EQ (g.getNumPresets(), 4);
    g.removePreset (0);
    ASSERT_EQ (g.getNumPresets(), 3);
    EXPECT_EQ (g.presets[0].name, "first");
    EXPECT_EQ (g.presets[2].startBar, 3.0) << "removing renumbers";
}

// A subset shares the start bar of the preset before it, counts up the sub-index and adds no bars.
// Row 4, counted from 0, starts at 1 + 2 = 3.0 although the two subsets before it hold 4 bars, and
// its length of 2.5 puts the next main preset at 5.5.
TEST (MetronomePresetGroup, BarNumbersWithSubsetPresets)
{
    struct Row
    {
        bool subset;
        int bars;
        double beatsOnlyBars; // > 0: a beats-only entry of that length in bars
        int number, subIndex;
        double startBar;
    };
    const Row rows[] = {
        { true, 2, 0, 1, 1, 1.0 },  // a subset with nothing before it starts the first set
        { false, 2, 0, 2, 1, 1.0 }, // and adds nothing, so the next preset starts at bar 1 too
        { true, 3, 0, 2, 2, 1.0 },  { true, 1, 0, 2, 3, 1.0 },  { false, 1, 2.5, 3, 1, 3.0 },
        { true, 4, 0, 3, 2, 3.0 },  { false, 4, 0, 4, 1, 5.5 }, { false, 1, 0, 5, 1, 9.5 },
    };
    MetronomePresetGroup g;
    for (auto& r : rows)
    {
        MetronomePreset p;
        p.issubset = r.subset;
        p.meterMap[0].barcount = r.bars;
        if (r.beatsOnlyBars > 0)
        {
            p.meterMap[0].beatsonly = true;
            p.meterMap[0].bardur = r.beatsOnlyBars;
        }
        g.presets.push_back (p); // edited in place, as an import does, before renumbering
    }
    g.recomputeBarNumbers();
    for (size_t i = 0; i < std::size (rows); ++i)
    {
        EXPECT_EQ (g.presets[i].presetNumber, rows[i].number) << i;
        EXPECT_EQ (g.presets[i].presetSubIndex, rows[i].subIndex) << i;
        EXPECT_DOUBLE_EQ (g.presets[i].startBar, rows[i].startBar) << i;
    }
}

// Bad values do not make setState fail: text that is no number gives the default, numbers beyond a
// limit move to it and surplus children are dropped.
TEST (MetronomePresetGroup, HostileFileLoadsAsFarAsItIsValid)
{
    juce::XmlElement e ("MetroPresetGroup");
    e.setAttribute ("countin_type", "two");
    e.setAttribute ("metro_count_level", "-1e300");
    auto* sets = e.createNewChildElement ("RandomSamplesets");
    for (int i = 0; i < 1000; ++i)
        sets->createNewChildElement ("SampleSet")->setAttribute ("name", "set " + juce::String (i));
    sets->createNewChildElement ("SampleSet"); // no name: skipped
    auto* countIn = e.createNewChildElement ("MetroCountIn");
    countIn->setAttribute ("beatcount", 1000000);
    countIn->setAttribute ("eighthcount", -9);
    for (int i = 0; i < RecordLimits::maxPresetsPerGroup + 10; ++i)
        e.createNewChildElement ("MetroPreset")->setAttribute ("issubset", i % 3 == 0 ? 1 : 0);

    MetronomePresetGroup g;
    ASSERT_TRUE (g.setState (e));
    EXPECT_EQ (g.countin_type, 1);
    EXPECT_EQ (g.metro_count_level, -160.0f);
    EXPECT_EQ (g.randomSamplesets.size(), RecordLimits::maxSampleSets);
    EXPECT_EQ (g.countIn.beatcount, RecordLimits::maxCountInLength);
    EXPECT_EQ (g.countIn.eighthcount, 0);
    EXPECT_EQ (g.getNumPresets(), RecordLimits::maxPresetsPerGroup);
    // A start bar is 0 until the preset is numbered, so this shows that setState renumbers after
    // reading.
    EXPECT_GT (g.presets.back().startBar, 1.0);
}
