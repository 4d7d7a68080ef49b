/*
 * Plays note timelines through a DroneSequencer one block at a time and checks which voices start
 * and stop, at which sample, and what the sequencer publishes about position, key and cycle. A
 * fake metronome supplies the clock for each block, and a recorder takes the voice calls in place
 * of a synthesiser. Player joins the two: it tells the recorder where the block lies, runs the
 * sequencer, then moves the metronome on. Tests set up the timeline and flags first, run to a
 * beat, and read the recorded events; changes made between runs take effect from the next block.
 */
#include "engine/DroneSequencer.h"

#include "model/TuningManager.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using KavoAudio::DroneNote;
using KavoAudio::DroneNotePos;
using KavoAudio::DroneSequence;
using KavoAudio::DroneSequencer;
using KavoAudio::KeyChange;

namespace
{
// At the default 120 BPM this makes a beat 24000 samples, the figure behind most sample positions
// in the tests.
constexpr double sampleRate = 48000.0;

// One recorded call. A stop carries just its id and sample; its pitch, level and velocity are left
// at zero, so compare those on starts.
struct VoiceEvent
{
    bool start = true;
    int id = -1;
    float note = 0.0f;
    float levelDb = 0.0f;
    float velocity = 0.0f;
    int64_t sample = 0; // from the first block
};

/** Stands in for the synthesiser's voices: records each call at its sample from the
    start of the run and can answer busy for a number of calls. */
struct RecordingVoices
{
    std::vector<VoiceEvent> events;
    int64_t blockStart = 0;
    int numSamples = 0;
    // Ids count up from 0 in the order voices start, so the index of an event in starts() is also
    // its voice id. Several tests rely on that when they call stopOf with a literal number.
    int nextId = 0;
    int busyStarts = 0;
    int busyStops = 0;
    bool offsetsInBlock = true;
    DroneSequencer::VoiceInterface voices;

    // The callbacks capture this, so the object must stay where it was built; those of a copy
    // would still record into the original.
    RecordingVoices()
    {
        voices.start = [this] (float note, float levelDb, float velocity, int offset)
        {
            checkOffset (offset);
            // A refused start records nothing and uses no id, so the retry gets the id the first
            // attempt would have had. The offset is checked even for refused calls.
            if (busyStarts > 0)
            {
                --busyStarts;
                return DroneSequencer::VoiceInterface::busy;
            }
            events.push_back ({ true, nextId, note, levelDb, velocity, blockStart + offset });
            return nextId++;
        };
        voices.stop = [this] (int id, int offset)
        {
            checkOffset (offset);
            if (busyStops > 0)
            {
                --busyStops;
                return false;
            }
            events.push_back ({ false, id, 0.0f, 0.0f, 0.0f, blockStart + offset });
            return true;
        };
    }

    // Sticky: one offset outside the block leaves the flag false for the rest of the run. It
    // compares with numSamples, which Player::block sets before the sequencer runs.
    void checkOffset (int offset) { offsetsInBlock = offsetsInBlock && offset >= 0 && offset < numSamples; }

    std::vector<VoiceEvent> starts() const { return select (true); }
    std::vector<VoiceEvent> stops() const { return select (false); }

    std::vector<VoiceEvent> select (bool start) const
    {
        std::vector<VoiceEvent> out;
        for (auto& e : events)
            if (e.start == start)
                out.push_back (e);
        return out;
    }

    /** The sample at which the voice was stopped; -1 while it sounds. */
    int64_t stopOf (int id) const
    {
        for (auto& e : events)
            if (!e.start && e.id == id)
                return e.sample;
        return -1;
    }

    // Starts minus stops. A voice stopped twice would lower the count by one too many, so 0 means
    // balanced calls, not by itself that each voice was stopped.
    int sounding() const
    {
        int n = 0;
        for (auto& e : events)
            n += e.start ? 1 : -1;
        return n;
    }
};

/** A metronome at a steady tempo that counts bars from the timeline's start and hands
    the sequencer the position of each block's first sample. */
struct FakeMetronome
{
    double bpm = 120.0;
    int beatsPerBar = 4;
    int blockSize = 512;
    int64_t sample = 0;
    bool restartNext = true;
    DroneSequencer::BlockClock clock; // flags the test may change between blocks

