// The preset browser's narrow and wide layouts and the switch between them.
#include "controller/ActionBridge.h"
#include "pages/presets/MetroPresetGroupView.h"
#include "state/AppState.h"

namespace
{
/** Minimum sizes in pixels of the title bars and pages. */
struct BrowserLayout
{
    static constexpr float titleBarHeight = 50, titleMargin = 1, buttonHeight = 40;
    static constexpr float backWidth = 120, iconWidth = 40, editorToggleWidth = 120, wideBackWidth = 100;
    static constexpr float pageMinimum = 100, pageMargin = 2, toolbarHeight = 50, toolbarMargin = 1;
    static constexpr float columnMinimumWidth = 180;
    static constexpr int countInInset = 4; // the count-in page's width inside its viewport, less the scroll bar
};
using L = BrowserLayout;

juce::FlexItem titleItem (juce::Component& c, float width)
{
    return juce::FlexItem (c).withMinWidth (width).withMinHeight (L::buttonHeight).withMargin (L::titleMargin);
}
// Takes the width that the fixed items leave. In a 360 px browser the group list's bar is 358 px
// inside its margins; less 120 and 40 px for the buttons and 6 px of item margins, the title gets
// 192 px.
juce::FlexItem titleGrows (juce::Component& c)
{
    return juce::FlexItem (c)
        .withMinWidth (40)
        .withMinHeight (L::buttonHeight)
        .withFlex (1)
        .withMargin (L::titleMargin);
}
// The item only points at the box, so buttons may still be added to it afterwards, but the box has
// to live until the layout is performed; the boxes passed here are therefore members. With height
// and minimum both 50 and no flex, the bar stays 50 px tall while the page below it grows.
juce::FlexItem titleBar (juce::FlexBox& box)
{
    return juce::FlexItem (box)
        .withMinWidth (100)
        .withMinHeight (L::titleBarHeight)
        .withHeight (L::titleBarHeight)
        .withMargin (L::titleMargin);
}
juce::FlexItem page (juce::Component& c, float minWidth = L::pageMinimum)
{
    return juce::FlexItem (c)
        .withMinWidth (minWidth)
        .withMinHeight (L::pageMinimum)
        .withFlex (1)
        .withMargin (L::pageMargin);
}
juce::FlexBox rowBox()
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.alignItems = juce::FlexBox::AlignItems::center;
    return box;
}
juce::FlexBox columnBox()
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    return box;
}
} // namespace

void MetroPresetGroupView::setupLayout (bool)
{
    if (isPortrait)
        setupPortraitLayout();
    else
        setupLandscapeLayout();
    // resized() may change the mode and come back here through enterWideLayout() or
    // leaveWideLayout(). Both set viewMode first, so the second pass finds a mode that fits the
    // width and the recursion ends.
    resized();
}

void MetroPresetGroupView::setupLandscapeLayout()
{
    setupPortraitLayout();
}

// Covers the title-bar labels and buttons alone. The pages and the toolbar are left as they are,
// so each layout has to show and hide those itself. An empty list hides all ten.
void MetroPresetGroupView::showOnly (std::initializer_list<juce::Component*> shown)
{
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &titleLabel, &editorTitleLabel, &countInTitleLabel, &modeButton, &closeButton, &expandButton,
             &presetEditorToggle, &groupsBackButton, &countInBackButton, &playPauseButton })
        c->setVisible (std::find (shown.begin(), shown.end(), c) != shown.end());
}

// Rebuilds the boxes from nothing for the current viewMode; without the reset, items of the
// previous mode would pile up and still be placed. Nothing moves until mainBox.performLayout()
// runs in resized(), so a change on screen needs a resized() afterwards.
void MetroPresetGroupView::setupPortraitLayout()
{
    const bool running = metronomeRunning();
    // Sends no notification, so bringing the button in line with the engine does not come back
    // through buttonClicked() as if it had been pressed.
    playPauseButton.setToggleState (running, juce::dontSendNotification);
    toolbar.setPlaying (running);
    mainBox = columnBox();
    titleBox = rowBox();
    listColumn = listTitleBox = editColumn = editTitleBox = editAreaBox = {};
    showOnly ({});
    if (viewMode == wideMode)
        layOutWide();
    else
        layOutNarrow();
}

