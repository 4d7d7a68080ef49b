/*
 * Shows one preset group as a row with its name, a check mark and, in edit mode, a delete button
 * and a drag handle, and turns mouse input into listener calls. The name and check mark come from
 * updateState() and the arrangement from updateLayout(), so a changed flag needs these to run
 * again; updateLayout() only prepares the flex box that resized() applies. A drag by the handle
 * keeps its start index and press position between mouse events and starts afresh from each move
 * it reports. Reordering is left to the listeners, while a deletion is done here first and then
 * reported.
 */
#include "pages/presets/MetroPresetGroupRow.h"

#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

namespace
{
constexpr float nameFont = 18.0f, nameMinimumScale = 0.3f;
constexpr juce::uint32 nameColour = 0xb2cccccc, deleteBackground = 0xffff0000;
constexpr float gripAlpha = 0.3f;
constexpr int checkWidth = 32, checkHeight = 24;

// Sizes are minimums. With grow at 0 an item takes no share of the spare width; the name label
// passes 1 and so receives what the others leave.
juce::FlexItem item (juce::Component& c, float w, float h, float grow = 0.0f)
{
    return juce::FlexItem (c).withMinWidth (w).withMinHeight (h).withFlex (grow).withMargin (2);
}
} // namespace

MetroPresetGroupRow::MetroPresetGroupRow()
    : deleteButton ("deleteButton", juce::DrawableButton::ImageOnButtonBackground)
    , moveButton ("moveButton", juce::DrawableButton::ImageFitted)
    , deleteIcon (ResourceDrawings::create ("close-cross.svg"))
    , gripIcon (ResourceDrawings::create ("preset_grip.svg"))
{
    nameLabel.setFont (juce::Font (nameFont));
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (nameColour));
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setMinimumHorizontalScale (nameMinimumScale);
    // Clicks pass through the label, and likewise the check image, to the row, which would
    // otherwise miss presses on its largest part.
    nameLabel.setInterceptsMouseClicks (false, false);

    checkImage.setImage (ResourceDrawings::getImage ("preset_check.svg", checkWidth, checkHeight));
    checkImage.setImagePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    checkImage.setInterceptsMouseClicks (false, false);

    deleteButton.setImages (deleteIcon.get());
    // An image on the button background draws with the text button's colours.
    deleteButton.setColour (juce::TextButton::buttonColourId, juce::Colour (deleteBackground));
    deleteButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (deleteBackground));
    deleteButton.addListener (this);

    moveButton.setImages (gripIcon.get());
    moveButton.setAlpha (gripAlpha);
    // The handle's presses and drags are the row's: it reorders, it is no click.
    moveButton.addMouseListener (this, false);
    // Keeps a viewport around the list from taking a drag on the handle as scrolling.
    moveButton.setViewportIgnoreDragFlag (true);

    addAndMakeVisible (nameLabel);
    addChildComponent (checkImage);
    addChildComponent (deleteButton);
    addChildComponent (moveButton);
    updateLayout();
}

MetroPresetGroupRow::~MetroPresetGroupRow()
{
    moveButton.removeMouseListener (this);
}

//==============================================================================
bool MetroPresetGroupRow::isCurrentGroup() const
{
    return groupIndex == AppState::getInstance()->config.current_met_group;
}

void MetroPresetGroupRow::updateState()
{
    auto& config = AppState::getInstance()->config;
    // The row can outlive its group, for instance right after a deletion, so the index is checked
    // and the old name is left standing.
    if (groupIndex >= 0 && groupIndex < (int)config.metronomeGroups.size())
        nameLabel.setText (config.metronomeGroups[(size_t)groupIndex].name, juce::dontSendNotification);
    const bool deleteSlot = showEditButtons && !selectionMode;
    // The mark has two meanings: in selection mode it shows the chosen rows, otherwise the current
    // group. It stays hidden while the delete button has its place.
    checkImage.setVisible (!deleteSlot && (selectionMode ? selected : isCurrentGroup()));
    repaint();
}

void MetroPresetGroupRow::updateLayout()
{
    const bool inEdit = editMode == metroPresetEditList;
    const bool deleteSlot = showEditButtons && !selectionMode;

    // Starts from an empty box; otherwise each call would add the same components again.
    groupRowBox = {};
    groupRowBox.flexDirection = juce::FlexBox::Direction::row;
    groupRowBox.alignItems = juce::FlexBox::AlignItems::center;
    if (deleteSlot)
    {
        groupRowBox.items.add (item (deleteButton, 36, 36));
        checkImage.setVisible (false);
    }
    else
        groupRowBox.items.add (item (checkImage, checkWidth, 16).withMaxHeight (checkHeight));
    groupRowBox.items.add (item (nameLabel, 100, 16, 1));
    if (inEdit)
        groupRowBox.items.add (item (moveButton, 40, 20));

    // Outside edit the delete slot stays empty: the button only shows in edit.
    deleteButton.setVisible (inEdit);
    moveButton.setVisible (inEdit);
}

