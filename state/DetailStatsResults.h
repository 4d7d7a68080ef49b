#pragma once

#include "state/StatsRecords.h"

/** Everything the session page shows for one range: the tuner, note and session
    aggregates, the timed event shown, the octave span and duration summary of the
    listed notes, and the note list's sort and filter options (which the shown
    record owns and every query carries over). A new record holds the values of
    "nothing found yet". */
struct DetailStatsResults
{
    enum SortColumn
    {
        sortByNote = 0,
        sortByTuning = 1,
        sortByTime = 2
    };

    PitchStatsAggrResults tunerTotals;
    NoteStatsAggrResults noteStats;
    TimedEventInfo event; // id -1 until a stored event was read
    SessionStatsAggrResults sessionTotals;
    int lowOctave = 3, highOctave = 6; // octave numbers of the lowest and highest listed note
    int sortColumn = sortByNote;
    int noteOrder = 1, tuningOrder = -1, timeOrder = -1; // 1 ascending, -1 descending
    bool groupByOctave = false, hideShortNotes = false;
    float totalNoteTime = 0.0f, meanNoteTime = 0.0f, shortestNoteTime = 0.0f, longestNoteTime = 0.0f; // seconds
    /** A timed event was asked for but the store has no such event (or is closed):
        the figures stay empty rather than standing for all stored data. */
    bool eventMissing = false;

    /** Takes the list's sort and filter options of another record. */
    void copyListOptions (const DetailStatsResults& other)
    {
        sortColumn = other.sortColumn;
        noteOrder = other.noteOrder;
        tuningOrder = other.tuningOrder;
        timeOrder = other.timeOrder;
        groupByOctave = other.groupByOctave;
        hideShortNotes = other.hideShortNotes;
    }

    /** The octave span and the duration summary of noteStats.inNoteOrder, notes
        shown `transposition` semitones below their stored value. Without notes:
        octaves 3..3 and durations 1, 1, 1, 2 (the list divides by longest minus
        shortest). */
    void summariseNotes (int transposition)
    {
        const auto& notes = noteStats.inNoteOrder;
        if (notes.empty())
        {
            lowOctave = highOctave = 3;
            totalNoteTime = meanNoteTime = shortestNoteTime = 1.0f;
            longestNoteTime = 2.0f;
            return;
        }
        lowOctave = (notes.front().note - transposition) / 12 - 1;
        highOctave = (notes.back().note - transposition) / 12 - 1;
        totalNoteTime = 0.0f;
        shortestNoteTime = 1.0e8f;
        longestNoteTime = 0.0f;
        for (const auto& n : notes)
        {
            totalNoteTime += n.duration;
            shortestNoteTime = std::min (shortestNoteTime, n.duration);
            longestNoteTime = std::max (longestNoteTime, n.duration);
        }
        meanNoteTime = totalNoteTime / (float)notes.size();
    }
};
