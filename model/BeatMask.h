#pragma once

#include <juce_core/juce_core.h>

/** 64-bit beat masks of the metronome records: bit i stands for beat i (0 is the
    downbeat). Beats from 64 on have no bit: they read as clear and cannot be set,
    so a beat index from a long bar never shifts past the mask. */
namespace BeatMask
{
constexpr juce::uint64 allBeats = ~(juce::uint64)0;

constexpr bool isSet (juce::uint64 mask, int beat) noexcept
{
    return beat >= 0 && beat < 64 && ((mask >> beat) & 1u) != 0;
}

constexpr juce::uint64 withBeat (juce::uint64 mask, int beat, bool on) noexcept
{
    if (beat < 0 || beat >= 64)
        return mask;
    const auto bit = (juce::uint64)1 << beat;
    return on ? (mask | bit) : (mask & ~bit);
}
} // namespace BeatMask
