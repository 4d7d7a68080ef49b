/*
 * Presses a DroneButton with a simulated mouse and checks the state it reaches, the callbacks it
 * makes, the mode it stores in the config and the notes it stops. The fixture points AppState at
 * its own ActionBridge and turns the button's callbacks into text in one list, so a single
 * comparison covers both which callbacks came and their order. The button must be connected to the
 * bridge and the callbacks before a gesture, and the AppState pointer is cleared again at
 * tear-down. A last test draws the three states as screens.
 */
#include "pages/tonegen/DroneButton.h"

#include "controller/ActionBridge.h"
#include "pages/tonegen/ToneGenSettingsTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/MVXLookAndFeel.h"
#include "widgets/ResourceDrawings.h"

#include <gtest/gtest.h>

namespace
{
using State = DroneButton::DroneButtonStates;
using Events = std::vector<std::string>;

// Counts clicks that reach ordinary juce::Button listeners. The transition test expects none,
// because the button reports through its own callbacks.
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

// The look and feel and the bridge are declared before the button, so they are destroyed after it.
class DroneButtonTest : public tonegentest::SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        AppState::getInstance()->actionBridge = &bridge;
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (80, 60);
        button.addListener (&clicks);
        // A call with false would log "press up". No expected list contains that text, so such a
        // call would fail the comparison.
        button.onPress = [this] (bool down) { events.push_back (down ? "press" : "press up"); };
        button.onStateChange = [this] (State s) { events.push_back ("state " + std::to_string ((int)s)); };
        // Looks at voice slot 0 at the moment of the callback. The expected text has no "
        // (sounding)", which proves that the notes are stopped before the sustain end is told.
        button.onSustainEnd = [this]
        { events.push_back (std::string ("sustain end") + (bridge.voiceSlots[0].active ? " (sounding)" : "")); };
    }

    void TearDown() override
    {
        button.setLookAndFeel (nullptr);
        // AppState is a singleton that outlives the fixture, so it must not keep a pointer to the
        // bridge member.
        AppState::getInstance()->actionBridge = nullptr;
        SettingsTest::TearDown();
    }

    /** A real press and release; a hold lets the hold timer fire in between. */
    void gesture (bool hold)
    {
        // The point pressed is the centre of the 80 by 60 button. The timer must run between press
        // and release and be stopped afterwards, whether or not it fired.
        kittest::DesktopMouse mouse (button);
        mouse.press ({ 40, 30 });
        EXPECT_TRUE (button.isTimerRunning());
        // Calling the callback directly makes the hold independent of real time.
        if (hold)
            button.timerCallback();
        mouse.release ({ 40, 30 });
        EXPECT_FALSE (button.isTimerRunning());
    }

    juce::Colour onBackground() const { return button.findColour (juce::DrawableButton::backgroundOnColourId); }

    MVXLookAndFeel lookAndFeel;
    ActionBridge bridge;
    DroneButton button{ "droneButton" };
    ClickCounter clicks;
    Events events;
};

