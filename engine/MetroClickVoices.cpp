/*
 * Plays metronome samples through a fixed pool in which a null sample pointer marks a free voice.
 * start() claims a voice, pins the set and stores the playback step; render() mixes the sounding
 * voices into the bus and frees those that reach their end. numActive is kept in step throughout,
 * so render() can return early when nothing sounds.
 */
#include "engine/MetroClickVoices.h"

namespace KavoAudio
{
MetroClickVoices::Voice* MetroClickVoices::freeVoice() noexcept
{
    Voice* oldest = nullptr;
    for (auto& v : voices)
    {
        if (v.sample == nullptr)
            return &v;
        if (oldest == nullptr || v.position > oldest->position)
            oldest = &v;
    }
    // Reached only with all voices busy, so oldest is non-null; the count drops here because
    // start() raises it again.
    oldest->sample = nullptr;
    oldest->pin.reset();
    --numActive;
    return oldest;
}

bool MetroClickVoices::start (const SampleSet& set, int note, int velocity, float gain, int offset,
                              double deviceRate) noexcept
{
    // Written as a negation so that a NaN gain is refused too.
    if (!(gain > 0.0f) || deviceRate <= 0.0)
        return false;

    auto* v = freeVoice();
    // Pinned before the lookup, so the set stays alive while the voice holds a pointer into it.
    v->pin.emplace (set);
    const auto* data = v->pin->get();
    const auto* sample = data != nullptr ? data->findSample (note, velocity) : nullptr;
    if (sample == nullptr || sample->numFrames <= 0 || sample->sampleRate <= 0.0)
    {
        v->pin.reset();
        return false;
    }

    v->sample = sample;
    v->position = 0.0;
    v->increment = sample->sampleRate / deviceRate;
    v->gain = gain;
    v->delay = offset > 0 ? offset : 0;
    ++numActive;
    return true;
}

void MetroClickVoices::render (float* bus, int numSamples) noexcept
{
    if (numActive == 0)
        return;

    for (auto& v : voices)
    {
        if (v.sample == nullptr)
            continue;

        // With a delay of 700 and 512-frame blocks, the first call only lowers the delay to 188
        // and the next starts at bus frame 188.
        const int begin = v.delay < numSamples ? v.delay : numSamples;
        v.delay -= begin;
        const auto* s = v.sample;
        const float* data = s->getChannel (0);
        const float* second = s->getNumChannels() > 1 ? s->getChannel (1) : nullptr;
        const double last = (double)s->numFrames;
        double pos = v.position;
        const double inc = v.increment;
        // Two channels are averaged to mono by halving the gain applied to their sum.
        const float g = second != nullptr ? v.gain * 0.5f : v.gain;

        int i = begin;
        if (inc == 1.0 && pos == (double)(int)pos)
        {
            // The common case, a set at the device rate: no interpolation needed.
            int frame = (int)pos;
            const int frames = s->numFrames;
            for (; i < numSamples && frame < frames; ++i, ++frame)
                bus[i] += g * (second != nullptr ? data[frame] + second[frame] : data[frame]);
            pos = (double)frame;
        }
        else
        {
            // Guard frames after the end let the interpolation read one frame past it.
            for (; i < numSamples && pos < last; ++i, pos += inc)
            {
                const int frame = (int)pos;
                const float frac = (float)(pos - frame);
                float x = data[frame] + frac * (data[frame + 1] - data[frame]);
                if (second != nullptr)
                    x += second[frame] + frac * (second[frame + 1] - second[frame]);
                bus[i] += g * x;
            }
        }

        v.position = pos;
        if (pos >= last)
        {
            v.sample = nullptr;
            v.pin.reset();
            --numActive;
        }
    }
}

void MetroClickVoices::stopAll() noexcept
{
    for (auto& v : voices)
    {
        // Free voices are not in the count, so only sounding ones lower it.
        if (v.sample != nullptr)
            --numActive;
        v.sample = nullptr;
        v.pin.reset();
    }
}
} // namespace KavoAudio
