#pragma once

#include <juce_core/juce_core.h>

/** Tells a double tap of the first touch from single taps: a press 101 to 699 ms
    after the previous one completes a pair, and a completed pair is forgotten,
    so a third press right after it starts a new pair. */
class PlotDoubleTap
{
public:
    static constexpr juce::uint32 minGapMs = 101;
    static constexpr juce::uint32 maxGapMs = 699;

    /** A press at `nowMs` (a millisecond counter); true when it completes a double tap. */
    bool press (juce::uint32 nowMs) noexcept;

private:
    bool hasTap = false;
    juce::uint32 lastTapTime = 0;
};
