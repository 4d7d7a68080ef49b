// Sharing exported files: the save dialog, the export archive and its way back in.
#include "controller/ControllerTestSupport.h"
#include "controller/ZipTestSupport.h"
#include "model/MetronomePresetGroup.h"

using namespace mvtest;

namespace
{
// Plays the user's side of a file export: the files go to the bridge, the fake services record the
// save dialog, and the test answers it through the recorded chosen callback. The tests write their
// files first, call a share method and then pump the message loop in waitForDialog() before they
// look at the dialog. The answer decides where the export ends up, with saveFolder as the user's
// destination and exportFolder() as the controller's own directory. Two tests feed the saved
// archive back through the import to prove the round trip.
class ShareTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        start();
        ASSERT_TRUE (saveFolder.createDirectory());
    }

    juce::File exportFolder() const { return juce::File (state().exportFolderPath); }

    /** The dialog the controller opened, once the message thread has got to it. */
    const FakeMainComponentServices::OpenedFileDialog* waitForDialog (juce::uint32 timeoutMs = 10000)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + timeoutMs;
        // Dispatching in slices of 5 ms lets the queued work that opens the dialog run, and ends
        // the wait soon after the dialog appears.
        while (services->fileDialogs.empty() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // The pointer leads into fileDialogs, so it holds only until that list is cleared or
        // grows; finish with one dialog before causing the next.
        return services->fileDialogs.empty() ? nullptr : &services->fileDialogs.back();
    }

    juce::File exportGroup (const juce::String& name)
    {
        MetronomePresetGroup group;
        group.name = name;
        group.insertPreset (-1, group.defaultPreset);
        const auto file = exportFolder().getChildFile ("metgroups/" + name + ".mvxmetgroup");
        // The record goes into the metgroups subfolder, which must exist before a file can be
        // written there.
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (group.getState()->writeTo (file));
        return file;
    }

    TempFolder temp;
    // Initialised from temp, so it must stay declared after it.
    juce::File saveFolder = temp / "chosen";
};
} // namespace

TEST_F (ShareTest, OneFileIsOfferedAsItIsAndMovedWhereTheUserChose)
{
    const auto exported = exportGroup ("Warm Up");
    bridge->shareFiles ({ exported.getFullPathName() }, "Metronome");

    const auto* dialog = waitForDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->dialog.saving);
    EXPECT_EQ (dialog->dialog.title, "Please location to save export");
    EXPECT_EQ (dialog->dialog.wildcard, "*");
    EXPECT_EQ (dialog->dialog.initialFile.getFileName(), "Warm Up.mvxmetgroup");

    // A name typed without extension keeps the exported file's.
    dialog->chosen (juce::URL (saveFolder.getChildFile ("Mine")));
    EXPECT_TRUE (saveFolder.getChildFile ("Mine.mvxmetgroup").existsAsFile());
    EXPECT_FALSE (exported.exists());
}

TEST_F (ShareTest, CancellingLeavesTheExportedFile)
{
    const auto exported = exportGroup ("Kept");
    bridge->shareFile (exported.getFullPathName(), "application/mvxmetgroup");
    const auto* dialog = waitForDialog();
    ASSERT_NE (dialog, nullptr);
    // An empty URL is how the dialog reports that the user cancelled.
    dialog->chosen (juce::URL());
    EXPECT_TRUE (exported.existsAsFile());

    // Nothing to offer: no dialog.
    services->fileDialogs.clear();
    // A missing file, an empty list and a relative path each leave nothing to share. The list of
    // dialogs had to be emptied first, or waitForDialog() would return the earlier dialog at once.
    bridge->shareFiles ({ exportFolder().getChildFile ("missing.wav").getFullPathName() }, "Audio");
    bridge->shareFiles ({}, "Audio");
    bridge->shareFile ("relative.wav", "audio/wav");
    EXPECT_EQ (waitForDialog (300), nullptr);
}

TEST_F (ShareTest, SeveralFilesAreArchivedAndTheArchiveImportsThemAgain)
{
    auto& config = state().config;
    const auto groupsBefore = config.metronomeGroups.size();
    const auto first = exportGroup ("First");
    const auto second = exportGroup ("Second");
    bridge->shareFiles ({ first.getFullPathName(), second.getFullPathName() }, "Metronome");

    const auto* dialog = waitForDialog();
    ASSERT_NE (dialog, nullptr);
    // More than one file switches the offer to a zip, whose name carries the kind passed in:
    // "Metronome" gives MVXExportedMetronomeFiles.zip, as "Audio" gives MVXExportedAudioFiles.zip.
    EXPECT_EQ (dialog->dialog.wildcard, "*.zip");
    EXPECT_EQ (dialog->dialog.initialFile.getFileName(), "MVXExportedMetronomeFiles.zip");
    const auto saved = saveFolder.getChildFile ("MVXExportedMetronomeFiles.zip");
    dialog->chosen (juce::URL (saved));
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_FALSE (exportFolder().getChildFile ("MVXExportedMetronomeFiles.zip").exists());

    // The system hands the saved archive back, as when the user opens it.
    bridge->handleImportedURL (juce::URL (saved));
    // The URL is only queued by the call above; the import itself runs while messages are
    // dispatched.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (services->popTips.size(), 1u);
    EXPECT_EQ (services->popTips[0].text, "Imported Metronome Presets");
    ASSERT_EQ (config.metronomeGroups.size(), groupsBefore + 2);
    EXPECT_EQ (config.metronomeGroups[groupsBefore].name, "First");
    EXPECT_EQ (config.metronomeGroups[groupsBefore + 1].name, "Second");
}

TEST_F (ShareTest, AFolderOfRecordingsComesBackUnderTheDaysName)
{
    const auto session = temp / "elsewhere/Session";
    ASSERT_TRUE (session.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (session.getChildFile ("take.wav").replaceWithText ("RIFF 1"));
    ASSERT_TRUE (session.getChildFile ("sub/take2.wav").replaceWithText ("RIFF 2"));
    bridge->shareFiles ({ session.getFullPathName() }, "Audio");

    const auto* dialog = waitForDialog();
    ASSERT_NE (dialog, nullptr);
    // A folder is chosen: the archive goes into it under its own name.
    dialog->chosen (juce::URL (saveFolder));
    const auto saved = saveFolder.getChildFile ("MVXExportedAudioFiles.zip");
    ASSERT_TRUE (saved.existsAsFile());
    {
        juce::ZipFile zip (saved);
        juce::StringArray names;
        for (int i = 0; i < zip.getNumEntries(); ++i)
            names.add (zip.getEntry (i)->filename);
        // Entries keep the name of the shared folder in front, so the import can rebuild Session
        // with its subfolder.
        EXPECT_EQ (names, (juce::StringArray{ "Session/sub/take2.wav", "Session/take.wav" }));
    }

    EXPECT_TRUE (bridge->doImportFile (saved.getFullPathName()));
    const auto imported = state().recordingsRootUrl.getLocalFile().getChildFile (
        juce::Time::getCurrentTime().formatted ("Imported_%Y-%m-%d"));
    EXPECT_EQ (filesBelow (imported), (juce::StringArray{ "Session/sub/take2.wav", "Session/take.wav" }));
    EXPECT_EQ (imported.getChildFile ("Session/sub/take2.wav").loadFileAsString(), "RIFF 2");
}
