/*
 * Builds custom layout views without a window and checks how their panes split, resize, close,
 * load pages and are stored. A layout is a tree: a node holds either one pane or two child nodes
 * with a divider between them, and the state values built by leaf and split describe the same tree
 * for restoring and comparing. The tests press buttons, send mouse events and fire the timer
 * directly, against a clock they set themselves. A second fixture adds the engine objects that the
 * top bar reads, and the last one writes pictures of the view. The controller has to exist before
 * a view is made, and the view has to go before the fixture does.
 */
#include "app/CustomLayoutView.h"

#include "app/ShellTestSupport.h"
#include "engine/AudioTuner.h"
#include "engine/Metronome.h"
#include "model/TuningManager.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/KeyTemperamentNavView.h"
#include "pages/tuner/TunerPage.h"
#include "support/FakeMainComponentServices.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/GenericTextEntryView.h"

namespace
{
using State = MVCustomWindowLayoutState;
using View = CustomLayoutView;
using Tree = CustomLayoutView::PaneTree;

State leaf (int code = 0)
{
    return State (code);
}
// With vertical true the children are stacked, otherwise they stand side by side. The ratio is the
// share of the second child: 0.3 leaves 70 % to the first.
State split (State a, State b, bool vertical, float ratio = 0.5f)
{
    return State::makeSplit (std::move (a), std::move (b), vertical, ratio);
}

// Owns the view under test and what the view reaches back into: the clock, the list of warnings
// and the fake services.
class CustomLayoutViewTest : public shelltest::ShellTest
{
protected:
    CustomLayoutViewTest()
    {
        makeController();
        // A static hook shared by all trees. It captures this fixture, so the destructor has to
        // clear it again.
        Tree::printWarning = [this] (const juce::String& line) { warnings.add (line); };
    }
    ~CustomLayoutViewTest() override
    {
        // The view goes first, while the clock its callback reads and the warning hook still
        // exist. Only then is the hook cleared.
        view = nullptr;
        Tree::printWarning = nullptr;
    }

    /** A view whose pane area (below the 64 px bar) is width x paneHeight. */
    View& makeView (int width, int paneHeight, const State& state = leaf())
    {
        view = std::make_unique<View>();
        // Set before the state is restored, so that the panes and the timer work with the test's
        // clock from the beginning. It reads the member on each call, so changing clock is enough
        // to move time on.
        view->hostClock = [this] { return clock; };
        view->setSize (width, paneHeight + View::topBarHeight);
        view->restoreState (state);
        return *view;
    }

    // The reference belongs to the current view. After another makeView it must be fetched again,
    // because the old tree is gone.
    Tree& root() const { return *view->paneTree; }

    /** Presses a pane button as the user does; the pane may be gone afterwards. */
    void press (View::Pane& pane, juce::Button& button) { pane.buttonClicked (&button); }

    // Runs one timer step by hand, so a test decides exactly when the view looks at the clock.
    void tick() { view->timerCallback (View::tickTimerId); }

    /** Deleted by the controller with its engine. */
    void makeEngineParts()
    {
        auto& state = *AppState::getInstance();
        state.audioTuner = new KavoAudio::AudioTuner (KavoAudio::AudioTuner::AnalysisThread::caller);
        state.metronome = new KavoAudio::Metronome();
    }

