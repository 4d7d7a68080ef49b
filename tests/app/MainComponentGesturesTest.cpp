// The main window's gestures: the pull-down metronome page and the swipe-in mixer,
// driven by simulated presses, drags and releases with the slides stepped by hand.
#include "app/ContainerComponent.h"
#include "app/ShellTestSupport.h"
#include "pages/analysis/IntervalTrainerCell.h"
#include "pages/analysis/IntervalTrainerView.h"
#include "pages/analysis/IntervalTrainerViewport.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/tonegen/CustomPianoKeyboard.h"
#include "pages/tonegen/SwipeOutMixerView.h"
#include "pages/tonegen/ToneGrid.h"
#include "pages/tonegen/ToneWheel.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
using namespace shelltest;

// Replaces the slide animation by a list, so a test sees each slide asked for and decides when it
// ends. Tests press, drag and release by calling the main component's mouse methods directly,
// check where the page or mixer stands, then let finishSlides put the components at their targets.
// Timers are fired by hand through timerCallback.
class GesturesTest : public ShellTest
{
protected:
    struct Slide
    {
        // Not owned: finishSlides writes through this pointer, so the list has to be emptied
        // before the component is deleted.
        juce::Component* component;
        juce::Rectangle<int> target;
        int durationMs;
    };

    GesturesTest()
    {
        // The hook is static, shared by every MainComponent. With it set, a slide moves nothing
        // until finishSlides runs.
        MainComponent::gestureAnimation = [this] (juce::Component& c, juce::Rectangle<int> target, int ms) {
            slides.push_back ({ &c, target, ms });
        };
    }
    // The hook captures this, so it must not outlive the fixture.
    ~GesturesTest() override { MainComponent::gestureAnimation = nullptr; }

    void build (int width = 400, int height = 600)
    {
        // Written before the main component is made, so that it starts with them. With the basic
        // metronome off, the page is 340 px high in a portrait window.
        writeSettings ({ { "show_streaks_mode", "0" }, { "use_basic_met", "0" } });
        makeMainComponent();
        main->setSize (width, height);
        main->timerCallback (MainComponent::restoreLastPageTimerId);
    }

    MetronomePage& page() { return *main->pullDownMetronomePage; }
    SwipeOutMixerView& mixer() { return *main->swipeOutMixer; }
    juce::Component& tab (int index) { return *main->getTabContainer (index); }

    /** A child of the tab's container over the whole tab, as a page's control would be. */
    template <typename T>
    T& put (std::unique_ptr<T> fixture, int onTab = MainComponent::tunerTab)
    {
        // The reference is taken before the pointer is moved into the list; the object itself
        // stays where it is, so it remains valid.
        auto& c = *fixture;
        tab (onTab).addAndMakeVisible (c);
        c.setBounds (tab (onTab).getLocalBounds());
        fixtures.push_back (std::move (fixture));
        return c;
    }

    // Both points are given in the main component's coordinates and converted to those of the
    // pressed component, as the framework delivers an event from a child. The press point goes
    // along, so the distance dragged can be worked out.
    juce::MouseEvent event (juce::Point<int> at) const
    {
        return widgettest::dragEvent (*pressed, pressed->getLocalPoint (main.get(), downAt).toFloat(),
                                      pressed->getLocalPoint (main.get(), at).toFloat());
    }
    /** Positions in the main component's coordinates. */
    void press (juce::Component& on, juce::Point<int> at)
    {
        // Must be set first, with downAt, because event() reads both.
        pressed = &on;
        downAt = at;
        main->mouseDown (event (at));
    }
    void dragBy (int dx, int dy)
    {
        // Measured from the press, not from the previous drag: dragBy (0, -6) followed by dragBy
        // (0, -7) is 7 px of travel in total, not 13.
        lastAt = downAt + juce::Point<int> (dx, dy);
        main->mouseDrag (event (lastAt));
    }
    // Lets go where the last drag ended, so a dragBy has to come between press and release;
    // otherwise lastAt is still that of an earlier gesture.
    void release() { main->mouseUp (event (lastAt)); }
    void gesture (juce::Component& on, juce::Point<int> at, int dx, int dy)
    {
        press (on, at);
        dragBy (dx, dy);
        release();
    }

