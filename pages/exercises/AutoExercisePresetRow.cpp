/*
 * Shows one preset as a row and turns mouse input into listener calls: tap, double click, long
 * press, reorder by the handle, and delete. The handle's events arrive through the row's own mouse
 * methods, which tell the two apart by eventComponent. A press on the row starts a long-press
 * timer, while a press on the handle starts a drag measured in row heights. The row changes no
 * preset data itself; listeners do the moving and deleting. Colours and tick follow the edit mode,
 * the select mode and the current preset in AppState.
 */
#include "pages/exercises/AutoExercisePresetRow.h"

#include "model/DroneSequencePresetGroup.h"
#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

namespace
{
constexpr float nameFont = 18.0f, nameMinimumScale = 0.6f;
// The tick is drawn at this size and only ever scaled down into its slot.
constexpr int tickWidth = 28, tickHeight = 21;

juce::FlexItem item (juce::Component& c, float w, float h, float grow = 0.0f)
{
    return juce::FlexItem (c).withMinWidth (w).withMinHeight (h).withFlex (grow);
}
} // namespace

AutoExercisePresetRow::AutoExercisePresetRow()
    : delButton ("delButton", juce::DrawableButton::ImageFitted)
    , moveButton ("moveButton", juce::DrawableButton::ImageFitted)
    , delIcon (ResourceDrawings::create ("close-cross.svg"))
    , gripIcon (ResourceDrawings::create ("exercise_row_grip.svg"))
{
    nameLabel.setFont (juce::Font (nameFont));
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setMinimumHorizontalScale (nameMinimumScale);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (Colours::name));
    // Clicks pass through the label and the tick, so the row receives them.
    nameLabel.setInterceptsMouseClicks (false, false);

    checkmark.setImage (ResourceDrawings::getImage ("exercise_tick.svg", tickWidth, tickHeight));
    checkmark.setImagePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    checkmark.setInterceptsMouseClicks (false, false);

    delButton.setImages (delIcon.get());
    delButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colour (Colours::deleteBackground));
    delButton.addListener (this);
    moveButton.setImages (gripIcon.get());
    // The handle's presses and drags are the row's (it reorders), and the list must
    // not scroll under them.
    moveButton.addMouseListener (this, false);
    moveButton.setViewportIgnoreDragFlag (true);

    addAndMakeVisible (nameLabel);
    addChildComponent (checkmark);
    addChildComponent (delButton);
    addChildComponent (moveButton);
    updateLayout();
}

AutoExercisePresetRow::~AutoExercisePresetRow()
{
    // Done in the destructor's body, while the handle still exists.
    moveButton.removeMouseListener (this);
}

//==============================================================================
bool AutoExercisePresetRow::isCurrentRow() const
{
    auto& config = AppState::getInstance()->config;
    // The group is looked up only if it is the current one, as the first comparison ends the test
    // otherwise.
    return groupIndex == config.current_seq_group && index == config.getDroneSeqGroup (groupIndex)->currentPresetIndex;
}

juce::Colour AutoExercisePresetRow::nameColour() const
{
    // In select mode the marked colour follows the selection alone, so the current preset gets no
    // colour of its own.
    if (selectMode)
        return juce::Colour (selected ? Colours::nameMarked : Colours::nameUnselected);
    return juce::Colour (isCurrentRow() ? Colours::nameMarked : Colours::name);
}

juce::Colour AutoExercisePresetRow::backgroundColour() const
{
    // The index must still be the one pressed. If the row is given another index while held, the
    // pressed colour goes.
    if (pressed && index == dragIndex)
        return juce::Colour (Colours::pressed);
    if (selectMode)
        return juce::Colour (selected ? Colours::selected : Colours::normal);
    // List editing hides the tick, so the current preset is marked by its background instead.
    if (editMode == metroPresetEditList && isCurrentRow())
        return juce::Colour (Colours::currentInListEdit);
    return juce::Colour (Colours::normal);
}

void AutoExercisePresetRow::updateState()
{
    const bool marked = selectMode ? selected : isCurrentRow();
    // The tick shows only in the normal edit mode. The name's text is not set here, just its
    // colour.
    checkmark.setVisible (marked && editMode == metroPresetEditNormal);
    const auto colour = nameColour();
    if (nameLabel.findColour (juce::Label::textColourId) != colour)
        nameLabel.setColour (juce::Label::textColourId, colour);
    repaint();
}

// updateLayout() only refills the boxes, and a change of mode leaves the row's size as it was, so
// resized() is called directly to move the children. On the way back to normal mode the tick stays
// hidden until updateState() runs.
void AutoExercisePresetRow::setEditMode (MetroPresetEditMode mode)
{
    editMode = mode;
    updateLayout();
    resized();
}

