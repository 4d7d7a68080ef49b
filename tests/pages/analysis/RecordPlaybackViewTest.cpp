// The recordings panel over a temporary recordings tree, against a controller
// without an audio device: what the list shows, folder navigation and the
// recordings-folder rule, choosing the playback file, the sort notice, the
// transport row, the modes, the timer's refreshes and scanning off the message
// thread.
#include "pages/analysis/RecordingsPanelTestSupport.h"
#include "support/gui/WidgetTestHelpers.h"

using namespace recordplaytest;

namespace
{
// The tests move the panel along by hand. Changes in the bridge, the transport or the state reach
// it through direct calls of timerCallback or updateState, and audio advances when a test pulls
// blocks. Work that ends on another thread or on the message loop, such as scanning and opening a
// file, is awaited before its result is checked.
class RecordPlaybackViewTest : public RecordingsPanelTest
{
protected:
    /** Plays blocks as a device would until the end of the file. */
    void playToTheEnd()
    {
        juce::AudioBuffer<float> block (2, 512);
        // At most 2000 blocks of 512 frames, 1024000 in all, are pulled, so a player that never
        // reports its end fails the check below instead of hanging the test. That check leaves
        // only this helper, not its caller.
        for (int i = 0; i < 2000 && !transport().getPlayer()->eofReached(); ++i)
            transport().getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, 512));
        ASSERT_TRUE (transport().getPlayer()->eofReached());
    }
};
} // namespace

//==============================================================================
TEST_F (RecordPlaybackViewTest, BeforeTheEngineTheListStillShowsTheFolderAndPlayDoesNothing)
{
    makeTree();
    auto& panel = makePanel();
    // The message loop would let the controller start the engine: the scan is
    // awaited without it.
    for (int i = 0; i < 2000 && panel.directoryList.isStillLoading(); ++i)
        juce::Thread::sleep (5);
    // While the scan is still going the names below would be a partial list, so the test stops
    // here if it has not ended.
    ASSERT_FALSE (panel.directoryList.isStillLoading());

    // The sub-folders first, then audio files of every listed kind, whatever
    // the letter case of their extension; no other files, nothing hidden.
    EXPECT_EQ (listedNames (panel),
               juce::StringArray ({ "Lessons", "a-take.wav", "b-song.mp3", "c-old.aif", "d-imported.aiff",
                                    "e-phone.m4a", "f-lossless.flac", "G-LOUD.WAV" }));
    EXPECT_EQ (panel.directoryList.getDirectory(), recordings());
    EXPECT_TRUE (panel.scanThread.isThreadRunning());
    EXPECT_EQ (panel.scanThread.getThreadName(), "RecordPlaybackView Thread");

    // At the recordings folder: the page title, no way up.
    ASSERT_NE (panel.titleLabel, nullptr);
    EXPECT_EQ (panel.titleLabel->getText(), "Media Files");
    EXPECT_EQ (panel.title, "Media Files");
    EXPECT_FALSE (panel.parentButton.isVisible());

    ASSERT_EQ (state().transportSource, nullptr);
    // Without a transport source there is nothing to play. The tap and the update after it have to
    // leave the playback file empty, the button off and the thumbnail pointer null.
    kittest::tap (panel.playButton);
    panel.updateState();
    EXPECT_TRUE (playbackFile().isEmpty());
    EXPECT_FALSE (panel.playButton.getToggleState());
    EXPECT_EQ (panel.playbackThumbnail.thumbnail, nullptr);
}

