/*
 * Finds how long an item runs and which meter entry rules a bar by walking the entry list, and
 * pairs that entry with its polyrhythm by index.
 */
#include "engine/MetroState.h"

#include <algorithm>

namespace KavoAudio
{
int MetroState::barsToPlay() const noexcept
{
    long long bars = 0;
    for (auto& m : meterItems)
        bars += m.barsInItem();
    if (bars < 1)
        return 1;
    // The sum is kept in 64 bits and capped before the cast, so huge bar counts cannot overflow
    // the int.
    return bars > 1000000 ? 1000000 : (int)bars;
}

const MeterMapItem* MetroState::meterForBar (int bar, int* entryIndex) const noexcept
{
    if (meterItems.empty())
        return nullptr;

    long long start = 0;
    int last = -1;
    for (size_t i = 0; i < meterItems.size(); ++i)
    {
        const int bars = meterItems[i].barsInItem();
        if (bars <= 0)
            continue;
        last = (int)i;
        // With entries of 2 and 3 bars, bar 2 stops at entry 1 (2 < 5), and bar 9 keeps it too.
        if (bar < start + bars)
            break;
        start += bars;
    }
    // An item whose every entry lasts no bars still plays its first entry.
    if (last < 0)
        last = 0;
    if (entryIndex != nullptr)
        *entryIndex = last;
    return &meterItems[(size_t)last];
}

const MeterMapItem* MetroState::polyMeterForEntry (int entryIndex) const noexcept
{
    if (entryIndex < 0 || polyMeterItems.empty())
        return nullptr;
    return &polyMeterItems[(size_t)std::min<int> (entryIndex, (int)polyMeterItems.size() - 1)];
}
} // namespace KavoAudio
