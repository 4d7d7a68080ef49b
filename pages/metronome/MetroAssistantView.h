#pragma once

#include "pages/PlaceholderView.h"

#include <functional>

/** Placeholder for the page to come. */
class MetroAssistantView : public PlaceholderView
{
public:
    MetroAssistantView();
    ~MetroAssistantView() override;

    void updateState() { record ("updateState"); }
    void updateLayout() { record ("updateLayout"); }
    int getPreferredHeight() const { return preferredHeight; }
    /** 46 px, or 68 px once the view is at least 701 px tall. */
    int getRowHeight() const { return getHeight() >= tallFrom ? tallRowHeight : rowHeight; }

    /** Called after a button has changed and the content has been laid out again. */
    std::function<void()> onLayoutChange;

    int preferredHeight = 300;
    static constexpr int rowHeight = 46, tallRowHeight = 68, tallFrom = 701;
};
