#include "pages/presets/MetroPresetsViewComponent.h"

#include "state/AppState.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xff14181d;
constexpr juce::uint32 textColour = 0xffb5b5b5;
constexpr float textHeight = 15.0f;
constexpr float cornerSize = 6.0f;
constexpr int margin = 8;
} // namespace

MetroPresetsViewComponent::MetroPresetsViewComponent (juce::Component* ownerComponent)
    : PlaceholderView ("Preset Strip")
    , owner (ownerComponent)
{
}

MetroPresetsViewComponent::~MetroPresetsViewComponent() = default;

void MetroPresetsViewComponent::updateState()
{
    record ("updateState");
    const auto& group = *AppState::getInstance()->config.getCurrentMetronomeGroup();
    groupName = group.name;
    presetNumber = group.getNumPresets() > 0 ? group.getPreset (group.currentPresetIndex).presetNumber : 0;
    repaint();
}

void MetroPresetsViewComponent::updateProgress()
{
    record ("updateProgress");
}

void MetroPresetsViewComponent::setPortrait (bool isPortrait)
{
    portrait = isPortrait;
}

void MetroPresetsViewComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (backgroundColour));
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), cornerSize);
    g.setColour (juce::Colour (textColour));
    g.setFont (textHeight);
    auto text = groupName.isEmpty() ? getName() : groupName;
    if (presetNumber > 0)
        text << "  #" << presetNumber;
    g.drawFittedText (text, getLocalBounds().reduced (margin), juce::Justification::centred, 2);
}
