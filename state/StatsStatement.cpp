/*
 * Compiles a statement once and lends it out through short-lived Run objects. Binds can be chained
 * because a failure is only noted in ok and errorCode; step then refuses to run, and the caller
 * checks once at the end. A Run borrows the statement's pointer, so it must be gone before
 * finalize or another prepare, and two Runs of one statement must not overlap, as they share its
 * cursor and bindings.
 */
#include "state/StatsStatement.h"

#include <cmath>

StatsStatement::~StatsStatement()
{
    finalize();
}

bool StatsStatement::prepare (sqlite3* db, const char* sql)
{
    finalize();
    if (sqlite3_prepare_v3 (db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
    {
        finalize();
        return false;
    }
    return true;
}

void StatsStatement::finalize()
{
    if (statement != nullptr)
        sqlite3_finalize (statement);
    statement = nullptr;
}

StatsStatement::Run StatsStatement::run()
{
    jassert (statement != nullptr);
    return Run (statement);
}

StatsStatement::Run::Run (sqlite3_stmt* s)
    : statement (s)
{
    // Resetting keeps the old bindings, so they are cleared separately; a parameter left out then
    // reads as NULL, not as the previous use's value.
    sqlite3_reset (statement);
    sqlite3_clear_bindings (statement);
}

StatsStatement::Run::Run (Run&& other) noexcept
    : statement (other.statement)
    , ok (other.ok)
    , errorCode (other.errorCode)
{
    // Otherwise the moved-from Run's destructor would reset the statement while the new Run is
    // using it.
    other.statement = nullptr;
}

StatsStatement::Run::~Run()
{
    if (statement != nullptr)
        sqlite3_reset (statement);
}

void StatsStatement::Run::fail (int code)
{
    ok = false;
    errorCode = code;
}

StatsStatement::Run& StatsStatement::Run::bind (int index, double value)
{
    // SQLite stores a NaN as NULL; refuse it so a bad value cannot vanish silently.
    if (std::isnan (value))
        fail (SQLITE_MISMATCH);
    else if (const auto rc = sqlite3_bind_double (statement, index, value); rc != SQLITE_OK)
        fail (rc);
    return *this;
}

StatsStatement::Run& StatsStatement::Run::bind (int index, juce::int64 value)
{
    if (const auto rc = sqlite3_bind_int64 (statement, index, value); rc != SQLITE_OK)
        fail (rc);
    return *this;
}

StatsStatement::Run& StatsStatement::Run::bind (int index, int value)
{
    return bind (index, static_cast<juce::int64> (value));
}

StatsStatement::Run& StatsStatement::Run::bind (int index, const juce::String& value)
{
    const auto* utf8 = value.toRawUTF8();
    const auto bytes = static_cast<int> (value.getNumBytesAsUTF8());
    // SQLITE_TRANSIENT makes SQLite copy the text, since the string may be gone before the step.
    if (const auto rc = sqlite3_bind_text (statement, index, utf8, bytes, SQLITE_TRANSIENT); rc != SQLITE_OK)
        fail (rc);
    return *this;
}

bool StatsStatement::Run::step()
{
    if (!ok)
        return false;
    const auto rc = sqlite3_step (statement);
    if (rc == SQLITE_ROW)
        return true;
    // SQLITE_DONE is the normal end: the result is false but ok stays true.
    if (rc != SQLITE_DONE)
        fail (rc);
    return false;
}

bool StatsStatement::Run::execute()
{
    while (step())
    {
    }
    return ok;
}

bool StatsStatement::Run::isNull (int column) const
{
    return sqlite3_column_type (statement, column) == SQLITE_NULL;
}

double StatsStatement::Run::getDouble (int column) const
{
    return sqlite3_column_double (statement, column);
}

juce::int64 StatsStatement::Run::getInt64 (int column) const
{
    return sqlite3_column_int64 (statement, column);
}

int StatsStatement::Run::getInt (int column) const
{
    return sqlite3_column_int (statement, column);
}

juce::String StatsStatement::Run::getText (int column) const
{
    const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
    if (text == nullptr)
        return {};
    // The length is asked for after the text, so it counts the converted UTF-8 bytes.
    return juce::String::fromUTF8 (text, sqlite3_column_bytes (statement, column));
}
