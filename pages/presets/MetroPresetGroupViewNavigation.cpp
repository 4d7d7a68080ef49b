// The preset browser's title-bar buttons, back steps, dismissal and what its
// inner views report.
#include "controller/ActionBridge.h"
#include "pages/presets/MetroPresetGroupView.h"
#include "state/AppState.h"
#include "widgets/PopupClosing.h"

// Answers clicks, back steps and reports from the group list and the editors by moving the preset
// browser between its view modes. Two fields carry the navigation state: viewMode, the current
// step, and countInShown, whether the count-in settings are up. These handlers never leave
// wideMode; there they change only the flags. Each handler sets the fields first and calls
// setupLayout last, with updateState in between where content must follow, so both work from the
// new state. dismissSelf ends the session and saves the presets.
void MetroPresetGroupView::buttonClicked (juce::Button* b)
{
    if (b == &modeButton)
    {
        groupsList.setSelectionMode (!groupsList.selectionMode);
        // setSelectionMode has already flipped the flag, so the button state and its text are read
        // from the new value.
        modeButton.setToggleState (groupsList.selectionMode, juce::dontSendNotification);
        modeButton.setButtonText (groupsList.selectionMode ? TRANS ("Done") : TRANS ("Select"));
    }
    else if (b == &closeButton)
        dismissSelf();
    else if (b == &presetEditorToggle)
    {
        presetEditorHidden = !presetEditorHidden;
        presetEditorToggle.setButtonText (presetEditorHidden ? TRANS ("Show Preset Editor")
                                                             : TRANS ("Hide Preset Editor"));
        updateState();
        setupLayout (isPortrait);
    }
    else if (b == &countInBackButton)
    {
        // In wideMode the count-in settings close without a change of mode; in the other modes
        // they are a step of their own that leads back to the group editor.
        if (viewMode != wideMode)
            viewMode = groupEditorMode;
        countInShown = false;
        updateState();
        setupLayout (isPortrait);
        groupEditor.resized();
    }
    else if (b == &expandButton)
    {
        listCollapsed = true;
        setupLayout (isPortrait);
    }
    else if (b == &groupsBackButton)
    {
        if (viewMode == wideMode)
        {
            listCollapsed = false;
            setupLayout (isPortrait);
        }
        else
            backButtonPressed();
    }
    else if (b == &playPauseButton)
        setMetronomeState (playPauseButton.getToggleState());
}

void MetroPresetGroupView::setMetronomeState (bool on)
{
    // The bridge is called only on a real change, while the buttons are set in either case. They
    // are set without notification, so no click handler runs again.
    if (auto* bridge = AppState::getInstance()->actionBridge; bridge != nullptr && bridge->isMetronomeEnabled() != on)
        bridge->setMetronomeEnabled (on);
    toolbar.setPlaying (on);
    toolbar.metronomeButton.setToggleState (on, juce::dontSendNotification);
    playPauseButton.setToggleState (on, juce::dontSendNotification);
}

void MetroPresetGroupView::backButtonPressed()
{
    switch (viewMode)
    {
    case groupEditorMode:
        viewMode = groupListMode;
        updateState();
        setupLayout (isPortrait);
        break;
    case wideMode:
        listCollapsed = false;
        setupLayout (isPortrait);
        break;
    case groupListMode:
    case presetEditorMode:
    case countInMode:
        viewMode = groupEditorMode;
        countInShown = false;
        // These two calls undo what metroPresetGroupEditViewEditPreset switched on when it entered
        // presetEditorMode.
        setPresetEditorToolbarActive (false);
        holdEditedPreset (false);
        updateState();
        setupLayout (isPortrait);
        groupEditor.resized();
        break;
    default:
        dismissSelf();
        break;
    }
}

void MetroPresetGroupView::dismissSelf()
{
    holdEditedPreset (false);
    // What follows goes through AppState and uses no member of this view.
    PopupClosing::closeEnclosingSheet (*this);
    if (auto* bridge = AppState::getInstance()->actionBridge)
    {
        bridge->updateMetronomeViews();
        // A failed save leaves the previous file and its backup as they were.
        bridge->saveMetPresets();
    }
}

//==============================================================================
void MetroPresetGroupView::metroPresetGroupEditViewEditPreset (MetroPresetGroupEditView*, int preset)
{
    pointPresetEditor (groupEditor.groupIndex, preset);
    if (viewMode == groupEditorMode)
    {
        viewMode = presetEditorMode;
        countInShown = false;
        holdEditedPreset (true);
        updateState();
        setupLayout (isPortrait);
        setPresetEditorToolbarActive (true);
    }
    else if (countInShown)
    {
        // Reached in wideMode, where the editor has been pointed at the preset already and the
        // count-in settings only have to make way for it.
        countInShown = false;
        setupLayout (isPortrait);
    }
}

void MetroPresetGroupView::metroPresetGroupEditViewSelectPreset (MetroPresetGroupEditView*, int preset)
{
    // Outside wideMode a selection alone opens nothing; the edit report does that.
    if (viewMode != wideMode)
        return;
    pointPresetEditor (groupEditor.groupIndex, preset);
    if (countInShown)
    {
        countInShown = false;
        setupLayout (isPortrait);
    }
}

void MetroPresetGroupView::metroPresetGroupEditViewConfigCountin (MetroPresetGroupEditView*)
{
    countInShown = true;
    if (viewMode != wideMode)
    {
        viewMode = countInMode;
        updateState();
    }
    setupLayout (isPortrait);
}

void MetroPresetGroupView::metroPresetGroupEditViewUpdated (MetroPresetGroupEditView*)
{
    updateState();
    if (viewMode == wideMode)
    {
        // updateGroups only rebinds and refreshes the rows; resized then sizes their container to
        // the number of rows.
        groupsList.updateGroups();
        groupsList.resized();
    }
}

void MetroPresetGroupView::metroPresetGroupsListViewEditGroup (MetroPresetGroupsListView*, int group)
{
    if (group != groupEditor.groupIndex)
    {
        groupEditor.groupIndex = group;
        groupEditor.updateState();
    }
    if (viewMode != groupListMode)
        return;
    viewMode = groupEditorMode;
    updateState();
    setupLayout (isPortrait);
    groupEditor.resized();
}

void MetroPresetGroupView::metroPresetGroupsListViewSelectGroup (MetroPresetGroupsListView*, int group)
{
    if (viewMode != wideMode)
        return;
    if (group != groupEditor.groupIndex)
    {
        groupEditor.groupIndex = group;
        groupEditor.updateState();
    }
    groupEditor.resized();
    // The group must exist, because the looked-up pointer is used directly.
    pointPresetEditor (group, AppState::getInstance()->config.getMetronomeGroup (group)->currentPresetIndex);
    refreshCountIn (group);
    updateState();
}

void MetroPresetGroupView::metroPresetEditViewPresetChanged (MetroPresetEditView*, int group, int preset,
                                                             bool fullRefresh)
{
    if (fullRefresh)
        updateState();
    else if (viewMode == wideMode)
        groupEditor.updateState();
    auto& state = *AppState::getInstance();
    // The engine reloads the preset only if its group is the current one and auto advance is off.
    // With group 0 current, an edit in group 2 changes the settings alone.
    if (group == state.config.current_met_group && !state.config.metroAutoAdvance && state.actionBridge != nullptr)
        state.actionBridge->loadMetronomePresetWithIndex (preset);
}