    // In seconds. It starts well above zero so that a test can place events in the past, such as
    // clock - 90.
    double clock = 1000.0;
    juce::StringArray warnings;
    mvtest::FakeMainComponentServices services;
    std::unique_ptr<View> view;
};

//==============================================================================
TEST_F (CustomLayoutViewTest, AWidePaneSplitsIntoHalvesThatSplitAgainButA640PanePaneDoesNot)
{
    // The divider takes 8 px and the halves share the rest: (1300 - 8) / 2 = 646, so the second
    // pane starts at 646 + 8 = 654.
    makeView (1300, 800);
    auto* first = root().pane.get();
    press (*first, first->splitHorizontalButton);
    // A node that has been split holds no pane of its own. The checks below would dereference
    // missing children if the split had been refused, so the test stops here.
    ASSERT_EQ (root().pane, nullptr);
    EXPECT_EQ (root().first->pane->getBounds(), juce::Rectangle<int> (0, 64, 646, 800));
    EXPECT_EQ (root().second->pane->getBounds(), juce::Rectangle<int> (654, 64, 646, 800));
    EXPECT_EQ (root().dragBar->getBounds(), juce::Rectangle<int> (646, 64, 8, 800));
    EXPECT_EQ (root().first->pane.get(), first) << "the pane moves into the first child";

    // 646 may split again; its halves of 319 may not.
    auto* right = root().second->pane.get();
    // 646 is above the limit of 640, so this split goes through and leaves (646 - 8) / 2 = 319 for
    // each half.
    press (*right, right->splitHorizontalButton);
    ASSERT_EQ (root().second->pane, nullptr);
    auto* quarter = root().second->second->pane.get();
    EXPECT_EQ (quarter->getWidth(), 319);
    // buttonClicked is called directly, which bypasses the button's enabled state. The refusal
    // therefore comes from the split itself.
    press (*quarter, quarter->splitHorizontalButton);
    EXPECT_NE (root().second->second->pane, nullptr) << "refused";

    makeView (640, 800);
    press (*root().pane, root().pane->splitHorizontalButton);
    EXPECT_NE (root().pane, nullptr) << "a 640 px pane cannot split side by side";
}

// The limit is strict and each direction has its own: the width decides the side-by-side split,
// the height the stacked one. The cases sit on both sides of it, at 640 and 641.
TEST_F (CustomLayoutViewTest, SplitButtonsAreEnabledOnlyAbove640Pixels)
{
    struct Case
    {
        int width, height;
        bool sideBySide, stacked;
    };
    for (const auto c : { Case{ 640, 641, false, true }, Case{ 641, 640, true, false }, Case{ 641, 641, true, true } })
    {
        View::Pane pane;
        pane.setSize (c.width, c.height);
        EXPECT_EQ (pane.splitHorizontalButton.isEnabled(), c.sideBySide) << c.width;
        EXPECT_EQ (pane.splitVerticalButton.isEnabled(), c.stacked) << c.height;
    }
}

TEST_F (CustomLayoutViewTest, PerformLayoutPlacesChildrenAndDividerByTheRatio)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* name;
        State state;
        R area;
        std::vector<R> panes; // first child before second
        std::vector<R> bars;  // parent before children
    };
    // The divider is centred on the split point, so each child gives up 4 px. For ratio 0.3 on 400
    // px the split point is 0.7 * 400 = 280, the first child ends at 276 and the second starts at
    // 284 with 116 px left. In the third case the offset of 10 is added: 10 + 300 - 4 = 306 for
    // the divider.
    const Case cases[] = {
        { "stacked 400",
          split (leaf(), leaf(), true),
          { 0, 0, 300, 400 },
          { { 0, 0, 300, 196 }, { 0, 204, 300, 196 } },
          { { 0, 196, 300, 8 } } },
        { "ratio 0.3 gives the first child 70 %",
          split (leaf(), leaf(), true, 0.3f),
          { 0, 0, 300, 400 },
          { { 0, 0, 300, 276 }, { 0, 284, 300, 116 } },
          { { 0, 276, 300, 8 } } },
        { "stored 0.25: divider at three quarters",
          split (leaf(), leaf(), false, 0.25f),
          { 10, 0, 400, 200 },
          { { 10, 0, 296, 200 }, { 314, 0, 96, 200 } },
          { { 306, 0, 8, 200 } } },
        { "nested",
          split (split (leaf(), leaf(), true), leaf(), false),
          { 0, 0, 800, 600 },
          { { 0, 0, 396, 296 }, { 0, 304, 396, 296 }, { 404, 0, 396, 600 } },
          { { 396, 0, 8, 600 }, { 0, 296, 396, 8 } } },
    };
    for (const auto& c : cases)
    {
        // Declared before the tree so that it is destroyed after it: the tree's panes and dividers
        // are children of this component.
        juce::Component parent;
        Tree tree;
        tree.restoreState (c.state, &parent);
        tree.performLayout (c.area, true);

        std::vector<R> panes, bars;
        std::vector<bool> topLeft;
        tree.forEachPane (
            [&] (View::Pane& p)
            {
                panes.push_back (p.getBounds());
                topLeft.push_back (p.isTopLeft);
            });
        // A std::function, because the lambda has to call itself. It records a node's divider
        // before going into the children, which is the order the expected bars are listed in, and
        // it stops at a leaf, which has no divider.
        std::function<void (const Tree&)> collectBars = [&] (const Tree& node)
        {
            if (node.dragBar == nullptr)
                return;
            bars.push_back (node.dragBar->getBounds());
            collectBars (*node.first);
            collectBars (*node.second);
        };
        collectBars (tree);
        EXPECT_EQ (panes, c.panes) << c.name;
        EXPECT_EQ (bars, c.bars) << c.name;
        std::vector<bool> expectedTopLeft (c.panes.size(), false);
        // Panes are visited first child before second, so the leading pane of the whole tree is
        // the first in the list.
        expectedTopLeft[0] = true;
        EXPECT_EQ (topLeft, expectedTopLeft) << c.name << ": only the first-child leaf of the root leads";
    }
}

