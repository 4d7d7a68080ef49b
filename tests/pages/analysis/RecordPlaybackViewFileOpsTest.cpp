// The recordings panel's file operations on a temporary recordings tree: names
// for Rename and Create New Folder, Move, Delete, the loop sidecars that follow
// their files, Trim, Import and Share.
#include "controller/LoopSidecar.h"
#include "pages/analysis/RecordingsPanelTestSupport.h"
#include "pages/analysis/RecordingsTree.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/AlertBoxes.h"

#include <map>

using namespace recordplaytest;

namespace
{
// Each test drives the panel's buttons and rows, then checks the files on disk, the sidecars and
// the shared state. Most cases take a listing with everything() first and compare it afterwards,
// so an unexpected extra or lost entry fails the test along with a wrong name.
class RecordingsFileOpsTest : public RecordingsPanelTest
{
protected:
    // The answerer is static and outlives the test, while the one set by answerFolderAlert()
    // captures this fixture. Clearing it keeps an alert in a later test from calling into a
    // destroyed object.
    ~RecordingsFileOpsTest() override { AlertBoxes::answerer = nullptr; }

    /** Select on (which keeps the playback file's row), then a click on each named
        row, which flips it. */
    void selectRows (RecordPlaybackView& panel, std::initializer_list<const char*> names)
    {
        // The button is a toggle, so it is clicked only when off; a second click would leave
        // select mode. With an empty list of names the helper only makes sure that the mode is on.
        if (!panel.selectButton.getToggleState())
            kittest::clickToggle (panel.selectButton);
        for (auto* name : names)
            clickRow (panel, name);
    }

    /** Every entry below the data root, hidden ones included, as relative paths with
        their sizes: what a test compares before and after. */
    std::map<juce::String, juce::int64> everything() const
    {
        // Keys are paths relative to the data root. Folders get -1 in place of a size, so only
        // their presence is compared. A file rewritten with the same number of bytes looks
        // unchanged here, which is why tests that care about contents read them.
        std::map<juce::String, juce::int64> found;
        // The settings folder beside it changes by itself (the statistics store).
        const auto top = root.root();
        // The top level is listed by name only and without descending, so the settings folder
        // counts as one entry whatever happens inside it.
        for (const auto& f : top.findChildFiles (juce::File::findFilesAndDirectories, false))
            found[f.getRelativePathFrom (top)] = -1;
        const auto music = recordings().getParentDirectory();
        // Links are listed but not followed, so the files behind a link are never counted as part
        // of the recordings tree.
        for (const auto& f :
             music.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
            found[f.getRelativePathFrom (top)] = f.isDirectory() ? -1 : f.getSize();
        return found;
    }

    /** Entries that are new, compared with a listing taken before. */
    juce::StringArray added (const std::map<juce::String, juce::int64>& before) const
    {
        // The result follows the map's sorted order, and callers compare it as an ordered list. A
        // dot sorts before letters, so ".Scales.wav.json" comes ahead of "Scales.wav". Only new
        // names are reported: removed or resized entries need a comparison of the whole maps.
        juce::StringArray names;
        for (const auto& [name, size] : everything())
            if (before.count (name) == 0)
                names.add (name);
        return names;
    }

    // Builds a key in the form everything() uses, so that it can be looked up in a listing or
    // compared with what added() returns.
    juce::String inRecordings (const juce::String& name) const
    {
        return recordings().getRelativePathFrom (root.root()) + "/" + name;
    }

    /** The hidden sidecars in a folder. */
    static juce::StringArray sidecarsIn (const juce::File& folder)
    {
        // The pattern needs the leading dot: ".a-take.wav.json" matches, a plain "notes.json" does
        // not. Sub-folders are not searched, so a sidecar that moved with its file shows up only
        // when its new folder is asked for.
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, ".*.json"))
            names.add (f.getFileName());
        return names;
    }

