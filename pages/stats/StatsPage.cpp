#include "pages/stats/StatsPage.h"

StatsPage::StatsPage()
    : PlaceholderView ("Activity")
{
}

StatsPage::~StatsPage() = default;
