/*
 * Takes one patch catalogue through its stages on a temporary folder tree: a rescan without sample
 * sets, a rescan with them, a scan of an extra folder and a category update. The sample sets must
 * be scanned before the patches, because a patch whose sampleset_name isn't found there is left
 * out. The steps share one manager, so later counts build on earlier ones.
 */
#include "engine/PatchConfigManager.h"

#include "SampleSetFixtures.h"
#include "engine/SampleSetManager.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace KavoAudio;

namespace
{
void writePatch (const juce::File& folder, const std::string& name, const std::string& category, int id,
                 const std::string& sampleSet = "Reed")
{
    PatchConfig p (name);
    p.category = category;
    p.patch_id = id;
    p.sampleset_name = sampleSet;
    folder.createDirectory();
    // A fatal assertion needs a function returning void, and it leaves just this helper: the
    // calling test carries on without the file.
    ASSERT_TRUE (
        p.writeToFile (folder.getChildFile (juce::String (name) + ".quilpatch").getFullPathName().toStdString()));
}

std::vector<std::string> namesIn (const PatchConfigManager& m, const std::string& category)
{
    std::vector<std::string> names;
    // An absent category gives an empty list rather than a failure.
    auto found = m.patchesByCategory.find (category);
    if (found != m.patchesByCategory.end())
        for (auto& p : found->second)
            names.push_back (p->name);
    return names;
}
} // namespace

TEST (PatchConfigManager, RescanFilesPatchesByIdNameAndCategory)
{
    mvtest::TempFolder temp;
    auto user = temp / "user";
    fixtures::writeSet (user / "Reed_v001", "Reed", "Instrument", { fixtures::zone ("r.wav", 60, 0, 127) });
    writePatch (user / "Reed_v001", "Reed", "Woodwind", 5);
    writePatch (user / "Reed_v001", "Reed Soft", "Woodwind", 9);
    writePatch (user / "Reed_v001", "Odd", "Percussion", 3);
    writePatch (user / "Reed_v001", "Orphan", "Brass", 50, "No Such Set");
    writePatch (user / "Presets", "My Reed", "Woodwind", 12);
    (user / "Reed_v001" / "junk.quilpatch").replaceWithText ("not a patch");

    SampleSetManager sets;
    sets.userFolder = user.getFullPathName().toStdString();
    sets.rescan();

    PatchConfigManager patches;
    patches.userFolder = user.getFullPathName().toStdString();
    patches.rescan();
    EXPECT_TRUE (patches.patchNames.empty()) << "without the sample-set catalogue nothing is taken";

    patches.sampleSetManager = &sets;
    patches.rescan();
    EXPECT_EQ (patches.patchNames, (std::vector<std::string>{ "Odd", "Reed", "Reed Soft" }));
    EXPECT_EQ (namesIn (patches, "Woodwind"), (std::vector<std::string>{ "My Reed", "Reed", "Reed Soft" }));
    // "Percussion" was written to the file, yet the patch is filed under "Other", so an unfamiliar
    // category is remapped and not dropped.
    EXPECT_EQ (namesIn (patches, "Other"), (std::vector<std::string>{ "Odd" }));
    EXPECT_EQ (patches.patchesByCategory.count ("Brass"), 0u);

    // The user's own presets are known by id, not by name.
    EXPECT_EQ (patches.findPatch ("My Reed"), nullptr);
    ASSERT_EQ (patches.patchesById.count (12), 1u);
    EXPECT_EQ (patches.patchesById.at (12)->name, "My Reed");
    // The orphan carried id 50, so a refused patch must not raise the highest id.
    EXPECT_EQ (patches.highestId, 12);
    EXPECT_EQ (patches.patchNameIds.count (PatchNameId{ 9, "Reed Soft" }), 1u);
    // The pairs are Odd 3, Reed 5, Reed Soft 9 and My Reed 12: user presets count here although
    // patchNames omits them.
    EXPECT_EQ (patches.patchNameIds.size(), 4u);

    ASSERT_NE (patches.findPatch ("Reed"), nullptr);
    EXPECT_EQ (patches.findPatch ("Reed")->sampleset_name, "Reed");

    // A folder scanned later (a finished download) adds to the catalogue.
    auto more = temp / "download";
    writePatch (more, "Reed Bright", "Woodwind", 77);
    EXPECT_EQ (patches.scanInDirectory (more.getFullPathName().toStdString()), 1);
    // "Reed Bright" sorts before "Reed Soft", so the last name stays put only if the list is kept
    // in order.
    EXPECT_EQ (patches.patchNames.back(), "Reed Soft");
    EXPECT_NE (patches.findPatch ("Reed Bright"), nullptr);
    EXPECT_EQ (patches.highestId, 77);

    // Filing a patch of an existing name replaces it in its category.
    auto replacement = std::make_shared<PatchConfig> (*patches.findPatch ("Reed"));
    // The change is made on a copy, leaving the catalogued patch as it was until the update.
    replacement->max_pitch = 90;
    patches.updateCategoryEntry (replacement);
    EXPECT_EQ (namesIn (patches, "Woodwind").size(), 4u);
}
