/*
 * Checks the exercise record: the notes made for each note length code, harmonic offsets, rest
 * padding, and reading and writing as XML. Lengths are stored in units, and describe and padFrom
 * multiply them back into beats, so one table of expected values serves several units.
 * makeFullExercise supplies the filled record that the XML tests write, read back and reset. A
 * newly stored field needs a value there and its name in the attribute lists of the round-trip
 * test.
 */
#include "model/DroneSequencePreset.h"

#include "RecordTestSupport.h"
#include "model/RecordLimits.h"
#include "support/TestEnvironment.h"

#include <cmath>
#include <gtest/gtest.h>

using KavoAudio::DroneNote;
using KavoAudio::DroneNotePos;

namespace
{
/** A step as text: "n" and "r" with lengths in beats, e.g. "n1/2 r1/2". */
std::string describe (const std::vector<DroneNote>& list, float pitch, double unit)
{
    // Anything unexpected shows up in the text and so fails the comparison: "?" for another pitch,
    // a decimal number for a length outside the table, "!" for a velocity, hold or bar length that
    // was set.
    std::string text;
    for (auto& n : list)
    {
        if (!text.empty())
            text += " ";
        // -1 as pitch marks a rest.
        text += n.note == pitch ? "n" : (n.note == -1.0f ? "r" : "?");
        // A stored length of 2 in units of 0.5 is 1 beat.
        const double beats = n.lenBeat * unit;
        const char* fractions[] = { "1/6", "1/4", "1/3", "1/2", "2/3", "3/4", "1", "2", "4" };
        // Matched with a small tolerance, as thirds and sixths do not come back exactly after
        // dividing and multiplying by the unit.
        const double values[] = { 1.0 / 6, 0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 1, 2, 4 };
        bool named = false;
        for (size_t i = 0; i < std::size (values); ++i)
            if (std::abs (beats - values[i]) < 1e-9)
            {
                text += fractions[i];
                named = true;
            }
        if (!named)
            text += std::to_string (beats);
        if (n.velocity != -1.0f || n.midVelocity != -1.0f || n.endVelocity != -1.0f || n.fermata || n.lenBar != 0)
            text += "!";
    }
    return text;
}

struct Rest
{
    double startBeat, beats;
};

/** The rests padWithRestsIfNecessary writes, in beats, and where it leaves the position. */
std::vector<Rest> padFrom (double startBeat, float endRestBeats, bool padBar, double unit, double& endBeat)
{
    // A new preset has no notes yet, so all that is in droneSequence afterwards was written by the
    // padding.
    DroneSequencePreset p;
    p.end_rest_beats = endRestBeats;
    p.pad_rests_bar = padBar;
    const double units = startBeat / unit;
    // posBar takes the whole units and posBeat the remainder: beat 4.75 in units of 0.5 is 9.5
    // units, hence 9 and 0.5.
    DroneNotePos pos{ (int)std::floor (units), units - std::floor (units) };
    p.padWithRestsIfNecessary (pos, unit);
    // The padding moves pos along, so it now stands where the next note would go.
    endBeat = (pos.posBar + pos.posBeat) * unit;

    std::vector<Rest> rests;
    for (auto& [at, n] : p.droneSequence.notes)
    {
        EXPECT_TRUE (n.isRest());
        rests.push_back ({ (at.posBar + at.posBeat) * unit, n.lenBeat * unit });
    }
    return rests;
}

// Values are chosen away from the defaults, so that a field left out by the writer or the reader
// shows as a difference.
DroneSequencePreset makeFullExercise()
{
    DroneSequencePreset p;
    p.name = juce::String::fromUTF8 ("Lip slurs \xe2\x86\x92 B\xe2\x99\xad");
    p.manual_mode = true;
    p.default_tempo = 96.5;
    p.allow_met = false;
    p.pos_mode = 1;
    p.auto_trans_mode = 2;
    p.auto_trans_value = -1;
    p.auto_trans_octlimit = 2;
    p.auto_trans_lock_key = true;
    p.auto_trans_ignore_fermata = true;
    p.auto_trans_countlimit = 3;
    p.auto_trans_repeat = 4;
    p.auto_trans_every_bar = true;
    p.auto_trans_ignore_when_off = true;
    p.auto_trans_scale_name = "Dorian";

    p.root_key = 10;
    p.root_octave = 2;
    p.octaves = -2;
    p.range_interval = 5;
    p.pattern_id = 3;
    p.start_degree = 2;
    p.double_len_tonic = true;
    p.return_to_root = true;
    p.ensure_last = true;
    p.vastrel_turnaround = true;
    p.note_length_id = 553;
    p.NoteLengthList = { 553, 3, 216 };
    p.first_note_length_id = 1;
    p.last_note_length_id = 0;
    p.end_rest_beats = 2.5f;
    p.pad_rests_bar = true;
    p.repeat_note = 3;
    p.scale_name = "Harmonic Minor";
    p.override_interval = 7;
    p.incr_degree = -1;
    p.incr_octlimit = 2;
    p.use_harmonic_series = true;
    p.harmonic_intermediate = true;
    p.brass_family = 200;
    p.brass_inst = 203;
    // The repeated 4 shows that lists keep duplicates and their order.
    p.HarmonicSeriesList = { 1, 4, 4, 15 };
    p.HarmonicSeriesStartKeys = { 29, 34 };
    p.enable_drones = true;
    p.drone_main_level = -9.5f;
    p.DroneIntervalList = { 0, -12, 7 };
    p.scale.name = "Harmonic Minor";
    p.scale.intervals = { 0, 200, 300, 500, 700, 800, 1100, 1200 };
    p.scale.use_count = 7;

    auto& s = p.droneSequence;
    s.root_key = 10;
    s.lengthBeats = 24.5;
    s.barBased = false;
    s.cycleCount = 3;
    s.repeatWithinBar = true;
    s.endless = true;
    s.repeatCount = 2;
    // No length is given: a held note is expected to come back from XML with heldNoteBeats.
    DroneNote held;
    held.note = 46;
    held.fermata = true;
    held.velocity = 0.5f;
    s.insertNote ({ 0, 0.0 }, held, 1);
    DroneNote shaped;
    // A pitch between two semitones, which must not be rounded on the way through XML.
    shaped.note = 58.5f;
    shaped.lenBeat = 1.5;
    shaped.lenBar = 1;
    shaped.velocity = 0.2f;
    shaped.midVelocity = 0.9f;
    shaped.endVelocity = 0.1f;
    shaped.muted = true;
    s.insertNote ({ 2, 0.25 }, shaped, 1);
    s.insertKeyChange ({ 0, 0.0 }, 1, { 10, false, true, 2 });
    s.insertKeyChange ({ 3, 0.5 }, 1, { 3, true, false, 1 });
    s.dynamics[{ 1, 0.0 }].value = 0.75f;
    // Has to follow the auto_trans fields, since it hands them to the timeline. Reading does the
    // same, so the original and the copy match.
    p.copySettingsTo (s);
    p.passStartSet = { 0, 12 };
    return p;
}
} // namespace

