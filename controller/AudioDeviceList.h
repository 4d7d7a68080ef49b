#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** The devices a device type offers now, with its default input and output.

    A type's own list can be stale: JUCE's ALSA type scans once in its life and never
    reports a change. For that type the list is read afresh from ALSA here, named as
    JUCE names the devices; every other type rescans itself. Message thread. */
struct AudioDeviceList
{
    juce::StringArray outputNames;
    juce::StringArray inputNames;
    int defaultOutputIndex = -1;
    int defaultInputIndex = -1;

    /** The name at an index of the list, empty when the index is out of range. */
    static juce::String nameAt (const juce::StringArray& names, int index);

    static AudioDeviceList scan (juce::AudioIODeviceType& type);

    /** JUCE's ALSA type, the one whose list is read afresh. */
    static constexpr const char* alsaTypeName = "ALSA";

    bool operator== (const AudioDeviceList& other) const
    {
        return outputNames == other.outputNames && inputNames == other.inputNames &&
               defaultOutputIndex == other.defaultOutputIndex && defaultInputIndex == other.defaultInputIndex;
    }
    bool operator!= (const AudioDeviceList& other) const { return !operator== (other); }

private:
    static AudioDeviceList scanAlsa();
};
