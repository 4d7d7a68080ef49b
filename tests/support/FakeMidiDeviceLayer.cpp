/*
 * Simulates MIDI ports in memory for tests. Opening succeeds only for a device in the layer's own
 * lists that is not marked as refused; virtual ports need no such entry. A port registers itself
 * in the layer when built and unregisters when destroyed, so findInput() and findOutput() can hand
 * a test the port that the program holds. portsLock guards these registrations and the listings of
 * virtual ports. Ports refer back to the layer, which must outlive them.
 */
#include "support/FakeMidiDeviceLayer.h"

namespace mvtest
{
FakeMidiDeviceLayer::FakeInput::FakeInput (FakeMidiDeviceLayer& o, juce::MidiDeviceInfo i, juce::MidiInputCallback& c)
    : info (std::move (i))
    , owner (o)
    , callback (c)
{
    const std::lock_guard<std::mutex> lock (owner.portsLock);
    owner.openInputs.push_back (this);
}

FakeMidiDeviceLayer::FakeInput::~FakeInput()
{
    const std::lock_guard<std::mutex> lock (owner.portsLock);
    std::erase (owner.openInputs, this);
    // Takes a virtual port out of the device lists as well. inputs and outputs stay untouched, so
    // closing an ordinary port leaves its device available.
    owner.listedAsOutputs.removeIf ([this] (const juce::MidiDeviceInfo& d) { return d == info; });
    owner.listedAsInputs.removeIf ([this] (const juce::MidiDeviceInfo& d) { return d == info; });
}

void FakeMidiDeviceLayer::FakeInput::deliver (const juce::MidiMessage& message)
{
    // Messages that come before the port is started are dropped. The callback gets a null source
    // and must cope with it.
    if (started)
        callback.handleIncomingMidiMessage (nullptr, message);
}

FakeMidiDeviceLayer::FakeOutput::FakeOutput (FakeMidiDeviceLayer& o, juce::MidiDeviceInfo i)
    : info (std::move (i))
    , owner (o)
{
    const std::lock_guard<std::mutex> lock (owner.portsLock);
    owner.openOutputs.push_back (this);
}

FakeMidiDeviceLayer::FakeOutput::~FakeOutput()
{
    const std::lock_guard<std::mutex> lock (owner.portsLock);
    std::erase (owner.openOutputs, this);
    owner.listedAsInputs.removeIf ([this] (const juce::MidiDeviceInfo& d) { return d == info; });
    owner.listedAsOutputs.removeIf ([this] (const juce::MidiDeviceInfo& d) { return d == info; });
}

juce::Array<juce::MidiDeviceInfo> FakeMidiDeviceLayer::getAvailableDevices (bool isInput)
{
    const std::lock_guard<std::mutex> lock (portsLock);
    // A copy, so adding the virtual ports does not change the layer's own list.
    auto list = isInput ? inputs : outputs;
    list.addArray (isInput ? listedAsInputs : listedAsOutputs);
    return list;
}

std::optional<juce::MidiDeviceInfo> FakeMidiDeviceLayer::find (const juce::Array<juce::MidiDeviceInfo>& list,
                                                               const juce::String& identifier) const
{
    for (const auto& d : list)
        if (d.identifier == identifier)
            return d;
    return std::nullopt;
}

std::unique_ptr<MidiDeviceLayer::Input> FakeMidiDeviceLayer::openInput (const juce::String& identifier,
                                                                        juce::MidiInputCallback& callback)
{
    const auto device = find (inputs, identifier);
    if (!device || refusedIdentifiers.contains (identifier))
        return nullptr;
    // Refused attempts are not counted; an identifier opened in both directions adds to one count.
    ++openCounts[identifier];
    return std::make_unique<FakeInput> (*this, *device, callback);
}

std::unique_ptr<MidiDeviceLayer::Output> FakeMidiDeviceLayer::openOutput (const juce::String& identifier)
{
    const auto device = find (outputs, identifier);
    if (!device || refusedIdentifiers.contains (identifier))
        return nullptr;
    ++openCounts[identifier];
    return std::make_unique<FakeOutput> (*this, *device);
}

std::unique_ptr<MidiDeviceLayer::Input> FakeMidiDeviceLayer::createVirtualInput (const juce::String& name,
                                                                                 juce::MidiInputCallback& callback)
{
    if (!virtualPortsAvailable)
        return nullptr;
    const juce::MidiDeviceInfo info (name, virtualInputIdentifier);
    // Built before the lock is taken: the constructor locks portsLock itself, and one thread must
    // not lock a std::mutex twice.
    auto port = std::make_unique<FakeInput> (*this, info, callback);
    const std::lock_guard<std::mutex> lock (portsLock);
    // Others would send to this port, so it is listed among the outputs.
    listedAsOutputs.add (info);
    return port;
}

std::unique_ptr<MidiDeviceLayer::Output> FakeMidiDeviceLayer::createVirtualOutput (const juce::String& name)
{
    if (!virtualPortsAvailable)
        return nullptr;
    const juce::MidiDeviceInfo info (name, virtualOutputIdentifier);
    auto port = std::make_unique<FakeOutput> (*this, info);
    const std::lock_guard<std::mutex> lock (portsLock);
    // The mirror case: what this port sends, others would read as an input.
    listedAsInputs.add (info);
    return port;
}

FakeMidiDeviceLayer::FakeInput* FakeMidiDeviceLayer::findInput (const juce::String& identifier) const
{
    // The lock covers the search only; the returned pointer is valid until the port's owner
    // destroys it.
    const std::lock_guard<std::mutex> lock (portsLock);
    for (auto* port : openInputs)
        if (port->info.identifier == identifier)
            return port;
    return nullptr;
}

FakeMidiDeviceLayer::FakeOutput* FakeMidiDeviceLayer::findOutput (const juce::String& identifier) const
{
    const std::lock_guard<std::mutex> lock (portsLock);
    for (auto* port : openOutputs)
        if (port->info.identifier == identifier)
            return port;
    return nullptr;
}
} // namespace mvtest
