#pragma once

#include "state/DetailStatsResults.h"

/** The orders in which the session note list shows a range's notes: by note
    (optionally grouped by pitch class), by tuning (in-tune, then near, then far
    share) or by performance time (equal times by ascending note either way).

    Values that are not a number count as lower than every number and equal to
    each other, so that every comparator is a strict weak ordering (std::sort
    needs one) and such notes end up together. */
struct NoteStatsOrder
{
    using Note = KavoAudio::NoteStatsInfo;
    using Comparator = bool (*) (const Note&, const Note&);

    static bool byNoteAsc (const Note&, const Note&);
    static bool byNoteDesc (const Note&, const Note&);
    static bool byNoteGroupAsc (const Note&, const Note&);
    static bool byNoteGroupDesc (const Note&, const Note&);
    static bool byInTuneAsc (const Note&, const Note&);
    static bool byInTuneDesc (const Note&, const Note&);
    static bool byDurationAsc (const Note&, const Note&);
    static bool byDurationDesc (const Note&, const Note&);

    /** The comparator of a sort column (DetailStatsResults::SortColumn), an
        order (negative: descending) and the grouping, which only the note column
        has; null for a column outside the three. */
    static Comparator find (int column, int order, bool grouped);

    /** Sorts the record's noteStats.inNoteOrder in place by its sortColumn, that
        column's order and groupByOctave; a column outside the three leaves the
        notes as they are. */
    static void sort (DetailStatsResults&);
};
