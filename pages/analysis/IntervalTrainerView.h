#pragma once

#include "pages/PlaceholderView.h"

/** Placeholder for the interval trainer plot to come. */
class IntervalTrainerView : public PlaceholderView
{
public:
    IntervalTrainerView();
    ~IntervalTrainerView() override;
};