    FakeMetronome()
    {
        // The two flags a drone needs before it may sound; the silencing test clears them one at a
        // time.
        clock.running = true;
        clock.usesDrone = true;
    }

    double samplesPerBeat() const { return DroneSequencer::samplesPerBeatFor (sampleRate, bpm, 0.0, 1.0, 1.0); }
    int64_t sampleOfBeat (double beat) const { return (int64_t)std::llround (beat * samplesPerBeat()); }

    // Gives the clock for the block at the current sample without moving on; Player::block does
    // that. At 120 BPM in 4/4, sample 120000 is beat 5, which gives bar 1, beat 1.0, with bars
    // counted from zero. Calling it uses up the pending restart, so restarted is true for a single
    // block.
    DroneSequencer::BlockClock next()
    {
        auto c = clock;
        c.numSamples = blockSize;
        c.samplesPerBeat = samplesPerBeat();
        c.beatsPerBar = beatsPerBar;
        const double beats = (double)sample / c.samplesPerBeat;
        c.bar = (int)std::floor (beats / beatsPerBar);
        c.beat = beats - (double)c.bar * beatsPerBar;
        c.restarted = restartNext;
        restartNext = false;
        return c;
    }

    // Moves the position and announces a restart. Setting sample directly moves it without the
    // announcement, which the item change test depends on.
    void jumpTo (double beat)
    {
        sample = sampleOfBeat (beat);
        restartNext = true;
    }
};

// The sequencer with its clock and voices, set so that a timeline sounds as soon as one is given.
// Each test makes its own, so no state passes between tests.
struct Player
{
    DroneSequencer sequencer;
    FakeMetronome metronome;
    RecordingVoices voices;

    Player()
    {
        sequencer.sequenceActive = true;
        sequencer.droneForSequence = true;
    }

    /** Plays blocks until the metronome has passed `beats` beats. */
    void runTo (double beats, const DroneSequence* timeline = nullptr)
    {
        // Whole blocks are played, so the run ends at the first block boundary at or after the
        // target. With 512 samples at 120 BPM, runTo (1.0) stops at 24064, while runTo (16.0) ends
        // exactly on 384000 and plays nothing of beat 16. Later calls carry on from there.
        while (metronome.sample < metronome.sampleOfBeat (beats))
            block (timeline);
    }