// The minimum size is judged by the state before the drag. One drag may take a pane from above 320
// to below it, but once it is there, another drag may only let it grow.
TEST_F (CustomLayoutViewTest, DraggingMayCrossThe320LimitOnceButNotShrinkFurtherAndStaysWithinTheNode)
{
    makeView (1300, 800, split (leaf(), split (leaf(), leaf(), true), false));
    auto& bar = *root().dragBar;
    auto drag = [&bar] (float dx)
    {
        // Relative to the bar itself: 4 is the middle of its 8 px width. Each drag starts from
        // where the bar is now, so successive drags add up.
        const juce::Point<float> start (4.0f, 100.0f);
        bar.mouseDown (widgettest::mouseEvent (bar, juce::ModifierKeys::leftButtonModifier, start));
        bar.mouseDrag (widgettest::dragEvent (bar, start, start.translated (dx, 0.0f)));
    };

    // From 646 to about 346, then below 321 in one step: the smallest pane was above 320.
    auto smallest = [this] { return root().smallestSize().x; };
    // Moving the divider right shrinks the second side: 646 - 300 leaves about 346, still above
    // the limit.
    drag (300.0f);
    const int first = smallest();
    EXPECT_GT (first, 320);
    EXPECT_LT (first, 646);
    // About 346 - 50 = 296. This is allowed because the smallest pane was above 320 when the drag
    // began.
    drag (50.0f);
    const int second = smallest();
    EXPECT_LE (second, 320);
    const float held = root().splitRatio;
    drag (10.0f);
    EXPECT_FLOAT_EQ (root().splitRatio, held) << "a pane at 320 or less may not shrink";
    EXPECT_EQ (smallest(), second);
    drag (-30.0f);
    EXPECT_GT (smallest(), second) << "growing it again is allowed";

    // Long drags past either edge: the ratio stops at 0 or 1, the children within the node.
    makeView (1300, 800, split (leaf(), leaf(), false));
    // The earlier bar reference points into the view that makeView just replaced, so the new
    // divider needs its own reference.
    auto& longBar = *root().dragBar;
    // Far right leaves nothing for the second child, so the ratio is 0; far left gives it
    // everything, so the ratio is 1. The second drag starts from the far right edge left by the
    // first, so it has to cover the whole width.
    for (const auto [dx, ratio] : { std::pair{ 5000.0f, 0.0f }, std::pair{ -9000.0f, 1.0f } })
    {
        const juce::Point<float> start (4.0f, 100.0f);
        longBar.mouseDown (widgettest::mouseEvent (longBar, juce::ModifierKeys::leftButtonModifier, start));
        longBar.mouseDrag (widgettest::dragEvent (longBar, start, start.translated (dx, 0.0f)));
        EXPECT_FLOAT_EQ (root().splitRatio, ratio) << dx;
        for (auto* child : { root().first->pane.get(), root().second->pane.get() })
        {
            EXPECT_GE (child->getX(), 0) << dx;
            // At either end the half divider would take 4 px from a child that has none, giving a
            // width of -4. The layout has to stop at 0.
            EXPECT_GE (child->getWidth(), 0) << dx;
            EXPECT_LE (child->getRight(), 1300) << dx;
        }
    }
}

// Dragging an inner divider lays out only part of the tree again. The first leaf of that part must
// not be marked as leading, since the lead belongs to the first leaf of the root.
TEST_F (CustomLayoutViewTest, ADragOnTheRightLeavesTheLeadWhereItIs)
{
    makeView (1300, 800, split (leaf(), split (leaf(), leaf(), false), false));
    auto* lead = root().first->pane.get();
    auto& rightBar = *root().second->dragBar;
    const juce::Point<float> start (4.0f, 100.0f);
    rightBar.mouseDown (widgettest::mouseEvent (rightBar, juce::ModifierKeys::leftButtonModifier, start));
    rightBar.mouseDrag (widgettest::dragEvent (rightBar, start, start.translated (-40.0f, 0.0f)));
    EXPECT_TRUE (lead->isTopLeft);
    EXPECT_FALSE (root().second->first->pane->isTopLeft);
    EXPECT_FALSE (root().second->second->pane->isTopLeft);
}

