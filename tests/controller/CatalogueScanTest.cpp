// The catalogues rebuilt once the resources are unpacked: scales in their folder
// and file order with categories, duplicates and favourites; string tunings; sample
// sets and patches; and the whole start-up path from the job to the rescan.
#include "controller/CatalogueScanner.h"
#include "controller/ControllerTestSupport.h"
#include "engine/PatchConfig.h"
#include "engine/PatchConfigManager.h"
#include "engine/SampleSetManager.h"
#include "model/ScaleManager.h"
#include "state/DataFolders.h"
#include "support/FactorySounds.h"

#include <thread>

using namespace mvtest;

namespace
{
juce::String scaleXml (const juce::String& name, const juce::String& tags, int pitchSet)
{
    return "<Scale name=\"" + name + "\" tags=\"" + tags + "\" pitch_set=\"" + juce::String (pitchSet) +
           "\" Intervals=\"0 200 1200\" DescIntervals=\"0 1000 1200\"/>";
}

void writeScales (const juce::File& file, const juce::StringArray& scales)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText ("<Scales>" + scales.joinIntoString ("") + "</Scales>"));
}

juce::StringArray scaleNames (const KavoAudio::ScaleManager& m)
{
    juce::StringArray names;
    for (const auto& s : m.scales)
        names.add (s.name);
    return names;
}

void copyFolder (const juce::File& from, const juce::File& to)
{
    ASSERT_TRUE (from.copyDirectoryTo (to));
}
} // namespace

TEST (CatalogueScan, ScalesInFolderAndFileOrderWithCategoriesDuplicatesAndFavourites)
{
    TempFolder temp;
    const auto data = temp / "data";
    const auto assets = temp / "assets";
    writeScales (data.getChildFile ("My.sxml"),
                 { scaleXml ("Blues", "User", 1 | 8), scaleXml ("Twin", "Jazz", 1 | 4) });
    writeScales (data.getChildFile ("favoriteScales.sxml"), { "<Scale name=\"Blues\"/>", "<Scale name=\"Twin\"/>" });
    data.getChildFile ("deep/er").createDirectory();
    ASSERT_TRUE (
        data.getChildFile ("deep/er/Tuned.scl").replaceWithText ("! tuned.scl\n!\nA tuned scale\n2\n 100.0\n2/1\n"));
    writeScales (assets.getChildFile ("Scales/Factory.sxml"),
                 { scaleXml ("Twin", "", 1 | 4), scaleXml ("Major", "", 2741) });
    // A link back to the top of the data folder: walked once, not round and round.
    ASSERT_TRUE (data.createSymbolicLink (data.getChildFile ("deep/loop"), true));

    KavoAudio::ScaleManager catalogue;
    catalogue.favouriteScaleNames.add ("Blues"); // added by the user before this start
    catalogue.favouriteScaleNames.add ("Kept");
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE (start);
        CatalogueScanner::rescanScales (data, assets, catalogue);

        // Data folder before assets folder; in each, ".sxml" before ".scl".
        EXPECT_EQ (scaleNames (catalogue).joinIntoString (","), "Blues,Twin,tuned,Twin,Major");
        EXPECT_EQ (catalogue.scales[2].description, "A tuned scale");
        EXPECT_EQ (catalogue.getIndexForName ("Twin"), 3);    // the later one of a name
        EXPECT_EQ (catalogue.getIndexForPitchSet (1 | 4), 1); // the first one of a pitch set
        EXPECT_EQ (catalogue.getIndicesForCategory ("User"), std::vector<int>{ 0 });
        EXPECT_EQ (catalogue.getIndicesForCategory ("Jazz"), std::vector<int>{ 1 });
        EXPECT_EQ (catalogue.getIndicesForCategory (""), (std::vector<int>{ 2, 3, 4 }));
        EXPECT_EQ (catalogue.favouriteScaleNames.joinIntoString (","), "Blues,Kept,Twin");
    }

    // The category "User" exists without any scale; the same folder twice is read once.
    CatalogueScanner::rescanScales (assets, assets, catalogue);
    EXPECT_EQ (scaleNames (catalogue).joinIntoString (","), "Twin,Major");
    EXPECT_EQ (catalogue.scaleIndicesByCategory.count ("User"), 1u);
    EXPECT_TRUE (catalogue.getIndicesForCategory ("User").empty());
}

