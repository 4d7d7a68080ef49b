#pragma once

#include "engine/Metronome.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace mvtest
{
/** Impulse sounds whose single sample says what sounded: clicks below 2 (accent 1,
    beat 0.5, sub-beat 0.25 in the main voice; a quarter of that in the polyrhythm
    voice), counting numbers n as 10 n (+5 accented) and words w as 1000 + 10 w, so
    a sample that sums a click and a voice still reads back unambiguously. */
namespace Impulse
{
constexpr float accent = 1.0f, beat = 0.5f, sub = 0.25f;
constexpr float polyFactor = 0.25f;

inline std::shared_ptr<const KavoAudio::SampleSetData> makeSet (std::initializer_list<std::pair<int, float>> keys,
                                                                double rate = 48000.0, int frames = 1,
                                                                int lowVelocity = 0, int highVelocity = 127)
{
    auto data = std::make_shared<KavoAudio::SampleSetData>();
    data->name = "impulses";
    for (auto [key, value] : keys)
    {
        KavoAudio::LoadedSample s;
        s.zone.lowKey = s.zone.highKey = key;
        s.zone.lowVelocity = lowVelocity;
        s.zone.highVelocity = highVelocity;
        s.numFrames = frames;
        s.sampleRate = rate;
        s.audio.setSize (1, frames + KavoAudio::LoadedSample::guardFrames);
        s.audio.clear();
        for (int i = 0; i < frames; ++i)
            s.audio.setSample (0, i, value);
        data->samples.push_back (std::move (s));
    }
    return data;
}

inline std::shared_ptr<const KavoAudio::SampleSetData> clicks (float scale = 1.0f, double rate = 48000.0)
{
    return makeSet ({ { 0, accent * scale }, { 1, beat * scale }, { 2, sub * scale } }, rate);
}

inline std::shared_ptr<const KavoAudio::SampleSetData> counts()
{
    auto data = std::make_shared<KavoAudio::SampleSetData>();
    for (int accented = 0; accented < 2; ++accented)
    {
        for (int n = 1; n <= 20; ++n)
        {
            auto one = makeSet ({ { n, 10.0f * (float)n + (accented ? 5.0f : 0.0f) } }, 48000.0, 1, accented ? 100 : 0,
                                accented ? 127 : 99);
            data->samples.push_back (one->samples.front());
        }
    }
    return data;
}

inline std::shared_ptr<const KavoAudio::SampleSetData> words()
{
    auto data = std::make_shared<KavoAudio::SampleSetData>();
    for (int w = 0; w < 13; ++w)
        data->samples.push_back (makeSet ({ { w, 1000.0f + 10.0f * (float)w } })->samples.front());
    return data;
}

/** What one output sample holds: the click part and the voice part. */
struct Reading
{
    float click = 0.0f; // 0 when no click
    float voice = 0.0f; // 0 when no voice
};

inline Reading read (float value)
{
    Reading r;
    r.voice = 5.0f * std::floor (value / 5.0f + 1.0e-4f);
    r.click = value - r.voice;
    if (std::abs (r.click) < 1.0e-4f)
        r.click = 0.0f;
    return r;
}
} // namespace Impulse

struct Onset
{
    std::int64_t sample;
    float value;
};

/** A metronome with impulse sounds, rendered offline into a mono buffer. */
class MetroRig
{
public:
    explicit MetroRig (double rate = 48000.0, int block = 512)
        : sampleRate (rate)
        , blockSize (block)
    {
        metronome.getSampleSet (KavoAudio::Metronome::mainSlot)->setData (Impulse::clicks (1.0f, rate));
        metronome.getSampleSet (KavoAudio::Metronome::polySlot)->setData (Impulse::clicks (Impulse::polyFactor, rate));
        metronome.getCountSampleSet().setData (Impulse::counts());
        metronome.getWordSampleSet().setData (Impulse::words());
        metronome.prepareToPlay (block, rate);
        metronome.setRandomSeed (1234);
    }

    /** The live pattern: `beats` beats of `subdivisions` sub-beats, accent on 0. */
    static KavoAudio::MeterMapItem meter (int beats, int subdivisions = 1, double beatScale = 1.0)
    {
        KavoAudio::MeterMapItem m;
        m.beatsPerBar = beats;
        m.subdivisions = subdivisions;
        m.beatScale = beatScale;
        m.unitScale = beatScale;
        m.accentBeats = { 0 };
        return m;
    }

    void setTempo (double bpm)
    {
        metronome.tempo = bpm;
        metronome.tempoChanged = true;
    }

    void start() { metronome.enabled = true; }

    /** Renders `samples` more samples in blocks and returns the samples that are not
        zero, with their absolute positions. */
    std::vector<Onset> render (std::int64_t samples)
    {
        std::vector<Onset> out;
        juce::AudioBuffer<float> buffer (1, blockSize);
        for (std::int64_t done = 0; done < samples;)
        {
            const int n = (int)std::min<std::int64_t> (blockSize, samples - done);
            juce::AudioSourceChannelInfo info (&buffer, 0, n);
            metronome.getNextAudioBlock (info);
            for (int i = 0; i < n; ++i)
                if (const float v = buffer.getSample (0, i); v != 0.0f)
                    out.push_back ({ position + i, v });
            position += n;
            done += n;
        }
        return out;
    }

    std::vector<Onset> renderSeconds (double seconds)
    {
        return render ((std::int64_t)std::llround (seconds * sampleRate));
    }

    /** Round (num / den x 60 x rate / tempo): where grid point num/den beats falls at a
        fixed tempo, in exact arithmetic. */
    std::int64_t expectedSample (std::int64_t num, std::int64_t den, double tempo) const
    {
        return (std::int64_t)std::llroundl (((long double)num * 60.0L * (long double)sampleRate) /
                                            ((long double)tempo * (long double)den));
    }

    KavoAudio::Metronome metronome;
    double sampleRate;
    int blockSize;
    std::int64_t position = 0;
};

inline std::vector<std::int64_t> samplesOf (const std::vector<Onset>& onsets)
{
    std::vector<std::int64_t> s;
    for (auto& o : onsets)
        s.push_back (o.sample);
    return s;
}
} // namespace mvtest
