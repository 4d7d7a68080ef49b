// The metronome page as built and through its life: its children and their order,
// the count-in button, the preset strip's pass-through, what the broadcasters and
// the timers do, the hints of a page that becomes visible, the practice-time
// counter, the subdivision and meter lists, the arrangements, and delayed calls and
// broadcasts that arrive after the page has gone.
#include "pages/metronome/MetronomePage.h"

#include "ChooserTestSupport.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/metronome/TempoFlasher.h"
#include "pages/metronome/TempoSliderView.h"
#include "pages/metronome/TempoWheelView.h"
#include "pages/presets/MetroPresetsViewComponent.h"
#include "pages/tuner/PitchStatsCircle.h"
#include "support/FakeMainComponentServices.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/BeatToggleGrid.h"
#include "widgets/DrawableComponent.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoSlider.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXLookAndFeel.h"
#include "widgets/ResourceDrawings.h"
#include "widgets/TouchOverlayHook.h"

#include <vector>

namespace
{
using Page = MetronomePage;

/** A page with a controller, a metronome and the meter catalogue, the program's
    look-and-feel, and its delayed calls collected instead of run. */
class MetronomePageTest : public choosertest::ControllerTest
{
protected:
    // The base fixture comes first, since the page needs its controller, metronome and catalogue.
    // The look-and-feel and the hook are in place before the page is built, so the constructor
    // already draws on them and any delay it asks for lands in the list instead of on a real
    // timer.
    void SetUp() override
    {
        ControllerTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // The hook is static and captures this fixture, so it must not outlive the test; TearDown
        // clears it. Its calls are kept in the order in which they were asked for, which is what
        // lets runDelayed go oldest first.
        Page::delayedCallHook = [this] (int ms, std::function<void()> call) {
            delayed.push_back ({ ms, std::move (call) });
        };
        page = std::make_unique<Page>();
    }

    // The page goes first, while everything its destructor may use still exists. The hook is
    // cleared because it points into this fixture, and the default look-and-feel is reset because
    // JUCE would otherwise keep pointing at a member that is about to be destroyed.
    void TearDown() override
    {
        page = nullptr;
        Page::delayedCallHook = nullptr;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ControllerTest::TearDown();
    }

    // One call the page wanted run later. The delay doubles as its identity: tests pick calls by
    // comparing ms with the page's own Times constants, so two kinds of call with equal delays
    // could not be told apart here.
    struct Delayed
    {
        int ms;
        std::function<void()> call;
    };

    /** Runs, oldest first, every collected call of that delay; how many ran. */
    int runDelayed (int ms)
    {
        int ran = 0;
        // The size is read again on each pass, so a call that queues another one of the same delay
        // has that one run and counted in the same sweep.
        for (size_t i = 0; i < delayed.size(); ++i)
            if (delayed[i].ms == ms)
            {
                // The call is moved out and its entry erased before it runs, because it may queue
                // further calls and make the vector reallocate under it. The index steps back so
                // that the entry sliding into the gap is looked at too; from 0 it wraps round and
                // the loop's increment brings it back to 0.
                auto call = std::exchange (delayed[i].call, nullptr);
                delayed.erase (delayed.begin() + (std::ptrdiff_t)i--);
                if (call)
                    call();
                ++ran;
            }
        return ran;
    }

    int delayedCount (int ms) const
    {
        // Counts without running, so a test can check that a call was queued, or was not queued
        // again, and still run it afterwards.
        return (int)std::count_if (delayed.begin(), delayed.end(), [ms] (const Delayed& d) { return d.ms == ms; });
    }

    /** The page on the desktop, so that it counts as showing. */
    void showOnDesktop()
    {
        // JUCE reports a component as showing only when it is visible and has a window, so both
        // steps are needed. The tests call visibilityChanged() themselves afterwards, once the
        // page has its window, and take it off the desktop again or destroy it before they end.
        page->setVisible (true);
        page->addToDesktop (0);
    }

    static bool animatingTowards (juce::Component& c)
    {
        // True while an animation is in progress, whatever its target. A test that cares which
        // fade it sees has to finish or cancel the earlier one first.
        return juce::Desktop::getInstance().getAnimator().isAnimating (&c);
    }

