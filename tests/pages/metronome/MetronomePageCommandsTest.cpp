// What the metronome page's buttons, holds, drags, taps and choosers do: the tempo
// steps with their hold and repeat, tap tempo's long press and measure-only mode,
// the wheel and slider, the visual metronome chooser, the volume, the tempo keypad
// and the edit warning of a playing preset sequence.
#include "MetronomePageTestSupport.h"
#include "engine/Metronome.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/metronome/TempoFlasher.h"
#include "pages/metronome/TempoSliderView.h"
#include "pages/metronome/TempoWheelView.h"
#include "pages/presets/MetroPresetGroupView.h"
#include "support/FakeMainComponentServices.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/BeatToggleGrid.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoSlider.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
using Page = MetronomePage;

// Drives the page by calling its listener methods and timer callbacks directly, so that no hold,
// repeat or closing delay is waited for: a test checks a timer's interval and then fires the timer
// by hand. The results are read back from the settings, the engine's atomics and the page's
// widgets. The base fixture supplies the page, the engine and the settings; the message loop is
// run just where call-outs have to finish closing.
class MetronomePageCommands : public pagetest::MetronomePageFixture
{
protected:
    // The base set-up comes first, since the settings and the layout need what it builds. Mode 0
    // makes a step button act at the press, and an increment of 1 is what expectations such as 120
    // to 121 rest on; a test that needs other values sets them itself.
    void SetUp() override
    {
        MetronomePageFixture::SetUp();
        config().tempo_popup_mode = 0;
        config().metro_increment_value = 1;
        layOut (500, 700);
    }

    // Calls the listener method directly. The button's own mouse handling does not run, so its
    // toggle state does not flip; a test that depends on that state has to set it first.
    void click (juce::Button& b) { page->buttonClicked (&b); }
    // The page receives the event, but the event belongs to the given component, so the same call
    // can end a press on a step button, on the wheel or on the read-out.
    void release (juce::Component& c) { page->mouseUp (widgettest::mouseEvent (c, {})); }

    // The pad callbacks take an event besides the pad index; its position plays no part in what
    // these tests check.
    juce::MouseEvent widgetEvent() { return widgettest::mouseEvent (*page->beatGrid, {}); }

    // A ratio of 1.0 is 0 % and 1.25 is 25 %. Only the first preset is read, and the result
    // carries rounding error, so compare it with a tolerance.
    double masterPercent() { return (group().presets[0].tempo_adjust_ratio - 1.0) * 100.0; }

    /** The chooser of the first call-out among the component's children. */
    GenericItemChooser* openChooser (juce::Component& parent)
    {
        return kittest::findCallOutContent<GenericItemChooser> (parent);
    }
};

//==============================================================================
TEST_F (MetronomePageCommands, HoldingPlusStepsAtOnceThenTenfoldFasterAndFaster)
{
    // In mode 0 the press itself steps by the increment, 120 to 121, without waiting for the
    // release.
    click (*page->tempoIncreaseButton);
    EXPECT_EQ (metronome.tempo.load(), 121.0);
    EXPECT_EQ (page->tempolabel->getText(), "121");
    EXPECT_EQ (page->getTimerInterval (Page::tempoHoldTimerId), 300);

    // Reaching the hold changes the step from 1 to 10 and starts the repeat, but leaves the tempo
    // at 121: the first repeat below lands on 130, not on 140.
    page->timerCallback (Page::tempoHoldTimerId); // 300 ms: still held
    EXPECT_EQ (page->tempoStep, 10);
    EXPECT_TRUE (page->tempoChoiceView->isVisible());
    EXPECT_EQ (page->getTimerInterval (Page::tempoRepeatTimerId), 400);

    // The repeat: 700 ms 130, 1040 ms 140, each period 0.85 of the one before.
    const int periods[] = { 340, 289, 245, 208, 177, 150, 128, 108, 92, 100, 100 };
    // The first repeat snaps 121 up to the next multiple of ten; the ten after it add 10 each and
    // end at 230.
    double expected = 130.0;
    // The period is carried on unrounded and truncated only for the timer: 245.65 runs as 245, and
    // 0.85 of it is 208.8, which runs as 208. The fall ends with one period of 92, after which it
    // stays at 100.
    for (int period : periods)
    {
        // One firing does two things, moving the tempo and restarting the same timer with the next
        // shorter period, so both are checked in each pass.
        page->timerCallback (Page::tempoRepeatTimerId);
        EXPECT_EQ (metronome.tempo.load(), expected);
        EXPECT_EQ (page->getTimerInterval (Page::tempoRepeatTimerId), period);
        expected += 10.0;
    }

    // The release ends the repeat at once, but the choice view gets another 1500 ms so that the
    // user can still reach it.
    release (*page->tempoIncreaseButton);
    EXPECT_FALSE (page->isTimerRunning (Page::tempoRepeatTimerId));
    EXPECT_TRUE (page->holdReleased);
    EXPECT_EQ (page->getTimerInterval (Page::tempoChoiceTimerId), 1500);
}

