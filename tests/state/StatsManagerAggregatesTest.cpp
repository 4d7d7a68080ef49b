// Aggregate queries, session rows, timed events and refused records, on small hand-built fixtures.
#include "StatsTestSupport.h"
#include "state/NoteStatsAccumulator.h"

#include <cmath>
#include <limits>

using namespace statstest;

namespace
{
// The four page times are independent of the session's duration and nothing makes them add up to
// it: one fixture gives a 20-second session 2 seconds of tuner time. Each page is later summed on
// its own across the sessions.
SessionStatsInfo pagedSession (double start, double duration, double tuner, double sound, double analysis, double metro)
{
    auto s = session (start, duration);
    s.tunerPageDuration = tuner;
    s.soundPageDuration = sound;
    s.analysisPageDuration = analysis;
    s.metroPageDuration = metro;
    return s;
}
} // namespace

// A session belongs to a range by its start alone, with the range's end excluded. Its length plays
// no part: the session at 1999.5 runs on to 2019.5 and is still counted whole in a range ending at
// 2000, while the one starting at exactly 2000.0 is left out.
TEST (StatsAggregates, SessionsStartingInTheRangeInWholeSeconds)
{
    StoreOnDisk disk;
    auto& store = disk.store;
    store.insertSessionStats (pagedSession (1000.0, 10.0, 1.0, 2.0, 3.0, 4.0));
    store.insertSessionStats (pagedSession (1999.5, 20.0, 2.0, 0.0, 0.0, 0.0));
    store.insertSessionStats (pagedSession (2000.0, 40.0, 0.0, 0.0, 0.0, 8.0));

    struct Case
    {
        double start, end;
        int count;
        double duration, first, last;
    };
    // The last column is the latest start plus one second, not the end of the latest session:
    // 1999.5 gives 2000.5. The last two rows, a range after the last start and a range whose end
    // precedes its start, must succeed with zeros rather than fail.
    const Case cases[]{
        { 1000.0, 2000.0, 2, 30.0, 1000.0, 2000.5 },
        { 1000.9, 2000.0, 2, 30.0, 1000.0, 2000.5 }, // the start is bound as whole second 1000
        { 1001.0, 2000.7, 1, 20.0, 1999.5, 2000.5 }, // the end as 2000, which stays excluded
        { 0.0, 0.0, 3, 70.0, 1000.0, 2001.0 },       // an end of 0 means no end
        { 2001.0, 3000.0, 0, 0.0, 0.0, 0.0 },
        { 2000.0, 1000.0, 0, 0.0, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " .. " + juce::String (c.end));
        SessionStatsAggrResults r;
        // Preset to an impossible count, so that for the empty ranges the call has to write the 0
        // itself. The passage aggregate differs: it leaves the results alone when nothing matches.
        r.count = -1;
        ASSERT_TRUE (store.getAggregateSessionStatsForTimeRange (c.start, c.end, r));
        EXPECT_EQ (r.count, c.count);
        EXPECT_DOUBLE_EQ (r.duration, c.duration);
        EXPECT_DOUBLE_EQ (r.firstTimestamp, c.first);
        EXPECT_DOUBLE_EQ (r.lastTimestamp, c.last);
    }

    SessionStatsAggrResults all;
    store.getAggregateSessionStatsForTimeRange (0, 0, all);
    EXPECT_DOUBLE_EQ (all.tunerPageDuration, 3.0);
    EXPECT_DOUBLE_EQ (all.soundPageDuration, 2.0);
    EXPECT_DOUBLE_EQ (all.analysisPageDuration, 3.0);
    EXPECT_DOUBLE_EQ (all.metroPageDuration, 12.0);
}

