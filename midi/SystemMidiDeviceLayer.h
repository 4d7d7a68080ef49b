#pragma once

#include "midi/MidiDeviceLayer.h"

/** The machine's MIDI through JUCE (ALSA sequencer on Linux). With no sequencer
    the lists are empty and nothing opens, so the program runs without MIDI. */
class SystemMidiDeviceLayer : public MidiDeviceLayer
{
public:
    SystemMidiDeviceLayer();

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) override;
    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;
    std::unique_ptr<Input> createVirtualInput (const juce::String& name, juce::MidiInputCallback& callback) override;
    std::unique_ptr<Output> createVirtualOutput (const juce::String& name) override;

private:
    /** Whether the sequencer opened when the layer was made. Without one, JUCE would
        try (and have the sound library print a complaint) on every refresh, and a
        virtual port made without one is never freed (JUCE 7.0.5 files it under
        index -1), so nothing is asked of JUCE at all. */
    const bool sequencerAvailable;
};
