/*
 * Dims the view behind it and repaints about 60 times a second while its visible flag is set; the
 * constructor and both change callbacks go through applyVisibility() to start or stop the timer.
 */
#include "pages/stats/SpinnerOverlay.h"

namespace
{
constexpr juce::uint32 veilColour = 0x26000000;
} // namespace

SpinnerOverlay::SpinnerOverlay()
{
    applyVisibility();
}

SpinnerOverlay::~SpinnerOverlay()
{
    stopTimer();
}

void SpinnerOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (veilColour));
    getLookAndFeel().drawSpinningWaitAnimation (g, juce::Colours::white, getWidth() / 2 - spinnerSize / 2,
                                                getHeight() / 2 - spinnerSize / 2, spinnerSize, spinnerSize);
}

void SpinnerOverlay::visibilityChanged()
{
    applyVisibility();
}

void SpinnerOverlay::parentHierarchyChanged()
{
    applyVisibility();
}

void SpinnerOverlay::applyVisibility()
{
    if (!isVisible())
        stopTimer();
    else if (!isTimerRunning())
        startTimer (frameMs);
}

void SpinnerOverlay::timerCallback()
{
    // The look and feel takes the animation's phase from the clock, so a plain repaint advances
    // it.
    repaint();
}
