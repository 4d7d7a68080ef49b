/*
 * Exercises a sequence of timed drone notes, key changes and dynamics through its insertion,
 * lookup, timeline length and transposition calls. The events sit in containers ordered by bar and
 * beat, and the insertion calls take the beats per bar so that they can normalise a position and
 * work out held lengths. Some tests write to those containers directly, which bypasses the
 * insertion rules and lets them set up states that insertNote would change or refuse. Each test
 * starts from its own sequence, but steps within a test build on earlier ones, so their order
 * matters.
 */
#include "model/DroneSequence.h"

#include <cmath>
#include <gtest/gtest.h>
#include <type_traits>

using namespace KavoAudio;

namespace
{
// The fermata flag is what makes a note held. Fields not set here keep the defaults of DroneNote.
DroneNote note (float pitch, double beats = 1.0, bool held = false)
{
    DroneNote n;
    n.note = pitch;
    n.lenBeat = beats;
    n.fermata = held;
    return n;
}

// The position is passed on as given, even with a negative beat or one past the bar, so tests can
// see insertNote normalise it.
DroneNotePos at (int bar, double beat = 0.0)
{
    return { bar, beat };
}

/** The length of the note of that pitch at that position, or -1. */
double lengthOf (const DroneSequence& s, DroneNotePos pos, float pitch)
{
    // Chord members share one position, so the whole range of equal keys is searched. If a plain
    // and a held note have the same pitch there, the first one found wins.
    for (auto [it, end] = s.notes.equal_range (pos); it != end; ++it)
        if (it->second.note == pitch)
            return it->second.lenBeat;
    return -1.0;
}
} // namespace

TEST (DroneSequence, HeldNotesLastUntilTheNextHeldNote)
{
    DroneSequence s;
    constexpr int bpb = 4;
    // The length of 1 passed in is ignored for a held note: with no later held note it becomes
    // heldNoteBeats.
    ASSERT_TRUE (s.insertNote (at (0), note (48, 1, true), bpb));
    EXPECT_EQ (lengthOf (s, at (0), 48), DroneSequence::heldNoteBeats) << "nothing follows";

    // Two bars of 4 beats separate the held notes, so the first is shortened to 8 beats.
    ASSERT_TRUE (s.insertNote (at (2), note (50, 1, true), bpb));
    EXPECT_EQ (lengthOf (s, at (2), 50), DroneSequence::heldNoteBeats);
    EXPECT_EQ (lengthOf (s, at (0), 48), 8.0) << "the earlier held note is cut at the new one";

    ASSERT_TRUE (s.insertNote (at (0, 1.0), note (60, 3.0), bpb)); // a plain note is neither cut nor cuts
    // An insertion between two held notes changes both sides: the new note gets the 4 beats up to
    // bar 2, and the one at bar 0 drops from 8 to 4.
    ASSERT_TRUE (s.insertNote (at (1), note (52, 1, true), bpb));
    EXPECT_EQ (lengthOf (s, at (1), 52), 4.0) << "up to the held note at bar 2";
    EXPECT_EQ (lengthOf (s, at (0), 48), 4.0);
    EXPECT_EQ (lengthOf (s, at (0, 1.0), 60), 3.0);

    // The requested 9 beats are discarded in favour of the 4 that the held note at bar 1 already
    // has.
    ASSERT_TRUE (s.insertNote (at (1), note (55, 9, true), bpb));
    EXPECT_EQ (lengthOf (s, at (1), 55), 4.0) << "a chord member takes the length of the held note there";

    // Bar 1 starts at beat 4, so a held note at beat 2 gets 4 - 2 = 2 beats and cuts the one at
    // beat 0 to 2.
    ASSERT_TRUE (s.insertNote (at (0, 2.0), note (57, 1, true), bpb));
    EXPECT_EQ (lengthOf (s, at (0, 2.0), 57), 2.0);
    EXPECT_EQ (lengthOf (s, at (0), 48), 2.0);
    EXPECT_EQ (lengthOf (s, at (1), 52), 4.0) << "held notes after the new one keep their length";
}

