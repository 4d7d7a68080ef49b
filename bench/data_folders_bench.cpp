// Placeholder-sized benchmark proving the benchmark build; reads the data folder
// path the way every component resolves it.
#include "state/DataFolders.h"

#include <benchmark/benchmark.h>

static void BM_ResolveDataFolder (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (DataFolders::getDataFolder());
}
BENCHMARK (BM_ResolveDataFolder);

BENCHMARK_MAIN();
