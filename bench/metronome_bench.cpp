// What the metronome costs on the audio thread: four layers (beats and sub-beats of
// the main meter, beats and sub-beats of a polyrhythm) with the counting voice, at
// 48 kHz in 512-sample blocks, with the factory sounds. The target is at most 0.5 %
// of one core: "core_share" is the CPU time per second of audio.
#include "MetroBenchSounds.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

KavoAudio::MeterMapItem meter (int beats, int subdivisions)
{
    KavoAudio::MeterMapItem m;
    m.beatsPerBar = beats;
    m.subdivisions = subdivisions;
    m.accentBeats = { 0 };
    return m;
}

void renderFourLayers (benchmark::State& state, double tempo, int subdivisions)
{
    static metrobench::FactorySets factory;
    KavoAudio::Metronome m;
    if (!factory.loadInto (m))
    {
        state.SkipWithError ("the factory sounds are not in the assets folder");
        return;
    }
    m.prepareToPlay (block, rate);
    m.setLivePattern (meter (4, subdivisions), meter (3, 3));
    m.usePolyBeat = true;
    m.usePolySubdiv = true;
    m.setCountList ({ -201, -2, -3, -4 });
    m.voiceCount = true;
    m.tempo = tempo;
    m.tempoChanged = true;
    m.enabled = true;

    juce::AudioBuffer<float> buffer (2, block);
    const int blocksPerSecond = (int)(rate / block);
    for (auto _ : state)
    {
        for (int i = 0; i < blocksPerSecond; ++i)
        {
            juce::AudioSourceChannelInfo info (&buffer, 0, block);
            m.getNextAudioBlock (info);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double audioSeconds = (double)state.iterations() * blocksPerSecond * block / rate;
    state.counters["core_share"] =
        benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

static void BM_FourLayersWithCounting (benchmark::State& state)
{
    renderFourLayers (state, 120.0, 2);
}
BENCHMARK (BM_FourLayersWithCounting)->Unit (benchmark::kMillisecond);

static void BM_FourLayersWithCountingDense (benchmark::State& state)
{
    // Sixteenths at 240 BPM against triplets: sixteen clicks a second in each layer.
    renderFourLayers (state, 240.0, 4);
}
BENCHMARK (BM_FourLayersWithCountingDense)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
