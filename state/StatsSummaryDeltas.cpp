/*
 * Collects the sums of new passages per summary bucket and adds them to the stored ones.
 * addPassage fills two maps keyed like the primary keys of the summary tables, and writeTo runs
 * one upsert per entry.
 */
#include "state/StatsSummaryDeltas.h"

#include "state/StatsDatabase.h"
#include "state/StatsRangePlan.h"

void StatsSummaryDeltas::addPassage (const KavoAudio::PitchStatsInfo& p)
{
    const auto passageSums = PitchStatsSums::fromPassage (p);
    for (int level = 0; level < StatsRangePlan::levelCount; ++level)
    {
        // The notes share the passage's bucket even if they start after its end, as the rebuild
        // statements assume.
        const auto bucket = StatsRangePlan::bucketOf (p.timestamp, level);
        passages[{ level, bucket, p.mode, p.range, p.outputType }].add (passageSums);
        for (const auto& n : p.notes)
            notes[{ level, bucket, n.note }].add (NoteStatsSums::fromNote (n));
    }
}

bool StatsSummaryDeltas::writeTo (StatsDatabase& database)
{
    for (const auto& [key, sums] : passages)
    {
        const auto& [level, bucket, mode, range, outputType] = key;
        auto run = database.run (StatsStatementId::passageBucketUpsert);
        run.bind (1, level).bind (2, bucket).bind (3, mode).bind (4, range).bind (5, outputType);
        // Parameters 1 to 5 are the key, so the sums begin at 6.
        sums.bindTo (run, 6);
        run.execute();
        if (!database.check (run))
            return false;
    }
    for (const auto& [key, sums] : notes)
    {
        const auto& [level, bucket, note] = key;
        auto run = database.run (StatsStatementId::noteBucketUpsert);
        run.bind (1, level).bind (2, bucket).bind (3, note);
        sums.bindTo (run, 4);
        run.execute();
        if (!database.check (run))
            return false;
    }
    // Reached only when every upsert succeeded; after a failure the sums are kept.
    passages.clear();
    notes.clear();
    return true;
}
