#pragma once

#include "model/DroneSequencePreset.h"
#include "model/MetroPresetEditMode.h"
#include "model/MetronomeMeterMapInfo.h"
#include "model/MetronomeTempoMapInfo.h"
#include "model/XmlSerializable.h"

#include <vector>

/** One metronome preset: its tempo map, meter map and polyrhythm meter map, the
    mix, limit and silencing settings, and two drone presets (the main drone, which
    is the exercise of an assistant preset, and the count-in drone). XML element
    "MetroPreset". Fields carry the names of their XML attributes.

    Every map holds at least one entry: a reader that finds none keeps the default
    entry, so callers may always use the first. */
class MetronomePreset : public XmlSerializable
{
public:
    /** The same as MetronomePreset (203, 104): 4/4 with quarter-note clicks. */
    MetronomePreset();

    /** A preset with one tempo entry, one meter entry of the given codes and one
        polyrhythm entry. */
    MetronomePreset (int meterCode, int subdivCode);

    std::unique_ptr<juce::XmlElement> getState() const override;

    /** Reads a "MetroPreset" element; what is missing takes the defaults of
        MetronomePreset (203, 104). The totals are recomputed. False (and nothing
        changed) for another element. */
    bool setState (const juce::XmlElement& element) override;

    /** Beats per bar of the meter entry in force at `beat` (counted from the
        preset's start); the last entry's beyond the map; 4 for an empty map. */
    int getBeatsPerBarAtBeat (int beat) const;

    /** Sums the meter map into totalBars, totalBeats and totalLabelBars. */
    void recomputeTotalBarBeatCount();

    /** Places the first tempo entry's transition after its first meter entry
        changed: a stepped change has none; a ramp covers the first entry's bars, or,
        with `usetimelimit`, as many bars as the ramp needs to fill `timelimit`
        seconds (those bars become the entry's bar count). Then the totals. */
    void recomputeForAutomation();

    /** Places each gradual tempo transition no earlier than one beat after the
        previous entry's end (the first no earlier than beat 0), with its length
        from its start to its end beat; a non-gradual entry gets no length. */
    void recomputeTempoMapStartBeats();

    /** Multiplies the tempos of absolute entries, and the step of relative ones.
        A factor that is not a positive number changes nothing. */
    void scaleAllTemposBy (double factor);

    static constexpr const char* elementName = "MetroPreset";

    juce::String name;
    bool usetempo = false;   // the tempo map applies (automatic tempo change)
    bool issubset = false;   // part of the previous preset's set: keeps its number and start bar
    bool usemetbeats = true; // the meter's own beats sound
    double tempo_adjust_ratio = 1.0;
    bool usevoice = false;    // the counting voice speaks the entries' voice masks
    float beat_volume = 1.0f; // linear gains, 0 silent
    float voice_volume = 1.0f;
    float drone_volume = 1.0f;

    bool usedrone = false;       // the main drone plays
    bool sustaindrone = true;    // its notes are held for the whole preset
    bool dronerepeatbar = false; // it starts again every bar
    int dronebeatlen = 1;        // beats of each drone note when not held
    bool usecountindrone = false;
    bool usemaindroneforcountin = true;
    bool sustaincountindrone = true;
    int dronecountinbeatlen = 1;

    bool overrideDuration = false;    // the preset's time limit is on
    bool useOverallTimeLimit = false; // the limit is a duration, else a bar count
    double overallTimeLimit = 60.0;   // seconds
    int overallBarLimit = 16;
    bool usetimelimit = false;  // a ramp's or step's length is a time instead of bars
    double timelimit = 0.0;     // seconds
    double minTempoLimit = 1.0; // BPM bounds of a stepped change
    double maxTempoLimit = 10000.0;
    bool stop_on_tempo_limit = false;

    bool bar_silence_enabled = false;
    int bar_silence_mode = 1; // 1 fixed counts, 2 random counts
    int bar_silence_audible_bars = 1;
    int bar_silence_silent_bars = 1;
    int bar_silence_audible_bars_min = 1;
    int bar_silence_silent_bars_min = 1;
    bool random_beat_silence = false;
    float random_beat_silence_ratio = 0.5f; // chance that a beat is silenced, 0..1
    bool never_silence_downbeat = false;

    bool usePolybeat = false;
    bool usePolysubdiv = false;
    float poly_beat_mix = 0.5f; // 0 layer A .. 1 layer B
    float poly_subdiv_mix = 0.5f;
    int poly_beat_mixmod = -1; // -1 both layers by the mix, 0 layer A only, 1 layer B only
    int poly_subdiv_mixmod = -1;

    std::vector<MetronomeTempoMapInfo> tempoMap;
    std::vector<MetronomeMeterMapInfo> meterMap;
    std::vector<MetronomeMeterMapInfo> polyMeterMap;

    DroneSequencePreset droneSequencePreset;        // the main drone (the first "DroneSequencePreset" child)
    DroneSequencePreset countInDroneSequencePreset; // the count-in drone (the second)

    // Run-time only, not stored. The numbering is kept by the group
    // (MetronomePresetGroup::recomputeBarNumbers), the totals by recomputeTotalBarBeatCount.
    MetroPresetEditMode editMode = metroPresetEditNormal;
    double startBar = 0.0;       // the bar of the group at which the preset starts
    int presetNumber = 0;        // the preset's number within its group, from 1
    int presetSubIndex = 0;      // its place within a set of subset presets, from 1
    int totalBars = 1;           // sum of the entries' bar counts
    int totalBeats = 4;          // beats of the whole preset
    double totalLabelBars = 1.0; // its length in bars for numbering (a beats-only entry counts its bardur)
};
