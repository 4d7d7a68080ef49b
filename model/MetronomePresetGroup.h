#pragma once

#include "model/MetronomeCountIn.h"
#include "model/MetronomePreset.h"

#include <vector>

/** A named, ordered group of metronome presets with its count-in and sound
    options. XML element "MetroPresetGroup"; this element is the whole content of
    an exported ".mvxmetgroup" file. Fields carry the names of their XML attributes.
    Copying copies everything, the run-time fields included. */
class MetronomePresetGroup : public XmlSerializable
{
public:
    MetronomePresetGroup();

    /** The group options, the random sample sets, the count-in and one "MetroPreset"
        child per preset. */
    std::unique_ptr<juce::XmlElement> getState() const override;

    /** Reads a group (what is missing takes the defaults of a new group), then
        renumbers it; the run-time fields return to those of a new group.
        False (and nothing changed) for another element. */
    bool setState (const juce::XmlElement& element) override;

    /** Reads an exported ".mvxmetgroup" file (absolute path); false when it does
        not parse or holds no "MetroPresetGroup" element. */
    bool load (const juce::String& path);

    /** Inserts a copy at `index` (appends when `index` is negative or past the
        end), renumbers, and returns the index at which the copy stands. */
    int insertPreset (int index, const MetronomePreset& preset);

    /** Erases the preset at `index` and renumbers; nothing when out of range. */
    void removePreset (int index);

    /** Numbers the presets in order and gives each its start bar: a preset that is
        not a subset starts a new number (sub-index 1) at the running bar total
        (from 1), which then grows by its length in bars; a subset preset keeps the
        number and start bar of the preset before it and takes the next sub-index. */
    void recomputeBarNumbers();

    int getNumPresets() const noexcept { return (int)presets.size(); }

    /** The preset at `index`, or `defaultPreset` when the index is out of range. */
    MetronomePreset& getPreset (int index) noexcept;
    const MetronomePreset& getPreset (int index) const noexcept;

    static constexpr const char* elementName = "MetroPresetGroup";

    juce::String name;
    std::vector<MetronomePreset> presets;
    MetronomePreset defaultPreset{ 203, 104 };
    MetronomeCountIn countIn;

    bool do_countin = false;
    int countin_type = 1;             // 1 start, 2 each preset, 3 each bar, 4 range start, 5 count-in only
    float metro_countin_level = 0.0f; // count-in voice level, dB
    bool metro_use_count = false;     // the voice counts the beats while playing
    int metro_count_unit = 0;         // counting of /8 meters: 0 auto, 1 beats, 2 eighths
    bool metro_count_only = false;    // the voice counts without the clicks
    float metro_count_level = 0.0f;   // counting voice level, dB
    bool loop_presets = true;
    bool eighth_equals_eighth = true; // a meter change keeps the eighth note's speed
    bool accent_allowed = true;
    juce::String samplesetName;         // the main click sound
    juce::String polySamplesetName;     // the polyrhythm voice's sound
    juce::StringArray randomSamplesets; // the pool random sound draws from, in order
    bool random_sound = false;
    bool random_sound_everybar = false; // false: a new sound every beat
    bool random_sound_in_order = false; // false: drawn at random
    bool poly_random_sound = false;
    bool subdiv_beat_sound = false; // sub-beats use the beat sound
    bool secondary_accent_primary = false;
    bool drone_enabled = true;

    // Run-time only, not stored.
    int rangeStart = -1; // first preset of the selected range; -1 unset
    int rangeEnd = -1;   // last preset of the range; -1 unset (with a start: open to the last preset)
    int currentPresetIndex = 0;
};
