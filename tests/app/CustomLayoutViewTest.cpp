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
State split (State a, State b, bool vertical, float ratio = 0.5f)
{
    return State::makeSplit (std::move (a), std::move (b), vertical, ratio);
}

class CustomLayoutViewTest : public shelltest::ShellTest
{
protected:
    CustomLayoutViewTest()
    {
        makeController();
        Tree::printWarning = [this] (const juce::String& line) { warnings.add (line); };
    }
    ~CustomLayoutViewTest() override
    {
        view = nullptr;
        Tree::printWarning = nullptr;
    }

    /** A view whose pane area (below the 64 px bar) is width x paneHeight. */
    View& makeView (int width, int paneHeight, const State& state = leaf())
    {
        view = std::make_unique<View>();
        view->hostClock = [this] { return clock; };
        view->setSize (width, paneHeight + View::topBarHeight);
        view->restoreState (state);
        return *view;
    }

    Tree& root() const { return *view->paneTree; }

    /** Presses a pane button as the user does; the pane may be gone afterwards. */
    void press (View::Pane& pane, juce::Button& button) { pane.buttonClicked (&button); }

    void tick() { view->timerCallback (View::tickTimerId); }

    /** Deleted by the controller with its engine. */
    void makeEngineParts()
    {
        auto& state = *AppState::getInstance();
        state.audioTuner = new KavoAudio::AudioTuner (KavoAudio::AudioTuner::AnalysisThread::caller);
        state.metronome = new KavoAudio::Metronome();
    }

    double clock = 1000.0;
    juce::StringArray warnings;
    mvtest::FakeMainComponentServices services;
    std::unique_ptr<View> view;
};

//==============================================================================
TEST_F (CustomLayoutViewTest, AWidePaneSplitsIntoHalvesThatSplitAgainButA640PanePaneDoesNot)
{
    makeView (1300, 800);
    auto* first = root().pane.get();
    press (*first, first->splitHorizontalButton);
    ASSERT_EQ (root().pane, nullptr);
    EXPECT_EQ (root().first->pane->getBounds(), juce::Rectangle<int> (0, 64, 646, 800));
    EXPECT_EQ (root().second->pane->getBounds(), juce::Rectangle<int> (654, 64, 646, 800));
    EXPECT_EQ (root().dragBar->getBounds(), juce::Rectangle<int> (646, 64, 8, 800));
    EXPECT_EQ (root().first->pane.get(), first) << "the pane moves into the first child";

    // 646 may split again; its halves of 319 may not.
    auto* right = root().second->pane.get();
    press (*right, right->splitHorizontalButton);
    ASSERT_EQ (root().second->pane, nullptr);
    auto* quarter = root().second->second->pane.get();
    EXPECT_EQ (quarter->getWidth(), 319);
    press (*quarter, quarter->splitHorizontalButton);
    EXPECT_NE (root().second->second->pane, nullptr) << "refused";

    makeView (640, 800);
    press (*root().pane, root().pane->splitHorizontalButton);
    EXPECT_NE (root().pane, nullptr) << "a 640 px pane cannot split side by side";
}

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
        expectedTopLeft[0] = true;
        EXPECT_EQ (topLeft, expectedTopLeft) << c.name << ": only the first-child leaf of the root leads";
    }
}

TEST_F (CustomLayoutViewTest, DraggingMayCrossThe320LimitOnceButNotShrinkFurtherAndStaysWithinTheNode)
{
    makeView (1300, 800, split (leaf(), split (leaf(), leaf(), true), false));
    auto& bar = *root().dragBar;
    auto drag = [&bar] (float dx)
    {
        const juce::Point<float> start (4.0f, 100.0f);
        bar.mouseDown (widgettest::mouseEvent (bar, juce::ModifierKeys::leftButtonModifier, start));
        bar.mouseDrag (widgettest::dragEvent (bar, start, start.translated (dx, 0.0f)));
    };

    // From 646 to about 346, then below 321 in one step: the smallest pane was above 320.
    auto smallest = [this] { return root().smallestSize().x; };
    drag (300.0f);
    const int first = smallest();
    EXPECT_GT (first, 320);
    EXPECT_LT (first, 646);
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
    auto& longBar = *root().dragBar;
    for (const auto [dx, ratio] : { std::pair{ 5000.0f, 0.0f }, std::pair{ -9000.0f, 1.0f } })
    {
        const juce::Point<float> start (4.0f, 100.0f);
        longBar.mouseDown (widgettest::mouseEvent (longBar, juce::ModifierKeys::leftButtonModifier, start));
        longBar.mouseDrag (widgettest::dragEvent (longBar, start, start.translated (dx, 0.0f)));
        EXPECT_FLOAT_EQ (root().splitRatio, ratio) << dx;
        for (auto* child : { root().first->pane.get(), root().second->pane.get() })
        {
            EXPECT_GE (child->getX(), 0) << dx;
            EXPECT_GE (child->getWidth(), 0) << dx;
            EXPECT_LE (child->getRight(), 1300) << dx;
        }
    }
}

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

