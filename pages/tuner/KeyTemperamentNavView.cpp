/*
 * Wraps the key and temperament page in a navigation shell and refreshes it when the shell is
 * shown.
 */
#include "pages/tuner/KeyTemperamentNavView.h"

KeyTemperamentNavView::KeyTemperamentNavView()
    : ConfigNavigationController (TRANS ("Key/Temperament"))
{
    showDoneButton = true;
    auto page = std::make_unique<KeyTemperamentView>();
    // Taken before the move, which leaves page empty.
    rootPage = page.get();
    pushBaseView (nullptr, std::move (page));
}

KeyTemperamentNavView::~KeyTemperamentNavView() = default;

void KeyTemperamentNavView::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (backgroundColour));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);
}

void KeyTemperamentNavView::visibilityChanged()
{
    // Hiding leads here too, and needs no refresh.
    if (isVisible())
        updateState();
}
