#pragma once

#include "app/PageWindow.h"

class CustomLayoutView;
class LayoutPresetManagerComponent;

/** The window of the layout preset manager. Its close box keeps the window's
    place and closes it at once through the main component, which deletes it.
    Message thread only. */
class LayoutManagerWindow : public PageWindow
{
public:
    /** customLayoutView: the main window's Custom tab view, whose presets the
        manager's second tab lists. */
    LayoutManagerWindow (juce::Rectangle<int> bounds, CustomLayoutView* customLayoutView);
    ~LayoutManagerWindow() override;

    void userTriedToCloseWindow() override;

    LayoutPresetManagerComponent& getManager() const noexcept { return *manager; }

private:
    std::unique_ptr<LayoutPresetManagerComponent> manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayoutManagerWindow)
};