TEST_F (RecordPlaybackViewTest, FoldersOpenByDoubleClickAndParentLeadsBackToTheRecordingsFolder)
{
    auto& panel = browsingPanel();
    clickRow (panel, "a-take.wav");
    // A file is chosen first, so that the click on the folder would have something to clear.
    ASSERT_EQ (playbackFile(), pathOf ("a-take.wav"));

    // One click on a folder loads nothing and stays where it is.
    clickRow (panel, "Lessons");
    EXPECT_EQ (playbackFile(), pathOf ("a-take.wav"));
    EXPECT_EQ (panel.directoryList.getDirectory(), recordings());

    const auto lessons = recordings().getChildFile ("Lessons");
    // Opening a folder changes the list's directory, the stored browse folder and the title
    // together, and drops the playback file, which belongs to the folder being left.
    doubleClickRow (panel, "Lessons");
    ASSERT_TRUE (waitForScan (panel));
    EXPECT_EQ (panel.directoryList.getDirectory(), lessons);
    EXPECT_EQ (state().browseFolderUrl.getLocalFile(), lessons);
    EXPECT_TRUE (playbackFile().isEmpty());
    EXPECT_EQ (listedNames (panel), juce::StringArray ({ "Week 1", "lesson.wav" }));
    EXPECT_EQ (panel.titleLabel->getText(), "Lessons");
    EXPECT_TRUE (shows (panel.parentButton));

    doubleClickRow (panel, "Week 1");
    // Read without waiting for the scan: the title follows the folder, not the contents of the
    // list.
    EXPECT_EQ (panel.titleLabel->getText(), "Week 1");

    // A playback file is cleared on the way up too.
    bridge->loadPlaybackFile (lessons.getChildFile ("lesson.wav").getFullPathName(), false);
    // The file just loaded lies in Lessons, the very folder that Parent leads to from Week 1. It
    // is cleared all the same, so the change of folder decides and not where the file is.
    kittest::tap (panel.parentButton);
    EXPECT_EQ (panel.directoryList.getDirectory(), lessons);
    EXPECT_EQ (panel.titleLabel->getText(), "Lessons");
    EXPECT_TRUE (playbackFile().isEmpty());

    kittest::tap (panel.parentButton);
    EXPECT_EQ (panel.directoryList.getDirectory(), recordings());
    EXPECT_EQ (state().browseFolderUrl.getLocalFile(), recordings());
    EXPECT_EQ (panel.titleLabel->getText(), "Media Files");
    EXPECT_FALSE (panel.parentButton.isVisible());

    // At the top Parent does nothing, even when pressed.
    kittest::tap (panel.parentButton);
    EXPECT_EQ (panel.directoryList.getDirectory(), recordings());
}

TEST_F (RecordPlaybackViewTest, ChoosingARowMakesItThePlaybackFileAndTakingItAwayClearsIt)
{
    auto& panel = browsingPanel();

    clickRow (panel, "a-take.wav");
    EXPECT_EQ (playbackFile(), pathOf ("a-take.wav"));
    // Browsing allows one chosen row, so a new choice replaces the old one, and the row and the
    // playback file stay in step.
    clickRow (panel, "c-old.aif");
    EXPECT_EQ (playbackFile(), pathOf ("c-old.aif"));
    EXPECT_EQ (panel.fileList.getNumSelectedFiles(), 1);

    // A second click on the chosen row takes it away: no playback file.
    clickRow (panel, "c-old.aif");
    EXPECT_EQ (panel.fileList.getNumSelectedFiles(), 0);
    EXPECT_TRUE (playbackFile().isEmpty());
    // Clearing the playback file takes ready back as well, so the transport does not go on
    // offering the file chosen before.
    EXPECT_FALSE (transport().ready);

    // A double click chooses the file and keeps it; a FLAC file plays.
    doubleClickRow (panel, "f-lossless.flac");
    // Since a second click on a chosen row takes it away, a double click handled as two single
    // ones would end with no file and no row. One row has to be left.
    EXPECT_EQ (playbackFile(), pathOf ("f-lossless.flac"));
    EXPECT_EQ (panel.fileList.getNumSelectedFiles(), 1);
    // Opening finishes while the message loop runs, so the thumbnail's length is checked only
    // after ready is set.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return transport().ready; }, 10000));
    EXPECT_TRUE (shows (panel.playbackThumbnail));
    EXPECT_NEAR (panel.playbackThumbnail.thumbnail->getTotalLength(), 0.5, 0.01);

    // A listed file that cannot be read: the transport says so and the
    // thumbnail shows that there is no audio.
    clickRow (panel, "b-song.mp3");
    EXPECT_EQ (playbackFile(), pathOf ("b-song.mp3"));
    // A file that cannot be opened is awaited through openFailed, not ready. Its path stays the
    // playback file, and the thumbnail still exists, with a length of 0.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return transport().openFailed; }, 10000));
    EXPECT_EQ (panel.playbackThumbnail.thumbnail->getTotalLength(), 0.0);
}

