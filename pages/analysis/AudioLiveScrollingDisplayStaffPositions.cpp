#include "model/NotationType.h"
#include "pages/analysis/AudioLiveScrollingDisplay.h"

#include <array>
#include <cmath>
#include <span>

// Where a note sits on the staff. A staff position counts diatonic steps (a line
// or a space each) above a clef's lowest placed note. A black key takes the
// position of the natural it is spelt from: a sharp shares the natural below, a
// flat the natural above. So the spelling decides the position, and it follows
// the notation: notations written with sharps place black keys as sharps, their
// flat counterparts as flats, all others as D flat, E flat, F sharp, A flat and
// B flat.
//
// Below its range a clef draws notes an octave higher, above it two octaves
// lower, as an octave-transposition sign would; past those, a note has no place.

namespace
{
enum class Spelling
{
    standard,
    sharps,
    flats
};

enum Accidental : int
{
    natural = 0,
    flat = 1,
    sharp = 2
};

struct StaffStep
{
    int position;   // diatonic steps above the clef's lowest placed note
    int accidental; // natural, flat or sharp
};

struct ClefParameters
{
    int base;          // lowest placed note, spelt as the default and flat tables spell it
    int sharpBase;     // the same with sharps
    int offset;        // steps from the bottom of the drawn range to position 0
    int divisor;       // steps over the whole drawn range
    int lowerShiftTo;  // notes below this are drawn an octave higher
    int upperShiftAt;  // notes from this on are drawn two octaves lower
    int highest;       // notes above this have no position
    std::size_t steps; // table entries above the base
};

constexpr int lowerShift = -12, upperShift = 24;
constexpr int highestNote = 108;
constexpr std::size_t grandSteps = 72, clefSteps = 50;

// By clef: grand staff, treble, bass, alto, tenor. Each range puts its centre
// line half way up: middle C between the staves, B4, D3, middle C and A3.
constexpr std::array<ClefParameters, AudioLiveScrollingDisplay::numClefs> clefParameters{ {
    { 25, 26, 1, 42, 25, 96, highestNote, grandSteps },
    { 47, 47, 1, 30, 47, 96, highestNote, clefSteps },
    { 25, 26, 1, 30, 25, 74, 88, clefSteps },
    { 35, 35, 0, 30, 35, 96, highestNote, clefSteps },
    // The tenor clef's lower range (from 23) ends at 30 and its own begins at
    // 35: notes 31 to 34 have no place.
    { 35, 35, 2, 30, 31, 96, highestNote, clefSteps },
} };

/** Letter of a natural pitch class (C = 0 .. B = 6), or -1 for a black key. */
constexpr int letterOf (int pitchClass) noexcept
{
    constexpr std::array<int, 12> letters{ 0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6 };
    return letters[(std::size_t)pitchClass];
}

/** How a spelling writes a black key. */
constexpr Accidental accidentalOf (int pitchClass, Spelling spelling) noexcept
{
    if (letterOf (pitchClass) >= 0)
        return natural;
    if (spelling != Spelling::standard)
        return spelling == Spelling::sharps ? sharp : flat;
    return pitchClass == 6 ? sharp : flat; // F sharp; D, E, A and B flat
}

/** Diatonic steps from C of octave -1 to the natural a note is spelt from. */
constexpr int diatonicNumber (int note, Spelling spelling) noexcept
{
    const int pitchClass = note % 12;
    const auto accidental = accidentalOf (pitchClass, spelling);
    const int natural = accidental == sharp ? pitchClass - 1 : accidental == flat ? pitchClass + 1 : pitchClass;
    return note / 12 * 7 + letterOf (natural);
}

template <std::size_t Size>
constexpr std::array<StaffStep, Size> stepsAbove (int base, Spelling spelling) noexcept
{
    std::array<StaffStep, Size> steps{};
    const int first = diatonicNumber (base, spelling);
    for (std::size_t i = 0; i < Size; ++i)
    {
        const int note = base + (int)i;
        steps[i] = { diatonicNumber (note, spelling) - first, accidentalOf (note % 12, spelling) };
    }
    return steps;
}

/** A clef's three tables: default, sharp and flat spelling. */
template <std::size_t Size>
struct SpelledSteps
{
    std::array<StaffStep, Size> standard, sharps, flats;

