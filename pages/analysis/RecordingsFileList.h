#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

/** The recordings panel's file list: juce::FileListComponent with rows drawn
    by the look-and-feel straight from the directory list, so that the list
    box's own rows take the mouse. A row is selected when the press ends (a
    drag scrolls instead), a single click on a selected row deselects it, and
    with several rows allowed every click flips its row.

    The rows show the sub-folders first, then the files, each in the directory
    list's order of names (JUCE mixes them outside Windows).

    Its listeners hear of every change of the selection; isUserChange() tells,
    while they are told, whether the user's press or key made it or the list
    itself did (the owner selecting a row, a rescan moving or dropping rows).
    Message thread only. */
class RecordingsFileList : public juce::FileListComponent, private juce::AsyncUpdater
{
public:
    explicit RecordingsFileList (juce::DirectoryContentsList&);
    ~RecordingsFileList() override;

    /** Several rows, each click flipping its row; or one row at most. Going to
        one row keeps the first selected. */
    void setAllowsSeveralRows (bool several);
    bool allowsSeveralRows() const noexcept { return severalRows; }

    /** Selects the file's row alone (none when it is not listed) and keeps it
        selected through rescans and a change of folder until the user changes
        the selection. JUCE's list forgets a row it was asked for when the
        folder changes, and deselects everything then. */
    void selectFile (const juce::File&);

    /** The entry shown in a row (none outside the rows), and the row showing a
        file (-1 when it is not listed). */
    juce::File getFileAtRow (int row) const;
    int getRowOfFile (const juce::File&) const;
    int getNumListedRows() const { return (int)rowOrder().size(); }

    juce::File getSelectedFile (int index = 0) const override;
    void setSelectedFile (const juce::File&) override;

    /** True while the change being reported comes from the user's input. */
    bool isUserChange() const noexcept { return userGesture; }

    bool keyPressed (const juce::KeyPress&) override;

    static constexpr int rowHeight = 32;

private:
    int getNumRows() override;
    juce::String getNameForRow (int row) override;
    void returnKeyPressed (int row) override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;

    /** The directory list's index of each row: folders, then files. Made again
        at each change of the directory list, and whenever its size differs
        from the list's (the scan adds entries between its notices). */
    const std::vector<int>& rowOrder() const;
    mutable std::vector<int> rows; // a cache: the rows shown do not change by asking

    /** Selects the kept row again once the list has handled a change of its
        directory list. */
    void handleAsyncUpdate() override;

    /** Notes the user's presses around the list box's own handling of them. */
    struct PressWatcher : juce::MouseListener
    {
        explicit PressWatcher (RecordingsFileList& l)
            : list (l)
        {
        }
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        RecordingsFileList& list;
    };

    /** Hears the directory list's changes. JUCE tells its latest listener
        first, so the list's own handling of a change comes after this one. */
    struct ContentsWatcher : juce::ChangeListener
    {
        explicit ContentsWatcher (RecordingsFileList& l)
            : list (l)
        {
        }
        void changeListenerCallback (juce::ChangeBroadcaster*) override;
        RecordingsFileList& list;
    };

    PressWatcher pressWatcher{ *this };
    ContentsWatcher contentsWatcher{ *this };
    bool severalRows = false;
    bool userGesture = false;
    bool rowWasSelectedAtPress = false;
    juce::File keptFile; // selectFile's file; none once the user chose

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordingsFileList)
};
