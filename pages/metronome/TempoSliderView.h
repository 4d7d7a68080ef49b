#pragma once

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

/** A bar that fills in proportion to a tempo (channel 0, BPM) or a tempo change
    (channel 1, percent) and changes it by dragging: along the bar when it is wider
    than high (right increases), else upwards.

    Passive: it listens to no mouse. The owner writes the fields, forwards the
    touch points (in any one coordinate system) to touchStarted and touchMoved, and
    reads the active channel's value after each move. Message thread only. */
class TempoSliderView : public juce::Component
{
public:
    TempoSliderView();
    ~TempoSliderView() override;

    /** Starts a drag at p from the current values. */
    void touchStarted (juce::Point<float> p);
    /** Moves the active channel's value by the drag law: slow movements are damped to
        a quarter, fast ones amplified up to three times; the offset stops at the ends
        so a reversed drag responds at once. Repaints only when the value changed. */
    void touchMoved (juce::Point<float> p);

    void paint (juce::Graphics&) override;
    void resized() override {}

    double tempoMin = 10.0, tempoMax = 300.0;
    double percentMin = -90.0, percentMax = 400.0;
    double tempoValue = 0.0;
    bool roundTempo = true;   // snaps to whole BPM while dragging
    bool showValue = false;   // draws the value texts
    bool percentMode = false; // the drag edits channel 1
    double percentValue = 0.0;
    bool roundPercent = true;

    juce::Point<float> touchStart, lastTouch;
    double startTempo = 0.0, tempoOffset = 0.0;
    double startPercent = 0.0, percentOffset = 0.0;

    std::array<juce::Colour, 4> textColours;

private:
    bool isWide() const noexcept { return getWidth() > getHeight(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoSliderView)
};
