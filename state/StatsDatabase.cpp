/*
 * Opens one SQLite connection, sets up its schema and wraps its transactions. open() gives a
 * connection in write-ahead mode; initialise() must then succeed before run() is used, since it
 * prepares the statements that run() picks by id. Result codes passed to noteResult() leave damage
 * or a read-only state in the shared problem member, and a later success there does not clear it.
 * A batch is a transaction, and a record is a savepoint that can be undone alone within it.
 */
#include "state/StatsDatabase.h"

#include "state/StatsRangePlan.h"

StatsDatabase::Problem StatsDatabase::problemOf (int resultCode)
{
    // Extended result codes keep the primary code in the low byte, so the mask lets
    // SQLITE_READONLY_DBMOVED count as unwritable. Other errors, such as SQLITE_BUSY, give none.
    switch (resultCode & 0xff)
    {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Problem::damaged;
    case SQLITE_READONLY:
        return Problem::unwritable;
    default:
        return Problem::none;
    }
}

std::unique_ptr<StatsDatabase> StatsDatabase::open (const juce::File& file, Problem& problem)
{
    // Set first so that the early returns report it; only the journal step below can change it to
    // damaged.
    problem = Problem::unwritable;
    if (file.isDirectory())
        return nullptr;

    sqlite3* connection = nullptr;
    // No SQLITE_OPEN_URI: the path is a plain file name, never parsed for options.
    const auto flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &connection, flags, nullptr) != SQLITE_OK)
    {
        // A failed open usually still hands back a handle that must be closed; closing null does
        // nothing.
        sqlite3_close_v2 (connection);
        return nullptr;
    }

    std::unique_ptr<StatsDatabase> database (new StatsDatabase (connection));
    // SQLite can fall back to read-only access when the file refuses writing, and the open still
    // succeeds, so this is asked separately. The database object owns the connection by now and
    // closes it on return.
    if (sqlite3_db_readonly (connection, "main") != 0)
        return nullptr;

    sqlite3_busy_timeout (connection, 2000);

    // Reading the journal mode is the first access to the file: a file that is not a
    // database fails here. The write-ahead log keeps committed records whole through
    // a crash; FULL synchronisation makes each commit survive a power cut as well.
    {
        StatsStatement journal;
        if (!journal.prepare (connection, "PRAGMA journal_mode = WAL;"))
        {
            if (problemOf (sqlite3_errcode (connection)) == Problem::damaged)
                problem = Problem::damaged;
            return nullptr;
        }
        auto run = journal.run();
        if (!run.step() || run.getText (0) != "wal")
        {
            if (problemOf (run.getErrorCode()) == Problem::damaged)
                problem = Problem::damaged;
            return nullptr;
        }
    }
    // 16 MB of page cache (the negative value is in KiB) keeps the summaries and the
    // top of the large tables in memory.
    if (!database->execute ("PRAGMA synchronous = FULL;") || !database->execute ("PRAGMA temp_store = MEMORY;") ||
        !database->execute ("PRAGMA cache_size = -16384;"))
        return nullptr;
    problem = Problem::none;
    return database;
}

StatsDatabase::StatsDatabase (sqlite3* connection)
    : db (connection)
{
}

StatsDatabase::~StatsDatabase()
{
    // sqlite3_close_v2 keeps a connection alive while statements on it are not finalized, so they
    // go first.
    for (auto& statement : statements)
        statement.finalize();
    sqlite3_close_v2 (db);
}

bool StatsDatabase::noteResult (int resultCode)
{
    if (const auto found = problemOf (resultCode); found != Problem::none)
        problem = found;
    return resultCode == SQLITE_OK || resultCode == SQLITE_DONE || resultCode == SQLITE_ROW;
}

bool StatsDatabase::failWithLastError()
{
    noteResult (sqlite3_errcode (db));
    return false;
}

bool StatsDatabase::execute (const char* sql)
{
    return noteResult (sqlite3_exec (db, sql, nullptr, nullptr, nullptr));
}

bool StatsDatabase::check (const StatsStatement::Run& run)
{
    if (run.succeeded())
        return true;
    noteResult (run.getErrorCode());
    return false;
}

