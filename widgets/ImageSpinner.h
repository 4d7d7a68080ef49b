#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The main window's activity indicator: its image turns about its centre
    while a background job runs.

    The owner sets turnsPerMinute, angle 0 and lastTickMs to the millisecond
    counter, starts the timer (33 ms) and shows it; it stops the timer and
    hides it when the job ends. The turn follows the time that passed, so the
    speed does not depend on how regularly the timer fires. Message thread
    only. */
class ImageSpinner : public juce::ImageComponent, public juce::Timer
{
public:
    ImageSpinner();
    ~ImageSpinner() override;

    /** One step at the millisecond counter's present value. */
    void timerCallback() override;
    /** One step at the given millisecond counter value; the counter may wrap. */
    void step (juce::uint32 nowMs);

    /** Negative values turn counter-clockwise. */
    float turnsPerMinute = -20.0f;
    /** Radians, kept within one turn either way. */
    float angle = 0.0f;
    /** The millisecond counter at the last step. */
    juce::uint32 lastTickMs = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageSpinner)
};
