#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The drone switch of the metronome page's preset strip. A tap turns the drone
    on or off; holding it for a second sustains the drone; the next tap or hold
    leaves the sustained state, stops every sounding note and returns to the state
    before it. The state is kept in "metro_drone_button_mode" so it survives a
    restart.

    The button's own click handling is replaced by its mouse overrides: no button
    listener ever hears a click, and the owner learns everything through the three
    callbacks (any of them may be empty). Message thread only. */
class DroneButton : public juce::DrawableButton, public juce::Timer
{
public:
    enum DroneButtonStates : int
    {
        DroneOff = 0,
        DroneOn = 1,
        DroneSustained = 2 // held on after a long press
    };

    /** The state colours are the drawable button's "on" background, which every
        style but the two ImageOnButtonBackground ones draws; the default style
        also shows the button text (the key name) below the picture. */
    explicit DroneButton (const juce::String& name = {}, ButtonStyle style = ImageAboveTextLabel);
    ~DroneButton() override;

    /** The one way the state changes: stores it in the setting (also without
        notification), sets the toggle and the "on" background, and calls
        onStateChange when notification is asked for. */
    void setState (DroneButtonStates newState, juce::NotificationType notification);
    DroneButtonStates getState() const noexcept { return state; }
    DroneButtonStates getStateBeforeSustain() const noexcept { return stateBeforeSustain; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    /** The button has been held for holdMs. */
    void timerCallback() override;

    static constexpr int holdMs = 1000;

    /** A press starts (true); not called while sustained. */
    std::function<void (bool)> onPress;
    /** The sustained state was left and all notes were stopped. */
    std::function<void()> onSustainEnd;
    /** setState with notification. */
    std::function<void (DroneButtonStates)> onStateChange;

    /** Accidental signs for the owner's button text (the key name). */
    const juce::String flatSign{ juce::CharPointer_UTF8 ("\xe2\x99\xad") };
    const juce::String sharpSign{ juce::CharPointer_UTF8 ("\xe2\x99\xaf") };

private:
    void leaveSustained();
    juce::Colour stateColour (int colourId, juce::uint32 fallback) const;

    DroneButtonStates state = DroneOff;
    DroneButtonStates stateBeforeSustain = DroneOff;
    bool longPressFired = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DroneButton)
};