TEST (StatsAggregates, MetronomeRecordingsAndToneGenerator)
{
    StoreOnDisk disk;
    auto& store = disk.store;
    // This one session is the base for the metronome's share of practice: 30 + 90 = 120 seconds of
    // metronome over 600 seconds of session give the ratio 0.2.
    store.insertSessionStats (session (1000.0, 600.0));
    store.insertMetStats ({ 1000.0, 30.0f, 100.0, "4/4", {}, 203, 104, false });
    store.insertMetStats ({ 1500.0, 90.0f, 140.0, "3/4", {}, 202, 104, true });
    store.insertRecordStats ({ 1100.0, 12.0, 0 });
    store.insertRecordStats ({ 2100.0, 30.0, 1 });

    KavoAudio::TonegenPitchStatsInfo first, second;
    first.timestamp = 1000.0;
    first.duration = 5.0f;
    first.notes = { { 60, 1.0f, 1000.0, 1 }, { 62, 2.0f, 1002.0, 1 } };
    second.timestamp = 2000.0;
    second.duration = 3.0f;
    second.notes = { { 60, 1.5f, 2000.0, 1 } };
    ASSERT_TRUE (store.insertTonegenPitchStats (first));
    ASSERT_TRUE (store.insertTonegenPitchStats (second));

    MetStatsAggrResults met;
    ASSERT_TRUE (store.getAggregateMetStatsForTimeRange (0, 0, met));
    EXPECT_DOUBLE_EQ (met.duration, 120.0);
    EXPECT_EQ (met.count, 2);
    EXPECT_DOUBLE_EQ (met.averageDuration, 60.0);
    // A plain mean over the records, (100 + 140) / 2 = 120. Weighting by duration would give (30 *
    // 100 + 90 * 140) / 120 = 130, so the fixture tells the two apart.
    EXPECT_DOUBLE_EQ (met.averageTempo, 120.0);
    EXPECT_DOUBLE_EQ (met.sessionRatio, 0.2);
    EXPECT_DOUBLE_EQ (met.firstTimestamp, 1000.0);
    EXPECT_DOUBLE_EQ (met.lastTimestamp, 1501.0);
    MetStatsAggrResults noSessions;
    // From 1200 on the metronome record at 1500 remains, but the session that began at 1000 is out
    // of range. With no session time to divide by, the ratio is -1, which a caller must keep apart
    // from a real share of 0.
    ASSERT_TRUE (store.getAggregateMetStatsForTimeRange (1200.0, 0, noSessions));
    EXPECT_EQ (noSessions.count, 1);
    EXPECT_DOUBLE_EQ (noSessions.sessionRatio, -1.0);

    RecStatsAggrResults rec;
    store.getAggregateRecordStatsForTimeRange (0, 2000.0, rec);
    EXPECT_EQ (rec.count, 1);
    EXPECT_DOUBLE_EQ (rec.duration, 12.0);
    // The results object still holds the previous answer. A count of 2 and an average of 42 / 2 =
    // 21 therefore also show that a call replaces old values; adding to them would give a count of
    // 3.
    store.getAggregateRecordStatsForTimeRange (0, 0, rec);
    EXPECT_EQ (rec.count, 2);
    EXPECT_DOUBLE_EQ (rec.averageDuration, 21.0);
    EXPECT_DOUBLE_EQ (rec.lastTimestamp, 2101.0);

    // The total duration and count run over the records (5 + 3 = 8 seconds, 2 records), while the
    // notes are merged by note number across records. Note 60 gets 1.0 + 1.5 = 2.5 seconds and a
    // count of 1 + 1 = 2.
    TonegenPitchStatsAggrResults tone;
    ASSERT_TRUE (store.getAggregateTonegenPitchGroupStatsForTimeRange (0, 0, tone));
    EXPECT_FLOAT_EQ (tone.duration, 8.0f);
    EXPECT_EQ (tone.count, 2);
    ASSERT_EQ (tone.notes.inNoteOrder.size(), 2u);
    EXPECT_EQ (tone.notes.inNoteOrder[0].note, 60);
    EXPECT_FLOAT_EQ (tone.notes.byNote[60].duration, 2.5f);
    EXPECT_EQ (tone.notes.byNote[60].count, 2);
    EXPECT_FLOAT_EQ (tone.notes.byNote[62].duration, 2.0f);
    // From 1500 on the first record drops out together with its notes, so note 60 keeps just the
    // 1.5 seconds of the second record and note 62 has no entry.
    TonegenPitchStatsAggrResults later;
    ASSERT_TRUE (store.getAggregateTonegenPitchGroupStatsForTimeRange (1500.0, 0, later));
    EXPECT_EQ (later.count, 1);
    ASSERT_EQ (later.notes.inNoteOrder.size(), 1u);
    EXPECT_FLOAT_EQ (later.notes.inNoteOrder[0].duration, 1.5f);
}

