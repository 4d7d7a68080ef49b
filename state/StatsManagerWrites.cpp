// Writing records: one function per record kind, and the timed events.
#include "state/StatsDatabase.h"
#include "state/StatsManager.h"
#include "state/StatsSummaryDeltas.h"

#include <cmath>
#include <initializer_list>

namespace
{
// Times before 1970 never come from the clocks that stamp records; such a value,
// like a duration that is not a number, marks a broken record that is refused.
bool isStoredTime (double t)
{
    // NaN and infinities fail the first test; 0 itself is accepted.
    return std::isfinite (t) && t >= 0.0;
}

// Float arguments widen to double without changing, so a float NaN or infinity is still
// recognised. An empty list passes.
bool allFinite (std::initializer_list<double> values)
{
    for (auto v : values)
        if (!std::isfinite (v))
            return false;
    return true;
}

/** Binds one note row of the note insert; `offset` is the index of the parameter
    before the row's first one. */
void bindNoteRow (StatsStatement::Run& run, int offset, juce::int64 groupId, int index,
                  const KavoAudio::NoteStatsInfo& n)
{
    // A row takes 18 parameters: offset 0 fills 1 to 18 and offset 18 fills 19 to 36.
    // StatsSchema::noteInsertColumns, which spaces the rows of a block, has to match this number
    // and order.
    run.bind (offset + 1, groupId)
        .bind (offset + 2, index)
        .bind (offset + 3, n.timestamp)
        .bind (offset + 4, n.note)
        .bind (offset + 5, static_cast<double> (n.avgOffset))
        .bind (offset + 6, static_cast<double> (n.avgAbsOffset))
        .bind (offset + 7, static_cast<double> (n.duration))
        .bind (offset + 8, static_cast<double> (n.stdev))
        .bind (offset + 9, static_cast<double> (n.minOffset))
        .bind (offset + 10, static_cast<double> (n.maxOffset))
        .bind (offset + 11, static_cast<double> (n.inTuneRatio))
        .bind (offset + 12, static_cast<double> (n.outTuneRatio))
        .bind (offset + 13, static_cast<double> (n.farOutTuneRatio))
        .bind (offset + 14, n.count)
        .bind (offset + 15, n.sharpCount)
        .bind (offset + 16, n.flatCount)
        .bind (offset + 17, static_cast<double> (n.sharpOffset))
        .bind (offset + 18, static_cast<double> (n.flatOffset));
}

// The note's own timestamp only has to be finite; it is not compared with 0 as the passage's is.
bool isValidNote (const KavoAudio::NoteStatsInfo& n)
{
    return std::isfinite (n.timestamp) &&
           allFinite ({ n.avgOffset, n.avgAbsOffset, n.duration, n.stdev, n.minOffset, n.maxOffset, n.inTuneRatio,
                        n.outTuneRatio, n.farOutTuneRatio, n.sharpOffset, n.flatOffset });
}
} // namespace

// Like the other write functions here, it uses the database without a null test, so the caller
// must have one open. False means either a refused record or a failed insert.
bool StatsManager::writeMet (const KavoAudio::MetStatsInfo& r)
{
    if (!isStoredTime (r.timestamp) || !allFinite ({ r.duration, r.tempo }))
        return false;
    auto run = database->run (StatsStatementId::metInsert);
    run.bind (1, r.timestamp)
        .bind (2, static_cast<double> (r.duration))
        .bind (3, r.tempo)
        .bind (4, r.meterText)
        .bind (5, r.extraText)
        .bind (6, r.meterCode)
        .bind (7, r.subdivCode)
        .bind (8, r.autoAdvance ? 1 : 0)
        .execute();
    return database->check (run);
}

bool StatsManager::writeRecording (const RecordStatsInfo& r)
{
    if (!isStoredTime (r.start) || !std::isfinite (r.duration))
        return false;
    auto run = database->run (StatsStatementId::recordInsert);
    run.bind (1, r.start).bind (2, r.duration).bind (3, r.kind).execute();
    return database->check (run);
}

