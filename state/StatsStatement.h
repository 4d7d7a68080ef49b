#pragma once

#include <juce_core/juce_core.h>
#include <sqlite3.h>

/** One prepared SQLite statement, prepared once and reused. Every value reaches
    SQLite through a bind call; nothing is pasted into statement text.

    Use it through a Run, which starts from a reset statement with no bindings and
    resets it again when it goes (so no read transaction stays open between uses):

        auto run = statement.run();
        run.bind (1, start).bind (2, end);
        while (run.step()) ... run.getDouble (0) ...
        if (! run.succeeded()) ...

    Not thread-safe: the store's lock guards every use. */
class StatsStatement
{
public:
    StatsStatement() = default;
    ~StatsStatement();

    /** Compiles the statement for the connection; false (and not prepared) on an error. */
    bool prepare (sqlite3* db, const char* sql);
    void finalize();
    bool isPrepared() const noexcept { return statement != nullptr; }

    class Run
    {
    public:
        explicit Run (sqlite3_stmt* s);
        ~Run();
        Run (Run&& other) noexcept;
        Run& operator= (Run&&) = delete;

        Run& bind (int index, double value);
        Run& bind (int index, juce::int64 value);
        Run& bind (int index, int value);
        Run& bind (int index, const juce::String& value);

        /** Advances to the next row: true while a row is there. */
        bool step();
        /** Runs a statement that returns no rows to its end. */
        bool execute();
        /** No bind or step failed so far. */
        bool succeeded() const noexcept { return ok; }
        /** The SQLite result code of the last failing call, SQLITE_OK when none failed. */
        int getErrorCode() const noexcept { return errorCode; }

        bool isNull (int column) const;
        double getDouble (int column) const;
        juce::int64 getInt64 (int column) const;
        int getInt (int column) const;
        juce::String getText (int column) const;

    private:
        void fail (int code);

        sqlite3_stmt* statement;
        bool ok = true;
        int errorCode = SQLITE_OK;
        JUCE_DECLARE_NON_COPYABLE (Run)
    };

    /** Starts a use; the statement must be prepared. */
    Run run();

private:
    sqlite3_stmt* statement = nullptr;
    JUCE_DECLARE_NON_COPYABLE (StatsStatement)
};