// Unlike a session, a passage counts as soon as it overlaps the range, and then with its whole
// duration. A passage that merely touches the range, ending where it begins or beginning where it
// ends, does not overlap it.
TEST (StatsAggregates, TunerPassagesOverlappingTheRange)
{
    StoreOnDisk disk;
    auto& store = disk.store;
    const auto add =
        [&store] (double start, float duration, float active, float in, float out, float far, int mode, int range)
    {
        auto p = passage (start, duration);
        p.activeDuration = active;
        p.inTuneRatio = in;
        p.outTuneRatio = out;
        p.farOutTuneRatio = far;
        p.mode = mode;
        p.range = range;
        ASSERT_TRUE (store.insertPitchStats (p));
    };
    add (900.0, 150.0f, 100.0f, 0.5f, 0.3f, 0.2f, 0, 1); // began before the range, still sounding in it
    add (1000.0, 10.0f, 10.0f, 1.0f, 0.0f, 0.0f, 2, 1);
    add (1990.0, 20.0f, 20.0f, 0.0f, 1.0f, 0.0f, 0, 3); // ends after the range: counted whole
    // Modes and ranges 5 and 7 are used by the two touching passages alone, so if either were let
    // in, it would show in the lists of modes and ranges as well as in the count.
    add (800.0, 200.0f, 50.0f, 1.0f, 0.0f, 0.0f, 5, 5); // ends exactly where the range begins
    add (2000.0, 5.0f, 5.0f, 1.0f, 0.0f, 0.0f, 7, 7);   // begins where the range ends

    PitchStatsAggrResults r;
    ASSERT_TRUE (store.getAggregatePitchGroupStatsForTimeRange (1000.0, 2000.0, r));
    EXPECT_EQ (r.count, 3);
    EXPECT_FLOAT_EQ (r.duration, 180.0f);
    // Sounding time is the weight for the shares: in tune 0.5 * 100 + 1.0 * 10 = 60 of 130
    // seconds, out of tune 0.3 * 100 + 1.0 * 20 = 50, far out 0.2 * 100 = 20. A plain mean of the
    // three in-tune shares would be 0.5 instead of about 0.46.
    EXPECT_FLOAT_EQ (r.activeDuration, 130.0f);
    // Shares of sounding time, not plain means of the passages' shares.
    EXPECT_FLOAT_EQ (r.inTuneRatio, 60.0f / 130.0f);
    EXPECT_FLOAT_EQ (r.outTuneRatio, 50.0f / 130.0f);
    EXPECT_FLOAT_EQ (r.farOutTuneRatio, 20.0f / 130.0f);
    EXPECT_EQ (r.firstTimestamp, 900);
    EXPECT_EQ (r.lastTimestamp, 1991);
    EXPECT_EQ (r.modes, (std::vector<int>{ 0, 2 }));
    EXPECT_EQ (r.ranges, (std::vector<int>{ 1, 3 }));
    EXPECT_EQ (r.outputTypes, (std::vector<int>{ 0 }));

    // The passage from 900 ends at 1050 and the one from 1000 at 1010, so nothing sounds between
    // 1060 and 1900. The call still returns true, so the return value does not tell a caller that
    // nothing was found; the results must be initialised beforehand.
    PitchStatsAggrResults gap;
    gap.count = 42;
    ASSERT_TRUE (store.getAggregatePitchGroupStatsForTimeRange (1060.0, 1900.0, gap));
    EXPECT_EQ (gap.count, 42) << "nothing found leaves the results as they were";
}

