#pragma once

#include "pages/PlaceholderView.h"

/** Placeholder for the statistics page to come. */
class StatsPage : public PlaceholderView
{
public:
    StatsPage();
    ~StatsPage() override;
};
