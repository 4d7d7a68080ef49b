/*
 * Builds the sheet around a single page, which is laid out and filled before it is handed to the
 * navigation stack.
 */
#include "pages/tonegen/VibratoOptionsViewNav.h"

VibratoOptionsViewNav::VibratoOptionsViewNav()
    : ConfigNavigationController (TRANS ("Vibrato Options"))
{
    auto view = std::make_unique<VibratoOptionsView>();
    view->updateLayout();
    view->updateState();
    // Taken before the move, which leaves view empty; this pointer does not own the page.
    page = view.get();
    pushBaseView (nullptr, std::move (view));
}

VibratoOptionsViewNav::~VibratoOptionsViewNav() = default;

void VibratoOptionsViewNav::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);
}

void VibratoOptionsViewNav::wasDismissed() {}
