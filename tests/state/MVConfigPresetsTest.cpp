/*
 * Checks the metronome and exercise groups that MVConfig holds: lookup by index, insertion and
 * removal, unique names, and saving and loading apart from the options. Small helpers build groups
 * with known names, so a test can tell by name which group a lookup found. Lookups may also change
 * the config, since they reset a bad current index and refill an empty list. They return pointers
 * to groups inside the config, so a later insertion, removal or load can leave such a pointer
 * stale.
 */
#include "state/MVConfig.h"
#include "state/SettingsFile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Compares two objects by the XML they write, with attributes in the same order because of the
// false. A member that getState does not write is not compared.
bool sameState (const XmlSerializable& a, const XmlSerializable& b)
{
    return a.getState()->isEquivalentTo (b.getState().get(), false);
}

MetronomePresetGroup namedGroup (const juce::String& name, double tempo)
{
    MetronomePresetGroup group;
    group.name = name;
    // The reference is used before anything else is added to presets, since growing the list could
    // invalidate it. front() relies on a new preset already having a tempo entry.
    auto& preset = group.presets.emplace_back (300, 104);
    preset.tempoMap.front().tempo = tempo;
    // Called last, once the group's contents are settled.
    group.recomputeBarNumbers();
    return group;
}

DroneSequencePresetGroup namedCollection (const juce::String& name)
{
    DroneSequencePresetGroup group;
    group.name = name;
    group.presets.emplace_back().name = name + " exercise";
    return group;
}

// Lets a test compare the whole list at once, so order, count and names are checked together.
std::vector<juce::String> groupNames (const MVConfig& config)
{
    std::vector<juce::String> names;
    for (const auto& g : config.metronomeGroups)
        names.push_back (g.name);
    return names;
}
} // namespace

TEST (MVConfigPresets, StartsWithTheFactoryCollections)
{
    MVConfig config;
    // This is an ASSERT because the lines below index the list, which would be undefined if it
    // were empty.
    ASSERT_EQ (config.metronomeGroups.size(), 1u);
    EXPECT_EQ (config.metronomeGroups[0].name, "Default");
    EXPECT_EQ (config.metronomeGroups[0].getNumPresets(), 1);
    EXPECT_EQ (config.current_met_group, 0);
    ASSERT_EQ (config.droneSeqGroups.size(), 1u);
    EXPECT_EQ (config.droneSeqGroups[0].name, "Default");
    EXPECT_TRUE (config.droneSeqGroups[0].presets.empty());
    EXPECT_EQ (config.current_seq_group, 0);
    EXPECT_EQ (config.basicMetronomeGroup.getNumPresets(), 1);
    EXPECT_EQ (config.automateMetroPreset.meterMap.front().meter, 203);
    EXPECT_EQ (config.basicAutomateMetroPreset.meterMap.front().subdiv, 104);
}

TEST (MVConfigPresets, GroupLookupsFallBackAndNeverFail)
{
    MVConfig config;
    config.metronomeGroups = { namedGroup ("A", 90), namedGroup ("B", 100) };

    config.current_met_group = 1;
    EXPECT_EQ (config.getCurrentMetronomeGroup()->name, "B");
    config.current_met_group = 2; // one past the end
    EXPECT_EQ (config.getCurrentMetronomeGroup()->name, "A");
    // The lookup wrote the repaired index back: 2 is past the end of two groups, so it became 0 in
    // the config as well as for this call.
    EXPECT_EQ (config.current_met_group, 0);

    EXPECT_EQ (config.getMetronomeGroup (1)->name, "B");
    EXPECT_EQ (config.getMetronomeGroup (7)->name, "A");
    EXPECT_EQ (config.getMetronomeGroup (-1)->name, "A");

    config.use_basic_met = true;
    EXPECT_EQ (config.getCurrentMetronomeGroup(), &config.basicMetronomeGroup);
    // While use_basic_met is set, -1 leads to the basic group instead of A. An index that names a
    // group in the list, such as 1, is not affected by the switch.
    EXPECT_EQ (config.getMetronomeGroup (-1), &config.basicMetronomeGroup);
    EXPECT_EQ (config.getMetronomeGroup (1)->name, "B");
    EXPECT_EQ (&config.getActiveAutomatePreset(), &config.basicAutomateMetroPreset);
    config.use_basic_met = false;
    EXPECT_EQ (&config.getActiveAutomatePreset(), &config.automateMetroPreset);

    // After the last group is deleted the next lookup restores the factory group.
    config.metronomeGroups.clear();
    // A single call has to repair both the empty list and the index left over from it.
    config.current_met_group = 5;
    EXPECT_EQ (config.getCurrentMetronomeGroup()->name, "Default");
    EXPECT_EQ (config.current_met_group, 0);
    // The list is emptied again because the call above refilled it; this lookup has to restore the
    // factory group on its own.
    config.metronomeGroups.clear();
    EXPECT_EQ (config.getMetronomeGroup (3)->name, "Default");
}

