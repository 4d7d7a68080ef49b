#pragma once

#include "model/DroneSequence.h"

#include <set>
#include <string>
#include <vector>

namespace KavoAudio
{
/** One meter entry of a metronome sequence item: the click pattern of its bars and
    how many bars it lasts.

    Beats count metronome clicks; the tempo counts groups of `beatScale` of them, so
    a beat lasts 60 / (tempo x beatScale) seconds. Beat indices start at 0, the
    downbeat. */
struct MeterMapItem
{
    int subdivisions = 1;         // sub-beats per beat (1: the beat alone)
    int beatsPerBar = 4;          // beats of one bar
    double beatScale = 1.0;       // metronome beats per tempo beat
    double unitScale = 1.0;       // count-in beats per tempo beat (count-ins in eighths take twice as many)
    std::set<int> silentBeats;    // beats that do not click
    std::set<int> silentSubBeats; // sub-beats (0, the beat itself, .. subdivisions - 1) that rest in every beat
    std::set<int> accentBeats;    // beats that start a beat group and click accented
    int noteBase = 4;             // note value of the beat: 2, 4, 8 or 16
    bool tripletGrid = false;     // the bar is a triplet grid laid over plain beats
    int barCount = 1;             // bars the entry lasts
    bool beatsOnly = false;       // a plain count of beats: the entry lasts one bar of beatsPerBar beats
    double barDuration = 1.0;     // length shown for a beats-only entry, in bars

    /** Bars of this entry within its item: one for a beats-only entry, else barCount
        (none when that is not positive). */
    int barsInItem() const noexcept { return beatsOnly ? 1 : (barCount > 0 ? barCount : 0); }

    bool operator== (const MeterMapItem&) const = default;
};

/** One tempo entry of a sequence item, placed in beats from the item's start.

    kinds: 0 a tempo from `startBeat` on (`tempo` when positive, else the tempo in
    force plus `tempoStep`; all zero changes nothing); 1 a gradual change from
    `startTempo` (the tempo in force when 0) to `tempo` over `length` beats, linear in
    beats; 3 keeps the tempo in force; 5 a stepped change: from `startBeat` on, every
    `length` beats the tempo grows by `tempoStep`, starting from `startTempo` (the
    tempo in force when 0) and kept within the item's tempo limits. */
struct TempoMapItem
{
    enum Kind
    {
        fixed = 0,
        gradual = 1,
        hold = 3,
        stepped = 5
    };

    int kind = fixed;
    int startBeat = 0;
    int length = 0;   // beats
    int anchored = 0; // 1: a gradual change ends on the item's last beat
    double startTempo = 0.0;
    double tempo = 0.0;
    double tempoStep = 0.0;

    bool operator== (const TempoMapItem&) const = default;
};

/** One item of the metronome's sequence: a preset in engine form.

    The item plays its meter entries in order; the poly entry of the same index gives
    the polyrhythm layer of those bars (a missing one falls back to the last). The
    tempo entries program the tempo across the item. */
struct MetroState
{
    std::vector<MeterMapItem> meterItems;
    std::vector<MeterMapItem> polyMeterItems;
    std::vector<TempoMapItem> tempoItems;

    // The drone or exercise that plays with the item; read by the drone stepping.
    bool useDrone = false;
    DroneSequence droneSequence;
    std::string droneScaleName;
    bool droneRepeatBar = false;   // the timeline starts again every bar
    double droneLengthBeats = 0.0; // its length in beats
    std::set<int> exerciseMarks;   // bars at which a pass of the exercise starts
    bool useCountInDrone = false;
    DroneSequence countInDroneSequence;

    int totalBars = 1;
    int totalBeats = 4;
    double totalLabelBars = 1.0;
    double startBar = 0.0; // the item's first bar within the sequence, for bar labels

    double timeLimit = 0.0; // seconds between two steps of a stepped change when useTimeLimit
    bool useTimeLimit = false;
    double tempo = 0.0;      // BPM the item starts at; 0 keeps the tempo in force
    double tempoRatio = 1.0; // the item's master tempo scale

    int barSilenceMode = 0; // 0 off, 1 fixed counts, 2 counts drawn between the minima and the maxima
    int barSilenceAudibleBars = 1;
    int barSilenceSilentBars = 1;
    int barSilenceAudibleBarsMin = 1;
    int barSilenceSilentBarsMin = 1;
    bool randomBeatSilence = false;
    float randomBeatSilenceRatio = 0.5f; // chance that a beat is silenced, 0..1
    bool neverSilenceDownbeat = false;

    bool stopOnTempoLimit = false; // a stepped change that would leave the limits ends the run
    double minTempoLimit = 1.0;
    double maxTempoLimit = 10000.0;

    float beatVolume = 1.0f; // linear gains
    float voiceVolume = 1.0f;
    float droneVolume = 1.0f;

    float polyBeatMix = 0.5f; // 0 layer A only .. 1 layer B only
    float polySubdivMix = 0.5f;
    bool usePolybeat = false;
    bool usePolysubdiv = false;

    // Count-in before the item and the counting voice while it plays, as count
    // descriptors (see MetroCountDescriptor).
    std::vector<int> countInList;
    std::vector<int> rawCountInList; // the same with every beat clicking and voiced
    int countInKind = 0;             // 0 bars, 1 beats, 2 eighths
    int countInBeats = 4;
    int countInBars = 1;
    int countInEighths = 8;
    std::vector<int> voiceCountList;
    bool useVoice = false;

    /** Bars the item plays before the sequence moves on (at least one). */
    int barsToPlay() const noexcept;

    /** The meter entry in force in bar `bar` (from 0) of the item; the last one past
        the end. Null for an item without entries. */
    const MeterMapItem* meterForBar (int bar, int* entryIndex = nullptr) const noexcept;
    /** The poly entry belonging to meter entry `entryIndex`; null when there is none. */
    const MeterMapItem* polyMeterForEntry (int entryIndex) const noexcept;
};
} // namespace KavoAudio
