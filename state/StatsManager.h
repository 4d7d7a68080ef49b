#pragma once

#include "engine/PitchStatsInfo.h"
#include "model/XmlSerializable.h"
#include "state/StatsRecordRing.h"
#include "state/StatsRecords.h"
#include "state/StatsSchema.h"

#include <atomic>
#include <functional>
#include <juce_core/juce_core.h>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class NoticeList;
class StatsDatabase;
class StatsSummaryDeltas;
class StatsWorkThread;

/** The practice-statistics store: an SQLite database (".stats.db") of sessions,
    metronome runs, tuner passages and their notes, tone-generator passages and
    their notes, recordings, timed events and streaks.

    Writing. Producers hand finished records over without waiting for the
    database: each kind has a ring of 32 records with a single producer (the
    message thread), drained by the worker thread "StatsWorkThread"; a full ring
    drops the record. Tuner passages come from the pitch detectors' analysis
    threads (there may be two) through a short queue of their own. Without a
    running worker every record is written at once on the caller's thread.
    The worker writes everything it drains in one transaction; should a record
    fail, the batch is written again with a savepoint per record, so the failing
    record alone is lost. A crash loses at most the records being written, never
    earlier ones (write-ahead log, full sync on every commit).

    Reading. Every query runs under the store's lock and may be called from any
    thread. When the database is closed the queries report false (or return
    nothing) and writes are dropped.

    A file that is not a database or is damaged, at opening or when a statement
    later reports it, is set aside as "<name>.bad" (numbered when one exists, its
    write-ahead log beside it) and a new database is started in its place, so
    that practice is recorded again. A read-only file, or one whose folder refuses
    the log, leaves the store closed: it cannot be replaced. Either way the notice
    list given is told. Nothing throws.

    Calendar days are local days of the process's time zone. */
class StatsManager : public KavoAudio::PitchStatsHandler, public XmlSerializable
{
public:
    static constexpr std::size_t ringCapacity = 32;
    /** Passages waiting for the worker; beyond this the newest are dropped. */
    static constexpr std::size_t passageQueueCapacity = 256;
    /** The streak kind built here: consecutive local days with a session. */
    static constexpr int dailyStreakType = 1;

    // Statement texts that maintenance code names (see StatsSchema.h).
    static constexpr const char* dropStreaksStr = StatsSchema::dropStreaksStr;
    static constexpr const char* createStreaksStr = StatsSchema::createStreaksStr;
    static constexpr const char* latestSessionQueryStr = StatsSchema::latestSessionQueryStr;
    static constexpr const char* prevActiveDayAggrSessionStatsQueryStr =
        StatsSchema::prevActiveDayAggrSessionStatsQueryStr;
    static constexpr const char* streaksQueryLongestStr = StatsSchema::streaksQueryLongestStr;
    static constexpr const char* timedEventQueryStr = StatsSchema::timedEventQueryStr;
    static constexpr const char* timedEventSingleQueryStr = StatsSchema::timedEventSingleQueryStr;

    /** Starts nothing: no worker, no database. */
    StatsManager();
    /** Stops the worker (writing what it still holds) and closes the database. */
    ~StatsManager() override;

    //==============================================================================
    // Worker thread

    void startWorkerThread();
    /** Writes what the rings still hold, then stops the worker. */
    void stopWorkerThread();
    bool isWorkerRunning() const;

    //==============================================================================
    // Database

    /** Remembers the database file (a UTF-8 path) and opens it: on the worker when
        one runs (this returns at once), else here and now. */
    void initDatabase (const juce::String& path);

    /** Creates the tables that do not exist and prepares the statements; false (and
        the database stays as it is) when that fails. Call with the lock held. */
    bool doInitDatabase();

    /** Closes the database under the lock; queued records are dropped from then on. */
    void closeDatabase();

    bool isDatabaseOpen() const;

    /** Where the store tells the user of a database set aside or left closed; may be
        null. Set it before the database is opened; it must outlive the store. */
    void setNoticeList (NoticeList* notices);

    /** The lock around every statement; hold it to run several calls as one. */
    juce::CriticalSection& getLock() noexcept { return lock; }

    /** Copies everything in the write-ahead log into the database file, so that a
        plain copy of ".stats.db" holds every record (for exporting it). */
    bool checkpointDatabase();

    //==============================================================================
    // Producers: queued for the worker, or written at once when none runs.
    // Each returns false when the record was dropped (ring full, or not written).

    bool pushMetStats (const KavoAudio::MetStatsInfo& record);
    bool pushTonegenPitchStats (const KavoAudio::TonegenPitchStatsInfo& record);
    bool pushSessionStats (const SessionStatsInfo& record);
    bool pushRecordStats (const RecordStatsInfo& record);