    // Plays one block and returns what processBlock returned. With a null timeline the sequencer
    // plays the one given to setDroneSequence; otherwise it plays the timeline passed in.
    bool block (const DroneSequence* timeline = nullptr)
    {
        const auto clock = metronome.next();
        // The recorder needs the block's start and length before processBlock, because the
        // callbacks turn offsets into run positions with them. The metronome moves on last, and
        // does so even when the block was not played.
        voices.blockStart = metronome.sample;
        voices.numSamples = clock.numSamples;
        const bool played = sequencer.processBlock (clock, voices.voices, timeline);
        metronome.sample += clock.numSamples;
        return played;
    }
};

// A negative velocity means the note sets none of its own and takes it from the dynamics, or plays
// at full. A negative pitch is a rest.
DroneNote note (float pitch, double beats, float velocity = -1.0f)
{
    DroneNote n;
    n.note = pitch;
    n.lenBeat = beats;
    n.velocity = velocity;
    return n;
}

// The length of one beat does not end this note: with fermata set it sounds on until another held
// note, a retrigger in a new key, or the end of the run.
DroneNote held (float pitch)
{
    auto n = note (pitch, 1.0);
    n.fermata = true;
    return n;
}

/** Two bars of 4/4: notes, a rest, a short note and one that spans into bar 2. */
DroneSequence twoBarDrone()
{
    // Bars count from zero, so { 1, 0.0 } is beat 4. Sound is expected over beats 0 to 1, 1.5 to
    // 2, 3 to 3.25 and 4 to 6; the timeline still lasts the full 8 beats.
    DroneSequence s;
    s.insertNote ({ 0, 0.0 }, note (60, 1.0), 4);
    s.insertNote ({ 0, 1.5 }, note (62, 0.5), 4);
    s.insertNote ({ 0, 2.0 }, note (-1, 1.0), 4);
    s.insertNote ({ 0, 3.0 }, note (64, 0.25), 4);
    s.insertNote ({ 1, 0.0 }, note (65, 2.0), 4);
    return s;
}

/** An exercise as the builder makes it: positions count units in the bar field, the
    length is in units, and it transposes by a fourth each pass. */
DroneSequence fourNoteExercise()
{
    DroneSequence s;
    s.barBased = false;
    s.lengthBeats = 4.0;
    const float pitches[] = { 60, 62, 64, 65 };
    // With one beat to the bar, { i, 0.0 } is unit i whatever meter the metronome runs in. The
    // held 48 goes in after the 60 at the same position, and the tests expect them to start in
    // that order.
    for (int i = 0; i < 4; ++i)
        s.insertNote ({ i, 0.0 }, note (pitches[i], 1.0), 1);
    s.insertNote ({ 0, 0.0 }, held (48), 1);
    s.insertKeyChange ({ 0, 0.0 }, 1, KeyChange{ 0, false, false, 0 });
    s.transposeMode = 1;
    s.transposeValue = 5;
    s.transposeOctaveLimit = 1;
    // Three cycles of 4 units run in keys 0, 5 and 10, and the original key returns at unit 12.
    s.cycleCount = 3;
    return s;
}

std::vector<float> startedPitches (const RecordingVoices& v)
{
    std::vector<float> out;
    for (auto& e : v.starts())
        out.push_back (e.note);
    return out;
}
} // namespace

TEST (DroneSequencer, NotesStartAndStopOnTheirSamplesWhateverTheBlockSize)
{
    struct Case
    {
        int blockSize;
        double bpm;
    };
    for (const Case c :
         { Case{ 64, 120.0 }, Case{ 480, 120.0 }, Case{ 512, 130.0 }, Case{ 1000, 97.0 }, Case{ 4096, 120.0 } })
    {
        SCOPED_TRACE (testing::Message() << c.blockSize << " samples, " << c.bpm << " BPM");
        Player p;
        p.metronome.blockSize = c.blockSize;
        p.metronome.bpm = c.bpm;
        p.sequencer.setDroneSequence (twoBarDrone());
        p.runTo (8.5);

        const auto& m = p.metronome;
        // The rest sounds nothing; the second pass begins at beat 8.
        const struct
        {
            float pitch;
            double start, end;
        } expected[] = { { 60, 0, 1 }, { 62, 1.5, 2 }, { 64, 3, 3.25 }, { 65, 4, 6 }, { 60, 8, 9 } };
        const auto starts = p.voices.starts();
        // Fatal on a mismatch, because the loop below indexes both lists by the same number.
        ASSERT_EQ (starts.size(), std::size (expected));
        for (size_t i = 0; i < starts.size(); ++i)
        {
            EXPECT_EQ (starts[i].note, expected[i].pitch);
            // One sample of tolerance covers rounding where a beat is not a whole number of
            // samples, as at 130 BPM, where it is about 22153.8.
            EXPECT_NEAR ((double)starts[i].sample, (double)m.sampleOfBeat (expected[i].start), 1.0);
            const auto stop = p.voices.stopOf (starts[i].id);
            if (expected[i].end < 8.5)
                EXPECT_NEAR ((double)stop, (double)m.sampleOfBeat (expected[i].end), 1.0);
            else
                EXPECT_EQ (stop, -1);
        }
        EXPECT_TRUE (p.voices.offsetsInBlock);
        EXPECT_EQ (p.sequencer.totalBars.load(), 2);
        EXPECT_EQ (p.sequencer.publishedLength.load(), 8.0);
        EXPECT_EQ (p.sequencer.cycleIndex.load(), 1);
    }
}

