#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A translucent veil with the look-and-feel's spinning wait animation in its
    middle, laid over a view while its data are being fetched. Its owner sizes,
    shows and hides it; it animates only while visible, so a hidden overlay
    costs nothing. Message thread only. */
class SpinnerOverlay : public juce::Component, private juce::Timer
{
public:
    SpinnerOverlay();
    ~SpinnerOverlay() override;

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    bool isSpinning() const noexcept { return isTimerRunning(); }

    static constexpr int frameMs = 16;
    static constexpr int spinnerSize = 40;

private:
    void timerCallback() override;
    void applyVisibility();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpinnerOverlay)
};
