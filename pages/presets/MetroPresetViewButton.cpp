/*
 * Turns mouse and timer events on one preset button into gestures and reports them to its
 * listeners. A left press resets the gesture flags and starts a repeating check for a long press;
 * dragging can turn the press into a lift and then a swipe; the release puts the button back and
 * may toggle the preset's drone. The flags outlive the release, because the click and the drone
 * toggle that follow read them to ignore a press already used. Layout and progress bar depend on
 * the label texts, the toggle state and the auto advance setting.
 */
#include "pages/presets/MetroPresetViewButton.h"

#include "controller/ActionBridge.h"
#include "state/AppState.h"
#include "widgets/LabelSpec.h"
#include "widgets/MVXLookAndFeel.h"

#include <cmath>

namespace
{
constexpr LabelSpec nameStyle{ "name", "", 15.0f, juce::Justification::centred, 0xb2cccccc, 0.5f };
constexpr LabelSpec meterStyle{ "meter", "", 15.0f, juce::Justification::centred, 0xe6cccccc, 0.3f };
constexpr LabelSpec tempoStyle{ "tempo", "", 12.0f, juce::Justification::centred, 0xb2cccccc, 0.3f };
constexpr LabelSpec lengthStyle{ "length", "", 11.0f, juce::Justification::centredRight, 0xb2d9d980, 0.3f };
constexpr LabelSpec droneStyle{ "drone", "", 11.0f, juce::Justification::centredLeft, 0xb280f280, 0.3f };

constexpr juce::uint32 progressBackground = 0x1abfbfbf, progressForeground = 0xff52ca61;

/** Column layout: fonts and minimum heights in pixels. */
struct Layout
{
    // With a name the minimum heights add up to 2 + 14 + 12 + 12 + 2 = 42 and the name takes the
    // spare height; without one they add up to 32 and the meter grows, in a larger font.
    static constexpr float edgeGap = 2.0f, minWidth = 12.0f;
    static constexpr float namedNameHeight = 14.0f, unnamedNameHeight = 4.0f, meterHeight = 12.0f;
    static constexpr float namedMeterFont = 12.0f, unnamedMeterFont = 15.0f;
    static constexpr float rowHeight = 12.0f, sideLabelWidth = 22.0f;
    static constexpr int progressX = 6, progressY = 1, progressHeight = 2;
};

/** A drone's level falls 1.5 dB for each note beyond the first, so chords sound
    about as loud as single notes. */
constexpr float chordStepDb = -1.5f;
// A volume of zero has no logarithm, so it gets the first level, which lies below the second and
// therefore ends up as velocity 0.
constexpr float silentDb = -160.0f, audibleFromDb = -100.0f;
constexpr int droneMaxVoices = 29;

bool autoAdvanceOn()
{
    return AppState::getInstance()->config.metroAutoAdvance;
}

bool inDronePlayMode()
{
    return AppState::getInstance()->config.metro_drone_button_mode == 2;
}
} // namespace

MetroPresetViewButton::MetroPresetViewButton()
    : KavoTextButton (juce::String())
{
    clock = [] { return juce::Time::getMillisecondCounter() / 1000.0; };

    nameStyle.applyTo (nameLabel);
    meterStyle.applyTo (meterLabel);
    tempoStyle.applyTo (tempoLabel);
    lengthStyle.applyTo (lengthLabel);
    droneStyle.applyTo (droneLabel);
    // The labels let every press through to the button.
    for (auto* label : { &nameLabel, &meterLabel, &tempoLabel, &lengthLabel, &droneLabel })
    {
        label->setBorderSize ({ 0, 1, 0, 1 });
        addAndMakeVisible (*label);
    }

    progressBar.setPercentageDisplay (false);
    progressBar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (progressBackground));
    progressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (progressForeground));
    progressBar.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (progressBar);

    setColour (juce::TextButton::buttonColourId, juce::Colour (normalColour));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (onColour));
    setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    setColour (KavoTextButton::outlineColourId, juce::Colours::transparentBlack);

    // A pop-up click reports the same event as a held press, so listeners need only one handler
    // for both.
    onPopupClick = [this]
    { listeners.call ([this] (MetroPresetViewButtonListener& l) { l.metroButtonLongPressed (this); }); };
}

