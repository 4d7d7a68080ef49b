/*
 * Holds the SQL of the statistics store as compile-time constants; nothing here runs a statement.
 * A StatsStatementId names a row of the statements array, and the row carries the text to prepare.
 * Records enter through the inserts into the record tables, and their sums through the two bucket
 * upserts into the summary tables. Reads of buckets and reads of raw rows return the same columns,
 * so one reader can add up both when a time range cuts through a bucket. Column order and
 * parameter numbers form the contract with the code that binds and reads, so both sides must
 * change together.
 */
#pragma once

#include <array>
#include <cstddef>

/*  Every table, index and statement of the statistics database, written once.
    Values always travel as bound parameters (?N); no statement text is ever
    assembled from data.

    Two summary tables keep per-bucket sums of the tuner passages and their notes
    so that aggregates over years read a few thousand rows instead of a million:
    level 0 buckets are UTC days, level 1 buckets 32 UTC days, both keyed by the
    whole seconds of the passage start divided by the bucket length. They hold
    nothing that cannot be rebuilt from tunegroup_history and note_history.

    Sum rows. Aggregate reads of notes return, in this order:
      note, notes, duration, offset_weighted, abs_weighted, square_weighted,
      min_offset, max_offset, in_weighted, out_weighted, far_weighted,
      sharp_count, flat_count, sharp_weighted, flat_weighted, first_ts, last_ts
    where *_weighted are sums of a per-note mean times its weight (duration for
    offsets, squares and ratios; the sharp/flat frame counts for the sharp/flat
    offsets) and square_weighted sums (stdev^2 + mean^2) * duration.
    Aggregate reads of passages return:
      mode, tune_range, output_type, passages, duration, active_duration,
      in_weighted, out_weighted, far_weighted, first_ts, last_ts
    with the ratios weighted by the active duration. */

struct StatsTableText
{
    // Must be spelt as in the create text, because tableExistsStr compares its parameter with the
    // name SQLite stored.
    const char* name;
    // IF NOT EXISTS leaves a table that is already there untouched, so a column added to this text
    // does not reach existing databases.
    const char* create;
    // Succeeds when the table is missing. SQLite drops a table's indices with it, so the indices
    // must be created again after the table.
    const char* drop;
};