TEST (DroneSequencePreset, NoteListsOfEveryNoteLength)
{
    // n is a note, r a rest and the number its length in beats. The last five codes are not known
    // and must give an empty list.
    const std::pair<int, const char*> cases[] = {
        { 0, "n4" },
        { 1, "n2" },
        { 2, "n1" },
        { 3, "n1/2" },
        { 4, "n1/3" },
        { 5, "n1/4" },
        { 6, "n1/6" },
        { 158, "n1/2 n1/2" },
        { 159, "r1/2 n1/2" },
        { 161, "n1/2 r1/2" },
        { 170, "n3/4 r1/4" },
        { 216, "n1/4 n1/4 n1/4 n1/4" },
        { 218, "r1/4 n1/4 r1/4 n1/4" },
        { 219, "n1/4 n1/4 n1/4 r1/4" },
        { 220, "n1/4 r1/4 n1/4 n1/4" },
        { 221, "n1/4 r1/4 r1/4 n1/4" },
        { 222, "n1/4 n1/4 r1/4 r1/4" },
        { 223, "n1/4 n1/4 r1/4 n1/4" },
        { 224, "r1/4 n1/4 r1/4 r1/4" },
        { 225, "r1/4 r1/4 n1/4 r1/4" },
        { 226, "r1/4 r1/4 r1/4 n1/4" },
        { 227, "n1/4 r1/4 r1/4 r1/4" },
        { 300, "n1/3 n1/3 n1/3" },
        { 301, "n1/3 r1/3 n1/3" },
        { 302, "r1/3 n1/3 n1/3" },
        { 303, "n1/3 n1/3 r1/3" },
        { 304, "n1/3 r1/3 r1/3" },
        { 305, "r1/3 n1/3 r1/3" },
        { 306, "r1/3 r1/3 n1/3" },
        { 307, "n2/3 r1/3" },
        { 550, "n1/2 n1/4 n1/4" },
        { 551, "n1/4 n1/4 n1/2" },
        { 552, "n1/4 n1/2 n1/4" },
        { 553, "n3/4 n1/4" },
        { 554, "n1/4 n3/4" },
        { 555, "n2/3 n1/3" },
        { 556, "n1/3 n2/3" },
        { 7, "" },
        { -1, "" },
        { 160, "" },
        { 217, "" },
        { 999, "" },
    };
    // Begins with three entries and is reused for all cases, so a call that appended to the list,
    // or left it alone for an unknown code, would be noticed.
    std::vector<DroneNote> list (3);
    for (double unit : { 1.0, 0.5, 1.0 / 3.0 })
        for (auto [id, pattern] : cases)
        {
            DroneSequencePreset::getNoteListForAutoScaleNoteLength (id, unit, 62.0f, list);
            EXPECT_EQ (describe (list, 62.0f, unit), pattern) << id << " in units of " << unit;
        }

    // Code 2 is a valid one, so the empty list is due to the unit alone, here 0 and below not a
    // number.
    DroneSequencePreset::getNoteListForAutoScaleNoteLength (2, 0.0, 62.0f, list);
    EXPECT_TRUE (list.empty()) << "a unit of no length";
    DroneSequencePreset::getNoteListForAutoScaleNoteLength (2, std::nan (""), 62.0f, list);
    EXPECT_TRUE (list.empty());
}

