/*
 * Turns presses on one preset line into listener calls and paints the line's state. mouseDown
 * records where and on which preset a press began, mouseDrag tells viewport scrolling, swipes and
 * handle drags apart, and mouseUp reports a tap if none of these, nor a long press, has claimed
 * the press. Painting reads the group, the range and the metronome from AppState at that moment,
 * so a change there shows after the next repaint. updateLayout fills the flex boxes and resized
 * applies them, in that order. groupIndex must name an existing group before the row is painted,
 * moved by its handle or given a mode.
 */
#include "pages/presets/MetroPresetRow.h"

#include "engine/Metronome.h"
#include "state/AppState.h"
#include "widgets/LabelSpec.h"
#include "widgets/ResourceDrawings.h"

namespace
{
constexpr LabelSpec nameStyle{ "name", "", 18.0f, juce::Justification::centredLeft, 0xffe6e6e6, 0.6f };
constexpr LabelSpec meterStyle{ "meter", "", 15.0f, juce::Justification::centred, 0xff90cbe8, 0.3f };
constexpr LabelSpec tempoStyle{ "tempo", "", 18.0f, juce::Justification::centredBottom, 0xcccccccc, 0.3f };
constexpr LabelSpec durationStyle{ "duration", "", 13.0f, juce::Justification::centredTop, 0xb2cccc99, 0.3f };
constexpr LabelSpec barStyle{ "bar", "", 13.0f, juce::Justification::centred, 0xb2cccccc, 0.3f };
constexpr LabelSpec droneStyle{ "drone", "", 13.0f, juce::Justification::centredLeft, 0xaa8aec9c, 0.3f };

constexpr juce::uint32 delBackground = 0xffff0000;
constexpr juce::uint32 progressBackground = 0x1abfbfbf, progressForeground = 0xff52ca61;
constexpr float editAlpha = 0.7f, gripAlpha = 0.3f;
constexpr int progressHeight = 2;
constexpr int droneIconX = 4, droneIconWidth = 16, droneSpacer = 20;

juce::FlexItem item (juce::Component& c, float w, float h, float grow = 0.0f)
{
    return juce::FlexItem (c).withMinWidth (w).withMinHeight (h).withFlex (grow);
}
} // namespace

MetroPresetRow::MetroPresetRow()
    : droneIcon (ResourceDrawings::create ("drone.svg"))
    , editButton ("editButton", juce::DrawableButton::ImageFitted)
    , delButton ("delButton", juce::DrawableButton::ImageOnButtonBackground)
    , moveButton ("moveButton", juce::DrawableButton::ImageFitted)
    , editIcon (ResourceDrawings::create ("preset_edit.svg"))
    , delIcon (ResourceDrawings::create ("close-cross.svg"))
    , gripIcon (ResourceDrawings::create ("preset_grip.svg"))
{
    nameStyle.applyTo (nameLabel);
    meterStyle.applyTo (meterLabel);
    tempoStyle.applyTo (tempoLabel);
    durationStyle.applyTo (durationLabel);
    barStyle.applyTo (barLabel);
    droneStyle.applyTo (droneLabel);
    subdivImage.setImagePlacement (juce::RectanglePlacement::centred);
    subdivImage.setInterceptsMouseClicks (false, false);

    editButton.setImages (editIcon.get());
    editButton.setAlpha (editAlpha);
    delButton.setImages (delIcon.get());
    // An image on the button background draws with the text button's colours.
    delButton.setColour (juce::TextButton::buttonColourId, juce::Colour (delBackground));
    // Both toggle states get the same colour, so the button looks alike in either.
    delButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (delBackground));
    moveButton.setImages (gripIcon.get());
    moveButton.setAlpha (gripAlpha);
    // The handle's presses and drags are the row's: it reorders, it is no click.
    moveButton.addMouseListener (this, false);
    // A drag that starts on the handle must not scroll the viewport, so the flag stays on here,
    // while the row itself sets its own flag only during a swipe.
    moveButton.setViewportIgnoreDragFlag (true);
    for (auto* b : { &editButton, &delButton, &moveButton })
        b->addListener (this);

    // Without the drawing the row works on with no icon. The icon is added hidden, and resized
    // places it whether it is shown or not.
    if (droneIcon != nullptr)
    {
        droneIcon->setInterceptsMouseClicks (false, false);
        addChildComponent (*droneIcon);
    }
    progressBar.setPercentageDisplay (false);
    progressBar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (progressBackground));
    progressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (progressForeground));
    progressBar.setInterceptsMouseClicks (false, false);
    // Added before the labels and buttons, so it lies behind them. It reads the progress member by
    // reference, which is why that member is declared ahead of it.
    addAndMakeVisible (progressBar);

    for (juce::Component* c :
         std::initializer_list<juce::Component*>{ &meterLabel, &nameLabel, &tempoLabel, &durationLabel, &barLabel,
                                                  &droneLabel, &subdivImage, &editButton, &delButton, &moveButton })
        addAndMakeVisible (c);
    updateLayout();
}

