/*
 * Drives the touch overlay with simulated mouse presses and checks both its fields and the pixels
 * it paints, first in a small black host, then in the real main component. A press reaches the
 * overlay through a mouse listener on the parent, while the overlay itself takes no clicks, so
 * whatever lies below keeps working. The setting lives in the shared AppState, which the first
 * fixture drops around each test. The circle's stored position is the corner of its box, 20 px
 * left of and above the pointer, and the position checks subtract that offset.
 */
#include "app/VisualTouchInterface.h"

#include "app/ShellTestSupport.h"
#include "pages/stats/StreaksOnboardView.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
/** The overlay's half-transparent pink over the given ground. */
juce::Colour circleOver (juce::Colour ground)
{
    // The expected colour is blended from the overlay's own colour and alpha constants, so a
    // change to either moves the expectation along with the painting.
    return ground.overlaidWith (
        juce::Colour (VisualTouchInterface::touchColour).withAlpha (VisualTouchInterface::touchAlpha));
}

bool pinkAt (const juce::Image& image, int x, int y)
{
    return widgettest::near (image.getPixelAt (x, y), circleOver (juce::Colours::black), 6);
}

/** True when some pixel of the area shows the circle over black. */
bool pinkIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // Cutting the area to the image keeps the loops on real pixels; an area wholly outside it runs
    // no loop and gives false.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (pinkAt (image, x, y))
                return true;
    return false;
}

/** A host as the pages build one: a button below, the overlay on top, listening
    to the host and all its children. */
class Host : public juce::Component
{
public:
    Host()
    {
        addAndMakeVisible (button);
        // Added after the button, so it lies in front of it and the circle is painted over the
        // button.
        addAndMakeVisible (overlay);
        // The true asks for events of nested children too. Without it a press on the button would
        // go to the button alone and the overlay would not hear of it.
        addMouseListener (&overlay, true);
        button.onClick = [this] { ++clicks; };
        setSize (200, 200);
    }
    // Runs before the members are destroyed, so the host does not keep a pointer to an overlay
    // that is already gone.
    ~Host() override { removeMouseListener (&overlay); }

    /** A button asks the system where the pointer is: it is put over the button. */
    void pointAtButton() { juce::Desktop::setMousePosition (button.getScreenBounds().getCentre()); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void resized() override
    {
        // The button spans x 80 to 120 and y 60 to 80, so its centre is (100, 70), the point the
        // tests press.
        button.setBounds (80, 60, 40, 20);
        overlay.setBounds (getLocalBounds());
    }

    juce::TextButton button{ "press" };
    VisualTouchInterface overlay;
    int clicks = 0;
};

class VisualTouchInterfaceTest : public ::testing::Test
{
protected:
    // AppState is dropped before and after each test, so a setting switched in one test cannot
    // reach the next.
    VisualTouchInterfaceTest() { AppState::deleteInstance(); }
    ~VisualTouchInterfaceTest() override { AppState::deleteInstance(); }

    static void setEnabled (bool on) { AppState::getInstance()->config.enable_visual_touches = on; }
};

TEST_F (VisualTouchInterfaceTest, WithTheSettingOffPressesDrawNothingAndChangeNothing)
{
    setEnabled (false);
    // Both starting values are tried: a press must neither raise the flag nor clear one that is
    // already set.
    for (const bool shownBefore : { false, true })
    {
        Host host;
        kittest::DesktopMouse mouse (host);
        host.overlay.touchShown = shownBefore;
        host.pointAtButton();
        mouse.press ({ 100.0f, 70.0f });
        mouse.moveTo ({ 110.0f, 75.0f });
        EXPECT_EQ (host.overlay.touchShown, shownBefore);
        EXPECT_EQ (host.overlay.touchPosition, juce::Point<float>());
        // This holds for shownBefore = true as well, so painting depends on the setting and not on
        // touchShown alone.
        EXPECT_FALSE (pinkIn (widgettest::paintToImage (host), host.getLocalBounds())) << shownBefore;
        mouse.release ({ 110.0f, 75.0f });
        EXPECT_EQ (host.overlay.touchShown, shownBefore);
        EXPECT_EQ (host.clicks, 1); // the button works all the same
    }
}

TEST_F (VisualTouchInterfaceTest, TheCircleFollowsADragOverAButtonThatStillClicks)
{
    setEnabled (true);
    Host host;
    // Both start as true, so the false expected below has to come from the overlay.
    bool takesClicks = true, childrenTakeClicks = true;
    host.overlay.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks);
    EXPECT_FALSE (childrenTakeClicks);
    kittest::DesktopMouse mouse (host);
    host.pointAtButton();

    // The circle is checked where it lies over the black of the host, above and
    // below the button (80, 60, 40, 20).
    mouse.press ({ 100.0f, 70.0f }); // on the button
    EXPECT_TRUE (host.overlay.touchShown);
    EXPECT_EQ (host.overlay.touchPosition, juce::Point<float> (80.0f, 50.0f));
    // (100, 54) is 16 px above the pointer, inside the circle, and 6 px above the button's top
    // edge, so the ground there is the host's black.
    EXPECT_TRUE (pinkAt (widgettest::paintToImage (host), 100, 54));

