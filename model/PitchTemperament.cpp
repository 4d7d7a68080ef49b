#include "model/PitchTemperament.h"

#include <cmath>

namespace KavoAudio
{
namespace
{
// Far outside any MIDI note, yet small enough that the int conversion below is exact.
constexpr float largestMeaningfulNote = 100000.0f;
} // namespace

PitchTemperament::PitchTemperament (const juce::String& n, const juce::String& s, const Offsets& o, int c)
    : name (n)
    , shortName (s)
    , offsets (o)
    , carried (c)
{
}

std::unique_ptr<PitchTemperament> PitchTemperament::clone() const
{
    return std::make_unique<PitchTemperament> (*this);
}

bool PitchTemperament::nearestWholeNote (float note, int& wholeNote) noexcept
{
    if (!std::isfinite (note) || std::abs (note) > largestMeaningfulNote)
        return false;
    wholeNote = (int)std::floor (note + 0.5f);
    return true;
}

int PitchTemperament::pitchClassAbove (int note, float key) noexcept
{
    // Only the key's pitch class matters; reducing it first keeps the rounding exact
    // for any key the caller passes.
    const auto keyClass = std::isfinite (key) ? (int)std::floor (std::fmod (key, 12.0f) + 0.5f) : 0;
    return (((note - keyClass) % 12) + 12) % 12;
}

float PitchTemperament::apply (float note, float key) const noexcept
{
    int whole = 0;
    if (!nearestWholeNote (note, whole))
        return note;
    return (float)whole + offsets[(size_t)pitchClassAbove (whole, key)];
}
} // namespace KavoAudio
