// The preset strip's button: its gestures on a stepped clock, the drone it sounds
// in drone play mode, the queued preset's flashing, and how it looks.
#include "pages/presets/PresetStripTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <cmath>

using namespace presetstriptest;

namespace
{
/** A row of buttons 96 x 60 in a drag-scrolling viewport, as the strip holds them,
    on a clock the test steps by hand. */
class PresetButtonTest : public PresetStripTest
{
protected:
    void SetUp() override
    {
        PresetStripTest::SetUp();
        addPresets (8);
        // Eight slots of 100 px make 800 px, and the viewport below shows 300 of them, so there is
        // room to scroll. Each button is 96 px wide with 2 px free on either side.
        row.setBounds (0, 0, 8 * 100, 60);
        for (int i = 0; i < 8; ++i)
        {
            auto& b = *buttons.add (new MetroPresetViewButton());
            b.index = i;
            // The buttons expect seconds and the test counts milliseconds. The lambda reads the
            // counter through the fixture, so a change to nowMs reaches all buttons at once.
            b.clock = [this] { return nowMs / 1000.0; };
            b.setBounds (i * 100 + 2, 0, 96, 60);
            b.addListener (&heard);
            row.addAndMakeVisible (b);
        }
        // Makes mouse drags scroll as well as touches, which the scrolling test needs because it
        // works with a simulated mouse.
        viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
        // The false keeps ownership with the fixture. The row is a member and must not be deleted
        // by the viewport.
        viewport.setViewedComponent (&row, false);
        viewport.setBounds (0, 0, 300, 66);
    }

    void TearDown() override
    {
        // The buttons go first, while everything the base fixture provides is still there.
        buttons.clear();
        PresetStripTest::TearDown();
    }

    MetroPresetViewButton& button (int i = 1) { return *buttons[i]; }

    /** Lets the clock run ms further, the long-press check polling every 100 ms as its timer would. */
    void hold (int ms, MetroPresetViewButton& b)
    {
        // Time passes in whole checks: 700 ms are seven polls, 0 ms none, and a length in between
        // is rounded up.
        for (int t = 0; t < ms; t += MetroPresetViewButton::longPressCheckMs)
        {
            // The clock moves before the poll, so the first check after a press already sees one
            // interval gone.
            nowMs += MetroPresetViewButton::longPressCheckMs;
            // A stopped timer would not call back, so neither does this. The clock goes on
            // regardless.
            if (b.isTimerRunning (MetroPresetViewButton::longPressCheckTimer))
                b.timerCallback (MetroPresetViewButton::longPressCheckTimer);
        }
    }

    static juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }

    void press (MetroPresetViewButton& b, juce::ModifierKeys mods = left())
    {
        b.mouseDown (widgettest::mouseEvent (b, mods, centre (b)));
    }
    void dragBy (MetroPresetViewButton& b, int dy)
    {
        const auto from = centre (b);
        // Positions relative to the button where it was pressed.
        const auto offset = (b.pressBounds.getPosition() - b.getPosition()).toFloat();
        b.mouseDrag (
            widgettest::dragEvent (b, from + offset, from + offset + juce::Point<float> (0.0f, (float)dy), left()));
    }
    void release (MetroPresetViewButton& b, juce::ModifierKeys mods = left())
    {
        // Uses the centre of the button where it is now, so the release lies inside it even after
        // a drag. A missing tap is then due to the gesture and not to the position.
        b.mouseUp (widgettest::mouseEvent (b, mods, centre (b)));
    }
    void tap (MetroPresetViewButton& b)
    {
        press (b);
        release (b);
    }
    static juce::Point<float> centre (MetroPresetViewButton& b) { return b.getLocalBounds().getCentre().toFloat(); }

    juce::Component row;
    juce::Viewport viewport;
    juce::OwnedArray<MetroPresetViewButton> buttons;
    RecordingButtonListener heard;
    juce::int64 nowMs = 1000000;
};

using Calls = std::vector<std::string>;

/** Notes the velocities of the notes the controller sounds. */
struct VelocityListener : juce::MidiKeyboardState::Listener
{
    void handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity) override
    {
        velocities.push_back ({ note, velocity });
    }
    // Releases are not recorded. Tests that expect silence ask for the sounding notes instead.
    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}
    std::vector<std::pair<int, float>> velocities;
};
} // namespace

