#include "pages/presets/MetroPresetsViewComponent.h"

#include "state/AppState.h"

MetroPresetsViewComponent::MetroPresetsViewComponent (juce::Component* ownerComponent)
    : owner (ownerComponent)
{
}

MetroPresetsViewComponent::~MetroPresetsViewComponent() = default;

void MetroPresetsViewComponent::updateState()
{
    auto& group = *AppState::getInstance()->config.getCurrentMetronomeGroup();
    groupName = group.name;
    presetNumber = group.getNumPresets() > 0 ? group.getPreset (group.currentPresetIndex).presetNumber : 0;
    repaint();
}

void MetroPresetsViewComponent::updateProgress() {}

void MetroPresetsViewComponent::setPortrait (bool isPortrait)
{
    portrait = isPortrait;
}

void MetroPresetsViewComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff14181d));
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 6.0f);
    g.setColour (juce::Colour (0xffb5b5b5));
    g.setFont (15.0f);
    juce::String text = groupName.isEmpty() ? juce::String ("MetroPresetsViewComponent") : groupName;
    if (presetNumber > 0)
        text << "  #" << presetNumber;
    g.drawFittedText (text, getLocalBounds().reduced (8), juce::Justification::centred, 2);
}
