/*
 * Ties an optional overlay to its owner's lifetime: the constructor attaches it, layOut fits and
 * raises it, and the destructor detaches it.
 */
#include "widgets/TouchOverlayHook.h"

void TouchOverlayHook::resetAll()
{
    if (resetOverlays)
        resetOverlays();
}

TouchOverlayHook::TouchOverlayHook (juce::Component& o)
    : owner (o)
{
    if (!makeOverlay)
        return;
    overlay = makeOverlay();
    if (overlay == nullptr)
        return;

    // It lies over every control: clicks must pass through to them.
    overlay->setInterceptsMouseClicks (false, false);
    owner.addAndMakeVisible (*overlay);
    owner.addMouseListener (overlay.get(), true);
}

// The owner keeps a raw listener pointer, so it is removed before the overlay member is destroyed.
TouchOverlayHook::~TouchOverlayHook()
{
    if (overlay != nullptr)
        owner.removeMouseListener (overlay.get());
}

void TouchOverlayHook::layOut()
{
    if (overlay == nullptr)
        return;
    overlay->setBounds (owner.getLocalBounds());
    // Children added later would otherwise cover it; false leaves keyboard focus alone.
    overlay->toFront (false);
}
