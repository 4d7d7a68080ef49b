// The tone generator's voice slots as the synthesiser receives them: channels,
// stealing, sustain, key changes from what is played, pitch bend, expression,
// re-sounding, the statistics of played notes, and the drone sequencer's voices.
#include "controller/VoiceTestSupport.h"
#include "engine/HostTime.h"
#include "engine/PatchConfig.h"
#include "midi/MidiSettingsManager.h"
#include "state/StatsManager.h"

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace mvtest;

namespace
{
// Builds a line as the tests expect it in the record of sent messages: channel, note, velocity.
// The default of 127 is full velocity.
std::string onLine (int channel, int note, int velocity = 127)
{
    return "on " + std::to_string (channel) + " " + std::to_string (note) + " " + std::to_string (velocity);
}

std::string offLine (int channel, int note)
{
    return "off " + std::to_string (channel) + " " + std::to_string (note);
}

// Reads the number after the last space: "cc 1 11 108" gives 108. The line must end in a number,
// otherwise stoi throws.
int lastValue (const std::string& line)
{
    return std::stoi (line.substr (line.rfind (' ') + 1));
}

} // namespace

TEST_F (VoiceTest, EachSlotPlaysOnItsOwnChannelAndAFullRangeGivesUpItsFirstSlot)
{
    EXPECT_EQ (bridge->midiVoices, &bridge->midiVoiceAdapter) << "MIDI input plays these voices";

    EXPECT_EQ (play (60.0f), 0);
    // Bend and expression go out before the note-on, so the note begins at its right pitch and
    // level. 8192 is the centre of the 14-bit bend, and controller 11 is expression.
    EXPECT_EQ (sent(), (std::vector<std::string>{ "bend 1 8192", "cc 1 11 127", onLine (1, 60) }));
    EXPECT_TRUE (bridge->keyboardState.isNoteOn (1, 60));

    std::vector<std::string> expected;
    for (int slot = 1; slot < ActionBridge::numVoiceSlots; ++slot)
    {
        EXPECT_EQ (play ((float)(60 + slot)), slot);
        // Slot 15 is the last with a channel of its own; slot 16 returns to channel 1 with note
        // 76.
        expected.push_back (onLine (slot % 16 + 1, 60 + slot)); // slots 16..28 share channels 1..13
    }
    EXPECT_EQ (sentOfKind ("on"), expected);

    EXPECT_EQ (play (100.0f), 0) << "with all 29 sounding the first slot is taken";
    // Kept in one local list, because the positions of the note-off and the note-on are compared
    // within the same record.
    const auto lines = sent();
    const auto off = std::find (lines.begin(), lines.end(), offLine (1, 60));
    ASSERT_NE (off, lines.end());
    // The old note has to end before the new one begins on the channel they share.
    EXPECT_LT (off - lines.begin(), std::find (lines.begin(), lines.end(), onLine (1, 100)) - lines.begin());
    EXPECT_FALSE (bridge->keyboardState.isNoteOn (1, 60));
    EXPECT_TRUE (bridge->keyboardState.isNoteOn (1, 100));
    EXPECT_EQ (sounding(), 29);
}

TEST_F (VoiceTest, SlotChoice)
{
    struct Case
    {
        // A voiceId of -1 leaves the choice of slot to the controller. An expectedSlot of -1 means
        // that no note is played.
        int alreadySounding, voiceId, maxVoices, expectedSlot;
    };
    // With three sounding and a free choice, a limit of 29 or 4 gives the free slot 3, a limit of
    // 3 or 1 takes over slot 0, and a limit of zero or less plays nothing. A named voice is used
    // as asked, even slot 1 that already sounds, while 40 lies beyond the 29 slots and is refused.
    const Case cases[] = {
        { 0, -1, 29, 0 }, { 3, -1, 29, 3 }, { 3, -1, 1, 0 },   { 3, -1, 0, -1 }, { 3, -1, -4, -1 },
        { 3, 5, 29, 5 },  { 3, 1, 29, 1 },  { 3, 40, 29, -1 }, { 3, -1, 3, 0 },  { 3, -1, 4, 3 },
    };
    for (const auto& c : cases)
    {
        // Each case counts its sounding voices from slot 0, so nothing may be left over from the
        // case before.
        bridge->stopAllNotes();
        for (int i = 0; i < c.alreadySounding; ++i)
            play (50.0f + (float)i);
        EXPECT_EQ (bridge->playNoteWithVelocity (70.0f, 1.0f, c.voiceId, false, c.maxVoices, false), c.expectedSlot)
            << c.alreadySounding << " sounding, voice " << c.voiceId << ", " << c.maxVoices << " voices";
        // A refused note returns -1, which must not be used as an index.
        if (c.expectedSlot >= 0)
        {
            EXPECT_EQ (bridge->voiceSlots[(size_t)c.expectedSlot].sentNote, 70);
        }
    }
}