namespace StatsSchema
{
// The records' tables. The order is the order the full reset drops them in.
inline constexpr std::array<StatsTableText, 9> recordTables{ {
    { "note_history",
      // Clustered by passage: the notes of a passage are read together, and one
      // b-tree is cheaper to write than a table and an index.
      "CREATE TABLE IF NOT EXISTS note_history (group_id INTEGER NOT NULL, note_index INTEGER NOT NULL, "
      "timestamp REAL NOT NULL, note INTEGER NOT NULL, avg_offset REAL, avg_abs_offset REAL, duration REAL, "
      "stdev REAL, min_offset REAL, max_offset REAL, in_tune_ratio REAL, out_tune_ratio REAL, "
      "far_out_tune_ratio REAL, frame_count INTEGER, sharp_count INTEGER, flat_count INTEGER, "
      "sharp_offset REAL, flat_offset REAL, PRIMARY KEY (group_id, note_index)) WITHOUT ROWID;",
      "DROP TABLE IF EXISTS note_history;" },
    { "tunegroup_history",
      "CREATE TABLE IF NOT EXISTS tunegroup_history (id INTEGER PRIMARY KEY, timestamp REAL NOT NULL, "
      "end_timestamp REAL NOT NULL, duration REAL, active_duration REAL, gap_threshold REAL, in_tune_ratio REAL, "
      "out_tune_ratio REAL, far_out_tune_ratio REAL, a_reference REAL, root_key INTEGER, transpose INTEGER, "
      "temperament TEXT, mode INTEGER, tune_range INTEGER, output_type INTEGER);",
      "DROP TABLE IF EXISTS tunegroup_history;" },
    { "tonegen_note_history",
      "CREATE TABLE IF NOT EXISTS tonegen_note_history (id INTEGER PRIMARY KEY, group_id INTEGER NOT NULL, "
      "note INTEGER NOT NULL, duration REAL, timestamp REAL, count INTEGER);",
      "DROP TABLE IF EXISTS tonegen_note_history;" },
    { "tonegengroup_history",
      "CREATE TABLE IF NOT EXISTS tonegengroup_history (id INTEGER PRIMARY KEY, timestamp REAL NOT NULL, "
      "duration REAL, gap_threshold REAL, instrument TEXT, temperament TEXT, root_key INTEGER, transpose INTEGER, "
      "a_reference REAL, mode INTEGER, output_type INTEGER);",
      "DROP TABLE IF EXISTS tonegengroup_history;" },
    { "met_history",
      "CREATE TABLE IF NOT EXISTS met_history (id INTEGER PRIMARY KEY, timestamp REAL NOT NULL, duration REAL, "
      "tempo REAL, meter_text TEXT, extra_text TEXT, meter_code INTEGER, subdiv_code INTEGER, "
      "auto_advance INTEGER);",
      "DROP TABLE IF EXISTS met_history;" },
    { "sessions",
      "CREATE TABLE IF NOT EXISTS sessions (id INTEGER PRIMARY KEY, timestamp REAL NOT NULL, duration REAL, "
      "tuner_page_duration REAL, sound_page_duration REAL, analysis_page_duration REAL, "
      "metro_page_duration REAL, last_page INTEGER, utc_offset INTEGER);",
      "DROP TABLE IF EXISTS sessions;" },
    { "recording_stats",
      "CREATE TABLE IF NOT EXISTS recording_stats (id INTEGER PRIMARY KEY, timestamp REAL NOT NULL, "
      "duration REAL, kind INTEGER);",
      "DROP TABLE IF EXISTS recording_stats;" },
    { "streaks",
      "CREATE TABLE IF NOT EXISTS streaks (id INTEGER PRIMARY KEY, type INTEGER NOT NULL, "
      "start_timestamp REAL NOT NULL, end_timestamp REAL NOT NULL, day_count INTEGER NOT NULL);",
      "DROP TABLE IF EXISTS streaks;" },
    { "timed_events",
      "CREATE TABLE IF NOT EXISTS timed_events (id INTEGER PRIMARY KEY, start_timestamp REAL, "
      "end_timestamp REAL, name TEXT, description TEXT, template_group INTEGER, template_item INTEGER, "
      "target_duration REAL, event_type TEXT);",
      "DROP TABLE IF EXISTS timed_events;" },
} };

// Derived tables: emptied and rebuilt whenever the passages or notes they sum
// were dropped, or when a database without them is opened.
inline constexpr std::array<StatsTableText, 2> summaryTables{ {
    { "tunegroup_buckets",
      "CREATE TABLE IF NOT EXISTS tunegroup_buckets (level INTEGER NOT NULL, bucket INTEGER NOT NULL, "
      "mode INTEGER NOT NULL, tune_range INTEGER NOT NULL, output_type INTEGER NOT NULL, passages INTEGER, "
      "duration REAL, active_duration REAL, in_weighted REAL, out_weighted REAL, far_weighted REAL, "
      "first_ts REAL, last_ts REAL, PRIMARY KEY (level, bucket, mode, tune_range, output_type)) WITHOUT ROWID;",
      "DROP TABLE IF EXISTS tunegroup_buckets;" },
    { "note_buckets",
      "CREATE TABLE IF NOT EXISTS note_buckets (level INTEGER NOT NULL, bucket INTEGER NOT NULL, "
      "note INTEGER NOT NULL, notes INTEGER, duration REAL, offset_weighted REAL, abs_weighted REAL, "
      "square_weighted REAL, min_offset REAL, max_offset REAL, in_weighted REAL, out_weighted REAL, "
      "far_weighted REAL, sharp_count INTEGER, flat_count INTEGER, sharp_weighted REAL, flat_weighted REAL, "
      "first_ts REAL, last_ts REAL, PRIMARY KEY (level, bucket, note)) WITHOUT ROWID;",
      "DROP TABLE IF EXISTS note_buckets;" },
} };

// These need their tables to exist first. The timestamp indices serve the range conditions on
// start times, and tonegen_note_history_group serves the join from a group to its notes.
// note_history needs no index here because group_id leads its primary key.
inline constexpr std::array<const char*, 8> indices{ {
    "CREATE INDEX IF NOT EXISTS sessions_timestamp ON sessions (timestamp);",
    "CREATE INDEX IF NOT EXISTS met_history_timestamp ON met_history (timestamp);",
    "CREATE INDEX IF NOT EXISTS recording_stats_timestamp ON recording_stats (timestamp);",
    "CREATE INDEX IF NOT EXISTS tunegroup_history_timestamp ON tunegroup_history (timestamp);",
    "CREATE INDEX IF NOT EXISTS tonegengroup_history_timestamp ON tonegengroup_history (timestamp);",
    "CREATE INDEX IF NOT EXISTS tonegen_note_history_group ON tonegen_note_history (group_id);",
    "CREATE INDEX IF NOT EXISTS timed_events_start ON timed_events (start_timestamp);",
} };

// Statements that callers outside the store name.
inline constexpr const char* dropStreaksStr = "DROP TABLE IF EXISTS streaks;";
// Position 7, counted from 0, is the streaks row. Inserting or moving a row ahead of it in
// recordTables would make this name another table's create text without a compile error.
inline constexpr const char* createStreaksStr = recordTables[7].create;

// The bound is exclusive, so passing a session's own start finds the session before it. The id
// comes last, as column 6, and no row comes back when nothing is earlier.
inline constexpr const char* latestSessionQueryStr =
    "SELECT timestamp, duration, tuner_page_duration, sound_page_duration, analysis_page_duration, "
    "metro_page_duration, id from sessions where timestamp < ? ORDER BY timestamp DESC LIMIT 1 ;";

// ?1 = 0.5 - (local UTC offset in seconds) / 86400, ?2 = now (seconds since 1970).
// A timestamp's Julian day minus ?1, truncated, is its local calendar day.
inline constexpr const char* prevActiveDayAggrSessionStatsQueryStr =
    "SELECT SUM(duration), SUM(tuner_page_duration), SUM(sound_page_duration), SUM(analysis_page_duration), "
    "SUM(metro_page_duration), COUNT(*), MIN(timestamp), MAX(timestamp) FROM sessions "
    "WHERE CAST(timestamp / 86400.0 + 2440587.5 - ?1 AS INTEGER) = "
    "(SELECT MAX(CAST(timestamp / 86400.0 + 2440587.5 - ?1 AS INTEGER)) FROM sessions "
    "WHERE CAST(timestamp / 86400.0 + 2440587.5 - ?1 AS INTEGER) < CAST(?2 / 86400.0 + 2440587.5 - ?1 AS INTEGER));";

// Among streaks of equal length the one that started last wins: of two 5-day streaks, the newer is
// returned.
inline constexpr const char* streaksQueryLongestStr =
    "SELECT id, start_timestamp, end_timestamp, day_count FROM streaks WHERE type = ?1 "
    "ORDER BY day_count DESC, start_timestamp DESC LIMIT 1;";

// An event must lie wholly inside the range, with both ends inclusive; one that crosses either end
// is left out, as is one whose start or end is NULL. An empty ?3 switches the type condition off.
// The id settles the order of events with equal starts.
inline constexpr const char* timedEventQueryStr =
    "SELECT id, start_timestamp, end_timestamp, name, description, template_group, template_item "
    "FROM timed_events WHERE start_timestamp >= ?1 AND end_timestamp <= ?2 AND (?3 = '' OR event_type = ?3) "
    "ORDER BY start_timestamp, id;";

// The first seven columns match timedEventQueryStr, so they can be read alike; target_duration and
// event_type follow as columns 7 and 8.
inline constexpr const char* timedEventSingleQueryStr =
    "SELECT id, start_timestamp, end_timestamp, name, description, template_group, template_item, "
    "target_duration, event_type FROM timed_events WHERE id = ?1;";
} // namespace StatsSchema