TEST_F (MetronomePageCommands, StepsStopAtTheLimitsAndTheSequenceStepsThePercent)
{
    // The numbers are BPM when sequence is false and percent of master tempo when it is true. The
    // value afterRepeats is the one after a single repeat in steps of ten.
    struct Case
    {
        const char* what;
        bool sequence;
        double from;
        bool plus;
        int increment;
        double afterPress, afterRepeats;
    };
    // The limits are 10 to 1000 BPM and -90 to +300 %. From 12 a press gives 11, and the repeat
    // would pass 10 and stops there. A value already beyond its limit is not pulled back: 350 %
    // stays when stepped up, and goes to 349 and then to the multiple 340 when stepped down.
    const Case cases[] = {
        { "- from 12", false, 12, false, 1, 11, 10 },
        { "+ from 995", false, 995, true, 1, 996, 1000 },
        { "+ by 5 from 999", false, 999, true, 5, 1000, 1000 },
        { "+1 % whatever the increment", true, 299, true, 5, 300, 300 },
        { "-1 % down to -90", true, -89, false, 1, -90, -90 },
        { "+ at +350 % keeps it", true, 350, true, 1, 350, 350 },
        { "- at +350 % moves one", true, 350, false, 1, 349, 340 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        config().metroAutoAdvance = c.sequence;
        config().metro_increment_value = c.increment;
        // All the presets get the same ratio, as one master tempo covers the whole sequence; 299 %
        // is a ratio of 3.99.
        if (c.sequence)
            for (auto& p : group().presets)
                p.tempo_adjust_ratio = 1.0 + c.from / 100.0;
        else
            setTempo (c.from);
        const auto value = [&] { return c.sequence ? masterPercent() : metronome.tempo.load(); };

        click (c.plus ? *page->tempoIncreaseButton : *page->tempoDecreaseButton);
        EXPECT_NEAR (value(), c.afterPress, 1e-9);
        // The engine has to follow the preset's ratio at once: +300 % arrives there as a scale of
        // 4.0.
        if (c.sequence)
        {
            EXPECT_NEAR (metronome.sequenceTempoScale.load(), 1.0 + c.afterPress / 100.0, 1e-9);
        }
        // Rows with an increment of 5 check the press alone, so their afterRepeats is not read.
        // The others go on through the hold and one repeat.
        if (c.increment == 1)
        {
            page->timerCallback (Page::tempoHoldTimerId);
            page->timerCallback (Page::tempoRepeatTimerId);
            EXPECT_NEAR (value(), c.afterRepeats, 1e-9);
        }
        release (c.plus ? *page->tempoIncreaseButton : *page->tempoDecreaseButton);
        // One page serves all the rows, so the flag is cleared by hand to keep a row's press
        // independent of the hold before it.
        page->holdArmed = false;
    }
}

TEST_F (MetronomePageCommands, InWheelOrSliderModeAShortPressStepsOnceAtTheRelease)
{
    // Mode 2 is the slider. A press may be the start of a hold that opens it, so the step has to
    // wait until the release tells which it was.
    config().tempo_popup_mode = 2;
    config().metro_increment_value = 5;
    setTempo (999.0);
    click (*page->tempoIncreaseButton);
    // Nothing moves while the touch timer is running; only a release before it fires counts as a
    // step.
    EXPECT_EQ (metronome.tempo.load(), 999.0);
    EXPECT_TRUE (page->isTimerRunning (Page::tempoTouchTimerId));
    release (*page->tempoIncreaseButton);
    EXPECT_FALSE (page->isTimerRunning (Page::tempoTouchTimerId));
    // The single step uses the configured increment and still respects the limit: 999 + 5 would be
    // 1004 and is held at 1000.
    EXPECT_EQ (metronome.tempo.load(), 1000.0);
    EXPECT_EQ (page->tempolabel->getText(), "1000");
}

TEST_F (MetronomePageCommands, TheWheelFollowsTheDragAndAutoClosesEverythingLater)
{
    config().tempo_popup_mode = 1;
    // The press on the read-out only arms the 500 ms timer; firing that timer by hand below is
    // what opens the wheel.
    page->mouseDown (widgettest::mouseEvent (*page->tempolabel, {}));
    EXPECT_EQ (page->getTimerInterval (Page::tempoTouchTimerId), 500);
    page->timerCallback (Page::tempoTouchTimerId); // held 500 ms
    ASSERT_TRUE (page->tempoWheel->isVisible());
    EXPECT_FALSE (page->tempoSliderView->isVisible());
    EXPECT_TRUE (page->tempoChoiceView->isVisible());
    EXPECT_TRUE (page->tempoPopupShown && page->tempoTouchActive);

    // A quarter turn clockwise: 30 BPM more.
    auto& wheel = *page->tempoWheel;
    // Screen y grows downwards, so a growing angle in cos and sin runs clockwise. A radius of 0.4
    // of the width keeps the pointer inside the wheel.
    const auto centre = wheel.getLocalBounds().getCentre().toFloat();
    const float r = (float)wheel.getWidth() * 0.4f;
    const auto at = [&] (double a)
    { return centre + juce::Point<float> (r * (float)std::cos (a), r * (float)std::sin (a)); };
    // Ten drags of 9 degrees each make the quarter turn, all with the same press point as their
    // origin. Each call starts with a fresh press, so the second turn does not continue the first.
    const auto turn = [&]
    {
        page->mouseDown (widgettest::mouseEvent (wheel, {}, at (0.0)));
        for (int i = 1; i <= 10; ++i)
            page->mouseDrag (
                widgettest::dragEvent (wheel, at (0.0), at (juce::MathConstants<double>::halfPi * i / 10)));
    };
    // 90 degrees are worth 30 BPM, one BPM for every 3 degrees: 120 becomes 150 in the setting,
    // the engine and the read-out alike.
    turn();
    EXPECT_EQ (config().tempo, 150.0);
    EXPECT_EQ (metronome.tempo.load(), 150.0);
    EXPECT_EQ (page->tempolabel->getText(), "150");

    // In preset-sequence mode the wheel turns the master tempo instead: 25 % a quarter.
    config().metroAutoAdvance = true;
    // The same gesture now has another target: the setting stays at 150 from the first turn while
    // the preset's ratio goes from 1.0 to 1.25.
    turn();
    EXPECT_EQ (config().tempo, 150.0);
    EXPECT_NEAR (masterPercent(), 25.0, 1e-9);
    config().metroAutoAdvance = false;

    release (wheel);
    // Letting go of the wheel gives it 700 ms more; choosing a mode below replaces that with a
    // longer time.
    EXPECT_EQ (page->getTimerInterval (Page::tempoViewsTimerId), 700);

    // "Auto": the choice view and the wheel go 2000 ms later.
    page->buttonClicked (page->tempoChoiceAutoButton.get());
    EXPECT_EQ (config().tempo_popup_mode, 0);
    EXPECT_EQ (page->getTimerInterval (Page::tempoViewsTimerId), 2000);
    EXPECT_EQ (page->getTimerInterval (Page::tempoChoiceTimerId), 2000);
    // Firing the views timer alone has to take both views away and clear both flags, since the
    // next press relies on them to tell whether a popup is open.
    page->timerCallback (Page::tempoViewsTimerId);
    EXPECT_FALSE (page->tempoWheel->isVisible());
    EXPECT_FALSE (page->tempoChoiceView->isVisible());
    EXPECT_FALSE (page->tempoPopupShown || page->tempoTouchActive);
}

TEST_F (MetronomePageCommands, TapTempoTapsOnAShortPressAndShowsLockedWhileOnlyMeasuring)
{
    auto& tap = *page->tapTempoButton;
    // The press arms the 800 ms timer of the options. The tap itself is the click, so a short
    // press taps and its release cancels the options.
    page->mouseDown (widgettest::mouseEvent (tap, {}));
    EXPECT_EQ (page->getTimerInterval (Page::tapOptionsTimerId), 800);
    click (tap);
    release (tap); // before 800 ms: no options
    EXPECT_FALSE (page->isTimerRunning (Page::tapOptionsTimerId));
    EXPECT_FALSE (page->tapTempoStatusLabel->isVisible());

    config().tap_tempo_measure_only = true;
    // Remembered so that the check below can show that a measured tap leaves the engine's tempo
    // alone.
    const double tempo = metronome.tempo.load();
    click (tap);
    // The status takes the place of the long-press hint, and the two are not shown together. After
    // 4000 ms the timer swaps them back.
    EXPECT_TRUE (page->tapTempoStatusLabel->isVisible());
    EXPECT_EQ (page->tapTempoStatusLabel->getText(), "LOCKED");
    EXPECT_FALSE (page->tapTempoLongPressLabel->isVisible());
    EXPECT_EQ (page->getTimerInterval (Page::tapStatusTimerId), 4000);
    EXPECT_EQ (metronome.tempo.load(), tempo);
    page->timerCallback (Page::tapStatusTimerId);
    EXPECT_FALSE (page->tapTempoStatusLabel->isVisible());
    EXPECT_TRUE (page->tapTempoLongPressLabel->isVisible());
}

TEST_F (MetronomePageCommands, TheVisualMetronomeChooserSetsTheFlagsAndTheButton)
{
    click (*page->visualMetButton);
    auto* chooser = openChooser (*page);
    ASSERT_NE (chooser, nullptr);
    // The edit warning has tag 1 and this chooser tag 2. Both report to the same selection
    // callback, and the tag tells the page which of them was used.
    EXPECT_EQ (chooser->tag, 2);
    EXPECT_EQ (chooser->getRowHeight(), 32);
    EXPECT_TRUE (chooser->multipleSelection && chooser->showCheckmarks);
    EXPECT_TRUE (chooser->getItems()[3].separator);

    struct Case
    {
        int row;
        bool beat, bar, current;
        juce::uint32 onColour;
    };
    // The rows run in this order, each starting from the state the last one left. Row 1 shows
    // beats, row 2 beats and bars, and row 0 turns both off. Row 3 flips the current-beat flag
    // alone, here from true to false, and leaves the other two as row 2 set them.
    const Case cases[] = {
        { 1, true, false, true, 0xe61a6699 },
        { 2, true, true, true, 0xe6996699 },
        { 3, true, true, false, 0xe6996699 },
        { 0, false, false, false, 0xe61a6699 },
    };
    config().metro_curr_beat = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        page->genericItemChooserSelected (chooser, c.row);
        EXPECT_EQ (config().metro_visual_beat, c.beat);
        EXPECT_EQ (config().metro_visual_bar, c.bar);
        EXPECT_EQ (config().metro_curr_beat, c.current);
        EXPECT_EQ (page->visualMetButton->getToggleState(), c.beat);
        EXPECT_EQ (page->visualMetButton->findColour (juce::DrawableButton::backgroundOnColourId),
                   juce::Colour (c.onColour));
        // The flasher keeps its own copy of the bar flag, so a choice has to reach it as well as
        // the settings.
        EXPECT_EQ (page->tempoFlasher->flashBarsOnlyCopy, c.bar);
        juce::SparseSet<int> rows;
        chooser->getSelectionState (rows);
        // Rows 0 to 2 exclude each other and mirror the beat and bar flags; row 3 is ticked
        // independently of them.
        EXPECT_TRUE (rows.contains (c.beat ? (c.bar ? 2 : 1) : 0));
        EXPECT_EQ (rows.contains (3), c.current);
    }
}