bool StatsManager::writeSession (const SessionStatsInfo& r)
{
    if (!isStoredTime (r.start) || !allFinite ({ r.duration, r.tunerPageDuration, r.soundPageDuration,
                                                 r.analysisPageDuration, r.metroPageDuration }))
        return false;

    // Shared by the three statements below, which must therefore number these eight values alike.
    // The id is parameter 9 and belongs to the update by id alone.
    const auto bindValues = [&r] (StatsStatement::Run& run)
    {
        run.bind (1, r.start)
            .bind (2, r.duration)
            .bind (3, r.tunerPageDuration)
            .bind (4, r.soundPageDuration)
            .bind (5, r.analysisPageDuration)
            .bind (6, r.metroPageDuration)
            .bind (7, r.lastPage)
            .bind (8, r.utcOffsetHours);
    };

    // Try the row by id, then the row of the same start (a session is pushed many
    // times; an early push may still be queued when the next one looks its id up),
    // and only then add a new row, so an update is never lost for a missing row.
    if (r.id >= 0)
    {
        // A negative id means the row is not known yet, and this attempt is skipped.
        auto run = database->run (StatsStatementId::sessionUpdateById);
        bindValues (run);
        run.bind (9, r.id).execute();
        if (!database->check (run))
            return false;
        // An update that matches no row is not an error, so the number of changed rows decides.
        // With an id of 12 that no row has, the count is 0 and the search goes on by start. It
        // must be read before another statement changes it.
        if (database->changes() > 0)
            return true;
    }
    {
        auto run = database->run (StatsStatementId::sessionUpdateByStart);
        bindValues (run);
        run.execute();
        if (!database->check (run))
            return false;
        if (database->changes() > 0)
            return true;
    }
    // Reached only when neither update matched a row, so a session does not get a second row for
    // the same start.
    auto run = database->run (StatsStatementId::sessionInsert);
    bindValues (run);
    run.execute();
    return database->check (run);
}

bool StatsManager::writeTonegen (const KavoAudio::TonegenPitchStatsInfo& r)
{
    if (!isStoredTime (r.timestamp) || !allFinite ({ r.duration, r.gapThreshold, r.aReference }))
        return false;
    // All notes are tested before the first insert, so a refused record has written nothing.
    for (const auto& n : r.notes)
        if (!std::isfinite (n.timestamp) || !std::isfinite (n.duration))
            return false;

    {
        auto run = database->run (StatsStatementId::tonegenGroupInsert);
        run.bind (1, r.timestamp)
            .bind (2, static_cast<double> (r.duration))
            .bind (3, static_cast<double> (r.gapThreshold))
            .bind (4, r.instrument)
            .bind (5, r.temperament)
            .bind (6, r.rootKey)
            .bind (7, r.transpose)
            .bind (8, r.aReference)
            .bind (9, r.mode)
            .bind (10, r.outputType)
            .execute();
        if (!database->check (run))
            return false;
    }
    // Taken before the note inserts, because each of those replaces the last id. The group row
    // must come first for the same reason: its id links the notes to it.
    const auto groupId = database->lastInsertId();
    for (const auto& n : r.notes)
    {
        auto run = database->run (StatsStatementId::tonegenNoteInsert);
        run.bind (1, groupId)
            .bind (2, n.note)
            .bind (3, static_cast<double> (n.duration))
            .bind (4, n.timestamp)
            .bind (5, n.count)
            .execute();
        // A failure here leaves the group row and earlier notes behind, so the caller needs a
        // transaction around the call to undo them.
        if (!database->check (run))
            return false;
    }
    return true;
}

