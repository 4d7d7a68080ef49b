// The analysis page's screens on the state the running program has after its first
// start: the real controller started without devices, its pitch detector hearing
// nothing, the factory data and the default settings; the page shown as its owner
// shows it, so that it is active and its plots draw as they do on the screen.
#include "pages/analysis/AnalysisPage.h"
#include "support/FakeMainComponentServices.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/RunningProgramState.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
using P = juce::Point<float>;

class AnalysisPageScreens : public ::testing::Test
{
protected:
    AnalysisPageScreens() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }

    ~AnalysisPageScreens() override
    {
        closePage();
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)))
                delete box;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** Made with its owner's flags, showing a plot, placed on the desktop and shown
        (so that it activates), after a few ticks of its timer. */
    AnalysisPage& showPage (bool full, int plot, int width, int height)
    {
        closePage();
        page = std::make_unique<AnalysisPage> (full, full);
        page->callAfterDelay = [] (int, std::function<void()>) {}; // no mixer hint sliding in
        page->setActivePlotType ((AnalysisPage::PlotType)plot);
        page->setSize (width, height);
        page->addToDesktop (0);
        page->setVisible (true);
        tick (3);
        return *page;
    }

    /** The page's timer on the program's own clock, as the practice time reads it. */
    void tick (int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            kittest::runMessageLoop (50);
            page->timerCallback();
        }
    }

    void closePage()
    {
        if (page != nullptr && page->isOnDesktop())
            page->removeFromDesktop();
        page = nullptr;
    }

    static MVConfig& settings() { return AppState::getInstance()->config; }

    mvtest::RunningProgramState program;
    mvtest::FakeMainComponentServices services;
    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<AnalysisPage> page;
};

//==============================================================================
TEST_F (AnalysisPageScreens, ThePageInItsShapesAndWithEachPlot)
{
    ASSERT_NE (AppState::getInstance()->audioTuner, nullptr) << "the program's detector";
    const struct
    {
        const char* name;
        int w, h;
        bool full, sidebar;
        int plot;
    } screens[] = {
        { "analysis-page-landscape", 1280, 800, true, false, AnalysisPage::waveformPitchPlot },
        { "analysis-page-landscape-small", 900, 500, true, false, AnalysisPage::waveformPitchPlot },
        { "analysis-page-portrait", 800, 1280, true, false, AnalysisPage::waveformPitchPlot },
        { "analysis-page-sidebar", 1280, 800, true, true, AnalysisPage::waveformPitchPlot },
        { "analysis-page-pane", 600, 400, false, false, AnalysisPage::waveformPitchPlot },
        { "analysis-page-plot-waveform", 1280, 800, true, false, AnalysisPage::waveformPitchPlot },
        { "analysis-page-plot-spectral", 1280, 800, true, false, AnalysisPage::spectralPlot },
        { "analysis-page-plot-harmonic", 1280, 800, true, false, AnalysisPage::harmonicPlot },
        { "analysis-page-plot-staff", 1280, 800, true, false, AnalysisPage::noteStaffPlot },
        { "analysis-page-plot-intervals", 1280, 800, true, false, AnalysisPage::intervalTrainerPlot },
    };
    for (const auto& s : screens)
    {
        // The page's own sidebar shows only while the main window keeps none.
        settings().recordingSidebarAlwaysOn = !s.sidebar;
        settings().recPlaySidebarRequested = s.sidebar ? 1 : 0;
        auto& p = showPage (s.full, s.plot, s.w, s.h);
        EXPECT_EQ (p.sidebarShown, s.sidebar) << s.name;
        const auto image = widgettest::writeScreen (p, s.w, s.h, s.name);
        // The plot shows: its area is not all black.
        const auto plot = p.plotFor (s.plot)->getBounds().reduced (10);
        EXPECT_TRUE (widgettest::anyPixel (image, plot, [] (juce::Colour c) { return c.getBrightness() > 0.05f; }))
            << s.name;
        if (s.plot == AnalysisPage::waveformPitchPlot)
        {
            // With nothing heard the pitch plot still draws its centre line.
            const auto& scroller = p.waveformScroller;
            const juce::Colour ground (AudioLiveScrollingDisplay::paletteFor (false).background);
            const int y = scroller.getY() + scroller.getHeight() / 2;
            EXPECT_TRUE (widgettest::anyPixel (image, { scroller.getX() + 20, y - 1, 40, 3 },
                                               [ground] (juce::Colour c) { return c != ground; }))
                << s.name;
        }
    }
}

TEST_F (AnalysisPageScreens, ThePlotOptionsMenu)
{
    auto& p = showPage (true, AnalysisPage::waveformPitchPlot, 1280, 800);
    p.buttonClicked (&p.plotOptionsButton);
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return kittest::findCallOut (p) != nullptr; }));
    widgettest::writeScreen (p, 1280, 800, "analysis-plot-menu");
}

TEST_F (AnalysisPageScreens, TheEdgeSwipeHintHalfOut)
{
    settings().recordingSidebarAlwaysOn = false;
    auto& p = showPage (true, AnalysisPage::waveformPitchPlot, 1280, 800);
    const P at (4.0f, (float)p.getHeight() * 0.5f);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    p.mouseDown (widgettest::mouseEvent (p, left, at));
    p.mouseDrag (widgettest::dragEvent (p, at, at.translated (20.0f, 0.0f), left));
    EXPECT_TRUE (p.recHintLabel.isVisible());
    widgettest::writeScreen (p, 1280, 800, "analysis-edge-swipe");
    p.mouseUp (widgettest::mouseEvent (p, {}, at));
}

TEST_F (AnalysisPageScreens, TheMaximisedPlot)
{
    auto& p = showPage (true, AnalysisPage::waveformPitchPlot, 1280, 800);
    p.toggleMaximizePlot();
    ASSERT_TRUE (kittest::runMessageLoopUntil (
        [&] { return !juce::Desktop::getInstance().getAnimator().isAnimating (&p.waveformScroller); }));
    tick (5); // the layout 200 ms after the toggle
    EXPECT_EQ (p.relayoutAt, 0u);
    widgettest::writeScreen (p, 1280, 800, "analysis-page-maximised");
}
} // namespace
