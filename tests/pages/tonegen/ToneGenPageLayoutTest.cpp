/*
 * Builds sound pages of a chosen play type and size and checks the bounds, visibility and layout
 * flags that a layout pass gives them. Size tables step one pixel across each breakpoint, so a
 * limit that shifts by one fails on a named size. Other cases change a live page, by size, play
 * type, sidebar, exercise panel or listening, and check that it ends up where a fresh pass would
 * put it. Expected places are mostly worked out from neighbouring components instead of fixed
 * numbers, so a moved neighbour takes its dependants along.
 */
#include "ToneGenPageTestSupport.h"
#include "support/gui/KitTestHelpers.h"

using namespace tonegentest;

namespace
{
using T = TonePlayType;
using R = juce::Rectangle<int>;

// Adds two read-only helpers that turn a laid-out page into values the tests can compare.
class ToneGenPageLayoutTest : public ToneGenPageTest
{
protected:
    /** The quick buttons' row as laid out: their union with the buttons' margins. */
    static R quickRowBounds (const ToneGenPage& p)
    {
        // The first button starts the union, and the final 2 pixels on each side add the buttons'
        // margins, so the width can be held against the row's limits.
        R row;
        for (const auto& b : p.quickTransposeButtons)
            row = row.isEmpty() ? b->getBounds() : row.getUnion (b->getBounds());
        return row.expanded (2);
    }

    /** Every child's bounds and visibility. */
    static std::vector<std::pair<R, bool>> arrangement (const ToneGenPage& p)
    {
        // Entries stand in child order, so two arrangements are equal only if the children also
        // keep their order.
        std::vector<std::pair<R, bool>> a;
        for (auto* c : p.getChildren())
            a.emplace_back (c->getBounds(), c->isVisible());
        return a;
    }
};
} // namespace

//==============================================================================
TEST_F (ToneGenPageLayoutTest, OrientationAndHeightDecideTheFlagsTheTopBarTheTargetAndTheGrid)
{
    // The two flags are independent: 589 x 300 is vertical but not tall, 1200 x 699 is tall but
    // not vertical. Tall depends on the height alone and starts at 501.
    struct Case
    {
        int w, h;
        bool vertical, tall;
    };
    const Case cases[] = {
        { 800, 600, false, true },  // 600 < 700, 600 <= 0.75 x 800, 800 >= 590
        { 800, 601, true, true },   // taller than 0.75 x the width
        { 589, 300, true, false },  // narrower than 590
        { 1200, 699, false, true }, //
        { 1200, 700, true, true },  // 700 high
        { 1000, 500, false, false }, { 1000, 501, false, true },
    };
    for (const auto& c : cases)
    {
        auto& p = makePage (T::pitchGrid, c.w, c.h);
        const auto what = juce::String (c.w) + " x " + juce::String (c.h);
        EXPECT_EQ (p.verticalLayout, c.vertical) << what;
        EXPECT_EQ (p.tallLayout, c.tall) << what;
        // The top bar's buttons are 72 high on a tall page and 60 on a low one, in both
        // orientations.
        EXPECT_EQ (p.temperamentButton->getHeight(), c.tall ? 72 : 60) << what;
        EXPECT_EQ (p.metronomeToggleButton->getHeight(), c.tall ? 72 : 60) << what;
        EXPECT_EQ (p.pitchTargetView.alignment, c.vertical ? 0 : 2) << what;
        EXPECT_EQ (p.toneGridView.getGrid().fullRows, !c.vertical) << what;
    }

    // The flags follow a page that changes its size, also back again.
    auto& p = makePage (T::pitchGrid, 800, 600);
    // One page runs through all sizes, so the grid's flag has to switch in both directions and
    // cannot just keep what the page was built with.
    for (const auto& c : cases)
    {
        p.setSize (c.w, c.h);
        EXPECT_EQ (p.toneGridView.getGrid().fullRows, !c.vertical) << c.w << " x " << c.h;
    }
}