    /** Answers the next Create New Folder alert with the name and the button. */
    void answerFolderAlert (const juce::String& name, int button)
    {
        // The answerer must be set before the button is pressed, and it stays in place until it is
        // replaced or the fixture goes. The name and button are captured by value because the
        // alert is answered after this helper has returned.
        AlertBoxes::answerer = [name, button, this] (const AlertBoxes::Request& box, std::function<void (int)> answer)
        {
            alertTitles.add (box.title);
            ASSERT_NE (box.window, nullptr);
            auto* field = box.window->getTextEditor (RecordPlaybackView::newFolderFieldName);
            ASSERT_NE (field, nullptr);
            field->setText (name);
            // Taken before the answer, since the window is deleted once it has been answered. The
            // safe pointer then turns null by itself, which lets the test check the deletion
            // without touching a dead window.
            askedWindow = box.window;
            answer (button);
        };
    }

    /** Renames the single selected row through the prompt as the user would. */
    void renameTo (RecordPlaybackView& panel, const juce::String& text)
    {
        // The handlers are called directly, with no mouse involved. The prompt exists only after
        // the first call, so it is checked before its text is set.
        panel.buttonClicked (&panel.renameButton);
        ASSERT_NE (panel.renamePrompt, nullptr);
        panel.renamePrompt->textEditor.setText (text);
        panel.renamePrompt->buttonClicked (&panel.renamePrompt->confirmButton);
        settle();
    }

    // Length in seconds, from the file's own header: 24000 samples at 48000 Hz give 0.5. An
    // unreadable or absent file gives -1, which no expected length matches. The caller owns the
    // reader that JUCE returns, hence the unique_ptr.
    double lengthOf (const juce::File& file)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (state().audioFormatManager->createReaderFor (file));
        return reader != nullptr ? (double)reader->lengthInSamples / reader->sampleRate : -1.0;
    }

    // Titles pile up over the whole test, so a loop over cases looks at the last one.
    juce::StringArray alertTitles;
    juce::Component::SafePointer<juce::AlertWindow> askedWindow;
};

/** A name as typed, and what it gives: the entry made in the recordings folder,
    or nothing when refused or ignored, and whether the user is told. */
struct NameCase
{
    // The raw text, with the blanks around it, exactly as it is put into the field.
    juce::String typed;
    const char* renamed;   // the new name of "a-take.wav"; null: unchanged
    const char* newFolder; // the folder entered; null: none made, the browsed folder stays
    bool told;             // a pop tip says the name cannot be used
};

// JUCE's strings end at a NUL, so no typed name can hold one; other control
// characters can.
const NameCase nameCases[] = {
    { "Scales", "Scales.wav", "Scales", false },
    { "  Scales \t", "Scales.wav", "Scales", false },
    { "a-take", "a-take (2).wav", "a-take", false },
    { "Lessons", "Lessons.wav", "Lessons", false }, // an existing folder is entered
    { "..", nullptr, nullptr, true },
    { "../x", nullptr, nullptr, true },
    { "/tmp/mv-absolute-name", nullptr, nullptr, true },
    { "a/b", nullptr, nullptr, true },
    { ".hidden", nullptr, nullptr, true },
    { "   ", nullptr, nullptr, false },
    { "bad\x01name", nullptr, nullptr, true },
    { "tab\tinside", nullptr, nullptr, true },
    { juce::String::repeatedString ("x", 300), nullptr, nullptr, true },
};

// Compared for full equality with the text of the pop tips, so it has to match the panel's wording
// to the letter.
const juce::String refusedText = "This name cannot be used";

int countTips (const mvtest::FakeMainComponentServices& services, const juce::String& text)
{
    // The double keeps the tips of all earlier cases, so callers take the count before and after
    // an action and check the difference, which is 1 for a refused name and 0 otherwise.
    int n = 0;
    for (const auto& tip : services.popTips)
        n += tip.text == text ? 1 : 0;
    return n;
}
} // namespace

