// Learning a remote-control trigger end to end: the commands page in a window that
// carries the remote control's key listener, keys delivered through the window's
// peer, MIDI through a fake input and the controller's routing.
#include "app/ShellTestSupport.h"
#include "controller/RemoteControlManager.h"
#include "midi/MidiSettingsManager.h"
#include "pages/settings/LearnNewTriggerView.h"
#include "pages/settings/RemoteControlCommandsView.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/ConfigNavigationController.h"
#include "widgets/MVXLookAndFeel.h"
#include "widgets/RemoteControlKeyListener.h"

namespace
{
using Learn = LearnNewTriggerView;

const juce::MidiDeviceInfo pedalBoard ("Pedal Board", "20-0");

// The navigation starts with two pages, a plain root and the commands page; tapping a command puts
// the learn page on top as the third. The window supplies the peer and the key listener, the fake
// layer supplies the pedal board.
class RemoteControlLearnTest : public shelltest::ShellTest
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // Has to come first, since the MIDI manager replaced below and the remote control manager
        // used by the key listener are reached through this state.
        makeController().initState();
        auto& state = *AppState::getInstance();

        // A connected pedal board on a fake MIDI system.
        auto layer = std::make_unique<mvtest::FakeMidiDeviceLayer>();
        system = layer.get();
        system->inputs.add (pedalBoard);
        // The state holds the manager as a raw pointer, so the old one is deleted by hand and
        // nothing may use it until the next line sets the new one.
        delete state.midiSettingsManager;
        state.midiSettingsManager = new MidiSettingsManager (*bridge, std::move (layer));
        state.midiSettingsManager->startUp();
        // Called by hand so that the pedal board is picked up now instead of at the timer's next
        // turn. The MIDI test relies on the input being started already.
        state.midiSettingsManager->timerCallback();

        keys = std::make_unique<RemoteControlKeyListener> (remote());
        window.setBounds (50, 50, 400, 600);
        window.addKeyListener (keys.get());
        window.addAndMakeVisible (navigation);
        navigation.setBounds (window.getLocalBounds());
        auto root = std::make_unique<ConfigBaseView>();
        root->shortTitle = "Prefs";
        navigation.pushBaseView (nullptr, std::move (root));
        navigation.pushBaseView (navigation.getTopPage(), std::make_unique<RemoteControlCommandsView>());
        // A component has a peer only while it is on the desktop, and the key test delivers its
        // keys through that peer.
        window.addToDesktop (0);
        window.setVisible (true);
    }

    // Takes the window off the desktop and detaches the key listener before the pages go. The
    // tests have left the learn page themselves by then, so two pops remove the commands page and
    // the root.
    void TearDown() override
    {
        window.removeFromDesktop();
        window.removeKeyListener (keys.get());
        navigation.popBaseView();
        navigation.popBaseView();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    RemoteControlManager& remote() { return *AppState::getInstance()->remoteControlManager; }
    ConfigBaseView& top() { return *navigation.getTopPage(); }
    // Casting to a reference throws when another page is on top, so a tap that failed to open the
    // learn page fails the test here.
    Learn& learnPage() { return dynamic_cast<Learn&> (top()); }

    /** The commands page's row of a command, tapped. */
    Learn& tapCommand (RemoteControlCommand command)
    {
        const auto& ids = remote().commandIds;
        // The id of a command's row is its position in commandIds, so the row is found from the
        // command and the test survives a change of their order.
        const int row = (int)(std::find (ids.begin(), ids.end(), command) - ids.begin());
        kittest::tap (*top().getRowById (row));
        return learnPage();
    }

    void tapLearnRow() { kittest::tap (*learnPage().getRowById (Learn::learnRowId)); }
    juce::String learnRowText() { return learnPage().getRowById (Learn::learnRowId)->titleLabel.getText(); }

    /** Runs the message loop (the page's timer among it) until the page shows n triggers. */
    bool showsTriggers (int n)
    {
        return kittest::runMessageLoopUntil ([&] { return learnPage().triggerRowCount == n; }, 1000);
    }

    /** The command's triggers as the file holds them. */
    static juce::String storedTriggers (RemoteControlCommand command)
    {
        // A new manager loads the bindings from storage, so the result shows what was really saved
        // and not what the running manager holds in memory.
        RemoteControlManager reread;
        return RemoteControlCommandsView::describeTriggers (reread.bindings[command]);
    }

    MVXLookAndFeel lookAndFeel;
    mvtest::FakeMidiDeviceLayer* system = nullptr; // owned by the MIDI manager
    std::unique_ptr<RemoteControlKeyListener> keys;
    juce::Component window;
    ConfigNavigationController navigation{ "Preferences" };
};
} // namespace