void MetroPresetGroupView::layOutNarrow()
{
    auto& config = AppState::getInstance()->config;
    mainBox.items.add (titleBar (titleBox));
    auto hidePages = [this] (std::initializer_list<juce::Component*> pages)
    {
        for (auto* c : pages)
            c->setVisible (false);
    };

    switch (viewMode)
    {
    case groupListMode:
        modeButton.setButtonText (groupsList.selectionMode ? TRANS ("Done") : TRANS ("Select"));
        modeButton.setToggleState (groupsList.selectionMode, juce::dontSendNotification);
        titleBox.items.add (titleItem (modeButton, L::backWidth));
        titleBox.items.add (titleGrows (titleLabel));
        titleBox.items.add (titleItem (closeButton, L::iconWidth));
        showOnly ({ &modeButton, &titleLabel, &closeButton });
        mainBox.items.add (page (groupsList));
        hidePages ({ &toolbar, &groupEditor, &countInViewport });
        // Kept out of the hidePages() list, which dereferences every entry: the preset editor may
        // not exist yet.
        if (presetEditor != nullptr)
            presetEditor->setVisible (false);
        groupsList.updateGroups();
        groupsList.setVisible (true);
        // JUCE calls resized() only when the size changes, so the refreshed list is laid out by
        // hand in case its bounds stay the same.
        groupsList.resized();
        break;

    case groupEditorMode:
        groupsBackButton.setButtonText ("< " + TRANS ("Preset Groups"));
        titleBox.items.add (titleItem (groupsBackButton, L::backWidth));
        titleBox.items.add (titleGrows (editorTitleLabel));
        titleBox.items.add (titleItem (closeButton, L::iconWidth));
        showOnly ({ &groupsBackButton, &editorTitleLabel, &closeButton });
        mainBox.items.add (page (groupEditor));
        mainBox.items.add (juce::FlexItem (toolbar)
                               .withMinWidth (100)
                               .withMinHeight (L::toolbarHeight)
                               .withHeight (L::toolbarHeight)
                               .withMargin (L::toolbarMargin));
        hidePages ({ &groupsList, &countInViewport });
        if (presetEditor != nullptr)
            presetEditor->setVisible (false);
        groupEditor.updateLayout();
        groupEditor.setVisible (true);
        toolbar.setVisible (true);
        break;

    case presetEditorMode:
    {
        // Read before ensurePresetEditor(), which creates the editor: a new one has not been
        // pointed at a group yet, so the button then says "Back" in place of a group name.
        const bool existed = presetEditor != nullptr;
        auto& editor = ensurePresetEditor();
        groupsBackButton.setButtonText (
            "< " + (existed ? config.getMetronomeGroup (editor.groupIndex)->name : TRANS ("Back")));
        titleBox.items.add (titleItem (groupsBackButton, L::backWidth));
        titleBox.items.add (titleGrows (titleLabel));
        titleBox.items.add (titleItem (closeButton, L::iconWidth));
        showOnly ({ &groupsBackButton, &titleLabel, &closeButton });
        mainBox.items.add (page (editor));
        hidePages ({ &toolbar, &groupEditor, &groupsList, &countInViewport });
        // Wide mode switches this toolbar off; on its own page the editor gets it back, ahead of
        // the refresh below.
        editor.toolbar->toolbarActive = true;
        editor.setVisible (true);
        refreshPresetEditor();
        break;
    }

    case countInMode:
        countInBackButton.setButtonText ("< " + config.getMetronomeGroup (groupEditor.groupIndex)->name);
        titleBox.items.add (titleItem (countInBackButton, L::wideBackWidth));
        titleBox.items.add (titleGrows (countInTitleLabel));
        titleBox.items.add (titleItem (playPauseButton, L::iconWidth));
        showOnly ({ &countInBackButton, &countInTitleLabel, &playPauseButton });
        mainBox.items.add (page (countInViewport));
        hidePages ({ &toolbar, &groupEditor, &groupsList });
        if (presetEditor != nullptr)
            presetEditor->setVisible (false);
        refreshCountIn (groupEditor.groupIndex);
        countInViewport.setVisible (true);
        break;

    default:
        break;
    }
}

