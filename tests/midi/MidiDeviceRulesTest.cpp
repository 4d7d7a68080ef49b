/*
 * Checks how the MIDI settings manager follows a changing device list: what it lists, opens,
 * starts and stores. Most tests make a manager, edit the inputs and outputs of a fake system and
 * call refresh so that the manager notices. They then compare its connections, its lists and the
 * settings file with the ports the fake system holds open. Connections are switched by list index,
 * with a flag that is true for inputs. The last test does without the fake system.
 */
#include "MidiTestSupport.h"
#include "midi/SystemMidiDeviceLayer.h"

namespace mvtest
{
namespace
{
// Name and identifier differ in each device, so a test can tell which of the two an entry was
// stored under.
const juce::MidiDeviceInfo keyboard ("Keystation 49 MIDI 1", "20-0");
const juce::MidiDeviceInfo pads ("Pad Controller", "24-0");
const juce::MidiDeviceInfo synth ("Desktop Synth", "28-0");

juce::MidiMessage noteOn (int note)
{
    // The cast selects the overload with an integer velocity of 0 to 127; a plain int would be
    // ambiguous between that one and the float overload.
    return juce::MidiMessage::noteOn (1, note, (juce::uint8)100);
}
} // namespace

// An ordinary input comes up connected, while loopback ports, the program's own port and outputs
// come up unconnected. All cases share a single refresh, so they also must not disturb each other.
TEST_F (MidiManagerTest, NewDevicesAreListedWithTheirDefaultConnection)
{
    struct Case
    {
        bool isInput;
        juce::MidiDeviceInfo device;
        // The expected flag in memory and in the file. For an input it also says whether the port
        // is started, for an output whether it is open at all.
        bool connected;
    };
    const Case cases[] = {
        { true, keyboard, true },
        { true, { "IAC Driver Bus 1", "30-0" }, false },
        { true, { "Midi Through Port-0", "14-0" }, false },
        { true, { "Marovin Tuner", "131-1" }, false }, // another copy of the program
        { false, synth, false },
        { false, { "Midi Through Port-0", "14-0" }, false },
    };

    makeManager();
    // Added after the manager has started, so they count as new arrivals and not as devices found
    // at start-up.
    for (const auto& c : cases)
        (c.isInput ? system->inputs : system->outputs).add (c.device);
    refresh();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.device.name + (c.isInput ? " in" : " out"));
        const auto id = c.device.identifier;
        const auto& connections = c.isInput ? manager->inputConnections : manager->outputConnections;
        ASSERT_EQ (connections.count (id.toStdString()), 1u);
        EXPECT_EQ (connections.at (id.toStdString()).note, c.connected);
        EXPECT_EQ (storedNotes (c.isInput)[id], c.connected) << "written at once";
        EXPECT_TRUE (listedIdentifiers (c.isInput).contains (id));
        if (c.isInput)
        {
            // Inputs and outputs differ here: the unconnected "IAC Driver Bus 1" has an open port
            // that is not started, while the unconnected synth has no open port.
            ASSERT_NE (system->findInput (id), nullptr) << "every input is open";
            EXPECT_EQ (system->findInput (id)->started.load(), c.connected);
        }
        else
        {
            EXPECT_EQ (system->findOutput (id) != nullptr, c.connected);
        }
    }
}

TEST_F (MidiManagerTest, DevicesPresentAtTheFirstStartAreConnected)
{
    FakeMidiDeviceLayer seed;
    seed.inputs.add (keyboard);
    seed.outputs.add (synth);
    // The devices must be in place before makeManager, because the start-up is what records them.
    system = &seed;
    makeManager();

    EXPECT_TRUE (storedNotes (true).count (keyboard.name)) << "the start-up records devices by name";
    EXPECT_TRUE (listedIdentifiers (true).isEmpty()) << "nothing is opened before the first refresh";

    refresh();
    // After the refresh the connections are found under the identifier, no longer just by the
    // stored name. Only the input is on; an output stays off even when it was there from the
    // start.
    EXPECT_TRUE (manager->inputConnections.at (keyboard.identifier.toStdString()).note);
    EXPECT_FALSE (manager->outputConnections.at (synth.identifier.toStdString()).note);
    ASSERT_NE (system->findInput (keyboard.identifier), nullptr);
    EXPECT_TRUE (system->findInput (keyboard.identifier)->started);

    // The next start finds the name stored and adds nothing.
    const auto before = settingsBytes();
    makeManager();
    EXPECT_EQ (settingsBytes(), before);
}

