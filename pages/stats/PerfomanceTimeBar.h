#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One note's performance time in the session note list: a bar as long as the
    note's share between the shortest and the longest listed note, with the
    duration written over it. Passive: the list sets it. Message thread only. */
class PerfomanceTimeBar : public juce::Component
{
public:
    PerfomanceTimeBar() = default;

    /** Sets the duration (seconds), the bar's length (0..1 of the width) and the
        text; repaints only when something changed. */
    void setValues (float durationSeconds, float barRatio, const juce::String& text);

    /** The bar's length for a duration among notes from shortest to longest:
        at least 1 % (also when the span is empty or not a number), at most 100 %. */
    static float ratioFor (float duration, float shortest, float longest);
    /** "<1 s" below a second, else the seconds rounded to the nearest whole
        number (ties to even) and " s". */
    static juce::String textFor (float duration);

    float getRatio() const noexcept { return ratio; }
    float getDuration() const noexcept { return duration; }
    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics&) override;

    static constexpr float minimumRatio = 0.01f;

private:
    float ratio = 1.0f;
    float duration = 0.0f; // seconds
    juce::String text{ "<1 s" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerfomanceTimeBar)
};
