// The statistics store on ten years of daily practice: about 7,300 sessions,
// 100,000 tuner passages with 1,000,000 notes, 20,000 metronome runs, a
// tone-generator passage and a recording a day. The database is generated once
// through the store's own worker (in a temporary folder) and then queried.
//
// Figures: each aggregate over one month and over all time, the streak rebuild
// (from an empty streaks table) and the worker's insert rate.
#include "state/StatsCalendar.h"
#include "state/StatsManager.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <thread>

namespace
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

void pushPassageWaiting (StatsManager& store, const KavoAudio::PitchStatsInfo& passage, juce::int64& pushed)
{
    while (pushed - store.storedPassageCount.load() >=
           static_cast<juce::int64> (StatsManager::passageQueueCapacity) - 8)
        std::this_thread::yield();
    store.pushPitchStats (passage);
    ++pushed;
}

KavoAudio::PitchStatsInfo makePassage (juce::Random& random, double start)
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
        generationSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        passageCount = store.storedPassageCount.load();
        std::fprintf (stderr, "generated %d sessions, %d metronome runs, %lld passages (%lld notes) in %.1f s\n",
                      sessionCount, metCount, static_cast<long long> (passageCount),
                      static_cast<long long> (passageCount * notesPerPassage), generationSeconds);
        std::fprintf (stderr, "database file: %.1f MB\n",
                      folder.getChildFile (".stats.db").getSize() / (1024.0 * 1024.0));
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
    juce::int64 passageCount = 0;
    double generationSeconds = 0.0;
};

/** Runs one aggregate over a month (range 0) or over all time (range 1). */
template <typename Query>
void runRange (benchmark::State& state, Query&& query)
{
    auto& data = TenYears::get();
    const auto [monthStart, monthEnd] = TenYears::month();
    const bool allTime = state.range (0) == 1;
    const double start = allTime ? 0.0 : monthStart;
    const double end = allTime ? 0.0 : monthEnd;
    for (auto _ : state)
        query (data.store, start, end);
    state.SetLabel (allTime ? "all time" : "one month");
}

/** One aggregate query of the store over a month or over all time. */
template <typename Results, auto query>
void BM_Aggregate (benchmark::State& state)
{
    runRange (state,
              [] (StatsManager& s, double a, double b)
              {
                  Results r;
                  (s.*query) (a, b, r);
                  benchmark::DoNotOptimize (r);
              });
}

void BM_NoteAggregate (benchmark::State& state)
{
    runRange (state,
              [] (StatsManager& s, double a, double b)
              {
                  NoteStatsAggrResults r;
                  benchmark::DoNotOptimize (s.getAggregateNoteStatsForTimeRange (a, b, r, 0.0f));
              });
}

void BM_TimedEventsInRange (benchmark::State& state)
{
    runRange (state, [] (StatsManager& s, double a, double b)
              { benchmark::DoNotOptimize (s.getTimedEventsForTimeRange (a, b, {})); });
}

void BM_PreviousActiveDay (benchmark::State& state)
{
    auto& data = TenYears::get();
    for (auto _ : state)
    {
        SessionStatsAggrResults r;
        benchmark::DoNotOptimize (data.store.getPreviousActiveDaySessionStats (0.5 - 3600.0 / 86400.0, r));
    }
}

void BM_StreakRebuild (benchmark::State& state)
{
    auto& data = TenYears::get();
    int streaks = 0;
    for (auto _ : state)
    {
        StreakStatsResults r;
        benchmark::DoNotOptimize (data.store.recalculateStreaks (r));
        streaks = static_cast<int> (r.streaks.size());
    }
    state.counters["streaks"] = streaks;
}

void BM_StreakUpdate (benchmark::State& state)
{
    auto& data = TenYears::get();
    for (auto _ : state)
    {
        StreakStatsResults r;
        benchmark::DoNotOptimize (data.store.updateStreaksTableNew (r));
    }
}

/** The worker's insert rate into a fresh database: range 0 = tuner passages with
    ten notes each, 1 = sessions, metronome runs and recordings in turn. */
void BM_WorkerInsert (benchmark::State& state)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("mv-stats-insert", {}, false);
    folder.createDirectory();
    StatsManager store;
    store.startWorkerThread();
    store.initDatabase (folder.getChildFile (".stats.db").getFullPathName());
    while (!store.isDatabaseOpen())
        juce::Thread::sleep (1);

    constexpr int recordsPerIteration = 2000;
    juce::Random random (99);
    juce::int64 pushed = 0;
    double t = 1.6e9;
    for (auto _ : state)
    {
        for (int i = 0; i < recordsPerIteration; ++i, t += 10.0)
        {
            if (state.range (0) == 0)
            {
                pushPassageWaiting (store, makePassage (random, t), pushed);
                continue;
            }
            switch (i % 3)
            {
            case 0:
                pushWaiting ([&] { return store.pushSessionStats ({ t, 60.0 }); });
                break;
            case 1:
                pushWaiting ([&] { return store.pushMetStats ({ t, 30.0f, 100.0, "4/4" }); });
                break;
            default:
                pushWaiting ([&] { return store.pushRecordStats ({ t, 12.0, 0 }); });
                break;
            }
        }
        if (state.range (0) == 0)
            while (store.storedPassageCount.load() < pushed)
                std::this_thread::yield();
    }
    store.stopWorkerThread();
    state.SetItemsProcessed (state.iterations() * recordsPerIteration);
    state.SetLabel (state.range (0) == 0 ? "passages of 10 notes" : "sessions, metronome runs, recordings");
    store.closeDatabase();
    folder.deleteRecursively();
}
} // namespace

BENCHMARK_TEMPLATE2 (BM_Aggregate, SessionStatsAggrResults, &StatsManager::getAggregateSessionStatsForTimeRange)
    ->Name ("BM_SessionAggregate")
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE2 (BM_Aggregate, MetStatsAggrResults, &StatsManager::getAggregateMetStatsForTimeRange)
    ->Name ("BM_MetAggregate")
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE2 (BM_Aggregate, PitchStatsAggrResults, &StatsManager::getAggregatePitchGroupStatsForTimeRange)
    ->Name ("BM_PitchGroupAggregate")
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (BM_NoteAggregate)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE2 (BM_Aggregate, TonegenPitchStatsAggrResults,
                     &StatsManager::getAggregateTonegenPitchGroupStatsForTimeRange)
    ->Name ("BM_TonegenAggregate")
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE2 (BM_Aggregate, RecStatsAggrResults, &StatsManager::getAggregateRecordStatsForTimeRange)
    ->Name ("BM_RecordAggregate")
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TimedEventsInRange)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PreviousActiveDay)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StreakRebuild)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StreakUpdate)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WorkerInsert)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