    /** Every slide asked for so far ends. */
    void finishSlides()
    {
        for (auto& s : slides)
            s.component->setBounds (s.target);
        // Emptied so that the next slides.size() counts only what the next gesture asked for.
        slides.clear();
    }

    /** The page slid back up and hidden, as timer 2 leaves it. */
    void hidePage()
    {
        // The slides end first, as the timer is set to run longer than the slide it follows.
        finishSlides();
        main->timerCallback (MainComponent::pullDownHideTimerId);
        ASSERT_FALSE (page().isVisible());
    }

    void openPage()
    {
        // The press is in the top band of 60 px. After 300 px only 40 of the page's 340 px are
        // missing, so the release opens it.
        gesture (tab (MainComponent::tunerTab), { 200, 20 }, 0, 300);
        finishSlides();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE (main->pullDownShown);
        ASSERT_EQ (page().getY(), 0);
    }

    std::vector<Slide> slides;
    // Keeps the controls from put() alive, since a parent component does not own its children.
    std::vector<std::unique_ptr<juce::Component>> fixtures;
    juce::Component* pressed = nullptr;
    juce::Point<int> downAt, lastAt;
    juce::MidiKeyboardState keyboardState;
};
} // namespace

// The limits are tested on both sides: a press at y 59 counts and one at 60 does not, 6 px of
// travel move the page and 5 do not. Sliders, parts of a slider and the pitch wheel keep their
// drags.
TEST_F (GesturesTest, ThePageFollowsADownwardDragOnlyFromNearTheTopAndNeverOnMetro)
{
    build();
    const int ph = 340;
    auto& slider = put (std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft));
    auto* insideSlider = slider.getChildComponent (0); // its value box
    ASSERT_NE (insideSlider, nullptr);
    // Covers the slider, which does not matter here: press() names the component that is hit, and
    // no hit test is made.
    auto& wheel = put (std::make_unique<ToneWheel>());

    struct Case
    {
        const char* name;
        int tab;
        juce::Component* on; // null: the tab's own container
        int y, dy;
        bool follows;
    };
    const Case cases[] = {
        { "y 59", 0, nullptr, 59, 6, true },
        { "y 60", 0, nullptr, 60, 6, false },
        { "5 px down", 0, nullptr, 10, 5, false },
        { "on Sound", 1, nullptr, 10, 6, true },
        { "on Analysis", 2, nullptr, 10, 6, true },
        { "on Metro", 3, nullptr, 10, 6, false },
        { "on a slider", 0, &slider, 10, 6, false },
        { "inside a slider", 0, insideSlider, 10, 6, false },
        { "on the pitch wheel", 0, &wheel, 10, 6, false },
    };
    for (const auto& c : cases)
    {
        main->tabbedComponent->setCurrentTabIndex (c.tab);
        press (c.on != nullptr ? *c.on : tab (c.tab), { 200, c.y });
        // The 3 px sideways must not show: the page is expected at x 0 whatever the finger does
        // across.
        dragBy (3, c.dy);
        EXPECT_EQ (page().isVisible(), c.follows) << c.name;
        if (c.follows)
        {
            // The page hangs above the window by its own height and comes down with the finger: 6
            // px of travel put its top at -340 + 6 = -334.
            EXPECT_EQ (page().getBounds(), juce::Rectangle<int> (0, -ph + c.dy, 400, ph)) << c.name;
        }
        release();
        // Also needed after the cases that do not follow, so that the next one starts with a
        // hidden page and no slides.
        hidePage();
    }
}

