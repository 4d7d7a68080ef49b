// The recordings panel's file operations: share, rename, move, delete, new
// folder, trim and import. They change the recordings tree directly; every entry
// they touch is a direct child of the browsed folder, and every folder they
// create or move into lies inside the recordings folder.
#include "controller/ActionBridge.h"
#include "engine/MvxTransportSource.h"
#include "pages/analysis/RecordPlaybackView.h"
#include "pages/analysis/RecordingsTree.h"
#include "state/AppState.h"
#include "widgets/AlertBoxes.h"
#include "widgets/PopupClosing.h"

namespace
{
constexpr int popTipMs = 2000;
constexpr int popTipWidth = 200;

void showPopTip (const juce::String& text, juce::Component* anchor)
{
    // Without the services the text is dropped silently, so callers must not depend on its being
    // seen.
    if (auto* services = AppState::getInstance()->mainComponentServices)
        services->showPopTip (text, popTipMs, anchor, popTipWidth);
}

juce::File recordingsRoot()
{
    return AppState::getInstance()->recordingsRootUrl.getLocalFile();
}

bool samePath (const juce::File& a, const juce::File& b)
{
    // Ignores case, so "Takes" and "takes" count as one folder. moveFiles uses this to tell
    // whether the user has browsed away from where the entries were picked.
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}
} // namespace

bool RecordPlaybackView::handleFileOperationButton (juce::Button* button)
{
    if (button == &shareButton)
        sharePressed();
    else if (button == &renameButton)
        renamePressed();
    else if (button == &moveButton)
        movePressed();
    else if (button == &deleteButton)
        deletePressed();
    else if (button == &trimButton)
        trimPressed();
    else if (button == &importButton)
        importPressed();
    else if (button == &createFolderButton)
        showCreateFolderPopup();
    else
        return false;
    return true;
}

//==============================================================================
bool RecordPlaybackView::isActionableEntry (const juce::File& entry, const juce::File& folder)
{
    // Only what the list shows of the folder: never the recordings folder itself,
    // never a path that leads elsewhere.
    return entry != juce::File() && entry.getParentDirectory() == folder && entry != recordingsRoot() &&
           RecordingsTree::isTaken (entry) && liesInRecordings (folder);
}

juce::Array<juce::File> RecordPlaybackView::getSelectedEntries() const
{
    // Rows that fail isActionableEntry are left out, so the result can be shorter than the number
    // of selected rows. Callers that need exactly one entry therefore check both counts.
    juce::Array<juce::File> entries;
    const auto folder = directoryList.getDirectory();
    for (int i = 0; i < fileList.getNumSelectedFiles(); ++i)
        if (const auto entry = fileList.getSelectedFile (i); isActionableEntry (entry, folder))
            entries.addIfNotAlreadyThere (entry);
    return entries;
}

// Must run before the entry is renamed, moved or deleted, because it compares the entry's path
// with that of the loaded file. The entry may be a folder: with Songs/Old/take.wav loaded,
// releasing Songs clears it.
bool RecordPlaybackView::releasePlaybackFileIn (const juce::File& entry)
{
    auto* bridge = AppState::getInstance()->actionBridge;
    if (bridge == nullptr || bridge->currentPlaybackFile.isEmpty())
        return false;
    const juce::File playing (bridge->currentPlaybackFile);
    if (playing != entry && !playing.isAChildOf (entry))
        return false;
    // Its loop is stored under the old name, then goes along with the file.
    bridge->clearCurrentPlaybackFile();
    return true;
}

//==============================================================================
void RecordPlaybackView::sharePressed()
{
    juce::StringArray paths;
    for (const auto& entry : getSelectedEntries())
        paths.add (entry.getFullPathName());
    if (auto* bridge = AppState::getInstance()->actionBridge; bridge != nullptr && !paths.isEmpty())
        bridge->shareFiles (paths, "Audio");
}

