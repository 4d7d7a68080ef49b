#include "pages/presets/MetroPresetsViewComponent.h"

MetroPresetsViewComponent::MetroPresetsViewComponent (juce::Component* ownerComponent)
    : PlaceholderView ("Preset Strip")
    , owner (ownerComponent)
{
}

MetroPresetsViewComponent::~MetroPresetsViewComponent() = default;