    /** One finished tuner passage, from a pitch detector's analysis thread: copied
        into the passage queue under a short lock of its own (never the database
        lock) while the worker runs. */
    void pushPitchStats (const KavoAudio::PitchStatsInfo& passage) override;

    //==============================================================================
    // Direct writes, each its own transaction under the lock. False when the
    // database is closed, the record is refused (times before 1970, values that
    // are not numbers) or a statement fails.

    bool insertMetStats (const KavoAudio::MetStatsInfo& record);
    /** Into "tonegengroup_history" and its notes into "tonegen_note_history". */
    bool insertTonegenPitchStats (const KavoAudio::TonegenPitchStatsInfo& record);
    /** A record with an id updates that row; a record whose start equals a stored
        session's start updates that session; otherwise a new row. */
    bool insertSessionStats (const SessionStatsInfo& record);
    bool insertRecordStats (const RecordStatsInfo& record);
    bool insertPitchStats (const KavoAudio::PitchStatsInfo& passage);

    /** Inserts (id below 0) or updates every stored field of a timed event.
        Returns the new row id after an insert, the id after an update, -1 when the
        statement fails or no event has that id, and 0 when the database is closed. */
    juce::int64 insertUpdateTimedEvent (const TimedEventInfo& event);

    /** Incremented after each committed tuner passage; read by views to notice new data. */
    std::atomic<juce::int64> storedPassageCount{ 0 };

    //==============================================================================
    // Queries. Ranges are [start, end) in seconds since 1970, bound as whole
    // seconds; an end of 0 means no end. An empty range is a result (count 0).

    /** The latest session starting before `time`: start, duration, the four page
        durations and id. False when there is none or the database is closed. */
    bool getLatestSessionBefore (double time, SessionStatsInfo& session);

    /** Sessions starting in the range. False only when the database is closed or
        the query fails (the results are then unchanged). */
    bool getAggregateSessionStatsForTimeRange (double start, double end, SessionStatsAggrResults& results);

    /** Metronome runs starting in the range, with their share of the range's session time. */
    bool getAggregateMetStatsForTimeRange (double start, double end, MetStatsAggrResults& results);

    /** Tuner passages whose span overlaps the range. With no passage the results stay untouched. */
    bool getAggregatePitchGroupStatsForTimeRange (double start, double end, PitchStatsAggrResults& results);

    /** Per note over the notes of the passages overlapping the range, in note order;
        notes whose summed duration is below minimumDuration (seconds) are left out.
        Adds to the results (pass them empty). */
    bool getAggregateNoteStatsForTimeRange (double start, double end, NoteStatsAggrResults& results,
                                            float minimumDuration);

    /** Tone-generator passages starting in the range, with per-note duration and count. */
    bool getAggregateTonegenPitchGroupStatsForTimeRange (double start, double end,
                                                         TonegenPitchStatsAggrResults& results);

    /** Recordings starting in the range; the results stay unchanged when the database is closed. */
    void getAggregateRecordStatsForTimeRange (double start, double end, RecStatsAggrResults& results);

    /** The sessions of the latest local day before today, the day of a time t being
        the whole Julian days of t minus dayShift, dayShift = 0.5 - (UTC offset in
        seconds) / 86400. Fills the results only when such a day exists. */
    bool getPreviousActiveDaySessionStats (double dayShift, SessionStatsAggrResults& results);

    /** The stored event with every field, or nothing. */
    std::optional<TimedEventInfo> getTimedEvent (juce::int64 id);

    /** Events with start >= start and end <= end (0: no limit) of one type (empty:
        all types), by start time; target duration and type stay at their defaults. */
    std::vector<TimedEventInfo> getTimedEventsForTimeRange (double start, double end, const juce::String& eventType);

    //==============================================================================
    // Streaks

    /** Brings the streaks table up to date with the sessions (rebuilding it whole
        when it is empty) and the bookkeeping values with it. The results hold the
        current streak (day count 0 when it is broken) and, in `streaks`, the streaks
        written. False when the database is closed or a statement fails. */
    bool updateStreaksTableNew (StreakStatsResults& results);

    /** The latest streak. When its last day lies before yesterday the day count is 0
        and both times are today's local midnight. Unchanged results when the
        database is closed or there is no streak. */
    bool getCurrentStreak (StreakStatsResults& results);

    /** The streak of a type with the most days (the most recent one among equals). */
    bool getLongestStreak (int type, StreakStatsResults& results);

    /** Drops and recreates the streaks table, then rebuilds it from the sessions. */
    bool recalculateStreaks (StreakStatsResults& results);

    /** Empties every table, recreates the schema and sets the bookkeeping values to 0.
        With the database closed only the bookkeeping values are reset. */
    void resetStatistics();