TEST_F (GesturesTest, AnOpeningReleasedWithMoreThanThreeQuartersMissingSlidesBack)
{
    build();
    // 340 px high: three quarters are 255 px.
    gesture (tab (0), { 200, 20 }, 0, 82); // 258 px still above the edge
    ASSERT_EQ (slides.size(), 1u);
    EXPECT_EQ (slides[0].target, main->pullDownHiddenBounds);
    EXPECT_EQ (slides[0].durationMs, 200);
    EXPECT_FALSE (main->pullDownShown);
    // The hide timer outlasts the 200 ms slide, so the page is not hidden while still moving.
    EXPECT_EQ (main->getTimerInterval (MainComponent::pullDownHideTimerId), 600);
    hidePage();

    // 340 - 85 = 255 px are missing. The page goes back only above that limit, so the limit itself
    // opens it.
    gesture (tab (0), { 200, 20 }, 0, 85); // exactly three quarters missing
    ASSERT_EQ (slides.size(), 1u);
    EXPECT_EQ (slides[0].target, juce::Rectangle<int> (0, 0, 400, 340));
    EXPECT_EQ (slides[0].durationMs, 200);
    EXPECT_TRUE (main->pullDownShown);
    finishSlides();
    main->timerCallback (MainComponent::pullDownHideTimerId);
    EXPECT_TRUE (page().isVisible()) << "a late hide timer leaves the open page";

    // A long drag stops at fully open.
    main->tabbedComponent->setCurrentTabIndex (MainComponent::analysisTab);
    EXPECT_FALSE (page().isVisible()) << "a tab change hides the page at once";
    EXPECT_EQ (page().getBounds(), main->pullDownHiddenBounds);
    press (tab (2), { 200, 20 });
    // 500 px would put the top at -340 + 500 = 160; it is held at 0.
    dragBy (0, 500);
    EXPECT_EQ (page().getY(), 0);
    release();
}

TEST_F (GesturesTest, AnOpenPageFollowsAnUpwardDragFromSevenPixelsAndClosesBelowThreeQuarters)
{
    build();
    openPage();
    // The top band matters only for opening. An open page can be dragged from anywhere in this
    // way, here at y 300.
    press (page(), { 200, 300 }); // inside the page, well below the top band
    dragBy (0, -6);
    EXPECT_EQ (page().getY(), 0);
    dragBy (0, -7);
    EXPECT_EQ (page().getY(), -7);
    // 340 - 85 = 255 px is exactly three quarters and keeps the page open; one pixel more, 254 px
    // left, closes it below.
    dragBy (0, -85); // 255 px still shown
    release();
    ASSERT_EQ (slides.size(), 1u);
    EXPECT_EQ (slides[0].target, main->pullDownShownBounds);
    EXPECT_EQ (slides[0].durationMs, 200);
    EXPECT_TRUE (main->pullDownShown);
    finishSlides();

    gesture (page(), { 200, 300 }, 0, -86);
    ASSERT_EQ (slides.size(), 1u);
    EXPECT_EQ (slides[0].target, main->pullDownHiddenBounds);
    // Closing by hand is quicker than the 200 ms of the other slides, and its hide timer is
    // shorter too, but still longer than the slide.
    EXPECT_EQ (slides[0].durationMs, 175);
    EXPECT_FALSE (main->pullDownShown);
    EXPECT_EQ (main->getTimerInterval (MainComponent::pullDownHideTimerId), 500);
    hidePage();
}

// While the tempo choice is visible the drag neither moves the page nor asks for a slide on
// release; hiding it again is enough to bring the gesture back.
TEST_F (GesturesTest, AnOpenPageStaysWhileItsTempoChoiceShows)
{
    build();
    openPage();
    page().tempoChoiceView->setVisible (true);
    gesture (page(), { 200, 300 }, 0, -100);
    EXPECT_EQ (page().getY(), 0);
    EXPECT_TRUE (slides.empty());

    page().tempoChoiceView->setVisible (false);
    press (page(), { 200, 300 });
    dragBy (0, -20);
    EXPECT_EQ (page().getY(), -20);
    // 320 px are still shown, more than 255, so the page slides back to open.
    release();
    finishSlides();
}

