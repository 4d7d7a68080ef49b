/*
 * Puts the main page at the root of the navigation shell and refreshes the view whenever its
 * visibility changes.
 */
#include "app/PreferencesView.h"

#include "app/PreferencesMainView.h"

PreferencesView::PreferencesView()
    : ConfigNavigationController (TRANS ("Preferences"))
{
    showDoneButton = false;
    auto page = std::make_unique<PreferencesMainView>();
    // Taken before the move below, which leaves page empty.
    mainView = page.get();
    pushBaseView (nullptr, std::move (page));
}

PreferencesView::~PreferencesView() = default;

void PreferencesView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void PreferencesView::visibilityChanged()
{
    updateState();
}