    mouse.moveTo ({ 115.0f, 75.0f }); // still on the button
    EXPECT_EQ (host.overlay.touchPosition, juce::Point<float> (95.0f, 55.0f));
    const auto image = widgettest::paintToImage (host);
    EXPECT_TRUE (pinkAt (image, 115, 58));
    // (88, 84) is about 18 px from the first pointer position (100, 70) but about 28 px from the
    // new one (115, 75), so pink here would mean the old circle was left behind.
    EXPECT_FALSE (pinkAt (image, 88, 84)); // inside where it was, outside where it is

    mouse.release ({ 115.0f, 75.0f });
    EXPECT_FALSE (host.overlay.touchShown);
    EXPECT_FALSE (pinkIn (widgettest::paintToImage (host), host.getLocalBounds()));
    EXPECT_EQ (host.clicks, 1);
}

TEST_F (VisualTouchInterfaceTest, OnlyTheTouchOverlayBroadcasterClearsTheCircle)
{
    setEnabled (true);
    Host host;
    kittest::DesktopMouse mouse (host);
    mouse.press ({ 20.0f, 20.0f });
    ASSERT_TRUE (host.overlay.touchShown);

    // The callback is called directly with a different broadcaster, which shows that the overlay
    // looks at the sender before it clears the circle.
    host.overlay.changeListenerCallback (&AppState::getInstance()->tuningBroadcaster);
    EXPECT_TRUE (host.overlay.touchShown);

    // The preference switched off while a circle shows: the broadcaster hides it.
    setEnabled (false);
    // A synchronous message reaches the listeners before the call returns, so the next line needs
    // no message loop.
    AppState::getInstance()->touchOverlayBroadcaster.sendSynchronousChangeMessage();
    EXPECT_FALSE (host.overlay.touchShown);
    mouse.release ({ 20.0f, 20.0f });
}

//==============================================================================
class MainComponentTouchOverlayTest : public shelltest::ShellTest
{
protected:
    MainComponentTouchOverlayTest()
    {
        // The settings are written before the main component is made, so it starts with the
        // overlay switched on.
        writeSettings ({ { "show_streaks_mode", "0" }, { "enable_visual_touches", "1" } });
        makeMainComponent();
        main->setActivitySpinnerActive (false);
        main->setSize (400, 600);
    }
};

TEST_F (MainComponentTouchOverlayTest, TheOverlayCoversTheMainComponentAndTheTabsStillSwitch)
{
    auto* overlay = main->touchOverlay.get();
    ASSERT_NE (overlay, nullptr);
    EXPECT_TRUE (overlay->isVisible());
    EXPECT_EQ (overlay->getBounds(), main->getLocalBounds());

    kittest::DesktopMouse mouse (*main);
    auto& bar = main->tabbedComponent->getTabbedButtonBar();
    auto* metroTab = bar.getTabButton (MainComponent::metroTab);
    // The tab's centre is converted into the main component's coordinates, in which both the
    // simulated mouse and the overlay work.
    const auto at = main->getLocalPoint (metroTab, metroTab->getLocalBounds().getCentre()).toFloat();
    mouse.press (at);
    EXPECT_TRUE (overlay->touchShown);
    EXPECT_EQ (overlay->touchPosition, at - juce::Point<float> (20.0f, 20.0f));
    mouse.release (at);
    EXPECT_FALSE (overlay->touchShown);
    EXPECT_EQ (main->tabbedComponent->getCurrentTabIndex(), MainComponent::metroTab);

    // A card brought over everything keeps the overlay above it.
    main->showOnboardView (true, true, false);
    // JUCE keeps children in back-to-front order, so the last child is the one in front.
    EXPECT_EQ (main->getChildComponent (main->getNumChildComponents() - 1), overlay);
    main->showOnboardView (false, true, false);
}

TEST_F (MainComponentTouchOverlayTest, RendersTheCircleOverTheMainComponent)
{
    showMainComponent();
    ASSERT_TRUE (startUpIsOver());
    MVXLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    main->sendLookAndFeelChange();
    main->tabbedComponent->setCurrentTabIndex (MainComponent::analysisTab); // a plain page under the circle
    {
        kittest::DesktopMouse mouse (*main);
        mouse.press ({ 220.0f, 300.0f });
        mouse.moveTo ({ 240.0f, 320.0f });
        const auto image = widgettest::writeScreen (*main, 400, 600, "touch-overlay");
        const auto placeholderPage = juce::Colour (0xff14181d);
        EXPECT_TRUE (widgettest::near (image.getPixelAt (240, 320), circleOver (placeholderPage), 6));
        mouse.release ({ 240.0f, 320.0f });
    }
    // The main component goes first and the default look is reset next, both while the local
    // lookAndFeel still exists; otherwise components or the default would point to a destroyed
    // object.
    main = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
