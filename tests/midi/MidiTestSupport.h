#pragma once

#include "midi/MidiSettingsManager.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace mvtest
{
/** Collects what the inputs deliver (on any thread). */
struct RecordingMidiCallback : juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        const juce::ScopedLock sl (lock);
        received.add (message);
    }

    juce::CriticalSection lock;
    juce::Array<juce::MidiMessage> received;
};

/** A data folder of its own, a fake MIDI system and a manager on it. */
class MidiManagerTest : public testing::Test
{
protected:
    /** A fresh manager reading the same folder, on a fake system listing what
        `system` lists (the previous manager's, or one the test points it at). */
    MidiSettingsManager& makeManager (bool startUp = true)
    {
        auto layer = std::make_unique<FakeMidiDeviceLayer>();
        if (system != nullptr)
        {
            layer->inputs = system->inputs;
            layer->outputs = system->outputs;
            layer->virtualPortsAvailable = system->virtualPortsAvailable;
        }
        manager.reset();
        system = layer.get();
        manager = std::make_unique<MidiSettingsManager> (controller, std::move (layer));
        if (startUp)
            manager->startUp();
        return *manager;
    }

    void refresh() { manager->timerCallback(); }

    juce::File settingsFile() const { return MidiSettingsManager::getSettingsFile(); }

    /** The file's bytes exactly as given. */
    void writeSettings (const std::string& bytes) const
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (bytes.data(), bytes.size()));
    }

    juce::MemoryBlock settingsBytes() const
    {
        juce::MemoryBlock bytes;
        settingsFile().loadFileAsData (bytes);
        return bytes;
    }

    /** The "Note" flags the file holds for one direction, by identifier. */
    std::map<juce::String, bool> storedNotes (bool isInput) const
    {
        std::map<juce::String, bool> notes;
        auto xml = juce::parseXML (settingsFile());
        if (xml == nullptr)
            return notes;
        if (auto* e = xml->getChildByName (isInput ? "InputConnections" : "OutputConnections"))
            for (auto* c : e->getChildIterator())
                notes[c->getStringAttribute ("Ident")] = c->getBoolAttribute ("Note");
        return notes;
    }

    juce::StringArray listedIdentifiers (bool isInput) const
    {
        juce::StringArray ids;
        for (auto* entry : isInput ? manager->inputDevices : manager->outputDevices)
            ids.add (entry->identifier);
        return ids;
    }

    ScopedDataRoot root;
    RecordingMidiCallback controller;
    FakeMidiDeviceLayer* system = nullptr; // owned by the manager
    std::unique_ptr<MidiSettingsManager> manager;
};
} // namespace mvtest