//==============================================================================
TEST_F (RecordingsFileOpsTest, RenameTakesOneLegalNameBesideTheFileAndKeepsItsExtension)
{
    // One panel serves all the cases, so each must leave "a-take.wav" in the recordings folder
    // again for the next. A case that renames the file moves it back by hand.
    auto& panel = browsingPanel();
    for (const auto& c : nameCases)
    {
        SCOPED_TRACE (c.typed.substring (0, 20));
        // After a successful case the playback file has been cleared and is loaded again here.
        // After a refused one it is still loaded, and the step is skipped.
        if (playbackFile() != pathOf ("a-take.wav"))
            ASSERT_TRUE (bridge->loadPlaybackFile (pathOf ("a-take.wav"), false));
        panel.updateState();
        selectRows (panel, {});
        ASSERT_EQ (panel.fileList.getNumSelectedFiles(), 1); // the playback file's row
        // Listed after the file is loaded and selected, so that only the effects of the rename
        // itself show up as differences.
        const auto before = everything();
        const int tipsBefore = countTips (*services, refusedText);

        renameTo (panel, c.typed);

        EXPECT_EQ (countTips (*services, refusedText) - tipsBefore, c.told ? 1 : 0);
        EXPECT_FALSE (juce::File ("/tmp/mv-absolute-name").exists());
        if (c.renamed == nullptr)
        {
            EXPECT_EQ (everything(), before);
            EXPECT_EQ (playbackFile(), pathOf ("a-take.wav"));
            // A refused or blank name leaves the prompt open for another.
            EXPECT_TRUE (panel.renamePrompt->isVisible());
            // Cancelling through the listener message closes the prompt, so the next case starts
            // without one left open.
            panel.actionListenerCallback ("Cancel");
            EXPECT_FALSE (panel.renamePrompt->isVisible());
        }
        else
        {
            // The new name, and the loop stored on the way out beside it.
            const auto renamed = recordings().getChildFile (c.renamed);
            // The sidecar comes first because added() is sorted. For the typed name "a-take" the
            // expected pair is ".a-take (2).wav.json" and "a-take (2).wav": the file's present
            // name counts as taken, so a number is added.
            EXPECT_EQ (added (before), juce::StringArray (inRecordings ("." + juce::String (c.renamed) + ".json"),
                                                          inRecordings (c.renamed)));
            EXPECT_FALSE (recordings().getChildFile ("a-take.wav").exists());
            EXPECT_EQ (playbackFile(), pathOf (c.renamed));
            EXPECT_FALSE (panel.renamePrompt->isVisible());
            // Back for the next case; the playback file is gone under its new name first.
            ASSERT_TRUE (renamed.moveFileTo (recordings().getChildFile ("a-take.wav")));
            // The sidecar is found by the audio file's name, and moving the audio alone leaves it
            // behind. Left there, it would appear in the listings of later cases.
            LoopSidecar::remove (renamed);
            bridge->clearCurrentPlaybackFile();
        }
        kittest::clickToggle (panel.selectButton);
        // The file was moved back behind the panel's back, so the list has to be scanned again
        // before a row for it can be relied on.
        panel.directoryList.refresh();
        ASSERT_TRUE (waitForScan (panel));
    }
}

