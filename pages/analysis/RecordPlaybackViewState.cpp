// The recordings panel: refreshing from the engine and the settings, the
// 250 ms timer and the change notices.
#include "controller/ActionBridge.h"
#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "pages/analysis/RecordPlaybackView.h"
#include "state/AppState.h"

namespace
{
/** The playback file as the waveform's source. The cache knows a file by its
    path, time and size, so a file changed under the same name is read afresh
    (file times here count whole seconds). */
class PlaybackFileSource : public juce::FileInputSource
{
public:
    explicit PlaybackFileSource (const juce::File& f)
        : juce::FileInputSource (f, true)
        , size (f.getSize())
    {
    }

    juce::int64 hashCode() const override { return juce::FileInputSource::hashCode() * 31 + size; }

private:
    juce::int64 size;
};
} // namespace

AudioRecorder* RecordPlaybackView::recorder()
{
    return AppState::getInstance()->audioRecorder;
}

MvxTransportSource* RecordPlaybackView::transport()
{
    return AppState::getInstance()->transportSource;
}

bool RecordPlaybackView::playbackFileLoaded() const
{
    const auto* bridge = AppState::getInstance()->actionBridge;
    return bridge != nullptr && bridge->currentPlaybackFile.isNotEmpty();
}

void RecordPlaybackView::setupDirectoryList()
{
    // The list scans on this thread, also before the engine exists.
    if (threadPending)
    {
        scanThread.startThread (juce::Thread::Priority::normal);
        threadPending = false;
    }

    const auto folder = getBrowsedFolder();
    if (!folder.getFullPathName().equalsIgnoreCase (directoryList.getDirectory().getFullPathName()))
        directoryList.setDirectory (folder, true, true);
}

void RecordPlaybackView::subscribeToEngine()
{
    auto& state = *AppState::getInstance();
    if (state.audioRecorder != subscribedRecorder)
    {
        subscribedRecorder = state.audioRecorder;
        auto& thumbnail = RecordingThumbnail::getRecorderThumbnail (*subscribedRecorder);
        recordingThumbnail.setThumbnail (&thumbnail);
        thumbnail.addChangeListener (&recordingThumbnail);
        subscribedRecorderThumbnail = &thumbnail;
        subscribedRecorder->addChangeListener (this);
    }
    if (state.transportSource != subscribedTransport)
    {
        subscribedTransport = state.transportSource;
        if (state.audioFormatManager != nullptr)
            playbackThumbnail.createThumbnail (*state.audioFormatManager);
        playbackThumbnail.transport = subscribedTransport;
        subscribedTransport->addChangeListener (this);
    }
}

void RecordPlaybackView::updateState()
{
    auto& state = *AppState::getInstance();
    auto* bridge = state.actionBridge;
    auto* player = transport();
    if (recorder() == nullptr || player == nullptr || bridge == nullptr)
        return;

    subscribeToEngine();
    if (threadPending)
        setupDirectoryList();

    playButton.setToggleState (player->isPlaying(), juce::dontSendNotification);
    loopButton.setToggleState (state.config.loop_playback, juce::dontSendNotification);

    const bool select = selectButton.getToggleState();
    fileList.setAllowsSeveralRows (select && !movePending);
    selectButton.setButtonText (select ? juce::translate ("Done") : juce::translate ("Select"));
    if (select)
        updateSelectModeButtons();

    const bool recording = bridge->isRecording();
    if (recording)
    {
        // Its place is the playback thumbnail's, which the layout keeps while a
        // recording runs; the select mode gives the place to the list.
        recordingThumbnail.setVisible (!select);
        recordingThumbnail.toFront (false);
        playbackThumbnail.setVisible (false);
    }
    else
    {
        recordingThumbnail.setVisible (false);
        const auto& path = bridge->currentPlaybackFile;
        playbackThumbnail.setVisible (path.isNotEmpty() && !select);
        playbackThumbnail.toFront (false);
        if (reloadThumbnail || playbackThumbnail.currentFilePath != path)
            reloadPlaybackThumbnail (path);
        playbackThumbnail.updateCursorPosition();
        playbackThumbnail.repaint();
        reloadThumbnail = false;
        selectPlaybackFileRow (path);
    }
    if (touchOverlay != nullptr)
        touchOverlay->layOut();

    updateFollowMode();

    loopStart = bridge->playbackLoopStart;
    loopLength = bridge->playbackLoopLength;
    levelSlider.setValue (player->getGain(), juce::dontSendNotification);
    trimButton.setEnabled (player->getLengthInSeconds() > loopLength);

    updateTitle();

    lastRecording = recording;
    lastPlaying = player->isPlaying();
    lastLoop = state.config.loop_playback;
    updateTimeLabels();

    // Whatever changed the mode or the playback file elsewhere, the rows follow.
    if (currentLayoutKey() != builtLayout)
    {
        updateLayout();
        resized();
    }
}

void RecordPlaybackView::reloadPlaybackThumbnail (const juce::String& path)
{
    auto& thumbnail = playbackThumbnail;
    thumbnail.currentFilePath = path;
    if (thumbnail.thumbnail == nullptr)
        return;

    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    // A folder leaves the waveform as it was; nothing at all clears it.
    if (file.isDirectory())
        return;
    if (file.existsAsFile())
        thumbnail.thumbnail->setSource (new PlaybackFileSource (file));
    else
        thumbnail.thumbnail->setSource (nullptr);

    const double length = juce::jmax (0.0, thumbnail.thumbnail->getTotalLength());
    thumbnail.scrollbar.setRangeLimits (0.0, length, juce::dontSendNotification);
    thumbnail.setRange ({ 0.0, length });
    thumbnail.setFollowsPlayback (thumbnail.followPlayback);
}

