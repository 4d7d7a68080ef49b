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

void KavoSlider::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    if (getSliderStyle() != IncDecButtons || incDecStep <= 0.0)
        return;

    // The slider makes its increment button first, then the decrement button.
    int made = 0;
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && made < 2)
        {
            const double step = made++ == 0 ? incDecStep : -incDecStep;
            button->onClick = [this, step]
            { setValue (snapValue (getValue() + step, notDragging), juce::sendNotificationSync); };
        }
}
