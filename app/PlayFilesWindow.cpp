#include "app/PlayFilesWindow.h"

#include "pages/analysis/RecordPlaybackView.h"

PlayFilesWindow::PlayFilesWindow (juce::Rectangle<int> bounds)
    : PageWindow (juce::translate ("Media Files"), false)
{
    view = new RecordPlaybackView (false, false);
    view->setName ("playRecView");
    setContentOwned (view, true);
    setBounds (bounds);
}

PlayFilesWindow::~PlayFilesWindow() = default;

void PlayFilesWindow::visibilityChanged()
{
    juce::ResizableWindow::visibilityChanged();
    if (isVisible())
        view->updateState();
}

void PlayFilesWindow::userTriedToCloseWindow()
{
    setVisible (false);
}
