#include "app/CustomLayoutWindow.h"

#include "app/CustomLayoutView.h"
#include "app/WindowCloser.h"

CustomLayoutWindow::CustomLayoutWindow (WindowCloser& windowCloser, juce::Rectangle<int> bounds,
                                        const MVCustomWindowLayoutState& paneState)
    : PageWindow (juce::translate ("Custom Layout"), false)
    , closer (windowCloser)
{
    // The window is up before its view, so that the panes are built at their final size.
    showAt (bounds);
    view = std::make_unique<CustomLayoutView>();
    view->setBounds (bounds.withZeroOrigin());
    setContentNonOwned (view.get(), true);

    // The panes come back on the message loop's next pass, unless the window has
    // been closed by then.
    juce::MessageManager::callAsync (
        [window = juce::Component::SafePointer<CustomLayoutWindow> (this), paneState]
        {
            if (window != nullptr)
                window->view->restoreState (paneState);
        });
}

CustomLayoutWindow::~CustomLayoutWindow()
{
    clearContentComponent();
}

void CustomLayoutWindow::userTriedToCloseWindow()
{
    // Deletes this window: nothing may follow.
    closer.closeWindow (this);
}
