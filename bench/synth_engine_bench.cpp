// The sampler synthesiser's cost on the audio thread: blocks of 512 frames at
// 48 kHz with 32 sustained voices of a factory instrument must take at most 5 % of
// one core. "core_percent" is the share of one core the rendering takes in real
// time: the thread's CPU time per block over the block's duration.
#include "FactoryCatalogue.h"
#include "engine/ESFAudioFormat.h"
#include "engine/SynthEngine.h"

#include <benchmark/benchmark.h>
#include <ctime>

namespace
{
constexpr double deviceRate = 48000.0;
constexpr int blockSize = 512;

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

void renderVoices (benchmark::State& state, const std::string& instrument, int voices, bool reverb, bool vibrato)
{
    juce::AudioFormatManager formats;
    KavoAudio::SampleSet::registerFormats (formats, ESFAudioFormat::defaultKey);
    const auto& catalogue = factoryCatalogue();

    KavoAudio::SynthEngine synth;
    synth.setAudioFormatManager (&formats);
    synth.setSampleSetManager (&catalogue);
    synth.loadInstrument (instrument, false);
    if (synth.getSampleSet().getName() != instrument)
    {
        state.SkipWithError ("the factory instrument did not load");
        return;
    }
    synth.setReverbEnabled (reverb);
    synth.setAutoVibratoEnabled (vibrato);
    synth.prepareToPlay (blockSize, deviceRate);

    // Notes spread over the instrument's middle range, each on its own channel with
    // a bend, as the tone generator's voice slots play them.
    juce::MidiBuffer start;
    for (int v = 0; v < voices; ++v)
    {
        const int channel = v % 16 + 1;
        start.addEvent (juce::MidiMessage::pitchWheel (channel, 8192 + 37 * v), 0);
        start.addEvent (juce::MidiMessage::noteOn (channel, 48 + v % 36, (juce::uint8)110), 0);
    }
    juce::AudioBuffer<float> buffer (2, blockSize);
    synth.renderNextBlock (buffer, start, 0, blockSize);

    const juce::MidiBuffer none;
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state)
    {
        synth.renderNextBlock (buffer, none, 0, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double cpuPerBlock = (threadCpuSeconds() - cpuStart) / (double)state.iterations();
    if (synth.getVoiceEngine().getActiveVoiceCount() != voices)
        state.SkipWithError ("voices stopped sounding during the run");

    state.counters["core_percent"] = 100.0 * cpuPerBlock / (blockSize / deviceRate);
    state.SetLabel (instrument + ", " + std::to_string (voices) + " voices");
}
} // namespace

static void BM_Synth32Voices (benchmark::State& state)
{
    renderVoices (state, "String Ensemble", 32, false, false);
}
BENCHMARK (BM_Synth32Voices)->Unit (benchmark::kMicrosecond);

static void BM_Synth32VoicesReverbVibrato (benchmark::State& state)
{
    renderVoices (state, "String Ensemble", 32, true, true);
}
BENCHMARK (BM_Synth32VoicesReverbVibrato)->Unit (benchmark::kMicrosecond);

static void BM_Synth64Voices (benchmark::State& state)
{
    renderVoices (state, "Pure Tone", 64, false, false);
}
BENCHMARK (BM_Synth64Voices)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
