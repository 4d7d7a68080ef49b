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

void AnalysisPage::setActivePlotType (PlotType type)
{
    record ("setActivePlotType");
    activePlot = type;
}

void AnalysisPage::toggleMaximizePlot()
{
    record ("toggleMaximizePlot");
    plotMaximised = !plotMaximised;
}

void AnalysisPage::activateStuff()
{
    record ("activateStuff");
}