//==============================================================================
TEST_F (PresetButtonTest, HoldsAndDragsBecomeLongPressesLiftsAndOneSwipe)
{
    // One press with its drag, then its hold, and what should come of it. The hold follows the
    // drag, so a case can lift the button first and then keep it down.
    struct Case
    {
        const char* what;
        int holdMs;
        int dragPx; // 0: no drag
        bool lifted;
        int offset; // of the button while dragged
        Calls heard;
    };
    // Holds of 0.7 and 0.9 s lie on either side of the long-press limit. A button lifts at 6 px
    // and moves by the travel beyond that: 23 px give 17, and 40 px would give 34 but stop at 22.
    // Once lifted, even 3 s of holding give no long press.
    const Case cases[] = {
        { "held 0.7 s", 700, 0, false, 0, {} },
        { "held 0.9 s", 900, 0, false, 0, { "long 1" } },
        { "dragged 5 px", 0, 5, false, 0, {} },
        { "dragged 6 px", 0, -6, true, 0, {} },
        { "dragged 23 px", 0, 23, true, 17, { "swipe 1" } },
        { "dragged 40 px", 0, -40, true, -22, { "swipe 1" } },
        { "lifted, then held 3 s", 3000, 6, true, 0, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        heard.calls.clear();
        auto& b = button();
        // Noted before the press, since the same button serves all cases and each one relies on
        // the last having put it back.
        const auto home = b.getBounds();
        press (b);
        if (c.dragPx != 0)
        {
            // In steps, as a pointer moves.
            const int step = c.dragPx > 0 ? 1 : -1;
            // Runs up to and including dragPx in either direction. Single pixels make the lift
            // happen at exactly 6 px, which the expected offsets build on; one big jump could lift
            // it elsewhere.
            for (int d = step; d != c.dragPx + step; d += step)
                dragBy (b, d);
        }
        hold (c.holdMs, b);
        EXPECT_EQ (b.lifted, c.lifted);
        if (c.lifted)
        {
            EXPECT_EQ (b.getY() - home.getY(), c.offset) << "follows the pointer from the lift on, within 22 px";
        }
        release (b);
        EXPECT_EQ (heard.calls, c.heard);
        EXPECT_EQ (b.getBounds(), home) << "back in its place";
    }
}

TEST_F (PresetButtonTest, TheLongPressComesOnTheFirstCheckPastEightTenths)
{
    auto& b = button();
    press (b);
    // The eighth poll falls on the limit itself and must stay silent, so the ninth, at 0.9 s, is
    // the first that may report.
    hold (800, b);
    EXPECT_TRUE (heard.calls.empty()) << "at 0.8 s exactly: not yet";
    hold (100, b);
    EXPECT_EQ (heard.calls, Calls{ "long 1" });
    EXPECT_FALSE (b.isTimerRunning (MetroPresetViewButton::longPressCheckTimer));
    // The timer has stopped by now, so this just lets time pass. The release must not report the
    // press again.
    hold (1000, b);
    release (b);
    EXPECT_EQ (heard.calls, Calls{ "long 1" }) << "once per press";
}

TEST_F (PresetButtonTest, PopUpClicksReportALongPressAtOnceAndDoubleClicksADoubleTap)
{
    auto& b = button (2);
    // A right click and a left click with Ctrl are both menu clicks. The clock stands still
    // throughout, so the report cannot come from the long-press check.
    for (auto mods : { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                       juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) })
    {
        heard.calls.clear();
        press (b, mods);
        release (b, mods);
        EXPECT_EQ (heard.calls, Calls{ "long 2" });
        EXPECT_FALSE (b.isTimerRunning (MetroPresetViewButton::longPressCheckTimer)) << "no gesture press";
    }
    heard.calls.clear();
    b.mouseDoubleClick (widgettest::mouseEvent (b, left()));
    EXPECT_EQ (heard.calls, Calls{ "double 2" });
}

TEST_F (PresetButtonTest, AGestureIsNoTapButAPlainPressIs)
{
    auto& b = button();
    int taps = 0;
    b.onPlainClick = [&] { ++taps; };
    tap (b);
    EXPECT_EQ (taps, 1);

    // Both gestures end with a release inside the button, where a plain press would count as a
    // tap. The count must stay at the one from before.
    press (b);
    for (int d = 1; d <= 23; ++d)
        dragBy (b, d);
    release (b);
    press (b);
    hold (900, b);
    release (b);
    EXPECT_EQ (taps, 1) << "neither the swipe nor the long press also taps";
}