TEST (DroneSequencer, PublishesBarAndBeatOfTheCycle)
{
    Player p;
    p.metronome.blockSize = 480;
    p.sequencer.setDroneSequence (twoBarDrone());
    // A block of 480 samples is 0.02 beats, and the sequencer publishes the position of a block's
    // first sample. Beat 13.48 less one pass of 8 is 5.48, so bar 1, beat 1.48.
    p.runTo (13.5); // the last block began at beat 13.48: bar 2 of the second pass
    EXPECT_EQ (p.sequencer.publishedBar.load(), 1);
    EXPECT_NEAR (p.sequencer.publishedPosition.load(), 1.48, 1.0e-9);

    // A timeline in beats shows its position within its length.
    Player q;
    q.metronome.blockSize = 480;
    auto exercise = fourNoteExercise();
    exercise.cycleCount = 0;
    q.sequencer.setDroneSequence (exercise);
    // The last block begins at beat 6.48, which is 2.48 into the second pass of 4. The metronome
    // is in bar 1 by then, yet the published bar stays 0.
    q.runTo (6.5);
    EXPECT_EQ (q.sequencer.publishedBar.load(), 0);
    EXPECT_NEAR (q.sequencer.publishedPosition.load(), 2.48, 1.0e-9);
    EXPECT_EQ (q.sequencer.publishedLength.load(), 4.0);
}

TEST (DroneSequencer, RepeatCountFinishesTheRunUnlessEndless)
{
    struct Case
    {
        int repeatCount;
        bool endless;
        size_t starts;
        bool finished;
    };
    // Sixteen beats hold four one-bar passes. Two passes start the short note twice and the held
    // one once, making 3; four passes make 4 + 1 = 5. A count of 0 repeats without end, just as
    // endless does.
    for (const Case c : { Case{ 2, false, 3, true }, Case{ 2, true, 5, false }, Case{ 0, false, 5, false } })
    {
        SCOPED_TRACE (testing::Message() << "repeat " << c.repeatCount << (c.endless ? " endless" : ""));
        Player p;
        DroneSequence s;
        s.insertNote ({ 0, 0.0 }, note (57, 3.0), 4); // again in every one-bar pass
        s.insertNote ({ 0, 0.0 }, held (45), 4);      // sounds on through the passes
        s.lengthBeats = 4.0;
        s.repeatCount = c.repeatCount;
        s.endless = c.endless;
        p.sequencer.setDroneSequence (s);
        p.runTo (16.0);

        EXPECT_EQ (p.voices.starts().size(), c.starts);
        EXPECT_EQ (p.sequencer.finished.load(), c.finished);
        if (c.finished)
        {
            // The held note stops where the second pass ends.
            EXPECT_EQ (p.voices.sounding(), 0);
            // Voice 1 is the held note, being the second one inserted at the start.
            EXPECT_NEAR ((double)p.voices.stopOf (1), (double)p.metronome.sampleOfBeat (8.0), 1.0);
        }
    }
}

TEST (DroneSequencer, HeldNoteSoundsOnceThroughEveryRepeat)
{
    Player p;
    DroneSequence s;
    s.insertNote ({ 0, 0.0 }, held (50), 4); // lasts until another held note; none follows
    s.insertNote ({ 0, 0.0 }, note (62, 1.0), 4);
    s.repeatWithinBar = true;
    s.lengthBeats = 4.0;
    p.sequencer.setDroneSequence (s);
    p.runTo (16.0);

    int heldStarts = 0, shortStarts = 0;
    for (auto& e : p.voices.starts())
        (e.note == 50 ? heldStarts : shortStarts)++;
    EXPECT_EQ (heldStarts, 1);
    EXPECT_EQ (shortStarts, 4);

    DroneNotePos origin;
    // A voice counts as already active when both position and pitch match; a difference in either
    // makes it another note.
    EXPECT_TRUE (p.sequencer.alreadyActiveVoice (origin, held (50)));
    EXPECT_FALSE (p.sequencer.alreadyActiveVoice (origin, held (51)));
    EXPECT_FALSE (p.sequencer.alreadyActiveVoice ({ 0, 1.0 }, held (50)));
}