StatsStatement::Run StatsDatabase::run (StatsStatementId id)
{
    return statements[static_cast<std::size_t> (id)].run();
}

bool StatsDatabase::tableExists (const char* name)
{
    StatsStatement query;
    if (!query.prepare (db, StatsSchema::tableExistsStr))
        return failWithLastError();
    auto run = query.run();
    run.bind (1, juce::String (name));
    const bool found = run.step();
    check (run);
    return found;
}

bool StatsDatabase::initialise()
{
    for (auto& statement : statements)
        statement.finalize();

    bool summariesStale = false;
    // Must come before the creates below, after which the tables would exist and the need to fill
    // the summaries would be hidden. One missing table is enough to rebuild both bucket tables.
    for (const auto* name : { "tunegroup_history", "note_history", "tunegroup_buckets", "note_buckets" })
        summariesStale = summariesStale || !tableExists (name);
    if (hasFailed() || !beginBatch())
        return false;

    bool ok = true;
    for (const auto& table : StatsSchema::recordTables)
        ok = ok && execute (table.create);
    for (const auto& table : StatsSchema::summaryTables)
        ok = ok && execute (table.create);
    for (const auto* index : StatsSchema::indices)
        ok = ok && execute (index);
    if (ok && summariesStale)
        ok = rebuildSummaries();
    if (!ok || !commitBatch())
    {
        // A failed COMMIT can leave the transaction open, while some errors have already ended it;
        // rollbackBatch() tells the two apart.
        rollbackBatch();
        return false;
    }

    // Preparing checks table and column names against the schema, so the tables have to exist by
    // now.
    for (const auto& text : StatsSchema::statements)
        if (!statements[static_cast<std::size_t> (text.id)].prepare (db, text.sql))
            return failWithLastError();

    return readMaxPassageSpan();
}

bool StatsDatabase::rebuildSummaries()
{
    // Emptied first so that rows left in one table do not mix with the refilled ones. initialise()
    // calls this inside its batch, so a failure brings the old rows back.
    if (!execute ("DELETE FROM tunegroup_buckets;") || !execute ("DELETE FROM note_buckets;"))
        return false;

    StatsStatement passages, notes;
    if (!passages.prepare (db, StatsSchema::rebuildPassageBucketsStr) ||
        !notes.prepare (db, StatsSchema::rebuildNoteBucketsStr))
        return failWithLastError();

    for (int level = 0; level < StatsRangePlan::levelCount; ++level)
    {
        const auto length = StatsRangePlan::bucketSeconds[static_cast<std::size_t> (level)];
        for (auto* statement : { &passages, &notes })
        {
            auto run = statement->run();
            run.bind (1, level).bind (2, length);
            if (!run.execute())
                return check (run);
        }
    }
    return true;
}

bool StatsDatabase::readMaxPassageSpan()
{
    StatsStatement query;
    if (!query.prepare (db, StatsSchema::maxPassageSpanStr))
        return failWithLastError();
    auto run = query.run();
    // No row or a negative span counts as 0. A failed step also leaves 0, but check() then makes
    // this and initialise() return false.
    maxPassageSpan = run.step() ? juce::jmax (0.0, run.getDouble (0)) : 0.0;
    return check (run);
}

bool StatsDatabase::beginBatch()
{
    // IMMEDIATE takes the write lock at once, so a competing writer shows up here and not halfway
    // through the batch.
    return execute ("BEGIN IMMEDIATE;");
}

bool StatsDatabase::commitBatch()
{
    return execute ("COMMIT;");
}

void StatsDatabase::rollbackBatch()
{
    // Autocommit is off only inside a transaction, and a ROLLBACK without one is an error.
    if (sqlite3_get_autocommit (db) == 0)
        execute ("ROLLBACK;");
}

bool StatsDatabase::beginRecord()
{
    return execute ("SAVEPOINT record;");
}

bool StatsDatabase::endRecord (bool keep)
{
    // ROLLBACK TO undoes the record's changes but leaves the savepoint open, so RELEASE follows in
    // both cases. A dropped record returns false even when both statements succeed.
    if (!keep)
        execute ("ROLLBACK TO record;");
    return execute ("RELEASE record;") && keep;
}
