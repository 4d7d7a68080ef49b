#pragma once

#include "pages/presets/MetroPresetGroupRow.h"
#include "pages/presets/MetroPresetGroupsListViewListener.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"

#include <memory>
#include <vector>

/** The list pane of the preset browser: a row per metronome preset group above a
    bar of group commands (new, copy, import; in selection mode share, merge,
    select all or none and delete). Works on the settings' group list in place and
    tells the controller what the engine must hear of; the browser learns of
    changes through MetroPresetGroupsListViewListener. Saving is left to the
    browser's dismissal. Message thread only. */
class MetroPresetGroupsListView : public juce::Component,
                                  public juce::Button::Listener,
                                  public MetroPresetGroupRow::Listener,
                                  public GenericItemChooser::Listener,
                                  public juce::ChangeListener
{
public:
    MetroPresetGroupsListView();
    ~MetroPresetGroupsListView() override;

    void visibilityChanged() override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void metroPresetGroupRowSelected (MetroPresetGroupRow*) override;
    void metroPresetGroupRowEditSelected (MetroPresetGroupRow*) override;
    void metroPresetGroupRowDeleted (MetroPresetGroupRow*) override;
    void metroPresetGroupRowMoved (MetroPresetGroupRow*, int fromIndex, int toIndex) override;
    void metroPresetGroupRowRefreshAll (MetroPresetGroupRow*) override;
    void metroPresetGroupRowDraggingOffset (MetroPresetGroupRow*, int index, float offset) override;
    void genericItemChooserSelected (GenericItemChooser*, int index) override;

    /** A row per group, each refreshed and laid out. */
    void updateGroups();
    /** Rows in edit mode show their delete button and move handle. */
    void setEditmode (bool on);
    /** Rebuilds the boxes for the current state and lays them out. */
    void updateLayout();
    /** Entering or leaving selection mode clears the selection and leaves edit mode. */
    void setSelectionMode (bool on);
    /** Scrolls the rows so that row index shows whole. */
    void ensureRowIsVisible (int index);

    // Commands, also reached by the tests
    void addGroupPressed();
    void copyGroupPressed();
    void mergeSelectedPressed();
    void deleteSelectedPressed();
    void selectAllPressed (bool all);
    void importPressed();
    void shareSelected();
    /** The confirmed deletion of every selected group. */
    void deleteSelectedGroups();

    void addListener (MetroPresetGroupsListViewListener* l) { listeners.add (l); }
    void removeListener (MetroPresetGroupsListViewListener* l) { listeners.remove (l); }

    /** The files the import button offers. */
    static constexpr const char* importWildcard = "*.mvxmetgroup;*.zip;*.xml;*.mvxexgroup;*.mvxex;*.mvxemp;*.csv";
    static constexpr const char* exportExtension = ".mvxmetgroup";
    static constexpr int deleteChooserId = 1;
    static constexpr float dimmedAlpha = 0.2f;
    static constexpr int bottomBand = 46;

    int selectedIndex = -1;
    bool editMode = false;
    bool selectionMode = false;
    bool showRowEditButtons = true;
    std::vector<int> selectedGroups;

    KavoDrawableButton addGroupButton;
    KavoTextButton copyButton;
    KavoDrawableButton importButton;
    KavoTextButton editToggle;
    KavoDrawableButton shareButton;
    KavoTextButton mergeButton;
    KavoDrawableButton selectAllButton;
    juce::ImageButton deleteButton;
    juce::Label selectHintLabel;
    juce::Viewport viewport;
    juce::Component content, rowsContainer;
    juce::OwnedArray<MetroPresetGroupRow> rows;

private:
    /** After groups were removed (ascending indices, already gone from the
        settings): the current group stays current at its new index, the engine is
        told only when the current group itself went; selectedIndex follows its
        group the same way. */
    void groupsRemoved (const std::vector<int>& removed, int previousCurrent);
    /** The selection label and the share, merge and delete buttons for the count. */
    void updateSelectionControls();
    void appendedGroup (int index, bool openIt);
    void layOutRows();
    void callEditGroup (int index);
    void callSelectGroup (int index);

    juce::ListenerList<MetroPresetGroupsListViewListener> listeners;
    juce::OwnedArray<MetroPresetGroupRow> retiredRows; // trimmed while they may still be reporting
    int lastMoveTarget = -1;
    std::unique_ptr<juce::Drawable> addIcon, importIcon, shareIcon, selectNoneIcon, selectAllIcon;
    juce::FlexBox listRowsBox, listContentBox, listToolbarBox, listMainBox;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MetroPresetGroupsListView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroPresetGroupsListView)
};
