#include "app/MainComponent.h"

MainComponent::MainComponent()
{
    setSize (1024, 700);
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}
