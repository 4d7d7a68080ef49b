/*
 * Shows the entries of a directory list with the folders first, while the directory list itself
 * keeps its own order. Rows are translated to entries through a cached index table, which
 * painting, clicks and selection all go through. A change in the directory list discards that
 * table and, when a file is to be kept selected, schedules its selection again. A flag set during
 * mouse presses and key handling tells the user's selections from the program's: the user's choice
 * ends the keeping of the file.
 */
#include "pages/analysis/RecordingsFileList.h"

RecordingsFileList::RecordingsFileList (juce::DirectoryContentsList& list)
    : juce::FileListComponent (list)
{
    setRowHeight (rowHeight);
    // Selecting on release lets a drag scroll the list without selecting the row under it, and
    // lets the press watcher still see the selection from before the click.
    setRowSelectedOnMouseDown (false);
    setClickingTogglesRowSelection (true);
    setMultipleSelectionEnabled (false);
    if (auto* viewport = getViewport())
        viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    addMouseListener (&pressWatcher, true);
    // The base class registered its own listener earlier, and JUCE tells the latest first, so the
    // row order is renewed before the base class refreshes its rows.
    list.addChangeListener (&contentsWatcher);
}

RecordingsFileList::~RecordingsFileList()
{
    directoryContentsList.removeChangeListener (&contentsWatcher);
    removeMouseListener (&pressWatcher);
}

// Entries a.wav, Folder, b.wav (0, 1, 2) give the rows 1, 0, 2. Only a different count triggers a
// rebuild here; changes that keep the count rely on the contents watcher clearing the table.
const std::vector<int>& RecordingsFileList::rowOrder() const
{
    const int count = directoryContentsList.getNumFiles();
    if ((int)rows.size() == count)
        return rows;

    std::vector<int> files;
    rows.clear();
    for (int i = 0; i < count; ++i)
    {
        juce::DirectoryContentsList::FileInfo info;
        // An entry that can no longer be read is put with the files, so the table still has one
        // row per entry.
        const bool folder = directoryContentsList.getFileInfo (i, info) && info.isDirectory;
        (folder ? rows : files).push_back (i);
    }
    rows.insert (rows.end(), files.begin(), files.end());
    return rows;
}

juce::File RecordingsFileList::getFileAtRow (int row) const
{
    const auto& order = rowOrder();
    return row >= 0 && row < (int)order.size() ? directoryContentsList.getFile (order[(size_t)row]) : juce::File();
}

int RecordingsFileList::getRowOfFile (const juce::File& file) const
{
    const auto& order = rowOrder();
    for (size_t row = 0; row < order.size(); ++row)
        if (directoryContentsList.getFile (order[row]) == file)
            return (int)row;
    return -1;
}

juce::File RecordingsFileList::getSelectedFile (int index) const
{
    return getFileAtRow (getSelectedRow (index));
}

void RecordingsFileList::setSelectedFile (const juce::File& file)
{
    // A file not listed yet is selected by selectFile's kept file once the
    // scan has found it.
    const int row = directoryContentsList.isStillLoading() ? -1 : getRowOfFile (file);
    if (row < 0)
    {
        deselectAllRows();
        return;
    }
    // The list box ignores rows beyond the count it last knew, so that count is brought up to date
    // first.
    updateContent();
    selectRow (row);
}

void RecordingsFileList::selectFile (const juce::File& file)
{
    keptFile = file;
    setSelectedFile (file);
}

void RecordingsFileList::ContentsWatcher::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Entries may have moved between rows without changing their number.
    list.rows.clear();
    // The selection follows asynchronously, after the other listeners have been told, and several
    // changes in a row cause one update.
    list.rowOrder();
    if (list.keptFile != juce::File())
        list.triggerAsyncUpdate();
}

void RecordingsFileList::handleAsyncUpdate()
{
    if (keptFile == juce::File() || directoryContentsList.isStillLoading())
        return;
    if (getNumSelectedFiles() == 1 && getSelectedFile (0) == keptFile)
        return;
    // A file that is not listed leaves the present selection alone, where setSelectedFile() would
    // clear it.
    if (getRowOfFile (keptFile) >= 0)
        setSelectedFile (keptFile);
}

void RecordingsFileList::selectedRowsChanged (int)
{
    if (userGesture)
        keptFile = juce::File();
    sendSelectionChangeMessage();
}

void RecordingsFileList::setAllowsSeveralRows (bool several)
{
    severalRows = several;
    setMultipleSelectionEnabled (several);
    // Returning to single selection keeps the first selected row and drops the rest.
    if (!several && getNumSelectedRows() > 1)
        selectRow (getSelectedRow (0), true, true);
}

bool RecordingsFileList::keyPressed (const juce::KeyPress& key)
{
    const juce::ScopedValueSetter<bool> user (userGesture, true);
    return juce::FileListComponent::keyPressed (key);
}

//==============================================================================
int RecordingsFileList::getNumRows()
{
    return getNumListedRows();
}

juce::String RecordingsFileList::getNameForRow (int row)
{
    return getFileAtRow (row).getFileName();
}

void RecordingsFileList::returnKeyPressed (int row)
{
    sendDoubleClickMessage (getFileAtRow (row));
}

void RecordingsFileList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto& order = rowOrder();
    juce::DirectoryContentsList::FileInfo info;
    if (row < 0 || row >= (int)order.size() || !directoryContentsList.getFileInfo (order[(size_t)row], info))
        return;
    getLookAndFeel().drawFileBrowserRow (
        g, width, height, directoryContentsList.getDirectory().getChildFile (info.filename), info.filename, nullptr,
        juce::File::descriptionOfSizeInBytes (info.fileSize), info.modificationTime.formatted ("%d %b '%y %H:%M"),
        info.isDirectory, selected, row, *this);
}

juce::Component* RecordingsFileList::refreshComponentForRow (int, bool, juce::Component* existing)
{
    // No row component of its own: the list box's rows take the mouse and are
    // painted by paintListBoxItem.
    delete existing;
    // The list box hands over ownership of the old component, so it is deleted when not returned.
    return nullptr;
}

void RecordingsFileList::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // The list box selects on release without ever deselecting one row; a
    // single click on the row that was selected takes it away. The second
    // click of a double click leaves it, so double-clicking a file keeps it.
    if (!severalRows && userGesture && rowWasSelectedAtPress && e.getNumberOfClicks() == 1 && isRowSelected (row))
        deselectAllRows();
    sendMouseClickMessage (getFileAtRow (row), e);
}

void RecordingsFileList::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    sendDoubleClickMessage (getFileAtRow (row));
}

void RecordingsFileList::PressWatcher::mouseDown (const juce::MouseEvent& e)
{
    // The event comes from whichever child was pressed, so its position is converted to the list's
    // coordinates.
    const auto at = e.getEventRelativeTo (&list).getPosition();
    const int row = list.getRowContainingPosition (at.x, at.y);
    list.rowWasSelectedAtPress = row >= 0 && list.isRowSelected (row);
    list.userGesture = true;
}

void RecordingsFileList::PressWatcher::mouseUp (const juce::MouseEvent&)
{
    // The row handles the release before this listener does, so its selection and click still
    // count as the user's.
    list.userGesture = false;
}