TEST_F (RecordPlaybackViewTest, RescansKeepThePlaybackFilesRowAndLeaveThePlaybackFile)
{
    // More rows than the list reads in one go, the playback file among the last.
    for (int i = 0; i < 300; ++i)
        recordings().getChildFile (juce::String::formatted ("take-%03d.wav", i)).replaceWithText ("x");
    // The 300 files before it hold only the text x, as they just need to be listed. This one is
    // real audio because it gets loaded, and its name puts it after take-299.wav.
    writeTake ("zz-last.wav", 0.5);
    startEngine();
    auto& panel = makePanel();
    ASSERT_TRUE (waitForScan (panel));
    // Loaded through the bridge and not by a click, so the panel has to find the row from the
    // playback file itself.
    ASSERT_TRUE (bridge->loadPlaybackFile (pathOf ("zz-last.wav"), false));
    panel.updateState();

    for (int pass = 0; pass < 3; ++pass)
    {
        // A refresh empties the list and fills it again, so the chosen row is gone for a while.
        // The panel must not take that for the user unchoosing the row, which would clear the
        // playback file, and it has to choose the row again once the scan has listed it.
        panel.directoryList.refresh();
        ASSERT_TRUE (waitForScan (panel));
        EXPECT_EQ (playbackFile(), pathOf ("zz-last.wav")) << pass;
        ASSERT_EQ (panel.fileList.getNumSelectedFiles(), 1) << pass;
        EXPECT_EQ (panel.fileList.getSelectedFile (0).getFileName(), "zz-last.wav") << pass;
    }
}

TEST_F (RecordPlaybackViewTest, SortStoresTheChoiceAndEveryPanelRescans)
{
    makeTree();
    auto& first = makePanel();
    auto& second = makePanel (true, true);
    ASSERT_TRUE (waitForScan (first));
    ASSERT_TRUE (waitForScan (second));
    EXPECT_EQ (first.sortButton.getSelectedItemIndex(), 0);

    // Written after both scans, so neither list can hold it until its panel has read the folder
    // again.
    writeTake ("0-new.wav", 0.2);
    kittest::pick (first.sortButton, 1);
    // The stored value is one more than the menu's index: item 1 is stored as 2.
    EXPECT_EQ (state().config.file_sort_type, 2);
    for (auto* panel : { &first, &second })
    {
        // The new file is listed first among the files, after the folder.
        EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return rowOf (*panel, "0-new.wav") == 1; }, 10000));
        // Nobody touched the second panel's button, so its index has to follow the stored choice.
        EXPECT_EQ (panel->sortButton.getSelectedItemIndex(), 1);
    }
}

