#include "app/PageWindow.h"

#include "app/VavaderAvazoApplication.h"
#include "state/AppState.h"
#include "state/WindowLayout.h"
#include "widgets/RemoteControlKeyListener.h"

PageWindow::PageWindow (const juce::String& title, bool withMaximiseButton)
    : juce::ResizableWindow (title, juce::Colour (backgroundColour), false)
    , maximiseButton (withMaximiseButton)
{
    // The window manager draws the title bar and frame; the content fills the window.
    setUsingNativeTitleBar (true);
    // Added here rather than by the base class, which would ask its own style flags
    // before this class exists.
    addToDesktop();

    // Each window keeps its own listener: windows are made while the main component
    // is built, before the application has made the main window's.
    if (auto* manager = AppState::getInstance()->remoteControlManager)
    {
        remoteControlKeys = std::make_unique<RemoteControlKeyListener> (*manager);
        addKeyListener (remoteControlKeys.get());
    }
}

PageWindow::~PageWindow()
{
    if (remoteControlKeys != nullptr)
        removeKeyListener (remoteControlKeys.get());
    // A lent page goes back to its owner; a page the window made is deleted by the
    // subclass after this.
    clearContentComponent();
}

int PageWindow::getDesktopWindowStyleFlags() const
{
    int flags = juce::ResizableWindow::getDesktopWindowStyleFlags() | juce::ComponentPeer::windowHasTitleBar |
                juce::ComponentPeer::windowIsResizable | juce::ComponentPeer::windowHasMinimiseButton |
                juce::ComponentPeer::windowHasCloseButton;
    if (maximiseButton)
        flags |= juce::ComponentPeer::windowHasMaximiseButton;
    return flags;
}

void PageWindow::showContent (juce::Component& page, juce::Rectangle<int> bounds)
{
    page.setBounds (bounds.withZeroOrigin());
    setContentNonOwned (&page, true);
    showAt (bounds);
}

void PageWindow::showLentPage (juce::Component& page, juce::Rectangle<int> bounds)
{
    page.setVisible (true);
    showContent (page, bounds);
    page.visibilityChanged();
}

void PageWindow::showAt (juce::Rectangle<int> bounds)
{
    setBounds (bounds);
    setVisible (true);
    toFront (true);
}

void PageWindow::storeBoundsIn (MVWindowState& state) const
{
    state.setBounds (getBounds());
}

void PageWindow::closeThroughCommand (int commandID)
{
    if (closeRequested)
        return;
    closeRequested = true;
    VavaderAvazoApplication::invokeLater (commandID);
}

MainComponent* PageWindow::findMainComponent()
{
    auto* state = AppState::getInstanceWithoutCreating();
    return state != nullptr ? state->mainComponent : nullptr;
}