TEST (DroneSequence, AnEqualNoteOfTheSameKindIsNotInsertedTwice)
{
    DroneSequence s;
    EXPECT_TRUE (s.insertNote (at (0), note (60), 4));
    // This pitch is a different float from 60, so equality here means within a small tolerance.
    EXPECT_FALSE (s.insertNote (at (0), note (60.00001f), 4));
    EXPECT_TRUE (s.insertNote (at (0), note (60, 1, true), 4)) << "a held note is another kind";
    EXPECT_FALSE (s.insertNote (at (0), note (60, 1, true), 4));
    EXPECT_TRUE (s.insertNote (at (0), note (64), 4));
    EXPECT_TRUE (s.insertNote (at (0, 0.5), note (60), 4));
    EXPECT_TRUE (s.insertNote (at (0), note (-1), 4));
    EXPECT_FALSE (s.insertNote (at (0), note (-1), 4)) << "two rests at one place are one";
    // A pitch or beat that is not a number is refused outright. As a key, such a beat would break
    // the ordering of the container, because it compares false with everything.
    EXPECT_FALSE (s.insertNote (at (0), note (std::nanf ("")), 4));
    EXPECT_FALSE (s.insertNote (at (0, std::nan ("")), note (62), 4));
    // The five are the plain 60, the held 60, the 64, the 60 at beat 0.5 and one rest.
    EXPECT_EQ (s.notes.size(), 5u);

    // Bad lengths and velocity do not cause a refusal. They are replaced on insertion: lengths
    // become 0 and velocity becomes -1.
    auto broken = note (67, std::nan (""));
    broken.lenBar = -2;
    broken.velocity = std::nanf ("");
    ASSERT_TRUE (s.insertNote (at (3), broken, 4));
    EXPECT_EQ (lengthOf (s, at (3), 67), 0.0);
    EXPECT_EQ (s.notes.rbegin()->second.lenBar, 0);
    EXPECT_EQ (s.notes.rbegin()->second.velocity, -1.0f);
}

TEST (DroneSequence, PositionsAreNormalisedToTheBar)
{
    DroneSequence s;
    // With 4 beats to the bar, beat 5.5 of bar 0 carries into bar 1 at 1.5, and beat -1 of bar 3
    // borrows from bar 2, giving beat 3.
    ASSERT_TRUE (s.insertNote (at (0, 5.5), note (60), 4));
    ASSERT_TRUE (s.insertNote (at (3, -1.0), note (62), 4));
    ASSERT_EQ (s.notes.size(), 2u);
    EXPECT_EQ (s.notes.begin()->first, at (1, 1.5));
    EXPECT_EQ (s.notes.rbegin()->first, at (2, 3.0));

    // A note inserted at an earlier bar sorts first however the beats compare.
    ASSERT_TRUE (s.insertNote (at (0, 3.9), note (64), 4));
    EXPECT_EQ (s.notes.begin()->second.note, 64.0f);
}

TEST (DroneSequence, KeyStateAtBeforeAndBetweenChanges)
{
    DroneSequence s;
    KeyChange out;
    out.key = 99;
    EXPECT_FALSE (s.getKeyStateAt (at (0), 4, out));
    EXPECT_EQ (out.key, 99) << "untouched when there is no key change";

    // Both d and dMinor have key 2, so a comparison of the key number alone would not tell them
    // apart.
    const KeyChange c{ 0, false, false, 0 }, d{ 2, true, false, 0 }, dMinor{ 2, true, true, 1 };
    ASSERT_TRUE (s.insertKeyChange (at (1), 4, c));
    ASSERT_TRUE (s.insertKeyChange (at (3, 2.0), 4, d));

    struct Case
    {
        DroneNotePos pos;
        bool found;
        int key;
    };
    // A change applies from its own position onwards: beat 1.99 of bar 3 still has key 0, beat 2.0
    // has key 2. The value 99 shows that the result was not written.
    const Case cases[] = { { at (0, 3.5), false, 99 }, { at (1), true, 0 },      { at (2, 1.0), true, 0 },
                           { at (3, 1.99), true, 0 },  { at (3, 2.0), true, 2 }, { at (40), true, 2 } };
    for (auto& k : cases)
    {
        KeyChange result;
        result.key = 99;
        EXPECT_EQ (s.getKeyStateAt (k.pos, 4, result), k.found) << k.pos.posBar << " " << k.pos.posBeat;
        EXPECT_EQ (result.key, k.key) << k.pos.posBar << " " << k.pos.posBeat;
    }

    EXPECT_FALSE (s.insertKeyChange (at (2), 4, c)) << "the key in force is already C";
    EXPECT_TRUE (s.insertKeyChange (at (2), 4, dMinor));
    // The change at bar 1 already puts c in force, yet this call succeeds because bar 2 holds
    // dMinor, which has to be replaced. The entry is reused, so the total stays at three.
    EXPECT_TRUE (s.insertKeyChange (at (2), 4, c)) << "a change at exactly that place is overwritten";
    EXPECT_FALSE (s.insertKeyChange (at (2), 4, c));
    EXPECT_EQ (s.keyChanges.size(), 3u);
    ASSERT_TRUE (s.getKeyStateAt (at (2, 1.0), 4, out));
    EXPECT_EQ (out, c);
}