TEST_F (ToneGenPageLayoutTest, QuickTranspositionsShowFromEachBreakpoint)
{
    struct Case
    {
        T type;
        int w, h;
        bool sidebar, shown;
    };
    // The size also picks the orientation, and with it the breakpoint that applies. 600 x 501 is
    // higher than 0.75 x 600 = 450 and so vertical; 700 x 451 stays below 525 and is horizontal.
    const Case cases[] = {
        // Pitch wheel, vertical: 591 wide and 501 high.
        { T::pitchWheel, 590, 900, false, false },
        { T::pitchWheel, 591, 900, false, true },
        { T::pitchWheel, 600, 500, false, false },
        { T::pitchWheel, 600, 501, false, true },
        // Pitch wheel, horizontal: 651 wide and 451 high.
        { T::pitchWheel, 650, 460, false, false },
        { T::pitchWheel, 651, 460, false, true },
        { T::pitchWheel, 700, 450, false, false },
        { T::pitchWheel, 700, 451, false, true },
        // Keyboard and grid: 701 wide in the vertical layout, 1001 in the horizontal one.
        { T::keyboard, 700, 1000, false, false },
        { T::keyboard, 701, 1000, false, true },
        { T::keyboard, 1000, 600, false, false },
        { T::keyboard, 1001, 600, false, true },
        { T::pitchGrid, 700, 1000, false, false },
        { T::pitchGrid, 701, 1000, false, true },
        { T::pitchGrid, 1000, 600, false, false },
        { T::pitchGrid, 1001, 600, false, true },
        // The width is what the sidebar leaves.
        { T::keyboard, 1044, 600, true, false },
        { T::keyboard, 1045, 600, true, true },
        // String pads: never.
        { T::stringTuner, 1400, 1000, false, false },
    };
    for (const auto& c : cases)
    {
        auto& p = makePage (c.type, c.w, c.h);
        // The shown sidebar takes 44 pixels: a page of 1044 leaves 1000, one short of the
        // keyboard's limit, and 1045 leaves the 1001 that it needs.
        p.setRecPlaySidebarShown (c.sidebar);
        const auto what = juce::String ((int)c.type) + ": " + juce::String (c.w) + " x " + juce::String (c.h);
        for (const auto& b : p.quickTransposeButtons)
            EXPECT_EQ (b->isVisible(), c.shown) << what;
    }

    // The setting overrules the size: this page is well past the 1001 at which a horizontal
    // keyboard shows the row.
    config().show_transpose_quick = false;
    auto& p = makePage (T::keyboard, 1200, 600);
    for (const auto& b : p.quickTransposeButtons)
        EXPECT_FALSE (b->isVisible());
}

TEST_F (ToneGenPageLayoutTest, TheQuickRowKeepsBetweenItsMinimumAndMaximumWidth)
{
    // Its four buttons side by side, margins included, at the least.
    for (auto [type, w, h] : { std::tuple{ T::pitchWheel, 591, 900 }, std::tuple{ T::keyboard, 701, 1000 } })
    {
        auto& p = makePage (type, w, h);
        ASSERT_TRUE (p.quickTransposeButtons[0]->isVisible());
        // These are the narrowest pages that show the row, so it is tightest here. 176 leaves 44
        // for each of the four buttons.
        EXPECT_GE (quickRowBounds (p).getWidth(), 176) << (int)type;
    }
    // Never wider than 480 in the keyboard's and the grid's rows.
    for (auto [type, w, h] : { std::tuple{ T::keyboard, 3000, 1200 }, std::tuple{ T::pitchGrid, 3000, 2000 },
                               std::tuple{ T::keyboard, 2400, 3000 } })
    {
        auto& p = makePage (type, w, h);
        ASSERT_TRUE (p.quickTransposeButtons[0]->isVisible());
        // The limit includes the margins that quickRowBounds adds. The pages are far wider than
        // the row needs, so without a limit it would grow with them.
        EXPECT_LE (quickRowBounds (p).getWidth(), 480) << (int)type << " at " << w;
    }
}

