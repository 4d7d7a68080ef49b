/*
 * Shows the exercise collections held in the AppState configuration as a scrolling list of pooled
 * rows above a bottom bar, and carries out the bar's commands. The configuration is the model: a
 * command changes its droneSeqGroups, then updateGroups matches the rows to it and resized gives
 * them their places, in that order, because new rows have no bounds before. A row tap either flips
 * a tick (select mode) or makes a collection current and informs the listeners. Ticks live in the
 * rows, and deleting and sharing read them from there.
 */
#include "pages/exercises/AutoExerciseGroupsListView.h"

#include "model/DroneSequencePresetGroup.h"
#include "pages/exercises/ExerciseExport.h"
#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

namespace
{
constexpr float labelFont = 12.0f;
constexpr int trashSize = 64;

// The margin of 1 on every side is part of the list arithmetic: a row 38 high takes up 40, which
// is Layout::rowPitch. Change one and the other has to follow.
juce::FlexItem item (juce::Component& c, float w, float h, float grow = 0.0f)
{
    return juce::FlexItem (c).withMinWidth (w).withMinHeight (h).withFlex (grow).withMargin (1);
}

MVConfig& config()
{
    return AppState::getInstance()->config;
}
} // namespace

AutoExerciseGroupsListView::AutoExerciseGroupsListView()
    : shareExported (ExerciseExport::share)
    , copyButton (TRANS ("Copy"))
    , shareButton (TRANS ("Share"), juce::DrawableButton::ImageFitted)
    , addButton ("addPresetButton", juce::DrawableButton::ImageFitted)
    , shareIcon (ResourceDrawings::create ("share.svg"))
    , addIcon (ResourceDrawings::create ("exercise_plus.svg"))
{
    copyButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff000000));
    copyButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Colours::buttonOn));
    copyButton.setColour (juce::TextButton::textColourOffId, juce::Colour (Colours::textOff));
    copyButton.setColour (juce::TextButton::textColourOnId, juce::Colour (Colours::textOn));
    copyButton.setColour (KavoTextButton::outlineColourId, juce::Colours::transparentBlack);
    shareButton.setImages (shareIcon.get());
    // Rendered once at 64 by 64; the button then scales it to its bounds with the proportions
    // kept. The same picture serves all three states, told apart by opacity: 1.0 normal, 0.8 under
    // the mouse, 0.6 pressed.
    const auto trash = ResourceDrawings::getImage ("exercise_trash.svg", trashSize, trashSize);
    deleteButton.setImages (false, true, true, trash, 1.0f, {}, trash, 0.8f, {}, trash, 0.6f, {});
    addButton.setImages (addIcon.get());

    selectionLabel.setFont (juce::Font (labelFont));
    selectionLabel.setJustificationType (juce::Justification::centred);
    selectionLabel.setColour (juce::Label::textColourId, juce::Colour (Colours::label));
    selectionLabel.setText (TRANS ("Select group(s)"), juce::dontSendNotification);

    // Added hidden: updateLayout decides from selectMode which of them show.
    for (juce::Button* b : std::initializer_list<juce::Button*>{ &copyButton, &shareButton, &deleteButton, &addButton })
    {
        b->addListener (this);
        addChildComponent (b);
    }
    addChildComponent (selectionLabel);

    content.addAndMakeVisible (rowsContainer);
    // The false leaves ownership here: content is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible (viewport);
    updateLayout();
}

AutoExerciseGroupsListView::~AutoExerciseGroupsListView() = default;

void AutoExerciseGroupsListView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (Colours::background));
    g.setColour (juce::Colour (Colours::band));
    // The bar is 40 high with a margin of 2 around it, 44 in all, so the 46 pixel band shows
    // slightly above it.
    g.fillRect (getLocalBounds().removeFromBottom (Layout::bottomBand));
}