TEST (DroneSequencer, ExerciseTransposesEachCycleOnAnyMeter)
{
    // One bar of four units, or bars of one unit each: the same exercise.
    for (const int beatsPerBar : { 4, 1 })
    {
        SCOPED_TRACE (testing::Message() << beatsPerBar << " units a bar");
        Player p;
        p.metronome.beatsPerBar = beatsPerBar;
        p.sequencer.setDroneSequence (fourNoteExercise());

        p.runTo (4.5);
        EXPECT_EQ (p.sequencer.currentKey.load(), 5);
        p.runTo (12.5);
        EXPECT_EQ (p.sequencer.currentKey.load(), 0); // three cycles, then the original key again

        // Each cycle's notes, and the held drone moved to the new key.
        const std::vector<float> expected{ 60, 48, 62, 64, 65, 53, 65, 67, 69, 70, 58, 70, 72, 74, 75, 48, 60 };
        EXPECT_EQ (startedPitches (p.voices), expected);

        const auto starts = p.voices.starts();
        EXPECT_NEAR ((double)starts[5].sample, (double)p.metronome.sampleOfBeat (4.0), 1.0); // the drone at 53
        EXPECT_EQ (p.voices.sounding(), 2); // the drone and the note at unit 12
        EXPECT_EQ (p.sequencer.cycleIndex.load(), 3);
    }
}

TEST (DroneSequencer, FixedKeyAndFixedHeldNotesStayPut)
{
    Player p;
    auto s = fourNoteExercise();
    s.fixedKey = true;
    s.fixedPitchHeldNotes = true;
    p.sequencer.setDroneSequence (s);
    p.runTo (8.5);

    // The notes still move up by 5 and then 10, but the published key stays 0 and the 48 sounds on
    // untouched.
    EXPECT_EQ (p.sequencer.currentKey.load(), 0);
    const std::vector<float> expected{ 60, 48, 62, 64, 65, 65, 67, 69, 70, 70 };
    EXPECT_EQ (startedPitches (p.voices), expected);
    EXPECT_EQ (p.voices.stopOf (1), -1); // the drone is never restarted
}

TEST (DroneSequencer, RetriggeredDroneKeepsItsLevel)
{
    Player p;
    auto s = fourNoteExercise();
    s.notes.clear();
    s.insertNote ({ 0, 0.0 }, held (48), 1);
    // Set apart from the full velocity a note without its own would get, so a retrigger that
    // dropped the value would show.
    s.notes.begin()->second.velocity = 0.5f;
    p.sequencer.setDroneSequence (s);
    p.runTo (4.5);

    const auto starts = p.voices.starts();
    ASSERT_EQ (starts.size(), 2u);
    EXPECT_EQ (starts[1].note, 53.0f);
    EXPECT_EQ (starts[1].velocity, 0.5f);
    EXPECT_EQ (starts[1].levelDb, starts[0].levelDb);
}

