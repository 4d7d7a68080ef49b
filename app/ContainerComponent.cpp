/*
 * Forwards show, visibility and resize events to the first child, if there is one; an empty
 * container handles them for itself alone.
 */
#include "app/ContainerComponent.h"

ContainerComponent::ContainerComponent() = default;

ContainerComponent::~ContainerComponent() = default;

void ContainerComponent::setVisible (bool shouldBeVisible)
{
    juce::Component::setVisible (shouldBeVisible);
    if (auto* p = page())
        p->setVisible (shouldBeVisible);
}

void ContainerComponent::visibilityChanged()
{
    if (auto* p = page())
        p->visibilityChanged();
}

void ContainerComponent::resized()
{
    if (auto* p = page())
        p->setBounds (getLocalBounds());
}
