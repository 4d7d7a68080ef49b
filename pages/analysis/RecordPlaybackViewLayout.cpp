// The recordings panel: the flex boxes of its modes and the placing of its children.
#include "controller/ActionBridge.h"
#include "pages/analysis/RecordPlaybackView.h"
#include "state/AppState.h"

namespace
{
using L = RecordPlaybackView::Layout;

/** An item of the given size, which is also its minimum. Across the box the
    size is only the minimum: the item stretches to the row's height or the
    column's width (JUCE's flex box stretches only items without a size there). */
juce::FlexItem sized (juce::FlexItem item, bool inRow, float width, float height)
{
    item = item.withMinWidth (width).withMinHeight (height);
    return inRow ? item.withWidth (width) : item.withHeight (height);
}

juce::FlexItem fixed (juce::Component& c, bool inRow, float width, float height, float margin)
{
    return sized (juce::FlexItem (c), inRow, width, height).withMargin (margin);
}

juce::FlexItem fixed (juce::FlexBox& box, bool inRow, float width, float height, juce::FlexItem::Margin margin)
{
    // The item points to the box and holds no copy of it, so the box must outlive the item. It may
    // still be refilled later, because its own items are read only when the layout is performed.
    return sized (juce::FlexItem (box), inRow, width, height).withMargin (margin);
}

constexpr bool inRow = true, inColumn = false;

// An empty item that takes part in sharing out the free width. Spacers in one row get equal
// shares: with four of them and 40 pixels left over, each gets 10.
juce::FlexItem spacer (float margin = 1.0f)
{
    return juce::FlexItem (0.0f, 0.0f).withFlex (1.0f).withMargin (margin);
}
} // namespace

// Condenses the mode into a value that can be compared with the one last built. The select mode
// wins over a loaded file: the list then gets the player's room as well. Without a bridge nothing
// counts as recording.
RecordPlaybackView::LayoutKey RecordPlaybackView::currentLayoutKey() const
{
    const auto* bridge = AppState::getInstance()->actionBridge;
    const bool select = selectButton.getToggleState();
    const bool loaded = playbackFileLoaded();
    const bool recording = bridge != nullptr && bridge->isRecording();
    LayoutKey key;
    key.select = select;
    key.movePending = movePending;
    // The player rows need a loaded file, so a recording made before any file was played has a
    // thumbnail slot but no transport row.
    key.player = loaded && !select;
    // A recording shows its waveform in the thumbnail's place even before any
    // file was played.
    key.thumbnailSlot = (loaded || recording) && !select;
    return key;
}

// Rebuilds the boxes and the visibility for the current mode but moves nothing. The callers follow
// it with resized(), which gives the children their new bounds.
void RecordPlaybackView::updateLayout()
{
    if (auto* viewport = fileList.getViewport())
        viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    const auto key = currentLayoutKey();
    // updateState() compares this key with a fresh one and rebuilds only when they differ, so it
    // has to be stored with each build.
    builtLayout = key;

    buildTopRow();
    buildButtonRow (key);
    updateButtonVisibility (key);

    // The boxes are members and keep their items between builds; without clearing, each rebuild
    // would add the same children again.
    mainColumn.items.clear();
    mainColumn.flexDirection = juce::FlexBox::Direction::column;
    if (titleLabel != nullptr)
        mainColumn.items.add (fixed (topRow, inColumn, L::listMinimum, L::topRowHeight, 2.0f));

    if (key.thumbnailSlot)
    {
        // List and thumbnail both grow from their minimum heights and divide the free height in
        // the ratio playerListGrowth to 1.
        mainColumn.items.add (
            fixed (fileList, inColumn, L::listMinimum, L::listMinimum, 3.0f).withFlex (L::playerListGrowth));
        // The slot is reserved whether or not the playback thumbnail is visible, since the flex
        // box ignores visibility. During a recording resized() lends these bounds to the
        // recording's waveform.
        mainColumn.items.add (
            fixed (playbackThumbnail, inColumn, L::listMinimum, L::thumbnailMinimumHeight, 2.0f).withFlex (1.0f));
    }
    else
    {
        mainColumn.items.add (fixed (fileList, inColumn, L::listMinimum, L::listMinimum, 2.0f).withFlex (1.0f));
    }
    if (key.player)
    {
        // In the other modes the transport row may keep old items, but it is not part of the main
        // column, so it is not laid out.
        buildPlayerRows();
        mainColumn.items.add (fixed (transportRow, inColumn, L::listMinimum, L::transportRowHeight, 2.0f));
    }
    mainColumn.items.add (fixed (buttonRow, inColumn, L::listMinimum, L::buttonRowHeight, 2.0f));
}

