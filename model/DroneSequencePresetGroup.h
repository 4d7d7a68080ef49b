#pragma once

#include "model/DroneSequencePreset.h"

#include <vector>

/** An exercise collection: a named list of exercises. XML element
    "DroneSequencePresetGroup"; an exported ".mvxexgroup" file holds one. */
class DroneSequencePresetGroup : public XmlSerializable
{
public:
    DroneSequencePresetGroup() = default;

    /** The collection's attributes and one "DroneSequencePreset" child per exercise. */
    std::unique_ptr<juce::XmlElement> getState() const override;

    /** Reads a collection; `currentPresetIndex` becomes -1. False (and nothing
        changed) for another element. */
    bool setState (const juce::XmlElement& element) override;

    /** Reads an exported ".mvxexgroup" file (absolute path). */
    bool load (const juce::String& path);

    /** Inserts a copy before `index` and returns `index` when it lies within the
        list; otherwise appends and returns the new last index. */
    int insertPreset (int index, const DroneSequencePreset& preset);

    /** Erases the exercise at `index`; nothing when out of range.
        `currentPresetIndex` is left as it is. */
    void removePreset (int index);

    int getNumPresets() const noexcept { return (int)presets.size(); }

    /** The exercise at `index`, or `defaultPreset` when the index is out of range. */
    DroneSequencePreset& getPreset (int index) noexcept;
    const DroneSequencePreset& getPreset (int index) const noexcept;

    static constexpr const char* elementName = "DroneSequencePresetGroup";

    juce::String name;
    juce::String group_id;  // identifies the collection; copied with it, never shown
    juce::String origin_id; // the collection it was copied or imported from
    std::vector<DroneSequencePreset> presets;
    DroneSequencePreset defaultPreset;

    // Run-time only, not stored: the current exercise; -1 none.
    int currentPresetIndex = -1;
};