TEST (StatsAggregates, NotesAreCombinedByNoteWithDurationWeights)
{
    StoreOnDisk disk;
    auto& store = disk.store;

    // The two records of note 60 differ in length, offset and sharp and flat counts, so weighting
    // by duration, weighting by count and a plain mean lead to different results.
    auto a = note (60, 1000.0, 2.0f, 10.0f);
    a.stdev = 3.0f;
    a.minOffset = 5.0f;
    a.maxOffset = 15.0f;
    a.inTuneRatio = 0.5f;
    a.outTuneRatio = 0.5f;
    a.sharpCount = 8;
    a.flatCount = 2;
    a.sharpOffset = 12.0f;
    a.flatOffset = -2.0f;
    auto b = note (60, 1005.0, 6.0f, -2.0f);
    b.stdev = 1.0f;
    b.minOffset = -4.0f;
    b.maxOffset = 1.0f;
    b.inTuneRatio = 1.0f;
    b.sharpCount = 1;
    b.flatCount = 9;
    b.sharpOffset = 1.0f;
    b.flatOffset = -3.0f;
    const auto c = note (64, 1008.0, 0.5f);
    // Stored in another order than note order, and over two passages.
    ASSERT_TRUE (store.insertPitchStats (passage (1000.0, 9.0f, { c, a })));
    ASSERT_TRUE (store.insertPitchStats (passage (1005.0, 6.0f, { b })));

    NoteStatsAggrResults all;
    ASSERT_TRUE (store.getAggregateNoteStatsForTimeRange (0, 0, all, 0.0f));
    ASSERT_EQ (all.inNoteOrder.size(), 2u);
    EXPECT_EQ (all.inNoteOrder[0].note, 60);
    EXPECT_EQ (all.inNoteOrder[1].note, 64);
    // For notes the last timestamp is the start of the latest note itself, with no second added as
    // there is for sessions, metronome records, recordings and passages.
    EXPECT_DOUBLE_EQ (all.firstTimestamp, 1000.0);
    EXPECT_DOUBLE_EQ (all.lastTimestamp, 1008.0);

    // The spread worked out: the pooled mean is (20 - 12) / 8 = 1. Inside the notes the variance
    // is (2 * 9 + 6 * 1) / 8 = 3, between their means (2 * 81 + 6 * 9) / 8 = 27, together 30.
    const auto& n = all.byNote.at (60);
    EXPECT_FLOAT_EQ (n.duration, 8.0f);
    EXPECT_EQ (n.count, 2);
    // Signed offsets may cancel each other, which leaves 1 here. The absolute average beside it
    // takes each record's offset without its sign and gives 32 / 8 = 4.
    EXPECT_FLOAT_EQ (n.avgOffset, (2.0f * 10.0f + 6.0f * -2.0f) / 8.0f);
    EXPECT_FLOAT_EQ (n.avgAbsOffset, (2.0f * 10.0f + 6.0f * 2.0f) / 8.0f);
    // Pooled: the spread inside each note plus the spread between their means.
    EXPECT_NEAR (n.stdev, std::sqrt (30.0f), 1.0e-4f);
    EXPECT_FLOAT_EQ (n.minOffset, -4.0f);
    EXPECT_FLOAT_EQ (n.maxOffset, 15.0f);
    EXPECT_FLOAT_EQ (n.inTuneRatio, 7.0f / 8.0f);
    EXPECT_EQ (n.sharpCount, 9);
    EXPECT_EQ (n.flatCount, 11);
    // Sharp and flat offsets are weighted by their own counts, not by duration: (8 * 12 + 1 * 1) /
    // 9 and (2 * -2 + 9 * -3) / 11.
    EXPECT_FLOAT_EQ (n.sharpOffset, 97.0f / 9.0f);
    EXPECT_FLOAT_EQ (n.flatOffset, -31.0f / 11.0f);
    EXPECT_DOUBLE_EQ (n.timestamp, 1000.0);

    // The last argument is a minimum duration. Note 64 has 0.5 seconds, below the 1.0 asked for,
    // and must be missing from the map as well as from the ordered list.
    NoteStatsAggrResults longOnly;
    ASSERT_TRUE (store.getAggregateNoteStatsForTimeRange (0, 0, longOnly, 1.0f));
    ASSERT_EQ (longOnly.inNoteOrder.size(), 1u);
    EXPECT_EQ (longOnly.inNoteOrder[0].note, 60);
    EXPECT_EQ (longOnly.byNote.count (64), 0u);
}