TEST_F (GesturesTest, ThePageSpansNarrowWindowsAndKeeps450PixelsAtTheRightOfWiderOnes)
{
    for (const auto& [width, expected] : { std::pair{ 450, juce::Rectangle<int> (0, 0, 450, 340) },
                                           std::pair{ 451, juce::Rectangle<int> (1, 0, 450, 340) } })
    {
        build (width, 800);
        openPage();
        EXPECT_EQ (page().getBounds(), expected) << width;
        // The next round builds a new main component. openPage has already emptied the slides, so
        // none still points at a page deleted here.
        main = nullptr;
    }
}

TEST_F (GesturesTest, APulledDownPageLiesOverTheSidebarWhoseTapsItTakes)
{
    // Does not use build(), whose settings leave out the sidebar.
    writeSettings ({ { "show_streaks_mode", "0" }, { "recordingSidebarAlwaysOn", "1" } });
    makeMainComponent();
    main->setSize (400, 600);
    // getComponentAt finds nothing in a component that is itself invisible.
    main->setVisible (true);
    ASSERT_TRUE (main->recordPlaySidebar->isVisible());
    openPage();
    // x 10 lies within the sidebar's strip and y 200 within the page's 340 px, so the two overlap
    // here and the one in front takes the tap.
    const auto* hit = main->getComponentAt (juce::Point<int> (10, 200));
    ASSERT_NE (hit, nullptr);
    EXPECT_TRUE (&page() == hit || page().isParentOf (hit))
        << "a tap at the page's left edge reached " << hit->getName();
}

TEST_F (GesturesTest, TheMixerOpensAfter45PixelsOfTravelFromNearTheRightEdge)
{
    build();
    const juce::Rectangle<int> shown (180, 90, 220, 400), hidden (400, 90, 220, 400);

    // x 341 is 59 px from the right edge, just near enough. 44 px of travel bring the mixer into
    // view but are one short of opening it.
    gesture (tab (0), { 341, 300 }, -44, 0);
    EXPECT_TRUE (mixer().isVisible());
    ASSERT_EQ (slides.size(), 1u);
    EXPECT_EQ (slides[0].target, hidden);
    EXPECT_FALSE (main->mixerShown);
    finishSlides();

    press (tab (0), { 341, 300 });
    dragBy (-45, 3);
    // Its left edge starts at the window's width and moves with the finger: 400 - 45 = 355. The 3
    // px downward change nothing.
    EXPECT_EQ (mixer().getBounds(), juce::Rectangle<int> (355, 90, 220, 400)) << "it follows the finger";
    release();
    ASSERT_EQ (slides.size(), 1u);
    EXPECT_EQ (slides[0].target, shown);
    EXPECT_EQ (slides[0].durationMs, 200);
    EXPECT_TRUE (main->mixerShown);
    // The mixer polls only while it is open: the timer starts with opening and stops with closing.
    EXPECT_TRUE (mixer().refreshRunning);
    EXPECT_EQ (mixer().getTimerInterval(), 500);
    finishSlides();

    // The mixer's own swipe back closes it through its close function.
    ASSERT_TRUE (mixer().closeFunction);
    mixer().closeFunction();
    EXPECT_FALSE (main->mixerShown);
    EXPECT_FALSE (mixer().refreshRunning);
    EXPECT_FALSE (mixer().isTimerRunning());
    ASSERT_EQ (slides.size(), 1u);
    EXPECT_EQ (slides[0].target, hidden);
    finishSlides();

    // The Metro tab takes the swipe too; a drag past the mixer's width stops at it.
    main->tabbedComponent->setCurrentTabIndex (MainComponent::metroTab);
    press (tab (3), { 399, 300 });
    dragBy (-400, 0);
    // Fully out it stands at 400 - 220 = 180, and 400 px of travel do not take it further.
    EXPECT_EQ (mixer().getX(), 180);
    release();
    EXPECT_TRUE (main->mixerShown);
    main->closeSwipeOutMixer();
}

