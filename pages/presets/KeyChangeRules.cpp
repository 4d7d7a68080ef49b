#include "pages/presets/KeyChangeRules.h"

#include "model/TuningManager.h"

#include <array>

namespace
{
using KavoAudio::KeyChange;

enum class Spelling : signed char
{
    keep,
    flats,
    sharps
};

enum class Mode : signed char
{
    keep,
    major,
    minor
};

// The spelling a key signature takes, by written pitch class: in major, in minor
// when the key was chosen, and in minor when the mode was chosen (which keeps A's
// spelling where a chosen A minor always takes sharps).
struct SpellingRow
{
    Spelling major, minorKeyChosen, minorModeChosen;
};

constexpr std::array<SpellingRow, 12> spellingTable{ {
    { Spelling::keep, Spelling::flats, Spelling::flats },     // C
    { Spelling::sharps, Spelling::keep, Spelling::keep },     // C#/Db
    { Spelling::sharps, Spelling::flats, Spelling::flats },   // D
    { Spelling::flats, Spelling::keep, Spelling::keep },      // Eb
    { Spelling::sharps, Spelling::sharps, Spelling::sharps }, // E
    { Spelling::flats, Spelling::flats, Spelling::flats },    // F
    { Spelling::keep, Spelling::sharps, Spelling::sharps },   // F#/Gb
    { Spelling::sharps, Spelling::flats, Spelling::flats },   // G
    { Spelling::flats, Spelling::keep, Spelling::keep },      // Ab
    { Spelling::sharps, Spelling::sharps, Spelling::keep },   // A
    { Spelling::flats, Spelling::keep, Spelling::keep },      // Bb
    { Spelling::keep, Spelling::sharps, Spelling::sharps },   // B
} };

// The mode a chosen spelling implies, by written pitch class; `spelling` replaces
// the chosen accidentals where a key is never spelt the other way.
struct ModeRule
{
    Mode mode;
    Spelling spelling = Spelling::keep;
};

struct ModeRow
{
    ModeRule flatsChosen, sharpsChosen;
};

constexpr std::array<ModeRow, 12> modeTable{ {
    { { Mode::minor }, { Mode::keep } },                  // C
    { { Mode::minor }, { Mode::keep } },                  // C#/Db
    { { Mode::minor }, { Mode::major } },                 // D
    { { Mode::keep }, { Mode::minor } },                  // D#/Eb
    { { Mode::keep, Spelling::sharps }, { Mode::keep } }, // E
    { { Mode::keep }, { Mode::keep, Spelling::flats } },  // F
    { { Mode::major }, { Mode::keep } },                  // F#/Gb
    { { Mode::minor }, { Mode::major } },                 // G
    { { Mode::keep }, { Mode::minor } },                  // G#/Ab
    { { Mode::keep }, { Mode::major } },                  // A
    { { Mode::keep }, { Mode::minor } },                  // A#/Bb
    { { Mode::major }, { Mode::keep } },                  // B
} };

void apply (Spelling s, KeyChange& k) noexcept
{
    if (s != Spelling::keep)
        k.sharp = s == Spelling::sharps;
}

void apply (Mode m, KeyChange& k) noexcept
{
    if (m != Mode::keep)
        k.minor = m == Mode::minor;
}

bool isPitchClass (int p) noexcept
{
    return p >= 0 && p < 12;
}
} // namespace

namespace KeyChangeRules
{
int writtenPitchClass (int key, int transpose) noexcept
{
    // Keys stored under another transposition may lie more than an octave off.
    return ((key - transpose) % 12 + 12) % 12;
}

KeyChange withKey (KeyChange current, int index, int transpose) noexcept
{
    if (!isPitchClass (index))
        return current;
    const auto& row = spellingTable[(size_t)index];
    apply (current.minor ? row.minorKeyChosen : row.major, current);
    current.key = index + transpose;
    return current;
}

KeyChange withMode (KeyChange current, bool minor, int transpose) noexcept
{
    current.minor = minor;
    if (const int p = current.key - transpose; isPitchClass (p))
    {
        const auto& row = spellingTable[(size_t)p];
        apply (minor ? row.minorModeChosen : row.major, current);
    }
    return current;
}

KeyChange withAccidentals (KeyChange current, bool sharp, int transpose) noexcept
{
    current.sharp = sharp;
    if (const int p = current.key - transpose; isPitchClass (p))
    {
        const auto& row = modeTable[(size_t)p];
        const auto& rule = sharp ? row.sharpsChosen : row.flatsChosen;
        apply (rule.mode, current);
        apply (rule.spelling, current);
    }
    return current;
}

KeyChange withOverride (KeyChange current, int value) noexcept
{
    current.temp_over = value == 0 ? 0 : (value == 1 ? 1 : 2);
    return current;
}

juce::String buttonLabel (const KeyChange& k, int transpose)
{
    auto name = KavoAudio::TuningManager::getNoteNameOnlyCommon (k.key - transpose,
                                                                 k.sharp ? kAccidentalsSharps : kAccidentalsFlats);
    if (k.minor)
        name = name.toLowerCase();
    if (k.temp_over == 1)
        return name + " / " + TRANS ("Equal");
    if (k.temp_over == 2)
        return name + " / " + TRANS ("Alt");
    return name;
}
} // namespace KeyChangeRules
