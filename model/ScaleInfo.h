#pragma once

#include "model/XmlSerializable.h"

#include <vector>

namespace KavoAudio
{
/** A scale: its texts, its ascending and descending interval lists in cents
    (first entry 0, last the period, normally 1200) and its pitch set.
    XML element "Scale". */
class ScaleInfo : public XmlSerializable
{
public:
    ScaleInfo() = default;

    std::unique_ptr<juce::XmlElement> getState() const override;
    bool setState (const juce::XmlElement& element) override;

    /** Rebuilds the descending list as the mirror of the ascending one (top minus
        each ascending entry, last to first); nothing for fewer than two entries. */
    void computeSymmetricDescending();

    static constexpr const char* elementName = "Scale";

    juce::String name;
    juce::String description;
    juce::String tags;                // the category
    int pitchSet = 0;                 // bit i set: pitch class i in the scale; 0 = none
    std::vector<float> intervals;     // ascending, cents ("Intervals")
    std::vector<float> descIntervals; // descending, cents ("DescIntervals")
    int use_count = 0;                // ascending entries used, minus 1
    int use_desc_count = 0;           // descending entries used, minus 1
    float cents_in_octave = 1200.0f;  // the period; not above 0 means the last ascending value
    bool no_octave = false;
};
} // namespace KavoAudio