void RecordPlaybackView::buildTopRow()
{
    // Cleared before the early return, so a panel without a title label has an empty row.
    topRow.items.clear();
    topRow.flexDirection = juce::FlexBox::Direction::row;
    if (titleLabel == nullptr)
        return;
    // This place stays reserved when updateTitle() hides the button in the root folder, so the
    // title does not shift sideways.
    topRow.items.add (fixed (parentButton, inRow, L::buttonWidth, L::buttonHeight, 1.0f));
    topRow.items.add (fixed (*titleLabel, inRow, L::buttonWidth, L::buttonHeight, 1.0f).withFlex (1.0f));
    topRow.items.add (fixed (sortButton, inRow, L::sortWidth, L::buttonHeight, 1.0f));
    topRow.items.add (fixed (closeButton, inRow, L::buttonWidth, L::buttonHeight, 1.0f));
}

// Fills the row with the buttons of one mode after the select button. updateButtonVisibility()
// makes the matching choice of what is shown, so a button added here usually needs an entry there
// too.
void RecordPlaybackView::buildButtonRow (const LayoutKey& key)
{
    auto& items = buttonRow.items;
    items.clear();
    buttonRow.flexDirection = juce::FlexBox::Direction::row;
    items.add (fixed (selectButton, inRow, L::buttonWidth, L::buttonHeight, 2.0f));

    // Tested before the select mode because both flags can be set at once; the pending move then
    // decides the row.
    if (key.movePending)
    {
        items.add (fixed (moveInfoLabel, inRow, L::buttonWidth, L::buttonHeight, 2.0f).withFlex (1.0f));
        items.add (fixed (moveButton, inRow, L::buttonWidth, L::buttonHeight, 1.0f));
    }
    else if (key.select)
    {
        items.add (spacer());
        items.add (fixed (shareButton, inRow, L::iconButtonWidth, L::buttonHeight, 1.0f));
        items.add (spacer());
        items.add (fixed (renameButton, inRow, L::buttonWidth, L::buttonHeight, 1.0f));
        items.add (spacer());
        items.add (fixed (moveButton, inRow, L::buttonWidth, L::buttonHeight, 1.0f));
        items.add (spacer());
        items.add (fixed (deleteButton, inRow, L::iconButtonWidth, L::buttonHeight, 1.0f));
    }
    else
    {
        items.add (spacer());
        items.add (fixed (trimButton, inRow, L::buttonWidth, L::buttonHeight, 1.0f));
        items.add (spacer());
        items.add (fixed (importButton, inRow, L::buttonWidth, L::buttonHeight, 1.0f));
        items.add (spacer());
        items.add (fixed (createFolderButton, inRow, L::buttonWidth, L::buttonHeight, 1.0f));
        // The wider margin counts on both sides, so the gaps before rewind and play are 2 pixels
        // wider than the others: 4 pixels of margin instead of 2, plus the same share of free
        // width.
        items.add (spacer (2.0f));
        items.add (fixed (rewindButton, inRow, L::buttonWidth, L::buttonHeight, 1.0f));
        items.add (spacer (2.0f));
        items.add (fixed (playButton, inRow, L::buttonWidth, L::buttonHeight, 1.0f));
    }
}

