#include "app/TunerWindow.h"

#include "app/VavaderAvazoApplication.h"
#include "pages/tuner/TunerPage.h"
#include "state/AppState.h"

TunerWindow::TunerWindow (juce::Rectangle<int> bounds)
    : PageWindow (juce::translate ("Tuner"), true)
{
    page = std::make_unique<TunerPage> (true);
    showContent (*page, bounds);
    // The choice between the target and the string tuner belongs to the main window's
    // Tuner tab.
    page->hideTunerModeButton();
    page->visibilityChanged();
}

TunerWindow::~TunerWindow()
{
    clearContentComponent();
}

void TunerWindow::userTriedToCloseWindow()
{
    storeBoundsIn (AppState::getInstance()->config.currentWindowLayout.tunerWindowState);

    closeThroughCommand (VavaderAvazoApplication::targetTunerWindowCommand);
}