// Follows the same order as writeTonegen: test everything, insert the group, then its notes. The
// deltas are touched only at the end, so a refused or failed passage adds nothing to the
// summaries.
bool StatsManager::writePassage (const KavoAudio::PitchStatsInfo& p, StatsSummaryDeltas& deltas)
{
    if (!isStoredTime (p.timestamp) || !allFinite ({ p.duration, p.activeDuration, p.gapThreshold, p.inTuneRatio,
                                                     p.outTuneRatio, p.farOutTuneRatio, p.aReference }))
        return false;
    for (const auto& n : p.notes)
        if (!isValidNote (n))
            return false;

    // A negative duration counts as 0, so the stored end is never before the start. A passage at
    // 1000 lasting 2.5 seconds ends at 1002.5; the duration column keeps the value as it came.
    const double span = juce::jmax (0.0f, p.duration);
    {
        auto run = database->run (StatsStatementId::passageInsert);
        run.bind (1, p.timestamp)
            .bind (2, p.timestamp + span)
            .bind (3, static_cast<double> (p.duration))
            .bind (4, static_cast<double> (p.activeDuration))
            .bind (5, static_cast<double> (p.gapThreshold))
            .bind (6, static_cast<double> (p.inTuneRatio))
            .bind (7, static_cast<double> (p.outTuneRatio))
            .bind (8, static_cast<double> (p.farOutTuneRatio))
            .bind (9, p.aReference)
            .bind (10, p.rootKey)
            .bind (11, p.transpose)
            .bind (12, p.temperament)
            .bind (13, p.mode)
            .bind (14, p.range)
            .bind (15, p.outputType)
            .execute();
        if (!database->check (run))
            return false;
    }

    const auto groupId = database->lastInsertId();
    for (size_t first = 0; first < p.notes.size();)
    {
        using StatsSchema::noteInsertBlockRows;
        // Full blocks go in with one statement each and the rest row by row. If a block held 8
        // rows, 19 notes would take two blocks and three single inserts. The loop condition keeps
        // the subtraction from wrapping below zero.
        const bool block = p.notes.size() - first >= static_cast<size_t> (noteInsertBlockRows);
        const auto rows = block ? static_cast<size_t> (noteInsertBlockRows) : size_t{ 1 };
        auto run = database->run (block ? StatsStatementId::noteInsertBlock : StatsStatementId::noteInsert);
        // The index stored with a note is its position in the whole passage, not in the block, so
        // the order of the notes survives the split.
        for (size_t row = 0; row < rows; ++row)
            bindNoteRow (run, static_cast<int> (row) * StatsSchema::noteInsertColumns, groupId,
                         static_cast<int> (first + row), p.notes[first + row]);
        run.execute();
        if (!database->check (run))
            return false;
        first += rows;
    }

    // The summaries take the same sums the record tables would give, written in
    // the same transaction, so they never disagree with the records.
    deltas.addPassage (p);
    // Keeps the look-back distance of the range queries long enough. Without it, a passage longer
    // than the earlier ones could be missed when it began before a range and sounds into it.
    database->notePassageSpan (span);
    return true;
}

//==============================================================================
juce::int64 StatsManager::insertUpdateTimedEvent (const TimedEventInfo& e)
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    // Three kinds of result: 0 without a database, -1 for a refused or failed event, otherwise the
    // id of the stored row.
    if (database == nullptr)
        return 0;
    if (!allFinite ({ e.startTimestamp, e.endTimestamp, e.targetDuration }))
        return -1;

    juce::int64 result = -1;
    // Run between beginRecord and endRecord below. It sets the outer result only after the
    // statement is known to have stored something.
    const auto write = [&]
    {
        // A negative id asks for a new row. An id of -1 returns the id the database assigned,
        // while an id of 7 updates row 7 and returns 7.
        const bool isNew = e.id < 0;
        auto run = database->run (isNew ? StatsStatementId::timedEventInsert : StatsStatementId::timedEventUpdate);
        run.bind (1, e.startTimestamp)
            .bind (2, e.endTimestamp)
            .bind (3, e.name)
            .bind (4, e.description)
            .bind (5, e.templateGroup)
            .bind (6, e.templateItem)
            .bind (7, e.targetDuration)
            .bind (8, e.eventType);
        // Only the update has a ninth parameter, the id of the row to change.
        if (!isNew)
            run.bind (9, e.id);
        run.execute();
        if (!database->check (run))
            return false;
        // An update of an id that no row has stored nothing: that is a failure.
        if (!isNew && database->changes() == 0)
            return false;
        result = isNew ? database->lastInsertId() : e.id;
        return true;
    };

    // write() runs only if the record could begin, and its outcome tells endRecord whether to keep
    // the change. If endRecord fails, -1 is returned even though an id was already set.
    const bool kept = database->beginRecord() && database->endRecord (write());
    return kept ? result : -1;
}
