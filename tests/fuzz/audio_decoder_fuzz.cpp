// Feeds arbitrary bytes to the compressed-audio reader and to the whole-file
// decoder of the player: neither may crash, hang or read out of bounds,
// whatever a ".mp3" or ".m4a" file holds.
#include "FuzzSupport.h"
#include "engine/AudioFileDecoder.h"
#include "engine/LibavAudioFormatReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t mode = data[0];
    data += 1;
    size -= 1;

    if ((mode & 1) != 0)
    {
        const auto file = mvfuzz::scratchFolder().getChildFile ((mode & 2) != 0 ? "input.mp3" : "input.m4a");
        file.replaceWithData (data, size);
        KavoAudio::AudioFileDecoder::decode (file, (mode & 4) != 0 ? 44100.0 : 48000.0);
        return 0;
    }

    KavoAudio::LibavAudioFormatReader reader (new juce::MemoryInputStream (data, size, false));
    if (!reader.isOpen())
        return 0;

    const int channels = (int)reader.numChannels;
    std::vector<float> storage ((size_t)channels * 1024);
    std::vector<float*> planes;
    for (int ch = 0; ch < channels; ++ch)
        planes.push_back (storage.data() + (size_t)ch * 1024);
    for (int total = 0; total < (1 << 22);)
    {
        const int got = reader.readNextBlock (planes.data(), 1024);
        if (got == 0)
            break;
        total += got;
    }

    // Ranges forwards, backwards and past the end.
    juce::AudioBuffer<float> part (2, 300);
    for (const juce::int64 start : { (juce::int64)mode * 37, (juce::int64)0, reader.lengthInSamples - 10 })
        reader.read (&part, 0, 300, start, true, true);
    return 0;
}
