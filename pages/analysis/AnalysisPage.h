#pragma once

#include "pages/PlaceholderView.h"
#include "pages/VavaderAvazoPage.h"

/** Placeholder for the analysis page to come. */
class AnalysisPage : public VavaderAvazoPage, public PlaceholderView
{
public:
    AnalysisPage (bool mainPage, bool fullControls);
    ~AnalysisPage() override;

    void visibilityChanged() override;
    void updateSidebarShownState();

    const bool mainPage;
    const bool fullControls;
};