TEST (DroneSequencePreset, HarmonicSeriesOffsets)
{
    // Index n stands for harmonic n + 1, whose distance from the root is 12 * log2 (n + 1)
    // semitones, rounded. Index 2 is the third harmonic: 19.02 becomes 19. Index 6 is the seventh:
    // 33.69 becomes 34. The table ends at index 15; 16 gives the root itself, as negative numbers
    // do.
    const int offsets[] = { 0, 12, 19, 24, 28, 31, 34, 36, 38, 40, 42, 43, 44, 46, 47, 48, 0 };
    for (int n = 0; n <= 16; ++n)
        EXPECT_EQ (DroneSequencePreset::noteForHarmonicSeries (40.0f, n), 40.0f + offsets[n]) << n;
    // The fraction of the root is kept: 40.5 + 19.
    EXPECT_EQ (DroneSequencePreset::noteForHarmonicSeries (40.5f, 2), 59.5f);
    EXPECT_EQ (DroneSequencePreset::noteForHarmonicSeries (40.0f, -1), 40.0f);
}

TEST (DroneSequencePreset, RestPaddingAtEachBeatOfAGroupOfFour)
{
    struct Case
    {
        double start;
        float endRest;
        bool padBar;
        std::vector<Rest> rests;
        double end;
    };
    // Rests first fill up to the next whole beat, then to an even beat, then to a multiple of 4.
    // Four beats from beat 1 become 1, 2 and 1, ending at 5. With padBar the end moves up to the
    // next multiple of 4 before the rests are cut, so the same start gives 1, 2 and 4, ending at
    // 8. A start already on such a multiple with no end rest gets nothing.
    const Case cases[] = {
        { 0, 4, false, { { 0, 4 } }, 4 },
        { 1, 4, false, { { 1, 1 }, { 2, 2 }, { 4, 1 } }, 5 },
        { 2, 4, false, { { 2, 2 }, { 4, 2 } }, 6 },
        { 3, 4, false, { { 3, 1 }, { 4, 3 } }, 7 },
        { 2.5, 4, false, { { 2.5, 0.5 }, { 3, 1 }, { 4, 3 } }, 7 },
        { 1, 1.5f, false, { { 1, 1 }, { 2, 0.5 } }, 2.5 },
        { 0, 4, true, { { 0, 4 } }, 4 },
        { 1, 4, true, { { 1, 1 }, { 2, 2 }, { 4, 4 } }, 8 },
        { 2, 4, true, { { 2, 2 }, { 4, 4 } }, 8 },
        { 3, 4, true, { { 3, 1 }, { 4, 4 } }, 8 },
        { 2.5, 4, true, { { 2.5, 0.5 }, { 3, 1 }, { 4, 4 } }, 8 },
        { 0, 0, true, {}, 0 },
        { 1, 0, true, { { 1, 1 }, { 2, 2 } }, 4 },
        { 2.5, 0, true, { { 2.5, 0.5 }, { 3, 1 } }, 4 },
        { 4.75, 0, true, { { 4.75, 0.25 }, { 5, 1 }, { 6, 2 } }, 8 },
        { 1.5, 0, false, {}, 1.5 },
    };
    // The groups of four are counted in beats, so the results must not depend on the unit.
    for (double unit : { 1.0, 0.5, 0.25 })
        for (auto& c : cases)
        {
            double end = 0;
            const auto rests = padFrom (c.start, c.endRest, c.padBar, unit, end);
            const auto where = "from " + std::to_string (c.start) + ", unit " + std::to_string (unit);
            EXPECT_NEAR (end, c.end, 1e-9) << where;
            // Stops before the loop would index past the shorter list.
            ASSERT_EQ (rests.size(), c.rests.size()) << where;
            for (size_t i = 0; i < rests.size(); ++i)
            {
                EXPECT_NEAR (rests[i].startBeat, c.rests[i].startBeat, 1e-9) << where << " rest " << i;
                EXPECT_NEAR (rests[i].beats, c.rests[i].beats, 1e-9) << where << " rest " << i;
            }
        }
}