/** The statements prepared once when the database opens. */
enum class StatsStatementId
{
    latestSession,
    // Finds the last local day with sessions before the day of ?2, which need not be yesterday. At
    // UTC+2, ?1 is 0.5 - 7200 / 86400 = 0.41667: timestamp 77400 (23:30 local) gives day 2440587
    // and 81000 (00:30 local) gives 2440588. Without an earlier day the inner MAX is NULL, nothing
    // matches, and the single result row has count 0 and NULL sums.
    prevActiveDaySessions,
    streaksLongest,
    // Returns the same columns as streaksLongest and differs only in the ordering, so one reader
    // serves both.
    streaksLatest,
    // Tests the start only: a streak that began before ?2 stays, even if it ends later.
    streaksDeleteFrom,
    // SQLite assigns the id. The four columns are NOT NULL, so a parameter left unbound makes the
    // insert fail.
    streaksInsert,
    // Oldest first, so days can be compared with their predecessor in one pass. A session that
    // started before ?1 is left out even if it ran past it.
    streakSessions,
    timedEventRange,
    timedEventSingle,
    // Parameters 1 to 8 have the same meaning as in timedEventUpdate, so both can share their
    // binding code.
    timedEventInsert,
    // Overwrites every column but the id, so an unbound parameter replaces the old value with
    // NULL. An unknown id in ?9 changes no row and is not an error.
    timedEventUpdate,
    // Its eight parameters keep their numbers in both session updates.
    sessionInsert,
    // The only one of the two session updates that can change the start time, since it finds the
    // row by the id in ?9.
    sessionUpdateById,
    // Finds the row by exact equality of a REAL, so ?1 must be the very double that was stored,
    // not a rounded copy. Rows that share a start are all updated.
    sessionUpdateByStart,
    // The range includes ?1 and excludes ?2, so a session on the border of two adjoining ranges
    // counts once. A session belongs wholly to the range it starts in. With no match there is
    // still one row, with count 0 and NULL sums.
    sessionAggregate,
    metInsert,
    // AVG(tempo) gives every row equal weight whatever its duration: 60 s at 100 and 600 s at 120
    // average to 110.
    metAggregate,
    // This and recordAggregate concern the recording_stats table, whereas recordBegin,
    // recordRelease and recordRollback control the savepoint named record.
    recordInsert,
    // Sums over every kind together; the kind column is neither filtered nor returned.
    recordAggregate,
    // Goes before its notes, because the id SQLite assigns to this row is the group_id they carry.
    tonegenGroupInsert,
    // The table declares no foreign key, so a wrong group_id is accepted here, but the join in
    // tonegenNoteAggregate then finds no group for the note.
    tonegenNoteInsert,
    // Always yields one row, where the sum is NULL if no group started in the range.
    tonegenAggregate,
    // The range tests the start of the group, not of the note, so a group's notes are counted
    // together. Gives one row per note number in rising order, and none for an empty range.
    tonegenNoteAggregate,
    // Has to run before the note inserts, which need the new row's id as their group_id. The
    // fifteen parameters follow the column list.
    passageInsert,
    // The pair of group_id and note_index is the primary key, so repeating an index within a
    // passage fails.
    noteInsert,
    // The eight rows succeed or fail as one statement: if one breaks a constraint, none of them is
    // kept.
    noteInsertBlock,
    // The first write to a bucket creates its row and later ones add to it: 3 passages of 120 s in
    // all plus 2 of 30 s in all become 5 of 150 s. MIN and MAX with two arguments are plain
    // functions here and yield NULL if either side is NULL, as does the addition, so NULL must not
    // be bound.
    passageBucketUpsert,
    // Works like passageBucketUpsert with the note number in the key. Means cannot be merged by
    // adding, which is why the columns hold weighted sums.
    noteBucketUpsert,
    // Returns one row per bucket and key, so the same mode, range and output type can come several
    // times and the reader must add them up. The bucket in ?3 is excluded.
    passageBucketSums,
    // The level in ?1 must be fixed for each read, because both levels hold the same notes and
    // mixing them over the same time would count these twice.
    noteBucketSums,
    // Shapes each passage like a bucket row: the constant 1 is its passage count, and its
    // timestamp serves as both first_ts and last_ts. The result can thus be added to bucket sums
    // unchanged.
    passageRawSums,
    // A note with mean 4, stdev 3 and duration 2 gives offset_weighted 8 and square_weighted (9 +
    // 16) * 2 = 50. Dividing by the duration gives mean 4 and mean square 25, and 25 - 16 = 9
    // leads back to stdev 3. The range tests the passage, while first_ts and last_ts come from the
    // note.
    noteRawSums,
    // Nests inside an open transaction, where a second BEGIN would fail.
    recordBegin,
    // Ends the savepoint and keeps its changes, which still depend on the surrounding
    // transaction's commit.
    recordRelease,
    // Undoes the changes but leaves the savepoint open, so recordRelease must follow to remove it.
    recordRollback,
    // Must stay last: it is the number of statements and sizes the array below.
    count
};