MetroPresetRow::~MetroPresetRow()
{
    moveButton.removeMouseListener (this);
}

//==============================================================================
void MetroPresetRow::setEditMode (MetroPresetEditMode mode)
{
    editMode = mode;
    auto& group = *AppState::getInstance()->config.getMetronomeGroup (groupIndex);
    if (presetIndex < 0)
        group.defaultPreset.editMode = mode;
    else if (presetIndex < group.getNumPresets())
        group.presets[(size_t)presetIndex].editMode = mode;
    // updateLayout changes which buttons the row box holds. The row's size stays the same, so
    // resized has to be called here to move them into place.
    updateLayout();
    resized();
}

// The outer flex items point to the nested boxes instead of copying them, so those boxes are
// members and must live as long as rowBox. Each box is emptied before it is filled, or a second
// call would add its items twice.
void MetroPresetRow::updateLayout()
{
    const bool listEdit = editMode != metroPresetEditNormal;
    delButton.setVisible (listEdit);
    moveButton.setVisible (listEdit);
    editButton.setVisible (!listEdit && showEditButton);

    infoBox = {};
    infoBox.flexDirection = juce::FlexBox::Direction::column;
    infoBox.items.add (item (tempoLabel, 60, 18, 1).withMargin (1));
    infoBox.items.add (item (barLabel, 60, 13, 1).withMargin ({ 2, 0, 2, 0 }));
    infoBox.items.add (item (durationLabel, 60, 13, 1));

    droneBox = {};
    droneBox.flexDirection = juce::FlexBox::Direction::row;
    droneBox.items.add (juce::FlexItem().withMinWidth (droneSpacer).withMinHeight (18));
    droneBox.items.add (item (droneLabel, 40, 18, 1));

    titleBox = {};
    titleBox.flexDirection = juce::FlexBox::Direction::column;
    titleBox.items.add (item (nameLabel, 12, 18, 1));
    titleBox.items.add (juce::FlexItem (droneBox).withMinWidth (12).withMinHeight (18).withFlex (1));

    imageBox = {};
    imageBox.flexDirection = juce::FlexBox::Direction::column;
    imageBox.items.add (item (meterLabel, 12, 12, 1));
    imageBox.items.add (item (subdivImage, 12, 12, 1));

    rowBox = {};
    rowBox.flexDirection = juce::FlexBox::Direction::row;
    if (listEdit)
        rowBox.items.add (item (delButton, 40, 20).withMargin (2));
    // Title and image share the spare width 2 to 1, while the info column keeps its 66. With the
    // edit button shown, minimums and margins take 254, so a row 314 wide has 60 to spare: the
    // title grows from 64 to 104 and the image from 80 to 100.
    rowBox.items.add (juce::FlexItem (titleBox).withMinWidth (64).withMinHeight (35).withFlex (2).withMargin (1));
    rowBox.items.add (juce::FlexItem (infoBox).withMinWidth (66).withMinHeight (20).withMargin (1));
    rowBox.items.add (juce::FlexItem (imageBox).withMinWidth (80).withMinHeight (24).withFlex (1).withMargin (1));
    if (listEdit)
        rowBox.items.add (item (moveButton, 36, 36).withMargin (2));
    else if (showEditButton)
        rowBox.items.add (item (editButton, 34, 36).withMargin (2));
}