void RecordPlaybackView::selectPlaybackFileRow (const juce::String& path)
{
    // The playback file's row alone, or none when it lies elsewhere.
    const juce::ScopedValueSetter<bool> ownSelection (suppressSelection, true);
    fileList.selectFile (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());
    if (const int row = fileList.getSelectedRow(); row >= 0)
        fileList.scrollToEnsureRowIsOnscreen (row);
}

void RecordPlaybackView::updateFollowMode()
{
    const auto* player = transport();
    const bool follow = player != nullptr && isVisible() && playbackThumbnail.isVisible() && player->isPlaying();
    playbackThumbnail.setFollowsPlayback (follow);
}

void RecordPlaybackView::updateTimeLabels()
{
    const auto* player = transport();
    if (player == nullptr)
        return;
    startTimeLabel.setText (ActionBridge::durationToString (loopStart, true, true), juce::dontSendNotification);
    playTimeLabel.setText (ActionBridge::durationToString (player->getCurrentPosition(), false, true),
                           juce::dontSendNotification);
    endTimeLabel.setText (ActionBridge::durationToString (loopStart + loopLength, true, true),
                          juce::dontSendNotification);
}

void RecordPlaybackView::updateTitle()
{
    const auto& state = *AppState::getInstance();
    const auto folder = getBrowsedFolder();
    const bool inSubFolder = folder != state.recordingsRootUrl.getLocalFile();
    title = inSubFolder ? folder.getFileName() : juce::translate ("Media Files");
    parentButton.setVisible (inSubFolder);
    if (titleLabel != nullptr)
        titleLabel->setText (title, juce::dontSendNotification);
}

void RecordPlaybackView::updateSelectModeButtons()
{
    const int selected = fileList.getNumSelectedFiles();
    renameButton.setEnabled (selected == 1);
    deleteButton.setEnabled (selected >= 1);
    shareButton.setEnabled (selected >= 1);
    if (!movePending)
    {
        moveButton.setEnabled (selected >= 1);
        return;
    }
    const auto browsed = directoryList.getDirectory();
    const bool elsewhere = !browsed.getFullPathName().equalsIgnoreCase (moveSource.getFullPathName());
    moveButton.setEnabled (elsewhere || (selected >= 1 && fileList.getSelectedFile (0).isDirectory()));
}

void RecordPlaybackView::refreshAll()
{
    updateState();
    updateLayout();
    resized();
}

//==============================================================================
void RecordPlaybackView::visibilityChanged()
{
    if (!initialised)
        return;

    if (isVisible())
    {
        startTimer (refreshIntervalMs);
        // Showing leaves the select mode; a pending move stays.
        selectButton.setToggleState (false, juce::dontSendNotification);
        selectButton.setButtonText (juce::translate ("Select"));
        setupDirectoryList();
        directoryList.refresh();
        refreshAll();
    }
    else
    {
        stopTimer();
        updateFollowMode();
    }
}

void RecordPlaybackView::timerCallback()
{
    auto& state = *AppState::getInstance();
    if (listRefreshPending)
    {
        setupDirectoryList();
        directoryList.refresh();
        listRefreshPending = false;
    }

    const auto* bridge = state.actionBridge;
    const auto* player = transport();
    const bool recording = bridge != nullptr && bridge->isRecording();
    const bool playing = player != nullptr && player->isPlaying();
    const double start = bridge != nullptr ? bridge->playbackLoopStart : loopStart;
    const double length = bridge != nullptr ? bridge->playbackLoopLength : loopLength;
    if (recording != lastRecording || playing != lastPlaying || state.config.loop_playback != lastLoop ||
        start != loopStart || length != loopLength)
        updateState();

    if (playing)
        playTimeLabel.setText (ActionBridge::durationToString (player->getCurrentPosition(), false, true),
                               juce::dontSendNotification);
}

void RecordPlaybackView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& state = *AppState::getInstance();
    if (auto* player = transport(); player != nullptr && source == player)
    {
        if (player->endOfFile)
        {
            // JUCE tells the latest listener first: the rewind (which clears the
            // end flag) waits until every listener, the controller ending the
            // playback analysis among them, has seen the end.
            juce::MessageManager::callAsync (
                [self = juce::Component::SafePointer<RecordPlaybackView> (this)]
                {
                    if (self != nullptr)
                        self->rewindAtEndOfFile();
                });
        }
        // A file opened again under the same path (a trim replacing it) is read afresh.
        reloadThumbnail = true;
        updateState();
        repaint();
    }
    else if (source == &state.recordingsBroadcaster)
    {
        // Files may have changed under the same names: their waveforms are made afresh.
        playbackThumbnail.thumbnailCache.clear();
        // Another panel's sort choice is this one's too.
        sortButton.setSelectedId (state.config.file_sort_type);
        setupDirectoryList();
        directoryList.refresh();
        refreshAll();
    }
}

void RecordPlaybackView::rewindAtEndOfFile()
{
    // Another panel may have rewound it already, or playback started again.
    auto* player = transport();
    if (player == nullptr || !player->endOfFile)
        return;
    player->setPosition (0.0, true);
    reloadThumbnail = true;
    updateState();
    repaint();
}
