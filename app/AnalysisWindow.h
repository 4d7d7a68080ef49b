#pragma once

#include "app/PageWindow.h"

class AnalysisPage;
class WindowCloser;

/** One analysis plot in a window of its own, with an analysis page of its own;
    any number may be open. The close box hands the window to its closer, which
    deletes it at once. Message thread only. */
class AnalysisWindow : public PageWindow
{
public:
    /** plotType: the page's plot (AnalysisPage::PlotType); maximised: whether the
        plot fills the page. */
    AnalysisWindow (int plotType, WindowCloser& closer, juce::Rectangle<int> bounds, bool maximised);
    ~AnalysisWindow() override;

    void userTriedToCloseWindow() override;

    AnalysisPage& getPage() const noexcept { return *page; }

private:
    WindowCloser& closer;
    std::unique_ptr<AnalysisPage> page;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalysisWindow)
};
