#pragma once

#include <array>
#include <juce_core/juce_core.h>
#include <memory>

namespace KavoAudio
{
/** A temperament: twelve offsets from equal temperament, in semitones, for the pitch
    classes 0 (the key itself) to 11 above the key. */
class PitchTemperament
{
public:
    static constexpr int numOffsets = 12;
    using Offsets = std::array<float, numOffsets>;

    PitchTemperament() = default;
    PitchTemperament (const juce::String& name, const juce::String& shortName, const Offsets& offsets,
                      int carried = -1);
    virtual ~PitchTemperament() = default;

    PitchTemperament (const PitchTemperament&) = default;
    PitchTemperament& operator= (const PitchTemperament&) = default;

    virtual std::unique_ptr<PitchTemperament> clone() const;

    /** The whole note nearest to `note` (a MIDI note) moved by the offset of its
        pitch class above `key` (a MIDI note or pitch class; only its pitch class
        counts). A note that is not a finite, playable number comes back unchanged.
        audio thread: no locks, no allocation */
    virtual float apply (float note, float key) const noexcept;

    /** The pitch class 0..11 of a whole note above a key, for any sign of either. */
    static int pitchClassAbove (int note, float key) noexcept;

    /** The whole note nearest to a pitch, or false when the pitch is not a finite
        number within the range any caller could mean (far beyond MIDI's 0..127). */
    static bool nearestWholeNote (float note, int& wholeNote) noexcept;

    juce::String name;
    juce::String shortName;
    Offsets offsets{};
    int carried = -1; // kept with the record for its owner; no tuning computation reads it
};
} // namespace KavoAudio
