/*
 * Writes small sample sets into temporary folders and checks what SampleSetManager then reports:
 * the count a scan returns, the names listed per category, and lookups by name. The first test
 * scans folders directly, with damaged descriptors, a repeated name and unusable paths among them.
 * The second goes through userFolder, secondFolder and rescan. One manager lives through each
 * test, so later checks build on what earlier scans left.
 */
#include "engine/SampleSetManager.h"

#include "SampleSetFixtures.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace KavoAudio;

namespace
{
std::vector<std::string> namesOf (const SampleSetManager& m, const std::string& category)
{
    // Starts with a leftover entry, so the exact comparisons also prove that the getter clears the
    // vector instead of appending to it, even for a category without sets.
    std::vector<std::string> names{ "stale" };
    m.getAvailableSampleSetsForCategory (category, names);
    return names;
}
} // namespace

TEST (SampleSetManager, ScanFindsGoodDescriptorsAndSkipsBadOnes)
{
    mvtest::TempFolder temp;
    auto folder = temp / "sets";
    fixtures::writeSet (folder, "zeta", "Metronome", { fixtures::zone ("z.wav", 0, 0, 0) });
    fixtures::writeSet (folder, "Alpha", "Metronome", { fixtures::zone ("a.wav", 0, 0, 0) });
    fixtures::writeSet (folder, "beta", "MetronomeCount", { fixtures::zone ("b.wav", 1, 1, 1) });
    fixtures::writeSet (folder, "Gone", "Metronome", { fixtures::zone ("gone.wav", 0, 0, 0) });
    (folder / "gone.wav").deleteFile();
    (folder / "broken.quil").replaceWithText ("<QuilSampleSet name=\"Broken\"");
    (folder / "upper.QUIL").replaceWithText ((folder / "Alpha.quil").loadFileAsString().replace ("Alpha", "Upper"));

    SampleSetManager manager;
    // Three of the six descriptors count: zeta, Alpha and beta. Gone has lost its audio file,
    // Broken ends inside its opening tag, and the copy named Upper has its extension in capitals.
    EXPECT_EQ (manager.scanInDirectory (folder.getFullPathName().toStdString()), 3);
    // Byte order: capitals before small letters.
    EXPECT_EQ (namesOf (manager, "Metronome"), (std::vector<std::string>{ "Alpha", "zeta" }));
    EXPECT_EQ (namesOf (manager, "MetronomeCount"), (std::vector<std::string>{ "beta" }));
    EXPECT_TRUE (namesOf (manager, "Nothing").empty());

    auto found = manager.findSampleSet ("Alpha");
    ASSERT_TRUE (found.has_value());
    EXPECT_EQ (found->zones[0].file, "a.wav");
    EXPECT_FALSE (manager.findSampleSet ("Gone").has_value());
    EXPECT_FALSE (manager.findSampleSet ("Broken").has_value());

    // A set of a known name found again replaces the old one, also in its category.
    auto other = temp / "other";
    // Alpha moves to the other category, so it must leave the first list as well as join the
    // second. beta stays known from the earlier scan, because scanInDirectory adds to what is
    // there.
    fixtures::writeSet (other, "Alpha", "MetronomeCount", { fixtures::zone ("a2.wav", 1, 1, 1) });
    EXPECT_EQ (manager.scanInDirectory (other.getFullPathName().toStdString()), 1);
    EXPECT_EQ (namesOf (manager, "Metronome"), (std::vector<std::string>{ "zeta" }));
    EXPECT_EQ (namesOf (manager, "MetronomeCount"), (std::vector<std::string>{ "Alpha", "beta" }));

    EXPECT_EQ (manager.scanInDirectory ((temp / "missing").getFullPathName().toStdString()), 0);
    EXPECT_EQ (manager.scanInDirectory ("relative/path"), 0);
}

TEST (SampleSetManager, RescanWalksBothFoldersBelowTheirTops)
{
    mvtest::TempFolder temp;
    auto user = temp / "user";
    auto second = temp / "second";
    // Top lies directly in the user folder and Hidden below a dot folder; neither may appear in
    // the lists, while Deep is found three levels down.
    fixtures::writeSet (user, "Top", "Metronome", { fixtures::zone ("t.wav", 0, 0, 0) });
    fixtures::writeSet (user / "Clicks_v001", "Click", "Metronome", { fixtures::zone ("c.wav", 0, 0, 0) });
    fixtures::writeSet (user / "a/b/c", "Deep", "Metronome", { fixtures::zone ("d.wav", 0, 0, 0) });
    fixtures::writeSet (user / ".hidden", "Hidden", "Metronome", { fixtures::zone ("h.wav", 0, 0, 0) });
    fixtures::writeSet (second / "More", "More", "MetronomeCount", { fixtures::zone ("m.wav", 1, 1, 1) });

    SampleSetManager manager;
    manager.userFolder = user.getFullPathName().toStdString();
    // A second folder that does not exist must not keep the user folder from being walked.
    manager.secondFolder = (temp / "no such folder").getFullPathName().toStdString();
    manager.rescan();
    EXPECT_EQ (namesOf (manager, "Metronome"), (std::vector<std::string>{ "Click", "Deep" }));

    manager.secondFolder = second.getFullPathName().toStdString();
    manager.rescan();
    EXPECT_EQ (namesOf (manager, "Metronome"), (std::vector<std::string>{ "Click", "Deep" }));
    EXPECT_EQ (namesOf (manager, "MetronomeCount"), (std::vector<std::string>{ "More" }));

    (user / "Clicks_v001").deleteRecursively();
    // Click was known from both earlier rescans, so a rescan must also drop sets whose files have
    // gone.
    manager.rescan();
    EXPECT_FALSE (manager.hasSampleSet ("Click"));
}
