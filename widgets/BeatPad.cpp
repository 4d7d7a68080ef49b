/*
 * Builds one pad from stacked child components and lets a component owned elsewhere be swapped in
 * and out. The constructor fixes the stacking order, setDisplayComponent attaches the guest, and
 * resized places it and decides whether it shows. No mouse event stops here, so clicks reach the
 * parent.
 */
#include "widgets/BeatPad.h"

BeatPad::BeatPad (int i)
    : index (i)
{
    setInterceptsMouseClicks (false, false);
    for (auto* c : { static_cast<juce::Component*> (&bodyRectComponent),
                     static_cast<juce::Component*> (&activeRectComponent), static_cast<juce::Component*> (&label) })
    {
        c->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (c);
    }
    // Must follow the loop, because addAndMakeVisible has just shown it.
    activeRectComponent.setVisible (false);
}

BeatPad::~BeatPad()
{
    // The display component belongs to the grid's owner and outlives the pad.
    if (displayComponent != nullptr && displayComponent->getParentComponent() == this)
        removeChildComponent (displayComponent);
}

void BeatPad::setDisplayComponent (juce::Component* c)
{
    if (displayComponent == c)
        return;
    // The guest may have moved to another pad meanwhile, so it is detached only while still a
    // child of this one.
    if (displayComponent != nullptr && displayComponent->getParentComponent() == this)
        removeChildComponent (displayComponent);
    displayComponent = c;
    if (c != nullptr)
    {
        c->setVisible (true);
        addChildComponent (c);
        c->setAlwaysOnTop (true);
    }
}

void BeatPad::resized()
{
    bodyRectComponent.setBounds (getLocalBounds());
    activeRectComponent.setBounds (getLocalBounds());
    if (displayComponent == nullptr)
        return;
    displayComponent->setBoundsRelative (0.05f, 0.35f, 0.9f, 0.6f);
    displayComponent->setVisible (showDisplay);
    displayComponent->setAlwaysOnTop (true);
}
