// The store's life cycle, its queues and its worker.
#include "state/StatsManager.h"

#include "model/KeptAside.h"
#include "state/NoticeList.h"
#include "state/StatsDatabase.h"
#include "state/StatsSummaryDeltas.h"
#include "state/StatsWorkThread.h"

// The default clock turns milliseconds since 1970 into seconds and keeps the fraction:
// 1700000000500 ms becomes 1700000000.5.
StatsManager::StatsManager()
    : clock ([] { return static_cast<double> (juce::Time::currentTimeMillis()) / 1000.0; })
{
}

// The worker is stopped first because stopping writes out the queued records, which needs the
// database still open.
StatsManager::~StatsManager()
{
    stopWorkerThread();
    closeDatabase();
}

//==============================================================================
void StatsManager::startWorkerThread()
{
    if (worker != nullptr)
        return;
    // The worker gets only a callback and the wake event; all the state it works on stays in this
    // object, which therefore has to outlive it.
    worker = std::make_unique<StatsWorkThread> ([this] { workerRound(); }, workerWake);
    if (!worker->startThread())
    {
        // Dropping the thread object lets a later call try again; workerActive is still false, so
        // producers keep writing directly.
        worker.reset();
        return;
    }
    // Set only after the thread has started, so nothing is queued for a worker that never came up.
    workerActive = true;
}

void StatsManager::stopWorkerThread()
{
    if (worker == nullptr)
        return;
    // Cleared before the thread is stopped, so that new records take the direct path while the
    // worker finishes. A producer that read the flag just before may still queue one, which the
    // drain at the end picks up.
    workerActive = false;
    worker->stop();
    worker.reset();
    // A producer may have queued a record just as the worker finished its last
    // round; with the worker gone this thread is the rings' only consumer.
    openRequestedDatabase();
    // An open request the worker never reached has been served by the call before this, so the
    // last records find their database.
    drainQueues();
}

bool StatsManager::isWorkerRunning() const
{
    // Producers on other threads ask this, so it reads the atomic flag and not the worker pointer,
    // which the owning thread may be resetting.
    return workerActive.load();
}

void StatsManager::workerRound()
{
    // Opening comes before draining: records queued right after initDatabase would otherwise meet
    // a closed store and be dropped.
    openRequestedDatabase();
    drainQueues();
}

//==============================================================================
void StatsManager::initDatabase (const juce::String& path)
{
    {
        const juce::ScopedLock sl (lock);
        databasePath = path;
    }
    // Raised only once the path is stored, so whoever consumes the request reads the new path.
    openRequested = true;
    if (isWorkerRunning())
        wakeWorker();
    else
        openRequestedDatabase();
}

void StatsManager::openRequestedDatabase()
{
    // The exchange consumes the request, so later rounds do not reopen the file, while a request
    // arriving during the opening sets the flag again for the next round.
    if (!openRequested.exchange (false))
        return;

    const juce::ScopedLock sl (lock);
    // The old connection is closed before the path is looked at, so an empty or relative path
    // leaves the store closed.
    database.reset();
    if (databasePath.isEmpty() || !juce::File::isAbsolutePath (databasePath))
        return;
    openOrReplace();
}

bool StatsManager::openFile (const juce::File& file, bool& damaged)
{
    auto problem = StatsDatabase::Problem::none;
    database = StatsDatabase::open (file, problem);
    if (database != nullptr && !database->initialise())
    {
        // Read before the reset, since the reason is kept inside the database object.
        problem = database->getProblem();
        database.reset();
    }
    // Only a reported damage counts. A failure for any other reason, even with the problem still
    // at none, gives false, and the file then stays where it is.
    damaged = problem == StatsDatabase::Problem::damaged;
    return database != nullptr;
}

void StatsManager::openOrReplace()
{
    const juce::File file (databasePath);
    bool damaged = false;
    if (openFile (file, damaged))
        return;
    if (damaged)
        replaceDamaged (file);
    else
        notifyUnwritable (file);
}