TEST_F (MidiManagerTest, VanishedDeviceIsClosedAndReturnsWithItsFlag)
{
    makeManager();
    system->inputs.add (keyboard);
    system->inputs.add (pads);
    system->outputs.add (synth);
    refresh();
    // Both toggles move a device away from its default (inputs on, outputs off), so the flags seen
    // after its return can only come from what was kept.
    manager->toggleConnection (0, true);  // keyboard off
    manager->toggleConnection (0, false); // synth on
    ASSERT_NE (system->findOutput (synth.identifier), nullptr);

    // Index 0 is the keyboard; the pads stay behind and must be the one input still listed.
    system->inputs.remove (0);
    system->outputs.clear();
    refresh();
    EXPECT_EQ (listedIdentifiers (true), juce::StringArray (pads.identifier));
    EXPECT_TRUE (listedIdentifiers (false).isEmpty());
    EXPECT_EQ (system->findInput (keyboard.identifier), nullptr);
    EXPECT_EQ (system->findOutput (synth.identifier), nullptr);
    EXPECT_FALSE (storedNotes (true).at (keyboard.identifier)) << "its connection is kept";
    EXPECT_EQ (manager->inputConnections.count (keyboard.identifier.toStdString()), 1u);

    // Put back in front of the pads, since the manager's list is expected to follow the order of
    // the system's.
    system->inputs.insert (0, keyboard);
    system->outputs.add (synth);
    refresh();
    EXPECT_EQ (listedIdentifiers (true), juce::StringArray (keyboard.identifier, pads.identifier));
    ASSERT_NE (system->findInput (keyboard.identifier), nullptr);
    EXPECT_FALSE (system->findInput (keyboard.identifier)->started) << "back switched off";
    EXPECT_NE (system->findOutput (synth.identifier), nullptr) << "back switched on";
}

TEST_F (MidiManagerTest, SwitchingConnections)
{
    makeManager();
    system->inputs.add (keyboard);
    system->outputs.add (synth);
    refresh();
    // This pointer is used across the toggles below, which works because switching an input off
    // stops its port without closing it.
    auto* input = system->findInput (keyboard.identifier);
    ASSERT_NE (input, nullptr);

    input->deliver (noteOn (60));
    manager->toggleConnection (0, true);
    EXPECT_EQ (system->findInput (keyboard.identifier), input) << "switched off, the input stays open";
    EXPECT_FALSE (input->started);
    EXPECT_FALSE (storedNotes (true).at (keyboard.identifier));
    input->deliver (noteOn (61));

    manager->toggleConnection (0, true);
    EXPECT_TRUE (input->started);
    EXPECT_EQ (system->openCounts[keyboard.identifier], 1) << "switched on again without reopening";
    EXPECT_TRUE (storedNotes (true).at (keyboard.identifier));
    input->deliver (noteOn (62));

    // Of the three notes, 61 was delivered while the input was off and must be dropped, which
    // leaves 60 and 62.
    ASSERT_EQ (controller.received.size(), 2);
    EXPECT_EQ (controller.received[0].getNoteNumber(), 60);
    EXPECT_EQ (controller.received[1].getNoteNumber(), 62);

    // An output has no stopped state: switching it on opens the port and switching it off closes
    // it.
    manager->toggleConnection (0, false);
    EXPECT_NE (system->findOutput (synth.identifier), nullptr);
    EXPECT_TRUE (manager->outputConnections.at (synth.identifier.toStdString()).note);
    manager->toggleConnection (0, false);
    EXPECT_EQ (system->findOutput (synth.identifier), nullptr);
    EXPECT_FALSE (storedNotes (false).at (synth.identifier));

    // Each list holds one device, so 5 lies past the end and -1 before the start.
    const auto before = settingsBytes();
    manager->toggleConnection (5, true);
    manager->toggleConnection (-1, false);
    EXPECT_EQ (settingsBytes(), before) << "an index outside the list changes nothing";
}

