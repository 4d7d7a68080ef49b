#pragma once

#include "engine/DecodedAudio.h"

#include <functional>
#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

namespace KavoAudio
{
/** Decodes a whole ".wav", ".aif", ".aiff", ".flac", ".mp3" or ".m4a" file into memory at
    a given playback rate (converting the sample rate with a high-quality
    resampler when the file's differs) for the file player. Runs on the
    playback disk thread.

    A file is refused (null result) when its extension is not one of those, it
    cannot be read or parsed, it is shorter than its header declares
    (truncated), too much of it is damaged, or its decoded size would pass
    maxDecodedBytes. More than two channels: the first two are kept. */
class AudioFileDecoder
{
public:
    /** The memory a decoded file may take: 1 GiB, about 46 minutes of stereo at
        48 kHz. A longer file is refused rather than exhausting memory. */
    static constexpr juce::int64 maxDecodedBytes = juce::int64 (1) << 30;

    /** True for the extensions the player opens (case ignored). */
    static bool hasSupportedExtension (const juce::File& file);

    /** Decodes the file; shouldStop is polled between blocks and abandons the
        work (null result) when it returns true. */
    static std::unique_ptr<DecodedAudio> decode (const juce::File& file, double playbackRate,
                                                 const std::function<bool()>& shouldStop = {});

    /** Whether decode would take the file: the same reading, at the file's own rate,
        with no samples kept. Any thread. */
    static bool canDecode (const juce::File& file, const std::function<bool()>& shouldStop = {});

private:
    /** decode's work; a playbackRate of 0 keeps the file's rate, and without
        keepSamples the result holds no samples. */
    static std::unique_ptr<DecodedAudio> run (const juce::File& file, double playbackRate,
                                              const std::function<bool()>& shouldStop, bool keepSamples);
};
} // namespace KavoAudio