TEST_F (VoiceTest, TranspositionFractionVelocityAndHeldBend)
{
    auto& config = state().config;
    // Separates the two note numbers a slot keeps: a request for 60 is sent as 62.
    config.transpose_note = 2;
    EXPECT_EQ (bridge->playNoteWithVelocity (60.25f, 0.5f, -1, false, 29, false), 0);
    // 0.25 of the 12-semitone range: 8192 + round (0.25 / 12 x 8192).
    EXPECT_EQ (sent(), (std::vector<std::string>{ "bend 1 8363", "cc 1 11 127", onLine (1, 62) }))
        << "the velocity of the caller counts only when asked";
    const auto& slot = bridge->voiceSlots[0];
    // The requested note stays untransposed, so that a caller can find its voice again by the
    // number it asked for.
    EXPECT_EQ (slot.requestedNote, 60);
    EXPECT_EQ (slot.sentNote, 62);
    EXPECT_FLOAT_EQ (slot.fraction, 0.25f);
    EXPECT_GT (slot.hostStartTime, 0.0);
    // The start is stamped on two clocks. 1.0e9 seconds after the start of 1970 falls in 2001, so
    // a wall clock in such seconds lies above it.
    EXPECT_GT (slot.wallStartTime, 1.0e9);

    config.respect_ext_velocity = true;
    bridge->lastBendValue = 8192 + 4096; // a wheel held at half way: +6 semitones
    bridge->playNoteWithVelocity (60.25f, 0.5f, -1, false, 29, false);
    // Slot 0 still sounds, so the second note goes to slot 1 on channel 2. Velocity 0.5 becomes
    // 0.5 x 127 = 63.5, rounded to 64.
    EXPECT_EQ (sentOfKind ("on").back(), onLine (2, 62, 64));
    bridge->playNoteWithVelocity (60.25f, 0.5f, 1, false, 29, false);
    // The held wheel and the fraction add up: 8192 + round (6.25 / 12 x 8192) = 12459. Only one
    // line is expected although the call before bent channel 2 too, so reading the record has to
    // empty it.
    EXPECT_EQ (sentOfKind ("bend"), std::vector<std::string>{ "bend 2 12459" });

    state().midiSettingsManager->allowPitchBend = false;
    bridge->playNoteWithVelocity (60.25f, 0.5f, 1, false, 29, false);
    // Only the fraction of 0.25 remains, which gives the same 8363 as the first note although
    // lastBendValue is still set.
    EXPECT_EQ (sentOfKind ("bend"), std::vector<std::string>{ "bend 2 8363" }) << "a disallowed bend is left out";
}

