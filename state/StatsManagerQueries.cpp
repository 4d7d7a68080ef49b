// Aggregate queries over time ranges, the session look-up and the timed events.
#include "state/NoteStatsAccumulator.h"
#include "state/PitchStatsAccumulator.h"
#include "state/StatsDatabase.h"
#include "state/StatsManager.h"
#include "state/StatsRangePlan.h"

#include <cmath>
#include <limits>

namespace
{
// Besides an open range end, the negative of this value is bound in collectSums to switch off a
// limit in the raw record read.
constexpr auto infinity = std::numeric_limits<double>::infinity();
// Bound to the statements as it is: no whole second from toWholeSeconds, which stay within 1e15,
// can reach it.
constexpr auto noEnd = std::numeric_limits<juce::int64>::max();

/** A query range in whole seconds; an end of 0 means no end. */
struct WholeSecondRange
{
    juce::int64 start = 0;
    juce::int64 end = 0;

    // The end is exclusive, so equal bounds hold nothing. The default range of 0 to 0 is empty
    // too, and that is what a NaN bound turns into.
    bool isEmpty() const noexcept { return end <= start; }
    double startSeconds() const noexcept { return static_cast<double> (start); }
    // The marker has to be translated back: cast directly, it would become a finite number of
    // about 9.2e18 instead of an open end.
    double endSeconds() const noexcept { return end == noEnd ? infinity : static_cast<double> (end); }
};

// Both bounds are rounded down, so 100.7 to 200.2 becomes 100 to 200. A range within one second,
// such as 100.2 to 100.9, becomes 100 to 100 and is empty.
WholeSecondRange toWholeSeconds (double start, double end)
{
    // Kept well inside a 64-bit integer: about 30 million years either way.
    constexpr double limit = 1.0e15;
    // This test must come first, because casting NaN to an integer is undefined.
    if (std::isnan (start) || std::isnan (end))
        return {};

    WholeSecondRange r;
    // Clamping before the cast keeps infinities and huge values inside the integer range; minus
    // infinity becomes -1e15.
    r.start = static_cast<juce::int64> (std::floor (juce::jlimit (-limit, limit, start)));
    // Only an end of exactly 0, or one at or above the limit, is open. The test runs before
    // rounding, so 0.4 becomes a real end of 0, and a negative end such as -5.5 becomes -6.
    r.end = (end == 0.0 || end >= limit) ? noEnd : static_cast<juce::int64> (std::floor (juce::jmax (-limit, end)));
    return r;
}

// The row must hold these eight columns in this order. Both sessionAggregate and
// prevActiveDaySessions are read through here, so a change to one statement's columns has to be
// made in the other as well.
void readSessionSums (const StatsStatement::Run& row, SessionStatsAggrResults& results)
{
    results.duration = row.getDouble (0);
    results.tunerPageDuration = row.getDouble (1);
    results.soundPageDuration = row.getDouble (2);
    results.analysisPageDuration = row.getDouble (3);
    results.metroPageDuration = row.getDouble (4);
    results.count = row.getInt (5);
    results.firstTimestamp = results.count > 0 ? row.getDouble (6) : 0.0;
    // One second is added to the stored value, so 1000 is reported as 1001. The count test keeps
    // that second off a result without rows, where both timestamps stay 0.
    results.lastTimestamp = results.count > 0 ? row.getDouble (7) + 1.0 : 0.0;
}

/** Sums the sessions starting in the range; false when the statement failed. */
bool sumSessions (StatsDatabase& db, const WholeSecondRange& range, SessionStatsAggrResults& results)
{
    auto run = db.run (StatsStatementId::sessionAggregate);
    run.bind (1, range.start).bind (2, range.end);
    if (run.step())
        readSessionSums (run, results);
    // A false step() can mean no row or an error, so the outcome is taken from this check and not
    // from the step.
    return db.check (run);
}

/** Runs the bucket and record reads of every segment of a range, plus the passages
    that began before the range and still sound at its start. */
template <typename Accumulator>
bool collectSums (StatsDatabase& db, const WholeSecondRange& range, StatsStatementId bucketSums,
                  StatsStatementId rawSums, Accumulator& accumulator)
{
    // The loop also stops on an error, which only the check afterwards can tell from the last row.
    // addRow gets nothing but the run, so the bucket and the raw statement must deliver their
    // columns in the same layout.
    const auto readAll = [&db, &accumulator] (StatsStatement::Run& run)
    {
        while (run.step())
            accumulator.addRow (run);
        return db.check (run);
    };

    const auto start = range.startSeconds();
    // The plan cuts the range into segments that are read either from summary buckets or from
    // single records. All of them feed the one accumulator, so no segment is a result by itself.
    for (const auto& segment : StatsRangePlan::plan (start, range.endSeconds()))
    {
        auto run = db.run (segment.fromBuckets ? bucketSums : rawSums);
        // The two statements take different parameters: a level with a bucket range, or a time
        // range with a third limit. Minus infinity makes that limit pass every record that starts
        // in the segment.
        if (segment.fromBuckets)
            run.bind (1, segment.level).bind (2, segment.firstBucket).bind (3, segment.endBucket);
        else
            run.bind (1, segment.start).bind (2, segment.end).bind (3, -infinity);
        if (!readAll (run))
            return false;
    }

    // The longest passage span bounds how far back a passage can begin and still reach into the
    // range. A span of 0 means no passage can, and the extra read is skipped.
    if (const auto span = db.getMaxPassageSpan(); span > 0.0)
    {
        auto run = db.run (rawSums);
        // With a start of 1000 and a span of 30, this reads passages that began from 970 up to
        // 1000 and still sound at 1000. The read ends where the first segment begins, so a passage
        // is not counted twice.
        run.bind (1, start - span).bind (2, start).bind (3, start);
        return readAll (run);
    }
    return true;
}
} // namespace

