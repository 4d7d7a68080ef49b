#include "app/CustomLayoutView.h"

CustomLayoutView::CustomLayoutView()
    : PlaceholderView ("Custom Layout")
{
}

CustomLayoutView::~CustomLayoutView() = default;

void CustomLayoutView::restoreState (const MVCustomWindowLayoutState& state)
{
    record ("restoreState");
    restoredState = state;
}

void CustomLayoutView::clearAll()
{
    record ("clearAll");
    restoredState = {};
}