TEST (MVConfigPresets, InsertingAndRemovingGroups)
{
    MVConfig config;
    config.metronomeGroups = { namedGroup ("A", 90), namedGroup ("B", 100) };
    config.current_met_group = 1;

    // Positions are clamped to the list. Inserting at 1 gives A, middle, B; 99 then appends "end";
    // and -4 puts "front" at the start.
    config.insertMetronomeGroup (1)->name = "middle";
    config.insertMetronomeGroup (99)->name = "end";
    config.insertMetronomeGroup (-4)->name = "front";
    EXPECT_EQ (groupNames (config), (std::vector<juce::String>{ "front", "A", "middle", "B", "end" }));

    // There are five groups, so 5 is one past the end. It and -1 are ignored, and only the call
    // with 0 removes a group.
    config.removeMetronomeGroup (5);
    config.removeMetronomeGroup (-1);
    config.removeMetronomeGroup (0);
    EXPECT_EQ (groupNames (config), (std::vector<juce::String>{ "A", "middle", "B", "end" }));
    // Index 1 named B at the start and names "middle" now. Code that inserts or removes groups has
    // to move the index itself if the same group is to stay current.
    EXPECT_EQ (config.current_met_group, 1); // not adjusted

    // The new collection is blank and goes in front, which pushes "Default" to index 1.
    auto* inserted = config.insertDroneSeqGroup (0);
    EXPECT_TRUE (inserted->name.isEmpty());
    EXPECT_TRUE (inserted->presets.empty());
    EXPECT_EQ (config.droneSeqGroups.size(), 2u);
    EXPECT_EQ (config.droneSeqGroups[1].name, "Default");
}

TEST (MVConfigPresets, UniqueNamesCountFromOne)
{
    MVConfig config;
    config.metronomeGroups = { namedGroup ("Scales", 90), namedGroup ("Scales (1)", 90), namedGroup ("Etude", 90) };
    config.droneSeqGroups = { namedCollection ("Long tones"), namedCollection ("Long tones (2)") };

    // "Scales" and "Scales (1)" are both taken, so the next free number is 2. Names are compared
    // with their letter case, which leaves "etude" free beside "Etude".
    const std::pair<const char*, const char*> metronomeCases[] = {
        { "Scales", "Scales (2)" }, { "Etude", "Etude (1)" }, { "etude", "etude" }, { "New", "New" }
    };
    for (const auto& [name, expected] : metronomeCases)
        EXPECT_EQ (config.getUniqueMetronomeGroupName (name), expected);

    // The lowest free number is used: "Long tones (2)" exists, but 1 is still open.
    EXPECT_EQ (config.getUniqueDroneSeqGroupName ("Long tones"), "Long tones (1)");
    EXPECT_EQ (config.getUniqueDroneSeqGroupName ("Intervals"), "Intervals");
}

TEST (MVConfigPresets, ExerciseCollectionLookups)
{
    MVConfig config;
    config.droneSeqGroups = { namedCollection ("A"), namedCollection ("B") };
    config.current_seq_group = -3;
    EXPECT_EQ (config.getCurrentDroneSeqGroup()->name, "A");
    EXPECT_EQ (config.current_seq_group, 0);
    EXPECT_EQ (config.getDroneSeqGroup (1)->name, "B");
    EXPECT_EQ (config.getDroneSeqGroup (2)->name, "A");

    // The first call appends the collection at index 2, behind A and B.
    auto* imported = config.getImportedDroneSeqGroup();
    EXPECT_EQ (imported->name, "Imported Exercises");
    EXPECT_EQ (config.droneSeqGroups.size(), 3u);
    EXPECT_EQ (config.getImportedDroneSeqGroup(), &config.droneSeqGroups[2]); // found, not made again

    config.droneSeqGroups.clear();
    config.current_seq_group = 4;
    // Refilling the empty list also resets current_seq_group, although this lookup was given an
    // index of its own; the old 4 would name nothing in a list of one.
    EXPECT_EQ (config.getDroneSeqGroup (4)->name, "Default");
    EXPECT_EQ (config.current_seq_group, 0);

    config.droneSeqGroups = { namedCollection ("A"), namedCollection ("B") };
    // Index 1 would be out of range after the reset, which leaves one collection, so the reset has
    // to set it to 0.
    config.current_seq_group = 1;
    config.resetToFactoryDroneSequencePresets();
    ASSERT_EQ (config.droneSeqGroups.size(), 1u);
    EXPECT_EQ (config.droneSeqGroups[0].name, "Default");
    EXPECT_EQ (config.current_seq_group, 0);
}