TEST (DroneSequence, DynamicsInForce)
{
    DroneSequence s;
    DynamicsChange change;
    float value = 7.0f;
    // Unlike getKeyStateAt, this call writes its output when nothing is in force: the 7 is
    // replaced by -1.
    s.getDynamicsDerivedStateAt (at (0), 4, change, value);
    EXPECT_EQ (value, -1.0f);

    s.dynamics[at (1)].value = 0.5f;
    s.dynamics[at (2)].value = 0.25f;
    s.getDynamicsDerivedStateAt (at (0, 3.0), 4, change, value);
    EXPECT_EQ (value, -1.0f);
    s.getDynamicsDerivedStateAt (at (1, 2.0), 4, change, value);
    EXPECT_EQ (value, 0.5f);
    EXPECT_EQ (change.value, 0.5f);
    s.getDynamicsDerivedStateAt (at (9), 4, change, value);
    EXPECT_EQ (value, 0.25f);
}

TEST (DroneSequence, TotalBeatCountRoundsTheLastNoteUp)
{
    DroneSequence s;
    int bars = 5;
    EXPECT_EQ (s.getTotalBeatCount (4, bars), 0.0);
    EXPECT_EQ (bars, 0);

    s.insertNote (at (0), note (60, 2.0), 4);
    s.insertNote (at (1, 1.0), note (62, 0.5), 4);
    // The last note starts at 1 * 4 + 1 = 5 and ends at 5.5. The 6 beats then take up two bars,
    // the second only partly filled.
    EXPECT_EQ (s.getTotalBeatCount (4, bars), 6.0); // 5.5 rounded up
    EXPECT_EQ (bars, 2);

    // A chord at the last position: its longest member ends the timeline.
    s.insertNote (at (1, 1.0), note (65, 2.0), 4);
    // A length is its bars plus its beats, so this note lasts 4 beats and ends at 5 + 4 = 9, later
    // than the 7 of the other chord member.
    auto withBar = note (67, 0.0);
    withBar.lenBar = 1;
    s.insertNote (at (1, 1.0), withBar, 4);
    EXPECT_EQ (s.getTotalBeatCount (4, bars), 9.0);
    EXPECT_EQ (bars, 3);

    // Three thirds of a beat end on the beat, not after it.
    DroneSequence thirds;
    // Rounding up must tolerate floating point error: a sum a hair above 1 would otherwise count
    // as 2 beats.
    for (int i = 0; i < 3; ++i)
        thirds.notes.emplace (at (0, i / 3.0), note (60, 1.0 / 3.0));
    EXPECT_EQ (thirds.getTotalBeatCount (1, bars), 1.0);

    // Lengths that are negative or not a number count as nothing.
    DroneSequence broken;
    broken.notes.emplace (at (2), note (60, -50.0));
    broken.notes.emplace (at (2), note (61, std::nan ("")));
    // Zero beats per bar is treated as one, so bar 2 starts at beat 2.
    EXPECT_EQ (broken.getTotalBeatCount (0, bars), 2.0);
    EXPECT_EQ (bars, 2);
}

