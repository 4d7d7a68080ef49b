#pragma once

/** The operating system's output volume as the sound-levels panel shows and sets
    it. JUCE's own SystemAudioVolume is not implemented on Linux, so the panel
    talks to this small layer instead; AlsaSystemVolume is the program's, tests
    give a fake. Message thread only. */
class SystemVolume
{
public:
    virtual ~SystemVolume() = default;

    /** False when there is no mixer to control: no card, no suitable element,
        or a card that has gone since. */
    virtual bool isAvailable() = 0;

    /** The volume, 0 (silent) to 1 (full); 1 when unavailable. */
    virtual float getGain() = 0;

    /** Sets the volume (limited to 0..1) on every channel; nothing when unavailable. */
    virtual void setGain (float gain) = 0;
};