// Nests three boxes: the time labels lie above the slider in the level column, which in turn is
// the growing middle of the transport row.
void RecordPlaybackView::buildPlayerRows()
{
    timeLabelsRow.items.clear();
    timeLabelsRow.flexDirection = juce::FlexBox::Direction::row;
    for (auto* label : { &startTimeLabel, &playTimeLabel, &endTimeLabel })
        timeLabelsRow.items.add (fixed (*label, inRow, L::timeLabelWidth, L::timeLabelsHeight, 1.0f).withFlex (1.0f));

    levelColumn.items.clear();
    levelColumn.flexDirection = juce::FlexBox::Direction::column;
    levelColumn.items.add (fixed (timeLabelsRow, inColumn, L::buttonWidth, L::timeLabelsHeight, 1.0f).withFlex (1.0f));
    levelColumn.items.add (fixed (levelSlider, inColumn, L::buttonWidth, L::sliderHeight, 1.0f).withFlex (1.0f));

    transportRow.items.clear();
    transportRow.flexDirection = juce::FlexBox::Direction::row;
    transportRow.items.add (fixed (loopButton, inRow, L::loopWidth, L::buttonHeight, 1.0f));
    // The margins run top, right, bottom, left, so only the sides get the wider distance from the
    // neighbouring buttons.
    transportRow.items.add (fixed (levelColumn, inRow, L::buttonWidth, L::buttonHeight,
                                   juce::FlexItem::Margin (1.0f, L::levelSideMargin, 1.0f, L::levelSideMargin))
                                .withFlex (1.0f));
    transportRow.items.add (fixed (tempoPitchButton, inRow, L::tempoPitchWidth, L::buttonHeight, 1.0f));
}

// Placing and showing are separate: a child left out of the boxes keeps its last bounds and would
// still be drawn there, so those of the other modes are hidden here.
void RecordPlaybackView::updateButtonVisibility (const LayoutKey& key)
{
    const bool selectOn = key.select;
    const bool browse = !selectOn && !key.movePending;
    for (auto* c : std::initializer_list<juce::Component*>{ &shareButton, &renameButton, &deleteButton })
        c->setVisible (selectOn && !key.movePending);
    // Shown throughout the select mode, since the button belongs to both the selecting and the
    // pending stage of a move.
    moveButton.setVisible (selectOn);
    for (auto* c : std::initializer_list<juce::Component*>{ &trimButton, &importButton, &createFolderButton,
                                                            &rewindButton, &playButton })
        c->setVisible (browse);
    moveInfoLabel.setVisible (key.movePending);
    for (auto* c : std::initializer_list<juce::Component*>{ &loopButton, &levelSlider, &levelLabel, &startTimeLabel,
                                                            &playTimeLabel, &endTimeLabel, &tempoPitchButton })
        c->setVisible (key.player);
    // The thumbnail's place shows the recording while one runs.
    const auto* bridge = AppState::getInstance()->actionBridge;
    // Asked afresh because the key's thumbnail slot does not tell a loaded file from a recording.
    // With a file loaded, starting a recording leaves the key unchanged, so updateState() also
    // switches the two thumbnails itself.
    const bool recording = bridge != nullptr && bridge->isRecording();
    playbackThumbnail.setVisible (key.player && !recording);
    recordingThumbnail.setVisible (recording && !key.select);
}

void RecordPlaybackView::resized()
{
    // Lays out the nested rows too. The lines below copy bounds set here, so they must come after
    // it.
    mainColumn.performLayout (getLocalBounds());
    recordingThumbnail.setBounds (playbackThumbnail.getBounds());
    levelLabel.setBounds (levelSlider.getBounds());
    if (touchOverlay != nullptr)
        touchOverlay->layOut();
}
