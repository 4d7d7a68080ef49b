#include "model/StringPitchTemperament.h"

namespace KavoAudio
{
namespace
{
// A pure fifth (3:2) is 701.955 cents, 0.01955 semitones wider than an equal one.
// Stacking fifths from A4 gives E +1, D -1, G -2 and C -3 such steps; octaves stay pure.
constexpr float pureFifthExcess = 0.0195500865f;

struct OpenString
{
    int note;
    int fifthsFromA;
};

// The open strings of double bass (E1 A1 D2 G2), cello (C2 G2 D3 A3),
// viola (C3 G3 D4 A4) and violin (G3 D4 A4 E5).
constexpr OpenString openStrings[] = {
    { 28, 1 },  { 33, 0 },  { 36, -3 }, { 38, -1 }, { 43, -2 }, { 48, -3 },
    { 50, -1 }, { 55, -2 }, { 57, 0 },  { 62, -1 }, { 69, 0 },  { 76, 1 },
};
} // namespace

std::unique_ptr<PitchTemperament> StringPitchTemperament::clone() const
{
    return std::make_unique<StringPitchTemperament> (*this);
}

float StringPitchTemperament::openStringOffset (int note) noexcept
{
    for (const auto& s : openStrings)
        if (s.note == note)
            return (float)s.fifthsFromA * pureFifthExcess;
    return 0.0f;
}

float StringPitchTemperament::apply (float note, float) const noexcept
{
    int whole = 0;
    if (!nearestWholeNote (note, whole))
        return note;
    return (float)whole + openStringOffset (whole);
}
} // namespace KavoAudio
