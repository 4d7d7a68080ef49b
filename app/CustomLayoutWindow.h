#pragma once

#include "app/PageWindow.h"
#include "state/CustomWindowLayoutState.h"

class CustomLayoutView;
class WindowCloser;

/** A split-pane custom layout in a window of its own, with a view of its own; any
    number may be open. The panes come back from their stored tree once the window
    is up. The close box hands the window to its closer, which deletes it at once.
    Message thread only. */
class CustomLayoutWindow : public PageWindow
{
public:
    CustomLayoutWindow (WindowCloser& closer, juce::Rectangle<int> bounds, const MVCustomWindowLayoutState& paneState);
    ~CustomLayoutWindow() override;

    void userTriedToCloseWindow() override;

    CustomLayoutView& getView() const noexcept { return *view; }

private:
    WindowCloser& closer;
    std::unique_ptr<CustomLayoutView> view;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLayoutWindow)
};