MetroPresetViewButton::~MetroPresetViewButton()
{
    stopTimer (longPressCheckTimer);
    stopTimer (pendingFlashTimer);
}

//==============================================================================
namespace
{
/** Only a plain left press takes part in the gestures: right-button and Ctrl
    presses are the kit's pop-up clicks. */
bool isGesturePress (const juce::MouseEvent& e)
{
    return e.mods.isLeftButtonDown() && !e.mods.isCtrlDown() && !e.mods.isPopupMenu();
}
} // namespace

bool MetroPresetViewButton::isRowScrollingOnDrag() const
{
    const auto* viewport = findParentComponentOfClass<juce::Viewport>();
    return viewport != nullptr && viewport->isCurrentlyScrollingOnDrag();
}

void MetroPresetViewButton::mouseDown (const juce::MouseEvent& e)
{
    // The base class sees every press, pop-up clicks included; only the gesture state below is
    // limited to plain left presses.
    KavoTextButton::mouseDown (e);
    if (!isGesturePress (e))
        return;

    pressTime = clock();
    // Cleared here and not at release, since clicked() and toggleDrone() still need them after the
    // button is up.
    longPressed = swiped = lifted = false;
    pressBounds = getBounds();
    setViewportIgnoreDragFlag (false);
    // Only in drone play mode does a click flip the toggle state by itself. Set on each press,
    // because the mode can change between presses.
    setClickingTogglesState (inDronePlayMode());
    startTimer (longPressCheckTimer, longPressCheckMs);
}

void MetroPresetViewButton::mouseDrag (const juce::MouseEvent& e)
{
    if (!isGesturePress (e))
    {
        KavoTextButton::mouseDrag (e);
        return;
    }
    if (isRowScrollingOnDrag())
        return;

    auto* parent = getParentComponent();
    // The lift is measured in the parent's coordinates: the button moves with the pointer, so
    // positions relative to the button itself would shift with every step.
    const auto inParent = parent != nullptr ? e.getEventRelativeTo (parent) : e;
    const int dy = juce::roundToInt (inParent.position.y - inParent.mouseDownPosition.y);

    if (!lifted)
    {
        if (std::abs (dy) < liftDistance)
            KavoTextButton::mouseDrag (e);
        else
        {
            // From here the press is a lift: the row must not scroll, and the
            // button follows the pointer up or down.
            lifted = true;
            stopTimer (longPressCheckTimer);
            setViewportIgnoreDragFlag (true);
            // The offset counts from here and not from the press, so the button does not jump by
            // the 6 pixels already travelled. Pressed at y 30 and lifted at 36, it has moved 4
            // when the pointer is at 40.
            liftStart = inParent.getPosition();
        }
    }
    else
    {
        // The button stops 22 pixels from its place, however far the pointer goes.
        const int offset = juce::jlimit (-maxLiftOffset, maxLiftOffset, inParent.getPosition().y - liftStart.y);
        setBounds (pressBounds.withY (pressBounds.getY() + offset));
    }

    // Measured from the press, not from the lift. One fast event of 23 pixels or more can
    // therefore both lift and swipe; the flag keeps it to one report per press.
    if (!swiped && std::abs (dy) >= swipeDistance)
    {
        swiped = true;
        listeners.call ([this] (MetroPresetViewButtonListener& l) { l.metroButtonSwiped (this); });
    }
}

void MetroPresetViewButton::mouseUp (const juce::MouseEvent& e)
{
    // The release still carries the button that was down.
    const bool gesture = isGesturePress (e);
    stopTimer (longPressCheckTimer);
    setViewportIgnoreDragFlag (false);
    if (lifted)
        setBounds (pressBounds);

    // The base class delivers the click here, and a click handler may delete this button. No
    // member may be touched afterwards until the pointer has been checked.
    juce::Component::SafePointer<MetroPresetViewButton> alive (this);
    KavoTextButton::mouseUp (e);
    if (alive == nullptr || !gesture)
        return;
    toggleDrone (true);
}

