#include "pages/stats/StatsOverviewContainer.h"

StatsOverviewContainer::StatsOverviewContainer() = default;

StatsOverviewContainer::~StatsOverviewContainer() = default;

float StatsOverviewContainer::getRequiredHeight (int /*width*/)
{
    return (float)getHeight();
}

void StatsOverviewContainer::timerCallback() {}