TEST_F (RecordPlaybackViewTest, ABrowseFolderOutsideTheRecordingsFolderFallsBackToIt)
{
    makeTree();
    const auto root = recordings();
    const auto lessons = root.getChildFile ("Lessons");
    mvtest::TempFolder elsewhere;
    // Its path begins with the whole path of the recordings folder, so a plain comparison of text
    // prefixes would take it for something inside. It is created so that a missing folder cannot
    // be the reason for the fallback.
    const auto lookAlike = root.getSiblingFile (root.getFileName() + "-other");
    lookAlike.createDirectory();

    struct Case
    {
        const char* what;
        juce::URL url;
        juce::File expected;
    };
    // A path is judged by where it leads, not by how it starts: Lessons/../../outside goes up to
    // the recordings folder, then to its parent, and ends beside the recordings folder although
    // its text begins inside it.
    const Case cases[] = {
        { "the recordings folder", juce::URL (root), root },
        { "a sub-folder", juce::URL (lessons), lessons },
        { "a sub-folder named with a dot", juce::URL ("file://" + lessons.getFullPathName() + "/."), lessons },
        { "a folder elsewhere", juce::URL (elsewhere.get()), root },
        { "the folder above", juce::URL ("file://" + root.getFullPathName() + "/.."), root },
        { "a path climbing out", juce::URL ("file://" + lessons.getFullPathName() + "/../../outside"), root },
        { "a sibling with a longer name", juce::URL (lookAlike), root },
        { "a web address", juce::URL ("https://example.com/Marovin"), root },
        { "nothing", juce::URL(), root },
    };
    for (const auto& c : cases)
    {
        state().browseFolderUrl = c.url;
        // getBrowsedFolder corrects as well as reads: it returns the allowed folder and writes it
        // back to browseFolderUrl, which the next check relies on. Paths are compared as text, so
        // Lessons/. has to come back without its dot.
        EXPECT_EQ (RecordPlaybackView::getBrowsedFolder().getFullPathName(), c.expected.getFullPathName()) << c.what;
        EXPECT_EQ (state().browseFolderUrl.getLocalFile().getFullPathName(), c.expected.getFullPathName()) << c.what;
    }

    // A panel shows the recordings folder, and the next recording lands there.
    startEngine();
    // Set to an outside folder once more, before the panel exists, so that the panel's own start
    // has to bring it back.
    state().browseFolderUrl = juce::URL (elsewhere.get());
    auto& panel = makePanel();
    ASSERT_TRUE (waitForScan (panel));
    EXPECT_EQ (panel.directoryList.getDirectory(), root);
    bridge->startRecording();
    feedRecorder (10);
    bridge->stopRecording();
    // The recorder follows the same rule as the list: the take lies in the recordings folder and
    // the outside folder stays empty.
    EXPECT_EQ (juce::File (bridge->recordingFile).getParentDirectory(), root);
    EXPECT_EQ (elsewhere.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

//==============================================================================
TEST_F (RecordPlaybackViewTest, RewindGoesToTheLoopStartWhileLoopingElseToTheStart)
{
    startEngine();
    loadTake (2.0);
    bridge->playbackLoopStart = 0.5;
    bridge->playbackLoopLength = 1.0;
    // Bridge and transport hold the same loop, 0.5 to 1.5 seconds, in both passes, so only the
    // loop option can make the difference.
    transport().setLoopRangeSec (0.5, 1.0);
    auto& panel = makePanel();
    panel.updateState();

    for (const bool loop : { false, true })
    {
        state().config.loop_playback = loop;
        // 1.2 lies inside the loop and is neither 0.0 nor 0.5, so a rewind that did nothing would
        // show in both passes.
        transport().setPosition (1.2, false);
        kittest::tap (panel.rewindButton);
        EXPECT_DOUBLE_EQ (transport().getCurrentPosition(), loop ? 0.5 : 0.0) << loop;
    }
}

TEST_F (RecordPlaybackViewTest, LoopFlipsTheOptionAndTheTransport)
{
    startEngine();
    loadTake (1.0);
    auto& panel = makePanel();
    panel.updateState();
    // Two presses switch looping on and off again, which relies on the option being off at the
    // start. The option, the transport and the button have to agree after each press.
    for (const bool expected : { true, false })
    {
        kittest::tap (panel.loopButton);
        EXPECT_EQ (state().config.loop_playback, expected);
        EXPECT_EQ (transport().isLooping(), expected);
        EXPECT_EQ (panel.loopButton.getToggleState(), expected);
    }
}

TEST_F (RecordPlaybackViewTest, TheEndOfTheFileRewindsStopsAndReloadsTheThumbnail)
{
    startEngine();
    const auto take = writeTake ("take.wav", 0.3);
    ASSERT_TRUE (bridge->loadPlaybackFile (take.getFullPathName(), false));
    auto& panel = makePanel();
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return transport().ready; }, 10000));
    kittest::tap (panel.playButton);
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return transport().isPlaying(); }, 10000));
    kittest::runMessageLoop (20);
    EXPECT_TRUE (panel.playButton.getToggleState());
    // Checked now so that the 0.8 at the end can only come from reading the file again.
    EXPECT_NEAR (panel.playbackThumbnail.thumbnail->getTotalLength(), 0.3, 0.01);

    // The file grows on disk while it plays (as a trim replacing it would);
    // the waveform shows it after the transport's notice.
    writeTake ("take.wav", 0.8);
    playToTheEnd();
    // The player has reached its end in the blocks above, but the rewind happens later, while the
    // message loop runs. The exact comparison works because the rewind sets the position to 0.0.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return transport().getCurrentPosition() == 0.0; }, 10000));
    // Read only once the position is back at 0.0, by which time the three flags must be false
    // again.
    EXPECT_FALSE (transport().endOfFile);
    EXPECT_FALSE (transport().playing);
    EXPECT_FALSE (bridge->analyzingPlayback);
    EXPECT_FALSE (panel.playButton.getToggleState());
    EXPECT_NEAR (panel.playbackThumbnail.thumbnail->getTotalLength(), 0.8, 0.01);
}