TEST (DroneSequencePreset, RestPaddingNeverRunsAway)
{
    double end = 0;
    // A rest length that is not a number or is negative counts as none, and without padBar there
    // is nothing else to fill.
    EXPECT_TRUE (padFrom (1, std::nanf (""), false, 1, end).empty());
    EXPECT_TRUE (padFrom (1, -3.0f, false, 1, end).empty());
    EXPECT_TRUE (padFrom (1, 2.0f, false, 0.0, end).empty());
    EXPECT_TRUE (padFrom (1, 2.0f, false, -1.0, end).empty());

    // A huge rest is bounded; a rest of at most 4 beats each.
    const auto rests = padFrom (0, 1.0e30f, true, 1, end);
    // The end is exactly the limit although padBar is on, which needs maxRestBeats to be a
    // multiple of 4. Starting at 0, it is then cut into full rests of 4 beats.
    EXPECT_EQ (end, RecordLimits::maxRestBeats);
    EXPECT_EQ (rests.size(), (size_t)RecordLimits::maxRestBeats / 4);
}

TEST (DroneSequencePreset, EveryFieldSurvivesTheRoundTrip)
{
    const auto full = makeFullExercise();
    DroneSequencePreset copy;
    mvtest::expectRoundTrip (full, copy);

    EXPECT_EQ (copy.NoteLengthList, full.NoteLengthList);
    EXPECT_EQ (copy.HarmonicSeriesList, full.HarmonicSeriesList);
    EXPECT_EQ (copy.HarmonicSeriesStartKeys, full.HarmonicSeriesStartKeys);
    EXPECT_EQ (copy.DroneIntervalList, full.DroneIntervalList);
    EXPECT_EQ (copy.scale.intervals, full.scale.intervals);
    EXPECT_EQ (copy.droneSequence.notes.size(), 2u);
    // The first note is the held one at bar 0, inserted without a length.
    EXPECT_EQ (copy.droneSequence.notes.begin()->second.lenBeat, KavoAudio::DroneSequence::heldNoteBeats);
    EXPECT_EQ (copy.droneSequence.keyChanges.size(), 2u);
    EXPECT_EQ (copy.droneSequence.transposeMode, 2) << "reading hands the transposition to the timeline";
    EXPECT_TRUE (copy.droneSequence.fixedKey);
    EXPECT_TRUE (copy.passStartSet.empty()) << "the pass starts are not stored";
    EXPECT_EQ (DroneSequencePreset (full).passStartSet, full.passStartSet) << "but copied";

    const auto written = full.getState();
    const auto defaults = DroneSequencePreset().getState();
    // Attributes on the root element. The timeline's own settings carry the prefix seq_, as in
    // seq_length for lengthBeats.
    mvtest::expectEveryAttributeSet (*written, *defaults,
                                     { "name",
                                       "manual_mode",
                                       "default_tempo",
                                       "allow_met",
                                       "pos_mode",
                                       "auto_trans_mode",
                                       "auto_trans_value",
                                       "auto_trans_octlimit",
                                       "auto_trans_lock_key",
                                       "auto_trans_ignore_fermata",
                                       "auto_trans_countlimit",
                                       "auto_trans_repeat",
                                       "auto_trans_every_bar",
                                       "auto_trans_ignore_when_off",
                                       "auto_trans_scale_name",
                                       "seq_root_key",
                                       "seq_length",
                                       "seq_bar_based",
                                       "seq_cycle_count",
                                       "seq_repeat_bar",
                                       "seq_endless",
                                       "seq_repeat_count" });
    // The scale settings are stored on a child element, so they are checked apart from the root's.
    mvtest::expectEveryAttributeSet (*written->getChildByName ("AutoScale"), *defaults->getChildByName ("AutoScale"),
                                     { "root_key",
                                       "root_octave",
                                       "octaves",
                                       "range_interval",
                                       "pattern_id",
                                       "start_degree",
                                       "double_len_tonic",
                                       "return_to_root",
                                       "ensure_last",
                                       "vastrel_turnaround",
                                       "note_length_id",
                                       "first_note_length_id",
                                       "last_note_length_id",
                                       "end_rest_beats",
                                       "pad_rests_bar",
                                       "repeat_note",
                                       "scale_name",
                                       "override_interval",
                                       "incr_degree",
                                       "incr_octlimit",
                                       "use_harmonic_series",
                                       "harmonic_intermediate",
                                       "brass_family",
                                       "brass_inst",
                                       "enable_drones",
                                       "drone_main_level" });

    const auto* key = written->getChildByName ("Key");
    ASSERT_NE (key, nullptr);
    // These names are part of the file format; renaming one would make existing key changes
    // unreadable.
    for (auto* name : { "posBar", "posBeat", "key", "sharp", "minor", "temp_over" })
        EXPECT_TRUE (key->hasAttribute (name)) << name;
    const auto* list = written->getChildByName ("AutoScale")->getChildByName ("HarmonicSeriesStartKeys");
    ASSERT_NE (list, nullptr);
    // Entries of this list are elements called key with the number in val. Index 1 is the second
    // start key, 34.
    EXPECT_EQ (list->getChildElement (1)->getTagName(), "key");
    EXPECT_EQ (list->getChildElement (1)->getIntAttribute ("val"), 34);
}

