// MIDI input and output routing: the MIDI input thread's queue, drained on the
// message thread into the tone generator's voices and the remote control, and the
// keyboard state's notes mirrored to the MIDI outputs.
#include "controller/ActionBridge.h"
#include "midi/MidiSettingsManager.h"
#include "state/AppState.h"

namespace
{
constexpr int sustainController = 64;

/** A pedal released sooner than this after its press leaves the sustain latched,
    so a quick tap holds the chord until the next tap; a longer press works as an
    ordinary pedal. Milliseconds. */
constexpr juce::uint32 sustainLatchMs = 750;

/** What the remote control is offered, by the kind it expects. */
enum RemoteMidiKind
{
    remoteNoteOn = 0,
    remoteControlChange = 1,
    remoteProgramChange = 2
};

/** The channel the mirrored notes go out on: the setting when it is 1 or more,
    at most 16, else channel 1. */
int outputChannelFor (const MidiSettingsManager& midi)
{
    return midi.outputChannel >= 1 ? std::min (midi.outputChannel, 16) : 1;
}

juce::uint8 mirrorVelocity (float velocity)
{
    return (juce::uint8)juce::jlimit (0, 127, juce::roundToInt (velocity * 127.0f));
}
} // namespace

void ActionBridge::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    handleExternalMidiMessage (message, false);
}

void ActionBridge::handleExternalMidiMessage (const juce::MidiMessage& message, bool)
{
    const juce::ScopedLock sl (midiInputLock);
    midiInputQueue.add (message);
    midiQueueRequest = true;
    triggerAsyncUpdate();
}

void ActionBridge::handleMidiInputQueue()
{
    // The batch is taken and the request cleared in one step under the lock, so a
    // message queued while the batch is handled raises a request of its own and is
    // served by the next pass instead of waiting for a later message. The batch is
    // handled without the lock: the MIDI thread never waits for the voices.
    juce::Array<juce::MidiMessage> batch;
    {
        const juce::ScopedLock sl (midiInputLock);
        if (!midiQueueRequest)
            return;
        batch.swapWith (midiInputQueue);
        midiQueueRequest = false;
    }

    auto& state = *AppState::getInstance();
    const auto* midi = state.midiSettingsManager;
    const bool useNoteVelocity = midi == nullptr || midi->useNoteVelocity;
    const bool allowPitchBend = midi == nullptr || midi->allowPitchBend;

    auto offerToRemoteControl = [this] (int kind, int channel, int value, int number)
    {
        if (remoteControlMidiInput)
            remoteControlMidiInput (kind, channel, value, number);
    };
    auto refreshPages = [&state]
    {
        if (auto* services = state.mainComponentServices)
            services->updateStuff (false);
    };

    // The voice slots are read and written below; the drone voices of the audio thread wait meanwhile.
    const juce::ScopedLock voices (voiceLock);
    for (const auto& message : batch)
    {
        const int channel = message.getChannel();

        if (message.isNoteOn (false))
        {
            const int note = message.getNoteNumber();
            const auto held = std::count_if (voiceSlots.begin(), voiceSlots.end(),
                                             [] (const VoiceSlot& v) { return v.active && v.holder >= 0; });
            offerToRemoteControl (remoteNoteOn, channel, note, 0);
            if (midiVoices == nullptr)
                continue;

            // A key pressed after every key was let go, while the sustain holds,
            // ends the sustained chord (in the chord-hold sustain mode).
            if (midiVoices->isSustained() && held == 0 && state.config.piano_sustain_mode == 0)
                midiVoices->stopAllNotes (false);

            const float velocity = useNoteVelocity ? (float)message.getVelocity() / 127.0f : 1.0f;
            const int slot = midiVoices->playNoteWithVelocity ((float)note, velocity, -1, false, numVoiceSlots, false);
            if (slot >= 0 && slot < numVoiceSlots)
                voiceSlots[(size_t)slot].holder = 1;
        }
        else if (message.isNoteOff (true))
        {
            if (midiVoices == nullptr)
                continue;
            const int note = message.getNoteNumber();
            const bool sustained = midiVoices->isSustained();
            for (int s = 0; s < numVoiceSlots; ++s)
            {
                auto& slot = voiceSlots[(size_t)s];
                if (slot.requestedNote != note)
                    continue;
                if (sustained)
                    slot.holder = -1; // the sustain's release stops it
                else if (slot.active)
                    midiVoices->stopNote (s, false);
            }
        }
        else if (message.isControllerOfType (sustainController))
        {
            const auto now = midiMillisecondCounter();
            if (message.getControllerValue() >= 64)
            {
                // A press toggles: it releases a latched sustain, else holds.
                if (midiVoices != nullptr)
                    midiVoices->setSustained (!midiVoices->isSustained());
                refreshPages();
                sustainPressTime = now;
            }
            else if (now - sustainPressTime >= sustainLatchMs) // unsigned: right across the counter's wrap
            {
                if (midiVoices != nullptr)
                    midiVoices->setSustained (false);
                refreshPages();
            }
        }
        else if (message.isPitchWheel())
        {
            if (!allowPitchBend)
                continue;
            lastBendValue = message.getPitchWheelValue();
            if (midiVoices == nullptr)
                continue;
            const float bend = (float)(lastBendValue - 8192) / 8192.0f * state.pitchBendRange;
            for (int s = 0; s < numVoiceSlots; ++s)
                midiVoices->handlePitchBend (s % 16 + 1, bend + voiceSlots[(size_t)s].fraction);
        }
        else if (message.isController())
        {
            offerToRemoteControl (remoteControlChange, channel, message.getControllerValue(),
                                  message.getControllerNumber());
        }
        else if (message.isProgramChange())
        {
            offerToRemoteControl (remoteProgramChange, channel, message.getProgramChangeNumber(), 0);
        }
        // Aftertouch and system messages have no use here.
    }
}

void ActionBridge::handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity)
{
    if (auto* midi = AppState::getInstance()->midiSettingsManager)
        midi->sendToOutputs (
            juce::MidiMessage::noteOn (outputChannelFor (*midi), note & 0x7f, mirrorVelocity (velocity)));
}

void ActionBridge::handleNoteOff (juce::MidiKeyboardState*, int, int note, float)
{
    // Every mirrored note is ended as well, or a synthesiser on the output would
    // hold it for good.
    if (auto* midi = AppState::getInstance()->midiSettingsManager)
        midi->sendToOutputs (juce::MidiMessage::noteOff (outputChannelFor (*midi), note & 0x7f));
}