TEST (MVConfigPresets, MetronomePresetsFileRoundTrips)
{
    mvtest::TempFolder folder;
    const auto file = folder / ".met_presets.xml";

    MVConfig written;
    written.metronomeGroups = { namedGroup ("A", 90), namedGroup ("B \xc3\xa9", 144) };
    written.current_met_group = 1;
    written.basicMetronomeGroup = namedGroup ("Basic", 70);
    written.automateMetroPreset.usetempo = true;
    written.basicAutomateMetroPreset.overrideDuration = true;
    const auto state = written.getMetronomePresetsState();
    ASSERT_TRUE (SettingsFile::write (*state, file));

    // The children in the file's order, after the attribute.
    const char* order[] = { "MetroPresetGroups", "BasicMetroPresetGroups", "AutomateMetroPreset",
                            "BasicAutomateMetroPreset" };
    // The count is asserted first because getChildElement gives null past the last child, and the
    // loop dereferences its result.
    ASSERT_EQ (state->getNumChildElements(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (state->getChildElement (i)->getTagName(), order[i]);

    MVConfig reread;
    ASSERT_TRUE (reread.loadMetronomePresets (file.getFullPathName().toStdString()));
    // The size is asserted before the loop indexes both lists.
    ASSERT_EQ (reread.metronomeGroups.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE (sameState (reread.metronomeGroups[i], written.metronomeGroups[i])) << i;
    EXPECT_EQ (reread.current_met_group, 1);
    EXPECT_TRUE (sameState (reread.basicMetronomeGroup, written.basicMetronomeGroup));
    EXPECT_TRUE (reread.automateMetroPreset.usetempo);
    EXPECT_TRUE (reread.basicAutomateMetroPreset.overrideDuration);
}

// What the assistant accepts must come back after a restart: tempo bounds above
// the playable tempo and time limits beyond ten days.
TEST (MVConfigPresets, AssistantLimitsSurviveSaveAndRestart)
{
    mvtest::TempFolder folder;
    const auto file = folder / ".met_presets.xml";

    MVConfig written;
    written.automateMetroPreset.maxTempoLimit = 20000.0;
    written.automateMetroPreset.minTempoLimit = 15000.0;
    // That is 3,596,400 seconds, about 41 days.
    written.automateMetroPreset.overallTimeLimit = 999.0 * 3600;
    written.basicAutomateMetroPreset.maxTempoLimit = 1000000.0;
    // The extra 999 minutes and 999 seconds bring the total to 3,657,339 seconds.
    written.basicAutomateMetroPreset.overallTimeLimit = 999.0 * 3600 + 999 * 60 + 999;
    ASSERT_TRUE (SettingsFile::write (*written.getMetronomePresetsState(), file));

    MVConfig reread;
    ASSERT_TRUE (reread.loadMetronomePresets (file.getFullPathName().toStdString()));
    // Exact comparison is sound here, since whole numbers of this size have an exact double form.
    EXPECT_EQ (reread.automateMetroPreset.maxTempoLimit, 20000.0);
    EXPECT_EQ (reread.automateMetroPreset.minTempoLimit, 15000.0);
    EXPECT_EQ (reread.automateMetroPreset.overallTimeLimit, 999.0 * 3600);
    EXPECT_EQ (reread.basicAutomateMetroPreset.maxTempoLimit, 1000000.0);
    EXPECT_EQ (reread.basicAutomateMetroPreset.overallTimeLimit, 999.0 * 3600 + 999 * 60 + 999);
}

TEST (MVConfigPresets, UnreadableMetronomePresetFilesChangeNothing)
{
    mvtest::TempFolder folder;
    const auto wrongRoot = folder / "wrong.xml";
    // This file is well-formed but its root differs in letter case, while the next has the right
    // root and lacks its closing tags. Both carry index 1, so a load that applied part of a file
    // before failing would show in current_met_group.
    wrongRoot.replaceWithText ("<mvmetronomepresets current_met_group=\"1\"><MetroPresetGroups/></mvmetronomepresets>");
    const auto broken = folder / "broken.xml";
    broken.replaceWithText ("<MVMetronomePresets current_met_group=\"1\"><MetroPresetGroups>");

    // The last two paths cover a file that does not exist and a path that is not absolute; each
    // must give false.
    for (const auto& path : { wrongRoot.getFullPathName().toStdString(), broken.getFullPathName().toStdString(),
                              (folder / "missing.xml").getFullPathName().toStdString(), std::string ("relative.xml") })
    {
        MVConfig config;
        EXPECT_FALSE (config.loadMetronomePresets (path)) << path;
        EXPECT_EQ (groupNames (config), (std::vector<juce::String>{ "Default" }));
        EXPECT_EQ (config.current_met_group, 0);
    }

    // A file without a group list keeps the groups in memory; groups that do not
    // read are left out.
    juce::XmlElement partial ("MVMetronomePresets");
    MVConfig config;
    config.metronomeGroups = { namedGroup ("Kept", 90) };
    ASSERT_TRUE (config.setMetronomePresetsState (partial));
    EXPECT_EQ (groupNames (config), (std::vector<juce::String>{ "Kept" }));

    auto* list = partial.createNewChildElement ("MetroPresetGroups");
    // addChildElement takes ownership of the raw pointer, so release() hands the element over and
    // the list deletes it later.
    list->addChildElement (namedGroup ("Read", 100).getState().release());
    list->createNewChildElement ("SomethingElse");
    // The same config is loaded again: the list now present replaces "Kept" instead of adding to
    // it, and the element that is not a group is dropped without failing the load.
    ASSERT_TRUE (config.setMetronomePresetsState (partial));
    EXPECT_EQ (groupNames (config), (std::vector<juce::String>{ "Read" }));
}

TEST (MVConfigPresets, ExercisePresetsFollowTheirReadingRules)
{
    MVConfig written;
    written.droneSeqGroups = { namedCollection ("A"), namedCollection ("B") };
    written.current_seq_group = 1;
    written.currentDroneSequencePreset.name = "Current";
    const auto state = written.getDroneSequencePresetsState();

    MVConfig reread;
    ASSERT_TRUE (reread.setDroneSequencePresetsState (*state));
    ASSERT_EQ (reread.droneSeqGroups.size(), 2u);
    EXPECT_TRUE (sameState (reread.droneSeqGroups[1], written.droneSeqGroups[1]));
    EXPECT_EQ (reread.current_seq_group, 1);
    EXPECT_EQ (reread.currentDroneSequencePreset.name, "Current");

    // A root that differs only in letter case is ignored entirely.
    auto lowered = juce::XmlElement (*state);
    lowered.setTagName ("mvdronesequencepresets");
    MVConfig ignored;
    EXPECT_FALSE (ignored.setDroneSequencePresetsState (lowered));
    EXPECT_EQ (ignored.droneSeqGroups[0].name, "Default");

    // The index must name a collection; otherwise it becomes 0.
    for (const char* index : { "2", "-1", "x" })
    {
        // Each index is tried on a fresh copy, so the rest of the document stays valid and only
        // the index can cause a difference.
        auto copy = juce::XmlElement (*state);
        copy.setAttribute ("current_seq_group", index);
        MVConfig config;
        // Starting from 1 tells an index that was reset to 0 from one that was left alone.
        config.current_seq_group = 1;
        config.setDroneSequencePresetsState (copy);
        // With two collections, "2" is one past the end and "-1" is before the start, so both
        // become 0. "x" is not a number and leaves the 1 in memory, which still names a
        // collection.
        EXPECT_EQ (config.current_seq_group, juce::String (index) == "x" ? 1 : 0) << index;
    }

    // Child names in any letter case; collections that fail to read give the factory list.
    juce::XmlElement failing ("MVDroneSequencePresets");
    failing.setAttribute ("current_seq_group", "1");
    // The lower-case tag is still recognised as the list, but nothing in it can be read. A and B
    // therefore give way to the factory list, and the file's index 1 no longer fits and becomes 0.
    failing.createNewChildElement ("dronesequencepresetgroups")->createNewChildElement ("NotACollection");
    MVConfig config;
    config.droneSeqGroups = { namedCollection ("A"), namedCollection ("B") };
    ASSERT_TRUE (config.setDroneSequencePresetsState (failing));
    ASSERT_EQ (config.droneSeqGroups.size(), 1u);
    EXPECT_EQ (config.droneSeqGroups[0].name, "Default");
    EXPECT_EQ (config.current_seq_group, 0);

    // Without a collections child the collections in memory stay.
    juce::XmlElement bare ("MVDroneSequencePresets");
    bare.createNewChildElement ("DRONESEQUENCEPRESET")->setAttribute ("name", "Bare");
    MVConfig kept;
    kept.droneSeqGroups = { namedCollection ("Mine") };
    // The document counts as read even though it holds only a current preset, whose tag is in
    // capitals here.
    ASSERT_TRUE (kept.setDroneSequencePresetsState (bare));
    EXPECT_EQ (kept.droneSeqGroups[0].name, "Mine");
}
