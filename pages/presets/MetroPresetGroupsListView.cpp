// The group list's construction, rows, layout and refresh.
#include "pages/presets/MetroPresetGroupsListView.h"

#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

namespace
{
// Builds the list pane and keeps its rows in step with the settings' groups. updateGroups binds
// row i to group i, reusing rows and adding or retiring them at the end; updateLayout then picks
// the toolbar for the current mode and sizes viewport, container and rows. The order matters,
// since the container's height comes from the number of rows, so callers run updateGroups before
// resized. The mode setters change the existing rows in place, and a change broadcast runs the
// whole refresh while the list is showing.
constexpr juce::uint32 backgroundColour = 0xff1a1a1a, bandColour = 0xff000000;
constexpr juce::uint32 hintColour = 0xe6cccccc;
constexpr float hintFont = 12.0f, importAlpha = 0.8f;

/** Rows are 50 high with a margin of 1; the container adds 2. */
struct ListGeometry
{
    static constexpr int rowHeight = 50, rowMargin = 1, rowPitch = rowHeight + 2 * rowMargin, containerExtra = 2;
    static constexpr float rowMinWidth = 60, contentMargin = 2;
    static constexpr float toolbarHeight = 40, toolbarMargin = 2, buttonHeight = 32, buttonMargin = 1;
    static constexpr float share = 70, merge = 70, hint = 50, selectAll = 40, del = 70;
    static constexpr float add = 40, copy = 60, import = 50, edit = 60;
};

// With grow left at 0 the item keeps its minimum width; a positive value lets it take a share of
// the spare width, as the hint label does.
juce::FlexItem item (juce::Component& c, float w, float h, float grow = 0.0f)
{
    return juce::FlexItem (c).withMinWidth (w).withMinHeight (h).withFlex (grow).withMargin (
        ListGeometry::buttonMargin);
}
// An item without a component that only takes up room. The two in the normal toolbar split the
// spare width equally on either side of the import button.
juce::FlexItem spacer()
{
    return juce::FlexItem().withMinWidth (1).withMinHeight (ListGeometry::buttonHeight).withFlex (1);
}
// Two squares joined by a plus: merging two groups into one.
const juce::String mergeText = juce::String::fromUTF8 ("\xe2\x96\xa1") + "+" + juce::String::fromUTF8 ("\xe2\x96\xa1");
} // namespace

MetroPresetGroupsListView::MetroPresetGroupsListView()
    : addGroupButton ("addPresetButton", juce::DrawableButton::ImageFitted)
    , copyButton (TRANS ("Copy"))
    , importButton ("import file", juce::DrawableButton::ImageFitted)
    , editToggle (TRANS ("Edit"))
    , shareButton ("Share", juce::DrawableButton::ImageFitted)
    , mergeButton (mergeText)
    , selectAllButton ("selectAllOrNoneButton", juce::DrawableButton::ImageFitted)
    , deleteButton ("deleteButton")
    , selectHintLabel ("selectHintLabel", TRANS ("Select group(s)"))
    , addIcon (ResourceDrawings::create ("preset_add.svg"))
    , importIcon (ResourceDrawings::create ("preset_import.svg"))
    , shareIcon (ResourceDrawings::create ("share.svg"))
    , selectNoneIcon (ResourceDrawings::create ("select-none.svg"))
    , selectAllIcon (ResourceDrawings::create ("select-all.svg"))
{
    addGroupButton.setImages (addIcon.get());
    importButton.setImages (importIcon.get());
    importButton.setAlpha (importAlpha);
    shareButton.setImages (shareIcon.get());
    // The fifth image belongs to the toggled-on state: the select-none icon shows while the button
    // is off, the select-all icon while it is on.
    selectAllButton.setImages (selectNoneIcon.get(), nullptr, nullptr, nullptr, selectAllIcon.get());
    // JUCE flips the toggle before it calls the listener, so buttonClicked can read the wanted
    // state from this button and from editToggle.
    selectAllButton.setClickingTogglesState (true);
    editToggle.setClickingTogglesState (true);
    const auto deleteImage = ResourceDrawings::getImage ("delete.svg", 64, 64);
    // One image serves all three states; only its opacity drops, from 1.0 to 0.8 under the mouse
    // and 0.6 while pressed.
    deleteButton.setImages (false, true, true, deleteImage, 1.0f, {}, deleteImage, 0.8f, {}, deleteImage, 0.6f, {});

    selectHintLabel.setFont (juce::Font (hintFont));
    selectHintLabel.setColour (juce::Label::textColourId, juce::Colour (hintColour));
    selectHintLabel.setJustificationType (juce::Justification::centred);
    selectHintLabel.setMinimumHorizontalScale (0.5f);

    for (juce::Button* b :
         std::initializer_list<juce::Button*>{ &addGroupButton, &copyButton, &importButton, &editToggle, &shareButton,
                                               &mergeButton, &selectAllButton, &deleteButton })
    {
        b->addListener (this);
        // Added hidden: updateLayout shows the set that belongs to the current mode.
        addChildComponent (b);
    }
    addChildComponent (selectHintLabel);
    shareButton.setEnabled (false);
    deleteButton.setEnabled (false);
    mergeButton.setAlpha (dimmedAlpha);

    content.addAndMakeVisible (rowsContainer);
    // false keeps the viewport from deleting content, which is a member of this class.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible (viewport);

    AppState::getInstance()->presetGroupsBroadcaster.addChangeListener (this);
    // Rows come first, because updateLayout works out the container's height from their number.
    updateGroups();
    updateLayout();
}