void MetroPresetViewButton::mouseDoubleClick (const juce::MouseEvent&)
{
    listeners.call ([this] (MetroPresetViewButtonListener& l) { l.metroButtonDoubleTapped (this); });
}

void MetroPresetViewButton::clicked (const juce::ModifierKeys& mods)
{
    // A press already taken as a long press or a swipe is no tap as well: its click
    // would undo what the gesture chose (a swipe's one-preset range, say).
    const bool popup = mods.isRightButtonDown() || mods.isCtrlDown() || mods.isMiddleButtonDown();
    // Pop-up clicks are let through because the flags may still be set from an earlier left press.
    if (!popup && (longPressed || swiped))
        return;
    KavoTextButton::clicked (mods);
}

void MetroPresetViewButton::timerCallback (int timerId)
{
    if (timerId == longPressCheckTimer)
    {
        // A press that starts a drag-scroll of the row is no long press.
        if (const auto* viewport = findParentComponentOfClass<juce::Viewport>();
            viewport != nullptr && viewport->getScrollOnDragMode() == juce::Viewport::ScrollOnDragMode::all)
        {
            const auto* viewed = viewport->getViewedComponent();
            const bool canScroll = viewed != nullptr && !viewport->getLocalBounds().contains (viewed->getBounds());
            // The timer keeps running, so the press is checked again 100 ms later.
            if (canScroll && viewport->isCurrentlyScrollingOnDrag())
                return;
        }
        // Checked in steps of 100 ms, so the report comes at the first check past 0.8 s, not
        // exactly then.
        if (clock() - pressTime > longPressSeconds)
        {
            stopTimer (longPressCheckTimer);
            // Set before the listeners are called, so that the release that follows is not taken
            // as a tap.
            longPressed = true;
            listeners.call ([this] (MetroPresetViewButtonListener& l) { l.metroButtonLongPressed (this); });
        }
    }
    else if (timerId == pendingFlashTimer)
    {
        flashOn = !flashOn;
        setToggleState (flashOn, juce::dontSendNotification);
    }
    else
        KavoTextButton::timerCallback (timerId);
}

//==============================================================================
void MetroPresetViewButton::startFlashing()
{
    startTimer (pendingFlashTimer, pendingFlashMs);
}

void MetroPresetViewButton::stopFlashing (bool toggleState)
{
    stopTimer (pendingFlashTimer);
    // The last flash may have left the button on or off, so the caller has to say which state is
    // to stay.
    setToggleState (toggleState, juce::dontSendNotification);
}

void MetroPresetViewButton::applyRangeColours()
{
    setColour (juce::TextButton::buttonColourId, juce::Colour (inRange ? normalInRangeColour : normalColour));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (inRange ? onInRangeColour : onColour));
}

void MetroPresetViewButton::toggleDrone (bool fromMouse)
{
    // Comes before all the checks: it also removes the drone colour that playPresetDrone() has put
    // on both states.
    applyRangeColours();
    auto& state = *AppState::getInstance();
    auto* bridge = state.actionBridge;
    if (!fromMouse || !inDronePlayMode() || bridge == nullptr || bridge->isMetronomeEnabled())
        return;

    droneOn = !droneOn;
    // Whatever is sounding stops first, so a drone started below replaces the earlier notes and
    // does not add to them.
    bridge->stopAllNotes();
    if (longPressed || swiped)
        return;

    if (hasDrone && droneOn)
        playPresetDrone();
    listeners.call ([this] (MetroPresetViewButtonListener& l) { l.metroButtonDroneToggled (this); });
}

