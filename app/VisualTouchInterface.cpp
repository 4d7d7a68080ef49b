/*
 * Turns mouse events into a translucent circle. A press or drag stores the circle's place and asks
 * for a repaint of just the spots it leaves and enters; paint() then fills it, and a release or a
 * message from AppState's broadcaster hides it. Each overlay listens to that broadcaster from
 * construction to destruction, so one message clears them all. The widget kit reaches this class
 * only through two hooks, set at install and emptied at removal.
 */
#include "app/VisualTouchInterface.h"

#include "state/AppState.h"
#include "widgets/TouchOverlayHook.h"

VisualTouchInterface::VisualTouchInterface()
{
    setName ("touchOverlay");
    // It lies over every control of its host: clicks go through to them.
    setInterceptsMouseClicks (false, false);
    AppState::getInstance()->touchOverlayBroadcaster.addChangeListener (this);
}

VisualTouchInterface::~VisualTouchInterface()
{
    // At tear-down the state may be gone already, and asking for it must not create a new one.
    if (auto* state = AppState::getInstanceWithoutCreating())
        state->touchOverlayBroadcaster.removeChangeListener (this);
}

bool VisualTouchInterface::enabled()
{
    auto* state = AppState::getInstanceWithoutCreating();
    return state != nullptr && state->config.enable_visual_touches;
}

// With the corner at (10.5, 20.5) and a diameter of 40, the whole-pixel box is 41 wide from x =
// 10, and the result 43 wide from x = 9.
juce::Rectangle<int> VisualTouchInterface::circleArea() const
{
    // One pixel more on each side for the anti-aliased edge.
    return juce::Rectangle<float> (touchPosition.x, touchPosition.y, (float)touchDiameter, (float)touchDiameter)
        .getSmallestIntegerContainer()
        .expanded (1);
}

void VisualTouchInterface::moveCircleTo (const juce::MouseEvent& e)
{
    // Only the circle's old and new places are redrawn: the overlay covers the whole
    // host, and a full repaint would redraw everything below it on every drag step.
    if (touchShown)
        repaint (circleArea());
    const auto at = e.getEventRelativeTo (this).position;
    const auto radius = (float)touchDiameter * 0.5f;
    // Centres the circle on the pointer: at (100, 60) with a radius of 20 the corner is (80, 40).
    touchPosition = { at.x - radius, at.y - radius };
    touchShown = true;
    repaint (circleArea());
}

void VisualTouchInterface::mouseMove (const juce::MouseEvent&)
{
    if (enabled() && touchShown)
        repaint (circleArea());
}

void VisualTouchInterface::mouseDown (const juce::MouseEvent& e)
{
    if (enabled())
        moveCircleTo (e);
}

void VisualTouchInterface::mouseDrag (const juce::MouseEvent& e)
{
    if (enabled())
        moveCircleTo (e);
}

void VisualTouchInterface::mouseUp (const juce::MouseEvent&)
{
    if (!enabled())
        return;
    touchShown = false;
    repaint (circleArea());
}

void VisualTouchInterface::paint (juce::Graphics& g)
{
    if (!(touchShown && enabled()))
        return;
    g.setColour (juce::Colour (touchColour).withAlpha (touchAlpha));
    g.fillEllipse (touchPosition.x, touchPosition.y, (float)touchDiameter, (float)touchDiameter);
}

void VisualTouchInterface::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* state = AppState::getInstanceWithoutCreating();
    if (state == nullptr || source != &state->touchOverlayBroadcaster)
        return;
    // Doesn't ask enabled(), so a circle still showing when the setting is switched off is erased
    // too.
    if (touchShown)
        repaint (circleArea());
    touchShown = false;
}

void VisualTouchInterface::installInWidgetKit()
{
    TouchOverlayHook::makeOverlay = [] { return std::make_unique<VisualTouchInterface>(); };
    TouchOverlayHook::resetOverlays = [] { AppState::getInstance()->touchOverlayBroadcaster.sendChangeMessage(); };
}

void VisualTouchInterface::removeFromWidgetKit()
{
    TouchOverlayHook::makeOverlay = nullptr;
    TouchOverlayHook::resetOverlays = nullptr;
}