TEST_F (RecordPlaybackViewTest, TrimIsEnabledOnlyWhileTheFileIsLongerThanItsLoop)
{
    startEngine();
    loadTake (2.0);
    auto& panel = makePanel();
    panel.updateState();
    struct Step
    {
        double loopLength;
        bool enabled;
    };
    // The comparison is strict and has no tolerance. For a 2.0 second file an equal loop leaves
    // nothing to cut, 1.9999 seconds is already short enough to trim, and a loop of 2.5 seconds,
    // longer than the file, leaves Trim disabled too.
    for (const auto& step : { Step{ 2.0, false }, Step{ 1.0, true }, Step{ 1.9999, true }, Step{ 2.5, false } })
    {
        bridge->playbackLoopLength = step.loopLength;
        // The loop length is among the values the timer watches, so one tick is enough to update
        // the button.
        panel.timerCallback();
        EXPECT_EQ (panel.trimButton.isEnabled(), step.enabled) << step.loopLength;
    }
}

TEST_F (RecordPlaybackViewTest, TheLevelReadsInDecibelsBothWays)
{
    struct Shown
    {
        double gain;
        const char* text;
    };
    // The text is 20 * log10 (gain) with a sign and one decimal: 2.0 gives 6.02 and reads +6.0 dB.
    // A gain of 1.0e-6 would be -120 dB and reads -INF, just as 0.0 does.
    const Shown shown[] = {
        { 1.0, "+0.0 dB" }, { 0.0, "-INF dB" }, { 2.0, "+6.0 dB" }, { 0.5, "-6.0 dB" }, { 1.0e-6, "-INF dB" },
    };
    for (const auto& c : shown)
        EXPECT_EQ (RecordPlaybackView::gainToDecibelText (c.gain), c.text) << c.gain;

    struct Typed
    {
        const char* text;
        double gain;
    };
    // The unit and the decimals may be left out. The way back is not exact: a gain of 2.0 shows as
    // +6.0 dB, but typing +6.0 gives 10^(6/20), about 1.9953.
    const Typed typed[] = {
        { "+0.0 dB", 1.0 }, { "-INF dB", 0.0 }, { "+6.0", 1.9953 }, { "-6 dB", 0.5012 }, { "-100", 0.0 },
    };
    for (const auto& c : typed)
        EXPECT_NEAR (RecordPlaybackView::decibelTextToGain (c.text), c.gain, 1.0e-4) << c.text;

    // The slider sets the option and the player's gain and shows the transport's.
    startEngine();
    loadTake (0.5);
    auto& panel = makePanel();
    // The synchronous notification runs the slider's handler before setValue returns, so the
    // option and the gain can be checked at once.
    panel.levelSlider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (state().config.file_playback_level, 0.5f);
    EXPECT_FLOAT_EQ (transport().getGain(), 0.5f);
    EXPECT_EQ (panel.levelSlider.getTextFromValue (0.0), "-INF dB");
    EXPECT_TRUE (panel.levelSlider.isDoubleClickReturnEnabled());
    // A gain of 1.0 is 0 dB, so a double click brings back the unchanged level.
    EXPECT_EQ (panel.levelSlider.getDoubleClickReturnValue(), 1.0);
    // 2.0 has to lie within the slider's range, since a juce::Slider clips values outside it and
    // the check below is exact.
    transport().setGain (2.0f);
    panel.updateState();
    EXPECT_EQ (panel.levelSlider.getValue(), 2.0);
}

