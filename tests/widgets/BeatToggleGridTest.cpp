/*
 * Tests a grid of pads by its rows, layout, colours, touch gestures and embedded components. Most
 * tests set numItems and the row sizes, then call refreshGrid to build the pads and look at their
 * rectangles and fills. The gesture tests feed touches straight into the handlers and compare the
 * delegate's reports, kept as lines of text, with the expected sequence. Long presses are fired by
 * calling the timer callback by hand, so no test waits for real time.
 */
#include "widgets/BeatToggleGrid.h"

#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// Writes down every report of the grid as a short line; a component, as the
// pages that own grids are.
struct Recorder : juce::Component, BeatToggleGridDelegate
{
    bool beatToggleGridPressed (BeatToggleGrid*, int i, const juce::MouseEvent&) override
    {
        log.add ("pressed " + juce::String (i));
        // Runs after the line is logged, so a callback that deletes the grid or drops the gesture
        // still leaves the press on record.
        if (onPressed)
            onPressed();
        return true;
    }
    bool beatToggleGridMoved (BeatToggleGrid*, int from, int to, const juce::MouseEvent&) override
    {
        log.add ("moved " + juce::String (from) + " " + juce::String (to));
        return true;
    }
    bool beatToggleGridReleased (BeatToggleGrid*, int i, const juce::MouseEvent&, bool moved) override
    {
        // The suffix records the moved flag, so one string comparison covers both pad and flag.
        log.add ("released " + juce::String (i) + (moved ? " moved" : ""));
        return true;
    }
    bool beatToggleGridLongPressed (BeatToggleGrid*, int i) override
    {
        log.add ("long " + juce::String (i));
        return true;
    }

    juce::StringArray log;
    std::function<void()> onPressed;
};

// Eight pads in one row on a 400 x 100 grid, reporting to a recorder.
struct GridFixture : ::testing::Test
{
    GridFixture()
    {
        grid.setBounds (0, 0, 400, 100);
        grid.delegate = &recorder;
        grid.numItems = 8;
        grid.setSegments (1);
        // The row gets its size by hand, without a meter code. This has to come before
        // refreshGrid, which lays the pads out by it.
        grid.segmentSizes.set (0, 8);
        grid.refreshGrid (false);
    }

    juce::Point<int> centreOf (int pad) const { return grid.getItemRect (pad).getCentre(); }
    // Lies at the centre of the grid whichever pad is meant; the pad expected in the reports
    // follows from the point passed beside it.
    juce::MouseEvent event() { return mouseEvent (grid, {}); }
    void down (int touch, int pad) { grid.handleTouchDown (touch, centreOf (pad), event()); }
    void dragTo (int touch, int pad) { grid.handleTouchDrag (touch, centreOf (pad), event()); }
    void dragTo (int touch, juce::Point<int> p) { grid.handleTouchDrag (touch, p, event()); }
    void up (int touch) { grid.handleTouchUp (touch, event()); }
    // Calls the callback directly, whether or not the timer is running. That lets tests check that
    // a late call reports nothing.
    void fireLongPressTimer() { grid.timerCallback (BeatToggleGrid::longPressTimerId); }

    // Declared before the grid and so destroyed after it: the grid's delegate is alive for as long
    // as the grid is.
    Recorder recorder;
    BeatToggleGrid grid;
};

juce::StringArray lines (std::initializer_list<const char*> l)
{
    juce::StringArray a;
    for (auto* s : l)
        a.add (s);
    return a;
}

// Reads the colour from the pad's drawable, so no painting is needed.
juce::Colour bodyFill (const BeatPad& pad)
{
    return pad.bodyRect.getFill().colour;
}
} // namespace