TEST (DroneSequencePreset, MissingAttributesGiveTheDefaults)
{
    // Starts from a filled record, so that reading an empty element has to reset the old values
    // and not just leave them.
    auto p = makeFullExercise();
    ASSERT_TRUE (p.setState (*mvtest::parseXml ("<DroneSequencePreset/>")));
    EXPECT_TRUE (p.getState()->isEquivalentTo (DroneSequencePreset().getState().get(), false));
    EXPECT_EQ (p.note_length_id, 2);
    EXPECT_EQ (p.first_note_length_id, -1);
    EXPECT_EQ (p.auto_trans_value, 1);
    EXPECT_EQ (p.drone_main_level, -3.0f);
    EXPECT_TRUE (p.droneSequence.notes.empty());

    ASSERT_TRUE (p.setState (
        *mvtest::parseXml ("<DroneSequencePreset name='x'><AutoScale repeat_note='4'/></DroneSequencePreset>")));
    EXPECT_EQ (p.name, "x");
    // The attribute given is taken, while its absent neighbour incr_octlimit goes to its default
    // of 1.
    EXPECT_EQ (p.repeat_note, 4);
    EXPECT_EQ (p.incr_octlimit, 1);
    EXPECT_FALSE (p.setState (*mvtest::parseXml ("<Scale/>")));
    // An element with another root is refused before anything is changed.
    EXPECT_EQ (p.name, "x");
}