// The test keeps its own copy of the stored passages, adds up each range from that copy and
// compares the sums with the store's answer. A passage missed or counted twice at the edge of a
// day or bucket would change a total.
TEST (StatsAggregates, SummedRangesMatchTheRecordsAtEveryBoundary)
{
    // Passages over four 32-day summary buckets, many of them placed on or next to
    // day and bucket boundaries; every range must give exactly what the records give.
    constexpr double day = 86400.0;
    constexpr double bigBucket = 32.0 * day;
    // A whole multiple of both lengths, so that origin itself lies on a day edge and on a bucket
    // edge when both are counted from time 0.
    const double origin = 600.0 * bigBucket;

    StoreOnDisk disk;
    auto& store = disk.store;
    std::vector<KavoAudio::PitchStatsInfo> stored;
    juce::Random random (1234);
    for (int i = 0; i < 400; ++i)
    {
        double start = origin + random.nextDouble() * 4.0 * bigBucket;
        // The rounding picks one of the day edges 0 to 128, and the start falls half a second
        // before it, on it or half a second after it. Since a passage lasts at least one second,
        // one placed before the edge sounds across it.
        if (i % 4 == 0)
            start = origin + std::round (random.nextDouble() * 128.0) * day + (random.nextInt (3) - 1) * 0.5;
        auto p = passage (start, static_cast<float> (1.0 + random.nextDouble() * 900.0));
        p.activeDuration = p.duration * static_cast<float> (random.nextDouble());
        p.inTuneRatio = static_cast<float> (random.nextDouble());
        p.mode = random.nextInt (3);
        // Adds one to four notes, from the latest start back to the earliest, so the notes of a
        // passage are not in time order.
        for (int k = random.nextInt (4); k >= 0; --k)
        {
            // C++ does not fix the order in which these arguments draw from the generator, so the
            // fixture may differ between compilers. That does no harm, because the expected values
            // are computed from the passages actually stored.
            auto n = note (48 + random.nextInt (24), start + k, static_cast<float> (random.nextDouble() * 5.0),
                           static_cast<float> (random.nextDouble() * 40.0 - 20.0));
            n.stdev = static_cast<float> (random.nextDouble() * 5.0);
            n.minOffset = n.avgOffset - 3.0f;
            n.sharpCount = random.nextInt (50);
            n.sharpOffset = 4.0f;
            p.notes.push_back (n);
        }
        ASSERT_TRUE (store.insertPitchStats (p));
        stored.push_back (p);
    }

    struct Range
    {
        double start, end;
    };
    // Besides whole buckets there are ranges that end one second past a bucket edge, cut through
    // days, cover a single day or have no end. The one-second range begins 300 seconds into a day,
    // where passages of up to about 900 seconds may already be sounding.
    const Range ranges[]{
        { 0.0, 0.0 },
        { origin, origin + bigBucket },
        { origin + bigBucket - 1.0, origin + 2.0 * bigBucket + 1.0 },
        { origin + 3.5 * day, origin + 70.25 * day },
        { origin + 10.0 * day, origin + 11.0 * day },
        { origin + 10.0 * day + 300.0, origin + 10.0 * day + 301.0 },
        { origin + 45.0 * day + 7.0, 0.0 },
        { origin - day, origin + 5.0 * bigBucket },
    };

    for (const auto& range : ranges)
    {
        SCOPED_TRACE (juce::String (range.start - origin) + " .. " + juce::String (range.end - origin));
        // The same rule as for sessions: bounds are cut to whole seconds and an end of 0 means no
        // end. Infinity lets the comparison below serve that case without a branch.
        const double s = std::floor (range.start);
        const double e = range.end == 0.0 ? std::numeric_limits<double>::infinity() : std::floor (range.end);

        NoteStatsAccumulator expectedNotes;
        int expectedCount = 0;
        double expectedActive = 0.0;
        for (const auto& p : stored)
        {
            // The two conditions exclude each other, so a passage is counted once at most. The
            // strict comparison with the range start leaves out a passage that ends exactly there.
            const bool startsInside = p.timestamp >= s && p.timestamp < e;
            const bool soundsAtStart = p.timestamp < s && p.timestamp + p.duration > s;
            if (!startsInside && !soundsAtStart)
                continue;
            ++expectedCount;
            expectedActive += p.activeDuration;
            // Selection is by passage: a counted passage brings in all its notes, even those that
            // lie outside the range.
            for (const auto& n : p.notes)
                expectedNotes.add (n.note, NoteStatsSums::fromNote (n));
        }

        PitchStatsAggrResults pitch;
        ASSERT_TRUE (store.getAggregatePitchGroupStatsForTimeRange (range.start, range.end, pitch));
        EXPECT_EQ (pitch.count, expectedCount);
        // The tolerance grows with the total, because adding the same figures in another order or
        // grouping rounds differently.
        EXPECT_NEAR (pitch.activeDuration, expectedActive, 1.0e-3 * (1.0 + expectedActive));

        NoteStatsAggrResults expected, actual;
        expectedNotes.fill (expected, 0.0f);
        ASSERT_TRUE (store.getAggregateNoteStatsForTimeRange (range.start, range.end, actual, 0.0f));
        ASSERT_EQ (actual.inNoteOrder.size(), expected.inNoteOrder.size());
        for (size_t i = 0; i < expected.inNoteOrder.size(); ++i)
        {
            const auto& x = expected.inNoteOrder[i];
            const auto& y = actual.inNoteOrder[i];
            EXPECT_EQ (y.note, x.note);
            EXPECT_EQ (y.count, x.count);
            EXPECT_EQ (y.sharpCount, x.sharpCount);
            EXPECT_NEAR (y.duration, x.duration, 1.0e-3f);
            EXPECT_NEAR (y.avgOffset, x.avgOffset, 1.0e-3f);
            EXPECT_NEAR (y.stdev, x.stdev, 1.0e-2f);
            // The minimum and the first timestamp do not depend on the order of adding, so they
            // are compared far more tightly than the averages. The spread gets the widest
            // tolerance, since a square root magnifies rounding errors near zero.
            EXPECT_FLOAT_EQ (y.minOffset, x.minOffset);
            EXPECT_DOUBLE_EQ (y.timestamp, x.timestamp);
        }
    }
}