// Uses the same table as the rename test, but reads the newFolder column: here "a-take" needs no
// number, because the existing file is "a-take.wav" and the folder has no extension.
TEST_F (RecordingsFileOpsTest, ANewFolderTakesOneLegalNameInsideTheBrowsedFolder)
{
    auto& panel = browsingPanel();
    for (const auto& c : nameCases)
    {
        SCOPED_TRACE (c.typed.substring (0, 20));
        const auto before = everything();
        const int tipsBefore = countTips (*services, refusedText);
        // Button 1 confirms the alert and button 0 cancels it.
        answerFolderAlert (c.typed, 1);
        panel.buttonClicked (&panel.createFolderButton);

        EXPECT_EQ (alertTitles[alertTitles.size() - 1], "Create New Folder");
        EXPECT_EQ (askedWindow, nullptr); // deleted after the answer
        EXPECT_EQ (countTips (*services, refusedText) - tipsBefore, c.told ? 1 : 0);
        EXPECT_FALSE (juce::File ("/tmp/mv-absolute-name").exists());
        const auto browsed = state().browseFolderUrl.getLocalFile();
        if (c.newFolder == nullptr)
        {
            EXPECT_EQ (everything(), before);
            EXPECT_EQ (browsed, recordings());
            // Nothing was made or entered, so there is nothing to put back for the next case.
            continue;
        }
        const auto folder = recordings().getChildFile (c.newFolder);
        EXPECT_EQ (browsed, folder);
        EXPECT_EQ (panel.title, c.newFolder);
        EXPECT_TRUE (panel.parentButton.isVisible());
        // The listing taken before tells the two outcomes apart. "Scales" was absent, so exactly
        // one entry is new and is deleted again; otherwise the padded "  Scales" case would find
        // it already there. "Lessons" was present, so it is entered and the tree stays as it was.
        if (before.count (inRecordings (c.newFolder)) == 0)
        {
            EXPECT_EQ (added (before), juce::StringArray (inRecordings (c.newFolder)));
            EXPECT_TRUE (folder.deleteRecursively());
        }
        else
        {
            EXPECT_EQ (everything(), before);
        }
        // Returns to the recordings root, since the next folder would otherwise be created inside
        // the one just entered.
        state().browseFolderUrl = state().recordingsRootUrl;
        panel.setupDirectoryList();
        ASSERT_TRUE (waitForScan (panel));
    }

    // Cancel makes nothing.
    const auto before = everything();
    // The name is a legal one, so the button alone explains why no folder appears.
    answerFolderAlert ("Kept Out", 0);
    panel.buttonClicked (&panel.createFolderButton);
    EXPECT_EQ (everything(), before);
    EXPECT_EQ (askedWindow, nullptr);
}

TEST_F (RecordingsFileOpsTest, RenamingThePlaybackFileTakesItsLoopAlongAndAFailedRenameChangesNothing)
{
    auto& panel = browsingPanel();
    const auto take = recordings().getChildFile ("a-take.wav");
    // The values are looping, start and length, the last two in seconds. Clicking the row
    // afterwards loads the file together with this stored loop, which the check on
    // playbackLoopLength confirms.
    ASSERT_TRUE (LoopSidecar::write (take, { true, 0.25, 0.5 }));
    clickRow (panel, "a-take.wav");
    ASSERT_EQ (playbackFile(), take.getFullPathName());
    ASSERT_DOUBLE_EQ (bridge->playbackLoopLength, 0.5);

    selectRows (panel, {});
    renameTo (panel, "Etude");
    const auto etude = recordings().getChildFile ("Etude.wav");
    // The single entry proves two things: the loop has its new name, and nothing is left under the
    // old one.
    EXPECT_EQ (sidecarsIn (recordings()), juce::StringArray (".Etude.wav.json"));
    const auto loop = LoopSidecar::read (etude);
    ASSERT_TRUE (loop.has_value());
    EXPECT_TRUE (loop->looping);
    EXPECT_DOUBLE_EQ (loop->start, 0.25);
    EXPECT_DOUBLE_EQ (loop->length, 0.5);
    EXPECT_EQ (playbackFile(), etude.getFullPathName());
    EXPECT_DOUBLE_EQ (bridge->playbackLoopStart, 0.25);
    ASSERT_TRUE (waitForScan (panel));
    // After the rescan the selection has followed the file to its new name.
    EXPECT_EQ (panel.fileList.getSelectedFile (0), etude);

    // A file renamed meanwhile by someone else: nothing moves, the playback file
    // stays, and no sidecar is written for a file that is gone.
    selectRows (panel, {});
    panel.buttonClicked (&panel.renameButton);
    // Done while the prompt is open, so the rename starts from a row whose file has just gone.
    ASSERT_TRUE (etude.moveFileTo (recordings().getChildFile ("Elsewhere.wav")));
    panel.renamePrompt->textEditor.setText ("Later");
    panel.actionListenerCallback ("RENAME");
    EXPECT_FALSE (recordings().getChildFile ("Later.wav").exists());
    EXPECT_EQ (playbackFile(), etude.getFullPathName());
    // Only the audio was moved away, so its sidecar is still there to be removed. With the folder
    // empty of sidecars, one written by the next call would be seen.
    ASSERT_TRUE (LoopSidecar::remove (etude));
    bridge->storeFileMetadata();
    EXPECT_TRUE (sidecarsIn (recordings()).isEmpty());
}

