#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace mvtest
{
/** Encodes audio with libav into ".mp3" (LAME) or ".m4a" (AAC, or ALAC when
    lossless is set). Returns false when nothing usable was written. */
bool writeEncodedFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                       bool lossless = false);
} // namespace mvtest
