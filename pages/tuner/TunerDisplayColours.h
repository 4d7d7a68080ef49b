#pragma once

#include <array>
#include <juce_graphics/juce_graphics.h>

/** The colour rules shared by the tuner displays.

    An offset is green while its display ratio is at most 0.25; beyond that it
    runs from orange to red on the flat side (a zero offset counts as flat) and
    from pink to magenta on the sharp side, reaching the far colour at ratio 1.
    A note start takes the colour of its timbre, lightened. */
class TunerDisplayColours
{
public:
    /** Red, green, blue and alpha, each 0 to 1. */
    using Rgba = std::array<float, 4>;

    /** Ratios up to this are drawn green. */
    static constexpr float greenRatio = 0.25f;

    /** The offset colour for a display ratio and the offset's sign; alpha is left as given. */
    static void setOffsetColour (Rgba& rgba, float ratio, float cents) noexcept;

    /** The note-start colour: the timbre's colour against the limit with each of red,
        green and blue raised by 0.2 (at most 1), opaque. */
    static Rgba onsetColour (float timbre, float timbreLimit) noexcept;

    /** The timbre's colour against the limit, opaque. */
    static juce::Colour timbreColour (float timbre, float timbreLimit) noexcept;

    /** Packs the components, each clamped to 0..1. */
    static juce::Colour pack (const Rgba& rgba) noexcept;

    /** The display skips its work when the ratio is unchanged and the offset stays on
        the same side (a product of the two offsets that is not negative). */
    static bool sameDisplay (float oldRatio, float oldCents, float newRatio, float newCents) noexcept
    {
        return newRatio == oldRatio && !(oldCents * newCents < 0.0f);
    }
};