void MetroPresetGroupView::layOutWide()
{
    auto& editor = ensurePresetEditor();
    mainBox.flexDirection = juce::FlexBox::Direction::row;

    if (!listCollapsed)
    {
        listTitleBox = rowBox();
        modeButton.setButtonText (groupsList.selectionMode ? TRANS ("Done") : TRANS ("Select"));
        modeButton.setToggleState (groupsList.selectionMode, juce::dontSendNotification);
        listTitleBox.items.add (titleItem (modeButton, L::wideBackWidth));
        listTitleBox.items.add (titleGrows (titleLabel));
        listColumn = columnBox();
        listColumn.items.add (titleBar (listTitleBox));
        listColumn.items.add (juce::FlexItem (groupsList)
                                  .withMinWidth (L::columnMinimumWidth)
                                  .withMinHeight (L::pageMinimum)
                                  .withFlex (1)
                                  .withMargin ({ L::pageMargin, 0, L::pageMargin, 0 }));
        mainBox.items.add (juce::FlexItem (listColumn).withMinWidth (L::columnMinimumWidth).withFlex (1));
        groupsList.updateGroups();
        groupsList.setVisible (true);
        groupsList.resized();
    }
    else
        groupsList.setVisible (false);

    editTitleBox = rowBox();
    std::vector<juce::Component*> shown;
    if (!listCollapsed)
        shown = { &modeButton, &titleLabel };
    if (countInShown)
    {
        countInBackButton.setButtonText (
            "< " + AppState::getInstance()->config.getMetronomeGroup (groupEditor.groupIndex)->name);
        editTitleBox.items.add (titleItem (countInBackButton, L::wideBackWidth));
        editTitleBox.items.add (titleGrows (countInTitleLabel));
        editTitleBox.items.add (titleItem (playPauseButton, L::iconWidth));
        shown.insert (shown.end(), { &countInBackButton, &countInTitleLabel, &playPauseButton });
    }
    else if (!listCollapsed)
    {
        editTitleBox.items.add (titleItem (expandButton, L::iconWidth));
        editTitleBox.items.add (titleItem (presetEditorToggle, L::editorToggleWidth));
        editTitleBox.items.add (titleGrows (editorTitleLabel));
        editTitleBox.items.add (titleItem (closeButton, L::iconWidth));
        shown.insert (shown.end(), { &expandButton, &presetEditorToggle, &editorTitleLabel, &closeButton });
    }
    else
    {
        groupsBackButton.setButtonText ("< " + TRANS ("Preset Groups"));
        editTitleBox.items.add (titleItem (groupsBackButton, L::wideBackWidth));
        editTitleBox.items.add (titleItem (presetEditorToggle, L::editorToggleWidth));
        editTitleBox.items.add (titleGrows (editorTitleLabel));
        shown.insert (shown.end(), { &groupsBackButton, &presetEditorToggle, &editorTitleLabel });
    }
    for (auto* c : shown)
        c->setVisible (true);

    editAreaBox = rowBox();
    // rowBox() centres its items, which would leave the editors at their 100 px minimum height;
    // stretching makes them fill the area.
    editAreaBox.alignItems = juce::FlexBox::AlignItems::stretch;
    auto column = [] (juce::Component& c, float grow)
    { return juce::FlexItem (c).withMinWidth (L::columnMinimumWidth).withMinHeight (L::pageMinimum).withFlex (grow); };
    if (countInShown)
    {
        editAreaBox.items.add (column (countInViewport, 2));
        toolbar.setVisible (false);
        editor.setVisible (false);
        refreshCountIn (groupEditor.groupIndex);
        countInViewport.setVisible (true);
    }
    else
    {
        // Two visible editors share the width evenly. With the preset editor hidden the group
        // editor is the only item, so it takes the whole row.
        editAreaBox.items.add (column (groupEditor, presetEditorHidden ? 2.0f : 1.0f));
        if (!presetEditorHidden)
            editAreaBox.items.add (column (editor, 1));
        editor.setVisible (!presetEditorHidden);
        toolbar.setVisible (true);
        countInViewport.setVisible (false);
    }

    editColumn = columnBox();
    editColumn.items.add (titleBar (editTitleBox));
    editColumn.items.add (
        juce::FlexItem (editAreaBox).withMinWidth (L::columnMinimumWidth).withMinHeight (L::pageMinimum).withFlex (1));
    // The branches above have already set the flag. isVisible() reads just that flag and not the
    // parents', so this also works before the browser is on screen.
    if (toolbar.isVisible())
        editColumn.items.add (juce::FlexItem (toolbar)
                                  .withMinWidth (100)
                                  .withMinHeight (L::toolbarHeight)
                                  .withHeight (L::toolbarHeight)
                                  .withMargin (L::toolbarMargin));
    // Growth of 2 here against 1 for the list column: spare width is split 2 to 1 in favour of the
    // editors, or goes to them entirely when the list is collapsed.
    mainBox.items.add (juce::FlexItem (editColumn).withMinWidth (L::columnMinimumWidth).withFlex (2));

    refreshPresetEditor();
    groupEditor.updateLayout();
    groupEditor.setVisible (!countInShown);
    groupEditor.resized();
}