TEST_F (VoiceTest, BendValues)
{
    struct Case
    {
        float range, semitones;
        int channel;
        std::string expected;
    };
    // One of two semitones is half the upper range: 8192 + 4096 = 12288. The full range would
    // reach 16384, one more than 14 bits hold, and is limited to 16383, as is a bend beyond the
    // range. Half a semitone down of 12 gives 8192 - 341 = 7851. Channels 0 and 17 are moved to
    // the nearest valid ones, 1 and 16.
    const Case cases[] = {
        { 2.0f, 2.0f, 3, "bend 3 16383" },
        { 2.0f, -2.0f, 3, "bend 3 0" },
        { 2.0f, 0.0f, 3, "bend 3 8192" },
        { 2.0f, 1.0f, 3, "bend 3 12288" },
        { 2.0f, 5.0f, 3, "bend 3 16383" },
        { 12.0f, -0.5f, 3, "bend 3 7851" },
        { 2.0f, 1.0f, 0, "bend 1 12288" },
        { 2.0f, 1.0f, 17, "bend 16 12288" },
        // A range of zero or less leaves the voice unbent instead of dividing by it.
        { 0.0f, 1.0f, 3, "bend 3 8192" },
        { -2.0f, 1.0f, 3, "bend 3 8192" },
    };
    for (const auto& c : cases)
    {
        state().pitchBendRange = c.range;
        bridge->handlePitchBend (nullptr, c.channel, c.semitones, 0.0);
        // The whole record is compared, so a bend must send one message and nothing else.
        EXPECT_EQ (sent(), std::vector<std::string>{ c.expected }) << c.semitones << " over " << c.range;
    }
}

TEST_F (VoiceTest, SustainKeepsReleasedNotesAndAReplayedNoteEndsItself)
{
    bridge->setSustained (true);
    const int held = play (60.0f);
    // A non-zero holder marks the note as held by a key. The note played next has no holder and is
    // kept by the sustain alone.
    bridge->voiceSlots[(size_t)held].holder = 1;
    const int released = play (64.0f);
    clearSent();

    // Lifting the sustain ends the voices without a holder. The held note in slot 0 goes on, and
    // only channel 2 receives a note-off.
    bridge->setSustained (false);
    EXPECT_EQ (sent(), std::vector<std::string>{ offLine (2, 64) }) << "only the note no key holds stops";
    EXPECT_TRUE (bridge->voiceSlots[(size_t)held].active);
    EXPECT_FALSE (bridge->voiceSlots[(size_t)released].active);

    // The first pass finds note 60 still sounding from above. It is silenced there, so the second
    // pass has to play it again before replaying it.
    for (const bool clearSustain : { false, true })
    {
        bridge->setSustained (true);
        if (!bridge->voiceSlots[(size_t)held].active)
            play (60.0f);
        clearSent();
        // -1 reports that no voice was started. The clearSustain argument decides whether the
        // sustain stays on after the note has been ended.
        EXPECT_EQ (bridge->playNoteWithVelocity (60.0f, 1.0f, -1, clearSustain, 29, false), -1);
        EXPECT_TRUE (sentOfKind ("on").empty());
        EXPECT_EQ (sounding(), 0) << "the sustained note is silenced instead of doubled";
        EXPECT_EQ (bridge->isSustained(), !clearSustain);
    }
}

TEST_F (VoiceTest, StopAllSilencesEverySlotAndBadSlotsAreIgnored)
{
    for (int i = 0; i < 20; ++i)
        play (40.0f + (float)i);
    clearSent();

    // These calls cover one slot below the range, the first one above it, and slot 25, which is
    // valid but silent with only slots 0 to 19 in use.
    bridge->stopNote (-1, false);
    bridge->stopNote (ActionBridge::numVoiceSlots, false);
    bridge->stopNote (25, false); // silent
    bridge->retriggerNote (25, 2.0f, true);
    EXPECT_TRUE (sent().empty()) << "a silent slot is not sounded again";

    bridge->stopAllNotes();
    const auto offs = sentOfKind ("off");
    EXPECT_EQ (offs.size(), 20u);
    // Slots 16 and 19 share channels 1 and 4 with slots 0 and 3. Their notes, 56 and 59, need
    // note-offs of their own on those channels.
    for (int slot : { 16, 19 })
        EXPECT_NE (std::find (offs.begin(), offs.end(), offLine (slot % 16 + 1, 40 + slot)), offs.end());
    EXPECT_EQ (sounding(), 0);
    for (int n = 40; n < 60; ++n)
        EXPECT_FALSE (bridge->keyboardState.isNoteOn (1, n));
}