TEST (StatsAggregates, PreviousPracticeDayInSeveralTimeZones)
{
    // In these POSIX zone strings the sign is reversed: "JST-9" is nine hours ahead of UTC and
    // "PST8PDT" eight hours behind it, or seven in summer time.
    for (const auto* zone : { "UTC0", "JST-9", "PST8PDT,M3.2.0,M11.1.0", "IST-5:30" })
    {
        SCOPED_TRACE (zone);
        ScopedTimeZone tz (zone);
        StoreOnDisk disk;
        auto& store = disk.store;
        const auto now = localTime (2024, 3, 15, 12);
        store.setClock ([now] { return now; });
        store.insertSessionStats (session (localTime (2024, 3, 11, 8), 50.0));
        store.insertSessionStats (session (localTime (2024, 3, 14, 0, 0, 1), 100.0));
        store.insertSessionStats (session (localTime (2024, 3, 14, 23, 59, 30), 200.0));
        store.insertSessionStats (session (localTime (2024, 3, 15, 0, 0, 5), 400.0));

        std::tm local{};
        const auto t = static_cast<std::time_t> (now);
        localtime_r (&t, &local);
        // Half a day less the zone's offset as a fraction of a day. UTC gives 0.5, and nine hours
        // east gives 0.5 - 32400 / 86400 = 0.125. The offset is taken at the current moment, so
        // summer time is included.
        const double shift = 0.5 - static_cast<double> (local.tm_gmtoff) / 86400.0;

        // The previous day is the latest practice day before today, so 11 March and today's 400
        // seconds are left out and 100 + 200 = 300 remain. The session from 23:59:30 runs past
        // midnight but belongs to the day it started on.
        SessionStatsAggrResults previous;
        ASSERT_TRUE (store.getPreviousActiveDaySessionStats (shift, previous));
        EXPECT_EQ (previous.count, 2);
        EXPECT_DOUBLE_EQ (previous.duration, 300.0);
        EXPECT_DOUBLE_EQ (previous.firstTimestamp, localTime (2024, 3, 14, 0, 0, 1));
        EXPECT_DOUBLE_EQ (previous.lastTimestamp, localTime (2024, 3, 14, 23, 59, 30) + 1.0);
    }
}

