/*
 * Supplies the comparators for the note list and picks one by column, direction and grouping. The
 * comparators build on two three-way comparisons, of single floats and of tuning shares, whose
 * sign gives the direction. sort() takes the order belonging to the current column, has find()
 * look it up in the rule table and sorts in place if a rule matches.
 */
#include "state/NoteStatsOrder.h"

#include <algorithm>
#include <cmath>

namespace
{
using Note = NoteStatsOrder::Note;

/** -1, 0 or 1, not-a-number lowest. */
int compare (float a, float b) noexcept
{
    const bool aNaN = std::isnan (a), bNaN = std::isnan (b);
    // Two not-a-number values are equal and a single one is the lower. Plain < would make
    // not-a-number equivalent to every number, which breaks the ordering std::sort relies on.
    if (aNaN || bNaN)
        return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The second step keeps negative notes in 0 to 11, as % takes the sign of the dividend: -1 % 12 is
// -1, plus 12 is 11.
int pitchClass (int note) noexcept
{
    return ((note % 12) + 12) % 12;
}

// A later share counts only when the earlier ones are equal: 0.8 / 0.1 ranks below 0.8 / 0.2,
// whatever the third share is.
int compareTuning (const Note& a, const Note& b) noexcept
{
    if (const int c = compare (a.inTuneRatio, b.inTuneRatio); c != 0)
        return c;
    if (const int c = compare (a.outTuneRatio, b.outTuneRatio); c != 0)
        return c;
    return compare (a.farOutTuneRatio, b.farOutTuneRatio);
}

struct SortRule
{
    int column, order;
    bool grouped;
    NoteStatsOrder::Comparator comparator;
};
// Grouped rows exist for the note column alone, so find() has to clear the flag for the other
// columns.
constexpr SortRule sortRules[] = {
    { DetailStatsResults::sortByNote, 1, false, &NoteStatsOrder::byNoteAsc },
    { DetailStatsResults::sortByNote, -1, false, &NoteStatsOrder::byNoteDesc },
    { DetailStatsResults::sortByNote, 1, true, &NoteStatsOrder::byNoteGroupAsc },
    { DetailStatsResults::sortByNote, -1, true, &NoteStatsOrder::byNoteGroupDesc },
    { DetailStatsResults::sortByTuning, 1, false, &NoteStatsOrder::byInTuneAsc },
    { DetailStatsResults::sortByTuning, -1, false, &NoteStatsOrder::byInTuneDesc },
    { DetailStatsResults::sortByTime, 1, false, &NoteStatsOrder::byDurationAsc },
    { DetailStatsResults::sortByTime, -1, false, &NoteStatsOrder::byDurationDesc },
};
} // namespace

bool NoteStatsOrder::byNoteAsc (const Note& a, const Note& b)
{
    return a.note < b.note;
}

bool NoteStatsOrder::byNoteDesc (const Note& a, const Note& b)
{
    return a.note > b.note;
}

// Octaves of one pitch class become neighbours: notes 60, 61 and 72 sort as 60, 72, 61.
bool NoteStatsOrder::byNoteGroupAsc (const Note& a, const Note& b)
{
    const int pa = pitchClass (a.note), pb = pitchClass (b.note);
    return pa != pb ? pa < pb : a.note < b.note;
}

// Reverses both keys, so 60, 61 and 72 sort as 61, 72, 60.
bool NoteStatsOrder::byNoteGroupDesc (const Note& a, const Note& b)
{
    const int pa = pitchClass (a.note), pb = pitchClass (b.note);
    return pa != pb ? pa > pb : a.note > b.note;
}

bool NoteStatsOrder::byInTuneAsc (const Note& a, const Note& b)
{
    return compareTuning (a, b) < 0;
}

bool NoteStatsOrder::byInTuneDesc (const Note& a, const Note& b)
{
    return compareTuning (a, b) > 0;
}

bool NoteStatsOrder::byDurationAsc (const Note& a, const Note& b)
{
    const int c = compare (a.duration, b.duration);
    return c != 0 ? c < 0 : a.note < b.note;
}

bool NoteStatsOrder::byDurationDesc (const Note& a, const Note& b)
{
    // Equal durations stay in ascending note order in both directions.
    const int c = compare (a.duration, b.duration);
    return c != 0 ? c > 0 : a.note < b.note;
}

// Reduces the order to its sign to match the table: -5 becomes -1, while 0 counts as ascending.
NoteStatsOrder::Comparator NoteStatsOrder::find (int column, int order, bool grouped)
{
    const int direction = order < 0 ? -1 : 1;
    grouped = grouped && column == DetailStatsResults::sortByNote;
    for (const auto& rule : sortRules)
        if (rule.column == column && rule.order == direction && rule.grouped == grouped)
            return rule.comparator;
    return nullptr;
}

void NoteStatsOrder::sort (DetailStatsResults& r)
{
    // An unknown column also ends up with timeOrder here, but find() then returns null and nothing
    // is sorted.
    const int order = r.sortColumn == DetailStatsResults::sortByNote     ? r.noteOrder
                      : r.sortColumn == DetailStatsResults::sortByTuning ? r.tuningOrder
                                                                         : r.timeOrder;
    if (auto* comparator = find (r.sortColumn, order, r.groupByOctave))
        std::sort (r.noteStats.inNoteOrder.begin(), r.noteStats.inNoteOrder.end(), comparator);
}
