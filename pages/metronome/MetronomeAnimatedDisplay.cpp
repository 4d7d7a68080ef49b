#include "pages/metronome/MetronomeAnimatedDisplay.h"

#include "state/AppState.h"

MetronomeAnimatedDisplay::MetronomeAnimatedDisplay()
{
    // The grids report a tap only at its release, so that a swipe across them can
    // still change the mode.
    for (auto* grid : { &beatGrid1, &beatGrid2 })
        grid->pressOnDown = false;
    addAndMakeVisible (beatGrid1);
    addChildComponent (beatGrid2);
    addChildComponent (tunerBar);
}

MetronomeAnimatedDisplay::~MetronomeAnimatedDisplay() = default;

void MetronomeAnimatedDisplay::setDisplayMode (MetronomeAnimatedDisplayMode mode, juce::NotificationType notify)
{
    if (mode == displayMode)
        return;
    displayMode = mode;
    auto& config = AppState::getInstance()->config;
    (advancedMode ? config.met_display_mode_adv : config.met_display_mode) = mode;
    updateModeState();
    updateState();
    if (notify != juce::dontSendNotification && onModeChange)
        onModeChange (mode);
}

void MetronomeAnimatedDisplay::setIdle (bool shouldBeIdle)
{
    if (shouldBeIdle == idle)
        return;
    idle = shouldBeIdle;
    updateState();
}

void MetronomeAnimatedDisplay::setAdvancedMode (bool advanced)
{
    if (advanced == advancedMode)
        return;
    advancedMode = advanced;
    updateModeState();
    updateState();
}

void MetronomeAnimatedDisplay::setPolyrhythmShown (bool shown)
{
    if (shown == polyrhythmShown)
        return;
    polyrhythmShown = shown;
    updateModeState();
    updateState();
    resized();
}

void MetronomeAnimatedDisplay::updateModeState()
{
    beatGrid2.setVisible (polyrhythmShown);
    tunerBar.setVisible (displayMode == metDisplayTuner);
}

void MetronomeAnimatedDisplay::updateState()
{
    repaint();
}

void MetronomeAnimatedDisplay::updateTimerDisplayFromState() {}

void MetronomeAnimatedDisplay::showSwipeInfoLabel (int) {}

void MetronomeAnimatedDisplay::showTockwellWithTimeout (int) {}

void MetronomeAnimatedDisplay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff14181d));
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 8.0f);
    g.setColour (juce::Colour (0xff5c6670));
    g.setFont (14.0f);
    g.drawText (juce::String ("MetronomeAnimatedDisplay") + (idle ? " (idle)" : ""), getLocalBounds().reduced (6),
                juce::Justification::topLeft, true);
}

void MetronomeAnimatedDisplay::resized()
{
    auto area = getLocalBounds().reduced (6).withTrimmedTop (20);
    if (polyrhythmShown)
    {
        beatGrid1.setBounds (area.removeFromTop (area.getHeight() / 2));
        beatGrid2.setBounds (area);
    }
    else
    {
        beatGrid1.setBounds (area);
    }
    tunerBar.setBounds (getLocalBounds().reduced (6));
}
