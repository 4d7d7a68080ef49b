#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <vector>

namespace KavoAudio
{
/** A whole audio file decoded into memory at the playback rate: one or two
    channels of floats, kept in fixed-size blocks so that a long file needs no
    single huge allocation and can grow while it is decoded. Filled on the
    playback disk thread, then only read. */
class DecodedAudio
{
public:
    /** Frames per block (about 1.4 s at 48 kHz). */
    static constexpr int blockFrames = 1 << 16;

    DecodedAudio (int numChannels, double sampleRate);

    int getNumChannels() const noexcept { return (int)blocks.size(); }
    juce::int64 getNumFrames() const noexcept { return numFrames; }
    double getSampleRate() const noexcept { return sampleRate; }
    size_t getSizeInBytes() const noexcept;

    /** The file's own sample rate and length in its own frames, before any
        conversion to the playback rate. */
    double sourceSampleRate = 0.0;
    juce::int64 sourceFrames = 0;

    /** Appends frames, one pointer per channel. */
    void append (const float* const* source, int count);

    /** Copies count frames from start into dest (one pointer per channel);
        frames outside the audio read as silence.
        audio thread: no locks, no allocation */
    void read (juce::int64 start, int count, float* const* dest) const noexcept;

private:
    double sampleRate;
    juce::int64 numFrames = 0;
    std::vector<std::vector<std::unique_ptr<float[]>>> blocks; // [channel][block]

    JUCE_DECLARE_NON_COPYABLE (DecodedAudio)
};
} // namespace KavoAudio