//==============================================================================
void AutoExerciseGroupsListView::updateGroups()
{
    // This only detaches the rows, which belong to the rows array. Adding them back one by one
    // below makes the child order follow the collections.
    rowsContainer.removeAllChildren();
    const int n = (int)config().droneSeqGroups.size();
    // The pool grows and shrinks at its end: with 5 rows and 3 collections, rows 3 and 4 are
    // deleted. A surviving row keeps its tick, which belongs to the position and not to the
    // collection shown there, so code that removes collections must clear ticks itself.
    if (rows.size() > n)
        rows.removeRange (n, rows.size() - n);
    while (rows.size() < n)
        rows.add (new AutoExercisePresetGroupRow());
    for (int i = 0; i < n; ++i)
    {
        auto& row = *rows[i];
        row.index = i;
        row.selectMode = selectMode;
        row.updateState();
        row.updateLayout();
        // Reused rows are still registered from an earlier pass.
        if (!row.hasListener (this))
            row.addListener (this);
        rowsContainer.addAndMakeVisible (row);
    }
}

// Rebuilds all flex boxes from the present rows and mode, but only the rows are placed here. The
// viewport, the bar and rowsContainer's final position come from resized, which calls this first.
void AutoExerciseGroupsListView::updateLayout()
{
    rowsBox = {};
    rowsBox.flexDirection = juce::FlexBox::Direction::column;
    for (auto* row : rows)
        rowsBox.items.add (item (*row, 60, Layout::rowHeight).withMaxHeight (Layout::rowHeight));
    // Three rows give a height of 3 * 40 + 2 = 122, which contentBox reads back below as its
    // item's minimum. The jmax matters before the first layout, when the viewport width is 0 and
    // subtracting the scroll bar would go negative.
    rowsContainer.setBounds (0, 0, juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness()),
                             rows.size() * Layout::rowPitch + Layout::rowsExtra);
    rowsBox.performLayout (rowsContainer.getLocalBounds());

    contentBox = {};
    contentBox.flexDirection = juce::FlexBox::Direction::column;
    contentBox.items.add (juce::FlexItem (rowsContainer)
                              .withMinWidth (100)
                              .withMinHeight ((float)rowsContainer.getHeight())
                              .withMargin (2));

    bottomBox = {};
    bottomBox.flexDirection = juce::FlexBox::Direction::row;
    if (selectMode)
    {
        bottomBox.items.add (item (shareButton, 70, 32));
        bottomBox.items.add (item (selectionLabel, 50, 32, 1));
        bottomBox.items.add (item (deleteButton, 70, 32));
    }
    else
    {
        bottomBox.items.add (item (addButton, 40, 32));
        bottomBox.items.add (item (copyButton, 60, 32));
        bottomBox.items.add (juce::FlexItem().withMinHeight (32).withFlex (1).withMargin (1));
    }
    // A control left out of bottomBox keeps its old bounds, so it has to be hidden or it would
    // overlap the other mode's controls.
    shareButton.setVisible (selectMode);
    deleteButton.setVisible (selectMode);
    selectionLabel.setVisible (selectMode);
    addButton.setVisible (!selectMode);
    copyButton.setVisible (!selectMode);

    mainBox = {};
    mainBox.flexDirection = juce::FlexBox::Direction::column;
    mainBox.items.add (juce::FlexItem (viewport).withMinWidth (100).withMinHeight (100).withFlex (1));
    // The item refers to bottomBox and does not copy it, which is why the box is a member: mainBox
    // is performed later, in resized.
    mainBox.items.add (juce::FlexItem (bottomBox).withMinWidth (100).withMinHeight (40).withMargin (2));
}

void AutoExerciseGroupsListView::resized()
{
    // Remembered because the content is resized below; without it a refresh after a tap could make
    // the list jump.
    const int scrolledTo = viewport.getViewPositionY();
    updateLayout();
    mainBox.performLayout (getLocalBounds());
    // Measured again: updateLayout still saw the viewport's previous width, and mainBox has only
    // now set the new one.
    const int width = juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness());
    // The extra 4 is the margin of 2 above and below rowsContainer, so 3 rows make 122 + 4 = 126.
    content.setSize (width, rows.size() * Layout::rowPitch + Layout::rowsExtra + 4);
    contentBox.performLayout (content.getLocalBounds());
    rowsBox.performLayout (rowsContainer.getLocalBounds());
    viewport.setViewPosition (0, scrolledTo);
}