// When a pane closes, its parent node takes over everything the sibling held: the direction, the
// ratio, the divider and the children. The pane objects survive the move, which the pointer
// comparisons show.
TEST_F (CustomLayoutViewTest, ClosingHandsTheSiblingsSplitToTheParentAndMovesTheLead)
{
    // The root's second pane closes; its first child's stacked split at 0.3 fills the root.
    makeView (1300, 800, split (split (leaf (1), leaf (42), true, 0.3f), leaf(), false));
    // Kept from before the close, to show that the same pane object is placed again and not built
    // anew.
    auto* top = root().first->first->pane.get();
    const auto childBarsBefore = view->getNumChildComponents();
    press (*root().second->pane, root().second->pane->closeButton);
    EXPECT_TRUE (root().isVertical);
    EXPECT_FLOAT_EQ (root().splitRatio, 0.3f);
    ASSERT_NE (root().dragBar, nullptr);
    // The divider that moved up must refer to the root, because the node it came from no longer
    // exists and the next drag goes through this pointer.
    EXPECT_EQ (root().dragBar->ownerNode, &root());
    EXPECT_EQ (root().first->pane.get(), top);
    // The split point is 0.7 * 800 = 560. Less half the divider that is 556, and the 64 px bar
    // above the panes is added.
    EXPECT_EQ (root().dragBar->getBounds(), juce::Rectangle<int> (0, 64 + 556, 1300, 8)) << "at 0.7 of 800";
    EXPECT_EQ (top->getBounds(), juce::Rectangle<int> (0, 64, 1300, 556));
    // Counts the view's direct children: the closed pane and one divider are gone, while the
    // sibling's panes and divider stay.
    EXPECT_EQ (view->getNumChildComponents(), childBarsBefore - 2) << "the pane and the old divider left the view";
    EXPECT_TRUE (root().computeState() == split (leaf (1), leaf (42), true, 0.3f));

    // Closing the leading pane: its sibling becomes the root's first-child leaf and leads.
    auto* second = root().second->pane.get();
    EXPECT_FALSE (second->isTopLeft);
    // Now the sibling is a single leaf, so the root takes over its pane and has no children or
    // divider left. The lead passes to that pane.
    press (*top, top->closeButton);
    ASSERT_EQ (root().pane.get(), second);
    EXPECT_TRUE (second->isTopLeft);
    EXPECT_EQ (second->getBounds(), juce::Rectangle<int> (0, 64, 1300, 800));

    // The only pane cannot close.
    press (*second, second->closeButton);
    EXPECT_EQ (root().pane.get(), second);
    // Compares the whole list, so the two closes before this one must not have warned.
    EXPECT_EQ (warnings, juce::StringArray ({ "Warning: cannot close pane on self" }));
}

TEST_F (CustomLayoutViewTest, ADeepTreeRoundTripsThroughTheSettingsFileWithUnknownCodesKept)
{
    // Mixes known codes with two that have no page, 42 and -3, and gives each split its own ratio,
    // so a swapped child or a lost value would show in the comparison.
    const auto tree =
        split (split (leaf (11), split (leaf (42), leaf(), false, 0.7f), true, 0.25f), leaf (-3), false, 0.6f);
    makeView (1300, 800, tree);
    EXPECT_TRUE (view->computeState() == tree);
    EXPECT_NE (dynamic_cast<MetronomePage*> (root().first->first->pane->page.get()), nullptr);
    EXPECT_EQ (root().first->second->first->pane->page, nullptr) << "code 42 shows an empty pane";

    // Stores what the view computes and not the tree above, so the round trip covers the view, the
    // writer, the reader and a second view.
    config().currentWindowLayout.customLayoutDetailState = view->computeState();
    writeSettings (config());
    const auto reread = readSettings().currentWindowLayout.customLayoutDetailState;
    View other;
    // 800 px of pane area plus the 64 px bar, the same size as the first view.
    other.setSize (1300, 864);
    other.restoreState (reread);
    EXPECT_TRUE (other.computeState() == tree);
}