TEST (BeatToggleGridSegments, MeterCodesGiveTheirRows)
{
    struct Case
    {
        int code, beats;
        std::vector<int> rows;
    };
    // For rows without a grouping, 9 pads need two rows: 9 / 2 = 4, and the last takes the other
    // 5. 17 pads need three: 17 / 3 = 5, twice, and 17 - 10 = 7 remain for the last.
    const Case cases[] = {
        { 402, 7, { 3, 2, 2 } },     // grouped seven eighths
        { 205, 6, { 4, 2 } },        // six quarters: four, then the rest
        { 113, 14, { 4, 4, 4, 2 } }, // three rows of four, then the rest
        { 501, 9, { 4, 5 } },        // no grouping: rows of up to eight, the last takes the remainder
        { 999, 17, { 5, 5, 7 } },    { 0, 4, { 4 } },   { 301, 6, { 3, 3 } }, // compound meter: rows of three
        { 430, 3, { 4, 4 } },                                                 // fixed grouping ignores the pad count
        { 204, 4, { 4 } },           { 419, 2, { 2 } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.code) + " " + juce::String (c.beats));
        BeatToggleGrid grid;
        // Starts from no rows at all; the next test covers the start from a fresh grid.
        grid.setSegments (0);
        grid.setupSegmentsForMeter (c.code, c.beats);
        EXPECT_EQ (grid.numSegments, (int)c.rows.size());
        EXPECT_EQ (std::vector<int> (grid.segmentSizes.begin(), grid.segmentSizes.end()), c.rows);
    }
}

TEST (BeatToggleGridSegments, SetSegmentsKeepsSizesOfTheSameCountAndAFreshGridStillGetsItsRow)
{
    BeatToggleGrid grid;
    // a fresh grid counts one row but holds no row size yet
    grid.setupSegmentsForMeter (204, 4);
    EXPECT_EQ (grid.segmentSizes, juce::Array<int> ({ 4 }));

    grid.setupSegmentsForMeter (402, 7);
    // Three rows are already there, so the sizes stay as they are.
    grid.setSegments (3);
    EXPECT_EQ (grid.segmentSizes, juce::Array<int> ({ 3, 2, 2 }));
    // A different count discards the sizes: the result is two zeros, not the first two of 3, 2, 2.
    grid.setSegments (2);
    EXPECT_EQ (grid.segmentSizes, juce::Array<int> ({ 0, 0 }));
}

TEST (BeatToggleGridLayout, RowsAreCentredAndPadsBeyondTheRowsHiddenAndUntouchable)
{
    BeatToggleGrid grid;
    grid.setBounds (0, 0, 400, 200);
    // Two pads more than the 7 in the rows, so that pads 7 and 8 have no place.
    grid.numItems = 9;
    grid.setupSegmentsForMeter (402, 7);
    grid.refreshGrid (false);
    ASSERT_EQ (grid.pads.size(), 9);

    // pad width: the narrowest row, (400 - 6 - 2 * 3) / 3; rows of (200 - 12) / 3
    EXPECT_EQ (grid.getItemRect (0), juce::Rectangle<int> (5, 2, 129, 60));
    EXPECT_EQ (grid.getItemRect (2), juce::Rectangle<int> (267, 2, 129, 60));
    // The middle row holds two pads and a gap of 2: 129 + 2 + 129 = 260, and (400 - 260) / 2 = 70.
    // Its top is one row step of 62 below the first: 2 + 62 = 64.
    EXPECT_EQ (grid.getItemRect (3), juce::Rectangle<int> (70, 64, 129, 60));
    // Second pad of the third row: 70 + 129 + 2 = 201 across, and 2 + 2 * 62 = 126 down.
    EXPECT_EQ (grid.getItemRect (6), juce::Rectangle<int> (201, 126, 129, 60));
    // In the pad's own coordinates, 5 in from each edge: 129 - 10 = 119 and 60 - 10 = 50.
    EXPECT_EQ (grid.pads[3]->activeRect.getRectangle().getBoundingBox(), juce::Rectangle<float> (5, 5, 119, 50));

    // Pad 4 spans 201 to 330 across and 64 to 124 down.
    EXPECT_EQ (grid.findTouchPad ({ 250, 80 }), 4);
    EXPECT_EQ (grid.findTouchPad ({ 20, 80 }), -1); // beside the centred middle row
    EXPECT_FALSE (grid.pads[7]->isVisible());
    EXPECT_FALSE (grid.pads[8]->isVisible());
    // There are pads 0 to 8, so index 9 gets an empty rectangle instead of a failure.
    EXPECT_EQ (grid.getItemRect (9), juce::Rectangle<int>());

    // a row of no pads makes every pad 0 wide
    grid.segmentSizes.set (1, 0);
    grid.refreshSizes();
    EXPECT_EQ (grid.getItemRect (0).getWidth(), 0);
    // A rectangle of no width contains no point, not even its own corner.
    EXPECT_EQ (grid.findTouchPad (grid.getItemRect (0).getPosition()), -1);

    // no rows: every pad hidden
    grid.setSegments (0);
    grid.refreshSizes();
    for (auto* pad : grid.pads)
        EXPECT_FALSE (pad->isVisible());

    // no pads
    grid.numItems = 0;
    grid.refreshGrid (false);
    EXPECT_TRUE (grid.pads.isEmpty());
    EXPECT_EQ (grid.findTouchPad ({ 10, 10 }), -1);
}