void StatsManager::replaceDamaged (const juce::File& file)
{
    // Both callers arrive with the connection already closed. An empty File as the result means
    // the move failed, and the damaged file is then left alone.
    const auto aside = KeptAside::move (file);
    if (aside == juce::File())
    {
        notify (TRANS ("The statistics database \"%1\" is damaged and could not be set aside: practice is not "
                       "recorded in this run.")
                    .replace ("%1", file.getFullPathName()));
        return;
    }
    // The log holds committed records of the damaged file, and applied to the new one
    // it would damage that too; the shared-memory index is rebuilt from it.
    for (const auto* suffix : { "-wal", "-journal" })
    {
        // SQLite finds a log by adding the suffix to the database's name, so the log is renamed to
        // match: with "x.db" set aside as "x.db.bad", "x.db-wal" becomes "x.db.bad-wal".
        const auto companion = file.getSiblingFile (file.getFileName() + suffix);
        if (companion.existsAsFile())
            companion.moveFileTo (aside.getSiblingFile (aside.getFileName() + suffix));
    }
    file.getSiblingFile (file.getFileName() + "-shm").deleteFile();

    bool damaged = false;
    // Calls openFile and not openOrReplace, so a new file that fails too ends in a notice and not
    // in another round of replacing.
    if (openFile (file, damaged))
        notify (TRANS ("The statistics database \"%1\" was damaged. It was set aside as \"%2\", and a new one "
                       "was started.")
                    .replace ("%1", file.getFileName())
                    .replace ("%2", aside.getFullPathName()));
    else
        notify (TRANS ("The statistics database \"%1\" was damaged and was set aside as \"%2\", but a new one "
                       "could not be started: practice is not recorded in this run.")
                    .replace ("%1", file.getFileName())
                    .replace ("%2", aside.getFullPathName()));
}

void StatsManager::notifyUnwritable (const juce::File& file) const
{
    notify (TRANS ("The statistics database \"%1\" cannot be written (it or its folder may be read-only), so "
                   "practice is not recorded. Make it writable to record again.")
                .replace ("%1", file.getFullPathName()));
}

void StatsManager::notify (const juce::String& text) const
{
    if (notices != nullptr)
        notices->add (text);
}

void StatsManager::setNoticeList (NoticeList* list)
{
    const juce::ScopedLock sl (lock);
    notices = list;
}

bool StatsManager::doInitDatabase()
{
    // The lock is re-entrant, so a caller that already holds it can come through here.
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    return database != nullptr && database->initialise();
}

void StatsManager::closeDatabase()
{
    const juce::ScopedLock sl (lock);
    database.reset();
}

bool StatsManager::isDatabaseOpen() const
{
    const juce::ScopedLock sl (lock);
    return database != nullptr;
}

void StatsManager::closeIfFailed()
{
    // Runs at the end of each guarded operation. An ordinary failed statement leaves hasFailed
    // false, and the database stays open.
    if (database == nullptr || !database->hasFailed())
        return;
    const bool damaged = database->getProblem() == StatsDatabase::Problem::damaged;
    // The connection has to be gone before the file is moved or a new one is opened under the same
    // name.
    database.reset();
    // Damage found by a statement after opening is met like damage found at opening.
    const juce::File file (databasePath);
    if (damaged)
        replaceDamaged (file);
    else
        notifyUnwritable (file);
}

bool StatsManager::checkpointDatabase()
{
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    if (database == nullptr)
        return false;
    // Besides copying the log into the database file, TRUNCATE cuts the log to zero length.
    return database->execute ("PRAGMA wal_checkpoint(TRUNCATE);");
}

double StatsManager::now() const
{
    return clock();
}

void StatsManager::setClock (std::function<double()> newClock)
{
    const juce::ScopedLock sl (lock);
    clock = std::move (newClock);
}

