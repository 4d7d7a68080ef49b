#pragma once

#include "engine/PitchStatsInfo.h"

#include <juce_core/juce_core.h>
#include <map>
#include <vector>

/*  The records handed to the statistics store and the results of its queries.
    Times are wall-clock seconds since 1970 unless a field says otherwise;
    durations are seconds. Every result starts at the values a query that finds
    nothing leaves, so a default-constructed result means "no data". */

namespace KavoAudio
{
/** One finished metronome run. */
struct MetStatsInfo
{
    double timestamp = 0.0; // start of the run
    float duration = 0.0f;
    double tempo = 0.0;     // BPM
    juce::String meterText; // the meter as shown, e.g. "4/4"
    juce::String extraText; // kept for the record format; callers leave it empty
    int meterCode = 0;
    int subdivCode = 0;
    bool autoAdvance = false;
};

/** Which of the tone generator's note lists a passage comes from; stored as the
    passage's mode. */
enum TonegenStatsMode : int
{
    tonegenStatsTones = 0,    // the tones of the first thirteen voice slots
    tonegenStatsUnused = 1,   // a list nothing fills
    tonegenStatsIntervals = 2 // the interval voices of the slots from 13 up
};

/** One note the tone generator sounded. */
struct TonegenNoteStatsInfo
{
    int note = 0; // MIDI note
    float duration = 0.0f;
    double timestamp = 0.0; // when the note started
    int count = 1;          // times the note was sounded in this record
};

/** One tone-generator passage: notes played without a long enough gap. */
struct TonegenPitchStatsInfo
{
    double timestamp = 0.0;
    float duration = 0.0f;
    float gapThreshold = 0.0f; // seconds of silence that close a passage
    juce::String instrument;
    juce::String temperament;
    int rootKey = 0;   // pitch class 0..11
    int transpose = 0; // semitones
    double aReference = 440.0;
    int mode = 0;
    int outputType = 0;
    std::vector<TonegenNoteStatsInfo> notes;
};
} // namespace KavoAudio

/** One practice session (start-up until the program goes to the background). */
struct SessionStatsInfo
{
    double start = 0.0;
    double duration = 0.0;
    double tunerPageDuration = 0.0;
    double soundPageDuration = 0.0;
    double analysisPageDuration = 0.0;
    double metroPageDuration = 0.0;
    int lastPage = 0;
    int utcOffsetHours = 0;
    juce::int64 id = -1; // row id; -1 for a session not stored yet
};

/** One finished recording. */
struct RecordStatsInfo
{
    double start = 0.0;
    double duration = 0.0;
    int kind = 0; // 0 microphone, 1 the program's own sound
};

/** Tuner aggregate of the passages whose span overlaps a range. The ratios are
    averages weighted by each passage's active (sounding) time. */
struct PitchStatsAggrResults
{
    float activeDuration = 0.0f;
    float duration = 0.0f;
    float inTuneRatio = 0.0f;
    float outTuneRatio = 0.0f;
    float farOutTuneRatio = 0.0f;
    int count = 0;                  // passages
    juce::int64 firstTimestamp = 0; // whole seconds of the first passage start
    juce::int64 lastTimestamp = 0;  // whole seconds of the last passage start, + 1
    std::vector<int> modes;         // distinct values found, ascending
    std::vector<int> ranges;
    std::vector<int> outputTypes;
};

/** One timed practice event. */
struct TimedEventInfo
{
    juce::int64 id = -1; // negative for an event not stored yet
    double startTimestamp = 0.0;
    double endTimestamp = 0.0;
    juce::String name;
    juce::String description;
    int templateGroup = -1;
    int templateItem = -1;
    double targetDuration = 0.0;
    juce::String eventType;           // "manual" for events the user finishes
    PitchStatsAggrResults pitchStats; // filled by the views, never stored
};

/** Per-note aggregate. Offsets are duration-weighted means in cents; `count` is
    the number of notes; `timestamp` is the earliest note start. */
struct NoteStatsAggrResults
{
    std::map<int, KavoAudio::NoteStatsInfo> byNote;
    std::vector<KavoAudio::NoteStatsInfo> inNoteOrder;
    double firstTimestamp = 0.0; // earliest note start found
    double lastTimestamp = 0.0;  // latest note start found
};

/** Tone-generator aggregate: passages starting in the range, and per note the
    summed duration and number of notes (the other note fields stay 0). */
struct TonegenPitchStatsAggrResults
{
    float duration = 0.0f;
    int count = 0; // passages
    NoteStatsAggrResults notes;
};

/** Metronome aggregate of the runs starting in a range. */
struct MetStatsAggrResults
{
    double duration = 0.0;
    int count = 0;
    double averageDuration = 0.0;
    double averageTempo = 0.0;
    double sessionRatio = -1.0; // metronome time / session time of the range; -1 without sessions
    double firstTimestamp = 0.0;
    double lastTimestamp = 0.0; // last run start + 1
};

/** Session aggregate of the sessions starting in a range. */
struct SessionStatsAggrResults
{
    double duration = 0.0;
    double tunerPageDuration = 0.0;
    double soundPageDuration = 0.0;
    double analysisPageDuration = 0.0;
    double metroPageDuration = 0.0;
    int count = 0;
    double firstTimestamp = 0.0;
    double lastTimestamp = 0.0; // last session start + 1
};

/** Recording aggregate of the recordings starting in a range. */
struct RecStatsAggrResults
{
    double duration = 0.0;
    int count = 0;
    double averageDuration = 0.0;
    double firstTimestamp = 0.0;
    double lastTimestamp = 0.0; // last recording start + 1
};

/** One streak: consecutive local calendar days with at least one session.
    The times are the local midnights that begin the first day and end the last. */
struct StreakInfo
{
    juce::int64 id = 0;
    int type = 1;
    double startTimestamp = 0.0;
    double endTimestamp = 0.0;
    int dayCount = 0;
};

struct StreakStatsResults
{
    double startTimestamp = 0.0;
    double endTimestamp = 0.0;
    int dayCount = 0;
    std::vector<StreakInfo> streaks;
};

/** Everything the streaks card shows, filled by one query run. */
struct StreakAllStatsResults
{
    MetStatsAggrResults metStats;
    SessionStatsAggrResults todayStats;
    SessionStatsAggrResults previousDayStats;
    RecStatsAggrResults recordStats;
    TonegenPitchStatsAggrResults tonegenStats;
    StreakStatsResults currentStreak;
    StreakStatsResults longestStreak;
    double rangeStart = 0.0; // the range the metronome, tone and recording aggregates cover
    double rangeEnd = 0.0;
};

/** The streak and best-week values kept between runs in ".stats_prefs.xml".
    Times are local midnights in seconds since 1970; weeks begin on Sunday. */
struct StatsStreakBookkeeping
{
    double longest_streak_start = 0.0;
    double longest_streak_end = 0.0;
    int longest_streak_days = 0;
    double last_checked_streakstart = 0.0; // the streak rebuild resumes here
    double current_streakstart = 0.0;
    double last_checked_bestweekstart = 0.0; // the best-week scan resumes here
    double bestweek_start = 0.0;
    double bestweek_duration = 0.0; // session seconds of the best week
};