TEST_F (MetronomePageCommands, TheVolumeSetsTheGainInDecibels)
{
    struct Case
    {
        double db;
        float gain;
    };
    // The gain is 10 to the power of dB / 20: -6 dB gives 0.5012 and +6 dB gives 1.9953. The
    // lowest setting, -90, has to come out as silence within the tolerance.
    const Case cases[] = { { -90, 0.0f }, { 0, 1.0f }, { -6, 0.5012f }, { 6, 1.9953f } };
    auto& volume = *page->volumeSlider;
    for (const auto& c : cases)
    {
        // The synchronous notification makes the page's listener run before the next line reads
        // the gain.
        volume.setValue (c.db, juce::sendNotificationSync);
        EXPECT_NEAR (config().metro_gain, c.gain, 1e-4) << c.db;
        EXPECT_NEAR (metronome.gain.load(), c.gain, 1e-4) << c.db;
    }
    // The title carries the value of the last row above, so the table has to end with 6 dB.
    EXPECT_EQ (volume.getTitle(), "Metronome Volume6dB");

    // An Alt-click returns it to 0 dB.
    volume.setValue (-20.0, juce::sendNotificationSync);
    // The slider starts away from zero, at -20, so that a return to 0 dB is visible.
    volume.mouseDown (widgettest::mouseEvent (
        volume, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (volume.getValue(), 0.0);
    EXPECT_NEAR (config().metro_gain, 1.0f, 1e-6);
}

TEST_F (MetronomePageCommands, TheKeypadsTempoKeepsToThePagesRange)
{
    // Entries are limited to 10 to 1000 BPM, and a fraction inside the range is kept as typed.
    const std::pair<double, double> cases[] = { { 5000, 1000 }, { 2, 10 }, { 98.5, 98.5 } };
    for (auto [typed, kept] : cases)
    {
        page->tempoEntryValue = typed;
        // juce::Value tells its listeners asynchronously, so the callback is called directly
        // instead of running the message loop.
        page->valueChanged (page->tempoEntryValue);
        EXPECT_EQ (config().tempo, kept) << typed;
        EXPECT_EQ (metronome.tempo.load(), kept) << typed;
    }

    // A release on the read-out opens the keypad on the engine's tempo, once.
    release (*page->tempolabel);
    EXPECT_NE (page->tempoEntryView.getComponent(), nullptr);
    // 98.5 is what the last row above left in the engine.
    EXPECT_EQ ((double)page->tempoEntryValue.getValue(), 98.5);

    // Without an engine only the setting changes.
    AppState::getInstance()->metronome = nullptr;
    // With no engine registered the setting takes 150 while the metronome object keeps 98.5, which
    // shows that the page reaches it only through AppState.
    page->tempoEntryValue = 150.0;
    page->valueChanged (page->tempoEntryValue);
    EXPECT_EQ (config().tempo, 150.0);
    EXPECT_EQ (metronome.tempo.load(), 98.5);
    // AppState is shared, so the pointer is put back before anything after this test uses it.
    AppState::getInstance()->metronome = &metronome;
}

TEST_F (MetronomePageCommands, APlayingSequenceAsksBeforeItsMeterOrPadsChange)
{
    config().metroAutoAdvance = true;
    config().currentBeatMask = BeatMask::allBeats;
    page->updateBeatButtons (false);

    page->beatToggleGridPressed (page->beatGrid, 1, widgetEvent());
    EXPECT_EQ (config().currentBeatMask, BeatMask::allBeats);
    // The warning for the pads opens in the grid's parent, while those of the meter buttons below
    // open in the page itself; hence the two places to look.
    auto* padWarning = openChooser (*page->beatGrid->getParentComponent());
    ASSERT_NE (padWarning, nullptr);
    EXPECT_EQ (padWarning->tag, 1);
    // Dragging across pads is held back in the same way as a press.
    page->beatToggleGridMoved (page->beatGrid, 1, 2, widgetEvent());
    EXPECT_EQ (config().currentBeatMask, BeatMask::allBeats);

    // The casts give the list one element type, since the buttons are of different classes.
    for (juce::Button* b : { (juce::Button*)page->meterButton.get(), (juce::Button*)page->subdivButton.get(),
                             (juce::Button*)page->polyButton.get() })
    {
        SCOPED_TRACE (b->getName());
        click (*b);
        auto* warning = openChooser (*page);
        ASSERT_NE (warning, nullptr);
        ASSERT_EQ (warning->getItems().size(), 2);
        EXPECT_EQ (warning->getItems()[0].name, "Edit Active Preset");
        EXPECT_EQ (warning->getItems()[1].name, "Turn Off Preset Sequence Mode");
        // Each warning is closed before the next button is pressed, or openChooser would find the
        // old one. The box goes by a posted message, so the loop has to run for a moment.
        kittest::findCallOut (*page)->exitModalState (0);
        kittest::runMessageLoop (10);
    }

    // "Edit Active Preset": the browser over the page's parent.
    juce::Component window;
    // The parent is larger than the 500 x 700 page, so the bounds checked below show that the
    // browser covers the parent and not just the page.
    window.setSize (640, 900);
    window.addAndMakeVisible (*page);
    // A chooser made by hand does for the real one, because the page goes by the tag, here 1, and
    // the row.
    GenericItemChooser warning ({ GenericItemChooserItem ("a"), GenericItemChooserItem ("b") }, 1, false);
    // The sequence stands at the second preset, and that index is the one the editor has to open.
    metronome.currentSequenceIndex = 1;
    page->genericItemChooserSelected (&warning, 0);
    ASSERT_NE (page->presetGroupView, nullptr);
    EXPECT_TRUE (page->presetGroupView->isVisible());
    EXPECT_EQ (page->presetGroupView->getBounds(), juce::Rectangle<int> (0, 0, 640, 900));
    ASSERT_NE (page->presetGroupView->presetEditor, nullptr);
    EXPECT_EQ (page->presetGroupView->presetEditor->presetIndex, 1);
    EXPECT_EQ (page->presetGroupView->viewMode, MetroPresetGroupView::presetEditorMode);
    EXPECT_TRUE (config().metroAutoAdvance);

    // The second row ends the sequence mode; until then the first row had left it on.
    page->genericItemChooserSelected (&warning, 1);
    EXPECT_FALSE (config().metroAutoAdvance);
    // The window is a local while the page belongs to the fixture, so the two are parted before
    // the window goes.
    window.removeChildComponent (page.get());

    // Outside the sequence a tap toggles the pad.
    page->beatToggleGridPressed (page->beatGrid, 1, widgetEvent());
    // Pad 1 was on, so the tap moves it to on with accent, which shows in the accent mask.
    EXPECT_TRUE (BeatMask::isSet (config().currentAccentMask, 1));
}

TEST_F (MetronomePageCommands, AReleaseOnThePracticeTimeOpensTheStatisticsChooser)
{
    // The fake keeps the anchor of each request for the chooser, so the size of its list counts
    // the openings.
    mvtest::FakeMainComponentServices services;
    config().show_time_streaks = true;
    // The label gets its place in the layout, so the page is laid out again after the setting
    // changes and before the bounds are read.
    page->resized();
    ASSERT_TRUE (page->timeCounterLabel->isVisible());
    // The event belongs to the page and not to the label, so the point is in page coordinates and
    // the page finds the label by position.
    const auto on = page->timeCounterLabel->getBounds().getCentre().toFloat();
    page->mouseUp (widgettest::mouseEvent (*page, {}, on));
    ASSERT_EQ (services.statsChoiceAnchors.size(), 1u);
    EXPECT_EQ (services.statsChoiceAnchors[0], page->timeCounterLabel.get());

    // 60 px lower is off the label, and the count must stay at one.
    page->mouseUp (widgettest::mouseEvent (*page, {}, on + juce::Point<float> (0, 60)));
    EXPECT_EQ (services.statsChoiceAnchors.size(), 1u);
}

TEST_F (MetronomePageCommands, StartAndStopGoThroughTheController)
{
    click (*page->metronomeToggleButton);
    EXPECT_TRUE (bridge.isMetronomeEnabled());
    EXPECT_EQ (page->lastBeatIndex, -2);
    click (*page->metronomeToggleButton);
    EXPECT_FALSE (bridge.isMetronomeEnabled());

    // The accent and eighth-equals-eighth switches are the group's.
    const bool accents = group().accent_allowed;
    click (*page->accentButton);
    EXPECT_EQ (group().accent_allowed, !accents);
    EXPECT_EQ (metronome.accentsAllowed.load(), !accents);
    // The state is set first because click() does not toggle the button, and without a
    // notification so that the handler runs only through the click below.
    page->eighthIsEighthButton->setToggleState (false, juce::dontSendNotification);
    click (*page->eighthIsEighthButton);
    EXPECT_FALSE (group().eighth_equals_eighth);

    // Nothing before the engine exists.
    AppState::getInstance()->metronome = nullptr;
    // With no engine the switch must leave the group's flag as the earlier click set it.
    click (*page->accentButton);
    EXPECT_EQ (group().accent_allowed, !accents);
    AppState::getInstance()->metronome = &metronome;
}

TEST_F (MetronomePageCommands, ThePageGoesWithTheChoosersItOpened)
{
    // In sequence mode the meter button and the pad open warnings, which with the visual chooser
    // makes three boxes in two different parents.
    config().metroAutoAdvance = true;
    click (*page->visualMetButton);
    click (*page->meterButton);
    page->beatToggleGridPressed (page->beatGrid, 0, widgetEvent());
    // A SafePointer turns null when its component is deleted, so the boxes can still be asked
    // about after the page has gone.
    std::vector<juce::Component::SafePointer<juce::Component>> boxes;
    for (auto* parent : { (juce::Component*)page.get(), page->beatGrid->getParentComponent() })
        for (auto* c : parent->getChildren())
            if (dynamic_cast<juce::CallOutBox*> (c) != nullptr)
                boxes.push_back (c);
    ASSERT_EQ (boxes.size(), 3u);

    page = nullptr;
    // Deleting the page may leave boxes to be removed by posted messages, so the loop runs until
    // the last pointer is null.
    kittest::runMessageLoopUntil (
        [&] { return std::all_of (boxes.begin(), boxes.end(), [] (auto& b) { return b == nullptr; }); });
    for (auto& b : boxes)
        EXPECT_EQ (b.getComponent(), nullptr);
}

using MetronomePageCommandsOnTheProgram = choosertest::OnTheProgramsState<MetronomePageCommands>;

TEST_F (MetronomePageCommandsOnTheProgram, TempoChoiceScreens)
{
    for (int mode : { 1, 2 })
        for (auto [w, h] : { std::pair{ 500, 700 }, std::pair{ 900, 500 } })
        {
            config().tempo_popup_mode = mode;
            page->setSize (w, h);
            page->resized();
            page->updateButtons (true);
            // Firing the touch timer stands for a finished hold and opens the wheel or slider of
            // the current mode.
            page->timerCallback (Page::tempoTouchTimerId);
            juce::String name = mode == 1 ? "metronome-page-wheel" : "metronome-page-slider";
            if (w != 500)
                name << "-" << w << "x" << h;
            const auto image = widgettest::writeScreen (*page, w, h, name);
            EXPECT_TRUE (
                (mode == 1 ? (juce::Component*)page->tempoWheel.get() : page->tempoSliderView.get())->isVisible());
            EXPECT_TRUE (page->getLocalBounds().contains (page->tempoChoiceView->getBounds()));
            // Closes the popup again, so that the next size and mode start from a page without
            // one.
            page->timerCallback (Page::tempoViewsTimerId);
        }
}
} // namespace