void MetroPresetRow::resized()
{
    rowBox.performLayout (getLocalBounds());
    progressBar.setBounds (0, 0, getWidth(), progressHeight);
    // Has to follow performLayout, because the place is taken from the drone label. With the label
    // at x 60 the icon starts at 60 - 20 + 4 - 1 = 43 and ends at 59, just before the text.
    if (droneIcon != nullptr)
        droneIcon->setTransformToFit (
            // In the spacer before the drone notes (after the delete button in list edit).
            juce::Rectangle<int> (droneLabel.getX() - droneSpacer + droneIconX - 1, droneLabel.getY(), droneIconWidth,
                                  droneLabel.getHeight())
                .toFloat(),
            juce::RectanglePlacement::centred);
}

//==============================================================================
bool MetroPresetRow::isInRange() const
{
    // A negative rangeStart means no range, and a negative rangeEnd leaves the range open to the
    // last preset. Start 2 and end 4 take in presets 2, 3 and 4; start 2 and end -1 take in
    // everything from 2 on. The default preset's negative index is in no range.
    auto& config = AppState::getInstance()->config;
    const auto& group = *config.getMetronomeGroup (groupIndex);
    return config.metroAutoAdvance && group.rangeStart >= 0 && group.rangeStart <= presetIndex &&
           (group.rangeEnd < 0 || group.rangeEnd >= presetIndex);
}

// Not const, because it also shows or hides the progress bar to match the playing state. The
// pressed colour comes first, then the current preset, then the others.
juce::Colour MetroPresetRow::backgroundColour()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    const auto& group = *config.getMetronomeGroup (groupIndex);
    const bool inRange = isInRange();
    // The half of the flash in which the row swaps looks: the current row takes the normal colour,
    // another row takes the current one.
    const bool dark = flashing && !flashPhase;

    auto hideProgress = [this]
    {
        if (progressBar.isVisible())
            progressBar.setVisible (false);
        // Reset so that the bar does not reappear with the fill of an earlier run.
        progress = 0.0;
    };

    // dragIndex holds the preset pressed. If the row is refilled with another preset during the
    // press, the mark is dropped. This return leaves the progress bar as it was.
    if (pressed && dragIndex == presetIndex)
        return juce::Colour (Colours::pressed);
    if (groupIndex == config.current_met_group && presetIndex == group.currentPresetIndex)
    {
        // A missing metronome counts as stopped.
        const bool running = state.metronome != nullptr && state.metronome->running.load();
        if (running && config.metroAutoAdvance)
        {
            if (!progressBar.isVisible())
                progressBar.setVisible (true);
        }
        else
            hideProgress();
        if (editMode != metroPresetEditNormal)
            return juce::Colour (Colours::currentInListEdit);
        if (dark)
            return juce::Colour (Colours::normal);
        return juce::Colour (inRange ? Colours::currentInRange : Colours::current);
    }
    hideProgress();
    if (dark)
        return juce::Colour (inRange ? Colours::currentInRange : Colours::current);
    return juce::Colour (inRange ? Colours::inRange : Colours::normal);
}

void MetroPresetRow::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour());
}

//==============================================================================
int MetroPresetRow::swipeDistance() const
{
    // A row 60 wide gives 12, raised to 15; 200 gives 40; 400 gives 80, cut to 50.
    return juce::jlimit (minSwipe, maxSwipe, getWidth() / 5);
}