// The tap-to-play views find and stop their notes by the note they asked for,
// among the first 16 slots only.
TEST_F (VoiceTest, TapSlotsAreFoundAndStoppedByTheRequestedNote)
{
    state().config.transpose_note = 2;
    // The slots are named by the caller. Note 60 is placed in three of them, with the third, slot
    // 17, outside the searched range.
    for (const auto& [slot, note] : { std::pair{ 3, 60 }, { 5, 62 }, { 9, 60 }, { 17, 60 } })
        ASSERT_EQ (bridge->playNoteWithVelocity ((float)note, 1.0f, slot, false, 29, false), slot);
    clearSent();

    EXPECT_TRUE (bridge->isSoundingInTapSlots (60));
    EXPECT_TRUE (bridge->isSoundingInTapSlots (62));
    // 64 is what slot 5 sends for the requested 62, so a search by the sent note would wrongly
    // find it.
    EXPECT_FALSE (bridge->isSoundingInTapSlots (64)) << "the sent note is not the one asked for";

    // Returns how many voices were stopped. The note-offs must carry the transposed note 62, since
    // that is what was started on channels 4 and 10.
    EXPECT_EQ (bridge->stopInTapSlots (60, false), 2);
    EXPECT_EQ (sentOfKind ("off"), (std::vector<std::string>{ offLine (4, 62), offLine (10, 62) }));
    EXPECT_FALSE (bridge->voiceSlots[3].active);
    EXPECT_FALSE (bridge->voiceSlots[9].active);
    EXPECT_TRUE (bridge->voiceSlots[5].active);
    EXPECT_TRUE (bridge->voiceSlots[17].active) << "slot 17 lies beyond the tap slots";
    EXPECT_FALSE (bridge->isSoundingInTapSlots (60));
    // Note 60 still sounds in slot 17 at this point, and the call must still report zero.
    EXPECT_EQ (bridge->stopInTapSlots (60, false), 0);
}

TEST_F (VoiceTest, ChordsNameTheKey)
{
    struct Case
    {
        std::vector<float> notes;
        int transpose;
        // A pitch class counted from C, so 0 is C, 2 is D and 9 is A.
        float expectedKey;
    };
    // F is the key of none of the chords below, so finding 5 afterwards means that the key was
    // left alone.
    const float unchanged = 5.0f;
    const Case cases[] = {
        { { 60, 64, 67 }, 0, 0.0f },      // C major
        { { 64, 67, 72 }, 0, 0.0f },      // first inversion: the root is the top note
        { { 64, 69, 72 }, 0, 9.0f },      // A minor, first inversion
        { { 60, 64, 67, 69 }, 0, 9.0f },  // C6 heard as A minor seventh
        { { 60, 64, 67, 81 }, 0, 0.0f },  // the sixth an octave up is no seventh chord: C major
        { { 60, 62, 64 }, 0, unchanged }, // no chord
        { { 60, 64 }, 0, unchanged },     // two notes are no chord
        { { 60, 64, 67 }, 2, 2.0f },      // the key sounds transposed
    };
    auto& config = state().config;
    config.auto_root_detect = true;
    for (const auto& c : cases)
    {
        bridge->stopAllNotes();
        config.key_note = unchanged;
        config.transpose_note = c.transpose;
        // The notes arrive one by one. In the four-note cases C, E and G already form the C major
        // of the first case, and the fourth note decides whether the key moves on to A or stays.
        for (float note : c.notes)
            play (note);
        EXPECT_FLOAT_EQ (config.key_note, c.expectedKey) << ::testing::PrintToString (c.notes);
    }

    // In a tempered tuning the other voices are re-sounded in the new key, but only
    // when the key changed.
    bridge->stopAllNotes();
    config.transpose_note = 0;
    config.key_note = unchanged;
    // The other voices change pitch with the key only in an unequal tuning, so this part needs a
    // skewed one.
    useSkewedTemperament (state());
    play (60.0f);
    play (64.0f);
    clearSent();
    play (67.0f);
    // G completes C major and moves the key from F to C, so the two earlier voices are stopped and
    // sounded again.
    EXPECT_EQ (sentOfKind ("off").size(), 2u);
    play (72.0f);
    // The added upper C leaves the key at C, and nothing is re-sounded.
    EXPECT_TRUE (sentOfKind ("off").empty());
}

