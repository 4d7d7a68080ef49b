#pragma once

#include "model/BeatMask.h"
#include "model/XmlSerializable.h"

#include <vector>

/** One entry of a metronome preset's meter map (or of its polyrhythm meter map):
    a meter and subdivision that last `barcount` bars. XML element
    "MetroMeterMapInfo", or "MetroPolyMeterMapInfo" in the poly-meter map. */
class MetronomeMeterMapInfo : public XmlSerializable
{
public:
    MetronomeMeterMapInfo() = default;

    std::unique_ptr<juce::XmlElement> getState() const override { return getStateAs (elementName); }
    std::unique_ptr<juce::XmlElement> getStateAs (const char* tag) const;

    /** Reads a "MetroMeterMapInfo" or a "MetroPolyMeterMapInfo" element. */
    bool setState (const juce::XmlElement& element) override;

    /** Beats per bar: `topcount` for a beats-only entry, else the meter code's
        (at least 1, so callers can divide by it). */
    int getBeatsPerBar() const noexcept;

    static constexpr const char* elementName = "MetroMeterMapInfo";
    static constexpr const char* polyElementName = "MetroPolyMeterMapInfo";

    int meter = 203;                              // meter code; 0: a custom meter of topcount / notebase
    int subdiv = 104;                             // subdivision code
    juce::uint64 beatmask64 = BeatMask::allBeats; // beats that click
    juce::uint64 accentmask64 = 1;                // beats that click accented
    juce::uint64 voicemask64 = 0;                 // beats the counting voice speaks
    juce::uint64 voiceaccentmask = 0;             // beats the voice speaks accented
    int barcount = 1;                             // bars the entry lasts
    int topcount = 4;                             // beats of a beats-only or custom bar
    int notebase = 4;                             // note value of the beat: 2, 4, 8, 16
    bool beatsonly = false;                       // the duration counts topcount beats, not bars
    double beatscale = 0.0;                       // metronome beats per tempo beat; 0: the family's default
    double bardur = 1.0;                          // length in bars shown for a beats-only entry
    std::vector<int> VoiceElements;               // per beat: 0 its number, 1-20 that number, 500-512 a word

    // Run-time only, not stored: asks the controller's conversion to write the
    // meter's default accents back into accentmask64.
    bool applyDefaultMasks = false;
};