TEST_F (MidiManagerTest, DeviceThatDoesNotOpenStaysClosedUntilTriedAgain)
{
    makeManager();
    system->inputs.add (keyboard);
    system->refusedIdentifiers.add (keyboard.identifier);
    refresh();
    ASSERT_EQ (listedIdentifiers (true), juce::StringArray (keyboard.identifier));
    // A refused device is still listed, with a null port, so code that walks the list must allow
    // for that.
    EXPECT_EQ (manager->inputDevices[0]->input, nullptr);

    system->refusedIdentifiers.clear();
    // The connection flag is on although opening failed, so it takes two toggles to get back to
    // on, and the second one makes the new attempt.
    manager->toggleConnection (0, true); // off: nothing open to stop
    manager->toggleConnection (0, true); // on: opens it now
    ASSERT_NE (system->findInput (keyboard.identifier), nullptr);
    EXPECT_TRUE (system->findInput (keyboard.identifier)->started);
}

TEST_F (MidiManagerTest, UnchangedListsAreLeftAloneAndNothingIsWritten)
{
    int rebuilds = 0;
    makeManager();
    manager->deviceListChanged = [&rebuilds] { ++rebuilds; };
    // With the file gone, any write during the refreshes below would show as the file coming back.
    ASSERT_TRUE (settingsFile().deleteFile());

    for (int i = 0; i < 3; ++i)
        refresh();
    EXPECT_EQ (rebuilds, 0);
    EXPECT_FALSE (settingsFile().exists()) << "no device: nothing to write";

    system->inputs.add (keyboard);
    for (int i = 0; i < 3; ++i)
        refresh();
    // Three refreshes after one arrival give one rebuild and one opening: only the first of them
    // sees a difference.
    EXPECT_EQ (rebuilds, 1);
    EXPECT_EQ (system->openCounts[keyboard.identifier], 1);

    // Same size, another device: a change.
    system->inputs.set (0, pads);
    refresh();
    EXPECT_EQ (rebuilds, 2);
    EXPECT_EQ (listedIdentifiers (true), juce::StringArray (pads.identifier));
}

TEST_F (MidiManagerTest, PluggedDeviceIsListedWithinASecond)
{
    makeManager();
    system->inputs.add (keyboard);
    // No refresh is called here; the manager's own timer has to fire, and it needs a running
    // message loop. The 1300 ms leave 300 ms to spare beyond the second.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1300);
    EXPECT_EQ (listedIdentifiers (true), juce::StringArray (keyboard.identifier));
}