TEST (DroneSequencer, KeyChangesSetKeyAndTemperament)
{
    // Declared before the player so that it outlives the sequencer, which is handed a plain
    // pointer to it.
    KavoAudio::TuningManager tuning;
    tuning.populateDefaults(); // a just temperament is current
    // Guards the comparison at the end: if keys 0 and 7 tuned this pitch alike, the test could not
    // tell which key was used.
    ASSERT_NE (tuning.applyTemperament (64.0f, 7.0f), tuning.applyTemperament (64.0f, 0.0f));

    Player p;
    p.sequencer.tuningManager = &tuning;
    DroneSequence s;
    for (int bar = 0; bar < 3; ++bar)
        s.insertNote ({ bar, 0.0 }, note (64, 1.0), 4);
    s.insertKeyChange ({ 0, 0.0 }, 4, KeyChange{ 0, false, false, 0 });
    s.insertKeyChange ({ 1, 0.0 }, 4, KeyChange{ 7, true, true, 2 });    // custom temperament
    // Key 14 is published as 2, an octave lower, so keys wrap at 12.
    s.insertKeyChange ({ 2, 0.0 }, 4, KeyChange{ 14, false, false, 1 }); // equal temperament
    p.sequencer.setDroneSequence (s);

    p.runTo (4.5);
    EXPECT_EQ (p.sequencer.currentKey.load(), 7);
    EXPECT_TRUE (p.sequencer.currentKeySharp.load());
    EXPECT_TRUE (p.sequencer.currentKeyMinor.load());
    EXPECT_TRUE (p.sequencer.useCustomTemperament.load());
    p.runTo (8.5);
    EXPECT_EQ (p.sequencer.currentKey.load(), 2);
    EXPECT_FALSE (p.sequencer.currentKeySharp.load());
    EXPECT_FALSE (p.sequencer.useCustomTemperament.load());

    // Each note is tempered against the key in force where it starts.
    const std::vector<float> expected{ 64.0f, tuning.applyTemperament (64.0f, 7.0f), 64.0f };
    EXPECT_EQ (startedPitches (p.voices), expected);
}

TEST (DroneSequencer, VelocityFromTheNoteTheDynamicsOrFull)
{
    Player p;
    DroneSequence s;
    s.insertNote ({ 0, 0.0 }, note (60, 0.5, 0.5f), 4);
    s.insertNote ({ 0, 1.0 }, note (61, 0.5), 4);
    s.insertNote ({ 0, 2.0 }, note (62, 0.5), 4);
    s.insertNote ({ 0, 3.0 }, note (63, 0.5, 0.75f), 4);
    s.dynamics[{ 0, 2.0 }].value = 0.25f; // from the third note on
    p.sequencer.setDroneSequence (s);
    p.runTo (3.9);

    // The levels lie on a straight line, 40 dB over the velocity range ending at -3 dB: 0.5 gives
    // -43 + 20 = -23. The last note's own 0.75 wins over the dynamics of 0.25 still in force.
    const struct
    {
        float velocity, levelDb;
    } expected[] = { { 0.5f, -23.0f }, { 1.0f, -3.0f }, { 0.25f, -33.0f }, { 0.75f, -13.0f } };
    const auto starts = p.voices.starts();
    ASSERT_EQ (starts.size(), std::size (expected));
    for (size_t i = 0; i < starts.size(); ++i)
    {
        EXPECT_FLOAT_EQ (starts[i].velocity, expected[i].velocity) << i;
        EXPECT_FLOAT_EQ (starts[i].levelDb, expected[i].levelDb) << i;
    }
}