void RecordPlaybackView::renamePressed()
{
    const auto entries = getSelectedEntries();
    // Both counts must be one: with two selected rows of which only one may be changed, entries
    // holds a single file, yet the rename is refused.
    if (entries.size() != 1 || fileList.getNumSelectedFiles() != 1)
        return;

    // Made once and then reused, so the panel is added as its listener only once. Its answers
    // arrive in actionListenerCallback.
    if (renamePrompt == nullptr)
    {
        renamePrompt = std::make_unique<FileRenameView>();
        renamePrompt->addActionListener (this);
        addChildComponent (*renamePrompt);
    }
    renamePrompt->setBounds (0, 0, getWidth(), renamePromptHeight);
    // Only the stem is offered for editing: "take1.wav" shows as "take1". renameConfirmed puts the
    // extension back.
    renamePrompt->textEditor.setText (entries[0].getFileNameWithoutExtension(), true);
    // The prompt remembers the entry, so the rename does not depend on which row is selected when
    // the answer comes.
    renamePrompt->fileToRename = entries[0];
    renamePrompt->setVisible (true);
    renamePrompt->toFront (true);
}

void RecordPlaybackView::actionListenerCallback (const juce::String& message)
{
    if (renamePrompt == nullptr)
        return;
    if (message.equalsIgnoreCase ("rename"))
        renameConfirmed();
    else if (message.equalsIgnoreCase ("cancel"))
        renamePrompt->setVisible (false);
}

void RecordPlaybackView::renameConfirmed()
{
    const auto entry = renamePrompt->fileToRename;
    const auto stem = renamePrompt->textEditor.getText().trim();
    if (stem.isEmpty())
        return;
    const auto extension = entry.getFileExtension();
    // Both the typed stem and the full name must be legal: typing "Solo" for "take1.wav" tests
    // "Solo" and "Solo.wav".
    if (!RecordingsTree::isLegalName (stem) || !RecordingsTree::isLegalName (stem + extension))
    {
        // The prompt stays open for another name.
        showPopTip (juce::translate ("This name cannot be used"), renamePrompt.get());
        return;
    }

    renamePrompt->setVisible (false);
    auto* bridge = AppState::getInstance()->actionBridge;
    // The entry or the browsed folder may have changed while the prompt was open, so the entry is
    // tested again; if it fails, nothing is renamed.
    if (!isActionableEntry (entry, getBrowsedFolder()))
    {
        updateState();
        return;
    }

    // Kept for the failure branch below: once the file is released, the controller no longer tells
    // whether it was the loaded one.
    const bool wasPlaying = releasePlaybackFileIn (entry);
    const auto renamed = RecordingsTree::moveToFreeName (entry, entry.getParentDirectory(), stem, extension);
    directoryList.refresh();
    if (renamed == juce::File())
    {
        // Nothing changed on disk: the playback file and its row stay.
        if (wasPlaying && bridge != nullptr)
            bridge->loadPlaybackFile (entry.getFullPathName(), false);
        updateState();
        return;
    }

    // The renamed file becomes the playback file even if it was not loaded before. A renamed
    // folder fails existsAsFile and is not loaded.
    if (bridge != nullptr && renamed.existsAsFile())
        bridge->loadPlaybackFile (renamed.getFullPathName(), false);
    {
        // Keeps selectionChanged from handling this selection; the old value returns at the end of
        // the block.
        const juce::ScopedValueSetter<bool> ownSelection (suppressSelection, true);
        fileList.selectFile (renamed);
    }
    updateState();
}

//==============================================================================
void RecordPlaybackView::movePressed()
{
    // A move takes two presses. The first stores the picked entries and their folder and waits
    // while the user goes to the destination; the second, with movePending set, carries it out.
    if (!movePending)
    {
        const auto entries = getSelectedEntries();
        if (entries.isEmpty())
            return;
        moveList.clear();
        // Full paths are stored because the rows change as soon as another folder is browsed.
        for (const auto& entry : entries)
            moveList.add (entry.getFullPathName());
        movePending = true;
        moveSource = directoryList.getDirectory();
        moveButton.setEnabled (false);
        refreshAll();
        return;
    }

    moveFiles();
    movePending = false;
    // Select mode ends even when moveFiles found no destination. No notification is needed:
    // movePending is already cleared and refreshAll follows, which is all selectPressed would do.
    selectButton.setToggleState (false, juce::dontSendNotification);
    selectButton.setButtonText (juce::translate ("Select"));
    refreshAll();
}