    constexpr explicit SpelledSteps (const ClefParameters& p) noexcept
        : standard (stepsAbove<Size> (p.base, Spelling::standard))
        , sharps (stepsAbove<Size> (p.sharpBase, Spelling::sharps))
        , flats (stepsAbove<Size> (p.base, Spelling::flats))
    {
    }

    std::span<const StaffStep> operator[] (Spelling s) const noexcept
    {
        return s == Spelling::sharps  ? std::span<const StaffStep> (sharps)
               : s == Spelling::flats ? std::span<const StaffStep> (flats)
                                      : std::span<const StaffStep> (standard);
    }
};

constexpr SpelledSteps<grandSteps> grandTables (clefParameters[0]);
constexpr SpelledSteps<clefSteps> trebleTables (clefParameters[1]);
constexpr SpelledSteps<clefSteps> bassTables (clefParameters[2]);
constexpr SpelledSteps<clefSteps> altoTables (clefParameters[3]);
constexpr SpelledSteps<clefSteps> tenorTables (clefParameters[4]);

static_assert (grandTables.standard[35].position == 20, "middle C on the grand staff's centre line");
static_assert (grandTables.sharps[35].position == 20 && grandTables.sharps[35].accidental == sharp,
               "with sharps C sharp 4 shares C4's place");

std::span<const StaffStep> tableFor (int clef, Spelling spelling) noexcept
{
    switch (clef)
    {
    case 0:
        return grandTables[spelling];
    case 1:
        return trebleTables[spelling];
    case 2:
        return bassTables[spelling];
    case 3:
        return altoTables[spelling];
    default:
        return tenorTables[spelling];
    }
}

Spelling spellingOf (int notation) noexcept
{
    switch (notation)
    {
    case kNotationEnglishSharp:
    case kNotationFixedDoSharp:
    case kNotationFrenchSharp:
    case kNotationJapanese1Sharp:
    case kNotationJapanese2Sharp:
        return Spelling::sharps;
    case kNotationEnglishFlat:
    case kNotationFixedDoFlat:
    case kNotationFrenchFlat:
    case kNotationJapanese1Flat:
    case kNotationJapanese2Flat:
        return Spelling::flats;
    default:
        return Spelling::standard;
    }
}
} // namespace

float AudioLiveScrollingDisplay::staffOffsetForNote (float note, int clef, int* accidental, int* octaveShift)
{
    if (accidental != nullptr)
        *accidental = natural;
    if (octaveShift != nullptr)
        *octaveShift = 0;
    // Far outside the keyboard (or not a number) there is nothing to round.
    if (!(std::abs (note) < 1000.0f) || clef < 0 || clef >= numClefs)
        return -1.0f;

    const int n = juce::roundToInt (note);
    const auto& clefInfo = clefParameters[(std::size_t)clef];
    const auto spelling = spellingOf (gNotationType);
    int base = spelling == Spelling::sharps ? clefInfo.sharpBase : clefInfo.base;
    int shift = 0;
    if (n < clefInfo.lowerShiftTo)
    {
        base += lowerShift;
        shift = 1;
    }
    else if (n >= clefInfo.upperShiftAt)
    {
        base += upperShift;
        shift = 2;
    }
    if (octaveShift != nullptr)
        *octaveShift = shift;

    const int i = n - base;
    if (i < 0 || n > clefInfo.highest || (std::size_t)i >= clefInfo.steps)
        return -1.0f;
    const auto step = tableFor (clef, spelling)[(std::size_t)i];
    if (accidental != nullptr)
        *accidental = step.accidental;
    return (float)(clefInfo.offset + step.position) / (float)clefInfo.divisor;
}
