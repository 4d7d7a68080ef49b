#include "widgets/DrawableComponent.h"

DrawableComponent::DrawableComponent (std::unique_ptr<juce::Drawable> d)
    : owned (std::move (d))
    , drawable (owned.get())
{
    if (drawable != nullptr)
        addAndMakeVisible (drawable);
}

DrawableComponent::DrawableComponent (juce::Drawable& shown)
    : drawable (&shown)
{
    addAndMakeVisible (drawable);
}

DrawableComponent::~DrawableComponent()
{
    // The shown drawable is a child; let it go before it may be deleted.
    removeAllChildren();
}

std::unique_ptr<DrawableComponent> DrawableComponent::create (std::unique_ptr<juce::Drawable> drawable)
{
    return std::make_unique<DrawableComponent> (std::move (drawable));
}