MetroPresetGroupsListView::~MetroPresetGroupsListView()
{
    AppState::getInstance()->presetGroupsBroadcaster.removeChangeListener (this);
    // A confirmation still open would report to a list that is gone.
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::CallOutBox*> (getChildComponent (i)))
            delete box;
}

//==============================================================================
void MetroPresetGroupsListView::updateGroups()
{
    // This only detaches the rows, which stay owned by the rows array and are added again below.
    rowsContainer.removeAllChildren();
    const int count = (int)AppState::getInstance()->config.metronomeGroups.size();
    if (rows.size() > count)
    {
        // A row's own delete button reports from inside the row: it is released
        // once that report is over.
        while (rows.size() > count)
            retiredRows.add (rows.removeAndReturn (rows.size() - 1));
        // The weak reference covers a list that is destroyed before the message arrives. With five
        // rows and four groups the last row is retired, whichever group went, and the other four
        // are bound afresh by position.
        juce::MessageManager::callAsync (
            [self = juce::WeakReference<MetroPresetGroupsListView> (this)]
            {
                if (self != nullptr)
                    self->retiredRows.clear();
            });
    }
    while (rows.size() < count)
        rows.add (new MetroPresetGroupRow());

    for (int i = 0; i < count; ++i)
    {
        auto& row = *rows[i];
        // Rows belong to positions, not to groups, so after a swap or a deletion this loop is what
        // makes each row show its new group. The row's selected flag is not assigned here; whoever
        // shifts the indices of selected rows has to clear it.
        row.groupIndex = i;
        row.showEditButtons = showRowEditButtons;
        row.selectionMode = selectionMode;
        row.editMode = editMode ? metroPresetEditList : metroPresetEditNormal;
        row.updateState();
        row.updateLayout();
        row.resized();
        // Rows are reused from one refresh to the next, so most of them have this listener
        // already.
        if (!row.hasListener (this))
            row.addListener (this);
        // Adding the rows in index order also resets the stacking order after a drag has brought
        // one to the front.
        rowsContainer.addAndMakeVisible (row);
    }
}

void MetroPresetGroupsListView::setEditmode (bool on)
{
    editMode = on;
    for (auto* row : rows)
    {
        row->showEditButtons = on;
        row->editMode = on ? metroPresetEditList : metroPresetEditNormal;
        row->updateLayout();
        row->resized();
        row->updateState();
    }
    editToggle.setButtonText (on ? TRANS ("Done") : TRANS ("Edit"));
    // Callers other than the toggle itself come through here too, so its state is set to match,
    // without notification to keep buttonClicked from running again.
    editToggle.setToggleState (on, juce::dontSendNotification);
    // Kept for updateGroups, so that rows it creates or refreshes later get the same setting.
    showRowEditButtons = on;
}

void MetroPresetGroupsListView::setSelectionMode (bool on)
{
    selectionMode = on;
    // The selection is held twice, as indices here and as a flag in each row: merging reads the
    // indices, deleting and sharing read the flags. Both must change together.
    selectedGroups.clear();
    for (auto* row : rows)
    {
        row->selected = false;
        row->selectionMode = on;
        row->updateState();
        row->updateLayout();
        row->resized();
    }
    // Only entering needs these resets, since the selection controls are hidden outside selection
    // mode.
    if (on)
    {
        selectAllButton.setToggleState (false, juce::dontSendNotification);
        selectHintLabel.setText (TRANS ("Select group(s)"), juce::dontSendNotification);
        mergeButton.setAlpha (dimmedAlpha);
    }
    shareButton.setEnabled (false);
    deleteButton.setEnabled (false);
    // Edit mode ends before the final layout, which then swaps the toolbar for the new mode.
    setEditmode (false);
    resized();
}

void MetroPresetGroupsListView::layOutRows()
{
    using G = ListGeometry;
    // Starts from an empty box, as the items of the last layout may refer to rows that have been
    // retired since.
    listRowsBox = {};
    listRowsBox.flexDirection = juce::FlexBox::Direction::column;
    listRowsBox.alignContent = juce::FlexBox::AlignContent::flexStart;
    listRowsBox.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    for (auto* row : rows)
        listRowsBox.items.add (juce::FlexItem (*row)
                                   .withMinWidth (G::rowMinWidth)
                                   .withMinHeight ((float)G::rowHeight)
                                   .withHeight ((float)G::rowHeight)
                                   .withMargin ((float)G::rowMargin));
    // rowsContainer must have its final size by now. Row i lands at y = 52 * i + 1, the position
    // that dragging starts from as well.
    listRowsBox.performLayout (rowsContainer.getLocalBounds());
}