TEST_F (VoiceTest, DoubleTapMakesTheNoteTheKey)
{
    auto& config = state().config;
    config.double_tap_key_change = true;
    config.key_note = 5.0f;

    // Alone, the tapped note sounds twice and becomes the key.
    bridge->stopNote (play (62.0f), false);
    // The note was stopped after the first tap, so no other voice sounds and the second tap starts
    // one. The key becomes 62 modulo 12, which is 2.
    EXPECT_GE (play (62.0f), 0);
    EXPECT_FLOAT_EQ (config.key_note, 2.0f);

    // Over sounding voices, the second tap moves them to the new key instead.
    for (const bool shift : { true, false })
    {
        bridge->stopAllNotes();
        config.key_note = 5.0f;
        config.shift_drones_with_key = shift;
        play (60.0f);
        play (64.0f);
        clearSent();
        // -1 because the second tap starts no further voice; it only changes the key, and the
        // count of sounding voices stays at two.
        EXPECT_EQ (play (64.0f), -1);
        EXPECT_FLOAT_EQ (config.key_note, 4.0f);
        EXPECT_EQ (sounding(), 2);
        const int moved = shift ? -1 : 0; // E over the key of F: a semitone down
        EXPECT_EQ (bridge->voiceSlots[0].sentNote, 60 + moved);
        EXPECT_EQ (bridge->voiceSlots[1].sentNote, 64 + moved);
        // Both voices are started again in either setting. With shift off they keep their notes 60
        // and 64, with shift on they sound as 59 and 63.
        EXPECT_EQ (sentOfKind ("on"), (std::vector<std::string>{ onLine (1, 60 + moved), onLine (2, 64 + moved) }));
    }
}

TEST_F (VoiceTest, ExpressionFallsWithEachSoundingVoice)
{
    struct Case
    {
        bool limit;
        int alreadySounding, expected;
    };
    // With the limit on, the level depends on how many voices sound together, from 127 for a
    // single one down to 27 for eleven. With it off, even eleven stay at 127.
    const Case cases[] = { { true, 0, 127 }, { true, 1, 108 }, { true, 2, 93 }, { true, 10, 27 }, { false, 10, 127 } };
    for (const auto& c : cases)
    {
        bridge->stopAllNotes();
        state().config.auto_limit_volume_new = c.limit;
        for (int i = 0; i < c.alreadySounding; ++i)
            play (50.0f + (float)i);
        // Starting the earlier voices sent levels of their own. They are dropped so that only
        // those sent for the last note are counted.
        clearSent();
        play (70.0f);
        const auto levels = sentOfKind ("cc");
        // No case has more than eleven voices, so each has a channel to itself and one line per
        // voice is expected. The sounding voices must be lowered as well, not just the new one.
        ASSERT_EQ ((int)levels.size(), c.alreadySounding + 1) << "every sounding channel, then the new one";
        for (const auto& line : levels)
            EXPECT_EQ (lastValue (line), c.expected) << c.alreadySounding << " sounding";
    }
}

TEST_F (VoiceTest, RetriggerFoldsIntoTheInstrumentAndMovesReleasedNotes)
{
    // Narrows the instrument to notes 40 to 72, so that moving 70 up by five leaves the range.
    state().currentPatch->min_pitch = 40.0f;
    state().currentPatch->max_pitch = 72.0f;
    const int released = play (70.0f);
    const int held = play (50.0f);
    bridge->voiceSlots[(size_t)held].holder = 1;
    clearSent();

    bridge->retriggerActiveNotes (5.0f);
    // Each voice is stopped, bent and started in turn. 70 + 5 = 75 is above 72 and folds down to
    // 63, while 50 + 5 = 55 fits. No expression is sent, since the number of voices does not
    // change.
    EXPECT_EQ (sent(), (std::vector<std::string>{ offLine (1, 70), "bend 1 8192", onLine (1, 63), offLine (2, 50),
                                                  "bend 2 8192", onLine (2, 55) }))
        << "75 lies above the instrument and sounds an octave lower";
    // No key will look for this note again, so its requested note moves along with the sound.
    EXPECT_EQ (bridge->voiceSlots[(size_t)released].requestedNote, 63);
    EXPECT_EQ (bridge->voiceSlots[(size_t)held].requestedNote, 50) << "a held key keeps finding its note";
    EXPECT_TRUE (bridge->keyboardState.isNoteOn (1, 63));
    EXPECT_FALSE (bridge->keyboardState.isNoteOn (1, 70));

    useSkewedTemperament (state());
    state().config.key_note = 0.0f;
    bridge->retriggerNote (released, 1.0f, true);
    // Slot 0 goes from 63 to 64, and 8192 + round (0.3 / 12 x 8192) = 8397.
    EXPECT_EQ (sentOfKind ("bend"), std::vector<std::string>{ "bend 1 8397" }) << "64 tempered: +0.3 of 12 semitones";
}