TEST_F (CustomLayoutViewTest, ClosingHandsTheSiblingsSplitToTheParentAndMovesTheLead)
{
    // The root's second pane closes; its first child's stacked split at 0.3 fills the root.
    makeView (1300, 800, split (split (leaf (1), leaf (42), true, 0.3f), leaf(), false));
    auto* top = root().first->first->pane.get();
    const auto childBarsBefore = view->getNumChildComponents();
    press (*root().second->pane, root().second->pane->closeButton);
    EXPECT_TRUE (root().isVertical);
    EXPECT_FLOAT_EQ (root().splitRatio, 0.3f);
    ASSERT_NE (root().dragBar, nullptr);
    EXPECT_EQ (root().dragBar->ownerNode, &root());
    EXPECT_EQ (root().first->pane.get(), top);
    EXPECT_EQ (root().dragBar->getBounds(), juce::Rectangle<int> (0, 64 + 556, 1300, 8)) << "at 0.7 of 800";
    EXPECT_EQ (top->getBounds(), juce::Rectangle<int> (0, 64, 1300, 556));
    EXPECT_EQ (view->getNumChildComponents(), childBarsBefore - 2) << "the pane and the old divider left the view";
    EXPECT_TRUE (root().computeState() == split (leaf (1), leaf (42), true, 0.3f));

    // Closing the leading pane: its sibling becomes the root's first-child leaf and leads.
    auto* second = root().second->pane.get();
    EXPECT_FALSE (second->isTopLeft);
    press (*top, top->closeButton);
    ASSERT_EQ (root().pane.get(), second);
    EXPECT_TRUE (second->isTopLeft);
    EXPECT_EQ (second->getBounds(), juce::Rectangle<int> (0, 64, 1300, 800));

    // The only pane cannot close.
    press (*second, second->closeButton);
    EXPECT_EQ (root().pane.get(), second);
    EXPECT_EQ (warnings, juce::StringArray ({ "Warning: cannot close pane on self" }));
}

TEST_F (CustomLayoutViewTest, ADeepTreeRoundTripsThroughTheSettingsFileWithUnknownCodesKept)
{
    const auto tree =
        split (split (leaf (11), split (leaf (42), leaf(), false, 0.7f), true, 0.25f), leaf (-3), false, 0.6f);
    makeView (1300, 800, tree);
    EXPECT_TRUE (view->computeState() == tree);
    EXPECT_NE (dynamic_cast<MetronomePage*> (root().first->first->pane->page.get()), nullptr);
    EXPECT_EQ (root().first->second->first->pane->page, nullptr) << "code 42 shows an empty pane";

    config().currentWindowLayout.customLayoutDetailState = view->computeState();
    writeSettings (config());
    const auto reread = readSettings().currentWindowLayout.customLayoutDetailState;
    View other;
    other.setSize (1300, 864);
    other.restoreState (reread);
    EXPECT_TRUE (other.computeState() == tree);
}

TEST_F (CustomLayoutViewTest, EveryPageCodeHostsItsPage)
{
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
            EXPECT_EQ (sound->playType, types[code - 2]);
        }
        else if (code <= 10)
        {
            auto* analysis = dynamic_cast<AnalysisPage*> (page);
            ASSERT_NE (analysis, nullptr) << code;
            EXPECT_EQ ((int)analysis->activePlot, code - 6);
        }
        else
            EXPECT_NE (dynamic_cast<MetronomePage*> (page), nullptr);
    }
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
        EXPECT_EQ (prompt->textEditor.getText(), "My preset");
        prompt->buttonClicked (&prompt->confirmButton);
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
    view->genericItemChooserSelected (nullptr, 3);
    EXPECT_TRUE (view->computeState() == leaf (42));

    view->showModalLayoutName();
    auto* prompt = kittest::findCallOutContent<GenericTextEntryView> (*view);
    ASSERT_NE (prompt, nullptr);
    auto confirm = prompt->onConfirm;
    kittest::findCallOut (*view)->dismiss();
    kittest::runMessageLoop (10);
    view = nullptr;
    confirm ("Late");
    EXPECT_EQ (config().customViewPresets.size(), 3u);
}

TEST_F (CustomLayoutViewTest, TheLayoutManagerIsACallOutOnLargeViewsAndCoversSmallOnes)
{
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
    EXPECT_FALSE (view->layoutManagerCallOut->isVisible());

    makeView (359, 736);
    view->showLayoutManager();
    ASSERT_NE (view->layoutManagerPanel, nullptr);
    EXPECT_EQ (view->layoutManagerCallOut, nullptr);
    EXPECT_EQ (view->layoutManagerPanel->getParentComponent(), view.get());
    EXPECT_EQ (view->layoutManagerPanel->getBounds(), view->getLocalBounds());
    EXPECT_TRUE (view->layoutManagerPanel->showClose);
    view->layoutManagerPanel->onClose();
    kittest::runMessageLoop (20);
    EXPECT_EQ (view->layoutManagerPanel, nullptr);
}
} // namespace
