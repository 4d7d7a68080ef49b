#include "widgets/KavoSlider.h"

#include <cmath>
#include <cstdio>

KavoSlider::~KavoSlider() = default;

juce::String KavoSlider::getTextFromValue (double value)
{
    // The displayed decimal places count significant digits here, so large
    // values switch to exponent form rather than growing wide.
    const int digits = getNumDecimalPlacesToDisplay();
    char format[16];
    std::snprintf (format, sizeof (format), "%%.%dg", digits <= 0 ? 5 : juce::jmin (digits, 99));
    char text[64];
    std::snprintf (text, sizeof (text), format, value);
    return juce::String (text) + getTextValueSuffix();
}

double KavoSlider::snapValue (double attemptedValue, juce::Slider::DragMode)
{
    return snapToIntegers ? std::nearbyint (attemptedValue) : attemptedValue;
}
