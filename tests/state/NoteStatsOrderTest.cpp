// The orders of the session note list, over a fixture of notes and over values
// that are not a number (which must not break the sort).
#include "state/NoteStatsOrder.h"

#include "support/NoteStatsFixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace
{
using Note = KavoAudio::NoteStatsInfo;

using mvtest::noteStats;

// Reduces a list to its note numbers, so that an order can be compared and printed as plain
// integers.
std::vector<int> numbersOf (const std::vector<Note>& notes)
{
    std::vector<int> numbers;
    for (const auto& n : notes)
        numbers.push_back (n.note);
    return numbers;
}
} // namespace

TEST (NoteStatsOrder, EachColumnDirectionAndGrouping)
{
    // Equal durations (60 and 62, 48 and 50) and equal in-tune shares, three octaves.
    const std::vector<Note> fixture = {
        noteStats (62, 2.0f, 0.8f, 0.1f, 0.1f), noteStats (48, 3.0f, 0.5f, 0.3f, 0.1f),
        noteStats (72, 1.0f, 0.5f, 0.2f, 0.3f), noteStats (50, 3.0f, 0.2f, 0.5f, 0.3f),
        noteStats (60, 2.0f, 0.5f, 0.3f, 0.2f),
    };
    struct Case
    {
        const char* what;
        // Column 0 sorts by note, 1 by tuning and 2 by time; other numbers leave the list as it
        // came. The order is 1 for ascending and -1 for descending.
        int column, order;
        bool grouped;
        std::vector<int> expected;
    };
    // Tuning ascending, traced: 50 leads with 0.2 in tune; 72, 48 and 60 share 0.5, so near 0.2
    // puts 72 first, and far 0.1 against 0.2 puts 48 before 60; 62 ends with 0.8. Time descending
    // is not the mirror of ascending: 48 and 50 tie at 3 seconds and keep 48 first.
    const Case cases[] = {
        { "note ascending", 0, 1, false, { 48, 50, 60, 62, 72 } },
        { "note descending", 0, -1, false, { 72, 62, 60, 50, 48 } },
        { "grouped ascending: all C's, then all D's", 0, 1, true, { 48, 60, 72, 50, 62 } },
        { "grouped descending", 0, -1, true, { 62, 50, 72, 60, 48 } },
        { "tuning ascending: in tune, then near, then far", 1, 1, false, { 50, 72, 48, 60, 62 } },
        { "tuning descending", 1, -1, false, { 62, 60, 48, 72, 50 } },
        { "grouping leaves the tuning column alone", 1, 1, true, { 50, 72, 48, 60, 62 } },
        { "time ascending, ties by note", 2, 1, false, { 72, 60, 62, 48, 50 } },
        { "time descending, ties still ascending by note", 2, -1, false, { 48, 50, 60, 62, 72 } },
        { "a column beyond the three", 3, 1, false, { 62, 48, 72, 50, 60 } },
        { "a negative column", -1, -1, false, { 62, 48, 72, 50, 60 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DetailStatsResults r;
        r.noteStats.inNoteOrder = fixture;
        r.sortColumn = c.column;
        // All three directions get the same value, so a row need not say which one its column
        // reads.
        r.noteOrder = r.tuningOrder = r.timeOrder = c.order;
        r.groupByOctave = c.grouped;
        NoteStatsOrder::sort (r);
        EXPECT_EQ (numbersOf (r.noteStats.inNoteOrder), c.expected);
    }
}

TEST (NoteStatsOrder, ValuesThatAreNotANumberGroupTogetherAndTheRestStaysInOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A fixed seed, so that a failure comes back on the next run.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> share (0.0f, 1.0f);
    struct Key
    {
        const char* what;
        int column;
        // A pointer to the member lets one loop plant the NaN values in any of the four keys and
        // check the same key afterwards.
        float Note::*field;
    };
    // Tuning is tried at each of its three keys. Every < or > with NaN is false, so a plain
    // comparison would make NaN equal to all numbers and break the strict weak ordering a sort
    // relies on.
    const Key keys[] = { { "in tune", 1, &Note::inTuneRatio },
                         { "near", 1, &Note::outTuneRatio },
                         { "far", 1, &Note::farOutTuneRatio },
                         { "duration", 2, &Note::duration } };
    for (const auto& key : keys)
        for (int order : { 1, -1 })
        {
            SCOPED_TRACE (std::string (key.what) + (order > 0 ? " ascending" : " descending"));
            // Enough entries for the sort's partitioning, the others keys equal, every
            // third value not a number.
            DetailStatsResults r;
            for (int i = 0; i < 90; ++i)
            {
                auto n = noteStats (i, 1.0f, 0.5f, 0.3f, 0.2f);
                // Plants 30 NaN values among the 90, at i = 0, 3, ... 87.
                n.*key.field = i % 3 == 0 ? nan : share (random);
                r.noteStats.inNoteOrder.push_back (n);
            }
            r.sortColumn = key.column;
            r.tuningOrder = r.timeOrder = order;
            NoteStatsOrder::sort (r);

            const auto& v = r.noteStats.inNoteOrder;
            ASSERT_EQ (v.size(), 90u);
            // Lower than every number: first going up, last going down.
            const auto firstNumber =
                std::find_if (v.begin(), v.end(), [&] (const Note& n) { return !std::isnan (n.*key.field); });
            // base() of the reverse iterator points one past the last number, so firstNumber to
            // lastNumber is a half-open range.
            const auto lastNumber =
                std::find_if (v.rbegin(), v.rend(), [&] (const Note& n) { return !std::isnan (n.*key.field); }).base();
            const auto nanCount =
                std::count_if (v.begin(), v.end(), [&] (const Note& n) { return std::isnan (n.*key.field); });
            EXPECT_EQ (nanCount, 30);
            // With 30 NaN values in all, a first number at index 30 means that they all stand in
            // front; descending, 30 entries behind the last number means that they all stand at
            // the end.
            if (order > 0)
                EXPECT_EQ (firstNumber - v.begin(), 30);
            else
                EXPECT_EQ (v.end() - lastNumber, 30);
            // Neighbours may be equal. A NaN left between the numbers would fail here too, as its
            // comparisons are false.
            for (auto it = firstNumber; it + 1 < lastNumber; ++it)
                EXPECT_TRUE (order > 0 ? (*it).*key.field <= (*(it + 1)).*key.field
                                       : (*it).*key.field >= (*(it + 1)).*key.field);
        }
}