//==============================================================================
TEST_F (RecordingsFileOpsTest, MovingIntoASelectedFolderOfTheSourceMovesTheEntriesWithTheirLoopsAndOpensIt)
{
    // A move takes two presses of the same button: the first collects the selected entries in
    // moveList, the second carries them to the destination chosen in between.
    auto& panel = browsingPanel();
    const auto take = recordings().getChildFile ("a-take.wav");
    ASSERT_TRUE (LoopSidecar::write (take, { false, 0.1, 0.3 }));
    clickRow (panel, "a-take.wav");
    selectRows (panel, { "c-old.aif" }); // the playback file's row stays selected

    panel.buttonClicked (&panel.moveButton);
    EXPECT_TRUE (panel.movePending);
    EXPECT_EQ (panel.moveList.size(), 2);
    // With no destination yet the button is disabled, and the list takes a single row at a time,
    // because that row now names the target folder.
    EXPECT_FALSE (panel.moveButton.isEnabled());
    EXPECT_FALSE (panel.fileList.allowsSeveralRows());

    clickRow (panel, "Lessons");
    EXPECT_TRUE (panel.moveButton.isEnabled());
    panel.buttonClicked (&panel.moveButton);

    const auto lessons = recordings().getChildFile ("Lessons");
    EXPECT_TRUE (lessons.getChildFile ("a-take.wav").existsAsFile());
    EXPECT_TRUE (lessons.getChildFile ("c-old.aif").existsAsFile());
    EXPECT_FALSE (take.exists());
    EXPECT_TRUE (sidecarsIn (recordings()).isEmpty());
    EXPECT_EQ (sidecarsIn (lessons), juce::StringArray (".a-take.wav.json"));
    EXPECT_DOUBLE_EQ (LoopSidecar::read (lessons.getChildFile ("a-take.wav"))->length, 0.3);
    EXPECT_EQ (state().browseFolderUrl.getLocalFile(), lessons);
    // The playback file was one of the entries moved, so its old path is no longer kept as the
    // current one.
    EXPECT_TRUE (playbackFile().isEmpty());
    EXPECT_FALSE (panel.movePending);
    EXPECT_FALSE (panel.selectButton.getToggleState());
    EXPECT_TRUE (panel.moveList.isEmpty());
}