// Scrolls by the least amount that shows the whole row, and not at all if it is already in view.
// It relies on laid out rows, so resized has to come first. An index outside the pool is ignored.
void AutoExerciseGroupsListView::ensureRowIsVisible (int index)
{
    if (index < 0 || index >= rows.size())
        return;
    const int top = rows[index]->getY() + rowsContainer.getY();
    const auto view = viewport.getViewArea();
    if (top >= view.getY() && top + Layout::rowHeight <= view.getBottom())
        return;
    // A row below the view is aligned to its bottom edge, a row above to its top. Row 10 has its
    // top at 2 + 1 + 10 * 40 = 403; in a view 200 high at position 0 the new position is 403 + 38
    // - 200 = 241.
    viewport.setViewPosition (0, top >= view.getY() ? top + Layout::rowHeight - viewport.getHeight() : top);
}

//==============================================================================
int AutoExerciseGroupsListView::numSelected() const
{
    int n = 0;
    for (const auto* row : rows)
        n += row->selected ? 1 : 0;
    return n;
}

// Has to run whenever ticks change, as nothing else here enables or disables the two buttons. One
// tick reads "1 group selected", three read "3 groups selected", and none brings back the prompt.
void AutoExerciseGroupsListView::updateSelectionLabel()
{
    const int n = numSelected();
    const auto text =
        n > 0 ? juce::String (n) + " " + (n == 1 ? TRANS ("group") : TRANS ("groups")) + " " + TRANS ("selected")
              : TRANS ("Select group(s)");
    selectionLabel.setText (text, juce::dontSendNotification);
    shareButton.setEnabled (n > 0);
    deleteButton.setEnabled (n > 0);
}

void AutoExerciseGroupsListView::aecPresetGroupRowSelected (AutoExercisePresetGroupRow* row)
{
    if (row == nullptr)
        return;
    if (selectMode)
    {
        row->selected = !row->selected;
        row->updateState();
        updateSelectionLabel();
    }
    else
    {
        const int index = row->index;
        auto& c = config();
        // The select callback goes out only if the current collection really changes, and after
        // the configuration holds the new index. The size test keeps a row index past the end from
        // becoming current.
        if (c.current_seq_group != index && index < (int)c.droneSeqGroups.size())
        {
            c.current_seq_group = index;
            listeners.call ([this, index] (AutoExerciseGroupsListViewListener& l)
                            { l.aecGroupsListViewSelectGroup (this, index); });
        }
        selectedIndex = index;
        // Sent on every tap outside select mode, so tapping the collection that is already current
        // still opens it.
        listeners.call ([this, index] (AutoExerciseGroupsListViewListener& l)
                        { l.aecGroupsListViewEditGroup (this, index); });
    }
    updateGroups();
    resized();
    repaint();
}

// Opens the row's collection without making it current and without touching its tick, in either
// mode.
void AutoExerciseGroupsListView::aecPresetGroupRowEditSelected (AutoExercisePresetGroupRow* row)
{
    if (row == nullptr)
        return;
    const int index = row->index;
    listeners.call ([this, index] (AutoExerciseGroupsListViewListener& l)
                    { l.aecGroupsListViewEditGroup (this, index); });
}

//==============================================================================
void AutoExerciseGroupsListView::buttonClicked (juce::Button* b)
{
    if (b == &addButton)
        addPressed();
    else if (b == &copyButton)
        copyPressed();
    else if (b == &deleteButton)
        deletePressed();
    else if (b == &shareButton)
        shareSelected();
}

