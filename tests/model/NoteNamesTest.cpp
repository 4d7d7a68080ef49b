/*
 * Checks the text TuningManager gives for notes, accidentals, shrutis and notations. Some calls
 * take the notation as an argument. Others read the global gNotationType, which ScopedNotation
 * swaps for the length of a block. Expected names with signs or non-Latin letters are kept as
 * UTF-8 bytes and go through utf8() before they are compared. Note numbers below 0 are used
 * throughout, because octave and pitch class must round downwards there too.
 */
#include "model/TuningManager.h"

#include <gtest/gtest.h>

using KavoAudio::TuningManager;

namespace
{
// The expected names hold multi-byte characters, while juce::String's plain const char*
// constructor is meant for ASCII, so the bytes have to be decoded explicitly.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** Sets gNotationType for one test and puts the old value back. */
struct ScopedNotation
{
    // The initialiser list copies the old global before the body overwrites it. Objects in nested
    // blocks therefore unwind in reverse order, each restoring what it found.
    explicit ScopedNotation (NotationType n)
        : saved (gNotationType)
    {
        gNotationType = n;
    }
    ~ScopedNotation() { gNotationType = saved; }
    NotationType saved;
};

// One row per notation code, with the results of four calls. In row 12, note 61 is "Des4", note 70
// is "B", note -1 is "H-2" and note 66 is "Fis".
struct NotationCase
{
    int notation;
    const char* cSharp4;     // note 61 with octave
    const char* bFlat;       // note 70 without octave
    // Octaves round down: -1 lies in the twelve notes below note 0, whose octave is -1, so it gets
    // -2. Division that truncates towards zero would give -1. In "Ni3--2" the first hyphen
    // separates name and octave, and the second is the minus sign.
    const char* belowZero;   // note -1, the B just below C-1
    // Only a separate sign is dropped. F♯ becomes "F" in row 0 and G♭ becomes "G" in row 2, but
    // "Fis", "Fi" and "嬰ヘ" carry the alteration inside the name and stay whole.
    const char* fSharpPlain; // note 66 without accidentals
};

// clang-format off
const NotationCase notationCases[] = {
    {  0, "D♭4",   "B♭",  "B-2",    "F" },
    {  1, "C♯4",   "A♯",  "B-2",    "F" },
    {  2, "D♭4",   "B♭",  "B-2",    "G" },
    {  3, "Re♭4",  "Si♭", "Si-2",   "Fa" },
    {  4, "Do♯4",  "La♯", "Si-2",   "Fa" },
    {  5, "Re♭4",  "Si♭", "Si-2",   "Sol" },
    {  6, "Ra4",   "Te",  "Ti-2",   "Fi" },
    {  7, "Di4",   "Li",  "Ti-2",   "Fi" },
    {  8, "Ra4",   "Te",  "Ti-2",   "Se" },
    {  9, "Ré♭4",  "Si♭", "Si-2",   "Fa" },
    { 10, "Do♯4",  "La♯", "Si-2",   "Fa" },
    { 11, "Ré♭4",  "Si♭", "Si-2",   "Sol" },
    { 12, "Des4",  "B",   "H-2",    "Fis" },
    { 13, "Cis4",  "Ais", "H-2",    "Fis" },
    { 14, "Des4",  "B",   "H-2",    "Ges" },
    { 15, "Ri1-4", "Ni2", "Ni3--2", "Ma2" },
    { 16, "Re♭-4", "Ni♭", "Ni--2",  "Ma" },
    { 17, "レ♭4",  "シ♭", "シ-2",   "ファ" },
    { 18, "ド♯4",  "ラ♯", "シ-2",   "ファ" },
    { 19, "レ♭4",  "シ♭", "シ-2",   "ソ" },
    { 20, "変ニ4", "変ロ", "ロ-2",  "嬰ヘ" },
    { 21, "嬰ハ4", "嬰イ", "ロ-2",  "嬰ヘ" },
    { 22, "変ニ4", "変ロ", "ロ-2",  "変ト" },
    { 23, "大吕4", "无射", "应钟-2", "蕤宾" },
};
// clang-format on
} // namespace

