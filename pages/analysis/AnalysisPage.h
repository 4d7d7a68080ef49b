#pragma once

#include "pages/PlaceholderView.h"
#include "pages/VavaderAvazoPage.h"

/** Placeholder for the analysis page to come. */
class AnalysisPage : public VavaderAvazoPage, public PlaceholderView
{
public:
    /** The plots, as stored in the settings and the window layouts. */
    enum PlotType : int
    {
        waveformPitchPlot = 0,
        spectralPlot = 1,
        harmonicPlot = 2,
        noteStaffPlot = 3,
        intervalTrainerPlot = 4
    };

    AnalysisPage (bool mainPage, bool fullControls);
    ~AnalysisPage() override;

    void visibilityChanged() override;
    void updateSidebarShownState();
    void setActivePlotType (PlotType type);
    void toggleMaximizePlot();
    void activateStuff();

    PlotType activePlot = waveformPitchPlot;
    bool plotMaximised = false;

    const bool mainPage;
    const bool fullControls;
};