TEST (BeatToggleGridLayout, AGridLaidOutBeforeItHasASizeGetsEmptyPads)
{
    BeatToggleGrid grid;
    grid.numItems = 64;
    // Pads without rows and a grid without a size together: both kinds of refresh must get through
    // this before any row exists.
    grid.setSegments (0);
    grid.refreshGrid (false);
    grid.refreshGrid (true);
    grid.setupSegmentsForMeter (204, 4);
    grid.refreshSizes();
    // Now there is a row of four, but it is shared out over a grid of size 0.
    EXPECT_TRUE (grid.getItemRect (0).isEmpty());
}

TEST (BeatToggleGridLayout, LabelsKeepTheirNumbersOrStartAgainOnRebuild)
{
    BeatToggleGrid grid;
    grid.setBounds (0, 0, 300, 100);
    grid.numItems = 3;
    grid.setupSegmentsForMeter (203, 3);
    grid.refreshGrid (false);
    grid.setLabel ("C4", 0);
    grid.setLabel ("never", 3); // beyond the pads: ignored

    grid.numItems = 5;
    // With false, the existing pads keep their labels and the added ones are numbered by position
    // from 1, so pad 4 reads "5".
    grid.refreshGrid (false);
    ASSERT_EQ (grid.pads.size(), 5);
    EXPECT_EQ (grid.pads[0]->label.getText(), "C4");
    EXPECT_EQ (grid.pads[4]->label.getText(), "5");

    // With true, labels set by the owner are given up for the numbers.
    grid.refreshGrid (true);
    EXPECT_EQ (grid.pads[0]->label.getText(), "1");
}

TEST (BeatToggleGridLayout, LongLabelsAreSmallerAndNoneIsLargerThan52)
{
    BeatToggleGrid grid;
    grid.setBounds (0, 0, 400, 74); // pads 60 high
    grid.numItems = 2;
    grid.setupSegmentsForMeter (202, 2);
    grid.refreshGrid (false);
    grid.setLabel ("C#4b", 1);
    grid.refreshSizes();
    EXPECT_FLOAT_EQ (grid.pads[0]->label.getFont().getHeight(), 42.0f); // 0.7 x 60
    // 42 x 0.6 is 25.2; the expected height is the whole number 25. The four characters of "C#4b"
    // count as long.
    EXPECT_FLOAT_EQ (grid.pads[1]->label.getFont().getHeight(), 25.0f); // and 0.6 of that

    // Resizing alone lays the pads out again, with no call to refreshSizes. At this height 0.7 of
    // a pad would be far above 52, so the upper limit applies.
    grid.setSize (400, 400);
    EXPECT_FLOAT_EQ (grid.pads[0]->label.getFont().getHeight(), 52.0f);
}

