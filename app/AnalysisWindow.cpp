/*
 * Builds a window around an analysis page that it owns, and passes a close request on to the
 * closer.
 */
#include "app/AnalysisWindow.h"

#include "app/WindowCloser.h"
#include "pages/analysis/AnalysisPage.h"

AnalysisWindow::AnalysisWindow (int plotType, WindowCloser& windowCloser, juce::Rectangle<int> bounds, bool maximised)
    : PageWindow (juce::translate ("Analysis"), true)
    , closer (windowCloser)
{
    page = std::make_unique<AnalysisPage> (false, true);
    page->setActivePlotType ((AnalysisPage::PlotType)plotType);
    if (page->plotMaximised != maximised)
        page->toggleMaximizePlot();
    showContent (*page, bounds);
    page->activateStuff();
}

AnalysisWindow::~AnalysisWindow()
{
    // Members are destroyed before the base class, so the base must let go of the page while it
    // still exists.
    clearContentComponent();
}

void AnalysisWindow::userTriedToCloseWindow()
{
    // Deletes this window: nothing may follow.
    closer.closeWindow (this);
}
