#pragma once

#include "model/BeatMask.h"
#include "model/XmlSerializable.h"

#include <vector>

/** The count-in of a metronome preset group. XML element "MetroCountIn". */
class MetronomeCountIn : public XmlSerializable
{
public:
    MetronomeCountIn() = default;

    std::unique_ptr<juce::XmlElement> getState() const override;
    bool setState (const juce::XmlElement& element) override;

    static constexpr const char* elementName = "MetroCountIn";

    int unit = 0; // 0 bars, 1 beats, 2 eighths
    int beatcount = 4;
    int barcount = 1;
    int eighthcount = 8;
    juce::uint64 beatmask64 = BeatMask::allBeats;  // counted beats that click
    juce::uint64 accentmask = 1;                   // counted beats that click accented
    juce::uint64 voicemask64 = BeatMask::allBeats; // counted beats the voice speaks
    juce::uint64 voiceaccentmask = 0;              // counted beats the voice speaks accented
    bool use_subdiv = false;                       // sub-eighth clicks during the count-in
    bool allow_accent = true;                      // voice accents
    bool use_barcount = false;                     // speak the bar number on each downbeat
    bool force_beat_quarter = false;               // count eighth meters in quarter beats
    juce::String sampleset_name = "Female";        // the counting voice; empty also means "Female"
    juce::String word_sampleset_name = "WordsFemale";
    std::vector<int> VoiceElements; // per counted beat: 0 its number, 1-20 that number, 500-512 a word
};