TEST_F (RecordingsFileOpsTest, MovingIntoANavigatedFolderNumbersAClashAndKeepsTheExistingFile)
{
    auto& panel = browsingPanel();
    const auto lessons = recordings().getChildFile ("Lessons");
    // Plain text is used in place of audio so that the contents tell the moved file from the one
    // already in "Lessons".
    ASSERT_TRUE (recordings().getChildFile ("lesson.wav").replaceWithText ("moved"));
    const auto existingBytes = lessons.getChildFile ("lesson.wav").loadFileAsString();
    panel.directoryList.refresh();
    ASSERT_TRUE (waitForScan (panel));

    selectRows (panel, { "lesson.wav" });
    panel.buttonClicked (&panel.moveButton);
    // A double click enters the folder, where the test before this one only selected its row. No
    // row is needed as a target here: the browsed folder itself is the destination.
    doubleClickRow (panel, "Lessons");
    ASSERT_TRUE (waitForScan (panel));
    EXPECT_TRUE (panel.moveButton.isEnabled()); // another folder than the source
    panel.buttonClicked (&panel.moveButton);

    EXPECT_EQ (lessons.getChildFile ("lesson.wav").loadFileAsString(), existingBytes);
    // The arriving file takes the number, and the existing one keeps both its name and its bytes.
    EXPECT_EQ (lessons.getChildFile ("lesson (2).wav").loadFileAsString(), "moved");
    EXPECT_FALSE (recordings().getChildFile ("lesson.wav").exists());
    EXPECT_EQ (state().browseFolderUrl.getLocalFile(), lessons);
}

TEST_F (RecordingsFileOpsTest, AFolderNeverMovesIntoItsOwnChildAndTheSourceGivesNoDestination)
{
    auto& panel = browsingPanel();
    const auto lessons = recordings().getChildFile ("Lessons");

    // Back in the source with no folder selected there is nowhere to go.
    selectRows (panel, { "c-old.aif" });
    panel.buttonClicked (&panel.moveButton);
    doubleClickRow (panel, "Lessons");
    panel.buttonClicked (&panel.parentButton);
    ASSERT_TRUE (waitForScan (panel));
    EXPECT_EQ (panel.fileList.getNumSelectedFiles(), 0);
    EXPECT_FALSE (panel.moveButton.isEnabled());
    // Called directly to get past the disabled button: the method itself must also do nothing when
    // there is no destination.
    panel.moveFiles();
    EXPECT_TRUE (recordings().getChildFile ("c-old.aif").existsAsFile());
    EXPECT_EQ (panel.moveList.size(), 1);      // kept for a destination
    kittest::clickToggle (panel.selectButton); // abandons it
    EXPECT_FALSE (panel.movePending);

    // A folder into its own sub-folder is skipped; the file picked with it moves.
    selectRows (panel, { "Lessons", "c-old.aif" });
    panel.buttonClicked (&panel.moveButton);
    doubleClickRow (panel, "Lessons");
    ASSERT_TRUE (waitForScan (panel));
    // "Week 1" lies inside "Lessons", which is itself among the entries to move. The two picked
    // entries are judged one by one, so skipping the folder does not stop the file.
    clickRow (panel, "Week 1");
    panel.buttonClicked (&panel.moveButton);
    EXPECT_TRUE (lessons.getChildFile ("lesson.wav").existsAsFile());
    EXPECT_FALSE (lessons.getChildFile ("Week 1/Lessons").exists());
    EXPECT_TRUE (lessons.getChildFile ("Week 1/c-old.aif").existsAsFile());
    EXPECT_EQ (state().browseFolderUrl.getLocalFile(), lessons.getChildFile ("Week 1"));
}