// Shared end of adding and copying. The rows must exist and be placed before ensureRowIsVisible
// can measure them. The index is stored last, so the rows were refreshed while the old one still
// applied; both callers therefore refresh again.
void AutoExerciseGroupsListView::makeCurrent (int index)
{
    updateGroups();
    resized();
    ensureRowIsVisible (index);
    selectedIndex = config().current_seq_group = index;
}

void AutoExerciseGroupsListView::addPressed()
{
    auto& c = config();
    const int at = (int)c.droneSeqGroups.size();
    // Asked for before the insertion, so the new collection is not yet among those the name is
    // compared with.
    const auto name = c.getUniqueDroneSeqGroupName (TRANS ("New Group"));
    auto& added = *c.insertDroneSeqGroup (at);
    added.name = name;
    // A copy, so the fallback name below goes to the new collection's first exercise and leaves
    // the current one as it was.
    DroneSequencePreset first = c.currentDroneSequencePreset;
    if (first.name.isEmpty())
        first.name = "Exercise 1";
    added.insertPreset (0, first);

    makeCurrent (at);
    listeners.call ([this] (AutoExerciseGroupsListViewListener& l)
                    { l.aecGroupsListViewSelectGroup (this, selectedIndex); });
    updateGroups();
    resized();
}

void AutoExerciseGroupsListView::copyPressed()
{
    auto& c = config();
    // Copied before the insertion: it may move every collection, and a current index
    // just past the end would then name the new empty one.
    const DroneSequencePresetGroup current = *c.getCurrentDroneSeqGroup();
    const int at = (int)c.droneSeqGroups.size();
    auto& copy = *c.insertDroneSeqGroup (at);
    // Assigning the whole collection overwrites its name too, so the new name has to be set after
    // it: "Warm-up" becomes "Warm-up Copy".
    copy = current;
    copy.name = current.name + " " + TRANS ("Copy");

    makeCurrent (at);
    updateGroups();
    resized();
}

void AutoExerciseGroupsListView::deletePressed()
{
    const int n = numSelected();
    juce::Array<GenericItemChooserItem> items;
    items.add (GenericItemChooserItem (TRANS ("Delete") + " " + juce::String (n) + " " +
                                       (n >= 2 ? TRANS ("Groups") : TRANS ("Group"))));
    // Nothing is deleted yet. The id given here comes back as the chooser's tag and identifies the
    // answer in genericItemChooserSelected.
    GenericItemChooser::launchPopupChooser (items, deleteButton.getBounds(), this, this, deleteChooserId, -1, 0);
}

void AutoExerciseGroupsListView::genericItemChooserSelected (GenericItemChooser* chooser, int)
{
    if (chooser == nullptr || chooser->tag != deleteChooserId)
        return;
    if (auto* box = chooser->findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
    auto& groups = config().droneSeqGroups;
    // Runs from the last row to the first so that an erase moves only collections already dealt
    // with. With 1 and 3 ticked, 3 goes first and 1 is still in place; the other way round, index
    // 3 would by then name the former 4.
    for (int i = rows.size(); --i >= 0;)
        if (rows[i]->selected)
        {
            if (rows[i]->index < (int)groups.size())
                groups.erase (groups.begin() + rows[i]->index);
            // The row may be reused for another collection by updateGroups, which would inherit
            // the tick.
            rows[i]->selected = false;
        }
    updateGroups();
    resized();
    updateSelectionLabel();
}

void AutoExerciseGroupsListView::shareSelected()
{
    juce::StringArray paths;
    for (const auto* row : rows)
        if (row->selected)
        {
            const auto& collection = *config().getDroneSeqGroup (row->index);
            // An empty path means that nothing was written for this collection; it is left out and
            // the others are still shared.
            if (const auto path = ExerciseExport::write (*collection.getState(), collection.name, ".mvxexgroup");
                path.isNotEmpty())
                paths.add (path);
        }
    // An empty std::function throws when called, hence the second test.
    if (!paths.isEmpty() && shareExported)
        shareExported (paths);
}
