#pragma once

#include "widgets/GenericItemChooser.h"

#include <array>

class MeterSubdivInfo;

/** The rows of the exercise panel's rhythm chooser and of the four choosers
    opened from it. Every row that can be chosen carries a RhythmItemData. */
namespace RhythmChooserRows
{
/** Payloads of the rhythm chooser's command rows (note-length ids are 0 and above). */
enum Command
{
    useMultiple = -1,
    firstNote = -2,
    lastNote = -3,
    endingRest = -4,
    repeatCount = -5
};

/** Row numbers of the rhythm chooser. */
enum Row
{
    titleRow = 0,
    useMultipleRow,
    firstNoteRow,
    lastNoteRow,
    endingRestRow,
    repeatCountRow,
    firstNoteLengthRow // the note lengths follow, group by group
};

enum class Group
{
    noteValues,
    articulations,
    notePatterns,
    restPatterns
};

/** One offered note length: its id and, for the articulations only, its text. */
struct NoteLength
{
    int id;
    Group group;
    const char* text;
};

/** The note lengths in row order: the plain note values 0 to 6, then the
    subdivision codes (one-beat patterns of notes and rests). An articulation is
    a pattern of one note followed by rest. */
inline constexpr std::array<NoteLength, 37> noteLengths{ {
    { 0, Group::noteValues, nullptr },
    { 1, Group::noteValues, nullptr },
    { 2, Group::noteValues, nullptr },
    { 3, Group::noteValues, nullptr },
    { 4, Group::noteValues, nullptr },
    { 5, Group::noteValues, nullptr },
    { 6, Group::noteValues, nullptr },
    { 170, Group::articulations, NEEDS_TRANS ("Non-Legato") },
    { 307, Group::articulations, NEEDS_TRANS ("Portato (long lifted)") },
    { 161, Group::articulations, NEEDS_TRANS ("Portato (short lifted)") },
    { 304, Group::articulations, NEEDS_TRANS ("Staccato (short)") },
    { 227, Group::articulations, NEEDS_TRANS ("Staccatissimo (very short)") },
    { 158, Group::notePatterns, nullptr },
    { 300, Group::notePatterns, nullptr },
    { 216, Group::notePatterns, nullptr },
    { 550, Group::notePatterns, nullptr },
    { 551, Group::notePatterns, nullptr },
    { 552, Group::notePatterns, nullptr },
    { 553, Group::notePatterns, nullptr },
    { 554, Group::notePatterns, nullptr },
    { 555, Group::notePatterns, nullptr },
    { 556, Group::notePatterns, nullptr },
    { 159, Group::restPatterns, nullptr },
    { 302, Group::restPatterns, nullptr },
    { 301, Group::restPatterns, nullptr },
    { 303, Group::restPatterns, nullptr },
    { 305, Group::restPatterns, nullptr },
    { 306, Group::restPatterns, nullptr },
    { 218, Group::restPatterns, nullptr },
    { 219, Group::restPatterns, nullptr },
    { 220, Group::restPatterns, nullptr },
    { 221, Group::restPatterns, nullptr },
    { 222, Group::restPatterns, nullptr },
    { 223, Group::restPatterns, nullptr },
    { 224, Group::restPatterns, nullptr },
    { 225, Group::restPatterns, nullptr },
    { 226, Group::restPatterns, nullptr },
} };

/** The plain note values 0 to 6: the only lengths of the first and last note. */
constexpr int plainNoteValueCount = 7;
/** The main length's stand-in for the first and last note. */
constexpr int useMainLength = -1;
/** The ending-rest row that toggles filling up the last measure. */
constexpr int completeMeasure = -1;
constexpr std::array<int, 6> endingRestChoices{ 0, 1, 2, 3, 4, 8 }; // beats
constexpr int maxRepeatChoice = 8;
/** Marks follow stored beat values within this distance. */
constexpr float beatTolerance = 0.001f;

/** The rhythm chooser: title, the five command rows, then the note lengths with
    their pictures (none without a catalogue). */
juce::Array<GenericItemChooserItem> rhythmRows (const MeterSubdivInfo*);
/** The first- and last-note choosers: "Use Main", then the plain note values. */
juce::Array<GenericItemChooserItem> noteValueRows (const MeterSubdivInfo*);
juce::Array<GenericItemChooserItem> endingRestRows();
juce::Array<GenericItemChooserItem> repeatCountRows();

/** The picture of a note-length id, or none without a catalogue. */
juce::Image noteLengthImage (const MeterSubdivInfo*, int id);

/** The ending rest as the rhythm chooser sums it up: "None" or "To Bar" for no
    beats, else the beats rounded, with " (bar)" while the measure is filled up. */
juce::String endingRestSummary (float beats, bool fillMeasure);
} // namespace RhythmChooserRows
