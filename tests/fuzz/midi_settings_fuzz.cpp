// Feeds arbitrary documents to the reader of the MIDI settings file, then runs what
// the start-up and the settings page run on it, on a system listing a few devices.
// Nothing may crash, and the file the start-up writes must read back into the same
// settings and write the same document again.
#include "FuzzSupport.h"
#include "midi/MidiSettingsManager.h"

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace
{
/** A MIDI system with two inputs and one output, and no virtual ports. */
class ListedDevices : public MidiDeviceLayer
{
public:
    struct Port : Input, Output
    {
        explicit Port (juce::MidiDeviceInfo i)
            : info (std::move (i))
        {
        }
        juce::MidiDeviceInfo getDeviceInfo() const override { return info; }
        void start() override {}
        void stop() override {}
        void sendMessageNow (const juce::MidiMessage&) override {}
        juce::MidiDeviceInfo info;
    };

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) override
    {
        if (isInput)
            return { juce::MidiDeviceInfo ("Keys", "in-1"), juce::MidiDeviceInfo ("Pads", "in-2") };
        return { juce::MidiDeviceInfo ("Synth", "out-1") };
    }
    std::unique_ptr<Input> openInput (const juce::String& id, juce::MidiInputCallback&) override
    {
        return std::make_unique<Port> (juce::MidiDeviceInfo ("input", id));
    }
    std::unique_ptr<Output> openOutput (const juce::String& id) override
    {
        return std::make_unique<Port> (juce::MidiDeviceInfo ("output", id));
    }
    std::unique_ptr<Input> createVirtualInput (const juce::String&, juce::MidiInputCallback&) override { return {}; }
    std::unique_ptr<Output> createVirtualOutput (const juce::String&) override { return {}; }
};

struct IgnoreMessages : juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
};

std::unique_ptr<MidiSettingsManager> startManager (IgnoreMessages& callback)
{
    auto manager = std::make_unique<MidiSettingsManager> (callback, std::make_unique<ListedDevices>());
    manager->startUp();
    manager->stopTimer(); // the refreshes below are called directly
    manager->timerCallback();
    return manager;
}

/** Whether every entry of `part` is in `whole` with the same note. */
bool within (const MidiSettings::ConnectionMap& part, const MidiSettings::ConnectionMap& whole)
{
    for (const auto& [identifier, connection] : part)
    {
        const auto found = whole.find (identifier);
        if (found == whole.end() || found->second.note != connection.note)
            return false;
    }
    return true;
}

/** What the second manager read back against the first: everything it knows the
    first knew, and everything the first stored it knows. A file with a connections
    element repeated keeps the earlier element's entries known but stores only the
    last one's, so those are not written. */
bool sameConnections (const MidiSettings::ConnectionMap& firstAll, const MidiSettings::ConnectionMap& firstStored,
                      const MidiSettings::ConnectionMap& secondAll)
{
    return within (secondAll, firstAll) && within (firstStored, secondAll);
}

bool sameSettings (const MidiSettingsManager& a, const MidiSettingsManager& b)
{
    return a.inputChannel == b.inputChannel && a.outputChannel == b.outputChannel &&
           a.useAppTranspose == b.useAppTranspose && a.sustainModeBehavior == b.sustainModeBehavior &&
           a.sendClockEvenWhenStopped == b.sendClockEvenWhenStopped && a.useNoteVelocity == b.useNoteVelocity &&
           a.allowPitchBend == b.allowPitchBend && a.sendMidiClock == b.sendMidiClock &&
           a.allowConnections == b.allowConnections && a.wifiNetworkSession == b.wifiNetworkSession &&
           sameConnections (a.inputConnections, a.storedInputConnections, b.inputConnections) &&
           sameConnections (a.outputConnections, a.storedOutputConnections, b.outputConnections);
}

/** The document as sorted lines, one per element below the root with its path and
    attributes: the connections are kept in a hash map, so their order may differ
    from one write to the next. */
juce::StringArray linesOf (const juce::String& text)
{
    juce::StringArray lines;
    const auto root = juce::parseXML (text);
    if (root == nullptr)
        return lines;
    std::function<void (const juce::XmlElement&, const juce::String&)> add =
        [&] (const juce::XmlElement& e, const juce::String& path)
    {
        auto line = path + e.getTagName();
        for (int i = 0; i < e.getNumAttributes(); ++i)
            line << " " << e.getAttributeName (i) << "=" << e.getAttributeValue (i);
        lines.add (line);
        for (const auto* child : e.getChildIterator())
            add (*child, path + e.getTagName() + "/");
    };
    add (*root, {});
    lines.sort (false);
    return lines;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::MessageManager::getInstance(); // the manager's refresh timer needs one
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    mvfuzz::scratchFolder();
    mvfuzz::clearDataFolder();
    const auto file = MidiSettingsManager::getSettingsFile();
    if (!mvfuzz::writeInput (file, data, size))
        return 0;

    IgnoreMessages callback;
    const auto first = startManager (callback);
    first->toggleConnection (0, true);
    first->toggleConnection (0, true);
    first->sendToOutputs (juce::MidiMessage::noteOn (1, 60, (juce::uint8)100));
    first->timerCallback();
    if (!first->saveXML())
        std::abort();
    juce::String written = file.loadFileAsString();

    const auto second = startManager (callback);
    if (!sameSettings (*first, *second))
        std::abort();
    if (!second->saveXML() || linesOf (file.loadFileAsString()) != linesOf (written))
        std::abort();
    return 0;
}
