#include "pages/stats/StreaksOnboardView.h"

StreaksOnboardView::StreaksOnboardView (std::function<void()> closeCallback)
    : PlaceholderView ("Practice Streaks")
    , onClose (std::move (closeCallback))
{
}

StreaksOnboardView::~StreaksOnboardView() = default;

void StreaksOnboardView::mouseUp (const juce::MouseEvent&)
{
    if (onClose)
        onClose();
}
