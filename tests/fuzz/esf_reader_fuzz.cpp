// The ESF reader on damaged files: the input either is a whole file, or edits a
// valid one (a position, then bytes XORed in there, the file cut after them), so
// the fuzzer reaches the checks behind a well-formed header too. Every outcome
// must be a refusal or a complete read, never a crash or an over-read.
#include "engine/ESFAudioFormat.h"

#include <cstdint>

namespace
{
const juce::MemoryBlock& validFile()
{
    static juce::MemoryBlock file = []
    {
        juce::MemoryBlock block;
        {
            ESFAudioFormat format;
            auto* stream = new juce::MemoryOutputStream (block, false);
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream, 22050, 2, 16, {}, 0));
            juce::AudioBuffer<float> audio (2, 64);
            for (int i = 0; i < 64; ++i)
                audio.setSample (0, i, (float)i / 64.0f), audio.setSample (1, i, -(float)i / 64.0f);
            writer->writeFromAudioSampleBuffer (audio, 0, 64);
        }
        return block;
    }();
    return file;
}

void readAll (const void* data, size_t size)
{
    ESFAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (data, size, false), true));
    if (reader == nullptr || reader->lengthInSamples > 1 << 20)
        return;
    juce::AudioBuffer<float> audio ((int)juce::jmin (8u, reader->numChannels), (int)reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, audio.getNumChannels() > 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    readAll (data, size);

    if (size < 2)
        return 0;
    juce::MemoryBlock edited (validFile());
    const size_t at = ((size_t)data[0] | ((size_t)data[1] << 8)) % edited.getSize();
    size_t end = at;
    for (size_t i = 2; i < size && end < edited.getSize(); ++i, ++end)
        edited[end] = (char)(edited[end] ^ (char)data[i]);
    readAll (edited.getData(), (data[0] & 1) != 0 ? end : edited.getSize());
    return 0;
}