TEST (CatalogueScan, StringTuningsComeFromTheAssetsFolder)
{
    TempFolder assets;
    KavoAudio::TuningManager tuning;
    tuning.stringTuningGroups = { "Before" };

    EXPECT_FALSE (CatalogueScanner::rescanStringTunings (assets.get(), tuning)); // no file
    ASSERT_TRUE ((assets / "StringTunings.json").replaceWithText ("[1, 2]"));
    EXPECT_FALSE (CatalogueScanner::rescanStringTunings (assets.get(), tuning)); // not an object
    EXPECT_EQ (tuning.stringTuningGroups, juce::StringArray ("Before"));

    ASSERT_TRUE ((assets / "StringTunings.json")
                     .replaceWithText (R"({"groups": ["Guitar"], "categories": ["Guitar"], "instruments": ["Nylon"],
                                          "tunings": [[{"name": "Standard", "notes": "E2 A2 D3 G3 B3 E4"}]]})"));
    ASSERT_TRUE (CatalogueScanner::rescanStringTunings (assets.get(), tuning));
    EXPECT_EQ (tuning.stringTuningGroups, juce::StringArray ("Guitar"));
    const auto* standard = tuning.getStringTuning (0, 0);
    ASSERT_NE (standard, nullptr);
    EXPECT_EQ (standard->notes.size(), 6u);
    EXPECT_EQ (standard->instrument, "Nylon");
}

TEST_F (ControllerTest, SampleSetsAndOnlyThePatchesOfKnownSetsAreCatalogued)
{
    const auto sounds = unpackFactorySounds();
    ASSERT_NE (sounds, juce::File());
    TempFolder emptyAssets;
    DataFolders::setAssetsFolderOverride (emptyAssets.get());
    auto& controller = start();
    DataFolders::setAssetsFolderOverride (getBuildAssetsFolder());

    const auto data = dataFolder();
    copyFolder (sounds.getChildFile ("Flute_v001"), data.getChildFile ("Flute_v001"));
    copyFolder (sounds.getChildFile ("DefaultClick_v001"), data.getChildFile ("Sets/DefaultClick_v001"));
    // A link cycle among the sets.
    ASSERT_TRUE (data.getChildFile ("Sets").createSymbolicLink (data.getChildFile ("Sets/DefaultClick_v001/up"), true));

    auto writePatch = [&] (const juce::String& path, const char* name, const char* set, int id)
    {
        KavoAudio::PatchConfig patch (name);
        patch.sampleset_name = set;
        patch.patch_id = id;
        data.getChildFile (path).getParentDirectory().createDirectory();
        ASSERT_TRUE (patch.writeToFile (data.getChildFile (path).getFullPathName().toStdString()));
    };
    writePatch ("Presets/Mine.quilpatch", "Mine", "Flute", 40);
    writePatch ("Presets/deep/Orphan.quilpatch", "Orphan", "No Such Set", 41);
    writePatch ("Presets/Upper.QUILPATCH", "Upper", "Flute", 42);
    writePatch ("Presets/Old.quilpatch.bak", "Old", "Flute", 43);

    controller.rescanCatalogues();

    auto& sets = *state().sampleSetManager;
    EXPECT_TRUE (sets.hasSampleSet ("Flute"));
    EXPECT_TRUE (sets.hasSampleSet ("Default Click"));
    auto& patches = *state().patchConfigManager;
    EXPECT_EQ (patches.patchesById.count (40), 1u);
    for (int dropped : { 41, 42, 43 })
        EXPECT_EQ (patches.patchesById.count (dropped), 0u) << dropped;
    // The user's presets are filed by id; the names come from the sound folders.
    EXPECT_EQ (patches.patchNames, std::vector<std::string>{ "Flute" });
    EXPECT_GE (patches.highestId, 40);
}

TEST_F (ControllerTest, StartUpUnpacksTheFactoryResourcesAndFillsEveryCatalogue)
{
    dataFolder().getChildFile ("docs/UsersGuideAndroid.html").create();
    auto& controller = start();
    // The job raises its request before it posts the update, so the dispatcher is run
    // until it has served the request, not merely once the request is seen.
    for (int i = 0; i < 3000 && !controller.resourcesScanned; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        controller.handleUpdateNowIfNeeded();
    }
    ASSERT_TRUE (controller.resourcesScanned);

    auto& s = state();
    EXPECT_FALSE (controller.engineInitRequest); // the engine start was served in the same pass
    EXPECT_TRUE (dataFolder().getChildFile ("DefaultClick_v001").isDirectory());
    EXPECT_TRUE (s.sampleSetManager->hasSampleSet ("Default Click"));
    EXPECT_NE (s.patchConfigManager->findPatch ("Flute"), nullptr);
    EXPECT_GE (s.scaleManager->getIndexForName ("Major"), 0);
    EXPECT_FALSE (s.tuningManager->stringTuningGroups.isEmpty());
    EXPECT_EQ (s.usersGuidePath, dataFolder().getChildFile ("docs/UsersGuideAndroid.html").getFullPathName());
}
