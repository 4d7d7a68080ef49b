#pragma once

#include "midi/MidiDeviceLayer.h"

/** One device of the MIDI settings manager's lists. An entry of the input list uses
    only `input`, one of the output list only `output`; each is null while the device
    is closed. Destroying the entry closes what it holds. */
class MidiDeviceListEntry : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceListEntry>;

    MidiDeviceListEntry (const juce::String& deviceName, const juce::String& deviceIdentifier)
        : name (deviceName)
        , identifier (deviceIdentifier)
    {
    }

    bool isDevice (const juce::MidiDeviceInfo& info) const
    {
        return name == info.name && identifier == info.identifier;
    }

    juce::String name;
    juce::String identifier;
    std::unique_ptr<MidiDeviceLayer::Input> input;
    std::unique_ptr<MidiDeviceLayer::Output> output;

private:
    JUCE_DECLARE_NON_COPYABLE (MidiDeviceListEntry)
};