    MVXLookAndFeel lookAndFeel;
    std::vector<Delayed> delayed;
    std::unique_ptr<Page> page;
};

//==============================================================================
TEST_F (MetronomePageTest, ConstructionBuildsEveryChildInOrderWithoutTimersOrBroadcasters)
{
    TouchOverlayHook::makeOverlay = [] { return std::make_unique<juce::Component>(); };
    page = std::make_unique<Page>();
    TouchOverlayHook::makeOverlay = nullptr;
    auto& p = *page;

    // Child order is also JUCE's painting order, later children lying on top, so a child added or
    // moved in the page must be added or moved here as well. The touch indicator's overlay comes
    // last and thus covers the rest.
    const std::vector<juce::Component*> expected = {
        (juce::Component*)p.tempoFlasher.get(),
        p.meterStaticLabel.get(),
        p.subdivStaticLabel.get(),
        p.presetStaticLabel.get(),
        p.presetInfoStaticLabel.get(),
        p.beatsStaticLabel.get(),
        p.volumeStaticLabel.get(),
        p.tapTempoButton.get(),
        p.tapTempoLongPressLabel.get(),
        p.masterTempoAdj.get(),
        p.tempoDecreaseButton.get(),
        p.tempoIncreaseButton.get(),
        p.tempolabel.get(),
        p.tempoIncDecSlider.get(),
        p.volumeSlider.get(),
        p.meterList.get(),
        p.subdivList.get(),
        p.meterButton.get(),
        p.subdivButton.get(),
        p.metronomeToggleButton.get(),
        p.eighthIsEighthButton.get(),
        p.accentButton.get(),
        p.visualMetButton.get(),
        p.configMetButton.get(),
        p.soundButton.get(),
        p.metmodeButton.get(),
        p.assistantButton.get(),
        p.countInButton.get(),
        p.countInHintLabel.get(),
        p.polyButton.get(),
        p.timeCounterLabel.get(),
        p.modeInfoLabel.get(),
        p.timeStreakImage.get(),
        p.arrowLabel.get(),
        p.presetsView.get(),
        p.barLabel.get(),
        p.elapsedTimeLabel.get(),
        p.tapTempoStatusLabel.get(),
        p.tapTempoStatLabel.get(),
        p.tapTempoStatPercentLabel.get(),
        p.tapTempoStatCircle.get(),
        p.tempoSliderView.get(),
        p.tempoWheel.get(),
        p.tempoChoiceView.get(),
        p.animatedDisplay.get(),
        p.tapTempoCharacterBackdrop.get(),
        p.tapTempoCharacterImage.get(),
        p.tapTempoGreenImage.get(),
        p.tapTempoRedImage.get(),
        p.tapTempoAmberImage.get(),
        p.tapTempoCharacterArea.get(),
        p.mixerHintImage.get(),
        p.touchIndicator->get(),
    };
    std::vector<juce::Component*> children (p.getChildren().begin(), p.getChildren().end());
    // Comparing whole vectors catches a missing child, an extra one and a wrong position alike.
    EXPECT_EQ (children, expected);

    // Names are identifiers; texts are what the user reads.
    const std::pair<juce::Component*, const char*> names[] = {
        { p.tempoFlasher.get(), "tempoFlasher" },
        { p.tempolabel.get(), "tempolabel" },
        { p.tapTempoButton.get(), "TAP TEMPO" },
        { p.tempoDecreaseButton.get(), "Tempo Decrease" },
        { p.tempoIncreaseButton.get(), "Tempo Increase" },
        { p.volumeSlider.get(), "Metronome Volume" },
        { p.meterButton.get(), "Meter" },
        { p.subdivButton.get(), "Subdivision" },
        { p.metronomeToggleButton.get(), "metronomeToggleButton" },
        { p.assistantButton.get(), "Assistant" },
        { p.polyButton.get(), "Polyrhythms" },
        { p.countInButton.get(), "Count-In" },
        { p.modeInfoLabel.get(), "modeInfoLabel" },
        { p.meterList.get(), "meterList" },
    };
    for (auto [c, name] : names)
        EXPECT_EQ (c->getName(), name);
    EXPECT_EQ (p.countInButton->getButtonText(), "1-2-\n3-4-");
    EXPECT_EQ (p.configMetButton->getButtonText(), "Options");
    EXPECT_EQ (p.tapTempoStatusLabel->getText(), "LOCKED");
    EXPECT_EQ (p.countInHintLabel->getText(), "Hold for options");
    EXPECT_EQ (p.presetInfoStaticLabel->getText(), "Hold or swipe up to set range, double-tap to edit");
    EXPECT_EQ (p.arrowLabel->getText(), juce::String::fromUTF8 ("\xe2\x96\xb2"));

    // The pictures the buttons were built with.
    for (auto* b :
         { p.metronomeToggleButton.get(), p.eighthIsEighthButton.get(), p.accentButton.get(), p.visualMetButton.get(),
           p.configMetButton.get(), p.soundButton.get(), p.metmodeButton.get(), p.assistantButton.get() })
        EXPECT_NE (b->getNormalImage(), nullptr) << b->getName();
    for (auto* b : { p.accentButton.get(), p.visualMetButton.get(), p.metmodeButton.get() })
    {
        // The off picture is remembered first, because getNormalImage() answers for the current
        // toggle state. The state is changed without notification so that no click handler alters
        // the settings, and is put back for the checks that follow.
        auto* off = b->getNormalImage();
        b->setToggleState (true, juce::dontSendNotification);
        EXPECT_NE (b->getNormalImage(), off) << b->getName(); // its picture when on
        b->setToggleState (false, juce::dontSendNotification);
    }
    EXPECT_EQ (p.subdivButton->getNormalImage(), nullptr);
    EXPECT_EQ (p.polyButton->getNormalImage(), nullptr);

    // The sliders' ranges.
    EXPECT_EQ (p.volumeSlider->getMinimum(), -90.0);
    EXPECT_EQ (p.volumeSlider->getMaximum(), 6.0);
    // The slider is skewed: half its length stands for -8 dB, whereas a linear range from -90 to 6
    // would have -42 dB there. This gives the loud end most of the travel.
    EXPECT_NEAR (p.volumeSlider->proportionOfLengthToValue (0.5), -8.0, 1e-9);
    EXPECT_EQ (p.volumeSlider->getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (p.tempoIncDecSlider->getMaximum(), 900.0);
    // The step buttons are children the slider creates itself, so they are found by type. The
    // first one is taken as the plus button and its handler called directly; from 120 one step
    // must give 121.
    p.tempoIncDecSlider->setValue (120.0, juce::dontSendNotification);
    for (auto* child : p.tempoIncDecSlider->getChildren())
        if (auto* plus = dynamic_cast<juce::Button*> (child))
        {
            plus->onClick(); // its "+" steps by 1, its own look-and-feel notwithstanding
            break;
        }
    EXPECT_EQ (p.tempoIncDecSlider->getValue(), 121.0);
    EXPECT_EQ (p.tempoWheel->tempoMax, 1000.0);
    EXPECT_EQ (p.tempoSliderView->tempoMax, 1000.0);

    for (auto* grid : { p.beatGrid, p.polyBeatGrid })
    {
        // All 64 pads exist from the start while no segment is in use yet, so later changes of the
        // meter have pads to draw on. Both grids report to the page itself.
        EXPECT_EQ (grid->numItems, 64);
        EXPECT_EQ (grid->pads.size(), 64);
        EXPECT_EQ (grid->numSegments, 0);
        EXPECT_EQ (grid->delegate.get(), static_cast<BeatToggleGridDelegate*> (&p));
    }
    EXPECT_EQ (p.beatGrid, &p.animatedDisplay->beatGrid1);

    EXPECT_EQ (p.getWidth(), 600);
    EXPECT_EQ (p.getHeight(), 400);
    // The loop relies on the timer ids running from 0 without gaps and on tempoViewsTimerId being
    // the highest. A timer added with a higher id would go unchecked until the bound is moved.
    for (int id = 0; id <= Page::tempoViewsTimerId; ++id)
        EXPECT_FALSE (p.isTimerRunning (id)) << id;
    EXPECT_FALSE (p.listenersAdded);
    EXPECT_FALSE (p.isQuickMetronome);

    // The tap character starts fully transparent.
    for (juce::Component* c :
         { (juce::Component*)p.tapTempoCharacterBackdrop.get(), (juce::Component*)p.tapTempoCharacterImage.get(),
           (juce::Component*)p.tapTempoGreenImage.get(), (juce::Component*)p.tapTempoRedImage.get(),
           (juce::Component*)p.tapTempoAmberImage.get() })
        EXPECT_EQ (c->getAlpha(), 0.0f);
    EXPECT_EQ (p.currentTockwellFace, nullptr);

    // No broadcaster reaches a page that was never shown: a mode switch would lay it out again.
    config().use_basic_met = true;
    // Change messages are normally delivered later by the message loop; dispatching the pending
    // ones delivers them on the spot. A listening page would answer this change of mode by showing
    // the mode label, so a hidden label shows that nobody listened.
    AppState::getInstance()->metronomeBroadcaster.sendChangeMessage();
    AppState::getInstance()->metronomeBroadcaster.dispatchPendingMessages();
    // Listeners are added by activateStuff() or when the page is shown, which the tests below rely
    // on.
    EXPECT_FALSE (p.modeInfoLabel->isVisible());
}

using MetronomePageTestOnTheProgram = choosertest::OnTheProgramsState<MetronomePageTest>;

// Writes pictures for a person to look at and checks just two pixels itself. The steps build on
// one another: the same page goes from constructed to portrait, simple and compact.
TEST_F (MetronomePageTestOnTheProgram, ConstructedPageScreens)
{
    auto image = widgettest::writeScreen (*page, 600, 400, "metronome-page-constructed");
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::black);

    // The others as a user sees the page: shown, so refreshed.
    page->activateStuff();
    // The subdivision button gets its picture from updateSubdivButtons(), as construction leaves
    // it without one.
    page->setSize (420, 720);
    page->updateSubdivButtons();
    widgettest::writeScreen (*page, 420, 720, "metronome-page-portrait");

    config().use_basic_met = true;
    // The size is the same as before, so setSize() would not lead to a new layout. The arrangement
    // depends on the flag as well, hence the direct call.
    page->resized();
    widgettest::writeScreen (*page, 420, 720, "metronome-page-simple");

    config().use_basic_met = false;
    // The compact flag is read during layout, so it has to be set before resized(), and the mode
    // is put back to advanced so that the picture differs in one respect only.
    page->isQuickMetronome = true;
    page->resized();
    auto compact = widgettest::writeScreen (*page, 400, 340, "metronome-page-compact");
    EXPECT_EQ (compact.getPixelAt (0, 100), juce::Colour (Page::Palette::compactFrame)); // the frame
}

//==============================================================================
TEST_F (MetronomePageTest, CountInClickTogglesTheGroupsCountInUnlessItsOptionsShow)
{
    // One click with the state before and after it. Switching on with type 0 selects type 1, since
    // 0 would leave the count-in without a type; a type already chosen, such as 3, is kept, and
    // switching off keeps it too. While the options are showing a click changes nothing.
    struct Case
    {
        const char* what;
        bool optionsShown, wasOn;
        int typeBefore;
        bool on;
        int typeAfter;
    };
    const Case cases[] = {
        { "options shown", true, false, 0, false, 0 },
        { "off to on, type 0", false, false, 0, true, 1 },
        { "off to on, type 3", false, false, 3, true, 3 },
        { "on to off", false, true, 2, false, 2 },
    };
    auto& button = *page->countInButton;
    button.setVisible (true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& group = *config().getCurrentMetronomeGroup();
        // The group and the engine start out agreeing, so a difference between them after the
        // click can only come from the click itself.
        group.do_countin = c.wasOn;
        group.countin_type = c.typeBefore;
        metronome.countInEnabled = c.wasOn;
        if (c.optionsShown)
            page->showCountinConfig();
        // The press and the release both go through the button's own handlers, so the rule about
        // showing options is tested where a real click would meet it.
        button.mouseDown (widgettest::mouseEvent (button, juce::ModifierKeys::leftButtonModifier));
        button.mouseUp (widgettest::mouseEvent (button, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ (group.do_countin, c.on);
        EXPECT_EQ (group.countin_type, c.typeAfter);
        EXPECT_EQ (metronome.countInEnabled.load(), c.on); // the engine follows the group
        // The box stays alive once built, so after the first case this branch is taken each time.
        // It must be hidden again, or the next case's click would count as one made while the
        // options show.
        if (page->countinCallOut != nullptr)
        {
            page->countinCallOut->exitModalState (0);
            page->countinCallOut->setVisible (false);
        }
    }
}

TEST_F (MetronomePageTest, LongPressRightAndControlClickOpenTheCountInOptionsWithoutToggling)
{
    auto& button = *page->countInButton;
    button.setVisible (true);
    auto& group = *config().getCurrentMetronomeGroup();
    group.do_countin = false;
    // Three ways to ask for the options. The control click holds the left button too, so the page
    // has to look at the modifiers before it treats the press as an ordinary click.
    const std::pair<const char*, int> gestures[] = {
        { "long press", juce::ModifierKeys::leftButtonModifier },
        { "right click", juce::ModifierKeys::rightButtonModifier },
        { "control click", juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier },
    };
    juce::CallOutBox* firstBox = nullptr;
    for (auto [what, mods] : gestures)
    {
        SCOPED_TRACE (what);
        button.mouseDown (widgettest::mouseEvent (button, juce::ModifierKeys (mods)));
        // The long-press timer is fired by hand between press and release instead of waiting for
        // it. The release that follows must then not count as a click, which the check of
        // do_countin below confirms.
        if (juce::String (what) == "long press")
            button.timerCallback (KavoTextButton::longPressTimer);
        button.mouseUp (widgettest::mouseEvent (button, juce::ModifierKeys (mods)));

        ASSERT_NE (page->countinCallOut, nullptr);
        EXPECT_TRUE (page->countinCallOut->isVisible());
        // The same configuration view class serves several purposes, and its mode says which
        // options it shows.
        EXPECT_EQ (page->countinConfig->mode, metConfigCountIn);
        EXPECT_FALSE (group.do_countin);
        // Built once, shown again.
        if (firstBox == nullptr)
            firstBox = page->countinCallOut.get();
        EXPECT_EQ (page->countinCallOut.get(), firstBox);
        // Closing the box makes the next gesture prove that it opens the options again, rather
        // than finding them still visible from the last one.
        page->countinCallOut->exitModalState (0);
        page->countinCallOut->setVisible (false);
    }
    // At most 280 wide, and at least as high as the button leaves above it.
    EXPECT_LE (page->countinConfig->getWidth(), 280);
    EXPECT_GT (page->countinConfig->getHeight(), 0);
}

TEST_F (MetronomePageTest, ThePresetStripLetsExactlyFiveControlsThroughItsPopUps)
{
    // The filter answers whether a click on a given component outside a pop-up may still reach
    // that component. The start button and the tempo controls pass, so the metronome can be
    // operated while a preset pop-up is open.
    auto& admits = page->presetsView->outsideClickFilter;
    ASSERT_TRUE (admits);
    const std::vector<juce::Component*> five = { page->metronomeToggleButton.get(), page->tapTempoButton.get(),
                                                 page->tempoDecreaseButton.get(), page->tempoIncreaseButton.get(),
                                                 page->tempolabel.get() };
    // The loop goes over the page's real children and tests both directions. A new child is
    // therefore expected to be refused until it is added to the list above.
    for (auto* child : page->getChildren())
        EXPECT_EQ (admits (child), std::find (five.begin(), five.end(), child) != five.end()) << child->getName();
    // The bare page is no control, and a click may land on no component at all, so both are
    // refused and the filter has to cope with null.
    EXPECT_FALSE (admits (page.get()));
    EXPECT_FALSE (admits (nullptr));
}

//==============================================================================
TEST_F (MetronomePageTest, AModeSwitchLaysThePageOutOnceAndFlashesTheModeName)
{
    // The page has its size before it is activated, so the layout checked here is that of a
    // portrait page and not of the constructor's 600 by 400.
    page->setSize (420, 720);
    page->activateStuff();
    ASSERT_TRUE (page->listenersAdded);
    EXPECT_TRUE (page->presetsView->isVisible()); // advanced
    auto& broadcaster = AppState::getInstance()->metronomeBroadcaster;

    config().use_basic_met = true;
    // Changing the setting alone does nothing to the page; it compares the mode when the broadcast
    // arrives. Sending and dispatching together make that happen before the next line.
    broadcaster.sendChangeMessage();
    broadcaster.dispatchPendingMessages();
    EXPECT_FALSE (page->presetsView->isVisible()); // laid out for the simple metronome
    EXPECT_TRUE (page->countInButton->isVisible());
    EXPECT_FALSE (page->animatedDisplay->advancedMode);
    EXPECT_EQ (page->modeInfoLabel->getText(), "Simple Metronome");
    EXPECT_TRUE (page->modeInfoLabel->isVisible());
    EXPECT_TRUE (animatingTowards (*page->modeInfoLabel));
    EXPECT_EQ (delayedCount (Page::Times::modeInfoShown), 1);

    // A later broadcast in the same mode does not lay the page out again.
    const juce::Rectangle<int> moved (3, 3, 50, 50);
    page->animatedDisplay->setBounds (moved);
    // The odd bounds set above serve as a marker: any layout would overwrite them. That they
    // survive, and that no second fade-out is queued, shows that the page remembers the mode it
    // last laid out.
    broadcaster.sendChangeMessage();
    broadcaster.dispatchPendingMessages();
    EXPECT_EQ (page->animatedDisplay->getBounds(), moved);
    EXPECT_EQ (delayedCount (Page::Times::modeInfoShown), 1);

    // Two seconds on the label fades out again.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (page->modeInfoLabel.get(), true);
    EXPECT_EQ (runDelayed (Page::Times::modeInfoShown), 1);
    // The fade-in was taken to its end before the delayed call ran, so the animation seen here can
    // only be the fade-out.
    EXPECT_TRUE (animatingTowards (*page->modeInfoLabel));

    // Back to advanced: laid out and named again.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (page->modeInfoLabel.get(), false);
    // Cancelling without moving to the end leaves the label partly faded, so it is made
    // transparent by hand to give the second flash a known start.
    page->modeInfoLabel->setAlpha (0.0f);
    config().use_basic_met = false;
    broadcaster.sendChangeMessage();
    broadcaster.dispatchPendingMessages();
    // This time the marker bounds are gone, because the mode really changed.
    EXPECT_NE (page->animatedDisplay->getBounds(), moved);
    EXPECT_EQ (page->modeInfoLabel->getText(), "Advanced Metronome");
}

TEST_F (MetronomePageTest, TapResultsShowTheDeviationTheCircleAndTheCharactersFace)
{
    // A result and what the page makes of it. The first label is the signed deviation, with two
    // equals signs for zero; the second is the ratio times 100, so -0.05 reads -5. Half a percent
    // is shown with one decimal and two percent without. The face goes by the size of the ratio
    // and not its sign: 2 percent is green, 3 amber and 5 red.
    struct Case
    {
        const char* what;
        int deviation;
        float ratio;
        bool measureOnly;
        const char* stat;
        const char* percent;
        int face; // 0 green, 1 amber, 2 red
    };
    const Case cases[] = {
        { "on the beat", 0, 0.0f, false, "==", "%\n +0.0", 0 },
        { "half a percent fast", 1, 0.005f, false, "+1", "%\n +0.5", 0 },
        { "half a percent slow", -1, -0.005f, false, "-1", "%\n -0.5", 0 },
        { "two percent", 2, 0.02f, false, "+2", "%\n+2", 0 },
        { "three percent", 3, 0.03f, false, "+3", "%\n+3", 1 },
        { "five percent slow", -6, -0.05f, false, "-6", "%\n-5", 2 },
        { "measure only", 3, 0.03f, true, "+3", "%\n+3", 1 },
    };
    // Activation adds the listeners; without it the broadcasts below would not reach the page.
    page->activateStuff();
    auto& broadcaster = AppState::getInstance()->tapTempoBroadcaster;
    juce::ImageComponent* faces[] = { page->tapTempoGreenImage.get(), page->tapTempoAmberImage.get(),
                                      page->tapTempoRedImage.get() };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        config().tap_tempo_measure_only = c.measureOnly;
        // The placeholder text shows that the tempo label is really written on each result, and
        // 123.456 has to come out rounded to one decimal.
        page->tempolabel->setText ("before", juce::dontSendNotification);
        metronome.tempo = 123.456;
        metronome.tapDeviation = c.deviation;
        metronome.tapRelativeDeviation = c.ratio;
        // The broadcast carries no data: the page reads the deviation and the ratio from the
        // engine when it arrives, so they must be set before it is sent.
        broadcaster.sendChangeMessage();
        broadcaster.dispatchPendingMessages();

        EXPECT_EQ (page->tapTempoStatLabel->getText(), c.stat);
        EXPECT_EQ (page->tapTempoStatPercentLabel->getText(), c.percent);
        EXPECT_EQ (page->tempolabel->getText(), "123.5"); // measuring leaves the tempo shown as it is
        EXPECT_EQ (page->tapTempoStatusLabel->isVisible(), c.measureOnly);
        if (c.measureOnly)
            EXPECT_EQ (page->tapTempoStatusLabel->getText(), "LOCKED");
        // The two labels exclude each other: one says that the tempo is locked, the other belongs
        // to tapping that sets it.
        EXPECT_EQ (page->tapTempoLongPressLabel->isVisible(), !c.measureOnly);
        EXPECT_EQ (page->currentTockwellFace, faces[c.face]);
        // The other faces must be fully transparent at once and not still fading, or two faces
        // would overlap when results follow each other quickly.
        for (auto* other : faces)
            EXPECT_TRUE (other == faces[c.face] || other->getAlpha() == 0.0f);
        EXPECT_TRUE (page->tapStatCircleShown);
        EXPECT_TRUE (page->tapTempoStatCircle->isVisible());
        // The bar label gives way to the circle for as long as the result is shown, and returns
        // with the timer callback below.
        EXPECT_FALSE (page->barLabel->isVisible());
        EXPECT_TRUE (page->isTimerRunning (Page::tapCircleTimerId));
    }

    // Four seconds on the result leaves.
    page->timerCallback (Page::tapCircleTimerId);
    EXPECT_FALSE (page->tapStatCircleShown);
    EXPECT_FALSE (page->tapTempoStatCircle->isVisible());
    EXPECT_TRUE (page->barLabel->isVisible());
    EXPECT_EQ (page->currentTockwellFace, nullptr);

    // Without the character on the page its faces stay away.
    config().show_tockwell_met = false;
    // The result is the last one of the loop, which gave a face before, so the setting alone makes
    // the difference.
    broadcaster.sendChangeMessage();
    broadcaster.dispatchPendingMessages();
    EXPECT_EQ (page->currentTockwellFace, nullptr);
    for (auto* face : faces)
        EXPECT_EQ (face->getAlpha(), 0.0f);
}

//==============================================================================
TEST_F (MetronomePageTest, TheModeHintShowsOnceAfterFourSecondsButNotOverTheOnboarding)
{
    // The fake is never handed to the page, yet the page's tips arrive in it, so it has to exist
    // before the page is shown and stay alive until the page is done with it.
    mvtest::FakeMainComponentServices services;
    showOnDesktop();

    services.onboardViewShowing = true;
    page->visibilityChanged();
    EXPECT_TRUE (page->isTimerRunning (Page::timeCounterTimerId));
    EXPECT_TRUE (page->isTimerRunning (Page::presetInfoTimerId)); // advanced
    // The delayed call is queued even while the onboarding shows and looks at it only when it
    // runs. It then leaves the setting unset, so the hint is put off and not lost.
    EXPECT_EQ (runDelayed (Page::Times::modeHintDelay), 1);
    EXPECT_TRUE (services.popTips.empty());
    EXPECT_FALSE (config().shown_mettype_tooltip);

    services.onboardViewShowing = false;
    // Two changes before the delay has passed queue two calls, and both run. One tip results, so
    // the second call must check again whether the hint was shown in the meantime; a check at
    // queueing time alone would give two.
    page->visibilityChanged();
    page->visibilityChanged();
    EXPECT_EQ (runDelayed (Page::Times::modeHintDelay), 2);
    ASSERT_EQ (services.popTips.size(), 1u);
    EXPECT_EQ (services.popTips[0].text, "Switch between the simple and advanced metronome with this button.");
    EXPECT_EQ (services.popTips[0].durationMs, 20000);
    EXPECT_EQ (services.popTips[0].width, 100);
    EXPECT_TRUE (config().shown_mettype_tooltip);
    EXPECT_TRUE (page->tockwellIntroShown);

    // The mixer hint slides in after three seconds and out two seconds later.
    delayed.clear();
    // Calls left over from the earlier visibility changes are thrown away, so the counts that
    // follow belong to this one change.
    page->visibilityChanged();
    EXPECT_EQ (delayedCount (Page::Times::modeHintDelay), 0); // shown already
    // Running this call slides the image in and queues the call that slides it out, so the two
    // have to be run in this order.
    EXPECT_EQ (runDelayed (Page::Times::mixerHintDelay), 1);
    EXPECT_TRUE (page->mixerHintImage->isVisible());
    // The animator is asked where the image is heading, since no time passes in the test and the
    // image itself has hardly moved.
    EXPECT_EQ (juce::Desktop::getInstance().getAnimator().getComponentDestination (page->mixerHintImage.get()),
               page->mixerHintShown);
    EXPECT_EQ (runDelayed (Page::Times::mixerHintShown), 1);
    EXPECT_EQ (juce::Desktop::getInstance().getAnimator().getComponentDestination (page->mixerHintImage.get()),
               page->mixerHintHidden);

    // Hidden, the page stops its timers.
    page->setVisible (false);
    page->visibilityChanged();
    EXPECT_FALSE (page->isTimerRunning (Page::timeCounterTimerId));
    page->removeFromDesktop();
}

TEST_F (MetronomePageTest, TheLabelTimersFadeTheirLabelsAndStop)
{
    // Where each fade ends: the animation is taken to its end.
    const auto finalAlpha = [] (juce::Component& c)
    {
        // Cancelling with true puts the component where the animation was going, and leaves it
        // alone when there is none. That way a label that was not faded reports the alpha it
        // already had.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (&c, true);
        return c.getAlpha();
    };
    struct Case
    {
        const char* what;
        bool simple;
        float caption, hint; // the strip's caption and its usage hint afterwards
    };
    // Both cases start with the caption transparent and the hint opaque. The advanced page swaps
    // them, while the simple page ends with the values it started from.
    for (const auto& c : { Case{ "advanced", false, 1.0f, 0.0f }, Case{ "simple", true, 0.0f, 1.0f } })
    {
        SCOPED_TRACE (c.what);
        config().use_basic_met = c.simple;
        page->presetStaticLabel->setAlpha (0.0f);
        page->presetInfoStaticLabel->setAlpha (1.0f);
        // The interval is far longer than the test takes, so the timer does not fire by itself. It
        // is started so that the callback's stopping it can be seen.
        page->startTimer (Page::presetLabelTimerId, 5000);
        page->timerCallback (Page::presetLabelTimerId);
        EXPECT_FALSE (page->isTimerRunning (Page::presetLabelTimerId));
        EXPECT_EQ (finalAlpha (*page->presetStaticLabel), c.caption);
        EXPECT_EQ (finalAlpha (*page->presetInfoStaticLabel), c.hint);
    }

    page->countInHintLabel->setAlpha (1.0f);
    page->startTimer (Page::countInHintTimerId, 2000);
    page->timerCallback (Page::countInHintTimerId);
    EXPECT_FALSE (page->isTimerRunning (Page::countInHintTimerId));
    // This has to be checked before finalAlpha, which ends the animation it looks for.
    EXPECT_TRUE (animatingTowards (*page->countInHintLabel));
    EXPECT_EQ (finalAlpha (*page->countInHintLabel), 0.0f);
}

TEST_F (MetronomePageTest, TheCompactPageShowsNoHintsAndRunsNoTimeCounter)
{
    mvtest::FakeMainComponentServices services;
    // The flag is set before the page is shown, because the visibility change decides by it which
    // hints and timers to start.
    page->isQuickMetronome = true;
    showOnDesktop();
    page->visibilityChanged();
    // The compact page still listens to the broadcasters; it goes without the hints and the
    // counter, not without updates.
    EXPECT_TRUE (page->listenersAdded);
    EXPECT_TRUE (delayed.empty());
    EXPECT_FALSE (page->isTimerRunning (Page::timeCounterTimerId));
    EXPECT_FALSE (page->timeCounterLabel->isVisible());
    EXPECT_FALSE (page->tockwellIntroShown);
    // Stopped, the compact page runs no beat timer either; the full page does.
    EXPECT_FALSE (page->isTimerRunning (Page::beatTimerId));
    // The same call on the same stopped metronome starts the timer or not depending on the flag
    // alone, which is why the flag is switched between the two calls.
    page->metronomeStateChanged();
    EXPECT_FALSE (page->isTimerRunning (Page::beatTimerId));
    page->isQuickMetronome = false;
    page->metronomeStateChanged();
    EXPECT_TRUE (page->isTimerRunning (Page::beatTimerId));
    page->removeFromDesktop();
}

TEST_F (MetronomePageTest, TheBeatTimerFollowsTheDisplaysModeOnlyWhileTheMetronomeRuns)
{
    page->animatedDisplay->setVisible (true);
    config().currentBeatsPerBar = 4;
    // The page installs this callback on the display. Calling it directly stands for a change of
    // mode by the user, with displayMode set first because the callback is run after the display
    // has changed.
    auto& changeMode = page->animatedDisplay->onModeChange;
    ASSERT_TRUE (changeMode);

    metronome.enabled = false;
    page->animatedDisplay->displayMode = metDisplayBox;
    changeMode (metDisplayBox);
    EXPECT_FALSE (page->isTimerRunning (Page::beatTimerId));
    // Stopped, the full page ticks on, at the slow rate whatever the mode.
    page->beginBeatTimer();
    EXPECT_EQ (page->getTimerInterval (Page::beatTimerId), 50);
    // The timer is stopped so that the next check shows the mode callback starting it, and not the
    // interval left by beginBeatTimer().
    page->stopTimer (Page::beatTimerId);

    metronome.enabled = true;
    changeMode (metDisplayBox);
    EXPECT_EQ (page->getTimerInterval (Page::beatTimerId), 20); // an animated mode
    page->animatedDisplay->displayMode = metDisplayNone;
    changeMode (metDisplayNone);
    EXPECT_EQ (page->getTimerInterval (Page::beatTimerId), 50); // the plain pads
    // With the same plain mode the rate changes from 50 to 20 ms because of the beat count alone,
    // so the timer has to be started again when either of them changes.
    config().currentBeatsPerBar = 1;
    changeMode (metDisplayNone);
    EXPECT_EQ (page->getTimerInterval (Page::beatTimerId), 20); // one beat a bar
    metronome.enabled = false;
}

TEST_F (MetronomePageTest, TheStartButtonShowsStopWhileTheControllerRunsTheMetronome)
{
    page->setSize (500, 700);
    page->resized();
    page->activateStuff();
    auto& views = AppState::getInstance()->metronomeBroadcaster;
    // Whether the button's picture is that of the file, at the size it is shown.
    const auto shows = [this] (const char* file)
    {
        // The button holds a drawable, so the picture is first unwrapped; a null or other kind of
        // drawable counts as not showing the file. The file is then drawn at the same size and
        // compared pixel by pixel, as scaling to another size would change the pixels.
        const auto* picture = dynamic_cast<juce::DrawableImage*> (page->metronomeToggleButton->getNormalImage());
        if (picture == nullptr || !picture->getImage().isValid())
            return false;
        const auto shown = picture->getImage();
        const auto want = ResourceDrawings::createImage (file, shown.getWidth(), shown.getHeight());
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                if (shown.getPixelAt (x, y) != want.getPixelAt (x, y))
                    return false;
        return true;
    };

    kittest::tap (*page->metronomeToggleButton);
    // The button follows the broadcast and not the tap, so that it also changes when something
    // else starts the metronome. The pending message is therefore delivered before the picture is
    // looked at.
    views.dispatchPendingMessages();
    ASSERT_TRUE (bridge.isMetronomeEnabled());
    EXPECT_TRUE (shows (MetronomeConfigView::stopImageName));
    // Checking that the other picture does not match shows that the comparison can tell the two
    // files apart.
    EXPECT_FALSE (shows (MetronomeConfigView::playImageName));
    EXPECT_TRUE (page->metronomeToggleButton->getToggleState());

    kittest::tap (*page->metronomeToggleButton);
    views.dispatchPendingMessages();
    ASSERT_FALSE (bridge.isMetronomeEnabled());
    EXPECT_TRUE (shows (MetronomeConfigView::playImageName));
    EXPECT_FALSE (page->metronomeToggleButton->getToggleState());
}

TEST_F (MetronomePageTest, WithoutAnEngineThePageStartsNothingAndKeepsItsControls)
{
    // The engine is taken away after the page was built, so each use of it in the page has to cope
    // with null. The pointer is put back at the end for the fixture's teardown.
    AppState::getInstance()->metronome = nullptr;
    page->activateStuff();
    EXPECT_FALSE (page->isTimerRunning (Page::beatTimerId));

    // A tap result lives in the engine: without one nothing changes.
    page->tapTempoStatLabel->setText ("kept", juce::dontSendNotification);
    // The callback is called directly with the tap broadcaster as its source, since the page picks
    // what to do by comparing that pointer.
    page->changeListenerCallback (&AppState::getInstance()->tapTempoBroadcaster);
    EXPECT_EQ (page->tapTempoStatLabel->getText(), "kept");

    // The tempo keypad's entry goes to the settings only.
    page->tempoEntryValue = 97.5;
    // A juce::Value tells its listeners asynchronously, so the callback is called by hand to have
    // the setting written before the check.
    page->valueChanged (page->tempoEntryValue);
    EXPECT_EQ (config().tempo, 97.5);
    AppState::getInstance()->metronome = &metronome;
}

TEST_F (MetronomePageTest, DelayedCallsAndBroadcastsAfterThePageIsGoneReachNothing)
{
    mvtest::FakeMainComponentServices services;
    showOnDesktop();
    page->visibilityChanged();
    // The first call passes in advanced mode and the second after the switch, so the second meets
    // a changed mode and queues the label's fade-out besides the hints already waiting.
    page->changeListenerCallback (&AppState::getInstance()->metronomeBroadcaster);
    config().use_basic_met = true;
    page->changeListenerCallback (&AppState::getInstance()->metronomeBroadcaster); // the mode label's fade-out
    // Without queued calls the rest would pass without testing anything, hence the hard assertion.
    ASSERT_FALSE (delayed.empty());
    page = nullptr;

    for (auto* b : { &AppState::getInstance()->suspendedBroadcaster, &AppState::getInstance()->metronomeBroadcaster,
                     &AppState::getInstance()->tapTempoBroadcaster })
    {
        // If the page were still registered as a listener, this would call into freed memory, so
        // its destructor has to remove it from all three broadcasters.
        b->sendChangeMessage();
        b->dispatchPendingMessages();
    }
    // The calls were made while the page lived and now run without it, so each must notice that it
    // is gone before touching it. They run straight from the list, which holds because none of
    // them queues another.
    for (auto& d : delayed)
        d.call();
    EXPECT_TRUE (services.popTips.empty());
    EXPECT_FALSE (config().shown_mettype_tooltip);
}

//==============================================================================
TEST_F (MetronomePageTest, TheTimeCounterShowsTheTimedEventOrTheDaysPractice)
{
    // The expected text comes from the clocks: 1065 - 1000 gives 65 s, or 1m5s. With a target of
    // 300 s the bracket is 65 - 300 = -235 s, or -3m55s. An event without a host start counts as 0
    // s. Without an event, the 3600 s practised earlier are added to the 65, giving 1h1m5s.
    struct Case
    {
        const char* what;
        double sessionStart, eventStart, eventHostStart, target;
        const char* text;
    };
    // The host clock stands at 1065 s; this session began at host time 1000.
    const Case cases[] = {
        { "no session", 0.0, 0.0, 0.0, 0.0, "" },
        { "timed event with a target", 5000.0, 4000.0, 1000.0, 300.0, "1m5s (-3m55s)" },
        { "timed event without a target", 5000.0, 4000.0, 1000.0, 0.0, "1m5s" },
        { "timed event not started on the host clock", 5000.0, 4000.0, 0.0, 60.0, "0s (-1m0s)" },
        { "the day's total", 5000.0, 0.0, 0.0, 0.0, "1h1m5s" },
    };
    bridge.hostClock = [] { return 1065.0; };
    double seconds = 0.0;
    // Two clocks are replaced: the controller's host clock gives the times shown, while this one
    // limits how often the label is refreshed. It reads a local variable, so the test can move it
    // forward between callbacks.
    page->secondsClock = [&seconds] { return seconds; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        page->timeCounterLabel->setText ({}, juce::dontSendNotification);
        bridge.sessionStartTime = c.sessionStart;
        bridge.sessionResumeHostTime = 1000.0;
        bridge.todayPracticeSeconds = 3600.0;
        bridge.timedEventStartTime = c.eventStart;
        bridge.timedEventStartHostTime = c.eventHostStart;
        bridge.timedEventTargetSeconds = c.target;
        // A whole second passes between cases, more than the half second the page waits, so each
        // case gets its refresh.
        seconds += 1.0;
        page->timerCallback (Page::timeCounterTimerId);
        EXPECT_EQ (page->timeCounterLabel->getText(), c.text);
    }

    // At most every half second; never while the counter is switched off.
    page->timeCounterLabel->setText ({}, juce::dontSendNotification);
    // The last refresh was at 5.0 s, so this callback at 5.4 s is too early and the label stays
    // empty.
    seconds += 0.4;
    page->timerCallback (Page::timeCounterTimerId);
    EXPECT_EQ (page->timeCounterLabel->getText(), "");
    // Now 5.6 s, late enough, so it is the setting that keeps the label empty. The last callback
    // comes at the same 5.6 s and does write, which shows that a callback refused by the setting
    // does not start the half second anew.
    seconds += 0.2;
    config().show_time_streaks = false;
    page->timerCallback (Page::timeCounterTimerId);
    EXPECT_EQ (page->timeCounterLabel->getText(), "");
    config().show_time_streaks = true;
    page->timerCallback (Page::timeCounterTimerId);
    EXPECT_EQ (page->timeCounterLabel->getText(), "1h1m5s");
    bridge.hostClock = nullptr;
}

//==============================================================================
TEST_F (MetronomePageTest, TheSubdivisionListFollowsTheMeterOrTheCustomMetersNoteBase)
{
    // Meter code 0 means a custom meter, whose note base picks the family: 2 gives 103, 4 gives
    // 203, 8 gives 301 and 16 gives 504, while a base without a family, such as 5, falls back to
    // 203. With any other code the note base is ignored, as 302 with base 4 shows.
    struct Case
    {
        int meterCode, noteBase, listMeter;
    };
    const Case cases[] = {
        { 0, 8, 301 }, { 0, 2, 103 }, { 0, 16, 504 }, { 0, 4, 203 }, { 0, 5, 203 }, { 302, 4, 302 },
    };
    for (const auto& c : cases)
    {
        config().metro_meter_code = c.meterCode;
        config().met_note_base = c.noteBase;
        page->updateSubdivButtons();
        EXPECT_EQ (page->subdivListModel.meterCode, c.listMeter) << c.meterCode << " " << c.noteBase;
    }

    // The button shows the subdivision; the list selects its row in the family it shows.
    config().metro_meter_code = 0;
    config().met_note_base = 8;
    // The last code of the family is used, so the row expected below is the list's size minus one,
    // and a selection left at the first row would be noticed in a longer list.
    const int code = catalogue.subdivListForMeterCode (301).back();
    config().metro_subdiv_code = code;
    page->updateSubdivButtons();
    EXPECT_NE (page->subdivButton->getNormalImage(), nullptr);
    EXPECT_EQ (page->subdivButton->getTitle(), "Subdivison" + catalogue.textForSubdiv (code));
    // updateSubdivButtons() sets the model's family and updateSubdivList() then selects within it,
    // so the order matters: a row is only meaningful in the family the list is showing.
    page->updateSubdivList();
    EXPECT_EQ (page->subdivList->getSelectedRow(), (int)catalogue.subdivListForMeterCode (301).size() - 1);
}

TEST_F (MetronomePageTest, TheMeterListAppliesItsMetersAndItsAutoHideRowLeavesTheMeterAlone)
{
    auto& model = page->meterListModel;
    // The extra row is the last one, at the index meterCodes.size(). It must be told apart before
    // the row is used as an index, or the click would read past the end of the codes.
    ASSERT_EQ (model.getNumRows(), (int)catalogue.meterCodes.size() + 1);
    config().metro_meter_code = 203;
    config().auto_hide_meter = true;
    const juce::MouseEvent click = widgettest::mouseEvent (*page, {});

    model.listBoxItemClicked ((int)catalogue.meterCodes.size(), click);
    EXPECT_FALSE (config().auto_hide_meter);
    EXPECT_EQ (config().metro_meter_code, 203);
    model.listBoxItemClicked ((int)catalogue.meterCodes.size(), click);
    EXPECT_TRUE (config().auto_hide_meter);

    // A meter other than the current 203 is picked, so that the click has to change the setting to
    // pass.
    const int other = catalogue.meterCodes[1] != 203 ? 1 : 2;
    model.listBoxItemClicked (other, click);
    EXPECT_EQ (config().metro_meter_code, catalogue.meterCodes[(size_t)other]);

    // Rows paint in the page's list colours.
    const auto paintRow = [&model] (int row, bool selected)
    {
        // The image starts out transparent, so an alpha of 0 further down means that the row
        // painted nothing at that point.
        juce::Image image (juce::Image::ARGB, 200, 40, true);
        juce::Graphics g (image);
        model.paintListBoxItem (row, g, 200, 40, selected);
        return image;
    };
    // The first rows, as many as highlightedMeterCount says, get a background of their own. These
    // assertions make sure that row 0 is one of them and that the last meter is not, on which the
    // colour checks depend.
    ASSERT_GT (catalogue.highlightedMeterCount, 0);
    const int plain = (int)catalogue.meterCodes.size() - 1;
    ASSERT_GE (plain, catalogue.highlightedMeterCount);
    EXPECT_TRUE (
        widgettest::near (paintRow (plain, true).getPixelAt (190, 5), page->findColour (Page::listSelectedColourId)));
    EXPECT_TRUE (
        widgettest::near (paintRow (0, false).getPixelAt (190, 5), page->findColour (Page::listCommonColourId)));
    EXPECT_EQ (paintRow (plain, false).getPixelAt (190, 5).getAlpha(), 0);
    EXPECT_TRUE (widgettest::near (paintRow (plain, false).getPixelAt (190, 39),
                                   page->findColour (Page::listSeparatorColourId)));
    const int autoHideRow = (int)catalogue.meterCodes.size();
    EXPECT_TRUE (widgettest::near (paintRow (autoHideRow, false).getPixelAt (16, 20),
                                   page->findColour (Page::listTickColourId))); // ticked
    config().auto_hide_meter = false;
    EXPECT_EQ (paintRow (autoHideRow, false).getPixelAt (16, 20).getAlpha(), 0); // an empty box
    EXPECT_NE (paintRow (autoHideRow, false).getPixelAt (10, 20).getAlpha(), 0); // its outline

    // Before the catalogue exists the list is empty.
    choosertest::ScopedNoCatalogue none;
    // Not even the auto-hide row is offered, so the count is not simply the number of meters plus
    // one.
    EXPECT_EQ (model.getNumRows(), 0);
}

TEST_F (MetronomePageTest, TheMeterChooserSetsACustomMeterAndItsOptions)
{
    // The chooser is a separate object that the page never created. The page's callbacks read the
    // values from the pointer they are given, so setting its fields and calling them is enough.
    MeterChooser chooser;
    chooser.meterCode = 0;
    chooser.topCount = 7;
    chooser.noteBase = 8;
    page->meterChooserChanged (&chooser);
    EXPECT_EQ (config().metro_meter_code, 0);
    EXPECT_EQ (config().met_top_count, 7);
    EXPECT_EQ (config().met_note_base, 8);
    // A custom meter also switches to beats only, though the chooser's fields set here do not ask
    // for it.
    EXPECT_TRUE (config().met_use_beats_only);

    // Each option has its own callback and is stored separately, so both must be called for both
    // settings to change.
    chooser.autoHide = false;
    chooser.selectTopBot = true;
    page->meterChooserHideChanged (&chooser);
    page->meterChooserModeChanged (&chooser);
    EXPECT_FALSE (config().auto_hide_meter);
    EXPECT_TRUE (config().meter_select_topbot);
}

//==============================================================================
TEST_F (MetronomePageTest, TheArrangementFollowsTheShapeAndTheCompactPageItsOwner)
{
    // A size and the arrangement it must give. The pairs sit at the limits: 801 wide counts as
    // wide and 800 does not. A full page can be portrait though it is wider than high, as 1000 x
    // 700 is, and ignores quickPortrait. A compact page follows quickPortrait whatever its shape,
    // so 700 x 300 is portrait and 400 x 700 is not.
    struct Case
    {
        int width, height;
        bool compact, quickPortrait;
        bool portrait, wide, displayShown;
        bool tall = false;
    };
    const Case cases[] = {
        { 500, 700, false, true, true, false, true },       { 900, 500, false, true, false, true, true },
        { 700, 650, false, true, true, false, true },       { 1000, 700, false, true, true, true, true },
        { 801, 500, false, true, false, true, true },       { 800, 500, false, true, false, false, true },
        { 800, 801, false, true, true, false, true, true }, { 400, 700, true, false, false, false, false },
        { 700, 300, true, true, true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // Both flags are set before the size, because setting the size already lays the page out.
        page->isQuickMetronome = c.compact;
        page->quickPortrait = c.quickPortrait;
        page->setSize (c.width, c.height);
        // setSize() does nothing when the size stays the same, so the layout is asked for
        // explicitly and each case is sure to get one.
        page->resized();
        EXPECT_EQ (page->portraitActive, c.portrait);
        // The values given for wide and tall in the compact rows are not checked; they merely fill
        // the table.
        if (!c.compact)
        {
            EXPECT_EQ (page->wide, c.wide);
            EXPECT_EQ (page->tall, c.tall);
        }
        EXPECT_EQ (page->animatedDisplay->isVisible(), c.displayShown);
        EXPECT_EQ (page->arrowLabel->isVisible(), c.compact);
        EXPECT_EQ (page->timeCounterLabel->isVisible(), !c.compact);
        // The start button has to lie fully inside the page at each of these sizes, as it is the
        // one control no arrangement may lose.
        EXPECT_TRUE (page->getLocalBounds().contains (page->metronomeToggleButton->getBounds()));
    }

    // The simple metronome: no polyrhythms, meter, presets or advanced options; the
    // assistant and the count-in join the mode row.
    page->isQuickMetronome = false;
    // The page is back to full size and advanced options before this, so the hidden controls below
    // are due to the simple mode and not to the compact page of the last case.
    config().use_basic_met = true;
    page->setSize (420, 720);
    page->resized();
    for (juce::Component* c :
         { (juce::Component*)page->polyButton.get(), (juce::Component*)page->meterButton.get(),
           (juce::Component*)page->presetsView.get(), (juce::Component*)page->eighthIsEighthButton.get(),
           (juce::Component*)page->visualMetButton.get() })
        EXPECT_FALSE (c->isVisible()) << c->getName();
    EXPECT_TRUE (page->assistantButton->isVisible());
    // Equal top edges stand for the two buttons sharing a row.
    EXPECT_EQ (page->countInButton->getY(), page->assistantButton->getY());
}
} // namespace