TEST_F (ToneGenPageLayoutTest, AWheelPanelPopsOutAt500AndComesBackAt501)
{
    auto& p = makePage (T::pitchWheel, 1000, 500);
    p.showAutoExerciseView (true);
    // The same panel object moves between page and box, so this reference stays good through all
    // the steps below.
    auto& panel = *p.autoExerciseView;
    ASSERT_NE (p.exerciseCallout.getComponent(), nullptr);
    EXPECT_NE (panel.getParentComponent(), &p);
    EXPECT_TRUE (p.isExercisePanelShown());
    // The box that has become the panel's parent is measured here, not the panel.
    EXPECT_EQ (panel.getParentComponent()->getBounds().getWidth(), 400);  // min (1000, 420) - 20
    EXPECT_EQ (panel.getParentComponent()->getBounds().getHeight(), 132); // its preferred height
    const auto box = p.exerciseCallout->getBounds();
    const auto instrument = p.instrumentButton.getBounds();
    // While the panel is popped out, the exercise button stands left of the instrument button: 50
    // wide with a gap of 4, hence 54.
    EXPECT_EQ (p.exerciseButton.getBounds(), R (instrument.getX() - 54, instrument.getY(), 50, instrument.getHeight()));

    // Another pass only moves the box.
    p.resized();
    EXPECT_EQ (p.exerciseCallout->getBounds(), box);

    // Taller, the panel lies in the page again; the box that closes leaves it shown.
    p.setSize (1000, 501);
    // The panel returns to the page and the box is forgotten within setSize itself. The box then
    // closes in its own time, through the message loop.
    EXPECT_EQ (panel.getParentComponent(), &p);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (p.exerciseCallout.getComponent(), nullptr);
    ASSERT_TRUE (kittest::runMessageLoopUntil (
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    kittest::runMessageLoop (20);
    // Both a taller page and the user end in a closed box, but only the user's closing may hide
    // the panel. The loop above gives the late closing its chance to do harm before this is
    // checked.
    EXPECT_TRUE (p.isExercisePanelShown());
    EXPECT_TRUE (p.getLocalBounds().contains (panel.getBounds()));
    EXPECT_GE (panel.getHeight(), 132);
    // The exercise button stands over the panel's right end.
    EXPECT_EQ (p.exerciseButton.getRight(), panel.getRight() - 54 + 50);
    EXPECT_EQ (p.exerciseButton.getBottom(), panel.getY() - 4);

    // Shorter again and closed by the user: the panel is hidden back in the page and
    // the exercise button is off.
    p.exerciseButton.setToggleState (true, juce::dontSendNotification);
    p.setSize (1000, 500);
    auto* callout = dynamic_cast<juce::CallOutBox*> (p.exerciseCallout.getComponent());
    ASSERT_NE (callout, nullptr);
    callout->dismiss();
    // The box closes through messages, so the test waits until the panel is back in the page
    // before it looks at the result.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&p] { return p.autoExerciseView->getParentComponent() == &p; }));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (p.exerciseButton.getToggleState());
    EXPECT_FALSE (p.isExercisePanelShown());
}

TEST_F (ToneGenPageLayoutTest, KeyboardAndGridFrameAShortPagesPanelInPlaceOfTheTuner)
{
    for (const auto type : { T::keyboard, T::pitchGrid })
    {
        // The two heights on either side of the tall limit. Unlike the wheel, these types keep the
        // panel inside the page at both.
        for (const int h : { 500, 501 })
        {
            auto& p = makePage (type, 1000, h);
            p.showAutoExerciseView (true);
            const auto what = juce::String ((int)type) + " at " + juce::String (h);
            const auto& panel = *p.autoExerciseView;
            EXPECT_EQ (panel.getParentComponent(), &p) << what;
            EXPECT_EQ (p.pitchTunerBar.isVisible(), h > 500) << what;
            // On the low page the panel takes the hidden tuner's place, 120 in from each side: 120
            // to 880 on a page of 1000. One pixel higher, it spans the full width.
            EXPECT_EQ (panel.getX(), h > 500 ? 0 : 120) << what;
            EXPECT_EQ (panel.getRight(), h > 500 ? 1000 : 880) << what;
            if (h > 500)
            {
                EXPECT_GE (panel.getY(), p.pitchTunerBar.getBottom()) << what; // below the tuner area
            }
        }
    }
}

TEST_F (ToneGenPageLayoutTest, TheSidebarTakesItsStripOrAWholeNarrowPage)
{
    // The strip is 44 wide, or the whole page if that is narrower: a page of 30 gives all 30 to
    // the sidebar and leaves its content a width of 0.
    for (auto [w, strip] : { std::pair{ 600, 44 }, std::pair{ 30, 30 } })
    {
        auto& p = makePage (T::pitchWheel, w, 900);
        p.setRecPlaySidebarShown (true);
        EXPECT_TRUE (p.recordPlaySidebar.isVisible());
        EXPECT_EQ (p.recordPlaySidebar.getBounds(), R (0, 0, strip, 900)) << w;
        // The playback view fills the content area, so its bounds show what the sidebar leaves
        // over.
        EXPECT_EQ (p.recordPlaybackView.getBounds(), R (strip, 0, w - strip, 900)) << w; // the content
        p.setRecPlaySidebarShown (false);
        EXPECT_FALSE (p.recordPlaySidebar.isVisible());
        EXPECT_EQ (p.recordPlaybackView.getBounds(), R (0, 0, w, 900)) << w;
    }
}

TEST_F (ToneGenPageLayoutTest, APassTwiceGivesTheSameArrangement)
{
    for (const auto type : { T::pitchWheel, T::stringTuner, T::keyboard, T::pitchGrid })
        for (auto [w, h] : { std::pair{ 600, 900 }, std::pair{ 1001, 600 }, std::pair{ 1000, 500 } })
        {
            auto& p = makePage (type, w, h);
            // The panel is shown so that it takes part as well; the wheel at 1000 x 500 is the
            // case in which it sits in a call-out.
            p.showAutoExerciseView (true);
            const auto first = arrangement (p);
            // Nothing has changed since the first pass, so a difference means that some place was
            // worked out from its own earlier value and would drift with each pass.
            p.resized();
            EXPECT_EQ (arrangement (p), first) << (int)type << ": " << w << " x " << h;
        }
}

TEST_F (ToneGenPageLayoutTest, APlayTypeSwitchShowsItsControlsWithTheSameChildren)
{
    // One row for each play type, saying which controls it shows. Several checks below share a
    // column, as the wheel's centre controls do.
    struct Shown
    {
        T type;
        bool wheel, pads, keyboard, grid, transpose, stringTuning, sus;
    };
    const Shown cases[] = {
        { T::pitchWheel, true, false, false, false, true, false, false },
        { T::stringTuner, false, true, false, false, false, true, false },
        { T::keyboard, false, false, true, false, true, false, true },
        { T::pitchGrid, false, false, false, true, true, false, true },
    };
    auto& p = makePage (T::keyboard, 800, 1000);
    // A copy of the child list, in order. Comparing it after each switch proves that no child was
    // added, removed or reordered, only shown or hidden.
    std::vector<juce::Component*> children (p.getChildren().begin(), p.getChildren().end());
    for (const auto& c : cases)
    {
        // Setting the field lays nothing out by itself, so the pass is run by hand.
        p.playType = c.type;
        p.resized();
        const auto what = juce::String ((int)c.type);
        for (juce::Component* centre :
             std::initializer_list<juce::Component*>{ &p.toneWheel, &p.sustainButton, &p.octaveUpButton,
                                                      &p.octaveDownButton, &p.pitchTargetView, &p.noteNameLabel })
            EXPECT_EQ (centre->isVisible(), c.wheel) << what;
        EXPECT_EQ (p.keyStringGrid.isVisible(), c.pads) << what;
        EXPECT_EQ (p.pianoKeyboard.isVisible(), c.keyboard) << what;
        EXPECT_EQ (p.toneGridView.isVisible(), c.grid) << what;
        EXPECT_EQ (p.liveStatsButton.isVisible(), c.grid) << what;
        EXPECT_EQ (p.transposeButton.isVisible(), c.transpose) << what;
        EXPECT_EQ (p.stringTuningButton.isVisible(), c.stringTuning) << what;
        EXPECT_EQ (p.susButton.isVisible(), c.sus) << what;
        // The wheel is the one type that goes without the tuner bar.
        EXPECT_EQ (p.pitchTunerBar.isVisible(), !c.wheel) << what;
        EXPECT_EQ (std::vector<juce::Component*> (p.getChildren().begin(), p.getChildren().end()), children) << what;
    }
}

TEST_F (ToneGenPageLayoutTest, PlacesThatFollowFromOthers)
{
    {
        // Horizontal keyboard: the tuner in the band between the two top buttons,
        // the control row above the keys.
        auto& p = makePage (T::keyboard, 1001, 600);
        EXPECT_GE (p.pitchTunerBar.getRight(), p.transposeInfoLabel.getRight());
        EXPECT_GE (p.transposeInfoLabel.getX(), 110);
        // The band runs from 110 on the left to 1001 - 116 = 885 on the right, and the info label
        // and the tuner must both lie within it.
        EXPECT_LE (p.pitchTunerBar.getRight(), 1001 - 116);
        EXPECT_LE (p.susButton.getBottom(), p.pianoKeyboard.getY());
        EXPECT_LE (p.instrumentButton.getBottom(), p.pianoKeyboard.getY());
        // The drag label lies over the top 36 pixels of the keys.
        EXPECT_EQ (p.keyDragLabel.getBounds(), p.pianoKeyboard.getBounds().withHeight (36));
        EXPECT_FALSE (p.pitchStatsBar.isVisible()); // no room beside the tuner
        EXPECT_FALSE (p.micButton.isVisible());
    }
    {
        // Vertical wheel: the wheel a centred square, its centre controls inside it.
        auto& p = makePage (T::pitchWheel, 600, 900);
        const auto area = p.wheelArea.getBounds();
        const auto wheel = p.toneWheel.getBounds();
        EXPECT_EQ (wheel.getWidth(), wheel.getHeight());
        // The wheel is the largest square that fits its area, so the shorter side decides.
        EXPECT_EQ (wheel.getWidth(), juce::jmin (area.getWidth(), area.getHeight()));
        EXPECT_EQ (wheel.getCentre(), area.getCentre());
        // 23 percent comes off each side, cut down to whole pixels. A wheel 400 wide has an inset
        // of 92, which leaves an inner square of 216 for the centre controls.
        const int inset = (int)(0.23f * (float)wheel.getWidth());
        const auto inner = wheel.reduced (inset);
        for (const juce::Component* c : std::initializer_list<const juce::Component*>{
                 &p.sustainButton, &p.octaveDownButton, &p.octaveUpButton, &p.pitchTargetView })
            EXPECT_TRUE (inner.contains (c->getBounds())) << c->getName();
        // Half the inner square's width, so the octave button's arc follows the circle within that
        // square.
        EXPECT_EQ (p.octaveUpButton.arcRadius, (float)inner.getWidth() / 2.0f);
        EXPECT_EQ (p.hiddenInfoLabel.getBounds(), inner.reduced (10));
        // Mic tracking's controls stand over and beside the mic button.
        const auto mic = p.micButton.getBounds();
        // 40 high and placed 41 above the mic button, which leaves a gap of one pixel.
        EXPECT_EQ (p.holdFirstButton.getBounds(), R (mic.getX(), mic.getY() - 41, mic.getWidth(), 40));
        EXPECT_EQ (p.interval1Button.getX(), mic.getRight());
        // The three interval buttons together take the 144 pixels to the right of the mic button.
        EXPECT_EQ (p.interval3Button.getRight(), mic.getRight() + 144);
        EXPECT_EQ (p.recordingInfoLabel.getBounds(), R (0, wheel.getBottom() + 2, 600, 16));
        EXPECT_EQ (p.exerciseButton.getBounds(),
                   R (p.modeButton.getRight() - 50, p.modeButton.getY() - 50, 50, 44)); // panel hidden
        EXPECT_EQ (p.recHintLabel.getBounds(), p.recHintHiddenBounds);
        // At rest the recording hint waits beyond the page's left edge, and the hint image stands
        // 60 to the right of the place kept in hintImageBounds.
        EXPECT_EQ (p.recHintHiddenBounds.getX(), -56);
        EXPECT_EQ (p.hintImage.getBounds(), p.hintImageBounds.translated (60, 0));
    }
}

TEST_F (ToneGenPageLayoutTest, TheWheelBringsBackTheMicThatAHorizontalKeyboardOrGridHid)
{
    for (const auto from : { T::keyboard, T::pitchGrid })
    {
        auto& p = makePage (from, 1001, 600);
        // Makes sure that the mic really starts out hidden; otherwise the switch would prove
        // nothing.
        ASSERT_FALSE (p.micButton.isVisible());
        p.playType = T::pitchWheel;
        p.resized();
        EXPECT_TRUE (p.micButton.isVisible()) << (int)from;
        // Being visible is not enough: a button that had no place in the old layout must also be
        // given one in the new pass.
        EXPECT_FALSE (p.micButton.getBounds().isEmpty()) << (int)from;
    }
}

TEST_F (ToneGenPageLayoutTest, ListeningKeepsHoldFirstClearOfThePadsAndKeys)
{
    // fullPage is handed on to makePage, so the pads are also checked on a page that is not a full
    // one.
    struct Case
    {
        T type;
        int w, h;
        bool fullPage;
    };
    const Case cases[] = {
        { T::keyboard, 320, 534, true },    { T::keyboard, 800, 1000, true },    { T::pitchGrid, 800, 1000, true },
        { T::stringTuner, 600, 900, true }, { T::stringTuner, 1000, 600, true }, { T::stringTuner, 600, 400, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int)c.type) + ": " + juce::String (c.w) + " x " + juce::String (c.h));
        auto& p = makePage (c.type, c.w, c.h, c.fullPage);
        // The part that the user plays on, for each type. The casts give all branches one common
        // type, which the conditional operator needs.
        juce::Component& input = c.type == T::keyboard    ? (juce::Component&)p.pianoKeyboard
                                 : c.type == T::pitchGrid ? (juce::Component&)p.toneGridView
                                                          : (juce::Component&)p.keyStringGrid;
        // A copy of the bounds before listening starts; input itself is a live reference and
        // changes with each update.
        const auto quietInput = input.getBounds();

        // Listening brings up the hold-first button above the mic, and the playing area has to
        // give up a band at its bottom for it.
        bridge->micTrackingEnabled = true;
        p.updateButtons();
        ASSERT_TRUE (p.holdFirstButton.isVisible());
        EXPECT_FALSE (p.holdFirstButton.getBounds().intersects (input.getBounds()));
        EXPECT_EQ (p.holdFirstButton.getBottom() + 1, p.micButton.getY());
        EXPECT_EQ (input.getY(), quietInput.getY()) << "only the input's bottom gives way";

        bridge->micTrackingEnabled = false;
        p.updateButtons();
        // Compared with the first bounds exactly, so switching listening on and off cannot shrink
        // the playing area bit by bit.
        EXPECT_EQ (input.getBounds(), quietInput) << "the band goes with the listening controls";
    }
}
