#include "pages/analysis/AnalysisPage.h"

AnalysisPage::AnalysisPage (bool isMainPage, bool withFullControls)
    : PlaceholderView ("Analysis")
    , mainPage (isMainPage)
    , fullControls (withFullControls)
{
}

AnalysisPage::~AnalysisPage() = default;

void AnalysisPage::visibilityChanged()
{
    record ("visibilityChanged");
}

void AnalysisPage::updateSidebarShownState()
{
    record ("updateSidebarShownState");
}