    StatsStreakBookkeeping getStreakBookkeeping() const;
    void setStreakBookkeeping (const StatsStreakBookkeeping& values);

    //==============================================================================
    // ".stats_prefs.xml": the root element "StatsManager" with the eight
    // bookkeeping attributes.

    std::unique_ptr<juce::XmlElement> getState() const override;
    /** False (nothing read) unless the element is named "StatsManager" exactly;
        missing attributes, and times or durations that are not finite numbers or lie
        beyond the year 30000 or negative day counts, keep the values in memory. */
    bool setState (const juce::XmlElement& element) override;

    bool loadStatsPrefs (const juce::File& file);
    /** Written whole or not at all (temporary file, then rename). */
    bool saveStatsPrefs (const juce::File& file) const;

    static constexpr const char* prefsElementName = "StatsManager";

    //==============================================================================
    /** Replaces the wall clock (seconds since 1970) that decides "today"; for tests. */
    void setClock (std::function<double()> clock);

private:
    void workerRound();
    void openRequestedDatabase();
    /** Opens the database file and prepares it; false when it stays closed, with
        `damaged` telling whether the file itself is at fault. Lock held. */
    bool openFile (const juce::File& file, bool& damaged);
    /** Opens the remembered file; a damaged one is replaced, and the user is told of
        one that cannot be written. Lock held. */
    void openOrReplace();
    /** Sets the damaged file (closed) aside with its log and starts a new one in its
        place, telling the user. Lock held. */
    void replaceDamaged (const juce::File& file);
    void notifyUnwritable (const juce::File& file) const;
    void notify (const juce::String& text) const;
    struct DrainedRecords;
    void drainQueues();
    /** One transaction of drained records; false (and rolled back) when it could not
        be committed or, without savepoints, when any record failed. Lock held. */
    bool writeDrainedRecords (const DrainedRecords& drained, bool savepointEach);
    void closeIfFailed();
    /** Closes a database that reported damage when the operation ends, after every
        statement use of the operation has been released. Declare it after the lock. */
    struct CloseIfFailedOnExit
    {
        StatsManager& owner;
        ~CloseIfFailedOnExit() { owner.closeIfFailed(); }
    };
    void wakeWorker() noexcept { workerWake.signal(); }
    double now() const;

    template <typename Write>
    bool writeInOwnTransaction (Write&& write);
    template <typename Record, typename Ring>
    bool queueOrWrite (Ring& ring, const Record& record, bool (StatsManager::*insert) (const Record&));

    // These write one record inside the caller's transaction; lock held, database open.
    bool writeMet (const KavoAudio::MetStatsInfo& record);
    bool writeTonegen (const KavoAudio::TonegenPitchStatsInfo& record);
    bool writeSession (const SessionStatsInfo& record);
    bool writeRecording (const RecordStatsInfo& record);
    /** Adds the passage's share of the summaries to `deltas`, for the caller to
        write before it commits. */
    bool writePassage (const KavoAudio::PitchStatsInfo& passage, StatsSummaryDeltas& deltas);

    // Streak rebuild helpers; lock held, database open.
    bool rebuildStreaks (StatsStreakBookkeeping& values, StreakStatsResults& results);
    /** The latest or the longest streak of a type; false when a statement failed. */
    bool readStreak (int type, bool longest, std::optional<StreakInfo>& found);
    /** readStreak into query results under the lock: false when closed, failed or none. */
    bool readStreakInto (int type, bool longest, StreakStatsResults& results);
    void applyStreakBreak (StreakStatsResults& results) const;

    mutable juce::CriticalSection lock;      // guards the database, every statement and the bookkeeping values
    std::unique_ptr<StatsDatabase> database; // the store is open while this is not null
    juce::String databasePath;
    NoticeList* notices = nullptr;
    StatsStreakBookkeeping bookkeeping;
    std::function<double()> clock;

    std::unique_ptr<StatsWorkThread> worker; // started and stopped on one thread (the message thread)
    juce::WaitableEvent workerWake;          // signalled by producers on any thread; outlives the worker
    std::atomic<bool> workerActive{ false }; // producers queue while set, else write directly
    std::atomic<bool> openRequested{ false };

    StatsRecordRing<KavoAudio::MetStatsInfo, ringCapacity> metRing;
    StatsRecordRing<KavoAudio::TonegenPitchStatsInfo, ringCapacity> tonegenRing;
    StatsRecordRing<SessionStatsInfo, ringCapacity> sessionRing;
    StatsRecordRing<RecordStatsInfo, ringCapacity> recordRing;

    std::mutex passageMutex; // guards pendingPassages only; held just for a copy or a swap
    std::vector<KavoAudio::PitchStatsInfo> pendingPassages;

    JUCE_DECLARE_NON_COPYABLE (StatsManager)
};