void MetroPresetViewButton::playPresetDrone()
{
    auto& state = *AppState::getInstance();
    // Looked up now: the group's preset list may have moved since the last rebuild.
    const auto& preset = state.config.getCurrentMetronomeGroup()->getPreset (index);

    // Cleared first, so that a preset without a playable note leaves it false.
    dronePlaying = false;
    std::vector<float> notes;
    for (const auto& [position, note] : preset.droneSequencePreset.droneSequence.notes)
        if (note.note >= 0.0f && !note.muted)
            notes.push_back (note.note);
    if (notes.empty())
        return;

    // The volume is turned into decibels, lowered for chords and turned back. Volume 0.5 is about
    // -6 dB; with three notes it drops by 3 dB to about -9 dB, which gives each note a velocity of
    // about 0.35.
    float level = preset.drone_volume > 0.0f ? 20.0f * std::log10 (preset.drone_volume) : silentDb;
    if (notes.size() != 1)
        level += chordStepDb * (float)(notes.size() - 1);
    const float velocity = level > audibleFromDb ? std::pow (10.0f, level / 20.0f) : 0.0f;
    for (float note : notes)
        state.actionBridge->playNoteWithVelocity (note, velocity, -1, false, droneMaxVoices, false);
    dronePlaying = true;

    // Both colours are set, so the button shows the drone whether it is toggled on or off.
    const auto drone = findColour (MVXLookAndFeel::droneSustainedColourId);
    setColour (juce::TextButton::buttonColourId, drone);
    setColour (juce::TextButton::buttonOnColourId, drone);
}

//==============================================================================
void MetroPresetViewButton::buttonStateChanged()
{
    KavoTextButton::buttonStateChanged();
    const bool show = getToggleState() && autoAdvanceOn();
    // The bar reads this variable directly, so it starts empty the next time it is shown.
    if (!show)
        progress = 0.0;
    if (progressBar.isVisible() != show)
        progressBar.setVisible (show);
}

void MetroPresetViewButton::resized()
{
    KavoTextButton::resized();
    using Item = juce::FlexItem;

    // An empty text decides the layout here and below, so a label that becomes empty or gets a
    // text needs another resized() to be placed properly.
    const bool named = nameLabel.getText().isNotEmpty();
    meterLabel.setFont (juce::Font (named ? Layout::namedMeterFont : Layout::unnamedMeterFont));

    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    const bool showDrone = droneLabel.getText().isNotEmpty();
    const bool showLength = lengthLabel.getText().isNotEmpty();
    if (showDrone)
        row.items.add (Item (droneLabel).withMinWidth (Layout::sideLabelWidth).withMinHeight (Layout::rowHeight));
    // The tempo takes the width the side labels leave. In a button 90 wide it gets 46 between
    // both, or 68 beside one.
    row.items.add (Item (tempoLabel).withMinWidth (Layout::minWidth).withMinHeight (Layout::rowHeight).withFlex (1.0f));
    if (showLength)
        row.items.add (Item (lengthLabel).withMinWidth (Layout::sideLabelWidth).withMinHeight (Layout::rowHeight));
    droneLabel.setVisible (showDrone);
    lengthLabel.setVisible (showLength);

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.add (Item().withMinWidth (Layout::minWidth).withMinHeight (Layout::edgeGap));
    if (named)
    {
        column.items.add (
            Item (nameLabel).withMinWidth (Layout::minWidth).withMinHeight (Layout::namedNameHeight).withFlex (1.0f));
        column.items.add (Item (meterLabel).withMinWidth (Layout::minWidth).withMinHeight (Layout::meterHeight));
    }
    else
    {
        column.items.add (Item (nameLabel).withMinWidth (Layout::minWidth).withMinHeight (Layout::unnamedNameHeight));
        column.items.add (
            Item (meterLabel).withMinWidth (Layout::minWidth).withMinHeight (Layout::meterHeight).withFlex (1.0f));
    }
    // The item refers to the row and does not copy it, so the row must exist until performLayout()
    // has run.
    column.items.add (Item (row).withMinWidth (Layout::minWidth).withMinHeight (Layout::rowHeight));
    column.items.add (Item().withMinWidth (Layout::minWidth).withMinHeight (Layout::edgeGap));
    column.performLayout (getLocalBounds());

    progressBar.setBounds (Layout::progressX, Layout::progressY, getWidth() - 2 * Layout::progressX,
                           Layout::progressHeight);
    // Tested again here because auto advance can change without any change of the button's own
    // state.
    progressBar.setVisible (autoAdvanceOn() && getToggleState());
    progressBar.toFront (false);
}
