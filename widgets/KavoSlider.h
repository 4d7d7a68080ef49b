#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** juce::Slider with the kit's value text (significant digits rather than
    decimal places), optional whole-number snapping while dragging and an
    optional step of its own for the "+" and "-" buttons. */
class KavoSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;
    ~KavoSlider() override;

    /** v in "%.5g", or with N significant digits when the slider shows N > 0
        decimal places, followed by the value suffix. */
    juce::String getTextFromValue (double value) override;
    double snapValue (double attemptedValue, juce::Slider::DragMode) override;

    /** Round dragged values to the nearest whole number (ties to even). */
    bool snapToIntegers = false;

    /** When positive, the "+" and "-" buttons of the IncDecButtons style step by
        this rather than by the interval, so a slider without an interval (values
        kept as they are set) still steps. Takes effect at the next style or
        look-and-feel change, which rebuilds the buttons. */
    double incDecStep = 0.0;

    void lookAndFeelChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KavoSlider)
};
