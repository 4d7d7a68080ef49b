// The group list's export and the save of its changes, through a controller
// started on a temporary data folder.
#include "model/MetronomePresetGroup.h"
#include "pages/presets/GroupListTestSupport.h"
#include "state/DataFolders.h"
#include "support/ScopedUnwritable.h"
#include "support/gui/KitTestHelpers.h"

#include <gtest/gtest.h>

using namespace grouplisttest;

namespace
{
// A group list in selection mode on top of the started controller with groups A, B and C of two
// presets each. The list is made after the base setup because its rows come from those groups.
class GroupListFilesTest : public StartedControllerTest
{
protected:
    void SetUp() override
    {
        StartedControllerTest::SetUp();
        list = std::make_unique<MetroPresetGroupsListView>();
        list->setSize (360, 640);
        list->setSelectionMode (true);
    }

    void TearDown() override
    {
        // The list goes first, since the base TearDown() deletes the bridge and the AppState that
        // it works on.
        list = nullptr;
        StartedControllerTest::TearDown();
    }

    juce::File metgroups() const
    {
        return juce::File (AppState::getInstance()->exportFolderPath).getChildFile ("metgroups");
    }

    // Calls the row handler directly, in place of a click. Selections add up: rows chosen by an
    // earlier call stay selected.
    void select (std::initializer_list<int> indices)
    {
        for (int i : indices)
            list->metroPresetGroupRowSelected (list->rows[i]);
    }

    // Runs the message loop until a file dialog has been requested, or returns null at the
    // timeout. The pointer refers into `fileDialogs`, so it is invalid once that vector is cleared
    // or grows.
    const mvtest::FakeMainComponentServices::OpenedFileDialog* dialog (int timeoutMs = 5000)
    {
        kittest::runMessageLoopUntil ([this] { return !services->fileDialogs.empty(); }, timeoutMs);
        return services->fileDialogs.empty() ? nullptr : &services->fileDialogs.back();
    }

    std::unique_ptr<MetroPresetGroupsListView> list;
};
} // namespace

TEST_F (GroupListFilesTest, OneGroupIsWrittenUnderALegalNameAndOfferedAlone)
{
    config().metronomeGroups[1].name = "Bach: Suite/1?";
    select ({ 1 });
    list->shareSelected();
    const auto file = metgroups().getChildFile (juce::File::createLegalFileName ("Bach: Suite/1?.mvxmetgroup"));
    ASSERT_TRUE (file.existsAsFile());
    // Checks the characters themselves, because the expected name above comes from
    // createLegalFileName() and would not show what that function removes.
    EXPECT_FALSE (file.getFileName().containsAnyOf (":/?"));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << text;
    EXPECT_TRUE (text.contains ("\r\n"));
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "MetroPresetGroup");

    const auto* opened = dialog();
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (opened->dialog.initialFile.getFileName(), file.getFileName());
}

TEST_F (GroupListFilesTest, GroupsOfOneNameShareAFileAndSeveralFilesGoIntoOneArchive)
{
    config().metronomeGroups[2].name = "A";
    // The groups start with two presets each, so a count of 5 tells which of the two groups named
    // A ended up in the file.
    config().metronomeGroups[2].presets.resize (5);
    select ({ 0, 2 });
    list->shareSelected();
    const auto* opened = dialog();
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (opened->dialog.initialFile.getFileName(), "A.mvxmetgroup") << "one file, offered as it is";
    const auto xml = juce::parseXML (metgroups().getChildFile ("A.mvxmetgroup"));
    ASSERT_NE (xml, nullptr);
    int presets = 0;
    for ([[maybe_unused]] auto* e : xml->getChildWithTagNameIterator ("MetroPreset"))
        ++presets;
    EXPECT_EQ (presets, 5) << "the later group replaced the earlier";

    // Without this, dialog() would find the earlier request and return at once. Groups 0 and 2 are
    // still selected, so adding group 1 makes two files, A and B, and these are offered as an
    // archive.
    services->fileDialogs.clear();
    select ({ 1 });
    list->shareSelected();
    opened = dialog();
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (opened->dialog.initialFile.getFileName(), "MVXExportedMetronomeFiles.zip");
}

TEST_F (GroupListFilesTest, AnUnwritableFolderWritesAndSharesNothing)
{
    // The folder and the earlier file must exist before the lock, as nothing can be created in the
    // folder afterwards.
    ASSERT_TRUE (metgroups().createDirectory());
    const auto earlier = metgroups().getChildFile ("B.mvxmetgroup");
    ASSERT_TRUE (earlier.replaceWithText ("earlier"));
    mvtest::ScopedUnwritable locked (metgroups());
    if (!locked.isActive())
        GTEST_SKIP() << "this file system lets every write through";
    select ({ 1, 2 });
    list->shareSelected();
    // A short timeout, because the expected outcome is that no dialog comes and the whole time is
    // spent waiting.
    EXPECT_EQ (dialog (300), nullptr);
    EXPECT_EQ (earlier.loadFileAsString(), "earlier");
    EXPECT_EQ (metgroups().getNumberOfChildFiles (juce::File::findFiles), 1) << "no partial file";
}

TEST_F (GroupListFilesTest, ASaveIntoAnUnwritableDataFolderLeavesThePresetsFile)
{
    // Writes the baseline, so that there is a file whose bytes can be compared after the failed
    // save.
    bridge->saveMetPresets();
    const auto file = DataFolders::getDataFolder().getChildFile (".met_presets.xml");
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));

    select ({ 0, 1 });
    // Changes the groups in memory, which gives the next save something different to write.
    list->mergeSelectedPressed();
    {
        // The lock ends with this block, so the last save in the test can write again.
        mvtest::ScopedUnwritable locked (DataFolders::getDataFolder());
        if (!locked.isActive())
            GTEST_SKIP() << "this file system lets every write through";
        bridge->saveMetPresets();
    }
    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_EQ (after, before);
    // Repeats the save without another change to the groups: the failed attempt must have kept the
    // merge in memory and still pending.
    bridge->saveMetPresets();
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_NE (after, before) << "the merge is saved once the folder takes writes";
}
