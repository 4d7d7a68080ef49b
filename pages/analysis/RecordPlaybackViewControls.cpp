// The recordings panel: the transport controls, the list's selection, folder
// navigation, the sort choice and the tempo and pitch panel.
#include "controller/ActionBridge.h"
#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "pages/analysis/RecordPlaybackView.h"
#include "state/AppState.h"

// Compares button addresses, so captions and translations play no part. The file operations'
// buttons are tested last, in handleFileOperationButton; its result is ignored, so a press on a
// button neither function knows has no effect.
void RecordPlaybackView::buttonClicked (juce::Button* button)
{
    if (button == &playButton)
        playPressed();
    else if (button == &rewindButton)
        rewindPressed();
    else if (button == &loopButton)
        loopPressed();
    else if (button == &selectButton)
        selectPressed();
    else if (button == &parentButton)
        parentPressed();
    else if (button == &tempoPitchButton)
        showPitchPanel();
    else if (button == &closeButton)
        setVisible (false);
    else
        handleFileOperationButton (button);
}

// One press can do two things: while a recording runs and the transport is idle, it stops the
// recording and then starts playback. Without an engine it returns before anything changes.
void RecordPlaybackView::playPressed()
{
    auto* bridge = AppState::getInstance()->actionBridge;
    auto* rec = recorder();
    auto* player = transport();
    if (bridge == nullptr || rec == nullptr || player == nullptr)
        return;

    // A running recording ends first; its file joins the list at the next tick.
    if (rec->isRecording())
    {
        bridge->stopRecording();
        listRefreshPending = true;
    }
    if (player->isPlaying())
        bridge->pausePlayback();
    else
        bridge->startPlayback();
    updateState();
}

void RecordPlaybackView::rewindPressed()
{
    if (auto* player = transport())
    {
        // With looping on, rewind goes to the start of the loop range: for a loop from 2.0 to 5.0
        // seconds the position becomes 2.0, otherwise 0.
        player->setPosition (AppState::getInstance()->config.loop_playback ? loopStart : 0.0, false);
        playbackThumbnail.updateCursorPosition();
    }
}

void RecordPlaybackView::loopPressed()
{
    // The new state is the reverse of what the button shows. It is written to the settings even
    // without a transport, which is told only when it exists.
    const bool loop = !loopButton.getToggleState();
    AppState::getInstance()->config.loop_playback = loop;
    if (auto* player = transport())
        player->setLooping (loop);
    updateState();
}

void RecordPlaybackView::selectPressed()
{
    // Select has flipped itself; any press abandons a pending move.
    movePending = false;
    refreshAll();
}

void RecordPlaybackView::parentPressed()
{
    const auto& state = *AppState::getInstance();
    // May set browseFolderUrl back to the recordings folder, so it runs before the test below
    // reads that URL. At the recordings folder there is no further way up.
    const auto folder = getBrowsedFolder();
    if (folder == state.recordingsRootUrl.getLocalFile() || !state.browseFolderUrl.isLocalFile())
        return;
    browseTo (folder.getParentDirectory());
}

void RecordPlaybackView::browseTo (const juce::File& folder)
{
    if (!liesInRecordings (folder))
        return;
    auto& state = *AppState::getInstance();
    // Must be stored before setupDirectoryList, which takes the folder to show from this URL.
    state.browseFolderUrl = juce::URL (folder);
    setupDirectoryList();
    if (auto* bridge = state.actionBridge)
        bridge->clearCurrentPlaybackFile();
    refreshAll();
}

void RecordPlaybackView::fileDoubleClicked (const juce::File& file)
{
    if (file.isDirectory())
        browseTo (file);
}

void RecordPlaybackView::sliderValueChanged (juce::Slider* slider)
{
    if (slider != &levelSlider)
        return;
    const double gain = levelSlider.getValue();
    // The slider's value is the gain itself, not decibels: 0.5 is stored as 0.5 and reads as about
    // -6 dB.
    AppState::getInstance()->config.file_playback_level = (float)gain;
    if (auto* player = transport())
        player->setGain ((float)gain);
}

void RecordPlaybackView::choiceButtonSelected (KavoChoiceButton* button, int, int id)
{
    if (button != &sortButton)
        return;
    // Every browser panel rescans on the notice.
    auto& state = *AppState::getInstance();
    // Stores the item's id, not its position in the menu.
    state.config.file_sort_type = id;
    state.recordingsBroadcaster.sendChangeMessage();
}

//==============================================================================
void RecordPlaybackView::selectionChanged()
{
    // Set while the panel selects a row itself, as renameConfirmed does, so that such a selection
    // is not handled as a choice.
    if (suppressSelection)
        return;
    // In select mode rows are picked for the file operations, so only the buttons follow and the
    // playback file stays.
    if (selectButton.getToggleState())
    {
        updateSelectModeButtons();
        return;
    }
    // Only the user's choice changes the playback file: rows the list drops or
    // moves while it rescans leave it as it is.
    if (!fileList.isUserChange())
        return;

    const bool anySelected = fileList.getNumSelectedFiles() > 0;
    const auto selected = anySelected ? fileList.getSelectedFile (0) : juce::File();
    // handleSelection runs after the list's callback has returned. The selection is captured by
    // value, so a later change of rows does not alter it, and the SafePointer is null if the panel
    // has been deleted by then.
    juce::MessageManager::callAsync (
        [self = juce::Component::SafePointer<RecordPlaybackView> (this), selected, anySelected]
        {
            if (self != nullptr)
                self->handleSelection (selected, anySelected);
        });
}

void RecordPlaybackView::handleSelection (const juce::File& selected, bool anySelected)
{
    auto* bridge = AppState::getInstance()->actionBridge;
    if (bridge == nullptr)
        return;
    if (anySelected)
    {
        // A folder, or a file that does not load, ends here without a refresh. An empty selection
        // takes the other branch and clears the playback file.
        if (selected.isDirectory() || !bridge->loadPlaybackFile (selected.getFullPathName(), false))
            return;
    }
    else
    {
        bridge->clearCurrentPlaybackFile();
    }
    refreshAll();
}

//==============================================================================
void RecordPlaybackView::showPitchPanel()
{
    if (pitchPanel == nullptr)
        pitchPanel = std::make_unique<PitchStretchViewNav>();
    // A panel of 600 by 172 gives min(600, 276) - 20 = 256 by min(172, 326) - 26 = 146. The outer
    // jmax keeps a panel smaller than the insets from giving a negative size.
    pitchPanel->setSize (
        juce::jmax (0, juce::jmin (getWidth(), Layout::pitchPanelMaxWidth) - Layout::pitchPanelWidthInset),
        juce::jmax (0, juce::jmin (getHeight(), Layout::pitchPanelMaxHeight) - Layout::pitchPanelHeightInset));

    auto* topLevel = getTopLevelComponent();
    // The box is placed in the top-level component, so the anchor is converted to that component's
    // coordinates.
    const auto anchor = topLevel->getLocalArea (&recordingThumbnail, recordingThumbnail.getLocalBounds());
    const auto fitArea = KavoCallOutBox::getSafeCalloutFitArea (topLevel);

    // The new box takes the panel over before the old one goes; neither owns it.
    pitchCallOut = std::make_unique<KavoCallOutBox> (*pitchPanel, anchor, topLevel);
    pitchCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    pitchCallOut->updatePosition (anchor, fitArea);
    // Modal, so that a click outside closes it; the box stays until replaced.
    pitchCallOut->enterModalState (true, nullptr, false);
}
