#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>

/** What the MIDI settings manager needs of the system's MIDI: the device lists,
    opening and closing devices, and the program's own virtual ports. The program
    uses SystemMidiDeviceLayer (JUCE's ALSA MIDI); tests hand in their own lists and
    deliver their own messages. Every operation runs on the message thread; only an
    input's callback runs on the MIDI thread. */
class MidiDeviceLayer
{
public:
    /** An open MIDI input. While started it hands each message to the callback it
        was opened with, on the MIDI thread; while stopped it drops them. Destroying
        it stops and closes the port. */
    class Input
    {
    public:
        virtual ~Input() = default;
        virtual juce::MidiDeviceInfo getDeviceInfo() const = 0;
        virtual void start() = 0;
        virtual void stop() = 0;
    };

    /** An open MIDI output. Destroying it closes the port. */
    class Output
    {
    public:
        virtual ~Output() = default;
        virtual juce::MidiDeviceInfo getDeviceInfo() const = 0;
        virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
    };

    virtual ~MidiDeviceLayer() = default;

    /** The devices of one direction in the order the system lists them; empty when
        there is no MIDI system. The program's own virtual ports may be among them. */
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) = 0;

    /** Null when the device is not there or cannot be opened. A new input is stopped. */
    virtual std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) = 0;
    virtual std::unique_ptr<Output> openOutput (const juce::String& identifier) = 0;

    /** A port of the program's own that other applications can connect to; null
        when the system cannot make one. A new virtual input is stopped. */
    virtual std::unique_ptr<Input> createVirtualInput (const juce::String& name, juce::MidiInputCallback& callback) = 0;
    virtual std::unique_ptr<Output> createVirtualOutput (const juce::String& name) = 0;
};
