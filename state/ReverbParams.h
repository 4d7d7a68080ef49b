#pragma once

#include "model/XmlSerializable.h"

/** The reverb of the tone generator, kept with the settings as the child element
    "ReverbParams". The send level itself is the separate option reverb_send. */
class ReverbParams : public XmlSerializable
{
public:
    ReverbParams();

    void setToDefaults();

    std::unique_ptr<juce::XmlElement> getState() const override;
    /** False for an element of another name; missing or unreadable values keep theirs. */
    bool setState (const juce::XmlElement& element) override;

    static constexpr const char* elementName = "ReverbParams";

    // Factory values: the table in ReverbParams.cpp.
    bool active{};
    float room_size{}; // 0 to 1
    float damping{};   // 0 to 1
    float width{};     // 0 (mono) to 1
};
