#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace mvtest
{
/** A device manager that knows no device type: the engine start finds no device and
    never opens the machine's own sound card. */
class NoDeviceManager : public juce::AudioDeviceManager
{
public:
    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>&) override {}
};
} // namespace mvtest