TEST_F (CustomLayoutViewTest, EveryPageCodeHostsItsPage)
{
    // A pane on its own, without a tree or a view. It is used for all codes in turn, so each round
    // also replaces the page of the round before.
    View::Pane pane;
    pane.setSize (800, 600);
    ASSERT_NE (pane.centreChoiceButton, nullptr);
    for (int code = 1; code <= 11; ++code)
    {
        pane.setPageCode (code);
        auto* page = pane.page.get();
        ASSERT_NE (page, nullptr) << code;
        EXPECT_EQ (pane.pageType, code);
        EXPECT_EQ (pane.choiceButton.getItemText(), juce::String (View::findPageCode (code)->chooserText));
        EXPECT_EQ (page->getParentComponent(), &pane);
        EXPECT_EQ (pane.centreChoiceButton, nullptr) << "gone with the first page";
        if (code == 1)
        {
            auto* tuner = dynamic_cast<TunerPage*> (page);
            ASSERT_NE (tuner, nullptr);
            EXPECT_FALSE (tuner->tunermode.isVisible());
        }
        else if (code <= 5)
        {
            const TonePlayType types[] = { TonePlayType::stringTuner, TonePlayType::pitchWheel, TonePlayType::pitchGrid,
                                           TonePlayType::keyboard };
            auto* sound = dynamic_cast<ToneGenPage*> (page);
            ASSERT_NE (sound, nullptr) << code;
            // Codes 2 to 5 map to the list in order: 2 is the string tuner at index 0, and 5 is
            // the keyboard at index 3.
            EXPECT_EQ (sound->playType, types[code - 2]);
        }
        else if (code <= 10)
        {
            auto* analysis = dynamic_cast<AnalysisPage*> (page);
            ASSERT_NE (analysis, nullptr) << code;
            // Codes 6 to 10 are the analysis plots 0 to 4.
            EXPECT_EQ ((int)analysis->activePlot, code - 6);
        }
        else
            EXPECT_NE (dynamic_cast<MetronomePage*> (page), nullptr);
    }

    // Choosing "(none)" empties the pane, as it is then stored.
    pane.choiceButtonSelected (&pane.choiceButton, 0, 0);
    EXPECT_EQ (pane.page, nullptr);
    EXPECT_EQ (pane.pageType, 0);
}

//==============================================================================
TEST_F (CustomLayoutViewTest, ThreeSavesUnderOneNameStoreThreePresetsAndAPromptOutlivingItsViewDoesNothing)
{
    makeView (800, 736, split (leaf (42), leaf(), false));
    for (int i = 0; i < 3; ++i)
    {
        view->showModalLayoutName();
        auto* prompt = kittest::findCallOutContent<GenericTextEntryView> (*view);
        ASSERT_NE (prompt, nullptr);
        // The suggestion stays the same each time. The numbers in the stored names are therefore
        // added when a preset is saved under a name already in use.
        EXPECT_EQ (prompt->textEditor.getText(), "My preset");
        prompt->buttonClicked (&prompt->confirmButton);
        // Lets the closed call-out go away, so that the next round finds its own new prompt and
        // not the old one.
        kittest::runMessageLoop (10);
    }
    std::vector<juce::String> names;
    for (auto& p : config().customViewPresets)
    {
        names.push_back (p.name);
        EXPECT_TRUE (p.state == split (leaf (42), leaf(), false));
    }
    EXPECT_EQ (names, (std::vector<juce::String>{ "My preset", "My preset 2", "My preset 3" }));

    // Recalling preset 2 (chooser row 3) rebuilds the panes from it.
    config().customViewPresets[1].state = leaf (42);
    // The presets start at row 2 of the chooser, so row 3 is the preset at index 1.
    view->genericItemChooserSelected (nullptr, 3);
    EXPECT_TRUE (view->computeState() == leaf (42));

    view->showModalLayoutName();
    auto* prompt = kittest::findCallOutContent<GenericTextEntryView> (*view);
    ASSERT_NE (prompt, nullptr);
    // A copy of the callback, because the prompt that holds the original is about to be deleted.
    auto confirm = prompt->onConfirm;
    kittest::findCallOut (*view)->dismiss();
    kittest::runMessageLoop (10);
    view = nullptr;
    // Both the prompt and its view are gone. The callback has to notice this and return, leaving
    // the three stored presets as they are.
    confirm ("Late");
    EXPECT_EQ (config().customViewPresets.size(), 3u);
}

TEST_F (CustomLayoutViewTest, ThePresetsChooserStopsReportingWhenItsViewGoes)
{
    makeView (800, 736, split (leaf (42), leaf(), false));
    view->buttonClicked (&view->presetsButton);
    auto* chooser = kittest::findCallOutContent<GenericItemChooser> (*view);
    ASSERT_NE (chooser, nullptr);
    // Becomes null when the chooser is deleted. The chooser may go together with the view or a
    // little later in the message loop, and the test accepts either.
    juce::Component::SafePointer<GenericItemChooser> alive (chooser);
    view = nullptr;
    if (alive != nullptr)
        alive->returnKeyPressed (0); // must reach no deleted view
    kittest::runMessageLoop (20);
    EXPECT_EQ (alive.getComponent(), nullptr);
}

