// Loading factory sample sets as the metronome and the tone generator do: the
// descriptor read and every sample decoded into memory. The click set must load
// well within 50 ms so a sound change is instant.
#include "FactoryCatalogue.h"
#include "engine/ESFAudioFormat.h"
#include "engine/SampleSet.h"

#include <benchmark/benchmark.h>

namespace
{
void loadSet (benchmark::State& state, const std::string& name)
{
    auto info = factoryCatalogue().findSampleSet (name);
    if (!info.has_value())
    {
        state.SkipWithError ("the factory sets are not in the assets folder");
        return;
    }
    juce::AudioFormatManager formats;
    KavoAudio::SampleSet::registerFormats (formats, ESFAudioFormat::defaultKey);
    KavoAudio::SampleSet set (&formats);
    for (auto _ : state)
    {
        KavoAudio::SampleSetInfo descriptor;
        if (!descriptor.readFromFile (info->descriptorPath) || !set.load (descriptor))
            state.SkipWithError ("the set did not load");
    }
    state.SetLabel (std::to_string (info->zones.size()) + " samples");
}
} // namespace

static void BM_LoadClickSet (benchmark::State& state)
{
    loadSet (state, "Default Click");
}
BENCHMARK (BM_LoadClickSet)->Unit (benchmark::kMillisecond);

static void BM_LoadCountingVoice (benchmark::State& state)
{
    loadSet (state, "Female");
}
BENCHMARK (BM_LoadCountingVoice)->Unit (benchmark::kMillisecond);

static void BM_LoadInstrument (benchmark::State& state)
{
    loadSet (state, "Clarinet Full Range");
}
BENCHMARK (BM_LoadInstrument)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
