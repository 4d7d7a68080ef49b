/*
 * Fills its bounds with a black rounded panel; the title goes to the base class and the mode is
 * fixed at construction.
 */
#include "pages/tuner/TargetOptionsViewNav.h"

TargetOptionsViewNav::TargetOptionsViewNav (const juce::String& title, TargetOptionsViewMode viewMode)
    : ConfigNavigationController (title)
    , mode (viewMode)
{
}

TargetOptionsViewNav::~TargetOptionsViewNav() = default;

void TargetOptionsViewNav::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);
}
