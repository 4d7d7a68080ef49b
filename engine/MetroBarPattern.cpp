/*
 * Brings a MeterMapItem into the fixed-size pattern, clamping its counts and scales and turning
 * its index sets into bit sets.
 */
#include "engine/MetroBarPattern.h"

#include <algorithm>
#include <cmath>

namespace KavoAudio
{
namespace
{
double clampScale (double value, double fallback) noexcept
{
    if (!std::isfinite (value) || value <= 0.0)
        return fallback;
    return std::clamp (value, MetroBarPattern::minBeatScale, MetroBarPattern::maxBeatScale);
}

template <size_t N>
void fill (std::bitset<N>& bits, const std::set<int>& indices) noexcept
{
    bits.reset();
    for (int i : indices)
    {
        if (i < 0)
            continue;
        // A std::set iterates in ascending order, so every later index is too large as well.
        if (i >= (int)N)
            break;
        bits.set ((size_t)i);
    }
}
} // namespace

void MetroBarPattern::setFrom (const MeterMapItem& item) noexcept
{
    beatsPerBar = std::clamp (item.beatsPerBar, 1, maxBeats);
    subdivisions = std::clamp (item.subdivisions, 1, maxSubdivisions);
    beatScale = clampScale (item.beatScale, 1.0);
    // Needs beatScale already clamped: a beatScale of 20 with a unitScale of 0 gives 16 for both.
    unitScale = clampScale (item.unitScale, beatScale);
    noteBase = item.noteBase;
    tripletGrid = item.tripletGrid;
    fill (silentBeats, item.silentBeats);
    fill (accentBeats, item.accentBeats);
    fill (silentSubBeats, item.silentSubBeats);
}
} // namespace KavoAudio
