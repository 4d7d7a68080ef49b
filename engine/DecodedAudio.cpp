/*
 * Stores each channel as a list of blocks of blockFrames frames, so adding audio does not move the
 * samples already held. append() fills the last block and starts new ones as needed, and read()
 * turns a frame number back into a block and an offset, giving silence outside the stored range.
 */
#include "engine/DecodedAudio.h"

#include <algorithm>

namespace KavoAudio
{
DecodedAudio::DecodedAudio (int numChannels, double rate)
    : sampleRate (rate)
    , blocks ((size_t)numChannels)
{
}

size_t DecodedAudio::getSizeInBytes() const noexcept
{
    // Counts whole blocks, including the unfilled end of the last one.
    return blocks.empty() ? 0 : blocks.size() * blocks.front().size() * (size_t)blockFrames * sizeof (float);
}

void DecodedAudio::append (const float* const* source, int count)
{
    int done = 0;
    while (done < count)
    {
        // Offset 0 means there is no block yet or the last one is full, so each channel needs a
        // new one before back() is used.
        const auto offset = (int)(numFrames % blockFrames);
        if (offset == 0)
            for (auto& channel : blocks)
                channel.push_back (std::make_unique<float[]> ((size_t)blockFrames));

        const int take = std::min (count - done, blockFrames - offset);
        for (size_t ch = 0; ch < blocks.size(); ++ch)
            std::copy_n (source[ch] + done, take, blocks[ch].back().get() + offset);
        numFrames += take;
        done += take;
    }
}

void DecodedAudio::read (juce::int64 start, int count, float* const* dest) const noexcept
{
    int done = 0;
    while (done < count)
    {
        // A request for 300 frames from -100 gets 100 zeros, then 200 frames from frame 0.
        const juce::int64 frame = start + done;
        if (frame < 0 || frame >= numFrames)
        {
            // Silence up to the start of the audio, or to the end of the request.
            const int gap = frame < 0 ? (int)std::min<juce::int64> (-frame, count - done) : count - done;
            for (size_t ch = 0; ch < blocks.size(); ++ch)
                std::fill_n (dest[ch] + done, gap, 0.0f);
            done += gap;
            continue;
        }

        const auto block = (size_t)(frame / blockFrames);
        const auto offset = (int)(frame % blockFrames);
        const int take = (int)std::min<juce::int64> ({ count - done, blockFrames - offset, numFrames - frame });
        for (size_t ch = 0; ch < blocks.size(); ++ch)
            std::copy_n (blocks[ch][block].get() + offset, take, dest[ch] + done);
        done += take;
    }
}
} // namespace KavoAudio