void MetroPresetGroupsListView::updateLayout()
{
    using G = ListGeometry;
    listToolbarBox = {};
    listToolbarBox.flexDirection = juce::FlexBox::Direction::row;
    listToolbarBox.alignItems = juce::FlexBox::AlignItems::center;
    if (selectionMode)
    {
        listToolbarBox.items.add (item (shareButton, G::share, G::buttonHeight));
        listToolbarBox.items.add (item (mergeButton, G::merge, G::buttonHeight));
        listToolbarBox.items.add (item (selectHintLabel, G::hint, G::buttonHeight, 1));
        listToolbarBox.items.add (item (selectAllButton, G::selectAll, G::buttonHeight));
        listToolbarBox.items.add (item (deleteButton, G::del, G::buttonHeight));
    }
    else
    {
        listToolbarBox.items.add (item (addGroupButton, G::add, G::buttonHeight));
        listToolbarBox.items.add (item (copyButton, G::copy, G::buttonHeight));
        listToolbarBox.items.add (spacer());
        listToolbarBox.items.add (item (importButton, G::import, G::buttonHeight));
        listToolbarBox.items.add (spacer());
        listToolbarBox.items.add (item (editToggle, G::edit, G::buttonHeight));
    }
    // A flex box only places the items it holds and hides nothing, so the controls of the other
    // mode have to be made invisible here.
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &shareButton, &deleteButton, &selectHintLabel,
                                                                       &mergeButton, &selectAllButton })
        c->setVisible (selectionMode);
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{ &addGroupButton, &copyButton, &editToggle, &importButton })
        c->setVisible (!selectionMode);

    listMainBox = {};
    listMainBox.flexDirection = juce::FlexBox::Direction::column;
    listMainBox.items.add (
        juce::FlexItem (viewport).withMinWidth (100).withMinHeight (100).withFlex (1).withMargin (G::contentMargin));
    // The item refers to listToolbarBox rather than copying it, so the toolbar must be filled
    // before this box is laid out.
    listMainBox.items.add (juce::FlexItem (listToolbarBox)
                               .withMinWidth (100)
                               .withMinHeight (G::toolbarHeight)
                               .withHeight (G::toolbarHeight)
                               .withMargin (G::toolbarMargin));
    listMainBox.performLayout (getLocalBounds());

    // Read after the main box has given the viewport its size. The scroll bar's thickness is
    // always taken off, so rows keep their width when the bar comes or goes; jmax stops a very
    // narrow viewport from giving a negative width.
    const int width = juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness());
    // Three rows give 52 * 3 + 2 = 158, and content below becomes 158 + 4 = 162 with its margins.
    rowsContainer.setSize (width, G::rowPitch * rows.size() + G::containerExtra);
    listContentBox = {};
    listContentBox.flexDirection = juce::FlexBox::Direction::column;
    listContentBox.items.add (juce::FlexItem (rowsContainer)
                                  .withMinWidth (100)
                                  .withMinHeight ((float)rowsContainer.getHeight())
                                  .withMargin (G::contentMargin));
    content.setSize (width, rowsContainer.getHeight() + 2 * (int)G::contentMargin);
    listContentBox.performLayout (content.getLocalBounds());
    layOutRows();
}

void MetroPresetGroupsListView::resized()
{
    // The layout resizes the scrolled content, which can move the view, so the position is put
    // back afterwards. JUCE limits it if the list has become shorter.
    const auto scroll = viewport.getViewPosition();
    updateLayout();
    viewport.setViewPosition (scroll);
}

void MetroPresetGroupsListView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (bandColour));
    // The toolbar takes 40 plus two margins of 2, so its 44 fit within the band of 46.
    g.fillRect (getLocalBounds().removeFromBottom (bottomBand));
}

void MetroPresetGroupsListView::ensureRowIsVisible (int index)
{
    if (index < 0 || index >= rows.size())
        return;
    auto& row = *rows[index];
    // The view area is in content's coordinates and the row's bounds are in the container's, hence
    // the conversion. Row 10 sits at 521 in the container and at 523 to 573 in content; a view of
    // 0 to 300 then scrolls to 573 - 300 = 273. The rows must have been laid out before this call.
    const auto area = content.getLocalArea (&rowsContainer, row.getBounds());
    const auto view = viewport.getViewArea();
    if (area.getY() < view.getY())
        viewport.setViewPosition (view.getX(), area.getY());
    else if (area.getBottom() > view.getBottom())
        viewport.setViewPosition (view.getX(), area.getBottom() - view.getHeight());
    row.editMode = editMode ? metroPresetEditList : metroPresetEditNormal;
    row.updateLayout();
    row.resized();
}

void MetroPresetGroupsListView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &AppState::getInstance()->presetGroupsBroadcaster || !isShowing())
        return;
    updateGroups();
    resized();
    repaint();
}
