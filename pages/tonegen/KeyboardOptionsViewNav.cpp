/*
 * Builds the options page, lays it out and pushes it onto the navigation, handing over its
 * ownership.
 */
#include "pages/tonegen/KeyboardOptionsViewNav.h"

KeyboardOptionsViewNav::KeyboardOptionsViewNav()
    : ConfigNavigationController (TRANS ("Keyboard Options"))
{
    auto view = std::make_unique<KeyboardOptionsView>();
    view->updateLayout();
    // Taken before the move below, which leaves view empty.
    page = view.get();
    pushBaseView (nullptr, std::move (view));
}

KeyboardOptionsViewNav::~KeyboardOptionsViewNav() = default;

void KeyboardOptionsViewNav::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);
}

void KeyboardOptionsViewNav::wasDismissed() {}
