// The main component's tempo and pitch panel: one panel, reused, in a new call-out
// each time, sized from the main component.
#include "app/ShellTestSupport.h"
#include "support/gui/ScreenShots.h"

namespace
{
using namespace shelltest;
using MainComponentPitchStretchTest = ShellTest;
} // namespace

TEST_F (MainComponentPitchStretchTest, OnePanelIsReusedInANewCallOutSizedFromTheMainComponent)
{
    makeMainComponent();
    ASSERT_TRUE (startUpIsOver());
    main->setSize (1000, 800);
    auto* anchor = &main->recordPlaySidebar->tempoPitchButton;
    main->showPitchStretchView (anchor);

    ASSERT_NE (main->pitchStretchView, nullptr);
    auto* panel = main->pitchStretchView.get();
    EXPECT_EQ (panel->getBounds().getWidth(), 256);
    EXPECT_EQ (panel->getBounds().getHeight(), 300);
    juce::Component::SafePointer<KavoCallOutBox> first (main->pitchStretchCallOut.get());
    ASSERT_NE (first, nullptr);
    // Outside a window the main component is the anchor's top-level component.
    EXPECT_EQ (first->getParentComponent(), main.get());
    EXPECT_EQ (panel->getParentComponent(), first.getComponent());
    EXPECT_TRUE (first->isVisible());
    EXPECT_TRUE (first->isCurrentlyModal()) << "a click outside closes it";
    EXPECT_TRUE (main->getLocalBounds().contains (first->getBounds()));

    // Shown with values, as after moving the sliders.
    auto& state = *AppState::getInstance();
    state.playbackTempoScale = 25.0;
    state.playbackHalfSteps = -2.0;
    state.playbackFineTune = 15.0;
    panel->view->updateState();
    widgettest::writeScreen (*panel, panel->getWidth(), panel->getHeight(), "stretch-panel", juce::Colour (0xff3a3a3a));

    // On a main component smaller than the panel's maximum it shrinks.
    main->setSize (200, 250);
    main->showPitchStretchView (anchor);
    EXPECT_EQ (main->pitchStretchView.get(), panel);
    EXPECT_EQ (first, nullptr) << "the previous call-out is deleted";
    EXPECT_EQ (panel->getWidth(), 180);
    EXPECT_EQ (panel->getHeight(), 224);
    EXPECT_EQ (panel->getParentComponent(), main->pitchStretchCallOut.get());

    // The call-out does not own the panel.
    main->pitchStretchCallOut = nullptr;
    EXPECT_EQ (main->pitchStretchView.get(), panel);
    EXPECT_EQ (panel->getParentComponent(), nullptr);
}
