/*
 * Drives the controller's MIDI path with fake devices and voices: incoming messages are queued as
 * the MIDI thread would queue them, and the dispatcher's step then hands them to the voices and to
 * a remote-control callback, which both record what arrives. The fake voices work on the
 * controller's own slots, because a later note-off or pedal lift finds its note there. Mirrored
 * notes go the opposite way, from the keyboard state to the output ports. Pedal timing follows a
 * clock the fixture owns, so those tests need not wait.
 */
#include "controller/ControllerTestSupport.h"
#include "midi/MidiSettingsManager.h"
#include "support/FakeMidiDeviceLayer.h"

#include <array>
#include <thread>

namespace mvtest
{
namespace
{
/** Voices that keep the controller's slots as the tone generator does, and record
    what the MIDI path asks of them. */
struct FakeVoices : MidiVoiceOperations
{
    explicit FakeVoices (ActionBridge& b)
        : bridge (b)
    {
    }

    struct Played
    {
        float note, velocity;
        int slot;
    };

    // The lowest free slot is taken, which the tests count on when they predict slot numbers. With
    // none free, slot 0 is overwritten without being recorded as stopped. The holder is left
    // alone: the bridge sets it for a MIDI key.
    int playNoteWithVelocity (float note, float velocity, int, bool, int maxVoices, bool) override
    {
        auto& slots = bridge.voiceSlots;
        int slot = 0; // all sounding: the first is stolen
        for (int i = 0; i < std::min (maxVoices, ActionBridge::numVoiceSlots); ++i)
            if (!slots[(size_t)i].active)
            {
                slot = i;
                break;
            }
        auto& v = slots[(size_t)slot];
        v.active = true;
        v.requestedNote = v.sentNote = juce::roundToInt (note);
        played.push_back ({ note, velocity, slot });
        return slot;
    }
    // Stopping all notes and lifting the sustain both come through here for silent slots too, so
    // these are passed over or the record would list stops that did not happen.
    void stopNote (int slot, bool) override
    {
        auto& v = bridge.voiceSlots[(size_t)slot];
        if (!v.active)
            return;
        v.active = false;
        v.holder = -1;
        stopped.push_back (slot);
    }
    void stopAllNotes (bool) override
    {
        ++stopAllCount;
        for (int s = 0; s < ActionBridge::numVoiceSlots; ++s)
            stopNote (s, false);
    }
    // Releasing the sustain stops the slots without a holder, those whose key is already up; a key
    // still down keeps its note.
    void setSustained (bool on) override
    {
        if (on == sustained)
            return;
        sustained = on;
        if (!on)
            for (int s = 0; s < ActionBridge::numVoiceSlots; ++s)
                if (bridge.voiceSlots[(size_t)s].holder < 0)
                    stopNote (s, false);
    }
    bool isSustained() const override { return sustained; }
    void handlePitchBend (int channel, float semitones) override { bends.push_back ({ channel, semitones }); }

    int sounding() const
    {
        return (int)std::count_if (bridge.voiceSlots.begin(), bridge.voiceSlots.end(),
                                   [] (const ActionBridge::VoiceSlot& v) { return v.active; });
    }

    ActionBridge& bridge;
    bool sustained = false;
    std::vector<Played> played;
    std::vector<int> stopped;
    int stopAllCount = 0;
    std::vector<std::pair<int, float>> bends;
};

const juce::MidiDeviceInfo keyboard ("Keystation 49 MIDI 1", "20-0");
const juce::MidiDeviceInfo synth ("Desktop Synth", "28-0");

juce::MidiMessage on (int note, int velocity = 100, int channel = 1)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8)velocity);
}
juce::MidiMessage off (int note)
{
    return juce::MidiMessage::noteOff (1, note);
}
juce::MidiMessage pedal (bool down)
{
    return juce::MidiMessage::controllerEvent (1, 64, down ? 127 : 0);
}
} // namespace

/** A started controller whose MIDI settings manager runs on a fake system with a
    connected keyboard and a synthesiser output, with voices and a remote control
    that record what reaches them. */
class ActionBridgeMidiTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        start();
        auto layer = std::make_unique<FakeMidiDeviceLayer>();
        system = layer.get();
        system->inputs.add (keyboard);
        system->outputs.add (synth);
        // The started controller already has a manager, held by plain pointer, so it is deleted
        // before its place is taken. The layer moves into the new manager, and the fixture's
        // pointer to it is good only as long as that manager lives.
        delete state().midiSettingsManager;
        state().midiSettingsManager = new MidiSettingsManager (*bridge, std::move (layer));
        midi().startUp();
        midi().timerCallback();

        voices = std::make_unique<FakeVoices> (*bridge);
        bridge->midiVoices = voices.get();
        bridge->remoteControlMidiInput = [this] (int kind, int channel, int value, int number) {
            remote.push_back ({ kind, channel, value, number });
        };
        bridge->midiMillisecondCounter = [this] { return now; };
    }

    void TearDown() override
    {
        // A test may have destroyed the bridge itself. Otherwise the plain pointer is cleared
        // first, so the shutdown does not call into the fake voices.
        if (bridge != nullptr)
            bridge->midiVoices = nullptr;
        stop();
    }

    MidiSettingsManager& midi() { return *state().midiSettingsManager; }

    /** Messages as the MIDI thread hands them over, then the dispatcher's step. */
    void receive (std::initializer_list<juce::MidiMessage> messages)
    {
        for (const auto& m : messages)
            bridge->handleIncomingMidiMessage (nullptr, m);
        bridge->handleMidiInputQueue();
    }

    FakeMidiDeviceLayer* system = nullptr;
    std::unique_ptr<FakeVoices> voices;
    std::vector<std::array<int, 4>> remote;
    juce::uint32 now = 100000;
};

TEST_F (ActionBridgeMidiTest, EachMessageKindGoesWhereItBelongs)
{
    receive ({ on (60, 100, 5), juce::MidiMessage::controllerEvent (2, 7, 99), juce::MidiMessage::programChange (3, 12),
               juce::MidiMessage::aftertouchChange (1, 60, 50), juce::MidiMessage::channelPressureChange (1, 40),
               juce::MidiMessage::midiClock(), on (60, 0) });

    // Each entry is kind, channel, value, number; a note carries its pitch as the value. The
    // closing note-on has channel 1 while the note began on channel 5, so the note is matched by
    // its number and not by its channel.
    const std::vector<std::array<int, 4>> expected = { { 0, 5, 60, 0 }, { 1, 2, 99, 7 }, { 2, 3, 12, 0 } };
    EXPECT_EQ (remote, expected) << "a note-on with velocity 0 is no trigger";
    ASSERT_EQ (voices->played.size(), 1u);
    EXPECT_EQ (voices->played[0].note, 60.0f);
    EXPECT_EQ (voices->stopped, std::vector<int>{ 0 }) << "a note-on with velocity 0 ends the note";
    EXPECT_TRUE (voices->bends.empty());
}

TEST_F (ActionBridgeMidiTest, NotesPlayWithTheirVelocityWhenAsked)
{
    struct Case
    {
        bool useNoteVelocity;
        int velocity;
        float expected;
    };
    const Case cases[] = {
        { true, 127, 1.0f }, { true, 64, 64.0f / 127.0f }, { true, 1, 1.0f / 127.0f }, { false, 10, 1.0f }
    };
    for (const auto& c : cases)
    {
        midi().useNoteVelocity = c.useNoteVelocity;
        voices->played.clear();
        receive ({ on (62, c.velocity), off (62) });
        ASSERT_EQ (voices->played.size(), 1u);
        EXPECT_FLOAT_EQ (voices->played[0].velocity, c.expected) << c.velocity;
        EXPECT_EQ (voices->sounding(), 0);
    }
}

TEST_F (ActionBridgeMidiTest, NoteOffFindsItsNoteInAnySlotAndSustainDefersIt)
{
    // Notes 40 to 59 fill slots 0 to 19 in order, so note 57 sits in slot 17.
    for (int i = 0; i < 20; ++i)
        receive ({ on (40 + i) });
    ASSERT_EQ (voices->played[17].slot, 17);
    EXPECT_EQ (bridge->voiceSlots[17].holder, 1) << "a MIDI key holds its note";

    receive ({ off (57) });
    EXPECT_EQ (voices->stopped, std::vector<int>{ 17 }) << "slots past the sixteenth channel are found too";

    receive ({ pedal (true), off (40), off (41) });
    EXPECT_EQ (voices->stopped.size(), 1u) << "under the sustain a released key keeps sounding";
    EXPECT_EQ (bridge->voiceSlots[0].holder, -1);

    // The pedal must be down for longer than a tap; a quick lift would latch the sustain and the
    // released keys would go on sounding.
    now += 2000;
    receive ({ pedal (false) });
    EXPECT_EQ (voices->stopped, (std::vector<int>{ 17, 0, 1 })) << "the sustain's release stops the released keys";
    EXPECT_EQ (voices->sounding(), 17);
}