TEST (DroneSequencePreset, DamagedTimelineLoadsAsFarAsItIsValid)
{
    // Mixes values out of range, which are brought to the nearest bound, with unreadable ones,
    // which give a default or drop their entry. The load as a whole still succeeds.
    auto e = mvtest::parseXml (R"(<DroneSequencePreset seq_length="-4">
        <AutoScale end_rest_beats="nan" repeat_note="2000000000" octaves="-99" incr_octlimit="999">
          <NoteLengthList><NL val="3"/><NL/><NL val="x"/><NL val="99999"/></NoteLengthList>
          <HarmonicSeriesStartKeys><key val="-5"/><key val="300"/></HarmonicSeriesStartKeys>
        </AutoScale>
        <Note posBar="0" posBeat="0" note="60" lenBeat="nan" velocity="inf"/>
        <Note posBar="1" posBeat="0.5" note="1e20" lenBeat="-3"/>
        <Note posBar="-1" posBeat="0" note="62"/>
        <Note posBar="2" posBeat="nan" note="62"/>
        <Note posBar="2" posBeat="0"/>
        <Key posBar="0" posBeat="0" key="99999" temp_over="9"/>
        <Key posBar="x" posBeat="0" key="3"/>
        <Dynamics posBar="1" posBeat="0" value="-7"/>
        </DroneSequencePreset>)");
    DroneSequencePreset p;
    ASSERT_TRUE (p.setState (*e));
    EXPECT_EQ (p.droneSequence.lengthBeats, 0.0);
    EXPECT_EQ (p.end_rest_beats, 0.0f);
    EXPECT_EQ (p.repeat_note, RecordLimits::maxRepeats);
    EXPECT_EQ (p.octaves, -12);
    EXPECT_EQ (p.incr_octlimit, RecordLimits::maxDegreeOctaves);
    // Of the four entries, the one without val and the one with "x" are dropped, 3 stays and 99999
    // is lowered to the limit.
    EXPECT_EQ (p.NoteLengthList, (std::vector<int>{ 3, RecordLimits::maxCode }));
    EXPECT_EQ (p.HarmonicSeriesStartKeys, (std::vector<int>{ 0, 127 }));

    const auto& notes = p.droneSequence.notes;
    ASSERT_EQ (notes.size(), 2u) << "notes at negative or unreadable places, or without a pitch, are left out";
    EXPECT_EQ (notes.begin()->second.lenBeat, 0.0);
    // An infinite velocity is read as -1, the value of a note that has none set.
    EXPECT_EQ (notes.begin()->second.velocity, -1.0f);
    // The note at bar 1: its pitch 1e20 is lowered to 127 and its length -3 raised to 0.
    EXPECT_EQ (notes.rbegin()->second.note, 127.0f);
    EXPECT_EQ (notes.rbegin()->second.lenBeat, 0.0);
    ASSERT_EQ (p.droneSequence.keyChanges.size(), 1u);
    // 99999 is lowered to 255 and temp_over 9 to 2. The other key change has "x" as its bar and is
    // left out.
    EXPECT_EQ (p.droneSequence.keyChanges.begin()->second.key, 255);
    EXPECT_EQ (p.droneSequence.keyChanges.begin()->second.temp_over, 2);
    EXPECT_EQ (p.droneSequence.dynamics.begin()->second.value, -1.0f);

    int bars = 0;
    // With 4 beats to a bar, the last note at bar 1, beat 0.5 lies at 4.5 beats, rounded up to 5.
    // Five beats reach into a second bar.
    EXPECT_EQ (p.droneSequence.getTotalBeatCount (4, bars), 5.0);
    EXPECT_EQ (bars, 2);
}

TEST (DroneSequencePreset, TooManyNotesAreCut)
{
    // Built back to front: appending a child walks the whole list.
    juce::XmlElement e ("DroneSequencePreset");
    // Counts down from the highest bar, so that prepending leaves the notes in rising order. There
    // are 100 more than a timeline takes.
    for (int i = KavoAudio::DroneSequence::maxNotes + 100; --i >= 0;)
    {
        auto* n = new juce::XmlElement ("Note");
        n->setAttribute ("posBar", i);
        n->setAttribute ("posBeat", 0.0);
        n->setAttribute ("note", 60);
        // The parent element takes ownership of n and deletes it.
        e.prependChildElement (n);
    }
    DroneSequencePreset p;
    ASSERT_TRUE (p.setState (e));
    EXPECT_EQ ((int)p.droneSequence.notes.size(), KavoAudio::DroneSequence::maxNotes);
}

TEST (DroneSequencePreset, LoadsAnExportedExercise)
{
    mvtest::TempFolder temp;
    const auto full = makeFullExercise();
    const auto file = temp / "Lip slurs.mvxex";
    ASSERT_TRUE (full.getState()->writeTo (file));

    DroneSequencePreset p;
    ASSERT_TRUE (p.load (file.getFullPathName()));
    EXPECT_EQ (p.name, full.name);
    EXPECT_EQ (p.droneSequence.notes.size(), 2u);

    (temp / "group.mvxex").replaceWithText ("<DroneSequencePresetGroup/>");
    // A group's root element is refused in spite of the extension, and the next path does not
    // exist.
    EXPECT_FALSE (p.load ((temp / "group.mvxex").getFullPathName()));
    EXPECT_FALSE (p.load ((temp / "none.mvxex").getFullPathName()));
    // Neither failed load has touched the exercise read before.
    EXPECT_EQ (p.name, full.name);
}
