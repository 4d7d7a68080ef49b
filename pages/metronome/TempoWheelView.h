#pragma once

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

/** A round dial whose spokes turn with the finger and change a tempo (channel 0,
    120 BPM per turn) or a tempo change (channel 1, 100 % per turn); clockwise
    increases. The angle is unwrapped, so turning on past the left side (where the
    angle jumps between -pi and pi) goes on smoothly.

    Passive: it listens to no mouse. The owner writes the fields, forwards the
    touch points in the coordinates of the wheel's parent to touchStarted and
    touchMoved, and reads the active channel's value after each move. Message
    thread only. */
class TempoWheelView : public juce::Component
{
public:
    TempoWheelView();
    ~TempoWheelView() override;

    /** Starts a turn at p (parent coordinates) about the wheel's centre as it lies
        now; the spokes go back to their home position. */
    void touchStarted (juce::Point<float> p);
    /** Adds the angle turned since the last point; at the ends of the range the
        accumulated angle stops, so turning back responds at once. Repaints only
        when the angle changed. */
    void touchMoved (juce::Point<float> p);

    void paint (juce::Graphics&) override;
    void resized() override {}

    double tempoMin = 10.0, tempoMax = 300.0;
    double percentMin = -90.0, percentMax = 400.0;
    double tempoValue = 0.0;
    double lastDrawnAngle = 0.0; // radians, the accumulated angle the spokes show
    bool roundTempo = true;
    bool showValue = true;
    bool percentMode = false;
    double percentValue = 0.0;
    bool roundPercent = true;

    double startTempo = 0.0, startPercent = 0.0;
    double accumulatedAngle = 0.0; // radians turned since the touch started
    double lastAngle = 0.0;        // radians, of the last point about the centre
    juce::Point<float> centre;     // parent coordinates, taken at the touch start

    std::array<juce::Colour, 4> textColours;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoWheelView)
};