TEST (DroneSequencer, BusyVoicesAndABusyLockDelayButLoseNothing)
{
    Player p;
    p.sequencer.setDroneSequence (twoBarDrone());
    // The first sample of the block a beat falls in; the integer division rounds down. Beat 1 is
    // sample 24000, in the block that begins at 46 * 512 = 23552, so the delayed stop is expected
    // at 24064.
    const auto blockOf = [&] (double beat)
    { return p.metronome.sampleOfBeat (beat) / p.metronome.blockSize * p.metronome.blockSize; };

    p.voices.busyStarts = 1; // the first note's start finds the voices busy
    p.runTo (0.9);
    ASSERT_EQ (p.voices.starts().size(), 1u);
    EXPECT_EQ (p.voices.starts()[0].sample, 512); // the next block's first sample

    p.voices.busyStops = 1; // and its stop
    p.runTo (1.2);
    EXPECT_EQ (p.voices.stopOf (0), blockOf (1.0) + p.metronome.blockSize);

    // The message thread holds the lock through the block in which beat 1.5 begins.
    p.runTo (1.49); // up to the block in which beat 1.5 falls
    {
        std::lock_guard<std::mutex> held (p.sequencer.lock);
        // The sequencer gives up the block and returns false while the lock is taken. The
        // metronome moves on regardless, from 35840 to 36352, and so passes beat 1.5 at 36000; the
        // note then starts late, on the next block's first sample.
        EXPECT_FALSE (p.block());
    }
    EXPECT_EQ (p.voices.starts().size(), 1u);
    p.block();
    ASSERT_EQ (p.voices.starts().size(), 2u);
    EXPECT_EQ (p.voices.starts()[1].note, 62.0f);
    EXPECT_EQ (p.voices.starts()[1].sample, p.voices.blockStart);

    p.runTo (8.0);
    EXPECT_EQ (p.voices.starts().size(), 4u);
    EXPECT_EQ (p.voices.sounding(), 0);
}