// A swipe or a reorder can move the row under the pointer, which would shift positions measured in
// the row itself. The parent's coordinates do not move with it.
juce::Point<int> MetroPresetRow::inParent (const juce::MouseEvent& e) const
{
    if (auto* parent = getParentComponent())
        return e.getEventRelativeTo (parent).getPosition();
    return e.getPosition() + getPosition();
}

bool MetroPresetRow::viewportDragScrolling() const
{
    const auto* viewport = findParentComponentOfClass<juce::Viewport>();
    return viewport != nullptr && viewport->isCurrentlyScrollingOnDrag();
}

void MetroPresetRow::mouseDown (const juce::MouseEvent& e)
{
    // Handle events arrive through the mouse listener. They select the preset at once and return
    // before the long-press timer starts, so holding the handle is no long press.
    if (e.eventComponent == &moveButton)
    {
        movedWithHandle = false;
        dragIndex = presetIndex;
        handlePressPosition = inParent (e);
        listeners.call ([this] (Listener& l) { l.metroPresetRowSelected (this); });
        return;
    }
    viewportScrolling = false;
    const auto local = e.getEventRelativeTo (this).getPosition();
    if (getLocalBounds().contains (local))
    {
        pressed = true;
        longPressed = swipeHandled = horizontalDrag = false;
        dragIndex = presetIndex;
        boundsAtPress = getBounds();
        // The viewport may scroll until the drag has proved to be horizontal.
        setViewportIgnoreDragFlag (false);
        startTimer (longPressTimer, longPressMs);
    }
}

void MetroPresetRow::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent == &moveButton)
    {
        movedWithHandle = true;
        const auto now = inParent (e);
        const float rowHeight = (float)juce::jmax (1, getHeight());
        const float offset = (float)(now.y - handlePressPosition.y) / rowHeight;
        // With rows 50 high, 49 px gives 0.98 and so 0 whole rows, reported only as an offset; 120
        // px gives 2.4 and moves two rows; -60 px gives -1.2 and moves one row up.
        const int whole = (int)offset; // toward zero
        if (whole == 0)
        {
            // Copied, so that listeners called one after another get the same index even if one of
            // them changes the row.
            const int index = dragIndex;
            listeners.call ([this, index, offset] (Listener& l)
                            { l.metroPresetRowDraggingOffset (this, index, offset); });
            return;
        }
        // Past the last row the target is the last preset: a move names a preset.
        const int last = AppState::getInstance()->config.getMetronomeGroup (groupIndex)->getNumPresets() - 1;
        // Only the upper end is cut here: from preset 3 of five, four rows down gives 4, not 7.
        // Above the first preset the target turns negative, and the test below skips the move.
        const int target = juce::jmin (dragIndex + whole, last);
        dragTargetIndex = target;
        if (target >= 0 && target != dragIndex)
        {
            const int from = dragIndex;
            listeners.call ([this, from, target] (Listener& l) { l.metroPresetRowMoved (this, from, target); });
            // The drag goes on from the new place: later distances count from the pointer's
            // present position, so the next move takes another full row height.
            dragIndex = target;
            handlePressPosition = now;
        }
        return;
    }

    if (viewportDragScrolling())
    {
        // Remembered until the next press on the row, so that the release after a scroll is not
        // taken for a tap.
        viewportScrolling = true;
        return;
    }
    const auto now = inParent (e);
    const auto start = now - e.getOffsetFromDragStart();
    const int travel = now.x - start.x;
    if (!horizontalDrag)
    {
        if (std::abs (travel) >= horizontalStart)
        {
            // From here on the press is a swipe: no long press may fire and the viewport must not
            // scroll along. Movement is counted from this point, so the row does not jump by the 6
            // px already travelled.
            horizontalDrag = true;
            stopTimer (longPressTimer);
            setViewportIgnoreDragFlag (true);
            swipeStart = now;
        }
    }
    else
    {
        const int limit = swipeDistance();
        // The row follows the finger sideways by at most the swipe distance; its vertical place is
        // left alone.
        setTopLeftPosition (boundsAtPress.getX() + juce::jlimit (-limit, limit, now.x - swipeStart.x), getY());
    }
    // Measured from the press, not from swipeStart, and in either direction. In a row 200 wide the
    // swipe is reported once, when the travel reaches 40.
    if (!swipeHandled && std::abs (travel) >= swipeDistance())
    {
        swipeHandled = true;
        listeners.call ([this] (Listener& l) { l.metroPresetRowSwiped (this); });
    }
}