void AutoExercisePresetRow::updateLayout()
{
    const bool listEdit = editMode == metroPresetEditList;
    delButton.setVisible (listEdit);
    moveButton.setVisible (listEdit);
    if (listEdit)
        checkmark.setVisible (false);

    // rowBox refers to this box by address, so it has to be a member that outlives updateLayout().
    nameBox = {};
    nameBox.items.add (item (nameLabel, 64, 35, 1));

    rowBox = {};
    rowBox.flexDirection = juce::FlexBox::Direction::row;
    if (listEdit)
        rowBox.items.add (item (delButton, 40, 20).withMargin (2));
    else
        rowBox.items.add (item (checkmark, 32, 16)
                              .withMaxHeight (24)
                              .withAlignSelf (juce::FlexItem::AlignSelf::center)
                              .withMargin (2));
    // The only growing item. In a row 320 wide it gets 320 - 44 - 40 - 2 = 234 between the delete
    // button and the handle, or 320 - 36 - 2 = 282 beside the tick, whose slot stays reserved
    // while it is hidden.
    rowBox.items.add (juce::FlexItem (nameBox).withMinWidth (64).withMinHeight (35).withFlex (2).withMargin (1));
    if (listEdit)
        rowBox.items.add (item (moveButton, 36, 36).withMargin (2));
}

void AutoExercisePresetRow::resized()
{
    rowBox.performLayout (getLocalBounds());
}

void AutoExercisePresetRow::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour());
}

//==============================================================================
juce::Point<int> AutoExercisePresetRow::inParent (const juce::MouseEvent& e)
{
    // Drags are measured in the parent's coordinates because the row itself may move under the
    // pointer. Without a parent, adding the row's position gives the same kind of point.
    if (auto* parent = getParentComponent())
        return e.getEventRelativeTo (parent).getPosition();
    return e.getEventRelativeTo (this).getPosition() + getPosition();
}

bool AutoExercisePresetRow::viewportDragScrolling() const
{
    const auto* viewport = findParentComponentOfClass<juce::Viewport>();
    return viewport != nullptr && viewport->isCurrentlyScrollingOnDrag();
}

void AutoExercisePresetRow::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &moveButton)
    {
        // Starts a drag: the pointer's place and the index become the base for the next step. The
        // long-press timer is not started here, so holding the handle never counts as a long
        // press.
        dragged = false;
        dragIndex = index;
        boundsAtStep = getBounds();
        pointerAtStep = inParent (e);
        listeners.call ([this] (Listener& l) { l.aecPresetRowSelected (this); });
        return;
    }
    viewportScrolling = false;
    if (getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
    {
        pressed = true;
        longPressed = false;
        // A plain press shows the pressed colour too.
        dragIndex = index;
        // The timer runs until the release or its first callback, whichever comes first.
        startTimer (longPressTimer, longPressMs);
        repaint();
    }
}

void AutoExercisePresetRow::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent == &moveButton)
    {
        const auto now = inParent (e);
        // The distance from the last step in row heights. With rows 40 high, 25 pixels down gives
        // 0.625 and reports an offset; 50 gives 1.25 and moves the preset by one. jmax avoids
        // dividing by zero while the row has no height.
        const float offset = (float)(now.y - pointerAtStep.y) / (float)juce::jmax (1, getHeight());
        const int whole = (int)offset; // toward zero
        dragged = true;
        if (whole == 0)
        {
            const int at = dragIndex;
            listeners.call ([this, at, offset] (Listener& l) { l.aecPresetRowDraggingOffset (this, at, offset); });
            return;
        }
        // No upper bound here: the editor ignores a move from past the end.
        const int target = dragIndex + whole;
        // Above the first place nothing is sent and the base stays put, so dragging back down
        // continues from the same point.
        if (target >= 0)
        {
            const int from = dragIndex;
            listeners.call ([this, from, target] (Listener& l) { l.aecPresetRowMoved (this, from, target); });
            // After a move the pointer's present place is the new base, so the next step again
            // needs a full row height.
            dragIndex = target;
            boundsAtStep = getBounds();
            pointerAtStep = now;
        }
        return;
    }
    // Once set, this stays set until the next press on the row, so a scroll that has stopped
    // before the release still does not count as a tap.
    if (viewportDragScrolling())
        viewportScrolling = true;
}

void AutoExercisePresetRow::mouseUp (const juce::MouseEvent& e)
{
    stopTimer (longPressTimer);
    // The release is measured from the component pressed (the row or its handle).
    if (!getLocalBounds().withZeroOrigin().contains (e.getPosition()))
    {
        if (dragged)
            listeners.call ([this] (Listener& l) { l.aecPresetRowRefreshAll (this); });
    }
    else if (!longPressed && !viewportScrolling)
    {
        // A double click reaches listeners as a selection for each release, then the edit call.
        // The row's members are used afterwards, so a listener must not delete the row here.
        listeners.call ([this] (Listener& l) { l.aecPresetRowSelected (this); });
        if (e.getNumberOfClicks() == 2)
            listeners.call ([this] (Listener& l) { l.aecPresetRowEditSelected (this); });
    }
    pressed = longPressed = false;
    repaint();
}

void AutoExercisePresetRow::timerCallback (int timerId)
{
    if (timerId != longPressTimer)
        return;
    // Stopping the timer makes it fire once per press. longPressed then keeps the release from
    // also counting as a tap, and a list being scrolled by the drag gets no long press.
    stopTimer (longPressTimer);
    if (pressed && !viewportDragScrolling())
    {
        longPressed = true;
        listeners.call ([this] (Listener& l) { l.aecPresetRowLongPressed (this); });
    }
}

void AutoExercisePresetRow::buttonClicked (juce::Button* b)
{
    if (b == &delButton)
        listeners.call ([this] (Listener& l) { l.aecPresetRowDeleted (this); });
}
