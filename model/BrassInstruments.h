#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** One brass instrument of the lip-slur setup: the id stored in an exercise
    (`brass_inst`), its transposition, its display name and the pedal tones it
    offers as start keys. */
struct BrassInstrumentTransposeVariant
{
    BrassInstrumentTransposeVariant (int idToUse, int transpositionToUse, juce::String nameToUse,
                                     std::vector<int> pedalNotesToUse)
        : id (idToUse)
        , transposition (transpositionToUse)
        , name (std::move (nameToUse))
        , pedalNotes (std::move (pedalNotesToUse))
    {
    }

    int id;
    int transposition;           // semitones, sounding minus written pitch
    juce::String name;           // shown as it is, never translated
    std::vector<int> pedalNotes; // MIDI notes in concert pitch, ascending by a semitone
};

/** A family of brass instruments, by the id stored in an exercise (`brass_family`). */
struct BrassInstrumentFamilyInfo
{
    int id = 0;
    juce::String name; // shown as it is, never translated
    std::vector<BrassInstrumentTransposeVariant> instruments;
};

namespace BrassInstruments
{
/** One instrument of the table with its family. The pedal tones are the
    semitones from the lowest upwards (one per valve or slide position). */
struct Row
{
    int familyId;
    const char* familyName; // UTF-8
    int instrumentId;
    int transposition;          // semitones
    const char* instrumentName; // UTF-8
    int lowestPedalNote;        // MIDI note, concert pitch
    int pedalNoteCount;
};

/** The instruments in list order: families as they are offered, each family's
    instruments in their own order (which is not the order of their ids). */
constexpr Row rows[] = {
    { 100, "Trumpets", 100, -2, "Trumpet (B\xe2\x99\xad)", 40, 7 },
    { 100, "Trumpets", 101, -3, "Trumpet (A)", 39, 7 },
    { 100, "Trumpets", 102, 0, "Trumpet (C)", 42, 7 },
    { 100, "Trumpets", 103, 2, "Trumpet (D)", 44, 7 },
    { 100, "Trumpets", 104, -6, "Trumpet (Low G\xe2\x99\xad)", 36, 7 },
    { 100, "Trumpets", 105, 10, "Piccolo Trumpet (B\xe2\x99\xad)", 47, 12 },
    { 100, "Trumpets", 106, 9, "Piccolo Trumpet (A)", 46, 12 },
    { 200, "French Horns", 200, -7, "French Horn (F)", 23, 7 },
    { 200, "French Horns", 203, -7, "French Horn (F/B\xe2\x99\xad)", 23, 12 },
    { 200, "French Horns", 201, -2, "French Horn (B\xe2\x99\xad)", 28, 7 },
    { 200, "French Horns", 202, -9, "French Horn (E\xe2\x99\xad)", 21, 7 },
    { 300, "Trombones", 300, 0, "Tenor Trombone (B\xe2\x99\xad)", 28, 7 },
    { 300, "Trombones", 301, 0, "Tenor Trombone (B\xe2\x99\xad/F)", 24, 11 },
    { 300, "Trombones", 304, 0, "Bass Trombone (B\xe2\x99\xad/F)", 24, 11 },
    { 300, "Trombones", 305, 0, "Bass Trombone (B\xe2\x99\xad/F/G\xe2\x99\xad/D)", 22, 13 },
    { 300, "Trombones", 302, 0, "Alto Trombone (E\xe2\x99\xad)", 33, 7 },
    { 300, "Trombones", 303, 0, "Alto Trombone (E\xe2\x99\xad/B\xe2\x99\xad)", 29, 11 },
    { 500, "Other Low Brass", 500, 0, "Euphonium (B\xe2\x99\xad)", 23, 12 },
    { 500, "Other Low Brass", 501, 0, "Baritone (B\xe2\x99\xad)", 28, 7 },
    { 400, "Tubas", 400, 0, "Tuba (B\xe2\x99\xad, 3 Valve)", 16, 7 },
    { 400, "Tubas", 401, 0, "Tuba (B\xe2\x99\xad, 4 Valve)", 11, 12 },
    { 400, "Tubas", 402, 0, "Tuba (C)", 13, 12 },
    { 400, "Tubas", 403, 0, "Tuba (E\xe2\x99\xad)", 16, 12 },
    { 400, "Tubas", 404, 0, "Tuba (F)", 18, 12 },
};

/** The families built from the table, in list order. */
std::vector<BrassInstrumentFamilyInfo> makeFamilies();

/** The instrument of that id, or null. */
const Row* findInstrument (int instrumentId) noexcept;
} // namespace BrassInstruments
