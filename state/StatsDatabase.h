#pragma once

#include "state/StatsSchema.h"
#include "state/StatsStatement.h"

#include <array>
#include <juce_core/juce_core.h>
#include <memory>

/** An open statistics database: the SQLite connection in write-ahead-log mode,
    its prepared statements and the bookkeeping of failures. Every call happens
    under the statistics store's lock.

    A statement that reports corruption, a file that is not a database or a
    database that became read-only marks the connection failed; the store then
    closes it, so a damaged file is never written further. */
class StatsDatabase
{
public:
    /** Why a database cannot be used. */
    enum class Problem
    {
        none,
        damaged,   // not a database, or damaged: only a new file helps
        unwritable // read-only (the file, its folder, its header), or the folder refuses the log
    };

    /** Opens (or creates) the file. Null when it cannot be used for writing, with
        the reason in `problem`: not a database, damaged beyond reading its header,
        read-only, or its folder refuses the write-ahead log. */
    static std::unique_ptr<StatsDatabase> open (const juce::File& file, Problem& problem);
    ~StatsDatabase();

    /** Creates the tables and indices that are missing, rebuilds the summary
        tables when they or the tables they sum were missing, and prepares every
        statement again. False when any of it fails. */
    bool initialise();

    /** A prepared statement ready for a new use. */
    StatsStatement::Run run (StatsStatementId id);

    /** Runs constant statement text without parameters (schema and transaction control). */
    bool execute (const char* sql);

    /** Looks at the outcome of a use and returns whether it succeeded; a failure
        that means the file is damaged or no longer writable marks the database failed. */
    bool check (const StatsStatement::Run& run);
    bool hasFailed() const noexcept { return problem != Problem::none; }
    Problem getProblem() const noexcept { return problem; }

    // Transactions. A savepoint inside a batch transaction rolls back one record alone.
    bool beginBatch();
    bool commitBatch();
    void rollbackBatch();
    bool beginRecord();
    bool endRecord (bool keep);

    /** The longest span of any stored tuner passage, seconds: how far back a passage
        can start and still overlap a range. */
    double getMaxPassageSpan() const noexcept { return maxPassageSpan; }
    void notePassageSpan (double span) noexcept { maxPassageSpan = juce::jmax (maxPassageSpan, span); }

    /** Rows changed by the last INSERT, UPDATE or DELETE. */
    int changes() const noexcept { return sqlite3_changes (db); }
    juce::int64 lastInsertId() const noexcept { return sqlite3_last_insert_rowid (db); }

    sqlite3* getHandle() const noexcept { return db; }

private:
    explicit StatsDatabase (sqlite3* connection);

    bool tableExists (const char* name);
    bool rebuildSummaries();
    bool readMaxPassageSpan();
    bool noteResult (int resultCode);
    static Problem problemOf (int resultCode);
    bool runControl (StatsStatementId id);
    bool failWithLastError();

    sqlite3* db = nullptr;
    std::array<StatsStatement, static_cast<std::size_t> (StatsStatementId::count)> statements;
    Problem problem = Problem::none;
    double maxPassageSpan = 0.0;

    JUCE_DECLARE_NON_COPYABLE (StatsDatabase)
};