TEST_F (PresetButtonTest, WhileTheRowDragScrollsNoButtonLiftsSwipesOrLongPresses)
{
    // Real input through a window, so the viewport sees the drag as a user's.
    viewport.setTopLeftPosition (0, 0);
    kittest::DesktopMouse mouse (viewport);
    auto& b = button (1);
    // The pointer works in viewport coordinates. Button 1 starts at x 102, so its centre is at
    // 150, 30.
    const auto start = viewport.getLocalPoint (&b, b.getLocalBounds().getCentre()).toFloat();
    mouse.press (start);
    // The pointer goes 40 px left in small steps, as the viewport has to recognise the drag before
    // it takes it over.
    for (int dx = 2; dx <= 40; dx += 2)
        mouse.moveTo (start - juce::Point<float> ((float)dx, 0.0f));
    // Without scrolling the rest would prove nothing, so the test ends here if the viewport did
    // not take the drag.
    ASSERT_TRUE (viewport.isCurrentlyScrollingOnDrag());
    const auto scrolled = start - juce::Point<float> (40.0f, 0.0f);
    // Now 40 px downwards, more than enough to lift and swipe a button in a resting row. The hold
    // after it is also well past the long-press limit.
    for (int dy = 2; dy <= 40; dy += 2)
        mouse.moveTo (scrolled + juce::Point<float> (0.0f, (float)dy));
    hold (1500, b);
    EXPECT_FALSE (b.lifted);
    EXPECT_TRUE (heard.calls.empty());
    mouse.release (scrolled + juce::Point<float> (0.0f, 40.0f));
    // A drag to the left moves the view to the right, which confirms that the row was scrolled
    // during the gesture.
    EXPECT_GT (viewport.getViewPositionX(), 0);
}

//==============================================================================
namespace
{
class PresetButtonDrone : public PresetButtonTest
{
protected:
    void SetUp() override
    {
        PresetButtonTest::SetUp();
        // Mode 2 is drone play mode, in which a tap plays the preset's drone. A test below
        // switches to 1 to leave it.
        config().metro_drone_button_mode = 2;
        config().respect_ext_velocity = true; // velocities reach the synthesiser as given
        bridge.keyboardState.addListener (&played);
        auto& p = group().presets[1];
        // Five slots, of which three sound: 64 is muted by its flag and -1 holds no note.
        setDrone (p, { 48.0f, 55.0f, 60.0f, 64.0f, -1.0f }, { false, false, false, true, false });
        p.drone_volume = 0.5f;
        // Set by hand, as no strip fills these buttons. A button without this flag does not sound
        // the drone even if its preset has one.
        button (1).hasDrone = true;
    }
    void TearDown() override
    {
        // Notes are silenced while the bridge and its listener are still connected, so none is
        // left hanging for the next test.
        bridge.stopAllNotes();
        bridge.keyboardState.removeListener (&played);
        PresetButtonTest::TearDown();
    }
    VelocityListener played;
};
} // namespace

TEST_F (PresetButtonDrone, ATapSoundsTheUnmutedNotesThreeDecibelsDownAndASecondSilencesThem)
{
    auto& b = button (1);
    tap (b);
    EXPECT_EQ (soundingNotes(), (std::vector<int>{ 48, 55, 60 }));
    // A volume of 0.5 is about -6 dB. Another 3 dB off for a drone of several notes makes -9 dB,
    // or a velocity of about 0.354.
    const float expected = std::pow (10.0f, (20.0f * std::log10 (0.5f) - 3.0f) / 20.0f);
    ASSERT_EQ (played.velocities.size(), 3u);
    for (const auto& [note, velocity] : played.velocities)
        EXPECT_NEAR (velocity, expected, 1.0e-4f) << note;
    EXPECT_TRUE (b.droneOn && b.dronePlaying);
    EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId), b.findColour (MVXLookAndFeel::droneSustainedColourId));
    EXPECT_TRUE (b.getClickingTogglesState()) << "drone play mode";

    // The second tap turns the drone off and restores the normal colour. Both taps are reported
    // alike, so a listener has to look at the button's state to tell them apart.
    tap (b);
    EXPECT_TRUE (soundingNotes().empty());
    EXPECT_FALSE (b.droneOn);
    EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId), juce::Colour (MetroPresetViewButton::normalColour));
    EXPECT_EQ (heard.calls, (Calls{ "drone 1", "drone 1" }));
}