//==============================================================================
TEST_F (RecordPlaybackViewTest, SelectModeHidesThePlayerAndKeepsThePlaybackFilesRow)
{
    auto& panel = browsingPanel();
    clickRow (panel, "a-take.wav");
    ASSERT_EQ (playbackFile(), pathOf ("a-take.wav"));

    // The controls are grouped by mode: select mode hides the player and the browse buttons and
    // brings in the select buttons.
    const std::vector<juce::Component*> player{ &panel.playbackThumbnail, &panel.loopButton, &panel.levelSlider,
                                                &panel.playTimeLabel, &panel.tempoPitchButton };
    const std::vector<juce::Component*> browseButtons{ &panel.trimButton, &panel.importButton,
                                                       &panel.createFolderButton, &panel.rewindButton,
                                                       &panel.playButton };
    const std::vector<juce::Component*> selectButtons{ &panel.shareButton, &panel.renameButton, &panel.moveButton,
                                                       &panel.deleteButton };
    for (auto* c : player)
        EXPECT_TRUE (shows (*c)) << c->getName();
    // Measured before the mode changes. The list takes over room that the player leaves, so its
    // bottom has to move down.
    const int listBottom = panel.fileList.getBottom();

    kittest::clickToggle (panel.selectButton);
    EXPECT_EQ (panel.selectButton.getButtonText(), "Done");
    for (auto* c : player)
        EXPECT_FALSE (c->isVisible()) << c->getName();
    for (auto* c : browseButtons)
        EXPECT_FALSE (c->isVisible()) << c->getName();
    for (auto* c : selectButtons)
    {
        EXPECT_TRUE (shows (*c)) << c->getName();
        EXPECT_TRUE (c->isEnabled()) << c->getName(); // the playback file's row stays chosen
    }
    EXPECT_GT (panel.fileList.getBottom(), listBottom);
    EXPECT_EQ (panel.fileList.getSelectedFile (0).getFileName(), "a-take.wav");

    // Several rows now, each click flipping its own; the playback file stays.
    clickRow (panel, "c-old.aif");
    EXPECT_EQ (panel.fileList.getNumSelectedFiles(), 2);
    // Rename works on a single row, so the second one disables it, while Delete accepts several.
    EXPECT_FALSE (panel.renameButton.isEnabled());
    EXPECT_TRUE (panel.deleteButton.isEnabled());
    EXPECT_EQ (playbackFile(), pathOf ("a-take.wav"));

    kittest::clickToggle (panel.selectButton);
    EXPECT_EQ (panel.selectButton.getButtonText(), "Select");
    for (auto* c : player)
        EXPECT_TRUE (shows (*c)) << c->getName();
    // Leaving select mode drops the extra row, as browsing allows only one.
    EXPECT_EQ (panel.fileList.getNumSelectedFiles(), 1);
}

TEST_F (RecordPlaybackViewTest, APendingMoveSurvivesHidingAndShowingAndSelectAbandonsIt)
{
    auto& panel = browsingPanel();
    kittest::clickToggle (panel.selectButton);
    // The move is set up through the fields and not by a button, so the state, the layout and the
    // bounds have to be brought up to date by the calls that follow.
    panel.movePending = true;
    // The source is also the folder on show, so source and target are the same and Move has to
    // stay disabled.
    panel.moveSource = recordings();
    panel.updateState();
    panel.updateLayout();
    panel.resized();
    EXPECT_TRUE (shows (panel.moveInfoLabel));
    EXPECT_TRUE (shows (panel.moveButton));
    EXPECT_FALSE (panel.fileList.allowsSeveralRows());
    EXPECT_FALSE (panel.moveButton.isEnabled()); // nowhere else to go yet

    panel.setVisible (false);
    // A hidden panel does not tick, so it has to take up its timer again when it is shown.
    EXPECT_FALSE (panel.isTimerRunning());
    panel.setVisible (true);
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_TRUE (panel.movePending);
    // Showing the panel again ends select mode but keeps the move. The toggle and movePending are
    // therefore separate states: here the label still announces the move while the Move button is
    // hidden.
    EXPECT_FALSE (panel.selectButton.getToggleState());
    EXPECT_EQ (panel.selectButton.getButtonText(), "Select");
    EXPECT_TRUE (shows (panel.moveInfoLabel));
    EXPECT_FALSE (panel.moveButton.isVisible());
    for (auto* c : std::initializer_list<juce::Component*>{ &panel.trimButton, &panel.playButton, &panel.shareButton })
        EXPECT_FALSE (c->isVisible()) << c->getName();

    // One press both enters select mode and drops the move, so the usual select buttons are back.
    kittest::clickToggle (panel.selectButton);
    EXPECT_FALSE (panel.movePending);
    EXPECT_FALSE (panel.moveInfoLabel.isVisible());
    EXPECT_TRUE (shows (panel.shareButton));
}