//==============================================================================
TEST_F (RecordingsFileOpsTest, DeleteRemovesFoldersWholeAndLinksAsLinks)
{
    // Stands outside the data root as the target of a link. Its two files, one of them in a
    // sub-folder, show whether a delete went through the link.
    mvtest::TempFolder outside;
    ASSERT_TRUE ((outside / "keep.wav").replaceWithText ("outside"));
    ASSERT_TRUE ((outside / "sub").createDirectory());
    ASSERT_TRUE ((outside / "sub/deep.wav").replaceWithText ("outside too"));
    makeTree();
    // The link and the sidecar are made before the panel, so the first scan already lists the link
    // as a row.
    ASSERT_TRUE (outside.get().createSymbolicLink (recordings().getChildFile ("Linked"), false));
    const auto take = recordings().getChildFile ("a-take.wav");
    ASSERT_TRUE (LoopSidecar::write (take, { true, 0.2, 0.4 }));
    startEngine();
    auto& panel = makePanel();
    mouse = std::make_unique<kittest::DesktopMouse> (panel);
    ASSERT_TRUE (waitForScan (panel));

    clickRow (panel, "a-take.wav");
    selectRows (panel, { "Lessons", "Linked" });
    // The three rows are the playback file's, kept when Select is turned on, and the two that were
    // clicked.
    ASSERT_EQ (panel.fileList.getNumSelectedFiles(), 3);
    panel.buttonClicked (&panel.deleteButton);

    EXPECT_FALSE (recordings().getChildFile ("Lessons").exists());
    // exists() follows links and gives false for a link whose target is gone, even though the
    // entry itself is still in the folder.
    EXPECT_FALSE (RecordingsTree::isTaken (recordings().getChildFile ("Linked")));
    EXPECT_FALSE (take.exists());
    EXPECT_TRUE (sidecarsIn (recordings()).isEmpty());
    EXPECT_EQ ((outside / "keep.wav").loadFileAsString(), "outside");
    EXPECT_EQ ((outside / "sub/deep.wav").loadFileAsString(), "outside too");
    EXPECT_TRUE (recordings().getChildFile ("c-old.aif").existsAsFile());
    EXPECT_FALSE (panel.selectButton.getToggleState());
    EXPECT_EQ (panel.selectButton.getButtonText(), "Select");
    EXPECT_TRUE (playbackFile().isEmpty());
}

//==============================================================================
TEST_F (RecordingsFileOpsTest, TrimHandsTheSelectedFileAndTheLoopRangeToTheJob)
{
    auto& panel = browsingPanel();
    clickRow (panel, "a-take.wav");
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return transport().ready; }, 10000));
    // The same range goes to the transport and to the controller's own fields, so both agree on a
    // loop of 0.5 s from 0.25 s before the panel updates its buttons.
    transport().setLoopRangeSec (0.25, 0.5);
    bridge->playbackLoopStart = 0.25;
    bridge->playbackLoopLength = 0.5;
    panel.updateState();
    ASSERT_TRUE (panel.trimButton.isEnabled());

    struct Choice
    {
        int row;
        const char* result;
    };
    // The order matters. Trimming to a new file leaves "a-take.wav" whole for the second pass,
    // which then replaces it.
    for (const auto& choice : { Choice{ 0, "a-take-trim.wav" }, Choice{ 1, "a-take.wav" } })
    {
        SCOPED_TRACE (choice.row);
        if (choice.row == 1)
        {
            // The first pass ended with "a-take-trim.wav" as the playback file, so the original is
            // loaded again and the list scanned before its row can be trimmed.
            ASSERT_TRUE (bridge->loadPlaybackFile (pathOf ("a-take.wav"), false));
            ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return transport().ready; }, 10000));
            ASSERT_TRUE (waitForScan (panel));
            panel.updateState();
        }
        ASSERT_EQ (panel.fileList.getNumSelectedFiles(), 1);
        panel.buttonClicked (&panel.trimButton);
        auto* chooser = kittest::findCallOutContent<GenericItemChooser> (panel);
        ASSERT_NE (chooser, nullptr);
        ASSERT_EQ (chooser->getItems().size(), 2);
        EXPECT_EQ (chooser->getItems()[0].name, "Trim to New File");
        EXPECT_EQ (chooser->getItems()[1].name, "Trim Replaces Existing");
        // In the second pass the file has been loaded afresh, so the transport is given its range
        // again just before the choice is made.
        transport().setLoopRangeSec (0.25, 0.5);
        kittest::clickRow (*chooser, choice.row);
        // The trim runs on the thread pool. In the second pass the playback file has the expected
        // path from the start, so there the wait rests on the empty pool and the closed call-out.
        ASSERT_TRUE (kittest::runMessageLoopUntil (
            [&]
            {
                return bridge->threadPool->getNumJobs() == 0 && playbackFile() == pathOf (choice.result) &&
                       kittest::findCallOut (panel) == nullptr;
            },
            10000));
        EXPECT_NEAR (lengthOf (recordings().getChildFile (choice.result)), 0.5, 0.01);
    }
    EXPECT_FALSE (recordings().getChildFile ("a-take-trim (2).wav").exists());

    // A choice when the selection is no longer one row only closes the chooser.
    ASSERT_TRUE (waitForScan (panel)); // the replaced file is listed again
    panel.updateState();
    ASSERT_EQ (panel.fileList.getNumSelectedFiles(), 1);
    panel.buttonClicked (&panel.trimButton);
    auto* chooser = kittest::findCallOutContent<GenericItemChooser> (panel);
    ASSERT_NE (chooser, nullptr);
    // The chooser was opened with one row selected; the selection goes away while it is still
    // showing.
    panel.fileList.deselectAllRows();
    kittest::clickRow (*chooser, 0);
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return kittest::findCallOut (panel) == nullptr; }, 10000));
    bridge->threadPool->waitForJobToFinish (nullptr, 0);
    // There is no event to wait for when nothing should happen, so the loop runs for 100 ms to let
    // an unwanted trim show itself. As "a-take-trim.wav" exists from the first pass, another would
    // be numbered (2).
    kittest::runMessageLoop (100);
    EXPECT_FALSE (recordings().getChildFile ("a-take-trim (2).wav").exists());
}