TEST_F (PresetButtonDrone, WithoutItsDroneOrAfterAGestureATapOnlyFlipsAndStops)
{
    struct Case
    {
        const char* what;
        bool hasDrone;
        int holdMs, dragPx;
        Calls heard;
    };
    // The first case is a plain tap without a drone. The other two have a drone, so their silence
    // is owed to the gesture before the release.
    const Case cases[] = {
        { "usedrone off", false, 0, 0, { "drone 1" } },
        { "after a long press", true, 900, 0, { "long 1" } },
        { "after a swipe", true, 0, 30, { "swipe 1" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        heard.calls.clear();
        auto& b = button (1);
        b.hasDrone = c.hasDrone;
        // The case before left the button switched on, and the flip checked below has to start
        // from off.
        b.droneOn = false;
        // A foreign note is already sounding, so an empty list afterwards shows that the release
        // stopped it. Its own velocity is then cleared, leaving the log to notes the button might
        // add.
        bridge.playNoteWithVelocity (70.0f, 1.0f, -1, false, 29, false);
        played.velocities.clear();
        press (b);
        hold (c.holdMs, b);
        for (int d = 1; d <= c.dragPx; ++d)
            dragBy (b, d);
        release (b);
        EXPECT_TRUE (b.droneOn);
        EXPECT_TRUE (soundingNotes().empty()) << "everything stopped";
        EXPECT_TRUE (played.velocities.empty());
        EXPECT_EQ (heard.calls, c.heard);
    }
}

TEST_F (PresetButtonDrone, NothingPlaysWhileTheMetronomeRunsOrOutsideDronePlayMode)
{
    auto& b = button (1);
    // Each condition is tried alone: first the metronome is enabled in drone play mode, then it is
    // off but the mode is 1. Either one is enough to keep the tap silent and unreported.
    metronome.enabled = true;
    tap (b);
    metronome.enabled = false;
    config().metro_drone_button_mode = 1;
    tap (b);
    EXPECT_FALSE (b.droneOn);
    EXPECT_TRUE (played.velocities.empty());
    EXPECT_TRUE (heard.calls.empty());
    EXPECT_FALSE (b.getClickingTogglesState());
}

TEST_F (PresetButtonDrone, TheDroneIsLookedUpWhenItSoundsNotKeptFromTheLastRebuild)
{
    // A second group whose list grows far past its first allocation, made current.
    auto& second = config().metronomeGroups.emplace_back();
    addPresets (3, &second);
    setDrone (second.presets[1], { 62.0f });
    addPresets (200, &config().metronomeGroups[1]);
    // Empties the old group and asks for its memory back. A button still holding a pointer to its
    // former preset would now read released storage.
    config().metronomeGroups[0].presets.clear();
    config().metronomeGroups[0].presets.shrink_to_fit();
    config().current_met_group = 1;

    tap (button (1));
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 62 }) << "the notes of preset 1 of the current group";
    ASSERT_EQ (played.velocities.size(), 1u);
    // The reduction by 3 dB is for several notes together. With one note it does not apply and the
    // velocity stays at 1.
    EXPECT_NEAR (played.velocities[0].second, 1.0f, 1.0e-5f) << "a single note at full volume";
}

//==============================================================================
TEST_F (PresetButtonTest, FlashingAlternatesTheToggleQuietlyAndStoppingShowsTheState)
{
    auto& b = button (3);
    int clicks = 0;
    // Counts click notifications. The flashing flips the toggle state itself, and a notification
    // would act as if the user had pressed the button.
    b.onClick = [&] { ++clicks; };
    b.startFlashing();
    EXPECT_TRUE (b.isTimerRunning (MetroPresetViewButton::pendingFlashTimer));
    std::vector<bool> phases;
    // The timer is fired by hand. The button starts out off, so the first tick lights it and the
    // fourth leaves it dark.
    for (int i = 0; i < 4; ++i)
    {
        b.timerCallback (MetroPresetViewButton::pendingFlashTimer);
        phases.push_back (b.getToggleState());
    }
    EXPECT_EQ (phases, (std::vector<bool>{ true, false, true, false }));
    // The last phase was dark, so a lit button afterwards shows the state passed in and not a
    // leftover of the flashing.
    b.stopFlashing (true);
    EXPECT_FALSE (b.isTimerRunning (MetroPresetViewButton::pendingFlashTimer));
    EXPECT_TRUE (b.getToggleState());
    EXPECT_EQ (clicks, 0);
}