TEST_F (MidiManagerTest, VirtualPortsExistWhileConnectionsAreAllowed)
{
    makeManager();
    // No refresh follows these additions, so the lists checked below must have been filled by
    // setAllowConnections itself.
    system->inputs.add (keyboard);
    system->outputs.add (synth);
    int rebuilds = 0;
    manager->deviceListChanged = [&rebuilds] { ++rebuilds; };

    // Switched on straight after start-up, before anything applied the permission.
    manager->setAllowConnections (true, false);
    ASSERT_NE (manager->virtualInput, nullptr);
    ASSERT_NE (manager->virtualOutput, nullptr);
    EXPECT_TRUE (manager->allowConnections);
    EXPECT_TRUE (
        juce::parseXML (settingsFile())->getChildByName ("VirtualMidi")->getBoolAttribute ("AllowConnections"));

    // The system lists our ports among the devices; the user never sees them and
    // no connection is kept for them.
    EXPECT_EQ (listedIdentifiers (true), juce::StringArray (keyboard.identifier));
    EXPECT_EQ (listedIdentifiers (false), juce::StringArray (synth.identifier));
    for (const auto* id : { FakeMidiDeviceLayer::virtualInputIdentifier, FakeMidiDeviceLayer::virtualOutputIdentifier })
    {
        EXPECT_TRUE (manager->isOwnPort (id));
        EXPECT_EQ (manager->inputConnections.count (id), 0u);
        EXPECT_EQ (manager->outputConnections.count (id), 0u);
    }
    // Counted only now, because allowing connections may rebuild the lists itself; just the
    // refresh after it must add nothing.
    const int rebuildsWhenAllowed = rebuilds;
    refresh();
    EXPECT_EQ (rebuilds, rebuildsWhenAllowed) << "our own ports are no change";

    system->findInput (FakeMidiDeviceLayer::virtualInputIdentifier)->deliver (noteOn (64));
    ASSERT_EQ (controller.received.size(), 1) << "other programs reach the controller";

    manager->setAllowConnections (false, false);
    EXPECT_EQ (manager->virtualInput, nullptr);
    EXPECT_EQ (manager->virtualOutput, nullptr);
    EXPECT_FALSE (system->getAvailableDevices (true).contains ({ "Marovin Tuner", "128-1" }));
    EXPECT_FALSE (
        juce::parseXML (settingsFile())->getChildByName ("VirtualMidi")->getBoolAttribute ("AllowConnections"));
    EXPECT_EQ (listedIdentifiers (true), juce::StringArray (keyboard.identifier));

    // The choice is kept: the next start makes the ports again.
    manager->setAllowConnections (true, false);
    // A new manager has nothing but the settings file to learn the permission from.
    makeManager();
    EXPECT_NE (manager->virtualInput, nullptr);
    EXPECT_NE (manager->virtualOutput, nullptr);
}

TEST_F (MidiManagerTest, VirtualPortsThatCannotBeMadeLeaveTheListsSteady)
{
    // Written before the manager exists, so that its start-up already finds connections allowed.
    writeSettings (R"(<MidiSettings FileVersion="1"><VirtualMidi AllowConnections="1"/></MidiSettings>)");
    FakeMidiDeviceLayer seed;
    seed.virtualPortsAvailable = false;
    system = &seed;
    makeManager();
    EXPECT_EQ (manager->virtualInput, nullptr);

    int rebuilds = 0;
    manager->deviceListChanged = [&rebuilds] { ++rebuilds; };
    // Allowed connections without ports must not look like a pending change, or each refresh would
    // try again and rebuild the lists.
    manager->configureMidiInput();
    refresh();
    EXPECT_EQ (rebuilds, 0);

    system->inputs.add (keyboard);
    refresh();
    refresh();
    // The two refreshes count as one rebuild, for the keyboard alone.
    EXPECT_EQ (rebuilds, 1);
    EXPECT_EQ (listedIdentifiers (true), juce::StringArray (keyboard.identifier));
}

// Uses the manager's default device layer and checks that each call copes with having no ports and
// no devices.
TEST (SystemMidiDeviceLayer, RunsWithoutAMidiSystem)
{
    if (juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has a MIDI sequencer; the test must not make ports on it";

    // Declared before the manager, as is the callback, so both outlive it.
    ScopedDataRoot root;
    RecordingMidiCallback controller;
    MidiSettingsManager manager (controller);
    manager.startUp();
    manager.configureMidiInput();
    manager.setAllowConnections (true, false);
    manager.timerCallback();

    EXPECT_EQ (manager.virtualInput, nullptr);
    EXPECT_EQ (manager.virtualOutput, nullptr);
    EXPECT_TRUE (manager.inputDevices.isEmpty());
    EXPECT_TRUE (manager.outputDevices.isEmpty());
    // With no output open, sending has to return without doing anything.
    manager.sendToOutputs (juce::MidiMessage::noteOn (1, 60, 1.0f));
}
} // namespace mvtest