void MetroPresetRow::mouseUp (const juce::MouseEvent& e)
{
    stopTimer (longPressTimer);
    setViewportIgnoreDragFlag (false);
    // The sideways shift was only feedback, so the row returns to where the press found it.
    if (horizontalDrag)
        setBounds (boundsAtPress);

    const auto local = e.getEventRelativeTo (this).getPosition();
    if (!getLocalBounds().contains (local))
    {
        if (movedWithHandle)
            listeners.call ([this] (Listener& l) { l.metroPresetRowRefreshAll (this); });
    }
    else if (e.eventComponent != &moveButton && !longPressed && !viewportScrolling && !swipeHandled)
    {
        // The second release of a double tap reports the selection again and then the edit, so
        // listeners see the preset selected before it is opened. The handle is left out above
        // because it selected on press.
        listeners.call ([this] (Listener& l) { l.metroPresetRowSelected (this); });
        if (e.getNumberOfClicks() == 2)
            listeners.call ([this] (Listener& l) { l.metroPresetRowEditSelected (this); });
    }
    pressed = longPressed = false;
    repaint();
}

void MetroPresetRow::buttonClicked (juce::Button* b)
{
    // The move handle also has the row as its button listener, but a plain click on it matches
    // neither branch and does nothing.
    if (b == &editButton)
        listeners.call ([this] (Listener& l) { l.metroPresetRowEditSelected (this); });
    else if (b == &delButton)
        listeners.call ([this] (Listener& l) { l.metroPresetRowDeleted (this); });
}

//==============================================================================
bool MetroPresetRow::pendingChangeTo (int index) const
{
    auto& state = *AppState::getInstance();
    const auto* m = state.metronome;
    if (m == nullptr || !state.config.metroAutoAdvance || !m->running.load())
        return false;
    // Either the flag or differing indices count as a pending change. With current 1 and next 3,
    // only index 3 gives true; with both at 2, index 2 gives true only while the flag is set.
    const bool pending =
        m->sequenceChangePending.load() || m->nextSequenceIndex.load() != m->currentSequenceIndex.load();
    return pending && index == m->nextSequenceIndex.load();
}

void MetroPresetRow::startFlashing()
{
    // Starting again would reset the timer, and calls closer together than 300 ms would then keep
    // the phase from ever changing.
    if (flashing)
        return;
    flashing = true;
    // Begins with the swapped colour, so the flash is visible at the first repaint and not one
    // tick later.
    flashPhase = false;
    startTimer (flashTimer, flashMs);
    repaint();
}

void MetroPresetRow::stopFlashing()
{
    // Lets callers stop a row that is not flashing without causing a repaint.
    if (!flashing && !isTimerRunning (flashTimer))
        return;
    stopTimer (flashTimer);
    flashing = false;
    repaint();
}

void MetroPresetRow::timerCallback (int timerId)
{
    if (timerId == longPressTimer)
    {
        // The timer repeats until stopped, but a press may give only one long press.
        stopTimer (longPressTimer);
        if (pressed && !horizontalDrag && !viewportDragScrolling())
        {
            // Tells mouseUp that this press is used up, so no selection follows on release.
            longPressed = true;
            listeners.call ([this] (Listener& l) { l.metroPresetRowLongPressed (this); });
        }
    }
    else if (timerId == flashTimer)
    {
        // Flashing ends by itself once the change has happened, another preset is next, or playing
        // or auto-advance stops.
        if (!pendingChangeTo (presetIndex))
        {
            stopFlashing();
            return;
        }
        flashPhase = !flashPhase;
        repaint();
    }
}