// Ties a statement's text to its id, so that a row shows which enumerator it belongs to.
struct StatsStatementText
{
    // Equals the row's position in the array, since the rows follow the enum's order.
    StatsStatementId id;
    // A null-terminated literal with static lifetime, so the pointer stays valid and nobody frees
    // it.
    const char* sql;
};

// The column list shared by the one-row and the eight-row note insert.
#define MV_STATS_NOTE_INSERT_HEAD                                                                                      \
    "INSERT INTO note_history (group_id, note_index, timestamp, note, avg_offset, avg_abs_offset, duration, stdev, "   \
    "min_offset, max_offset, in_tune_ratio, out_tune_ratio, far_out_tune_ratio, frame_count, sharp_count, "            \
    "flat_count, sharp_offset, flat_offset) VALUES "

namespace StatsSchema
{
// Must equal the number of columns in the insert head and of question marks per row. With row and
// column counted from 0, a parameter's number is row * 18 + column + 1: the note (column 3) of row
// 2 is parameter 40.
inline constexpr int noteInsertColumns = 18;
// A block has to be full, since unbound parameters are NULL and the NOT NULL columns reject them.
// 19 notes can go as two blocks and three single rows, 5 runs instead of 19. A full block binds 8
// * 18 = 144 parameters.
inline constexpr int noteInsertBlockRows = 8;
} // namespace StatsSchema

