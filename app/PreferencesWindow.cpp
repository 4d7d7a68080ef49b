/*
 * Shows a borrowed page in a window and, on closing, stores the bounds before handing the page
 * back, since the window no longer exists after that.
 */
#include "app/PreferencesWindow.h"

#include "app/MainComponent.h"
#include "app/PreferencesView.h"
#include "state/AppState.h"

PreferencesWindow::PreferencesWindow (PreferencesView& view, juce::Rectangle<int> bounds)
    : PageWindow (juce::translate ("Preferences"), true)
{
    showLentPage (view, bounds);
}

PreferencesWindow::~PreferencesWindow() = default;

void PreferencesWindow::userTriedToCloseWindow()
{
    storeBoundsIn (AppState::getInstance()->config.currentWindowLayout.preferencesWindowState);
    // Deletes this window: nothing may follow.
    if (auto* main = findMainComponent())
        main->setPreferencesAttached (true);
}
