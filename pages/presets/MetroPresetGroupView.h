#pragma once

#include "pages/metronome/MetronomeConfigCountinView.h"
#include "pages/presets/MetroPresetEditView.h"
#include "pages/presets/MetroPresetGroupEditView.h"
#include "pages/presets/MetroPresetGroupsListView.h"
#include "pages/presets/MetroPresetGroupsToolbarView.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"

#include <memory>

/** The full-screen metronome preset browser: the group list, the group editor with
    its toolbar, the preset editor and the group's count-in page under a title bar
    of names and navigation buttons. Narrower than 740 px it shows one of them at a
    time (view modes 0 to 3); from 740 px on the list, the group editor and the
    preset editor stand side by side (mode 4). While the metronome runs, the preset
    being edited is held in the engine. Dismissal saves the preset groups. Message
    thread only. */
class MetroPresetGroupView : public juce::Component,
                             public juce::Button::Listener,
                             public MetroPresetGroupEditViewListener,
                             public MetroPresetGroupsListViewListener,
                             public MetroPresetEditView::Listener
{
public:
    enum ViewMode
    {
        groupListMode = 0,
        groupEditorMode = 1,
        presetEditorMode = 2,
        countInMode = 3,
        wideMode = 4
    };
    /** From this width on the browser shows its wide layout. */
    static constexpr int wideFrom = 740;

    MetroPresetGroupView();
    ~MetroPresetGroupView() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void metroPresetGroupEditViewEditPreset (MetroPresetGroupEditView*, int presetIndex) override;
    void metroPresetGroupEditViewSelectPreset (MetroPresetGroupEditView*, int presetIndex) override;
    void metroPresetGroupEditViewConfigCountin (MetroPresetGroupEditView*) override;
    void metroPresetGroupEditViewUpdated (MetroPresetGroupEditView*) override;
    void metroPresetGroupsListViewEditGroup (MetroPresetGroupsListView*, int groupIndex) override;
    void metroPresetGroupsListViewSelectGroup (MetroPresetGroupsListView*, int groupIndex) override;
    void metroPresetEditViewPresetChanged (MetroPresetEditView*, int groupIndex, int presetIndex,
                                           bool fullRefresh) override;

    /** Opens the preset editor view; holds the edited preset while the metronome runs. */
    void resetToPresetViewMode();
    /** Points the group editor (refreshed only when the group changes), the preset
        editor and the count-in page at the group and preset. */
    void setPresetGroupAndIndex (int groupIndex, int presetIndex);
    /** Refreshes the group editor and the titles of the view mode. */
    void updateState();

    /** When the group editor is on screen: copies its selected presets and returns
        true; otherwise false. */
    bool attemptCopyItem();
    /** When the group editor is on screen: pastes and returns true; otherwise false. */
    bool attemptPasteItem();
    /** The group editor is a child and on screen. */
    bool isGroupEditorShowing() const;

    /** Rebuilds the layout of the current mode, then lays out (the argument is not used). */
    void setupLayout (bool portrait);
    /** The narrow layout of the mode, or the wide one in mode 4. */
    void setupPortraitLayout();
    /** The same arrangement: the width alone picks narrow or wide. */
    void setupLandscapeLayout();
    /** Starts or stops the metronome; both play buttons follow. */
    void setMetronomeState (bool on);
    /** One step back; from the group list to the group editor. */
    void backButtonPressed();
    /** Closes the enclosing sheet (or hides the browser) and saves the preset groups. */
    void dismissSelf();

    int viewMode = groupEditorMode;
    bool isPortrait = true;
    bool countInShown = false;
    bool presetEditorHidden = false;
    bool listCollapsed = false;

    juce::Label titleLabel, editorTitleLabel, countInTitleLabel;
    KavoTextButton modeButton;
    KavoDrawableButton closeButton, expandButton;
    KavoTextButton presetEditorToggle, groupsBackButton, countInBackButton;
    KavoDrawableButton playPauseButton;

    MetroPresetGroupEditView groupEditor;
    MetroPresetGroupsListView groupsList;
    MetronomeConfigCountinView countInView;
    juce::Viewport countInViewport;
    MetroPresetGroupsToolbarView toolbar;
    std::unique_ptr<MetroPresetEditView> presetEditor;

private:
    MetroPresetEditView& ensurePresetEditor();
    /** The editor on that preset with its keyboards closed, refreshed. */
    void pointPresetEditor (int groupIndex, int presetIndex);
    void refreshPresetEditor();
    void setPresetEditorToolbarActive (bool active);
    void refreshCountIn (int groupIndex);
    /** While the metronome runs the engine stays on the edited preset, or lets go of it. */
    void holdEditedPreset (bool hold);
    bool metronomeRunning() const;
    void enterWideLayout();
    void leaveWideLayout();
    void layOutNarrow();
    void layOutWide();
    void showOnly (std::initializer_list<juce::Component*> shown);
    void sizeCountInPage();

    std::unique_ptr<juce::Drawable> closeIcon, expandIcon, playIcon, pauseIcon;
    juce::FlexBox mainBox, titleBox, listColumn, listTitleBox, editColumn, editTitleBox, editAreaBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroPresetGroupView)
};