TEST_F (VoiceTest, StoppedNotesBecomeStatisticsPassages)
{
    auto& s = state();
    const double now = KavoAudio::get_current_host_time_secs();

    const int tone = play (60.0f);
    // The start is moved back by a second to give a known duration without waiting; the tolerance
    // below covers the time the calls take.
    bridge->voiceSlots[(size_t)tone].hostStartTime = now - 1.0;
    bridge->stopNote (tone, false);
    // Voice 13 belongs to the interval voices, so its note goes to intervalNoteStats, whereas slot
    // 0 feeds toneNoteStats.
    const int interval = bridge->playNoteWithVelocity (64.0f, 1.0f, 13, false, 29, false);
    bridge->stopNote (interval, false);
    // Stopping this slot must add no note, so both lists still have one entry each afterwards.
    bridge->voiceSlots[5].active = true; // never stamped with a start time
    bridge->stopNote (5, false);
    ASSERT_EQ (bridge->toneNoteStats.size(), 1u);
    ASSERT_EQ (bridge->intervalNoteStats.size(), 1u);
    EXPECT_EQ (bridge->toneNoteStats[0].note, 60);
    EXPECT_NEAR (bridge->toneNoteStats[0].duration, 1.0, 0.05);
    EXPECT_EQ (bridge->toneNoteStats[0].count, 1);
    EXPECT_EQ (bridge->intervalNoteStats[0].note, 64);

    // Short notes are left out of a passage; one of only short notes lasts 0.
    s.config.patchname = "Flute";
    s.config.key_note = 67.0f;
    s.config.transpose_note = -2;
    s.config.reference_freq = 442.0;
    // Each entry gives note, duration, start time and count. 60 and 65 are too short and drop out.
    // The passage then runs from 1001.0, where 62 starts, to 1002.2, where 64 ends, which makes
    // 1.2 seconds.
    const std::vector<KavoAudio::TonegenNoteStatsInfo> notes{
        { 60, 0.05f, 1000.0, 1 }, { 62, 0.5f, 1001.0, 1 }, { 64, 1.0f, 1001.2, 1 }, { 65, 0.08f, 1002.5, 1 }
    };
    const auto record = bridge->makeRecentNotesRecord (KavoAudio::tonegenStatsIntervals, notes);
    ASSERT_EQ (record.notes.size(), 2u);
    EXPECT_EQ (record.notes[0].note, 62);
    EXPECT_NEAR (record.duration, 1.2, 1.0e-4);
    EXPECT_DOUBLE_EQ (record.timestamp, 1001.0);
    EXPECT_EQ (record.instrument, "Flute");
    EXPECT_EQ (record.rootKey, 67);
    EXPECT_EQ (record.transpose, -2);
    EXPECT_EQ (record.temperament, "Equal");
    EXPECT_DOUBLE_EQ (record.aReference, 442.0) << "the A the notes sounded at";
    EXPECT_EQ (record.mode, 2);
    EXPECT_EQ (record.outputType, 1);
    EXPECT_FLOAT_EQ (record.gapThreshold, 5.0f);

    // Both of these notes are short. With none left to take a start time from, the record is
    // stamped with the current time.
    const auto shortOnly = bridge->makeRecentNotesRecord (KavoAudio::tonegenStatsTones, { notes[0], notes[3] });
    EXPECT_TRUE (shortOnly.notes.empty());
    EXPECT_EQ (shortOnly.duration, 0.0f);
    EXPECT_GT (shortOnly.timestamp, 1.0e9) << "now";

    // A note after a silence longer than the gap ends the passage before.
    bridge->lastNoteStopTime = bridge->lastNoteStartTime = now - 10.0;
    play (62.0f);
    EXPECT_TRUE (bridge->toneNoteStats.empty());
    EXPECT_EQ (bridge->intervalNoteStats.size(), 1u) << "the interval voices keep their own list";
    // Ends the interval passage directly, without waiting for another note.
    bridge->pushRecentlyPlayedNotes (KavoAudio::tonegenStatsIntervals);
    EXPECT_TRUE (bridge->intervalNoteStats.empty());

    // Has to come before the query, because the passages are written by the worker and might
    // otherwise still be waiting.
    s.statsManager->stopWorkerThread(); // writes what it holds
    TonegenPitchStatsAggrResults stored;
    ASSERT_TRUE (s.statsManager->getAggregateTonegenPitchGroupStatsForTimeRange (0.0, 4.0e9, stored));
    // One tone passage of about a second and one interval passage of almost no length. The records
    // that makeRecentNotesRecord returned above were only built, not stored.
    EXPECT_EQ (stored.count, 2) << "the passage of only a short note is stored too";
    EXPECT_NEAR (stored.duration, 1.0f, 0.05f);
}

