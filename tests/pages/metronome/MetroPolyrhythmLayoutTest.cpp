// The polyrhythm view's layout: the heights it asks for as rows come and go, the
// scrolling column, what it paints, and its screens.
#include "engine/Metronome.h"
#include "pages/metronome/MetroPolyrhythmConfigView.h"
#include "pages/metronome/PolyrhythmViewTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

#include <gtest/gtest.h>

namespace
{
// Laid behind the view in the written screens, since the view leaves its title row transparent.
const juce::Colour callOutFill (0xff1a1a1a);

// Each test sets the two sections through setLayers and then compares heights, positions or pixels
// with the expected sums.
class PolyrhythmLayout : public polytest::PolyViewTest
{
protected:
    void setLayers (bool beats, bool subdivs)
    {
        // The settings come first, as the engine and the view both read them. The fit comes last
        // because the refresh changes the preferred height.
        config().polybeat_enabled = beats;
        config().polysubdiv_enabled = subdivs;
        bridge.configMetroFromSettings();
        view->updateState();
        fitToPreferredHeight();
    }
};

TEST_F (PolyrhythmLayout, BothPolyrhythmsOffLeaveTheTwoHeaders)
{
    setLayers (false, false);
    // Beat unit row 46, separators 10 and spacers 4 twice, the two headers 44 each.
    EXPECT_EQ (view->contentComponent->getHeight(), 162);
    // The column's 162 is 46 + 2 * 10 + 2 * 4 + 2 * 44. The other 58 lie outside it, and the sums
    // in the next test start from this 220.
    EXPECT_EQ (view->preferredHeight, 220);
    EXPECT_EQ (view->getHeight(), 220);
    EXPECT_EQ (view->contentComponent->getWidth(), view->contentViewport->getWidth()); // no scroll bar
}

TEST_F (PolyrhythmLayout, SectionsAddTheirRowsAndGridsGrowByRow)
{
    setLayers (true, false);
    // 2 + 44 + 6 + 36 + 36 + 3, and the grids column: labels 22 each, grids of one
    // row 48 + 2 each, the spacer 8, with its own margins 4.
    EXPECT_EQ (view->preferredHeight, 220 + 127 + 156);
    EXPECT_EQ (view->beatGridA->getHeight(), 48);

    view->beatCountSliderA->setValue (17, juce::sendNotificationSync); // three rows
    fitToPreferredHeight();
    // 17 beats need rows of 8, 8 and 1. Each row after the first adds 44, so 48 grows by 88, and
    // the preferred height grows by the same amount while grid B keeps its single row.
    EXPECT_EQ (view->beatGridA->getHeight(), 136);
    EXPECT_EQ (view->preferredHeight, 220 + 127 + 156 + 88);

    setLayers (false, true);
    // The subdivision section has no pad grids, so it adds only 124. The three rows of grid A no
    // longer count once the beat section is off.
    EXPECT_EQ (view->preferredHeight, 220 + 2 + 44 + 6 + 36 + 36);
}

TEST_F (PolyrhythmLayout, TallContentIsNarrowedAndKeepsItsScrollPosition)
{
    setLayers (true, true);
    // 400 is well below what both sections ask for, which forces the column to scroll and to give
    // up the width of the scroll bar.
    view->setSize (width, 400);
    auto& viewport = *view->contentViewport;
    ASSERT_LT (viewport.getHeight(), view->contentComponent->getHeight());
    EXPECT_EQ (view->contentComponent->getWidth(), viewport.getWidth() - viewport.getScrollBarThickness());
    EXPECT_EQ (view->separatorA->getWidth(), view->contentComponent->getWidth());

    viewport.setViewPosition (0, 120);
    // A new layout, at the same size or 20 taller, must not send the reader back to the top. The
    // offset of 120 stays within reach at both heights.
    view->resized();
    EXPECT_EQ (viewport.getViewPositionY(), 120);
    view->setSize (width, 420);
    EXPECT_EQ (viewport.getViewPositionY(), 120);
}

TEST_F (PolyrhythmLayout, PaintsBelowTheTitleRowAndTheSeparators)
{
    setLayers (false, false);
    const auto image = widgettest::paintToImage (*view);
    const int below = view->metroToggleButton->getBottom() + 4;
    EXPECT_EQ (image.getPixelAt (view->getWidth() / 2, 1).getAlpha(), 0); // the call-out shows through
    EXPECT_EQ (image.getPixelAt (1, below + 1), juce::Colour (0xff0f0f0f));

    for (auto [separator, shape] : { std::pair{ view->separatorA.get(), &view->separatorShapeA },
                                     std::pair{ view->separatorB.get(), &view->separatorShapeB } })
    {
        EXPECT_EQ (separator->getHeight(), 10);
        EXPECT_EQ (shape->getRectangle(), juce::Parallelogram<float> (separator->getLocalBounds().toFloat()));
        // The separators sit inside the scrolling column, so their centre is converted to the
        // view's coordinates, which are those of the painted image.
        const auto centre = view->getLocalPoint (separator, separator->getLocalBounds().getCentre());
        EXPECT_EQ (image.getPixelAt (centre.x, centre.y), juce::Colour (0xff1a1a1a));
    }
}

TEST_F (PolyrhythmLayout, Screens)
{
    install ({ "Clave", "Wood" }, KavoAudio::SampleSetCategories::metronome);
    metronome.loadSampleSet (*catalogue.findSampleSet ("Clave"), KavoAudio::Metronome::mainSlot);
    metronome.loadSampleSet (*catalogue.findSampleSet ("Wood"), KavoAudio::Metronome::polySlot);
    auto& c = config();

    // A height of 0 fits the view to its rows. An explicit height skips the fit, which would
    // otherwise undo the small size and the scroll offset of the last screen.
    const auto write = [this] (const char* name, int height = 0)
    {
        if (height == 0)
            fitToPreferredHeight();
        kittest::settleSwitches (*view);
        const auto image =
            widgettest::writeScreen (*view, width, height > 0 ? height : view->preferredHeight, name, callOutFill);
        EXPECT_TRUE (image.isValid());
    };

    setLayers (false, false);
    write ("polyrhythm-both-off");

    c.metro_meter_code = 202; // 3 : 4
    c.polybeats_per_bar = 4;
    c.polymetercode = 203;
    c.polyaccentmask = 0b101;
    setLayers (true, false);
    // The metronome isn't playing here, so the active pads are set by hand, after the refresh in
    // setLayers.
    view->beatGridA->setActive (true, 1, false);
    view->beatGridB->setActive (true, 2, false);
    write ("polyrhythm-by-count");

    c.polymeter_by_count = false; // 7/8 : 3/4
    c.metro_meter_code = 398;
    c.polymetercode = 202;
    c.polybeats_per_bar = 3;
    c.polybeat_mix_mode = 1;
    setLayers (true, false);
    write ("polyrhythm-by-meter");

    c.polymeter_by_count = true;
    c.metro_meter_code = 203;
    // Takes the third entry, so the list for this meter must hold at least three.
    c.polysubdiv_code = AppState::getInstance()->meterSubdivInfo->subdivListForMeterCode (203)[2];
    c.polybeat_mix_mode = -1;
    c.polysubdiv_mix = 0.7f;
    setLayers (false, true);
    write ("polyrhythm-subdivision");

    setLayers (true, true);
    // setLayers has just fitted the view to its full height, so the smaller size comes after it
    // and the scroll position last, when there is something to scroll.
    view->setSize (width, 480);
    view->contentViewport->setViewPosition (0, 120);
    write ("polyrhythm-both-on", 480);
    EXPECT_EQ (view->contentViewport->getViewPositionY(), 120);
}
} // namespace