//==============================================================================
void MetroPresetGroupView::leaveWideLayout()
{
    // Set before anything else: setupLayout() at the end calls resized(), and with wideMode still
    // in place a width under 740 px would lead straight back here. Whatever the wide layout
    // showed, the narrow one starts at the group editor.
    viewMode = groupEditorMode;
    groupEditor.showRowEditButtons = true;
    groupEditor.updatePresets();
    groupsList.showRowEditButtons = true;
    groupsList.updateGroups();
    setPresetEditorToolbarActive (true);
    setupLayout (isPortrait);
}

void MetroPresetGroupView::enterWideLayout()
{
    viewMode = wideMode;
    const int group = groupEditor.groupIndex;
    // The editor moves to the group's current preset, even if the narrow page was editing another.
    // This has to come before the toolbar call, which does nothing while no editor exists.
    pointPresetEditor (group, AppState::getInstance()->config.getMetronomeGroup (group)->currentPresetIndex);
    setPresetEditorToolbarActive (false);
    refreshCountIn (group);
    holdEditedPreset (false);
    groupEditor.showRowEditButtons = false;
    groupEditor.updatePresets();
    groupsList.showRowEditButtons = false;
    groupsList.updateGroups();
    setupLayout (isPortrait);
    updateState();
}

void MetroPresetGroupView::sizeCountInPage()
{
    // In the narrow layout the page is measured from the browser's width; in wide mode the
    // viewport is only a part of that. At 360 px with an 8 px scroll bar the page becomes 360 - 8
    // - 4 = 348 px wide.
    const int outer = viewMode == wideMode ? countInViewport.getWidth() : getWidth();
    const int width = outer - countInViewport.getScrollBarThickness() - BrowserLayout::countInInset;
    // A browser not yet sized would give a negative width, so it stops at 0. The height goes up to
    // the content's and is not reduced here when the content gets shorter.
    countInView.setSize (juce::jmax (0, width), juce::jmax (countInView.getHeight(), countInView.getContentHeight()));
}

void MetroPresetGroupView::resized()
{
    // The limit belongs to the wide side: 739 px leaves wide mode, 740 px enters it. Either switch
    // ends in setupLayout() and so in a nested resized() that has laid everything out already; the
    // layout below then repeats it with the same bounds.
    if (getWidth() < wideFrom && viewMode == wideMode)
        leaveWideLayout();
    else if (getWidth() >= wideFrom && viewMode != wideMode)
        enterWideLayout();
    // Comes before sizeCountInPage(), which in wide mode reads the viewport's new width.
    mainBox.performLayout (getLocalBounds());
    if (viewMode == wideMode || viewMode == countInMode)
        sizeCountInPage();
}
