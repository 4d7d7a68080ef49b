#include "pages/metronome/MetTypeChooser.h"

#include "state/AppState.h"

MetTypeChooser::MetTypeChooser()
{
    rowNames = { TRANS ("Simple"), TRANS ("Advanced") };
    currentRow = AppState::getInstance()->config.use_basic_met ? 0 : 1;
    listBox.setModel (this);
    listBox.setRowHeight (44);
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff1a1a1a));
    addAndMakeVisible (listBox);
    setSize (165, 92);
}

MetTypeChooser::~MetTypeChooser()
{
    listBox.setModel (nullptr);
}

void MetTypeChooser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    g.setColour (juce::Colour (row == currentRow ? 0xe666ccffu : 0xccffffffu));
    g.setFont (16.0f);
    g.drawFittedText (rowNames[row], 12, 0, width - 20, height, juce::Justification::centredLeft, 1);
}

void MetTypeChooser::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this, row] (Listener& l) { l.metTypeChooserChanged (this, row); });
}
