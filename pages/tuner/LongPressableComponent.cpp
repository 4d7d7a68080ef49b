#include "pages/tuner/LongPressableComponent.h"

LongPressableComponent::LongPressableComponent() = default;

LongPressableComponent::~LongPressableComponent()
{
    stopTimer (longPressTimerId);
}

juce::int64 LongPressableComponent::wallClockMs()
{
    // JUCE reads gettimeofday here: seconds × 1000 + microseconds / 1000.
    return juce::Time::currentTimeMillis();
}

void LongPressableComponent::mouseDown (const juce::MouseEvent&)
{
    longPressFired = false;
    pressStartMs = nowMs();
    pressed = true;
    startTimer (longPressTimerId, longPressMs);
}

void LongPressableComponent::mouseUp (const juce::MouseEvent&)
{
    stopTimer (longPressTimerId);
    pressed = false;
    if (!longPressFired)
        onShortPress();
}

void LongPressableComponent::timerCallback (int timerId)
{
    if (timerId != longPressTimerId || !pressed)
        return;

    const auto held = nowMs() - pressStartMs;
    if (held < longPressMs)
    {
        // The timer and the wall clock may disagree by a little: look again when
        // the rest has passed instead of a whole period later.
        startTimer (longPressTimerId, (int)juce::jmax ((juce::int64)1, longPressMs - held));
        return;
    }
    longPressFired = true;
    stopTimer (longPressTimerId);
    onLongPress();
}
