#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** A component that tells a short press from a long one: a press held for
    longPressMs calls onLongPress while the mouse is still down, and a release
    before that calls onShortPress.

    The time comes from nowMs (wall-clock milliseconds); tests replace it and
    drive timerCallback themselves. */
class LongPressableComponent : public virtual juce::Component, private juce::MultiTimer
{
public:
    LongPressableComponent();
    ~LongPressableComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Timer longPressTimerId checks whether the press has lasted long enough. */
    void timerCallback (int timerId) override;

    virtual void onLongPress() {}
    virtual void onShortPress() {}

    bool isLongPressTimerRunning() const { return isTimerRunning (longPressTimerId); }

    /** Wall-clock milliseconds: seconds × 1000 plus microseconds / 1000. */
    static juce::int64 wallClockMs();

    std::function<juce::int64()> nowMs = wallClockMs;

    bool pressed = false;        // between mouse down and mouse up
    bool longPressFired = false; // the current press has been recognised as long
    juce::int64 pressStartMs = 0;
    int longPressMs = 1000;
    int longPressTimerId = 1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LongPressableComponent)
};