TEST_F (GridFixture, PadColoursFollowTheirStates)
{
    // The reference stays valid through the test because nothing here rebuilds the grid.
    auto& pad = *grid.pads[2];
    EXPECT_EQ (bodyFill (pad), grid.unselectedColour);
    EXPECT_FALSE (pad.activeRectComponent.isVisible());

    grid.setSelected (true, 2);
    EXPECT_EQ (bodyFill (pad), grid.selectedColour);
    grid.setAccented (true, 2); // the accent wins over selected
    EXPECT_EQ (bodyFill (pad), grid.accentColour);
    grid.useAltAccentColour = true;
    // The flag was assigned directly, so the pad is brought up to date by this call.
    grid.updatedPadItem (2);
    EXPECT_EQ (bodyFill (pad), grid.accentAltColour);

    grid.setActive (true, 2, false);
    EXPECT_TRUE (pad.activeRectComponent.isVisible());
    EXPECT_EQ (pad.activeRect.getFill().colour, grid.activeColour);
    // The pad is already active; the changed last argument alone must switch the colour.
    grid.setActive (true, 2, true);
    EXPECT_EQ (pad.activeRect.getFill().colour, grid.activeAltColour);
    grid.setActive (false, 2, false);
    EXPECT_FALSE (pad.activeRectComponent.isVisible());

    pad.enabled = false;
    // The enabled flag belongs to the pad, and updating the items turns it into the pad's
    // transparency.
    grid.updateAllPadItems();
    EXPECT_FLOAT_EQ (pad.getAlpha(), 0.4f);

    // unchanged flags and indices beyond numItems are ignored
    grid.selectedColour = juce::Colours::red;
    grid.setSelected (true, 2);
    grid.setAccented (false, 2);
    EXPECT_EQ (bodyFill (pad), grid.selectedColour);
    // The valid indices are 0 to 7, so 8 and -1 lie just outside on either side. The calls must
    // simply return.
    grid.setSelected (true, 8);
    grid.setActive (true, -1, false);
}

TEST_F (GridFixture, TapsReportPressAndReleaseAtTheRightMoment)
{
    down (1, 0);
    EXPECT_EQ (recorder.log, lines ({ "pressed 0" }));
    up (1);
    EXPECT_EQ (recorder.log, lines ({ "pressed 0", "released 0" }));

    recorder.log.clear();
    // The press is now held back until the release, which then reports both, press first.
    grid.pressOnDown = false;
    down (1, 3);
    EXPECT_TRUE (recorder.log.isEmpty());
    up (1);
    EXPECT_EQ (recorder.log, lines ({ "pressed 3", "released 3" }));

    // a release without a touch-down on a pad reports nothing
    recorder.log.clear();
    // The point lies in the margin beside the pads, so the touch gets no pad and its release has
    // nothing to report. Touch 7 was not put down at all.
    grid.handleTouchDown (1, { 1, 1 }, event());
    up (1);
    up (7);
    EXPECT_TRUE (recorder.log.isEmpty());
}

TEST_F (GridFixture, DragsReportEachPadEntered)
{
    struct Case
    {
        bool pressOnDown, dragEnabled;
        juce::StringArray expected;
    };
    // The first two sequences are equal: a press held back is reported before the first move, so
    // the delegate gets the same order either way. With dragging off, the touch stays on pad 0 and
    // is released there.
    const Case cases[] = {
        { true, true, lines ({ "pressed 0", "moved 0 1", "moved 1 2", "released 2 moved" }) },
        { false, true, lines ({ "pressed 0", "moved 0 1", "moved 1 2", "released 2 moved" }) },
        { true, false, lines ({ "pressed 0", "released 0" }) },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.expected.joinIntoString (", "));
        recorder.log.clear();
        grid.pressOnDown = c.pressOnDown;
        grid.dragEnabled = c.dragEnabled;
        down (4, 0);
        dragTo (4, 1);
        // A second drag event on the same pad must add no line; moves are reported per pad
        // entered, not per event.
        dragTo (4, 1); // still on pad 1
        dragTo (4, 2);
        up (4);
        EXPECT_EQ (recorder.log, c.expected);
    }

    // leaving every pad reports nothing and the touch stays on its last pad
    grid.dragEnabled = true;
    recorder.log.clear();
    down (4, 5);
    // One pixel above the lower edge of the grid and below the pads. The release still names pad
    // 5, and without the moved suffix, since no other pad was entered.
    dragTo (4, juce::Point<int> (200, 99));
    up (4);
    EXPECT_EQ (recorder.log, lines ({ "pressed 5", "released 5" }));
}

