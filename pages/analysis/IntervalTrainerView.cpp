#include "pages/analysis/IntervalTrainerView.h"

IntervalTrainerView::IntervalTrainerView()
    : PlaceholderView ("Interval Trainer")
{
}

IntervalTrainerView::~IntervalTrainerView() = default;