// Returns false for a NaN time, a missing database, no earlier session and a failed read alike.
// The session argument counts only when the result is true.
bool StatsManager::getLatestSessionBefore (double time, SessionStatsInfo& session)
{
    const juce::ScopedLock sl (lock);
    // Locals are destroyed in reverse order: the statement run ends first, then this object acts,
    // and the lock is released last. Keep the three declarations in this order.
    const CloseIfFailedOnExit closer{ *this };
    if (database == nullptr || std::isnan (time))
        return false;

    auto run = database->run (StatsStatementId::latestSession);
    run.bind (1, time);
    const bool found = run.step();
    if (found)
    {
        session.start = run.getDouble (0);
        session.duration = run.getDouble (1);
        session.tunerPageDuration = run.getDouble (2);
        session.soundPageDuration = run.getDouble (3);
        session.analysisPageDuration = run.getDouble (4);
        session.metroPageDuration = run.getDouble (5);
        session.id = run.getInt64 (6);
    }
    // Checked on its own line, not behind "found &&", so that an error which produced no row is
    // still looked at.
    const bool ok = database->check (run);
    return found && ok;
}

bool StatsManager::getAggregateSessionStatsForTimeRange (double start, double end, SessionStatsAggrResults& results)
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    if (database == nullptr)
        return false;

    // The sums go into a local object first, so a failed read leaves the caller's results as they
    // were.
    SessionStatsAggrResults found;
    const bool ok = sumSessions (*database, toWholeSeconds (start, end), found);
    if (ok)
        results = found;
    return ok;
}