TEST_F (ActionBridgeMidiTest, SustainPedalLatchesOnAQuickTap)
{
    struct Step
    {
        juce::uint32 at; // ms after the first press
        bool down;
        bool sustainedAfter;
    };
    // The latch time is 750 ms and belongs to the long side: 500 ms latches, exactly 750 ms
    // releases. After a latch the release comes with the next press, and the lift that follows it
    // does nothing.
    const Step steps[] = {
        { 0, true, true },     { 500, false, true },   // tapped: latched
        { 2000, true, false }, { 2100, false, false }, // the next press releases it
        { 3000, true, true },  { 4000, false, false }, // held a second: released on the way up
        { 5000, true, true },  { 5750, false, false }, // held exactly the latch time: released
    };

    const auto start = now;
    for (const auto& step : steps)
    {
        now = start + step.at;
        receive ({ pedal (step.down) });
        EXPECT_EQ (voices->isSustained(), step.sustainedAfter) << step.at;
    }
    // Eight events give six updates: four presses and the lifts at 4000 and 5750. The lifts at 500
    // and 2100 leave the sustain as it was and ask for none.
    EXPECT_EQ (services->updates, std::vector<bool> (6, false)) << "every press and every releasing lift refreshes";
}

TEST_F (ActionBridgeMidiTest, NewKeyAfterAllKeysAreUpEndsTheSustainedChordInChordHoldMode)
{
    for (int mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        state().config.piano_sustain_mode = mode;
        receive ({ pedal (true), on (60), on (64), off (60), off (64) });
        ASSERT_EQ (voices->sounding(), 2);
        voices->stopAllCount = 0;

        // All keys are up but the sustain still holds two notes. In mode 0 the new key clears them
        // first and sounds alone; in mode 1 it joins them, which makes three.
        receive ({ on (67) });
        EXPECT_EQ (voices->stopAllCount, mode == 0 ? 1 : 0);
        EXPECT_EQ (voices->sounding(), mode == 0 ? 1 : 3);
        EXPECT_TRUE (voices->isSustained()) << "the sustain itself stays on";

        // Reset for the next mode: release the latch with a long press.
        receive ({ off (67), pedal (true) });
        voices->stopAllNotes (false);
        receive ({ pedal (true) });
        // One second is beyond the latch time, so the lift ends the sustain instead of latching
        // it.
        now += 1000;
        receive ({ pedal (false) });
        ASSERT_FALSE (voices->isSustained());
    }
}

TEST_F (ActionBridgeMidiTest, PitchBendMovesEverySlotByItsOwnChannel)
{
    state().pitchBendRange = 2.0f;
    bridge->voiceSlots[3].fraction = 0.25f;
    bridge->voiceSlots[20].fraction = -0.5f;

    receive ({ juce::MidiMessage::pitchWheel (1, 16383) });
    EXPECT_EQ (bridge->lastBendValue, 16383);
    ASSERT_EQ (voices->bends.size(), (size_t)ActionBridge::numVoiceSlots) << "every slot, sounding or not";
    // The wheel's centre is 8192, so the top value 16383 falls just short of the range, at about
    // 1.99976 semitones. Each slot's tuning fraction is added, giving 2.24976 for slot 3 and
    // 1.49976 for slot 20; without it a bend would wipe out the tuning.
    const float top = 8191.0f / 8192.0f * 2.0f;
    for (int s = 0; s < ActionBridge::numVoiceSlots; ++s)
    {
        EXPECT_EQ (voices->bends[(size_t)s].first, s % 16 + 1);
        EXPECT_FLOAT_EQ (voices->bends[(size_t)s].second, top + bridge->voiceSlots[(size_t)s].fraction) << s;
    }

    midi().allowPitchBend = false;
    voices->bends.clear();
    receive ({ juce::MidiMessage::pitchWheel (1, 0) });
    EXPECT_TRUE (voices->bends.empty());
    EXPECT_EQ (bridge->lastBendValue, 16383) << "a refused bend is not remembered";
}