void RecordPlaybackView::moveFiles()
{
    const auto browsed = directoryList.getDirectory();
    juce::File destination;
    // The first selected row wins if it is a folder. For entries picked in Takes while Songs is
    // browsed, a selected Songs/Old receives them; with no folder selected they go to Songs. Still
    // in Takes with no folder selected, destination stays empty.
    if (fileList.getNumSelectedFiles() > 0 && fileList.getSelectedFile (0).isDirectory())
        destination = fileList.getSelectedFile (0);
    else if (!samePath (browsed, moveSource))
        destination = browsed;

    // The destination must pass both inside tests before an entry is touched. Returning here
    // leaves moveList as it was.
    if (destination == juce::File() || !destination.isDirectory() || !liesInRecordings (destination) ||
        !RecordingsTree::isInside (destination, recordingsRoot()))
        return;

    for (const auto& path : moveList)
    {
        const juce::File entry (path);
        // A folder never goes into itself or below itself, and what already lies
        // in the destination stays.
        if (!isActionableEntry (entry, moveSource) || entry.getParentDirectory() == destination ||
            destination == entry || destination.isAChildOf (entry))
            continue;
        // A symbolic link is exempt from this second test, so a link to a folder is not treated as
        // holding the destination.
        if (entry.isDirectory() && !entry.isSymbolicLink() && RecordingsTree::isInside (destination, entry))
            continue;
        // Comes before the move, while the loaded file's path still matches the entry.
        releasePlaybackFileIn (entry);
        RecordingsTree::moveToFreeName (entry, destination, entry.getFileNameWithoutExtension(),
                                        entry.getFileExtension());
    }

    // The browsed folder is already open, so this step serves a destination taken from a selected
    // row.
    if (destination != browsed)
    {
        auto& state = *AppState::getInstance();
        state.browseFolderUrl = juce::URL (destination);
        setupDirectoryList();
        if (auto* bridge = state.actionBridge)
            bridge->clearCurrentPlaybackFile();
        refreshAll();
    }
    // setupDirectoryList starts no scan for a folder that is already shown, so entries moved into
    // the browsed folder appear only through this rescan.
    directoryList.refresh();
    moveList.clear();
}

//==============================================================================
void RecordPlaybackView::deletePressed()
{
    // The entries are collected once, before the first removal, so the loop does not depend on how
    // the list's rows change meanwhile.
    for (const auto& entry : getSelectedEntries())
    {
        releasePlaybackFileIn (entry);
        RecordingsTree::remove (entry);
    }
    // Clears the playback file even when it lay in none of the removed entries.
    if (auto* bridge = AppState::getInstance()->actionBridge)
        bridge->clearCurrentPlaybackFile();
    directoryList.refresh();
    // With notification: the press of Select also abandons a pending move.
    selectButton.setToggleState (false, juce::sendNotificationSync);
    selectButton.setButtonText (juce::translate ("Select"));
    refreshAll();
}