TEST_F (RecordPlaybackViewTest, TheTimerRefreshesOnlyWhenAWatchedValueChanged)
{
    startEngine();
    loadTake (1.0);
    // This panel counts its refreshes in updates, which tells a refresh from a quiet tick.
    auto& panel = makePanel<CountingPanel>();
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), RecordPlaybackView::refreshIntervalMs);
    // Takes in what loading the file changed; otherwise the first step, which changes nothing,
    // could still count a refresh.
    panel.updateState();

    struct Step
    {
        const char* what;
        std::function<void()> change;
        int refreshes;
    };
    // The order matters: pausing needs the playback started one step earlier, and recording then
    // begins from the paused state.
    const Step steps[] = {
        { "nothing", [] {}, 0 },
        { "loop option", [] { state().config.loop_playback = !state().config.loop_playback; }, 1 },
        { "loop start", [this] { bridge->playbackLoopStart = 0.25; }, 1 },
        { "loop length", [this] { bridge->playbackLoopLength = 0.5; }, 1 },
        { "playing", [this] { bridge->startPlayback(); }, 1 },
        { "paused", [this] { bridge->pausePlayback(); }, 1 },
        { "recording", [this] { bridge->startRecording(); }, 1 },
    };
    for (const auto& step : steps)
    {
        const int before = panel.updates;
        // The message loop does not run between the steps, so the panel's own timer cannot add to
        // the three ticks made by hand.
        step.change();
        // One refresh for the change, none for the quiet ticks after it.
        for (int tick = 0; tick < 3; ++tick)
            panel.timerCallback();
        EXPECT_EQ (panel.updates - before, step.refreshes) << step.what;
    }
    bridge->stopRecording();
}

TEST_F (RecordPlaybackViewTest, WhilePlayingTheTimerMovesOnlyThePlayTime)
{
    startEngine();
    loadTake (1.0);
    auto& panel = makePanel<CountingPanel>();
    kittest::tap (panel.playButton);
    ASSERT_TRUE (transport().isPlaying());
    // This tick takes the refresh due for the start of playing. The count is read after it, so any
    // increase would come from the moving position alone.
    panel.timerCallback();
    const int updates = panel.updates;
    juce::AudioBuffer<float> block (2, 4800);
    // 4800 frames are 0.1 seconds at 48000 Hz, enough to change a time shown in tenths.
    transport().getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, 4800));
    panel.timerCallback();
    EXPECT_EQ (panel.updates, updates);
    EXPECT_EQ (panel.playTimeLabel.getText(),
               ActionBridge::durationToString (transport().getCurrentPosition(), false, true));
    EXPECT_NE (panel.playTimeLabel.getText(), "0.0s");
}

TEST_F (RecordPlaybackViewTest, ARecordingShowsItsWaveformWherePlaybackWouldAndPlayEndsIt)
{
    auto& panel = browsingPanel();
    EXPECT_FALSE (panel.recordingThumbnail.isVisible());
    // No file has been chosen yet, so there is no waveform to show in either place.
    EXPECT_FALSE (panel.playbackThumbnail.isVisible());

    bridge->startRecording();
    panel.timerCallback();
    ASSERT_TRUE (shows (panel.recordingThumbnail));
    EXPECT_FALSE (panel.playbackThumbnail.isVisible());
    // The waveform has to fit between the list and the select button's row: its top is at or below
    // the list's bottom and its bottom above the button.
    EXPECT_GT (panel.recordingThumbnail.getY(), panel.fileList.getBottom() - 1);
    EXPECT_LT (panel.recordingThumbnail.getBottom(), panel.selectButton.getY());
    // Addresses are compared: the panel draws the recorder's own thumbnail and not a copy, so it
    // follows the recording as it grows.
    EXPECT_EQ (panel.recordingThumbnail.getThumbnail(), &RecordingThumbnail::getRecorderThumbnail (recorder()));
    EXPECT_TRUE (panel.recordingThumbnail.isDisplayingFullThumbnail());
    feedRecorder (100);

    // Play ends the recording first; the take then joins the list and plays.
    kittest::tap (panel.playButton);
    EXPECT_FALSE (bridge->isRecording());
    // recordingFile still names the take after the recording has ended, and the same take is now
    // the playback file.
    const auto take = juce::File (bridge->recordingFile);
    EXPECT_EQ (playbackFile(), take.getFullPathName());
    // The tap does not rescan the list itself but leaves a note for the timer. The next tick
    // clears the flag and starts the scan, which is then awaited before looking for the row.
    EXPECT_TRUE (panel.listRefreshPending);
    panel.timerCallback();
    EXPECT_FALSE (panel.listRefreshPending);
    ASSERT_TRUE (waitForScan (panel));
    EXPECT_GE (rowOf (panel, take.getFileName()), 0);
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return transport().isPlaying(); }, 10000));
    // One more tick after playback has begun swaps the recording's waveform for that of the
    // playback file.
    panel.timerCallback();
    EXPECT_FALSE (panel.recordingThumbnail.isVisible());
    EXPECT_TRUE (shows (panel.playbackThumbnail));
}

