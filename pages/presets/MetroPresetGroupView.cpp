#include "pages/presets/MetroPresetGroupView.h"

#include "state/AppState.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xf0101010;
constexpr juce::uint32 textColour = 0xffe4e4e4;
constexpr float textHeight = 18.0f;
constexpr int margin = 12;
constexpr int closeWidth = 80, closeHeight = 32, closeInset = 10;
} // namespace

MetroPresetGroupView::MetroPresetGroupView()
    : PlaceholderView ("Preset Browser")
    , closeButton ("Done")
{
    addChildComponent (groupEditor);
    closeButton.setButtonText (juce::translate ("Done"));
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);
}

MetroPresetGroupView::~MetroPresetGroupView() = default;

void MetroPresetGroupView::resetToPresetViewMode()
{
    record ("resetToPresetViewMode");
}

void MetroPresetGroupView::setViewMode (int mode)
{
    record ("setViewMode " + juce::String (mode));
    viewMode = mode;
}

void MetroPresetGroupView::setPresetGroupAndIndex (int group, int preset)
{
    groupIndex = group;
    presetIndex = preset;
}

void MetroPresetGroupView::updateState()
{
    record ("updateState");
    const auto& group = *AppState::getInstance()->config.getMetronomeGroup (groupIndex);
    groupName = group.name;
    presetName = group.getPreset (presetIndex).name;
    repaint();
}

bool MetroPresetGroupView::isGroupEditorShowing() const
{
    return groupEditor.isShowing();
}

bool MetroPresetGroupView::attemptCopyItem()
{
    record ("attemptCopyItem");
    return isGroupEditorShowing();
}

bool MetroPresetGroupView::attemptPasteItem()
{
    record ("attemptPasteItem");
    return isGroupEditorShowing();
}

void MetroPresetGroupView::buttonClicked (juce::Button*)
{
    setVisible (false);
}

void MetroPresetGroupView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (textColour));
    g.setFont (textHeight);
    g.drawFittedText (getName() + "\n" + groupName + "\n" + presetName, getLocalBounds().reduced (margin),
                      juce::Justification::centred, 4);
}

void MetroPresetGroupView::resized()
{
    closeButton.setBounds (getWidth() - closeWidth - closeInset, closeInset, closeWidth, closeHeight);
}