TEST_F (GridFixture, EachFingerKeepsItsOwnPad)
{
    down (1, 0);
    down (2, 6);
    // The touches are interleaved and lifted in reverse order, so one remembered pad for the whole
    // grid would give wrong numbers here.
    dragTo (1, 1);
    dragTo (2, 7);
    up (2);
    up (1);
    // the moved flag belongs to the gesture, which both fingers share
    EXPECT_EQ (recorder.log,
               lines ({ "pressed 0", "pressed 6", "moved 0 1", "moved 6 7", "released 7 moved", "released 1 moved" }));
}

TEST_F (GridFixture, LongPressAfter500msOfTheLastTouchDown)
{
    down (1, 2);
    // Fatal if no timer runs, as the interval below would mean nothing.
    ASSERT_TRUE (grid.isTimerRunning (BeatToggleGrid::longPressTimerId));
    EXPECT_EQ (grid.getTimerInterval (BeatToggleGrid::longPressTimerId), 500);
    fireLongPressTimer();
    // The callback stops its own timer, so one press gives one long press.
    EXPECT_FALSE (grid.isTimerRunning (BeatToggleGrid::longPressTimerId));
    up (1);
    EXPECT_EQ (recorder.log, lines ({ "pressed 2", "long 2", "released 2" }));

    // released before the timer fires: no long press
    recorder.log.clear();
    down (1, 2);
    up (1);
    // Called although the touch is up: the callback itself has to notice that no pad is held.
    fireLongPressTimer();
    EXPECT_EQ (recorder.log, lines ({ "pressed 2", "released 2" }));

    // moved to another pad: no long press
    recorder.log.clear();
    down (1, 2);
    dragTo (1, 3);
    // Entering pad 3 cancels the long press; it does not start again for the new pad.
    fireLongPressTimer();
    up (1);
    EXPECT_EQ (recorder.log, lines ({ "pressed 2", "moved 2 3", "released 3 moved" }));

    // two fingers: only the last touch-down counts, and only while it is held
    recorder.log.clear();
    down (1, 0);
    down (2, 5);
    // The first finger is still on pad 0, but the second touch-down has taken the long press over,
    // so just pad 5 is reported.
    fireLongPressTimer();
    EXPECT_EQ (recorder.log, lines ({ "pressed 0", "pressed 5", "long 5" }));
    recorder.log.clear();
    down (2, 5);
    up (2);
    // The first finger is still down on pad 0, yet lifting the second gives no "long 0": the long
    // press does not fall back to an earlier touch.
    fireLongPressTimer();
    EXPECT_EQ (recorder.log, lines ({ "pressed 5", "released 5" }));
}

TEST_F (GridFixture, ALongPressCanEndTheGestureAndOwnersCanSuppressIt)
{
    grid.longPressEndsGesture = true;
    // Holds the press back so that the log shows it being dropped: the long press ends the gesture
    // before the release could report it.
    grid.pressOnDown = false;
    down (1, 2);
    fireLongPressTimer();
    dragTo (1, 3);
    up (1);
    EXPECT_EQ (recorder.log, lines ({ "long 2" }));

    // the next touch-down starts a gesture that reports again
    recorder.log.clear();
    down (1, 4);
    up (1);
    EXPECT_EQ (recorder.log, lines ({ "pressed 4", "released 4" }));

    // an owner drops the gesture from its press callback
    recorder.log.clear();
    grid.pressOnDown = true;
    // Set from inside the callback, after the press is logged, so the move, the long press and the
    // release that follow stay silent.
    recorder.onPressed = [this] { grid.gestureSuppressed = true; };
    down (1, 4);
    dragTo (1, 5);
    fireLongPressTimer();
    up (1);
    EXPECT_EQ (recorder.log, lines ({ "pressed 4" }));
}