//==============================================================================
template <typename Record, typename Ring>
bool StatsManager::queueOrWrite (Ring& ring, const Record& record, bool (StatsManager::*insert) (const Record&))
{
    // The result means different things on the two paths: written when there is no worker, merely
    // queued when there is one. A queued record can still fail later without the caller hearing of
    // it.
    if (!isWorkerRunning())
        return (this->*insert) (record);
    if (!ring.push (record))
        return false;
    wakeWorker();
    return true;
}

bool StatsManager::pushMetStats (const KavoAudio::MetStatsInfo& record)
{
    return queueOrWrite (metRing, record, &StatsManager::insertMetStats);
}

bool StatsManager::pushTonegenPitchStats (const KavoAudio::TonegenPitchStatsInfo& record)
{
    return queueOrWrite (tonegenRing, record, &StatsManager::insertTonegenPitchStats);
}

bool StatsManager::pushSessionStats (const SessionStatsInfo& record)
{
    return queueOrWrite (sessionRing, record, &StatsManager::insertSessionStats);
}

bool StatsManager::pushRecordStats (const RecordStatsInfo& record)
{
    return queueOrWrite (recordRing, record, &StatsManager::insertRecordStats);
}

void StatsManager::pushPitchStats (const KavoAudio::PitchStatsInfo& passage)
{
    // Several analysis threads may call this, which a single-producer ring does not allow, hence
    // the vector behind a mutex.
    if (!isWorkerRunning())
    {
        insertPitchStats (passage);
        return;
    }
    {
        const std::lock_guard<std::mutex> guard (passageMutex);
        // With 256 passages waiting, the 257th is dropped and the older ones are kept.
        if (pendingPassages.size() >= passageQueueCapacity)
            return;
        pendingPassages.push_back (passage);
    }
    // Signalled after the mutex is released, so the woken worker does not run straight into it.
    wakeWorker();
}

//==============================================================================
struct StatsManager::DrainedRecords
{
    // The records are held here, outside the queues, so that a failed batch can be written a
    // second time.
    std::vector<SessionStatsInfo> sessions;
    std::vector<KavoAudio::MetStatsInfo> metRuns;
    std::vector<KavoAudio::TonegenPitchStatsInfo> tonegenPassages;
    std::vector<RecordStatsInfo> recordings;
    std::vector<KavoAudio::PitchStatsInfo> passages;

    bool isEmpty() const noexcept
    {
        return sessions.empty() && metRuns.empty() && tonegenPassages.empty() && recordings.empty() && passages.empty();
    }
};

void StatsManager::drainQueues()
{
    DrainedRecords drained;
    // Pops until the ring is empty, so records pushed meanwhile are taken along; the record type
    // comes from the target vector.
    const auto takeAll = [] (auto& ring, auto& into)
    {
        typename std::remove_reference_t<decltype (into)>::value_type record;
        while (ring.pop (record))
            into.push_back (std::move (record));
    };
    takeAll (sessionRing, drained.sessions);
    takeAll (metRing, drained.metRuns);
    takeAll (tonegenRing, drained.tonegenPassages);
    takeAll (recordRing, drained.recordings);
    {
        const std::lock_guard<std::mutex> guard (passageMutex);
        // The swap only exchanges buffers, so the analysis threads are held up briefly however
        // many passages wait.
        drained.passages.swap (pendingPassages);
    }
    if (drained.isEmpty())
        return;

    // Taken only after the queues are emptied: a long query holding the lock delays the writing
    // but does not keep the rings full.
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    // With the store closed, the records already taken from the queues are dropped here.
    if (database == nullptr)
        return;

    // The whole batch goes in one transaction. Should any record fail, the batch is
    // written again with a savepoint around each record, so that only the failing
    // record is lost. (A savepoint per record in every batch would cost a sixth of
    // the write rate.)
    if (!writeDrainedRecords (drained, false) && !database->hasFailed())
        writeDrainedRecords (drained, true);
}

