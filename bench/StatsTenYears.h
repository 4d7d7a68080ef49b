#pragma once

// Ten years of daily practice in a statistics store, generated once in a
// temporary folder through the store's own worker: about 7,300 sessions,
// 100,000 tuner passages with 1,000,000 notes, 20,000 metronome runs, a
// tone-generator passage and a recording a day, and two timed events a week.
// The statistics benchmarks share it, so they measure the same database.

#include "state/StatsCalendar.h"
#include "state/StatsManager.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace statsbench
{
// A zone with daylight saving, so month ranges start at local midnights that do
// not fall on UTC day boundaries.
constexpr const char* benchZone = "CET-1CEST,M3.5.0,M10.5.0/3";

constexpr int years = 10;
constexpr int passagesPerDay = 28; // 28 x 3653 days: about 100,000 passages
constexpr int notesPerPassage = 10;
constexpr int metRunsPerDay = 5; // plus one on every second day: about 20,000 runs

/** Keeps the producer within what the worker's queues hold, so nothing is dropped. */
template <typename Push>
void pushWaiting (Push&& push)
{
    while (!push())
        std::this_thread::yield();
}

inline void pushPassageWaiting (StatsManager& store, const KavoAudio::PitchStatsInfo& passage, juce::int64& pushed)
{
    while (pushed - store.storedPassageCount.load() >=
           static_cast<juce::int64> (StatsManager::passageQueueCapacity) - 8)
        std::this_thread::yield();
    store.pushPitchStats (passage);
    ++pushed;
}

inline KavoAudio::PitchStatsInfo makePassage (juce::Random& random, double start)
{
    KavoAudio::PitchStatsInfo p;
    p.timestamp = start;
    p.duration = static_cast<float> (5.0 + random.nextDouble() * 60.0);
    p.activeDuration = p.duration * 0.8f;
    p.inTuneRatio = static_cast<float> (random.nextDouble());
    p.outTuneRatio = (1.0f - p.inTuneRatio) * 0.7f;
    p.farOutTuneRatio = 1.0f - p.inTuneRatio - p.outTuneRatio;
    p.temperament = "Equal";
    p.mode = random.nextInt (3);
    p.range = random.nextInt (4);
    for (int k = 0; k < notesPerPassage; ++k)
    {
        KavoAudio::NoteStatsInfo n;
        n.note = 50 + random.nextInt (30);
        n.timestamp = start + k * p.duration / notesPerPassage;
        n.duration = p.duration / notesPerPassage;
        n.avgOffset = static_cast<float> (random.nextDouble() * 20.0 - 10.0);
        n.avgAbsOffset = std::abs (n.avgOffset) + 1.0f;
        n.stdev = static_cast<float> (random.nextDouble() * 4.0);
        n.minOffset = n.avgOffset - 5.0f;
        n.maxOffset = n.avgOffset + 5.0f;
        n.inTuneRatio = p.inTuneRatio;
        n.outTuneRatio = p.outTuneRatio;
        n.farOutTuneRatio = p.farOutTuneRatio;
        n.count = 100;
        n.sharpCount = 50;
        n.flatCount = 50;
        n.sharpOffset = 3.0f;
        n.flatOffset = -3.0f;
        p.notes.push_back (n);
    }
    return p;
}

struct TenYears
{
    TenYears()
    {
        ::setenv ("TZ", benchZone, 1);
        ::tzset();
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("mv-stats-bench", {}, false);
        folder.createDirectory();
        generate();
    }

    ~TenYears() { folder.deleteRecursively(); }

    void generate()
    {
        store.startWorkerThread();
        store.initDatabase (folder.getChildFile (".stats.db").getFullPathName());
        while (!store.isDatabaseOpen())
            juce::Thread::sleep (1);

        juce::Random random (20240601);
        const auto firstDay = boost::gregorian::date (2015, 1, 1);
        const auto endDay = boost::gregorian::date (2015 + years, 1, 1);
        juce::int64 pushedPassages = 0;
        const auto started = juce::Time::getMillisecondCounterHiRes();

        for (auto day = firstDay; day < endDay; day += boost::gregorian::date_duration (1))
        {
            const auto midnight = StatsCalendar::localMidnightOf (day);
            const bool practised = random.nextDouble() >= 0.05; // a day off now and then ends a streak
            if (practised)
            {
                const int sessions = random.nextDouble() < 0.1 ? 3 : 2;
                for (int s = 0; s < sessions; ++s)
                {
                    SessionStatsInfo session;
                    session.start = midnight + (8 + 5 * s) * 3600.0 + random.nextInt (3600);
                    session.duration = 600.0 + random.nextInt (3000);
                    session.tunerPageDuration = session.duration * 0.4;
                    session.metroPageDuration = session.duration * 0.3;
                    pushWaiting ([&] { return store.pushSessionStats (session); });
                    ++sessionCount;
                }
            }
            for (int m = 0; m < metRunsPerDay + (day.day() % 2); ++m)
            {
                KavoAudio::MetStatsInfo run{
                    midnight + 9 * 3600.0 + m * 900.0, 300.0f, 60.0 + random.nextInt (120), "4/4", {}, 203, 104, false
                };
                pushWaiting ([&] { return store.pushMetStats (run); });
                ++metCount;
            }
            for (int p = 0; p < passagesPerDay; ++p)
                pushPassageWaiting (store, makePassage (random, midnight + 8 * 3600.0 + p * 1800.0), pushedPassages);

            KavoAudio::TonegenPitchStatsInfo tone;
            tone.timestamp = midnight + 19 * 3600.0;
            tone.duration = 30.0f;
            for (int n = 0; n < 5; ++n)
                tone.notes.push_back ({ 60 + n, 5.0f, tone.timestamp + n * 6.0, 1 });
            pushWaiting ([&] { return store.pushTonegenPitchStats (tone); });
            pushWaiting ([&] { return store.pushRecordStats ({ midnight + 20 * 3600.0, 120.0, 0 }); });
        }
        store.stopWorkerThread();
        addTimedEvents (random, firstDay, endDay);
        generationSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        passageCount = store.storedPassageCount.load();
        std::fprintf (
            stderr, "generated %d sessions, %d metronome runs, %d timed events, %lld passages (%lld notes) in %.1f s\n",
            sessionCount, metCount, timedEventCount, static_cast<long long> (passageCount),
            static_cast<long long> (passageCount * notesPerPassage), generationSeconds);
        std::fprintf (stderr, "database file: %.1f MB\n",
                      folder.getChildFile (".stats.db").getSize() / (1024.0 * 1024.0));
    }

    /** Two timed events a week (Tuesdays and Saturdays), written directly as the
        controller writes a finished event. */
    void addTimedEvents (juce::Random& random, boost::gregorian::date firstDay, boost::gregorian::date endDay)
    {
        for (auto day = firstDay; day < endDay; day += boost::gregorian::date_duration (1))
        {
            const int weekday = day.day_of_week().as_number();
            if (weekday != 2 && weekday != 6)
                continue;
            TimedEventInfo event;
            event.startTimestamp = StatsCalendar::localMidnightOf (day) + 8.5 * 3600.0;
            event.endTimestamp = event.startTimestamp + 900.0 + random.nextInt (1800);
            event.name = weekday == 2 ? "Scales" : "Etudes";
            event.eventType = "manual";
            if (store.insertUpdateTimedEvent (event) > 0)
                ++timedEventCount;
        }
    }

    /** The last generated day. */
    static boost::gregorian::date lastDay()
    {
        return boost::gregorian::date (2015 + years, 1, 1) - boost::gregorian::date_duration (1);
    }

    static TenYears& get()
    {
        static TenYears instance;
        return instance;
    }

    /** [start, end) of a local calendar month in the middle of the ten years. */
    static std::pair<double, double> month()
    {
        return { StatsCalendar::localMidnightOf (boost::gregorian::date (2020, 6, 1)),
                 StatsCalendar::localMidnightOf (boost::gregorian::date (2020, 7, 1)) };
    }

    juce::File folder;
    StatsManager store;
    int sessionCount = 0;
    int metCount = 0;
    int timedEventCount = 0;
    juce::int64 passageCount = 0;
    double generationSeconds = 0.0;
};
} // namespace statsbench
