#pragma once

#include "model/XmlSerializable.h"

/** One entry of a metronome preset's tempo map. XML element "MetroTempoMapInfo". */
class MetronomeTempoMapInfo : public XmlSerializable
{
public:
    MetronomeTempoMapInfo() = default;

    std::unique_ptr<juce::XmlElement> getState() const override;
    bool setState (const juce::XmlElement& element) override;

    static constexpr const char* elementName = "MetroTempoMapInfo";

    double starting_tempo = 0.0; // BPM at the start of a ramp
    double tempo = 0.0;          // BPM: the tempo, or the end of a ramp
    double tempo_adj = 0.0;      // BPM added per step of a stepped change
    int tempo_style = 1;         // 1 absolute (fixed tempo or ramp), 2 relative (stepped change)
    int transition = 0;          // 0 none, 1 gradual; 5 is played as the engine's own kind 3
    int transition_anchor = 0;   // 1: anchored at the end
    int transition_start = 0;    // beats from the preset's start
    int transition_len = 0;      // beats
    int transition_end_bar = 0;
    int transition_end_beat = 0; // beats from the preset's start
    double beat_unit = 0.0;      // metronome beats per tempo beat; 0: from the meter (eighths 3, sixteenths 2, else 1)
    int beat_unit_note = 0;      // note value of that unit (2, 4, 8, 16); 0: from the meter
};