// Take three sessions of which the second fails. Without savepoints the third is skipped,
// everything is rolled back and the result is false. With savepoints only the second is undone,
// and the first and third are committed.
bool StatsManager::writeDrainedRecords (const DrainedRecords& drained, bool savepointEach)
{
    if (!database->beginBatch())
        return false;

    // allKept: no record failed. broken: a record was written but its savepoint
    // could not be released, so the transaction cannot be trusted any more.
    bool allKept = true;
    bool broken = false;
    const auto writeOne = [this, savepointEach, &allKept, &broken] (auto&& write)
    {
        bool kept = false;
        if (!savepointEach)
            kept = write();
        else if (database->beginRecord())
        {
            const bool written = write();
            // Given false, endRecord undoes this record alone, and the records before it stay in
            // the transaction.
            kept = database->endRecord (written);
            broken = broken || (written && !kept);
        }
        allKept = allKept && kept;
        return kept;
    };
    // With savepoints a failed record does not stop the batch, only a broken transaction does;
    // without them the first failure is enough.
    const auto stop = [&] { return broken || (!allKept && !savepointEach); };
    const auto writeAll = [&] (const auto& records, auto write)
    {
        for (const auto& record : records)
            if (!stop())
                writeOne ([&] { return (this->*write) (record); });
    };
    writeAll (drained.sessions, &StatsManager::writeSession);
    writeAll (drained.metRuns, &StatsManager::writeMet);
    writeAll (drained.tonegenPassages, &StatsManager::writeTonegen);
    writeAll (drained.recordings, &StatsManager::writeRecording);

    // A passage adds its share of the summaries only once all its rows are written.
    StatsSummaryDeltas deltas;
    // Counted apart and published only after the commit, so a rollback never shows up in
    // storedPassageCount.
    juce::int64 passagesKept = 0;
    for (const auto& passage : drained.passages)
        if (!stop() && writeOne ([&] { return writePassage (passage, deltas); }))
            ++passagesKept;

    if (stop())
    {
        database->rollbackBatch();
        return false;
    }
    // The summed deltas go into the same transaction as the rows, so summaries and passages are
    // stored together or not at all.
    if (deltas.writeTo (*database) && database->commitBatch())
    {
        storedPassageCount += passagesKept;
        return true;
    }
    database->rollbackBatch();
    return false;
}

template <typename Write>
bool StatsManager::writeInOwnTransaction (Write&& write)
{
    // The closer is declared after the lock and so is destroyed first: a failed database is closed
    // and replaced while the lock is still held.
    const juce::ScopedLock sl (lock);
    const CloseIfFailedOnExit closer{ *this };
    if (database == nullptr)
        return false;
    // Outside a batch the savepoint is the transaction: releasing it commits.
    const bool kept = database->beginRecord() && database->endRecord (write());
    return kept;
}

bool StatsManager::insertMetStats (const KavoAudio::MetStatsInfo& record)
{
    return writeInOwnTransaction ([&] { return writeMet (record); });
}

bool StatsManager::insertTonegenPitchStats (const KavoAudio::TonegenPitchStatsInfo& record)
{
    return writeInOwnTransaction ([&] { return writeTonegen (record); });
}

bool StatsManager::insertSessionStats (const SessionStatsInfo& record)
{
    return writeInOwnTransaction ([&] { return writeSession (record); });
}

bool StatsManager::insertRecordStats (const RecordStatsInfo& record)
{
    return writeInOwnTransaction ([&] { return writeRecording (record); });
}

bool StatsManager::insertPitchStats (const KavoAudio::PitchStatsInfo& passage)
{
    // The summaries are written only if the passage was, and inside the same savepoint, so a
    // failure in either undoes both.
    const bool kept = writeInOwnTransaction (
        [&]
        {
            StatsSummaryDeltas deltas;
            return writePassage (passage, deltas) && deltas.writeTo (*database);
        });
    // Raised after the commit, so a view that notices the new count can already read the passage.
    if (kept)
        ++storedPassageCount;
    return kept;
}
