/*
 * Offers the libav decoder to JUCE as a read-only format: a reader is built on the stream,
 * returned if its decoder opened and otherwise discarded.
 */
#include "engine/LibavAudioFormat.h"

#include "engine/LibavAudioFormatReader.h"

namespace KavoAudio
{
LibavAudioFormat::LibavAudioFormat()
    : juce::AudioFormat ("MP3/MPEG-4 audio file", ".m4a .mp3")
{
}

LibavAudioFormat::~LibavAudioFormat() = default;

juce::AudioFormatReader* LibavAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                            bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    // The constructor reports no failure itself, so isOpen() decides. Destroying a failed reader
    // also deletes the stream, unless its pointer is cleared first.
    auto reader = std::make_unique<LibavAudioFormatReader> (sourceStream);
    if (reader->isOpen())
        return reader.release();

    // The reader owns the stream from its construction; give it back when asked to.
    if (!deleteStreamIfOpeningFails)
        reader->input = nullptr;
    return nullptr;
}

juce::AudioFormatWriter* LibavAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                            const juce::StringPairArray&, int)
{
    return nullptr;
}
} // namespace KavoAudio