TEST_F (RecordingsFileOpsTest, ImportOffersTheProgramsPatternsAndShareCopiesOneFileOrZipsSeveral)
{
    auto& panel = browsingPanel();
    panel.buttonClicked (&panel.importButton);
    // The double records each file dialog and opens none. The test reads what was asked for and
    // calls the stored callback itself where an answer is needed.
    ASSERT_FALSE (services->fileDialogs.empty());
    EXPECT_FALSE (services->fileDialogs.back().dialog.saving);
    EXPECT_EQ (services->fileDialogs.back().dialog.wildcard,
               "*.wav;*.aif;*.aiff;*.mp3;*.caf;*.m4a;*.zip;*.flac;*.mvxmetgroup;*.mvxex;*.mvxexgroup;*.mvxemp;*.csv");

    mvtest::TempFolder chosen;
    selectRows (panel, { "c-old.aif" });
    ASSERT_TRUE (panel.shareButton.isEnabled());
    const auto dialogs = services->fileDialogs.size();
    panel.buttonClicked (&panel.shareButton);
    ASSERT_EQ (services->fileDialogs.size(), dialogs + 1);
    EXPECT_EQ (services->fileDialogs.back().dialog.initialFile.getFileName(), "c-old.aif");
    // Plays the user picking a folder; the copy is made there under the recording's own name.
    services->fileDialogs.back().chosen (juce::URL (chosen.get()));
    EXPECT_TRUE ((chosen / "c-old.aif").existsAsFile());
    // Shared, not given away: the recording stays in its folder.
    EXPECT_TRUE (recordings().getChildFile ("c-old.aif").existsAsFile());

    // Clicking a row flips it, and "c-old.aif" may still be selected from the first share, so the
    // selection is emptied before both rows are clicked.
    panel.fileList.deselectAllRows();
    selectRows (panel, { "c-old.aif", "d-imported.aiff" });
    panel.buttonClicked (&panel.shareButton);
    // With several files the dialog does not have to be there when the click returns, so the test
    // waits for it: one more than after the single share.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return services->fileDialogs.size() == dialogs + 2; }, 10000));
    EXPECT_EQ (services->fileDialogs.back().dialog.initialFile.getFileName(), "MVXExportedAudioFiles.zip");

    panel.fileList.deselectAllRows();
    EXPECT_FALSE (panel.shareButton.isEnabled());
}
