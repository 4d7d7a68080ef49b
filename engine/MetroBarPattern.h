#pragma once

#include "engine/MetroState.h"

#include <bitset>

namespace KavoAudio
{
/** The click pattern of one bar in a fixed-size form the audio thread can copy and
    keep without allocating: what a MeterMapItem says, with its sets as bit sets
    and its numbers brought into the ranges the renderer handles.

    audio thread: no locks, no allocation (every member) */
struct MetroBarPattern
{
    static constexpr int maxBeats = 256;
    static constexpr int maxSubdivisions = 64;
    static constexpr double minBeatScale = 1.0 / 16.0, maxBeatScale = 16.0;

    int beatsPerBar = 4;
    int subdivisions = 1;
    double beatScale = 1.0;
    double unitScale = 1.0;
    int noteBase = 4;
    bool tripletGrid = false;
    std::bitset<maxBeats> silentBeats;
    std::bitset<maxBeats> accentBeats;
    std::bitset<maxSubdivisions> silentSubBeats;

    void setFrom (const MeterMapItem& item) noexcept;

    bool isSilent (int beat) const noexcept { return beat >= 0 && beat < maxBeats && silentBeats.test ((size_t)beat); }
    bool isAccent (int beat) const noexcept { return beat >= 0 && beat < maxBeats && accentBeats.test ((size_t)beat); }
    bool isSilentSubBeat (int sub) const noexcept
    {
        return sub >= 0 && sub < maxSubdivisions && silentSubBeats.test ((size_t)sub);
    }
};
} // namespace KavoAudio