namespace StatsSchema
{
// Keep the rows in the order of StatsStatementId. A row too many does not compile, but a forgotten
// one does: the array then ends in an entry with a null text.
inline constexpr std::array<StatsStatementText, static_cast<std::size_t> (StatsStatementId::count)> statements{ {
    { StatsStatementId::latestSession, latestSessionQueryStr },
    { StatsStatementId::prevActiveDaySessions, prevActiveDayAggrSessionStatsQueryStr },
    { StatsStatementId::streaksLongest, streaksQueryLongestStr },
    { StatsStatementId::streaksLatest,
      "SELECT id, start_timestamp, end_timestamp, day_count FROM streaks WHERE type = ?1 "
      "ORDER BY start_timestamp DESC LIMIT 1;" },
    { StatsStatementId::streaksDeleteFrom, "DELETE FROM streaks WHERE type = ?1 AND start_timestamp >= ?2;" },
    { StatsStatementId::streaksInsert,
      "INSERT INTO streaks (type, start_timestamp, end_timestamp, day_count) VALUES (?1, ?2, ?3, ?4);" },
    { StatsStatementId::streakSessions,
      "SELECT timestamp, duration FROM sessions WHERE timestamp >= ?1 ORDER BY timestamp;" },
    { StatsStatementId::timedEventRange, timedEventQueryStr },
    { StatsStatementId::timedEventSingle, timedEventSingleQueryStr },
    { StatsStatementId::timedEventInsert,
      "INSERT INTO timed_events (start_timestamp, end_timestamp, name, description, template_group, "
      "template_item, target_duration, event_type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);" },
    { StatsStatementId::timedEventUpdate,
      "UPDATE timed_events SET start_timestamp = ?1, end_timestamp = ?2, name = ?3, description = ?4, "
      "template_group = ?5, template_item = ?6, target_duration = ?7, event_type = ?8 WHERE id = ?9;" },
    { StatsStatementId::sessionInsert,
      "INSERT INTO sessions (timestamp, duration, tuner_page_duration, sound_page_duration, "
      "analysis_page_duration, metro_page_duration, last_page, utc_offset) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);" },
    { StatsStatementId::sessionUpdateById,
      "UPDATE sessions SET timestamp = ?1, duration = ?2, tuner_page_duration = ?3, sound_page_duration = ?4, "
      "analysis_page_duration = ?5, metro_page_duration = ?6, last_page = ?7, utc_offset = ?8 WHERE id = ?9;" },
    { StatsStatementId::sessionUpdateByStart,
      "UPDATE sessions SET duration = ?2, tuner_page_duration = ?3, sound_page_duration = ?4, "
      "analysis_page_duration = ?5, metro_page_duration = ?6, last_page = ?7, utc_offset = ?8 "
      "WHERE timestamp = ?1;" },
    { StatsStatementId::sessionAggregate,
      "SELECT SUM(duration), SUM(tuner_page_duration), SUM(sound_page_duration), SUM(analysis_page_duration), "
      "SUM(metro_page_duration), COUNT(*), MIN(timestamp), MAX(timestamp) FROM sessions "
      "WHERE timestamp >= ?1 AND timestamp < ?2;" },
    { StatsStatementId::metInsert,
      "INSERT INTO met_history (timestamp, duration, tempo, meter_text, extra_text, meter_code, subdiv_code, "
      "auto_advance) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);" },
    { StatsStatementId::metAggregate,
      "SELECT SUM(duration), COUNT(*), AVG(duration), AVG(tempo), MIN(timestamp), MAX(timestamp) "
      "FROM met_history WHERE timestamp >= ?1 AND timestamp < ?2;" },
    { StatsStatementId::recordInsert, "INSERT INTO recording_stats (timestamp, duration, kind) VALUES (?1, ?2, ?3);" },
    { StatsStatementId::recordAggregate,
      "SELECT SUM(duration), COUNT(*), AVG(duration), MIN(timestamp), MAX(timestamp) FROM recording_stats "
      "WHERE timestamp >= ?1 AND timestamp < ?2;" },
    { StatsStatementId::tonegenGroupInsert,
      "INSERT INTO tonegengroup_history (timestamp, duration, gap_threshold, instrument, temperament, root_key, "
      "transpose, a_reference, mode, output_type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10);" },
    { StatsStatementId::tonegenNoteInsert,
      "INSERT INTO tonegen_note_history (group_id, note, duration, timestamp, count) "
      "VALUES (?1, ?2, ?3, ?4, ?5);" },
    { StatsStatementId::tonegenAggregate,
      "SELECT SUM(duration), COUNT(*) FROM tonegengroup_history WHERE timestamp >= ?1 AND timestamp < ?2;" },
    { StatsStatementId::tonegenNoteAggregate,
      "SELECT n.note, SUM(n.duration), SUM(n.count), MIN(n.timestamp), MAX(n.timestamp) "
      "FROM tonegengroup_history g JOIN tonegen_note_history n ON n.group_id = g.id "
      "WHERE g.timestamp >= ?1 AND g.timestamp < ?2 GROUP BY n.note ORDER BY n.note;" },
    { StatsStatementId::passageInsert,
      "INSERT INTO tunegroup_history (timestamp, end_timestamp, duration, active_duration, gap_threshold, "
      "in_tune_ratio, out_tune_ratio, far_out_tune_ratio, a_reference, root_key, transpose, temperament, mode, "
      "tune_range, output_type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15);" },
    // Notes go in blocks of eight rows where they can: one statement for eight rows
    // costs little more than one for one row. Parameters are numbered in order,
    // 18 to a row, in the column order given.
    { StatsStatementId::noteInsert,
      MV_STATS_NOTE_INSERT_HEAD "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);" },
    { StatsStatementId::noteInsertBlock,
      MV_STATS_NOTE_INSERT_HEAD "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), "
                                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), "
                                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), "
                                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), "
                                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), "
                                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), "
                                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), "
                                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);" },
    { StatsStatementId::passageBucketUpsert,
      "INSERT INTO tunegroup_buckets (level, bucket, mode, tune_range, output_type, passages, duration, "
      "active_duration, in_weighted, out_weighted, far_weighted, first_ts, last_ts) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13) "
      "ON CONFLICT (level, bucket, mode, tune_range, output_type) DO UPDATE SET "
      "passages = passages + excluded.passages, duration = duration + excluded.duration, "
      "active_duration = active_duration + excluded.active_duration, "
      "in_weighted = in_weighted + excluded.in_weighted, out_weighted = out_weighted + excluded.out_weighted, "
      "far_weighted = far_weighted + excluded.far_weighted, first_ts = MIN(first_ts, excluded.first_ts), "
      "last_ts = MAX(last_ts, excluded.last_ts);" },
    { StatsStatementId::noteBucketUpsert,
      "INSERT INTO note_buckets (level, bucket, note, notes, duration, offset_weighted, abs_weighted, "
      "square_weighted, min_offset, max_offset, in_weighted, out_weighted, far_weighted, sharp_count, "
      "flat_count, sharp_weighted, flat_weighted, first_ts, last_ts) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19) "
      "ON CONFLICT (level, bucket, note) DO UPDATE SET notes = notes + excluded.notes, "
      "duration = duration + excluded.duration, offset_weighted = offset_weighted + excluded.offset_weighted, "
      "abs_weighted = abs_weighted + excluded.abs_weighted, "
      "square_weighted = square_weighted + excluded.square_weighted, "
      "min_offset = MIN(min_offset, excluded.min_offset), max_offset = MAX(max_offset, excluded.max_offset), "
      "in_weighted = in_weighted + excluded.in_weighted, out_weighted = out_weighted + excluded.out_weighted, "
      "far_weighted = far_weighted + excluded.far_weighted, sharp_count = sharp_count + excluded.sharp_count, "
      "flat_count = flat_count + excluded.flat_count, sharp_weighted = sharp_weighted + excluded.sharp_weighted, "
      "flat_weighted = flat_weighted + excluded.flat_weighted, first_ts = MIN(first_ts, excluded.first_ts), "
      "last_ts = MAX(last_ts, excluded.last_ts);" },
    { StatsStatementId::passageBucketSums,
      "SELECT mode, tune_range, output_type, passages, duration, active_duration, in_weighted, out_weighted, "
      "far_weighted, first_ts, last_ts FROM tunegroup_buckets WHERE level = ?1 AND bucket >= ?2 AND bucket < ?3;" },
    { StatsStatementId::noteBucketSums,
      "SELECT note, notes, duration, offset_weighted, abs_weighted, square_weighted, min_offset, max_offset, "
      "in_weighted, out_weighted, far_weighted, sharp_count, flat_count, sharp_weighted, flat_weighted, "
      "first_ts, last_ts FROM note_buckets WHERE level = ?1 AND bucket >= ?2 AND bucket < ?3;" },
    // ?1 <= start < ?2, and the passage still sounds after ?3 (pass -inf for no such condition).
    { StatsStatementId::passageRawSums,
      "SELECT mode, tune_range, output_type, 1, duration, active_duration, in_tune_ratio * active_duration, "
      "out_tune_ratio * active_duration, far_out_tune_ratio * active_duration, timestamp, timestamp "
      "FROM tunegroup_history WHERE timestamp >= ?1 AND timestamp < ?2 AND end_timestamp > ?3;" },
    { StatsStatementId::noteRawSums,
      "SELECT n.note, 1, n.duration, n.avg_offset * n.duration, n.avg_abs_offset * n.duration, "
      "(n.stdev * n.stdev + n.avg_offset * n.avg_offset) * n.duration, n.min_offset, n.max_offset, "
      "n.in_tune_ratio * n.duration, n.out_tune_ratio * n.duration, n.far_out_tune_ratio * n.duration, "
      "n.sharp_count, n.flat_count, n.sharp_offset * n.sharp_count, n.flat_offset * n.flat_count, "
      "n.timestamp, n.timestamp FROM tunegroup_history g JOIN note_history n ON n.group_id = g.id "
      "WHERE g.timestamp >= ?1 AND g.timestamp < ?2 AND g.end_timestamp > ?3;" },
    // One record inside a batch: a failing record is rolled back alone.
    { StatsStatementId::recordBegin, "SAVEPOINT record;" },
    { StatsStatementId::recordRelease, "RELEASE record;" },
    { StatsStatementId::recordRollback, "ROLLBACK TO record;" },
} };
#undef MV_STATS_NOTE_INSERT_HEAD
#undef NOTE_INSERT_HEAD

