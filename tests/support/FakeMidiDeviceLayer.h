#pragma once

#include "midi/MidiDeviceLayer.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace mvtest
{
/** A MIDI system for tests: device lists the test sets, ports whose state it can
    inspect, and inputs it can deliver messages through. Virtual ports appear in
    the lists as the ALSA sequencer shows them: the program's virtual input among
    the outputs (other programs send to it) and its virtual output among the
    inputs. The layer must outlive every port it made. */
class FakeMidiDeviceLayer : public MidiDeviceLayer
{
public:
    class FakeInput : public Input
    {
    public:
        FakeInput (FakeMidiDeviceLayer& owner, juce::MidiDeviceInfo info, juce::MidiInputCallback& callback);
        ~FakeInput() override;

        juce::MidiDeviceInfo getDeviceInfo() const override { return info; }
        void start() override { started = true; }
        void stop() override { started = false; }

        /** What the MIDI thread does with a message: hands it on while started. Any thread. */
        void deliver (const juce::MidiMessage& message);

        const juce::MidiDeviceInfo info;
        std::atomic<bool> started{ false };

    private:
        FakeMidiDeviceLayer& owner;
        juce::MidiInputCallback& callback;
    };

    class FakeOutput : public Output
    {
    public:
        FakeOutput (FakeMidiDeviceLayer& owner, juce::MidiDeviceInfo info);
        ~FakeOutput() override;

        juce::MidiDeviceInfo getDeviceInfo() const override { return info; }
        void sendMessageNow (const juce::MidiMessage& message) override { sent.add (message); }

        const juce::MidiDeviceInfo info;
        juce::Array<juce::MidiMessage> sent;

    private:
        FakeMidiDeviceLayer& owner;
    };

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) override;
    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;
    std::unique_ptr<Input> createVirtualInput (const juce::String& name, juce::MidiInputCallback& callback) override;
    std::unique_ptr<Output> createVirtualOutput (const juce::String& name) override;

    /** The open port of a device (the virtual ones included), or null. */
    FakeInput* findInput (const juce::String& identifier) const;
    FakeOutput* findOutput (const juce::String& identifier) const;

    /** The devices the system lists, in order. */
    juce::Array<juce::MidiDeviceInfo> inputs, outputs;
    /** Devices that are listed but refuse to open. */
    juce::StringArray refusedIdentifiers;
    /** False for a system that cannot make virtual ports. */
    bool virtualPortsAvailable = true;
    /** How often each device was opened, by identifier. */
    std::map<juce::String, int> openCounts;

    static constexpr const char* virtualInputIdentifier = "128-0";
    static constexpr const char* virtualOutputIdentifier = "128-1";

private:
    std::vector<FakeInput*> openInputs;
    std::vector<FakeOutput*> openOutputs;
    mutable std::mutex portsLock; // inputs deliver from other threads while ports come and go
    /** The virtual ports while they exist: our output among the inputs, our input among the outputs. */
    juce::Array<juce::MidiDeviceInfo> listedAsInputs, listedAsOutputs;

    std::optional<juce::MidiDeviceInfo> find (const juce::Array<juce::MidiDeviceInfo>& list,
                                              const juce::String& identifier) const;
};
} // namespace mvtest