TEST (NoteNames, EveryNotationNamesASpreadOfNotes)
{
    for (const auto& c : notationCases)
    {
        SCOPED_TRACE (c.notation);
        const auto n = (NotationType)c.notation;
        EXPECT_EQ (TuningManager::getNoteName (61, n), utf8 (c.cSharp4));
        EXPECT_EQ (TuningManager::getNoteNameOnly (70, true, n), utf8 (c.bFlat));
        EXPECT_EQ (TuningManager::getNoteName (-1, n), utf8 (c.belowZero));
        EXPECT_EQ (TuningManager::getNoteNameOnly (66, false, n), utf8 (c.fSharpPlain));
        // Whole octaves never change the name.
        EXPECT_EQ (TuningManager::getNoteNameOnly (70 - 120, true, n), TuningManager::getNoteNameOnly (70, true, n));
    }
}

// The octave is the note divided by 12, rounded down, minus 1. Note 127 gives 10 - 1 = 9 with
// remainder 7, hence "G9", and -12 gives -1 - 1 = -2. In "Dha-4" the hyphen is a separator, so the
// octave is 4.
TEST (NoteNames, OctaveNumbersFollowMiddleC)
{
    EXPECT_EQ (TuningManager::getNoteName (60, kNotationEnglish), "C4");
    EXPECT_EQ (TuningManager::getNoteName (0, kNotationEnglish), "C-1");
    EXPECT_EQ (TuningManager::getNoteName (11, kNotationEnglish), "B-1");
    EXPECT_EQ (TuningManager::getNoteName (127, kNotationEnglish), "G9");
    EXPECT_EQ (TuningManager::getNoteName (-12, kNotationEnglish), "C-2");
    EXPECT_EQ (TuningManager::getNoteName (69, kNotationHindustani), "Dha-4");
}

// Overrides 1 and 2 ask for flats and sharps, and 0 keeps the notation's own spelling. The result
// stays in the same family of names: with override 2, notation 12 turns note 68 into "Gis" and
// notation 9 turns note 63 into "Ré♯", not into English names.
TEST (NoteNames, OverridesSpellWithTheFamilysSharpOrFlatNames)
{
    struct Case
    {
        int notation, note, accidentals;
        const char* expected;
    };
    const Case
        cases[] = {
            { 0, 61, 1, "D♭" },  { 0, 61, 2, "C♯" },    { 2, 66, 2, "F♯" },   { 1, 66, 1, "G♭" },
            { 9, 63, 2, "Ré♯" }, { 6, 61, 2, "Di" },    { 6, 61, 1, "Ra" },   { 12, 68, 2, "Gis" },
            { 14, 68, 0, "As" }, { 20, 61, 2, "嬰ハ" }, { 17, 66, 1, "ソ♭" }, { 15, 63, 2, "Ga2" },
            { 0, 61, 7, "D♭" },  { 99, 61, 2, "C♯" }, // unknown codes fall back to the own spelling and English
        };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.notation) + " " + juce::String (c.note) + " " + juce::String (c.accidentals));
        EXPECT_EQ (
            TuningManager::getNoteNameOnly (c.note, true, (NotationType)c.notation, (AccidentalOverride)c.accidentals),
            utf8 (c.expected));
    }
}

