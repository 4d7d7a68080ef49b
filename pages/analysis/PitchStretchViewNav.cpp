/*
 * Builds the tempo and pitch page and hands it to the navigation shell, keeping only a plain
 * pointer to it.
 */
#include "pages/analysis/PitchStretchViewNav.h"

#include "state/AppState.h"

PitchStretchViewNav::PitchStretchViewNav()
    : ConfigNavigationController (juce::translate ("Pitch Stretch Options"))
{
    auto page = std::make_unique<PitchStretchView>();
    view = page.get();
    // The view takes itself off this list in its own destructor.
    AppState::getInstance()->playbackFileBroadcaster.addChangeListener (view);
    view->updateLayout();
    pushBaseView (nullptr, std::move (page));
}

PitchStretchViewNav::~PitchStretchViewNav() = default;

void PitchStretchViewNav::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);
}