TEST_F (CustomLayoutViewTest, TheLayoutManagerIsACallOutOnLargeViewsAndCoversSmallOnes)
{
    // makeView adds the 64 px bar, so the whole view is 360 x 480, the smallest size tested that
    // still gets a call-out.
    makeView (360, 480 - 64);
    view->showLayoutManager();
    ASSERT_NE (view->layoutManagerPanel, nullptr);
    ASSERT_NE (view->layoutManagerCallOut, nullptr);
    EXPECT_EQ (view->layoutManagerPanel->getParentComponent(), view->layoutManagerCallOut.get());
    EXPECT_EQ (view->layoutManagerPanel->getWidth(), 360);
    EXPECT_EQ (view->layoutManagerPanel->getHeight(), 480);
    EXPECT_FALSE (view->layoutManagerPanel->showClose);
    view->layoutManagerPanel->onClose();
    kittest::runMessageLoop (20);
    // The call-out is only hidden here and the view still holds it, whereas in the small view
    // below the panel itself is removed.
    EXPECT_FALSE (view->layoutManagerCallOut->isVisible());

    // One pixel narrower than before, with plenty of height, so the width alone makes the panel
    // cover the view. It then needs its own close button.
    makeView (359, 736);
    view->showLayoutManager();
    ASSERT_NE (view->layoutManagerPanel, nullptr);
    EXPECT_EQ (view->layoutManagerCallOut, nullptr);
    EXPECT_EQ (view->layoutManagerPanel->getParentComponent(), view.get());
    EXPECT_EQ (view->layoutManagerPanel->getBounds(), view->getLocalBounds());
    EXPECT_TRUE (view->layoutManagerPanel->showClose);
    view->layoutManagerPanel->onClose();
    // The removal is checked after the message loop has run, since the close request comes from
    // the panel's own callback.
    kittest::runMessageLoop (20);
    EXPECT_EQ (view->layoutManagerPanel, nullptr);
}
} // namespace

//==============================================================================
namespace
{
class CustomLayoutTopBarTest : public CustomLayoutViewTest
{
protected:
    // Runs after the base constructor has made the controller, which the engine parts are attached
    // to and which deletes them. The views are made later, in the tests.
    CustomLayoutTopBarTest() { makeEngineParts(); }

