#pragma once

#include <juce_core/juce_core.h>

/** Bounds the preset readers apply to what a file may hold, so that a damaged or
    hostile file loads as far as it is sensible and never yields a record that
    overflows a count or grows without end. Values beyond a bound are clamped (and
    counted by an open ValueTally); children beyond a count are ignored. The size and nesting of the files
    themselves are bounded where they are read (OutsideText). */
namespace RecordLimits
{
constexpr int maxCode = 9999;            // meter, subdivision and note-length codes have three digits
constexpr int maxVoiceElement = 999;     // spoken elements: 0, 1-20 and 500-512 are used
constexpr int maxPresetsPerGroup = 4096; // metronome presets of a group, exercises of a collection
constexpr int maxMapEntries = 1024;      // tempo, meter and poly-meter entries of one preset
constexpr int maxListEntries = 1024;     // int lists: voice elements, note lengths, partials, drone intervals
constexpr int maxSampleSets = 256;       // names in the random sample-set pool
constexpr int maxBarCount = 100000;      // bars of one meter entry
constexpr int maxTopCount = 16384;       // beats of a beats-only bar: the preset editor's counts reach it
constexpr int maxCountInLength = 64;     // count-in bars, beats or eighths: one mask bit per counted beat
constexpr int maxRepeats = 1024;         // note repeats, transposition repeats and count limits
constexpr int maxOctaves = 16;           // exercise range and transposition octave limits
constexpr int maxDegreeOctaves = 64;     // octaves the start-degree shift of an exercise covers
constexpr float maxRestBeats = 1024.0f;  // rest added after an exercise
// The tempos the program plays and lets the user enter on its keypad, BPM. A
// preset's tempo of 0 means it has none (the current tempo stays), so readers keep
// a 0 there and bring any other value into this range.
constexpr double minTempo = 10.0;
constexpr double maxTempo = 1000.0;
constexpr double maxSeconds = 864000.0; // ten days: time limits
// What the metronome assistant lets the user enter, read back as entered: the
// tempo bounds of a stepped change (the engine still clamps the tempos it plays)
// and a run's time limit of up to 999 h 999 m 999 s.
constexpr double maxTempoBound = 1000000.0;                             // BPM
constexpr double maxOverallTimeLimit = 999.0 * 3600 + 999.0 * 60 + 999; // seconds
} // namespace RecordLimits
