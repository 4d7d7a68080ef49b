/*
 * Turns presses into three drone states with one timer that tells a tap from a hold. mouseDown
 * starts the timer; either it fires and changes the state during the press, or mouseUp stops it
 * and handles a tap. Both routes end in setState, which keeps the setting, the toggle and the
 * colour in step, and leaving the sustained state goes through leaveSustained.
 */
#include "pages/tonegen/DroneButton.h"

#include "controller/ActionBridge.h"
#include "state/AppState.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
// The look-and-feel's colours, used when the button's look-and-feel is not the
// application's.
constexpr juce::uint32 droneOnFallback = 0xff008000;
constexpr juce::uint32 droneSustainedFallback = 0xffd2691e;
} // namespace

DroneButton::DroneButton (const juce::String& name, ButtonStyle style)
    : juce::DrawableButton (name, style)
{
    // Keys would click the button past the press handling below.
    setWantsKeyboardFocus (false);
}

DroneButton::~DroneButton()
{
    stopTimer();
}

juce::Colour DroneButton::stateColour (int colourId, juce::uint32 fallback) const
{
    auto& lookAndFeel = getLookAndFeel();
    return lookAndFeel.isColourSpecified (colourId) ? lookAndFeel.findColour (colourId) : juce::Colour (fallback);
}

void DroneButton::setState (DroneButtonStates newState, juce::NotificationType notification)
{
    state = newState;
    AppState::getInstance()->config.metro_drone_button_mode = (int)newState;
    // Sustaining leaves stateBeforeSustain alone, so on, hold, tap ends at on, and off, hold, tap
    // ends at off.
    if (state == DroneOff)
        stateBeforeSustain = DroneOff;
    setToggleState (state != DroneOff, juce::dontSendNotification);

    if (state == DroneSustained)
    {
        setColour (backgroundOnColourId, stateColour (MVXLookAndFeel::droneSustainedColourId, droneSustainedFallback));
    }
    else if (state == DroneOn)
    {
        stateBeforeSustain = DroneOn;
        setColour (backgroundOnColourId, stateColour (MVXLookAndFeel::droneOnColourId, droneOnFallback));
    }

    if (notification != juce::dontSendNotification && onStateChange)
        onStateChange (newState);
    repaint();
}

// The earlier state is restored and reported before the notes are stopped, and onSustainEnd comes
// last, so its receiver finds both done.
void DroneButton::leaveSustained()
{
    setState (stateBeforeSustain, juce::sendNotification);
    if (auto* bridge = AppState::getInstance()->actionBridge)
        bridge->stopAllNotes();
    if (onSustainEnd)
        onSustainEnd();
}

//==============================================================================
void DroneButton::mouseDown (const juce::MouseEvent&)
{
    longPressFired = false;
    startTimer (holdMs);
    if (state != DroneSustained && onPress)
        onPress (true);
}

// Empty on purpose of the override: the base class's drag handling must not change the button's
// state during a hold.
void DroneButton::mouseDrag (const juce::MouseEvent&) {}

void DroneButton::timerCallback()
{
    // Tells the coming mouseUp that this press is used up; otherwise the release would count as a
    // tap and undo the change.
    longPressFired = true;
    // A JUCE timer repeats until stopped, and one hold may cause one change.
    stopTimer();
    if (state == DroneSustained)
        leaveSustained();
    else
        setState (DroneSustained, juce::sendNotification);
}

void DroneButton::mouseUp (const juce::MouseEvent&)
{
    stopTimer();
    if (longPressFired)
        return;
    switch (state)
    {
    case DroneOff:
        setState (DroneOn, juce::sendNotification);
        break;
    case DroneOn:
        setState (DroneOff, juce::sendNotification);
        break;
    case DroneSustained:
        leaveSustained();
        break;
    }
}