TEST_F (ActionBridgeMidiTest, MirroredNotesGoToConnectedOutputsAndTheVirtualPort)
{
    midi().toggleConnection (0, false);
    midi().setAllowConnections (true, false);
    auto* output = system->findOutput (synth.identifier);
    auto* virtualPort = system->findOutput (FakeMidiDeviceLayer::virtualOutputIdentifier);
    ASSERT_NE (output, nullptr);
    ASSERT_NE (virtualPort, nullptr);

    struct Case
    {
        int setting, channel;
    };
    // The channel setting is brought into 1 to 16: 0 becomes 1 and 20 becomes 16.
    for (const auto& c : { Case{ 5, 5 }, Case{ 0, 1 }, Case{ 20, 16 } })
    {
        SCOPED_TRACE (c.setting);
        midi().outputChannel = c.setting;
        output->sent.clear();
        virtualPort->sent.clear();

        // A keyboard note arrives on channel 5; the mirror reports it on channel 1.
        bridge->keyboardState.noteOn (1, 60, 0.5f);
        bridge->keyboardState.noteOff (1, 60, 0.0f);

        for (auto* port : { output, virtualPort })
        {
            ASSERT_EQ (port->sent.size(), 2);
            EXPECT_TRUE (port->sent[0].isNoteOn());
            EXPECT_EQ (port->sent[0].getChannel(), c.channel);
            EXPECT_EQ (port->sent[0].getNoteNumber(), 60);
            // The velocity is 0.5 * 127 = 63.5, rounded to 64.
            EXPECT_EQ (port->sent[0].getVelocity(), 64);
            EXPECT_TRUE (port->sent[1].isNoteOff()) << "the mirrored note is ended";
            EXPECT_EQ (port->sent[1].getChannel(), c.channel);
        }
    }

    midi().toggleConnection (0, false);
    // The port is closed by now, so it is looked up again instead of using the pointer taken
    // earlier. The virtual port still holds two messages from the last case and gets this note-on,
    // which makes three.
    bridge->keyboardState.noteOn (1, 61, 1.0f);
    EXPECT_EQ (system->findOutput (synth.identifier), nullptr) << "a switched-off output is closed";
    EXPECT_EQ (virtualPort->sent.size(), 3);
}

TEST_F (ActionBridgeMidiTest, MessageQueuedDuringABatchIsServedWithoutWaitingForAnother)
{
    // The MIDI thread queues a note-off while the dispatcher handles the note-on.
    bool injected = false;
    bridge->remoteControlMidiInput = [this, &injected] (int, int, int, int)
    {
        if (!std::exchange (injected, true))
            bridge->handleExternalMidiMessage (off (60), false);
    };
    receive ({ on (60) });
    ASSERT_TRUE (injected);
    // The batch was fixed before the note-off came, so the note still sounds. If queueing during a
    // batch asked for no further pass, it would hang until some later message arrived.
    EXPECT_EQ (voices->sounding(), 1);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (voices->sounding(), 0) << "the dispatcher's next pass serves the note-off";
}

TEST_F (ActionBridgeMidiTest, NoNoteOffIsLostUnderConcurrentProducers)
{
    // Several devices play at once; each thread plays its own notes, one at a time.
    constexpr int threads = 4, notesPerThread = 400;
    std::atomic<int> finished{ 0 };
    auto* input = system->findInput (keyboard.identifier);
    ASSERT_NE (input, nullptr);

    std::vector<std::thread> producers;
    for (int t = 0; t < threads; ++t)
        producers.emplace_back (
            [&, t]
            {
                for (int i = 0; i < notesPerThread; ++i)
                {
                    // Each thread has its own octave, from 30 to 41 for the first up to 66 to 77
                    // for the fourth. No two threads share a note, so a note-off cannot end
                    // another thread's note.
                    const int note = 30 + t * 12 + i % 12;
                    input->deliver (on (note));
                    input->deliver (off (note));
                }
                // Counted after the last delivery, so the wait below cannot end while messages are
                // still to come.
                ++finished;
            });

    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    auto allHandled = [&] {
        return finished == threads && (int)voices->played.size() == threads * notesPerThread && voices->sounding() == 0;
    };
    // The queue is served by the message loop run here, so it has to turn while the producers
    // deliver. The deadline turns a lost note-off into a failed check instead of an endless wait.
    while (!allHandled() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    for (auto& p : producers)
        p.join();

    EXPECT_EQ ((int)voices->played.size(), threads * notesPerThread);
    EXPECT_EQ (voices->sounding(), 0) << "every note-off was served";
    EXPECT_EQ (voices->stopped.size(), voices->played.size());
}

TEST_F (ActionBridgeMidiTest, WithoutVoicesMessagesOnlyReachTheRemoteControl)
{
    bridge->midiVoices = nullptr;
    receive ({ on (60), off (60), pedal (true), juce::MidiMessage::pitchWheel (1, 0) });
    // The note-on is the one entry: the note-off, the sustain controller and the bend are not
    // reported to the remote control.
    EXPECT_EQ (remote.size(), 1u);
    EXPECT_EQ (bridge->lastBendValue, 0);
}

TEST_F (ActionBridgeMidiTest, StartUpCreatesTheManagerAndShutDownDeletesIt)
{
    // The fixture swapped in a manager of its own, so the controller is started afresh to see the
    // one that start-up makes.
    stop();
    start();
    ASSERT_NE (state().midiSettingsManager, nullptr);
    EXPECT_TRUE (state().midiSettingsManager->isTimerRunning());
    EXPECT_TRUE (MidiSettingsManager::getSettingsFile().existsAsFile());
    // The state is read after the bridge has gone, so the deletion must also clear the pointer.
    bridge.reset();
    EXPECT_EQ (state().midiSettingsManager, nullptr);
}
} // namespace mvtest