//==============================================================================
void RecordPlaybackView::showCreateFolderPopup()
{
    // The window goes after either answer, whether or not the panel still exists.
    auto* window = new juce::AlertWindow (juce::translate ("Create New Folder"), {}, juce::MessageBoxIconType::NoIcon);
    window->addTextEditor (newFolderFieldName, {}, {});
    window->addButton (juce::translate ("Cancel"), 0);
    window->addButton (juce::translate ("Create"), 1);

    AlertBoxes::Request box;
    box.title = window->getName();
    box.buttons = { juce::translate ("Cancel"), juce::translate ("Create") };
    box.associated = this;
    // The answer arrives in the callback, after this function has returned. Both pointers are
    // SafePointers because the panel or the window may be gone by then.
    AlertBoxes::runModal (*window, box,
                          [self = juce::Component::SafePointer<RecordPlaybackView> (this),
                           asked = juce::Component::SafePointer<juce::AlertWindow> (window)] (int result)
                          {
                              if (asked == nullptr)
                                  return;
                              // The text is read before the window is deleted, since the editor
                              // goes with it. The window is deleted on Cancel too; only result 1,
                              // the value given to Create above, goes on.
                              const auto name = asked->getTextEditorContents (newFolderFieldName);
                              delete asked.getComponent();
                              if (result == 1 && self != nullptr)
                                  self->createFolderNamed (name);
                          });
}

void RecordPlaybackView::createFolderNamed (const juce::String& typed)
{
    // Spaces around the name are dropped, so "  Takes " makes "Takes" and a name of spaces alone
    // does nothing.
    const auto name = typed.trim();
    if (name.isEmpty())
        return;
    if (!RecordingsTree::isLegalName (name))
    {
        showPopTip (juce::translate ("This name cannot be used"), &createFolderButton);
        return;
    }

    const auto parent = getBrowsedFolder();
    if (!RecordingsTree::isInside (parent, recordingsRoot()))
        return;
    const auto folder = RecordingsTree::createFolder (parent, name);
    // An empty File means there is no folder to open, so the browsed folder stays as it is.
    if (folder == juce::File())
        return;
    AppState::getInstance()->browseFolderUrl = juce::URL (folder);
    setupDirectoryList();
    updateState();
}

//==============================================================================
void RecordPlaybackView::trimPressed()
{
    if (fileList.getNumSelectedFiles() != 1)
        return;
    // The order of the items sets the index that genericItemChooserSelected receives: 0 for a new
    // file, 1 for replacing the source.
    const juce::Array<GenericItemChooserItem> items{ GenericItemChooserItem (juce::translate ("Trim to New File")),
                                                     GenericItemChooserItem (
                                                         juce::translate ("Trim Replaces Existing")) };
    GenericItemChooser::launchPopupChooser (items, getLocalArea (&trimButton, trimButton.getLocalBounds()), this, this,
                                            trimChooserTag, -1, 0);
}

void RecordPlaybackView::genericItemChooserSelected (GenericItemChooser* chooser, int index)
{
    if (chooser == nullptr || chooser->tag != trimChooserTag)
        return;

    auto& state = *AppState::getInstance();
    // The selection is read again because it may have changed while the chooser was open. The trim
    // needs exactly one selected row that is a file, and an index of 0 or 1; a folder or an index
    // of -1 starts nothing.
    const auto entries = getSelectedEntries();
    if (fileList.getNumSelectedFiles() == 1 && entries.size() == 1 && entries[0].existsAsFile() &&
        juce::isPositiveAndBelow (index, 2) && state.actionBridge != nullptr &&
        state.actionBridge->threadPool != nullptr && state.transportSource != nullptr)
    {
        double start = 0.0, length = 0.0;
        // The range is read here, on the message thread, before the job is queued.
        state.transportSource->getLoopRangeSec (start, length);
        // The final true hands the job to the pool, which deletes it when it has finished.
        state.actionBridge->threadPool->addJob (new ActionBridge::TrimFileJob (*state.actionBridge,
                                                                               entries[0].getFullPathName(), start,
                                                                               length, index == 1),
                                                true);
    }

    // Runs whether or not a trim was started, so the chooser closes after any answer. If it sits
    // in no call-out box, it is hidden instead.
    if (!PopupClosing::dismissEnclosingCallOutBox (*chooser))
        chooser->setVisible (false);
}

//==============================================================================
void RecordPlaybackView::importPressed()
{
    // The panel supplies only the file patterns and handles no result here; without a controller
    // the press does nothing.
    if (auto* bridge = AppState::getInstance()->actionBridge)
        bridge->browseForFileToImport (importFilePatterns);
}
