#pragma once

#include <juce_core/juce_core.h>
#include <vector>

namespace KavoAudio
{
/** The tuning of one string instrument, as listed in the string-tuning catalogue. */
class StringTuning
{
public:
    virtual ~StringTuning() = default;

    juce::String name;
    juce::String category;     // e.g. "Orchestral"
    juce::String instrument;   // the instrument patch the string pads play
    std::vector<float> notes;  // MIDI notes, one per string
    std::vector<int> sizes;    // string-kind code per string (picks the string picture)
    std::vector<int> segments; // strings per segment of the pad layout
    juce::StringArray segmentNames;
};
} // namespace KavoAudio