TEST (StatsAggregates, NoPreviousPracticeDayLeavesTheResults)
{
    StoreOnDisk disk;
    // The clock stands at 01:00 UTC and the one session began a minute after the same midnight.
    // That is today, so there is no earlier day to report.
    disk.store.setClock ([] { return 10.0 * 86400.0 + 3600.0; });
    disk.store.insertSessionStats (session (10.0 * 86400.0 + 60.0, 30.0));
    SessionStatsAggrResults previous;
    previous.count = 9;
    EXPECT_FALSE (disk.store.getPreviousActiveDaySessionStats (0.5, previous));
    EXPECT_EQ (previous.count, 9);
}

TEST (StatsAggregates, ASessionKeepsOneRowWhilePushedAgain)
{
    StoreOnDisk disk;
    auto& store = disk.store;
    ASSERT_TRUE (store.insertSessionStats (session (1000.0, 5.0)));
    // Pushed again before its id was looked up: same start, so the same row.
    ASSERT_TRUE (store.insertSessionStats (session (1000.0, 65.0)));

    SessionStatsInfo latest;
    EXPECT_FALSE (store.getLatestSessionBefore (1000.0, latest)) << "strictly before";
    ASSERT_TRUE (store.getLatestSessionBefore (1000.001, latest));
    EXPECT_DOUBLE_EQ (latest.start, 1000.0);
    EXPECT_DOUBLE_EQ (latest.duration, 65.0);
    EXPECT_GT (latest.id, 0);

    auto update = session (1000.0, 125.0);
    // With an id the record overwrites the row it names, and its duration replaces the stored 65
    // seconds.
    update.id = latest.id;
    update.metroPageDuration = 20.0;
    ASSERT_TRUE (store.insertSessionStats (update));
    auto orphan = session (5000.0, 10.0);
    orphan.id = 999; // no such row: the record is added, not lost
    ASSERT_TRUE (store.insertSessionStats (orphan));

    SessionStatsAggrResults all;
    ASSERT_TRUE (store.getAggregateSessionStatsForTimeRange (0, 0, all));
    EXPECT_EQ (all.count, 2);
    // 125 from the updated row plus 10 from the added one. The earlier 5 and 65 seconds were
    // replaced, not summed.
    EXPECT_DOUBLE_EQ (all.duration, 135.0);
    EXPECT_DOUBLE_EQ (all.metroPageDuration, 20.0);
}