// Each row puts the button in a starting state, sounds one note, makes one gesture and compares
// all the results. Leaving the sustain returns to the state before it, and a tap and a hold do the
// same there.
TEST_F (DroneButtonTest, TapsAndHoldsFollowTheTransitionTable)
{
    struct Case
    {
        const char* name;
        // Applied in order. Two entries are needed for a sustained start, since the first becomes
        // the state to return to: on, then sustained, then a tap ends in on.
        std::vector<State> before; // set without notification
        bool hold;
        State after;
        Events told;
        bool stopsNotes;
    };
    // The numbers in the event texts are the enum values: 0 off, 1 on, 2 sustained. The rows that
    // start sustained expect no "press".
    const Case cases[] = {
        { "off, tap", { State::DroneOff }, false, State::DroneOn, { "press", "state 1" }, false },
        { "off, hold", { State::DroneOff }, true, State::DroneSustained, { "press", "state 2" }, false },
        { "on, tap", { State::DroneOn }, false, State::DroneOff, { "press", "state 0" }, false },
        { "on, hold", { State::DroneOn }, true, State::DroneSustained, { "press", "state 2" }, false },
        { "sustained from off, tap",
          { State::DroneOff, State::DroneSustained },
          false,
          State::DroneOff,
          { "state 0", "sustain end" },
          true },
        { "sustained from on, tap",
          { State::DroneOn, State::DroneSustained },
          false,
          State::DroneOn,
          { "state 1", "sustain end" },
          true },
        { "sustained from on, hold",
          { State::DroneOn, State::DroneSustained },
          true,
          State::DroneOn,
          { "state 1", "sustain end" },
          true },
        { "sustained from off, hold",
          { State::DroneOff, State::DroneSustained },
          true,
          State::DroneOff,
          { "state 0", "sustain end" },
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (auto s : c.before)
            button.setState (s, juce::dontSendNotification);
        // The checks below read slot 0, so the row is abandoned if the note landed elsewhere.
        const int slot = bridge.playNoteWithVelocity (62.0f, 0.8f, -1, false, ActionBridge::numVoiceSlots, false);
        ASSERT_EQ (slot, 0);
        // Drops whatever the preparation logged, so the list holds the gesture's callbacks alone.
        events.clear();

        gesture (c.hold);
        EXPECT_EQ (button.getState(), c.after);
        EXPECT_EQ (events, c.told);
        EXPECT_EQ (config().metro_drone_button_mode, (int)c.after);
        EXPECT_EQ (button.getToggleState(), c.after != State::DroneOff);
        EXPECT_EQ (bridge.voiceSlots[0].active, !c.stopsNotes) << "notes stop only when the sustain ends";
        EXPECT_EQ (bridge.keyboardState.isNoteOn (1, 62), !c.stopsNotes);
        // Frees slot 0 for the next row, which again requires its note to land there.
        bridge.stopAllNotes();
    }
    EXPECT_EQ (clicks.clicks, 0) << "button listeners never hear a click";
}

// Calls setState directly, so storing the mode and colouring the background are shown to work
// without a gesture and without notification.
TEST_F (DroneButtonTest, BackgroundFollowsTheStateAndEveryChangeIsStored)
{
    button.setState (State::DroneOn, juce::dontSendNotification);
    EXPECT_EQ (onBackground(), juce::Colour (0xff008000));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (config().metro_drone_button_mode, 1);

    button.setState (State::DroneSustained, juce::dontSendNotification);
    EXPECT_EQ (onBackground(), juce::Colour (0xffd2691e));
    EXPECT_EQ (config().metro_drone_button_mode, 2);
    EXPECT_EQ (button.getStateBeforeSustain(), State::DroneOn);

    button.setState (State::DroneOff, juce::dontSendNotification);
    EXPECT_EQ (onBackground(), juce::Colour (0xffd2691e)) << "off leaves the colour";
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (config().metro_drone_button_mode, 0);
    EXPECT_TRUE (events.empty()) << "no callback without notification";

    button.setState (State::DroneOn, juce::sendNotification);
    EXPECT_EQ (events, (Events{ "state 1" }));

    // Empty callbacks are skipped.
    button.onPress = nullptr;
    button.onStateChange = nullptr;
    button.onSustainEnd = nullptr;
    // The hold takes the button from on to sustained and the tap brings it back to on, so the pair
    // passes through press, state change and sustain end with all three callbacks empty.
    gesture (true);
    gesture (false);
    EXPECT_EQ (button.getState(), State::DroneOn);
}

TEST_F (DroneButtonTest, Screens)
{
    // Off comes first: it leaves the background colour alone, while on and sustained replace the
    // one set below.
    const std::pair<State, const char*> screens[] = { { State::DroneOff, "DroneButton-off" },
                                                      { State::DroneOn, "DroneButton-on" },
                                                      { State::DroneSustained, "DroneButton-sustained" } };
    auto icon = ResourceDrawings::create ("drone.svg");
    ASSERT_NE (icon, nullptr);
    button.setImages (icon.get());
    // The flat sign is not ASCII, so the bytes must be read explicitly as UTF-8.
    button.setButtonText (juce::String::fromUTF8 ("B♭"));
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0xb2339966)); // as the strip sets it
    for (const auto& [state, name] : screens)
    {
        button.setState (state, juce::dontSendNotification);
        widgettest::writeScreen (button, 96, 84, name, juce::Colour (0xff202020));
    }
}
} // namespace
