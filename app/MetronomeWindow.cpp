#include "app/MetronomeWindow.h"

#include "app/MainComponent.h"
#include "pages/metronome/MetronomePage.h"
#include "state/AppState.h"

// The title is the page's name in every language.
MetronomeWindow::MetronomeWindow (MetronomePage& page, juce::Rectangle<int> bounds)
    : PageWindow ("Metronome", true)
{
    showLentPage (page, bounds);
}

MetronomeWindow::~MetronomeWindow() = default;

void MetronomeWindow::userTriedToCloseWindow()
{
    storeBoundsIn (AppState::getInstance()->config.currentWindowLayout.metronomeWindowState);
    // Deletes this window: nothing may follow.
    if (auto* main = findMainComponent())
        main->setMetronomeAttached (true);
}