// Rebuild of the summaries from the record tables; ?1 = level, ?2 = bucket length in seconds.
inline constexpr const char* rebuildPassageBucketsStr =
    "INSERT INTO tunegroup_buckets (level, bucket, mode, tune_range, output_type, passages, duration, "
    "active_duration, in_weighted, out_weighted, far_weighted, first_ts, last_ts) "
    "SELECT ?1, CAST(timestamp AS INTEGER) / ?2, IFNULL(mode, 0), IFNULL(tune_range, 0), IFNULL(output_type, 0), "
    "COUNT(*), TOTAL(duration), TOTAL(active_duration), TOTAL(in_tune_ratio * active_duration), "
    "TOTAL(out_tune_ratio * active_duration), TOTAL(far_out_tune_ratio * active_duration), MIN(timestamp), "
    "MAX(timestamp) FROM tunegroup_history GROUP BY 2, 3, 4, 5;";

inline constexpr const char* rebuildNoteBucketsStr =
    "INSERT INTO note_buckets (level, bucket, note, notes, duration, offset_weighted, abs_weighted, "
    "square_weighted, min_offset, max_offset, in_weighted, out_weighted, far_weighted, sharp_count, "
    "flat_count, sharp_weighted, flat_weighted, first_ts, last_ts) "
    "SELECT ?1, CAST(g.timestamp AS INTEGER) / ?2, n.note, COUNT(*), TOTAL(n.duration), "
    "TOTAL(n.avg_offset * n.duration), TOTAL(n.avg_abs_offset * n.duration), "
    "TOTAL((n.stdev * n.stdev + n.avg_offset * n.avg_offset) * n.duration), MIN(n.min_offset), "
    "MAX(n.max_offset), TOTAL(n.in_tune_ratio * n.duration), TOTAL(n.out_tune_ratio * n.duration), "
    "TOTAL(n.far_out_tune_ratio * n.duration), TOTAL(n.sharp_count), TOTAL(n.flat_count), "
    "TOTAL(n.sharp_offset * n.sharp_count), TOTAL(n.flat_offset * n.flat_count), MIN(n.timestamp), "
    "MAX(n.timestamp) FROM note_history n JOIN tunegroup_history g ON g.id = n.group_id GROUP BY 2, 3;";

// Bounds how far back to look for passages still sounding at some instant: if the longest span is
// 600 s, none that started earlier than 600 s before it can reach it. An empty table gives one row
// holding NULL.
inline constexpr const char* maxPassageSpanStr = "SELECT MAX(end_timestamp - timestamp) FROM tunegroup_history;";
// Answers by the presence of a row: one if the table exists, none if not.
inline constexpr const char* tableExistsStr = "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1;";
} // namespace StatsSchema
