/*
 * Draws and lays out one row, and turns its child controls' events into the callbacks onSwitch and
 * onRename. The row changes no preset itself: it passes on its fixed index, and the receiver does
 * the work. Its highlight is likewise set from outside, through setSelected.
 */
#include "app/LayoutPresetComponent.h"

#include "widgets/ResourceDrawings.h"

LayoutPresetComponent::LayoutPresetComponent (const juce::String& name, int rowIndex)
    : dragHandle ("drag", juce::DrawableButton::ImageFitted)
    , nameLabel (name, name)
    , switchButton (juce::translate ("Switch To"))
    , index (rowIndex)
{
    setComponentID (juce::String (index));

    dragHandle.setComponentID (dragHandleId);
    if (auto image = ResourceDrawings::create (dragHandleDrawing))
        dragHandle.setImages (image.get());
    addAndMakeVisible (dragHandle);

    nameLabel.setColour (juce::Label::textColourId, juce::Colour (nameColour));
    nameLabel.setColour (juce::Label::textWhenEditingColourId, juce::Colour (nameColour));
    // Not on a single click, but on a double click; the last false keeps the typed text when the
    // editor loses focus.
    nameLabel.setEditable (false, true, false);
    nameLabel.addListener (this);
    addAndMakeVisible (nameLabel);

    switchButton.addListener (this);
    addAndMakeVisible (switchButton);
}

LayoutPresetComponent::~LayoutPresetComponent()
{
    nameLabel.removeListener (this);
    switchButton.removeListener (this);
}

void LayoutPresetComponent::paint (juce::Graphics& g)
{
    if (selected)
        g.fillAll (juce::Colour (selectedFill));
}

void LayoutPresetComponent::resized()
{
    using L = Layout;
    const int w = getWidth(), h = getHeight();
    const int inner = juce::jmax (h - 2 * L::margin, 0);
    // The handle takes its share first, then the button, and the name gets the rest. A row 400
    // wide gives 50, 120 and 230, so the name is 220 wide inside its margins; at 100 wide it gets
    // 0.
    const int m = juce::jmin (w, L::handleShare);
    dragHandle.setBounds (L::margin, L::margin, juce::jmax (m - 2 * L::margin, 0), inner);
    const int b = juce::jmin (w - m, L::switchShare);
    switchButton.setBounds (w - b + L::margin, L::margin, juce::jmax (b - 2 * L::margin, 0), inner);
    nameLabel.setBounds (m + L::margin, L::margin, juce::jmax (w - m - b - 2 * L::margin, 0), inner);
}

void LayoutPresetComponent::buttonClicked (juce::Button* button)
{
    if (button == &switchButton && onSwitch)
        onSwitch (index);
}

void LayoutPresetComponent::labelTextChanged (juce::Label* label)
{
    if (label == &nameLabel && onRename)
        onRename (index);
}

void LayoutPresetComponent::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}