TEST (DroneSequencer, StopsEverythingWhenItMayNotSound)
{
    struct Case
    {
        const char* name;
        // The lambdas capture nothing, which lets them convert to plain function pointers. Each
        // changes a single condition, either on the sequencer or on the clock.
        void (*silence) (Player&);
    };
    const Case cases[] = {
        { "metronome stops", [] (Player& p) { p.metronome.clock.running = false; } },
        { "exercise ends", [] (Player& p) { p.sequencer.droneForSequence = false; } },
        { "sequence drone off", [] (Player& p) { p.sequencer.sequenceActive = false; } },
        { "drones muted", [] (Player& p) { p.metronome.clock.droneMuted = true; } },
        { "item without drone", [] (Player& p) { p.metronome.clock.usesDrone = false; } },
        { "count-in", [] (Player& p) { p.metronome.clock.countInRunning = true; } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Player p;
        DroneSequence s;
        s.insertNote ({ 0, 0.0 }, held (55), 4);
        s.insertNote ({ 0, 2.0 }, note (67, 1.0), 4);
        p.sequencer.setDroneSequence (s);
        p.runTo (1.0);
        ASSERT_EQ (p.voices.sounding(), 1);

        c.silence (p);
        // The change falls between blocks, so the stop belongs on the first sample of the next
        // one, 24064, and the note at beat 2 must not start at all.
        const auto silencedAt = p.metronome.sample;
        p.runTo (4.0);
        EXPECT_EQ (p.voices.sounding(), 0);
        EXPECT_EQ (p.voices.stopOf (0), silencedAt);
        EXPECT_EQ (p.voices.starts().size(), 1u);
    }
}

TEST (DroneSequencer, CountInWithItsOwnDroneSounds)
{
    Player p;
    p.metronome.clock.countInRunning = true;
    // The same count-in silences the drone when this flag is unset.
    p.metronome.clock.countInDrone = true;
    DroneSequence s;
    s.insertNote ({ 0, 0.0 }, note (55, 1.0), 4);
    p.sequencer.setDroneSequence (s);
    p.runTo (0.5);
    EXPECT_EQ (p.voices.starts().size(), 1u);
}

TEST (DroneSequencer, FullTableLeavesNotesOutInsteadOfLosingTheirVoices)
{
    Player p;
    DroneSequence s;
    // Meant to exceed maxActiveNotes, so it has to grow if that limit reaches 40.
    for (int i = 0; i < 40; ++i)
        s.insertNote ({ 0, 0.0 }, note (40.0f + i, 1.0), 4);
    p.sequencer.setDroneSequence (s);
    p.runTo (0.5);
    EXPECT_EQ (p.voices.starts().size(), (size_t)DroneSequencer::maxActiveNotes);
    for (int i = 0; i < DroneSequencer::maxActiveNotes; ++i)
        EXPECT_GE (p.sequencer.getActiveVoiceId (i), 0);
    p.runTo (2.0);
    EXPECT_EQ (p.voices.sounding(), 0);
    // Once its note has stopped, a slot reads -1 again and can be used for another.
    EXPECT_EQ (p.sequencer.getActiveVoiceId (0), -1);
}

TEST (DroneSequencer, RestartAndNewItemBeginAtTheStart)
{
    Player p;
    p.sequencer.setDroneSequence (twoBarDrone());
    p.runTo (5.0);
    ASSERT_EQ (p.voices.sounding(), 1); // the note of bar 2

    // The metronome starts again: the sounding note stops at once, the start plays again.
    p.metronome.jumpTo (0.0);
    const auto restartedAt = p.metronome.sample;
    p.runTo (0.5);
    EXPECT_EQ (p.voices.stopOf (3), restartedAt);
    ASSERT_EQ (p.voices.starts().size(), 5u);
    EXPECT_EQ (p.voices.starts()[4].note, 60.0f);
    EXPECT_EQ (p.voices.starts()[4].sample, restartedAt);

    // Another item takes over just past its start: its first note is not missed,
    // and the old item's voice stops.
    DroneSequence item;
    item.insertNote ({ 0, 0.0 }, note (70, 2.0), 4);
    // No restart is flagged here; the changed item index alone has to make the sequencer begin
    // anew. The note belongs at sample 0, already 300 samples past, so it starts on the block's
    // first sample.
    p.metronome.sample = 300;
    p.metronome.clock.itemIndex = 1;
    p.block (&item);
    const auto starts = p.voices.starts();
    ASSERT_EQ (starts.size(), 6u);
    EXPECT_EQ (starts[5].note, 70.0f);
    EXPECT_EQ (starts[5].sample, 300);
    EXPECT_EQ (p.voices.sounding(), 1);
}

TEST (DroneSequencer, NewTimelineReplacesTheSoundingOne)
{
    Player p;
    DroneSequence first;
    first.insertNote ({ 0, 0.0 }, held (50), 4);
    p.sequencer.setDroneSequence (first);
    p.runTo (1.0);

    DroneSequence second;
    second.insertNote ({ 0, 2.0 }, note (57, 1.0), 4);
    p.sequencer.setDroneSequence (second);
    // Replacing the timeline does not move the metronome: the old held note stops at the next
    // block, and the new note waits for its own beat 2.
    const auto changedAt = p.metronome.sample;
    p.runTo (3.5);

    EXPECT_EQ (p.voices.stopOf (0), changedAt);
    const auto starts = p.voices.starts();
    ASSERT_EQ (starts.size(), 2u);
    EXPECT_EQ (starts[1].note, 57.0f);
    EXPECT_NEAR ((double)starts[1].sample, (double)p.metronome.sampleOfBeat (2.0), 1.0);
}

TEST (DroneSequencer, TempoHelpers)
{
    EXPECT_DOUBLE_EQ (DroneSequencer::samplesPerBeatFor (48000.0, 0.0, 0.0, 1.0, 1.0), 24000.0); // 120 BPM
    // With no tempo of its own the fallback of 60 is used, times 2 for 120 BPM, and the last
    // factor of 0 has no effect. Below, the given 90 wins over the 60 and is halved to 45 BPM:
    // 44100 * 60 / 45 = 58800.
    EXPECT_DOUBLE_EQ (DroneSequencer::samplesPerBeatFor (48000.0, 0.0, 60.0, 2.0, 0.0), 24000.0);
    EXPECT_DOUBLE_EQ (DroneSequencer::samplesPerBeatFor (44100.0, 90.0, 60.0, 1.0, 0.5), 58800.0);
    // The phase runs down towards the bar's end: 0.25 left of four beats is (1 - 0.25) * 4 = 3.
    EXPECT_DOUBLE_EQ (DroneSequencer::beatFromBarPhase (0.25, 4), 3.0);
}