TEST (NoteNames, CommonNamesAreEnglishWhateverTheNotation)
{
    // With an iroha notation as the global one, a result that depended on it would come out in
    // Japanese and fail the comparisons below.
    ScopedNotation japanese (kNotationJapanese2);
    // The own spelling is mixed: D♭ for note 61 but F♯ for note 66. An override replaces it in
    // either direction, and -11 wraps to pitch class 1.
    EXPECT_EQ (TuningManager::getNoteNameOnlyCommon (61, kAccidentalsOwn), utf8 ("D♭"));
    EXPECT_EQ (TuningManager::getNoteNameOnlyCommon (66, kAccidentalsOwn), utf8 ("F♯"));
    EXPECT_EQ (TuningManager::getNoteNameOnlyCommon (66, kAccidentalsFlats), utf8 ("G♭"));
    EXPECT_EQ (TuningManager::getNoteNameOnlyCommon (-11, kAccidentalsSharps), utf8 ("C♯"));
    EXPECT_EQ (TuningManager::getNoteNameOnlyCommon (70, true, kAccidentalsSharps), utf8 ("A♯"));

    const char* defaults[] = { "C", "D♭", "D", "E♭", "E", "F", "F♯", "G", "A♭", "A", "B♭", "B" };
    // The size is asserted first, so the loop never indexes past the end of a shorter array.
    ASSERT_EQ (objNoteNames.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (objNoteNames[i], utf8 (defaults[i]));
}

// getAccidental takes no notation, so each case sets the global one in a block of its own, and the
// old value is back before the next block starts.
TEST (NoteNames, AccidentalIsTheSignPartInTheGlobalNotation)
{
    {
        ScopedNotation english (kNotationEnglishSharp);
        EXPECT_EQ (TuningManager::getAccidental (61), utf8 ("♯"));
        EXPECT_EQ (TuningManager::getAccidental (60), "");
        // -2 is pitch class 10, A♯ in this notation.
        EXPECT_EQ (TuningManager::getAccidental (-2), utf8 ("♯"));
    }
    {
        ScopedNotation hindustani (kNotationHindustani);
        EXPECT_EQ (TuningManager::getAccidental (70), utf8 ("♭"));
    }
    {
        // The iroha names mark accidentals with a prefix, not a sign.
        ScopedNotation iroha (kNotationJapanese2);
        EXPECT_EQ (TuningManager::getAccidental (61), "");
    }
}

// Shruti names depend on the pitch class alone: -1 becomes 11 and gives "7 Kattai", and 49 becomes
// 1 and gives "1½ Kattai". The octave plays no part.
TEST (NoteNames, ShrutiNamesFollowTheIndianNotation)
{
    {
        ScopedNotation carnatic (kNotationCarnatic);
        EXPECT_EQ (TuningManager::getShrutiName (0), "1 Kattai");
        EXPECT_EQ (TuningManager::getShrutiName (7), "5 Kattai");
        EXPECT_EQ (TuningManager::getShrutiName (-1), "7 Kattai");
        EXPECT_EQ (TuningManager::getShrutiName (49), utf8 ("1½ Kattai"));
    }
    // Set only after the block above has ended, so this object saves the original notation and not
    // the Carnatic one.
    ScopedNotation hindustani (kNotationHindustani);
    EXPECT_EQ (TuningManager::getShrutiName (1), "Kali 1");
    EXPECT_EQ (TuningManager::getShrutiName (11), "Safed 7");
}

TEST (NoteNames, DisplayNamesOfNotations)
{
    EXPECT_EQ (TuningManager::getNotationNameForType (kNotationEnglish), "English");
    EXPECT_EQ (TuningManager::getNotationNameForType (kNotationFixedDoSharp), utf8 ("Fixed Do Solfège (♯)"));
    EXPECT_EQ (TuningManager::getNotationNameForType (kNotationMoveableDoDesc), utf8 ("Moveable Do Solfège (Desc)"));
    EXPECT_EQ (TuningManager::getNotationNameForType (kNotationNorthernEuropeanIs), "Northern European (-is)");
    EXPECT_EQ (TuningManager::getNotationNameForType (kNotationJapanese2Flat), utf8 ("Japanese 2 (♭)"));
    EXPECT_EQ (TuningManager::getNotationNameForType (kNotationChinese), "Chinese");
    // Codes just outside 0 to 23 have no display name. This differs from the note names, where an
    // unknown notation falls back to English.
    EXPECT_EQ (TuningManager::getNotationNameForType ((NotationType)24), "");
    EXPECT_EQ (TuningManager::getNotationNameForType ((NotationType)-1), "");
}
