/*
 * Checks a collection of exercises: where insertPreset puts an entry and which index it returns,
 * what removePreset leaves behind, and how a group passes through XML and a file. The exercises
 * are told apart by name, made by exercise and listed in order by namesOf.
 */
#include "model/DroneSequencePresetGroup.h"

#include "RecordTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
DroneSequencePreset exercise (const char* name)
{
    DroneSequencePreset p;
    p.name = name;
    return p;
}

std::vector<juce::String> namesOf (const DroneSequencePresetGroup& g)
{
    std::vector<juce::String> names;
    for (auto& p : g.presets)
        names.push_back (p.name);
    return names;
}
} // namespace

TEST (DroneSequencePresetGroup, InsertBeforeAnExerciseOrAppend)
{
    DroneSequencePresetGroup g;
    EXPECT_EQ (g.insertPreset (0, exercise ("a")), 0) << "an empty collection appends";
    EXPECT_EQ (g.insertPreset (1, exercise ("b")), 1) << "the end appends";
    // The list goes from a, b to c, a, b, and the next insertion at 1 makes it c, d, a, b.
    EXPECT_EQ (g.insertPreset (0, exercise ("c")), 0);
    EXPECT_EQ (g.insertPreset (1, exercise ("d")), 1);
    // An index below 0 or past the end appends, and the return value is the place actually taken:
    // 4 here and 5 for index 99.
    EXPECT_EQ (g.insertPreset (-1, exercise ("e")), 4);
    EXPECT_EQ (g.insertPreset (99, exercise ("f")), 5);
    EXPECT_EQ (namesOf (g), (std::vector<juce::String>{ "c", "d", "a", "b", "e", "f" }));
}

TEST (DroneSequencePresetGroup, RemoveLeavesTheCurrentIndex)
{
    DroneSequencePresetGroup g;
    for (auto* name : { "a", "b", "c" })
        g.insertPreset (g.getNumPresets(), exercise (name));
    // This is c. Removing b moves c to index 1, but the number stays 2.
    g.currentPresetIndex = 2;

    // Neither -1 nor 3 is an index of the three entries, so both calls do nothing.
    g.removePreset (-1);
    g.removePreset (3);
    EXPECT_EQ (g.getNumPresets(), 3);
    g.removePreset (1);
    EXPECT_EQ (namesOf (g), (std::vector<juce::String>{ "a", "c" }));
    EXPECT_EQ (g.currentPresetIndex, 2);

    // The current index now lies past the end: lookups give the default exercise.
    EXPECT_EQ (&g.getPreset (g.currentPresetIndex), &g.defaultPreset);
    // Addresses are compared because getPreset hands out the group's own defaultPreset and not an
    // equal copy.
    EXPECT_EQ (&g.getPreset (-1), &g.defaultPreset);
    EXPECT_EQ (g.getPreset (1).name, "c");
    EXPECT_TRUE (g.defaultPreset.name.isEmpty());
}

TEST (DroneSequencePresetGroup, RoundTripAndLoad)
{
    DroneSequencePresetGroup g;
    g.name = juce::String::fromUTF8 ("\xc3\x89tudes");
    g.group_id = "3f2a";
    g.origin_id = "factory-1";
    auto a = exercise ("Scales");
    a.note_length_id = 3;
    g.insertPreset (0, a);
    g.insertPreset (1, exercise ("Slurs"));
    g.currentPresetIndex = 1;

    const auto copy = g;
    EXPECT_EQ (copy.origin_id, "factory-1");
    // Copying keeps the index, unlike the XML below.
    EXPECT_EQ (copy.currentPresetIndex, 1);

    DroneSequencePresetGroup read;
    mvtest::expectRoundTrip (g, read);
    EXPECT_EQ (read.currentPresetIndex, -1) << "not stored; none after loading";
    EXPECT_EQ (read.group_id, "3f2a");
    EXPECT_EQ (namesOf (read), namesOf (g));
    EXPECT_EQ (read.presets[0].note_length_id, 3);
    EXPECT_FALSE (g.getState()->hasAttribute ("currentPresetIndex"));
    // One child per exercise; defaultPreset is not written.
    EXPECT_EQ (g.getState()->getNumChildElements(), 2);

    mvtest::TempFolder temp;
    const auto file = temp / (g.name + ".mvxexgroup");
    ASSERT_TRUE (g.getState()->writeTo (file));
    DroneSequencePresetGroup loaded;
    ASSERT_TRUE (loaded.load (file.getFullPathName()));
    EXPECT_EQ (loaded.name, g.name);
    EXPECT_EQ (loaded.getNumPresets(), 2);

    (temp / "one.mvxexgroup").replaceWithText ("<DroneSequencePreset name='lonely'/>");
    // The root element decides, not the file extension: a single exercise is no group.
    EXPECT_FALSE (loaded.load ((temp / "one.mvxexgroup").getFullPathName()));
    EXPECT_FALSE (loaded.setState (juce::XmlElement ("MetroPresetGroup")));
    // Both refusals leave the presets loaded earlier in place.
    EXPECT_EQ (loaded.getNumPresets(), 2);
}
