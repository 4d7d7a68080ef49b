#include "pages/presets/MetroPresetGroupView.h"

#include "state/AppState.h"

MetroPresetGroupView::MetroPresetGroupView()
    : closeButton ("Done")
{
    closeButton.setButtonText (juce::translate ("Done"));
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);
}

MetroPresetGroupView::~MetroPresetGroupView() = default;

void MetroPresetGroupView::resetToPresetViewMode() {}

void MetroPresetGroupView::setPresetGroupAndIndex (int group, int preset)
{
    groupIndex = group;
    presetIndex = preset;
}

void MetroPresetGroupView::updateState()
{
    auto& config = AppState::getInstance()->config;
    auto& group = *config.getMetronomeGroup (groupIndex);
    groupName = group.name;
    presetName = group.getPreset (presetIndex).name;
    repaint();
}

void MetroPresetGroupView::buttonClicked (juce::Button*)
{
    setVisible (false);
}

void MetroPresetGroupView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xf0101010));
    g.setColour (juce::Colour (0xffe4e4e4));
    g.setFont (18.0f);
    g.drawFittedText ("MetroPresetGroupView\n" + groupName + "\n" + presetName, getLocalBounds().reduced (12),
                      juce::Justification::centred, 4);
}

void MetroPresetGroupView::resized()
{
    closeButton.setBounds (getWidth() - 90, 10, 80, 32);
}