bool StatsManager::getAggregateMetStatsForTimeRange (double start, double end, MetStatsAggrResults& results)
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    if (database == nullptr)
        return false;

    const auto range = toWholeSeconds (start, end);
    MetStatsAggrResults found;
    // The inner block ends the first run before sumSessions starts the next statement.
    bool ok = false;
    {
        auto run = database->run (StatsStatementId::metAggregate);
        run.bind (1, range.start).bind (2, range.end);
        if (run.step())
        {
            found.duration = run.getDouble (0);
            found.count = run.getInt (1);
            found.averageDuration = run.getDouble (2);
            found.averageTempo = run.getDouble (3);
            found.firstTimestamp = found.count > 0 ? run.getDouble (4) : 0.0;
            found.lastTimestamp = found.count > 0 ? run.getDouble (5) + 1.0 : 0.0;
        }
        ok = database->check (run);
    }
    SessionStatsAggrResults sessions;
    // After a failed metronome read the session query is skipped, and the failure is what gets
    // returned.
    ok = ok && sumSessions (*database, range, sessions);
    // Practice time with the metronome as a share of session time: 600 of 2400 seconds gives 0.25.
    // Without session time the ratio is -1, which avoids a division by zero and stays distinct
    // from a true 0.
    found.sessionRatio = sessions.duration > 0.0 ? found.duration / sessions.duration : -1.0;
    if (ok)
        results = found;
    return ok;
}

bool StatsManager::getAggregatePitchGroupStatsForTimeRange (double start, double end, PitchStatsAggrResults& results)
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    if (database == nullptr)
        return false;

    const auto range = toWholeSeconds (start, end);
    // An empty range is a success that leaves results untouched, so the caller then sees whatever
    // it passed in.
    if (range.isEmpty())
        return true;

    PitchStatsAccumulator accumulator;
    const bool ok = collectSums (*database, range, StatsStatementId::passageBucketSums,
                                 StatsStatementId::passageRawSums, accumulator);
    // Filled only when every segment and the look-back were read, so partial sums do not get out.
    if (ok)
        accumulator.fill (results);
    return ok;
}

bool StatsManager::getAggregateNoteStatsForTimeRange (double start, double end, NoteStatsAggrResults& results,
                                                      float minimumDuration)
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    if (database == nullptr)
        return false;

    const auto range = toWholeSeconds (start, end);
    if (range.isEmpty())
        return true;

    NoteStatsAccumulator accumulator;
    const bool ok =
        collectSums (*database, range, StatsStatementId::noteBucketSums, StatsStatementId::noteRawSums, accumulator);
    // The minimum duration is applied here and not in the reads: a note's time may be spread over
    // several segments, and only now are its sums complete.
    if (ok)
        accumulator.fill (results, minimumDuration);
    return ok;
}

bool StatsManager::getAggregateTonegenPitchGroupStatsForTimeRange (double start, double end,
                                                                   TonegenPitchStatsAggrResults& results)
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    if (database == nullptr)
        return false;

    const auto range = toWholeSeconds (start, end);
    TonegenPitchStatsAggrResults found;
    bool ok = false;
    {
        auto run = database->run (StatsStatementId::tonegenAggregate);
        run.bind (1, range.start).bind (2, range.end);
        if (run.step())
        {
            found.duration = static_cast<float> (run.getDouble (0));
            found.count = run.getInt (1);
        }
        ok = database->check (run);
    }
    // The totals and the notes come from two statements; the second runs only if the first
    // succeeded, and both must succeed before results is replaced.
    if (ok)
    {
        auto run = database->run (StatsStatementId::tonegenNoteAggregate);
        run.bind (1, range.start).bind (2, range.end);
        auto& notes = found.notes;
        while (run.step())
        {
            KavoAudio::NoteStatsInfo info;
            info.note = run.getInt (0);
            info.duration = static_cast<float> (run.getDouble (1));
            info.count = run.getInt (2);
            info.timestamp = run.getDouble (3);
            const auto latest = run.getDouble (4);
            // The first row sets both limits and later rows widen them: rows of 50 to 90 and 20 to
            // 60 give 20 to 90. The list must still be empty for the first row, so the push_back
            // has to stay below.
            notes.firstTimestamp =
                notes.inNoteOrder.empty() ? info.timestamp : juce::jmin (notes.firstTimestamp, info.timestamp);
            notes.lastTimestamp = notes.inNoteOrder.empty() ? latest : juce::jmax (notes.lastTimestamp, latest);
            notes.byNote[info.note] = info;
            notes.inNoteOrder.push_back (info);
        }
        ok = database->check (run);
    }
    if (ok)
        results = found;
    return ok;
}