TEST (BeatToggleGridGestures, NoReportsAfterTheDelegateIsGoneAndAGridMayBeDeletedByItsDelegate)
{
    auto grid = std::make_unique<BeatToggleGrid>();
    grid->setBounds (0, 0, 200, 100);
    grid->numItems = 2;
    grid->setupSegmentsForMeter (202, 2);
    grid->refreshGrid (false);
    auto e = mouseEvent (*grid, {});
    {
        Recorder gone;
        // The recorder dies at the end of this block while the grid still has it as delegate. The
        // three calls below must find that out instead of calling it.
        grid->delegate = &gone;
    }
    grid->handleTouchDown (0, grid->getItemRect (0).getCentre(), e);
    grid->timerCallback (BeatToggleGrid::longPressTimerId);
    grid->handleTouchUp (0, e);

    Recorder recorder;
    grid->delegate = &recorder;
    // Delays the press to the drag below, so the grid is deleted in the middle of handling a move.
    grid->pressOnDown = false;
    recorder.onPressed = [&grid] { grid.reset(); };
    grid->handleTouchDown (0, grid->getItemRect (0).getCentre(), e);
    // The held-back press is reported first, and its callback deletes the grid. The handler must
    // then stop without touching its members, which is why no "moved 0 1" follows.
    grid->handleTouchDrag (0, grid->getItemRect (1).getCentre(), e);
    EXPECT_EQ (grid, nullptr);
    EXPECT_EQ (recorder.log, lines ({ "pressed 0" }));
}

TEST (BeatToggleGridDisplay, OwnersComponentsShowInThePadsAndMoveOutWhenReplaced)
{
    BeatToggleGrid grid;
    grid.setBounds (0, 0, 210, 112); // pads 100 x 98
    auto ringA = std::make_unique<juce::Component>();
    juce::Component ringB;
    // One component for two pads: the second pad has none to show.
    grid.displayComponents.add (ringA.get());
    grid.numItems = 2;
    grid.setupSegmentsForMeter (202, 2);
    grid.refreshGrid (false);

    auto& pad = *grid.pads[0];
    EXPECT_EQ (ringA->getParentComponent(), &pad);
    // Being a child of the pad does not show it yet; that takes showDisplayComponents.
    EXPECT_FALSE (ringA->isVisible());

    grid.showDisplayComponents (true);
    // The label shrinks from 0.7 to 0.3 of the pad's height to make room for the component.
    EXPECT_FLOAT_EQ (grid.labelScale, 0.3f);
    EXPECT_TRUE (ringA->isVisible());
    // 5 are left free at the sides and below: 5 + 90 + 5 = 100, and 34 + 59 = 93 = 98 - 5.
    EXPECT_EQ (ringA->getBounds(), juce::Rectangle<int> (5, 34, 90, 59));
    // The last child is drawn in front, so the component lies over the pad's other parts.
    EXPECT_EQ (pad.getIndexOfChildComponent (ringA.get()), pad.getNumChildComponents() - 1);

    grid.displayComponents.set (0, &ringB);
    grid.showDisplayComponents (true);
    EXPECT_EQ (ringB.getParentComponent(), &pad);
    // The replaced component is taken out of the pad but not deleted; it still belongs to the
    // test.
    EXPECT_EQ (ringA->getParentComponent(), nullptr);

    // the owner deletes its component while the pad shows it
    grid.displayComponents.set (0, ringA.get());
    grid.showDisplayComponents (true);
    ringA.reset();
    // The layout runs while the deleted component's entry is still in the list, so it must not
    // reach the component through it. The entry is cleared afterwards.
    grid.refreshSizes();
    grid.displayComponents.set (0, nullptr);
    grid.showDisplayComponents (false);
    grid.refreshSizes();
    EXPECT_EQ (pad.displayComponent, nullptr);
    EXPECT_FLOAT_EQ (grid.labelScale, 0.7f);
}
