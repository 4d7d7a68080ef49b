/*
 * Wraps a preset manager in a page window and, on closing, saves the window's place first, since
 * the main component then deletes it.
 */
#include "app/LayoutManagerWindow.h"

#include "app/LayoutPresetManagerComponent.h"
#include "app/MainComponent.h"
#include "state/AppState.h"

LayoutManagerWindow::LayoutManagerWindow (juce::Rectangle<int> bounds, CustomLayoutView* customLayoutView)
    : PageWindow (juce::translate ("Layout Manager"), true)
{
    manager = std::make_unique<LayoutPresetManagerComponent> (customLayoutView);
    showContent (*manager, bounds);
}

LayoutManagerWindow::~LayoutManagerWindow()
{
    // The manager dies with the members, before the base window does, so it is detached here.
    clearContentComponent();
}

void LayoutManagerWindow::userTriedToCloseWindow()
{
    storeBoundsIn (AppState::getInstance()->config.currentWindowLayout.layoutManagerWindowState);
    // Deletes this window: nothing may follow.
    if (auto* main = findMainComponent())
        main->setLayoutManagerWindowAttached (true);
}
