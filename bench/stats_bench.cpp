// The statistics store on ten years of daily practice: about 7,300 sessions,
// 100,000 tuner passages with 1,000,000 notes, 20,000 metronome runs, a
// tone-generator passage and a recording a day, two timed events a week
// (bench/StatsTenYears.h, shared with the views benchmark). It is generated once
// through the store's own worker (in a temporary folder) and then queried.
//
// Figures: each aggregate over one month and over all time, the streak rebuild
// (from an empty streaks table) and the worker's insert rate.
#include "StatsTenYears.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <thread>

namespace
{
using statsbench::makePassage;
using statsbench::pushPassageWaiting;
using statsbench::pushWaiting;
using statsbench::TenYears;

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
