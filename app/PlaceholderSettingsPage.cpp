/*
 * Fills the page with one dark colour and draws the title in its middle, in two lines at most;
 * paint reads it from the component name set at construction.
 */
#include "app/PlaceholderSettingsPage.h"

PlaceholderSettingsPage::PlaceholderSettingsPage (const juce::String& pageTitle)
{
    setName (pageTitle);
    title = pageTitle;
    shortTitle = pageTitle;
    updateLayout();
}

PlaceholderSettingsPage::~PlaceholderSettingsPage() = default;

void PlaceholderSettingsPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1a1a1a));
    g.setColour (juce::Colour (0xff808080));
    g.setFont (16.0f);
    g.drawFittedText (getName(), getLocalBounds().reduced (8), juce::Justification::centred, 2);
}