TEST (DroneSequence, TranspositionForEachCycle)
{
    // Mode 1 repeats a fixed step in semitones, mode 2 walks a scale and mode 3 walks the circle
    // of fifths. The sign of value gives the direction.
    struct Case
    {
        const char* what;
        int mode, value, octaves;
        std::vector<float> expected; // for cycles 0, 1, 2, ...
    };
    // Steps restart at 0 on reaching the octave limit: 5 and 10 fit below 12, but 15 does not. The
    // circle folds each result into -5 to 6, so a fifth of 7 becomes -5 and two fifths, 14, become
    // 2.
    const Case cases[] = {
        { "off", 0, 5, 1, { 0, 0, 0 } },
        { "fourths up to the octave, then again", 1, 5, 1, { 0, 5, 10, 0, 5 } },
        { "whole tones down over two octaves", 1, -2, 2, { 0, -2, -4, -6, -8, -10, -12, -14, -16, -18, -20, -22, 0 } },
        { "no interval", 1, 0, 1, { 0, 0 } },
        { "major scale up", 2, 1, 1, { 0, 2, 4, 5, 7, 9, 11, 0 } },
        { "major scale up two octaves", 2, 1, 2, { 0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 0 } },
        { "major scale down", 2, -1, 1, { 0, -1, -3, -5, -7, -8, -10, 0 } },
        { "major scale down two octaves", 2, -1, 2, { 0, -1, -3, -5, -7, -8, -10, -12, -13 } },
        { "circle of fifths", 3, 1, 1, { 0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5, 0 } },
        { "circle of fourths", 3, -1, 1, { 0, 5, -2, 3, -4, 1, 6, -1, 4, -3, 2, -5, 0 } },
        { "unknown mode", 9, 1, 1, { 0, 0 } },
    };
    for (auto& c : cases)
    {
        DroneSequence s;
        s.transposeMode = c.mode;
        s.transposeValue = c.value;
        s.transposeOctaveLimit = c.octaves;
        for (size_t cycle = 0; cycle < c.expected.size(); ++cycle)
            EXPECT_EQ (s.computeTransposeForCycleIndex ((int)cycle), c.expected[cycle]) << c.what << " " << cycle;
        EXPECT_EQ (s.computeTransposeForCycleIndex (-3), 0.0f) << c.what;
    }

    // Another scale's degrees, microtonal ones included.
    DroneSequence s;
    s.transposeMode = 2;
    // Degrees are in cents and the last entry closes the octave, so six entries give five steps
    // before the return to 0.
    const float pentatonic[] = { 0, 200, 400, 700, 900, 1200 };
    s.setTransposeScale (pentatonic, 6);
    EXPECT_EQ (s.computeTransposeForCycleIndex (3), 7.0f);
    EXPECT_EQ (s.computeTransposeForCycleIndex (5), 0.0f);
    const float quarterTones[] = { 0, 150, 350, 1200 };
    s.setTransposeScale (quarterTones, 4);
    EXPECT_FLOAT_EQ (s.computeTransposeForCycleIndex (1), 1.5f);
    // The fallback is the major scale, whose second degree is 2, and not the quarter tones set
    // just before, which would give 1.5.
    const float broken[] = { 0, std::nanf ("") };
    s.setTransposeScale (broken, 2);
    EXPECT_EQ (s.computeTransposeForCycleIndex (1), 2.0f) << "a scale that is not usable leaves the major scale";
}

TEST (DroneSequence, CopiesAreIndependentAndMovesCannotThrow)
{
    // Checked at compile time, so a member whose move may throw stops the build. Containers such
    // as std::vector rely on this to move elements instead of copying them when they grow.
    static_assert (std::is_nothrow_move_constructible_v<DroneSequence>);
    static_assert (std::is_nothrow_move_assignable_v<DroneSequence>);

    DroneSequence s;
    s.insertNote (at (0), note (60), 4);
    s.insertKeyChange (at (0), 4, { 7, true, false, 0 });
    auto copy = s;
    copy.insertNote (at (1), note (62), 4);
    EXPECT_EQ (s.notes.size(), 1u);
    EXPECT_EQ (copy.notes.size(), 2u);
    EXPECT_EQ (copy.keyChanges.at (at (0)).key, 7);

    s.clearEvents();
    EXPECT_TRUE (s.notes.empty() && s.keyChanges.empty() && s.dynamics.empty());
}

TEST (DroneSequence, InsertionStopsAtTheNoteLimit)
{
    DroneSequence s;
    // Positions ascend, so the end is the right hint and each insertion avoids a search.
    for (int i = 0; i < DroneSequence::maxNotes; ++i)
        s.notes.emplace_hint (s.notes.end(), at (i), note (60));
    // This position is still free, so the refusal comes from the limit and not from the duplicate
    // rule.
    EXPECT_FALSE (s.insertNote (at (DroneSequence::maxNotes), note (60), 4));
    EXPECT_EQ ((int)s.notes.size(), DroneSequence::maxNotes);
}
