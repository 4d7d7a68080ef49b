#pragma once

#include <array>
#include <juce_core/juce_core.h>

/** The note-name notations. The codes are stored in the settings ("notation_type")
    and used as item ids by the choosers, so they never change. Families share a
    code block: the first code spells with the notation's usual mix of sharps and
    flats, the next two with sharps only and flats only. */
enum NotationType : int
{
    kNotationEnglish = 0,
    kNotationEnglishSharp = 1,
    kNotationEnglishFlat = 2,
    kNotationFixedDo = 3,
    kNotationFixedDoSharp = 4,
    kNotationFixedDoFlat = 5,
    kNotationMoveableDo = 6, // hybrid chromatic syllables: raised 4th, lowered 2nd, 3rd, 6th and 7th
    kNotationMoveableDoAsc = 7,
    kNotationMoveableDoDesc = 8,
    kNotationFrench = 9,
    kNotationFrenchSharp = 10,
    kNotationFrenchFlat = 11,
    kNotationNorthernEuropean = 12,
    kNotationNorthernEuropeanIs = 13,
    kNotationNorthernEuropeanEs = 14,
    kNotationCarnatic = 15,
    kNotationHindustani = 16,
    kNotationJapanese1 = 17,
    kNotationJapanese1Sharp = 18,
    kNotationJapanese1Flat = 19,
    kNotationJapanese2 = 20,
    kNotationJapanese2Sharp = 21,
    kNotationJapanese2Flat = 22,
    kNotationChinese = 23,
    kNumNotationTypes = 24
};

/** How a note name spells its accidental: 0 the notation's own spelling, 1 flats, 2 sharps. */
enum AccidentalOverride : int
{
    kAccidentalsOwn = 0,
    kAccidentalsFlats = 1,
    kAccidentalsSharps = 2
};

/** The notation used wherever a note is named without an explicit notation; kept
    equal to the setting "notation_type" by whoever changes it. Message thread only. */
extern NotationType gNotationType;

/** The default English names of the twelve pitch classes, index 0 = C, spelt the
    way a key signature usually spells them. */
extern const juce::StringArray objNoteNames;

/** One row of the notation table: the display name, the codes that spell the same
    family with sharps and with flats, the text between name and octave number, and
    the names of the pitch classes 0 (the first degree) to 11. All texts are UTF-8. */
struct NotationInfo
{
    const char* displayName;
    int sharpsCode;
    int flatsCode;
    const char* octaveSeparator;
    std::array<const char*, 12> names;

    /** The row of a code; English for a code outside 0..23. */
    static const NotationInfo& forCode (int code) noexcept;

    /** The row that spells the code's family as the override asks. */
    static const NotationInfo& forSpelling (int code, int accidentalOverride) noexcept;

    static bool isValidCode (int code) noexcept { return code >= 0 && code < kNumNotationTypes; }
};