TEST_F (VoiceTest, DroneVoicesPlayTemperedPitchesAndAnswerBusy)
{
    auto& config = state().config;
    config.transpose_note = 2;
    useSkewedTemperament (state());
    const auto voices = bridge->makeDroneVoiceInterface();

    // From the audio thread: the pitch sounds as given (already tempered), outside the keyboard mirror.
    int id = -1;
    // A separate thread stands in for the audio thread, and join makes id readable here.
    std::thread ([&] { id = voices.start (62.3f, -3.0f, 1.0f, 0); }).join();
    ASSERT_EQ (id, 0);
    // The given pitch already includes the transposition, so the requested note is 62 - 2 = 60.
    EXPECT_EQ (bridge->voiceSlots[0].requestedNote, 60) << "written pitch";
    // The fraction of 0.3 goes into the bend once. Applying the temperament again would give a
    // value other than 8397.
    EXPECT_EQ (sent(), (std::vector<std::string>{ "bend 1 8397", "cc 1 11 127", onLine (1, 62) }));
    EXPECT_FALSE (bridge->keyboardState.isNoteOn (1, 62));

    // The pages hear of it once the message thread runs.
    struct Counter : juce::ChangeListener
    {
        // A plain int is enough, as change listeners are called on the message thread, which is
        // the one running this test.
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;
    state().notesStoppedBroadcaster.addChangeListener (&counter);
    // The change message is delivered asynchronously, so the listener hears nothing until the
    // message loop runs.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (counter.count, 1);
    state().notesStoppedBroadcaster.removeChangeListener (&counter);

    // While the message thread holds the voices the audio thread is told to come back.
    std::mutex m;
    std::condition_variable cv;
    bool locked = false, release = false;
    // Another thread must take the lock, because a JUCE critical section can be entered again by
    // the thread that owns it, and the calls below would then succeed.
    std::thread holder (
        [&]
        {
            const juce::ScopedLock sl (bridge->voiceLock);
            std::unique_lock lk (m);
            locked = true;
            cv.notify_all();
            // Waiting gives up the mutex m but keeps voiceLock, which is what the calls below have
            // to run into.
            cv.wait (lk, [&] { return release; });
        });
    {
        // Without this wait the calls could come before the holder has the lock.
        std::unique_lock lk (m);
        cv.wait (lk, [&] { return locked; });
    }
    // Neither call may block while the lock is taken. start answers with the special value busy,
    // and stop returns false and leaves the voice sounding, so the caller has to ask again.
    EXPECT_EQ (voices.start (64.0f, -3.0f, 1.0f, 0), KavoAudio::DroneSequencer::VoiceInterface::busy);
    EXPECT_FALSE (voices.stop (id, 0));
    {
        // Set under the mutex, so that the holder cannot miss the change between testing its
        // condition and going to sleep.
        const std::lock_guard lk (m);
        release = true;
    }
    cv.notify_all();
    holder.join();

    bool stopped = false;
    std::thread ([&] { stopped = voices.stop (id, 0); }).join();
    EXPECT_TRUE (stopped);
    EXPECT_EQ (sounding(), 0);
    // A drone voice ends up in the tone statistics like a played note. The refused calls have left
    // no entry.
    EXPECT_EQ (bridge->toneNoteStats.size(), 1u);
}

TEST_F (VoiceTest, DroneVoicesKeepTheirOffsetsWithinTheBlock)
{
    const auto voices = bridge->makeDroneVoiceInterface();
    // The collector has to know the sample rate before it is given any message, as it turns time
    // stamps into sample positions.
    synth->midiCollector.reset (sampleRate);
    std::thread (
        [&]
        {
            // Must precede the starts: it gives the block length and rate against which their
            // offsets are placed. 400 lies within the 512 samples.
            bridge->beginDroneVoiceBlock (512, sampleRate);
            voices.start (60.0f, -3.0f, 1.0f, 0);
            voices.start (67.0f, -3.0f, 1.0f, 400);
        })
        .join();

    juce::MidiBuffer buffer;
    // A window of one second is far longer than the block, so the collector need not squeeze the
    // messages together to fit.
    synth->midiCollector.removeNextBlockOfMessages (buffer, (int)sampleRate);
    std::vector<int> positions;
    for (const auto metadata : buffer)
        if (metadata.getMessage().isNoteOn())
            positions.push_back (metadata.samplePosition);
    ASSERT_EQ (positions.size(), 2u);
    // Only the distance is checked, since the absolute positions depend on the clock. Two samples
    // allow for rounding between seconds and samples.
    EXPECT_NEAR (positions[1] - positions[0], 400, 2);
}

// Drone voices started and stopped on an audio thread while the message thread
// plays, re-sounds and sustains notes: every slot is touched under the voice lock.
TEST_F (VoiceTest, DroneVoicesConcurrency)
{
    const auto voices = bridge->makeDroneVoiceInterface();
    std::atomic<bool> done{ false };
    std::thread audio (
        [&]
        {
            std::vector<int> ids;
            while (!done.load())
            {
                // The note wraps after twelve steps, because the list can grow past seven entries
                // while stops are refused.
                const int id = voices.start (55.0f + (float)(ids.size() % 12), -3.0f, 0.8f, 64);
                // A negative answer means that no voice was started, so there is nothing to stop
                // later.
                if (id >= 0)
                    ids.push_back (id);
                if (ids.size() > 6)
                {
                    // The oldest id is dropped only once its stop has gone through; otherwise it
                    // stays in front and is tried again in the next round.
                    if (voices.stop (ids.front(), 128))
                        ids.erase (ids.begin());
                }
            }
            // Here a refused stop has to be repeated until it succeeds, or a voice would be left
            // sounding. It must also succeed for a voice that stopAllNotes has silenced meanwhile,
            // since the loop would not end otherwise.
            for (int id : ids)
                while (!voices.stop (id, 0))
                    std::this_thread::yield();
        });

    for (int i = 0; i < 300; ++i)
    {
        // Under sustain a repeated note may return -1, which stopNote ignores.
        const int slot = play (60.0f + (float)(i % 7));
        // Alternates up and down by a semitone, so that long-sounding voices do not drift out of
        // range.
        bridge->retriggerActiveNotes (i % 2 == 0 ? 1.0f : -1.0f);
        bridge->setSustained (i % 3 == 0);
        bridge->stopNote (slot, false);
        if (i % 50 == 0)
            bridge->stopAllNotes();
        // Keeps the record of sent messages from growing over the 300 rounds.
        clearSent();
    }
    done.store (true);
    // Joined before the final clean-up, so that no drone voice can start after stopAllNotes and
    // spoil the count.
    audio.join();
    bridge->setSustained (false);
    bridge->stopAllNotes();
    // The final count is the one value checked here. A fault in the locking would otherwise show
    // as a crash, a hang or a report from a thread checker.
    EXPECT_EQ (sounding(), 0);
}
