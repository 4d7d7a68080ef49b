#pragma once

#include "pages/PlaceholderView.h"
#include "state/CustomWindowLayoutState.h"

/** Placeholder for the custom split-pane layout view to come. */
class CustomLayoutView : public PlaceholderView
{
public:
    CustomLayoutView();
    ~CustomLayoutView() override;

    /** Rebuilds the panes from a stored pane tree. */
    void restoreState (const MVCustomWindowLayoutState& state);
    /** Removes every pane. */
    void clearAll();
    /** The pane tree as it stands. */
    MVCustomWindowLayoutState computeState() const { return restoredState; }

    MVCustomWindowLayoutState restoredState; // the tree of the last restoreState
};