TEST_F (RecordPlaybackViewTest, ScanningABigFolderLeavesTheMessageThreadFree)
{
    // JUCE's list sorts at every entry it adds, so a thousand files take a
    // second or two to list: long enough to see the message thread run meanwhile.
    constexpr int count = 1000;
    // Empty files are enough, as they are only listed and none is loaded.
    for (int i = 0; i < count; ++i)
        recordings().getChildFile (juce::String::formatted ("take-%04d.wav", i)).replaceWithText ({});

    auto& panel = makePanel();
    // Showing the panel only started the scan: the panel's thread reads the folder.
    EXPECT_TRUE (panel.directoryList.isStillLoading());
    EXPECT_LT (panel.directoryList.getNumFiles(), count);
    bool ranWhileScanning = false;
    // The callback runs only when the message loop does, and it notes whether the scan is still
    // going at that moment. Had the scan held the message thread, it would come too late and note
    // false. It refers to locals, so the wait below has to let it run before the test ends.
    juce::MessageManager::callAsync ([&] { ranWhileScanning = panel.directoryList.isStillLoading(); });
    // A loaded machine (tests run side by side) may take many times as long.
    ASSERT_TRUE (waitForScan (panel, 120000));
    EXPECT_TRUE (ranWhileScanning);
    EXPECT_EQ (panel.directoryList.getNumFiles(), count);
}

TEST_F (RecordPlaybackViewTest, TempoAndPitchOpensThePanelsOwnCallOutOverTheThumbnail)
{
    startEngine();
    loadTake (1.0);
    // The panel sits inside a larger window because its call-out is looked for there and not among
    // the panel's own children.
    juce::Component window;
    window.setSize (800, 600);
    auto& panel = makePanel();
    window.addAndMakeVisible (panel);
    panel.setBounds (100, 100, 600, 400);
    panel.updateState();

    kittest::tap (panel.tempoPitchButton);
    ASSERT_NE (panel.pitchPanel, nullptr);
    EXPECT_EQ (panel.pitchPanel->getWidth(), 276 - 20);
    EXPECT_EQ (panel.pitchPanel->getHeight(), 326 - 26);
    auto* box = kittest::findCallOut (window);
    ASSERT_NE (box, nullptr);
    // The box on screen has to be the one the panel holds in pitchCallOut, with pitchPanel as its
    // first child.
    EXPECT_EQ (box, panel.pitchCallOut.get());
    EXPECT_EQ (box->getChildComponent (0), panel.pitchPanel.get());

    // Again: a new box for the same panel.
    auto* first = panel.pitchPanel.get();
    kittest::tap (panel.tempoPitchButton);
    EXPECT_EQ (panel.pitchPanel.get(), first);
    EXPECT_EQ (kittest::findCallOut (window), panel.pitchCallOut.get());
    // The window is a local of this test and the panel is not, so the panel is taken out before
    // the window is destroyed.
    window.removeChildComponent (&panel);
}

TEST_F (RecordPlaybackViewTest, CloseHidesThePanelAndOwnersChooseTheRows)
{
    // The arguments are noTitleLabel and showClose, so this panel has its title as well as its
    // close button, and titleLabel may be dereferenced.
    auto& embedded = makePanel (false, true);
    EXPECT_TRUE (shows (embedded.closeButton));
    EXPECT_TRUE (shows (*embedded.titleLabel));
    kittest::tap (embedded.closeButton);
    EXPECT_FALSE (embedded.isVisible());
    // Closing only hides the panel, which also stops its timer. The object stays alive and can be
    // asked for its state.
    EXPECT_FALSE (embedded.isTimerRunning());

    auto& window = makePanel (false, false);
    EXPECT_FALSE (window.closeButton.isVisible());

    // In the preferences: no title row, the list at the top.
    auto& preferences = makePanel (true, true);
    EXPECT_EQ (preferences.titleLabel, nullptr);
    // With no title row above it the list moves up to within 2 pixels of the panel's top edge.
    EXPECT_LE (preferences.fileList.getY(), 2);
    EXPECT_TRUE (preferences.getUnscrolled());
}