    /** Holds the temperament button down from now; the release is a separate step. */
    void holdTemperamentButton() { view->temperamentButton.setState (juce::Button::buttonDown); }
    void releaseTemperamentButton()
    {
        // The state goes back to normal before the click is delivered, and the click comes after a
        // long hold too. The view has to tell the two cases apart itself.
        view->temperamentButton.setState (juce::Button::buttonNormal);
        view->buttonClicked (&view->temperamentButton); // the click that ends a press
    }
    KeyTemperamentNavView* keySheet() const { return kittest::findCallOutContent<KeyTemperamentNavView> (*view); }
    void closeSheets()
    {
        if (auto* box = kittest::findCallOut (*view))
            box->dismiss();
        kittest::runMessageLoop (10);
    }
};

TEST_F (CustomLayoutTopBarTest, TheFirstMetronomePressOnlyShowsTheTipTheSecondStartsIt)
{
    config().shown_met_tip = false;
    makeView (800, 736);
    view->buttonClicked (&view->metronomeButton);
    ASSERT_EQ (services.popTips.size(), 1u);
    EXPECT_EQ (services.popTips[0].durationMs, 20000);
    EXPECT_EQ (services.popTips[0].width, 100);
    EXPECT_EQ (services.popTips[0].anchor, &view->metronomeButton);
    // The first press sets the flag, and this is what lets the second press through to the
    // metronome.
    EXPECT_TRUE (config().shown_met_tip);
    EXPECT_FALSE (bridge->isMetronomeEnabled());

    view->buttonClicked (&view->metronomeButton);
    EXPECT_TRUE (bridge->isMetronomeEnabled());
    EXPECT_TRUE (view->metronomeButton.getToggleState());
    EXPECT_EQ (services.popTips.size(), 1u);
    view->buttonClicked (&view->metronomeButton);
    EXPECT_FALSE (bridge->isMetronomeEnabled());
}

// The setting decides which action belongs to a tap, and the hold gets the other one. Both
// settings run the same steps, so the expectations are written in terms of tapSwitches.
TEST_F (CustomLayoutTopBarTest, TapAndLongPressOfTheTemperamentButtonSwapWithTheSetting)
{
    for (const bool tapSwitches : { false, true })
    {
        SCOPED_TRACE (tapSwitches ? "tap switches" : "tap opens the sheet");
        config().tap_switch_temperament = tapSwitches;
        config().use_custom_temperament = false;
        makeView (800, 736);

        // A tap.
        holdTemperamentButton();
        clock += 0.2;
        tick();
        releaseTemperamentButton();
        // The value started as false, so a tap that switches makes it true and any other tap
        // leaves it: the expected value equals tapSwitches.
        EXPECT_EQ (config().use_custom_temperament, tapSwitches);
        EXPECT_EQ (keySheet() != nullptr, !tapSwitches);
        closeSheets();

        // A hold: nothing before 750 ms, the other action at the first tick after, none on release.
        const bool before = config().use_custom_temperament;
        holdTemperamentButton();
        // 0.74 s is just under the limit and the next step makes it 0.76 s, so the action must
        // fall between these two ticks.
        clock += 0.74;
        tick();
        EXPECT_EQ (config().use_custom_temperament, before);
        EXPECT_EQ (keySheet(), nullptr);
        clock += 0.02;
        tick();
        EXPECT_EQ (config().use_custom_temperament, tapSwitches ? before : !before);
        EXPECT_EQ (keySheet() != nullptr, tapSwitches);
        const bool afterHold = config().use_custom_temperament;
        closeSheets();
        // The click that ends the hold would count as a tap if the view did not remember that the
        // hold had already acted.
        releaseTemperamentButton();
        EXPECT_EQ (config().use_custom_temperament, afterHold) << "the release does nothing";
        EXPECT_EQ (keySheet(), nullptr);
        // The mark has to be cleared by this release, or the next real tap would be swallowed.
        EXPECT_FALSE (view->longPressConsumed);
    }
}

TEST_F (CustomLayoutTopBarTest, TheKeyLabelShowsWrittenPitchAndTheTempoAndTemperamentTheirSettings)
{
    config().key_note = 60;
    config().key_note_sharp = false;
    config().tempo = 96.4;
    makeView (800, 736);
    // The transposition is subtracted from the key: 60 - 2 = 58. For 7 the result is 53, and 65 is
    // the same note an octave higher, which makes no difference to a name without an octave.
    for (const auto [transpose, shown] : { std::pair{ 2, 58 }, std::pair{ 7, 65 } })
    {
        config().transpose_note = transpose;
        view->updateButtons();
        EXPECT_EQ (view->keyNoteLabel.getText(),
                   "Key: " + KavoAudio::TuningManager::getNoteNameOnlyCommon (shown, false, kAccidentalsFlats))
            << transpose;
    }
    EXPECT_EQ (view->metroTempoLabel.getText(), "96 BPM");
    EXPECT_EQ (view->metronomeButton.getTitle(), "Metronome96 BPM");
    EXPECT_EQ (view->temperamentLabel.getText(), "Equal");
    EXPECT_FALSE (view->temperamentButton.getToggleState());
}

TEST_F (CustomLayoutTopBarTest, ATimedEventShowsElapsedAndRemainingTimeAndTheStreak)
{
    // Set before the view is made, because the view reads this setting in its constructor.
    config().show_time_streaks = true;
    makeView (800, 736);
    bridge->sessionStartTime = 1.0;
    bridge->timedEventStartTime = 1.0;
    // The event began 90 s ago with a target of 600 s: 1m30s has passed and 510 s, or 8m30s,
    // remain.
    bridge->timedEventStartHostTime = clock - 90.0;
    bridge->timedEventTargetSeconds = 600.0;
    bridge->currentStreakDays = 12;
    // The synchronous message makes the view take over the new event before the next line, without
    // running the message loop.
    AppState::getInstance()->metronomeBroadcaster.sendSynchronousChangeMessage();
    EXPECT_EQ (view->timedEventHighlight.getAlpha(), 1.0f);
    tick();
    EXPECT_EQ (view->timeCounterLabel.getText(), "1m30s (-8m30s)");
    EXPECT_EQ (view->streakdayslabel.getText(), "12 d");

    // At most every half second.
    clock += 0.25;
    tick();
    EXPECT_EQ (view->timeCounterLabel.getText(), "1m30s (-8m30s)");
    // One second after the first reading in all, so the half-second limit is past: 91 s have gone
    // and 509 s are left.
    clock += 0.75;
    tick();
    EXPECT_EQ (view->timeCounterLabel.getText(), "1m31s (-8m29s)");

    // Outside an event: today's time plus the running session.
    bridge->timedEventStartTime = 0.0;
    bridge->todayPracticeSeconds = 60.0;
    bridge->sessionResumeHostTime = clock - 4.0;
    clock += 1.0;
    tick();
    EXPECT_EQ (view->timeCounterLabel.getText(), "1m5s");
}

TEST_F (CustomLayoutTopBarTest, TheStatisticsInviteATapUntilAPassageIsLongerThan0_8Seconds)
{
    auto& detector = *AppState::getInstance()->audioTuner;
    detector.sampleRate = 48000.0;
    // Exactly 0.8 s, 38400 samples. The passage has to be longer than that, so this value still
    // shows the invitation.
    detector.passageSamples = (std::int64_t) (0.8 * 48000);

    config().show_percent_intune = false;
    makeView (800, 736);
    tick();
    EXPECT_EQ (view->tapStatsLabel.getAlpha(), 1.0f) << "untouched with the statistics off";
    EXPECT_EQ (view->totalDurationLabel.getAlpha(), 1.0f);

    config().show_percent_intune = true;
    tick();
    // Compared with a tolerance because JUCE keeps a component's alpha in 8 bits, so 0.8 does not
    // come back exactly.
    EXPECT_NEAR (view->tapStatsLabel.getAlpha(), 0.8f, 0.01f);
    EXPECT_EQ (view->totalDurationLabel.getAlpha(), 0.0f);
    EXPECT_NEAR (view->pitchStatsBar.getAlpha(), 0.6f, 0.01f);
    EXPECT_FALSE (view->pitchStatsBar.showPercent);

    // 2.4 s is past the limit. The label shows whole seconds, here 2, and takes the place of the
    // invitation.
    detector.passageSamples = (std::int64_t) (2.4 * 48000);
    detector.passageInTuneRatio = 0.5f;
    tick();
    EXPECT_EQ (view->totalDurationLabel.getText(), " 2 sec");
    EXPECT_EQ (view->totalDurationLabel.getAlpha(), 1.0f);
    EXPECT_EQ (view->tapStatsLabel.getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ (view->pitchStatsBar.inTuneRatio, 0.5f);
    EXPECT_TRUE (view->pitchStatsBar.showPercent);
}

TEST_F (CustomLayoutTopBarTest, TheStatisticsColumnHoldsTheTimeRowOnlyWithStreaksShown)
{
    for (const auto [streaks, height, items] : { std::tuple{ false, 50, 2 }, std::tuple{ true, 70, 3 } })
    {
        config().show_time_streaks = streaks;
        makeView (800, 736);
        // Flipped after the view is made and before the new layout. If the layout read the setting
        // again, the item count and the height would be those of the other row.
        config().show_time_streaks = !streaks; // read once, at construction
        view->resized();
        EXPECT_EQ (view->statsColumn.items.size(), items);
        EXPECT_EQ (juce::roundToInt (view->statsItem->currentBounds.getHeight()), height);
        EXPECT_EQ (view->timedEventHighlight.getBounds(), view->statsItem->currentBounds.getSmallestIntegerContainer());
        // The invitation lies exactly over the bar, which is why only its alpha decides whether it
        // can be seen.
        EXPECT_EQ (view->tapStatsLabel.getBounds(), view->pitchStatsBar.getBounds());
    }
}

TEST_F (CustomLayoutTopBarTest, ATapOnTheStatisticsOpensTheStatisticsChooser)
{
    makeView (800, 736);
    // Taken from the layout and not written as numbers, so the point stays inside the column if
    // the bar is arranged differently.
    const auto centre = view->statsItem->currentBounds.getCentre();
    view->mouseDown (widgettest::mouseEvent (*view, juce::ModifierKeys::leftButtonModifier, centre));
    view->mouseUp (widgettest::mouseEvent (*view, {}, centre));
    EXPECT_EQ (services.statsChoiceAnchors, (std::vector<juce::Component*>{ &view->pitchStatsBar }));

    // A release without a press there opens nothing.
    view->mouseUp (widgettest::mouseEvent (*view, {}, centre));
    EXPECT_EQ (services.statsChoiceAnchors.size(), 1u);
}

//==============================================================================
/** The renders: the view on the program's own started controller and engine. */
class CustomLayoutScreens : public CustomLayoutViewTest
{
};

TEST_F (CustomLayoutScreens, Renders)
{
    ASSERT_TRUE (startController());
    config().show_time_streaks = true;
    makeView (800, 736);
    widgettest::writeScreen (*view, 800, 800, "custom-layout-empty");

    makeView (1300, 736, split (leaf (1), split (leaf (3), leaf (7), true), false));
    widgettest::writeScreen (*view, 1300, 800, "custom-layout-split");

    bridge->sessionStartTime = 1.0;
    bridge->timedEventStartTime = 1.0;
    bridge->timedEventStartHostTime = clock - 90.0;
    bridge->timedEventTargetSeconds = 600.0;
    bridge->currentStreakDays = 4;
    // With no pane area the view is 64 px high, so the picture holds just the top bar.
    makeView (800, 0);
    // The time and streak labels are filled in by the timer, so one step is needed before the
    // picture is written.
    tick();
    widgettest::writeScreen (*view, 800, 64, "custom-layout-top-bar");
}
} // namespace
