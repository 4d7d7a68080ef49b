#pragma once

#include "pages/tonegen/SystemVolume.h"

#include <juce_core/juce_core.h>
#include <memory>

/** The system volume through ALSA's simple-mixer interface on a control device
    ("default" reaches the sound card, and PipeWire or PulseAudio through their
    ALSA plug-ins): the element "Master", else "PCM", that has a playback volume.
    The gain is linear over the element's range of raw volume steps.

    The mixer is opened once, on first use. Before every read or write the
    mixer's pending events are handled, so that changes made outside the program
    show, and the element is looked up again, since those events may have
    removed it. Any failure (no card, no element, the card removed later) makes
    the layer unavailable for good; nothing is retried. Message thread only. */
class AlsaSystemVolume : public SystemVolume
{
public:
    static constexpr const char* defaultControlDevice = "default";
    /** The element names tried, in order. */
    static constexpr const char* elementNames[] = { "Master", "PCM" };

    explicit AlsaSystemVolume (const juce::String& controlDevice = defaultControlDevice);
    ~AlsaSystemVolume() override;

    bool isAvailable() override;
    float getGain() override;
    void setGain (float gain) override;

    /** The element in use; empty until opened or when unavailable. */
    juce::String getElementName() const { return elementName; }

private:
    struct Mixer;

    /** Opens the mixer on first use; false once anything has failed. */
    bool ensureOpen();
    void fail();

    juce::String device;
    juce::String elementName;
    std::unique_ptr<Mixer> mixer;
    bool triedOpening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlsaSystemVolume)
};