// Nothing is returned, so a caller cannot tell a failure from unchanged results.
void StatsManager::getAggregateRecordStatsForTimeRange (double start, double end, RecStatsAggrResults& results)
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    if (database == nullptr)
        return;

    const auto range = toWholeSeconds (start, end);
    auto run = database->run (StatsStatementId::recordAggregate);
    run.bind (1, range.start).bind (2, range.end);
    RecStatsAggrResults found;
    if (run.step())
    {
        found.duration = run.getDouble (0);
        found.count = run.getInt (1);
        found.averageDuration = run.getDouble (2);
        found.firstTimestamp = found.count > 0 ? run.getDouble (3) : 0.0;
        found.lastTimestamp = found.count > 0 ? run.getDouble (4) + 1.0 : 0.0;
    }
    if (database->check (run))
        results = found;
}

bool StatsManager::getPreviousActiveDaySessionStats (double dayShift, SessionStatsAggrResults& results)
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    // The shift is bound as it is, so NaN and infinities are refused before they reach the
    // statement.
    if (database == nullptr || !std::isfinite (dayShift))
        return false;

    auto run = database->run (StatsStatementId::prevActiveDaySessions);
    run.bind (1, dayShift).bind (2, now());
    SessionStatsAggrResults found;
    if (run.step())
        readSessionSums (run, found);
    // A row with a count of 0 is treated as no active day found and returns false, leaving results
    // alone.
    const bool ok = database->check (run) && found.count > 0;
    if (ok)
        results = found;
    return ok;
}

//==============================================================================
std::optional<TimedEventInfo> StatsManager::getTimedEvent (juce::int64 id)
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    if (database == nullptr)
        return std::nullopt;

    auto run = database->run (StatsStatementId::timedEventSingle);
    run.bind (1, id);
    std::optional<TimedEventInfo> event;
    if (run.step())
    {
        TimedEventInfo e;
        e.id = run.getInt64 (0);
        e.startTimestamp = run.getDouble (1);
        e.endTimestamp = run.getDouble (2);
        e.name = run.getText (3);
        e.description = run.getText (4);
        e.templateGroup = run.getInt (5);
        e.templateItem = run.getInt (6);
        e.targetDuration = run.getDouble (7);
        e.eventType = run.getText (8);
        event = std::move (e);
    }
    // A row that was read before the statement failed is dropped, so no value can mean either an
    // unknown id or an error.
    if (!database->check (run))
        event.reset();
    return event;
}

std::vector<TimedEventInfo> StatsManager::getTimedEventsForTimeRange (double start, double end,
                                                                      const juce::String& eventType)
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    std::vector<TimedEventInfo> events;
    if (database == nullptr || std::isnan (start) || std::isnan (end))
        return events;

    auto run = database->run (StatsStatementId::timedEventRange);
    // The bounds are bound unrounded, unlike in the aggregate queries, but an end of 0 is open
    // here too.
    run.bind (1, start).bind (2, end == 0.0 ? infinity : end).bind (3, eventType);
    while (run.step())
    {
        // Only seven columns are read. The target duration and the event type keep their default
        // values, in contrast to getTimedEvent.
        TimedEventInfo e;
        e.id = run.getInt64 (0);
        e.startTimestamp = run.getDouble (1);
        e.endTimestamp = run.getDouble (2);
        e.name = run.getText (3);
        e.description = run.getText (4);
        e.templateGroup = run.getInt (5);
        e.templateItem = run.getInt (6);
        events.push_back (std::move (e));
    }
    // A partial list would look complete, so a failure returns an empty one, the same as no
    // events.
    if (!database->check (run))
        events.clear();
    return events;
}
