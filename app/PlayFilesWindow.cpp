#include "app/PlayFilesWindow.h"

#include "pages/analysis/RecordPlaybackView.h"
#include "state/AppState.h"
#include "widgets/RemoteControlKeyListener.h"

PlayFilesWindow::PlayFilesWindow (juce::Rectangle<int> bounds)
    : juce::ResizableWindow (juce::translate ("Media Files"), juce::Colour (backgroundColour), false)
{
    view = new RecordPlaybackView (false, false);
    view->setName ("playRecView");
    setContentOwned (view, true);
    setBounds (bounds);

    // Added here rather than by the base class, which would ask its own style
    // flags before this class exists.
    addToDesktop();

    if (auto* manager = AppState::getInstance()->remoteControlManager)
    {
        remoteControlKeys = std::make_unique<RemoteControlKeyListener> (*manager);
        addKeyListener (remoteControlKeys.get());
    }
}

PlayFilesWindow::~PlayFilesWindow()
{
    if (remoteControlKeys != nullptr)
        removeKeyListener (remoteControlKeys.get());
    clearContentComponent();
}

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

int PlayFilesWindow::getDesktopWindowStyleFlags() const
{
    return juce::ResizableWindow::getDesktopWindowStyleFlags() | juce::ComponentPeer::windowHasTitleBar |
           juce::ComponentPeer::windowIsResizable | juce::ComponentPeer::windowHasMinimiseButton |
           juce::ComponentPeer::windowHasCloseButton;
}