TEST (StatsAggregates, TimedEventsInsertUpdateAndSelect)
{
    StoreOnDisk disk;
    auto& store = disk.store;

    TimedEventInfo practice;
    practice.startTimestamp = 1000.0;
    practice.endTimestamp = 1100.0;
    practice.targetDuration = 100.0;
    practice.eventType = "manual";
    const auto id = store.insertUpdateTimedEvent (practice);
    ASSERT_GT (id, 0);

    TimedEventInfo other;
    other.startTimestamp = 2000.0;
    other.endTimestamp = 2100.0;
    // Text holding quotes and SQL must come back unchanged. If it became part of a statement, the
    // table could be lost, or the filter by this event type further down could match both rows
    // instead of one.
    other.name = "x'); DROP TABLE timed_events; --";
    other.eventType = "' OR '1'='1";
    other.templateGroup = 3;
    other.templateItem = 4;
    const auto otherId = store.insertUpdateTimedEvent (other);
    ASSERT_GT (otherId, id);

    auto stored = store.getTimedEvent (id);
    ASSERT_TRUE (stored.has_value());
    stored->name = "Scales";
    stored->description = "slow, then at 120";
    EXPECT_EQ (store.insertUpdateTimedEvent (*stored), id);
    const auto reread = store.getTimedEvent (id);
    ASSERT_TRUE (reread.has_value());
    EXPECT_EQ (reread->name, "Scales");
    EXPECT_EQ (reread->description, "slow, then at 120");
    EXPECT_DOUBLE_EQ (reread->targetDuration, 100.0) << "an edit keeps the other fields";
    EXPECT_EQ (reread->eventType, "manual");
    EXPECT_EQ (reread->templateGroup, -1);

    // An unknown id is an error here and no row is added, whereas a session with an unknown id is
    // inserted as a new row.
    auto missing = *reread;
    missing.id = 12345;
    EXPECT_EQ (store.insertUpdateTimedEvent (missing), -1);
    EXPECT_FALSE (store.getTimedEvent (12345).has_value());

    // An event must lie wholly inside the range, unlike a passage. With an end of 2050 the event
    // from 2000 to 2100 is left out although it starts before that end.
    const auto ids = [&store] (double start, double end, const juce::String& type)
    {
        std::vector<juce::int64> found;
        for (const auto& e : store.getTimedEventsForTimeRange (start, end, type))
            found.push_back (e.id);
        return found;
    };
    EXPECT_EQ (ids (0, 0, {}), (std::vector<juce::int64>{ id, otherId }));
    EXPECT_EQ (ids (1500.0, 0, {}), (std::vector<juce::int64>{ otherId }));
    EXPECT_EQ (ids (0, 2050.0, {}), (std::vector<juce::int64>{ id }));
    EXPECT_EQ (ids (0, 0, "manual"), (std::vector<juce::int64>{ id }));
    EXPECT_EQ (ids (0, 0, "' OR '1'='1"), (std::vector<juce::int64>{ otherId }));

    const auto listed = store.getTimedEventsForTimeRange (1500.0, 0, {});
    ASSERT_EQ (listed.size(), 1u);
    EXPECT_EQ (listed[0].name, other.name);
    EXPECT_EQ (listed[0].templateItem, 4);
    EXPECT_TRUE (listed[0].eventType.isEmpty()) << "the range read leaves the type at its default";
}

TEST (StatsAggregates, BrokenRecordsAreRefusedAndNothingIsStored)
{
    StoreOnDisk disk;
    auto& store = disk.store;
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    EXPECT_FALSE (store.insertSessionStats (session (1000.0, nan)));
    EXPECT_FALSE (store.insertSessionStats (session (-5.0, 10.0)));
    EXPECT_FALSE (store.insertMetStats ({ 1000.0, 10.0f, std::numeric_limits<double>::infinity() }));
    EXPECT_FALSE (store.insertRecordStats ({ nan, 1.0, 0 }));
    // The valid note 62 stands before the broken one, so a store that wrote note by note without
    // undoing it would leave note 62 behind.
    auto badNote = note (60, 1000.0, 1.0f);
    badNote.stdev = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (store.insertPitchStats (passage (1000.0, 1.0f, { note (62, 1000.0, 1.0f), badNote })));
    EXPECT_EQ (store.storedPassageCount.load(), 0);

    SessionStatsAggrResults sessions;
    store.getAggregateSessionStatsForTimeRange (0, 0, sessions);
    EXPECT_EQ (sessions.count, 0);
    NoteStatsAggrResults notes;
    store.getAggregateNoteStatsForTimeRange (0, 0, notes, 0.0f);
    EXPECT_TRUE (notes.inNoteOrder.empty()) << "a refused passage leaves none of its notes behind";
    MetStatsAggrResults met;
    store.getAggregateMetStatsForTimeRange (0, 0, met);
    EXPECT_EQ (met.count, 0);
}
