#include "pages/analysis/PlotDoubleTap.h"

bool PlotDoubleTap::press (juce::uint32 nowMs) noexcept
{
    // Unsigned difference: right across the counter's wrap too.
    const juce::uint32 since = nowMs - lastTapTime;
    if (hasTap && since >= minGapMs && since <= maxGapMs)
    {
        hasTap = false;
        return true;
    }
    hasTap = true;
    lastTapTime = nowMs;
    return false;
}