TEST_F (GesturesTest, TheMixerIsNotSwipedFromFarFromTheEdgeNorFromControlsThatTakeTheirOwnDrags)
{
    build();
    auto& button = put (std::make_unique<juce::TextButton> ("button"));
    auto& keyboard =
        put (std::make_unique<CustomPianoKeyboard> (keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard));
    auto& grid = put (std::make_unique<ToneGrid>());
    // A press on a part of the grid has to count as one on the grid, so a child is tried as well.
    juce::Component insideGrid;
    grid.addAndMakeVisible (insideGrid);
    auto& trainerView = put (std::make_unique<IntervalTrainerView>());
    auto& trainerViewport = put (std::make_unique<IntervalTrainerViewport>());
    auto& trainerCell = put (std::make_unique<IntervalTrainerCell>());

    struct Case
    {
        const char* name;
        juce::Component* on;
        int x;
    };
    // The first case starts exactly 60 px from the edge, one more than the 59 that open the mixer.
    // The others start 10 px from it, so there only the control can be what stops the swipe.
    for (const auto& c :
         { Case{ "60 px from the edge", &tab (0), 340 }, Case{ "on a button", &button, 390 },
           Case{ "on the piano keyboard", &keyboard, 390 }, Case{ "on the pitch grid", &grid, 390 },
           Case{ "inside the pitch grid", &insideGrid, 390 }, Case{ "on the interval trainer", &trainerView, 390 },
           Case{ "on the interval trainer's scroller", &trainerViewport, 390 },
           Case{ "on an interval trainer cell", &trainerCell, 390 } })
    {
        press (*c.on, { c.x, 300 });
        dragBy (-100, 0);
        EXPECT_FALSE (mixer().isVisible()) << c.name;
        release();
        EXPECT_TRUE (slides.empty()) << c.name;
    }
    EXPECT_TRUE (MainComponent::isMixerSwipeExcluded (&keyboard));
    EXPECT_FALSE (MainComponent::isMixerSwipeExcluded (&tab (0)));
}

// Here the events go through the window to whatever lies under the mouse, instead of straight to
// the main component. This shows that it hears of drags that start on its tabs and on the page.
TEST_F (GesturesTest, MouseDragsInTheWindowReachTheGesturesThroughTheTabsAndThePage)
{
    build();
    kittest::DesktopMouse mouse (*main);

    mouse.drag ({ 200, 20 }, { 200, 330 });
    finishSlides();
    EXPECT_TRUE (main->pullDownShown);
    EXPECT_EQ (page().getBounds(), main->pullDownShownBounds);

    // 200 px up leave 140 of 340 px shown, below three quarters, so the page closes.
    mouse.drag ({ 200, 300 }, { 200, 100 }); // on the page itself
    finishSlides();
    EXPECT_FALSE (main->pullDownShown);
    main->timerCallback (MainComponent::pullDownHideTimerId);
    EXPECT_FALSE (page().isVisible());

    mouse.drag ({ 392, 250 }, { 200, 250 });
    finishSlides();
    EXPECT_TRUE (main->mixerShown);
    EXPECT_EQ (mixer().getX(), 180);
    main->closeSwipeOutMixer();
}

TEST_F (GesturesTest, RendersThePullDownPageAndTheMixer)
{
    MVXLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    build();
    showMainComponent();
    ASSERT_TRUE (startUpIsOver());

    openPage();
    auto image = widgettest::writeScreen (*main, 400, 600, "main-component-pull-down");
    // Only the size is checked; the picture is for looking at.
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (400, 600));

    gesture (page(), { 200, 300 }, 0, -200);
    hidePage();
    gesture (tab (0), { 390, 300 }, -200, 0);
    finishSlides();
    ASSERT_TRUE (main->mixerShown);
    image = widgettest::writeScreen (*main, 400, 600, "main-component-mixer");
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (400, 600));
    main->closeSwipeOutMixer();

    // The main component goes first, then the default is taken back, and only then does the local
    // look-and-feel die, so nothing is left using it.
    main = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