TEST_F (PresetButtonTest, ASheetOfEveryState)
{
    config().metroAutoAdvance = true;
    juce::Component sheet;
    // Room for ten buttons, five across and two down, in slots of 100 by 64 px with a 4 px margin.
    sheet.setSize (5 * 100 + 4, 2 * 64 + 4);
    juce::OwnedArray<MetroPresetViewButton> shown;
    // The texts and state of one button on the sheet. Values are put straight into the button, so
    // no preset or running metronome is needed.
    struct Look
    {
        const char* name;
        const char* meter;
        const char* tempo;
        const char* drone;
        const char* length;
        bool current, inRange, flashOn, pending, drone_;
        double progress;
    };
    const Look looks[] = {
        { "", "4/4", "120", "", "", false, false, false, false, false, 0.0 },
        { "Intro", "3/4", "80>120", "", "x4", true, false, false, false, false, 0.4 },
        { "", "6/8", "96", "", "x2", false, true, false, false, false, 0.0 },
        { "Verse", "4/4", "-5", "D+", "x8", true, true, false, false, false, 0.7 },
        { "| 9 |", "5/4", "100", "", "1m30s", false, false, true, true, false, 0.0 },
        { "| 13 |", "7/8", "100", "", "x1", false, false, false, true, false, 0.0 },
        { "Drone", "4/4", "60", "A", "", false, false, false, false, true, 0.0 },
        { "", "2/4 : 3/4", "72", "Bb", "x3", false, true, false, false, false, 0.0 },
        { "A very long preset name", "12/8", "80>120>+10", "", "x16", false, false, false, false, false, 0.0 },
        { "", "4/4", "", "", "", true, false, false, false, false, 1.0 },
    };
    int i = 0;
    for (const auto& l : looks)
    {
        auto& b = *shown.add (new MetroPresetViewButton());
        b.nameLabel.setText (l.name, juce::dontSendNotification);
        b.meterLabel.setText (l.meter, juce::dontSendNotification);
        b.tempoLabel.setText (l.tempo, juce::dontSendNotification);
        b.droneLabel.setText (l.drone, juce::dontSendNotification);
        b.lengthLabel.setText (l.length, juce::dontSendNotification);
        b.inRange = l.inRange;
        b.applyRangeColours();
        // A pending button is lit in one flash phase and looks unselected in the other. The sheet
        // has both: "| 9 |" is lit, "| 13 |" is dark.
        b.setToggleState (l.current || (l.pending && l.flashOn), juce::dontSendNotification);
        // Both the on and the off colour are set, so the drone look does not depend on the toggle
        // state.
        if (l.drone_)
        {
            const auto c = b.findColour (MVXLookAndFeel::droneSustainedColourId);
            b.setColour (juce::TextButton::buttonColourId, c);
            b.setColour (juce::TextButton::buttonOnColourId, c);
        }
        b.progress = l.progress;
        sheet.addAndMakeVisible (b);
        // Index 7 lands in column 2 of the second line, at 204, 68. The button had no size until
        // now, so its layout runs here, after the texts are in place.
        b.setBounds (4 + (i % 5) * 100, 4 + (i / 5) * 64, 96, 60);
        ++i;
    }
    EXPECT_TRUE (shown[1]->progressBar.isVisible());
    EXPECT_FALSE (shown[0]->progressBar.isVisible());
    // Labels without text are hidden, and the meter uses a smaller font when it has to share the
    // space with a name: 12 instead of 15.
    EXPECT_FALSE (shown[0]->droneLabel.isVisible());
    EXPECT_TRUE (shown[3]->droneLabel.isVisible() && shown[3]->lengthLabel.isVisible());
    EXPECT_EQ (shown[1]->meterLabel.getFont().getHeight(), 12.0f) << "under a name";
    EXPECT_EQ (shown[0]->meterLabel.getFont().getHeight(), 15.0f);
    // Without this wait the image would be taken before the bars had picked up their values, and
    // the pixel check below could miss the progress.
    kittest::runMessageLoop (100); // the progress bars take their values on their own timers
    const auto image = widgettest::writeScreen (sheet, sheet.getWidth(), sheet.getHeight(), "MetroPresetViewButton");
    // The bar's bounds are relative to its button, so the button's position is added to find the
    // same area in the image of the sheet.
    const auto bar = shown[1]->progressBar.getBounds() + shown[1]->getPosition();
    // One clearly green pixel is enough. The limits are loose, so smoothing or a slight change of
    // shade does not break the test.
    EXPECT_TRUE (
        widgettest::anyPixel (image, bar, [] (juce::Colour c) { return c.getGreen() > 150 && c.getRed() < 120; }))
        << "the playing preset's progress shows";
}
