#include "app/PlayFilesWindow.h"

#include "pages/analysis/RecordPlaybackView.h"

PlayFilesWindow::PlayFilesWindow (juce::Rectangle<int> bounds)
    : PageWindow (juce::translate ("Media Files"), false)
{
    view = new RecordPlaybackView (false, false);
    view->setName ("playRecView");
    setContentOwned (view, true);
    // The browser refreshes and polls while it shows: it is shown with the window.
    view->setVisible (isVisible());
    setBounds (bounds);
}

PlayFilesWindow::~PlayFilesWindow() = default;

void PlayFilesWindow::visibilityChanged()
{
    juce::ResizableWindow::visibilityChanged();
    view->setVisible (isVisible());
}

void PlayFilesWindow::userTriedToCloseWindow()
{
    setVisible (false);
}