TEST_F (RemoteControlLearnTest, AKeyPressedInTheWindowIsLearntShownStoredAndListed)
{
    auto& learn = tapCommand (recordFromMicCommand);
    EXPECT_TRUE (learn.getWantsKeyboardFocus());
    EXPECT_EQ (learnRowText(), "Learn New Trigger");
    // Opening the page alone must not start learn mode; that takes a tap on the learn row.
    EXPECT_FALSE (remote().learnMode);
    navigation.setSize (400, 600);
    widgettest::writeScreen (navigation, 400, 600, "learn-trigger", juce::Colours::black);

    tapLearnRow();
    EXPECT_TRUE (remote().learnMode);
    EXPECT_EQ (learnRowText(), "Waiting for Input...");
    widgettest::writeScreen (navigation, 400, 600, "learn-trigger-waiting", juce::Colours::black);
    widgettest::writeScreen (navigation, 800, 600, "learn-trigger-waiting-landscape", juce::Colours::black);
    // The last picture was taken in landscape at 800 x 600, so the page returns to its portrait
    // size before the key is sent.
    navigation.setSize (400, 600);

    const juce::KeyPress key ('k', juce::ModifierKeys::ctrlModifier, 0);
    ASSERT_NE (window.getPeer(), nullptr);
    EXPECT_TRUE (window.getPeer()->handleKeyPress (key)) << "a key being learnt is not passed on";
    ASSERT_TRUE (showsTriggers (1));
    // The key's name comes from JUCE and not from a literal, because its wording can differ
    // between platforms. Id 0 is the first trigger's row.
    EXPECT_EQ (learnPage().getToggleButtonById (0)->getButtonText(), "Key: " + key.getTextDescription());
    EXPECT_EQ (learnRowText(), "Learn New Trigger");
    EXPECT_FALSE (remote().learnMode);
    // The flag has to be cleared once the page has taken up the trigger, or a later round could
    // mistake it for a new one.
    EXPECT_FALSE (remote().triggerLearnt);
    EXPECT_EQ (storedTriggers (recordFromMicCommand), "Key: " + key.getTextDescription());
    widgettest::writeScreen (navigation, 400, 600, "learn-trigger-learnt", juce::Colours::black);
    navigation.setSize (400, 600);

    // The same key again is no new trigger: the page keeps waiting.
    tapLearnRow();
    EXPECT_TRUE (window.getPeer()->handleKeyPress (key));
    // Nothing is expected to change, so there is no condition to wait for; a fixed time gives the
    // page's timer the chance to react wrongly.
    kittest::runMessageLoop (120);
    EXPECT_EQ (learnPage().triggerRowCount, 1);
    EXPECT_TRUE (remote().learnMode);
    EXPECT_EQ (learnRowText(), "Waiting for Input...");

    // Leaving the page ends learn mode; the commands page shows the trigger.
    navigation.popBaseView();
    // Learn mode was still on before the pop, so leaving the page must have ended it. Otherwise
    // the next key pressed elsewhere would be learnt.
    EXPECT_FALSE (remote().learnMode);
    const auto& ids = remote().commandIds;
    auto* row = top().getRowById ((int)(std::find (ids.begin(), ids.end(), recordFromMicCommand) - ids.begin()));
    EXPECT_EQ (row->descriptionLabel.getText(), "Key: " + key.getTextDescription());
}

TEST_F (RemoteControlLearnTest, AControlChangeOfAConnectedInputIsLearntThroughTheControllersRouting)
{
    tapCommand (metronomeTapTempoCommand);
    tapLearnRow();
    auto* pedal = system->findInput (pedalBoard.identifier);
    ASSERT_NE (pedal, nullptr);
    ASSERT_TRUE (pedal->started) << "a new input is connected";

    // Sustain (controller 64) is the controller's own and never learnt.
    pedal->deliver (juce::MidiMessage::controllerEvent (3, 64, 127));
    // Long enough for a wrongly learnt trigger to appear, so the count of 0 means refused and not
    // merely pending.
    kittest::runMessageLoop (80);
    EXPECT_EQ (learnPage().triggerRowCount, 0);
    EXPECT_TRUE (remote().learnMode);

    // Same channel and value as the refused message, with only the controller number changed from
    // 64 to 20, so the number alone decides.
    pedal->deliver (juce::MidiMessage::controllerEvent (3, 20, 127));
    ASSERT_TRUE (showsTriggers (1));
    EXPECT_EQ (learnPage().getToggleButtonById (0)->getButtonText(), "MIDI: Channel 3: CC: 20");
    EXPECT_EQ (learnRowText(), "Learn New Trigger");
    EXPECT_EQ (storedTriggers (metronomeTapTempoCommand), "MIDI: Channel 3: CC: 20");

    // A note played while learn mode is off fires the command instead of adding one.
    pedal->deliver (juce::MidiMessage::noteOn (3, 60, (juce::uint8)100));
    kittest::runMessageLoop (80);
    // The note differs from the learnt trigger, so only learn mode being off keeps the count at 1.
    EXPECT_EQ (learnPage().triggerRowCount, 1);

    navigation.popBaseView();
    widgettest::writeScreen (navigation, 400, 600, "remote-control-commands-learnt", juce::Colours::black);
}