void MetroPresetGroupRow::resized()
{
    groupRowBox.performLayout (getLocalBounds());
}

juce::Colour MetroPresetGroupRow::backgroundColour() const
{
    // The first match wins: a press covers the selection, and the selection covers the current
    // group's colour. In selection mode the current group is not marked.
    if (pressed)
        return juce::Colour (Colours::pressed);
    if (selected)
        return juce::Colour (Colours::selected);
    if (!selectionMode && isCurrentGroup())
        return juce::Colour (Colours::current);
    return juce::Colour (Colours::normal);
}

void MetroPresetGroupRow::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour());
}

//==============================================================================
juce::Point<int> MetroPresetGroupRow::inParent (const juce::MouseEvent& e) const
{
    // The position is measured in the parent because the row itself moves during a drag, and its
    // own coordinates would move along with the pointer. Without a parent, the row's position is
    // added by hand.
    if (auto* parent = getParentComponent())
        return e.getEventRelativeTo (parent).getPosition();
    return e.getEventRelativeTo (const_cast<MetroPresetGroupRow*> (this)).getPosition() + getPosition();
}

void MetroPresetGroupRow::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the handle arrive here because the row listens to its mouse events. They select
    // the row at once and begin a drag, without the pressed colour.
    if (e.eventComponent == &moveButton)
    {
        movedWithHandle = false;
        dragIndex = dragTargetIndex = groupIndex;
        handlePressPosition = inParent (e);
        listeners.call ([this] (Listener& l) { l.metroPresetGroupRowSelected (this); });
        return;
    }
    if (getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
    {
        pressed = true;
        repaint();
    }
}

void MetroPresetGroupRow::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent != &moveButton)
        return;
    movedWithHandle = true;
    const auto now = inParent (e);
    // The distance in row heights. At a height of 50, 30 pixels give 0.6, which is still 0 whole
    // rows and is reported as an offset; 60 pixels give 1.2, so the row moves by one. Truncation
    // treats upward drags the same way.
    const float offset = (float)(now.y - handlePressPosition.y) / (float)juce::jmax (1, getHeight());
    const int whole = (int)offset; // toward zero
    if (whole == 0)
    {
        const int index = dragIndex;
        listeners.call ([this, index, offset] (Listener& l)
                        { l.metroPresetGroupRowDraggingOffset (this, index, offset); });
        return;
    }
    // Below the list the target is the last group: a move always names a group.
    const int last = (int)AppState::getInstance()->config.metronomeGroups.size() - 1;
    const int target = juce::jmin (dragIndex + whole, last);
    // Nothing is reported above the first group, or when the limit has brought the target back to
    // the row's own place.
    if (target < 0 || target == dragIndex)
        return;
    const int from = dragIndex;
    dragTargetIndex = target;
    listeners.call ([this, from, target] (Listener& l) { l.metroPresetGroupRowMoved (this, from, target); });
    // The drag goes on from the new place: index and press position are reset, so the next offset
    // counts from here and the same move is not reported twice.
    dragIndex = target;
    handlePressPosition = now;
}

void MetroPresetGroupRow::mouseUp (const juce::MouseEvent& e)
{
    // A release inside the row selects it. After a drag that ends outside, a refresh is requested
    // instead, so that the listeners can put the shifted row back in line.
    if (getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
        listeners.call ([this] (Listener& l) { l.metroPresetGroupRowSelected (this); });
    else if (movedWithHandle)
        listeners.call ([this] (Listener& l) { l.metroPresetGroupRowRefreshAll (this); });
    movedWithHandle = false;
    pressed = false;
    repaint();
}

void MetroPresetGroupRow::buttonClicked (juce::Button* b)
{
    if (b != &deleteButton)
        return;
    // The group is gone before the listeners are told, so they already see the shorter list. From
    // here on groupIndex no longer names this row's group and must not be used to look it up.
    AppState::getInstance()->config.removeMetronomeGroup (groupIndex);
    listeners.call ([this] (Listener& l) { l.metroPresetGroupRowDeleted (this); });
}
