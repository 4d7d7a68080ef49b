#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

namespace KavoAudio
{
/** Reads MP3 and MPEG-4 audio (AAC, ALAC) through libavformat and libavcodec,
    from any juce::InputStream. Samples come out as 32-bit floats.

    Only the MP3 and MPEG-4 demuxers and the MP3, AAC and ALAC decoders are
    allowed, whatever the stream holds, so a file with a misleading extension
    cannot reach the rest of libav.

    lengthInSamples is the container's figure (an estimate for an MP3 without a
    frame-count header); readNextBlock() decodes to the true end, and
    declaresExactLength() says whether the container's figure can be held
    against what was decoded. Random access works by decoding forwards from the
    nearest earlier point (from the start for a backwards jump), so every read
    is sample-exact. One thread at a time. */
class LibavAudioFormatReader : public juce::AudioFormatReader
{
public:
    /** Opens the stream; use isOpen() to see whether it held decodable audio.
        Takes ownership of the stream. */
    explicit LibavAudioFormatReader (juce::InputStream* source);
    ~LibavAudioFormatReader() override;

    bool isOpen() const noexcept { return decoder != nullptr; }

    /** True when the container states its length exactly (MPEG-4 sample tables,
        MP3 frame-count headers), false when it was estimated from the bit rate. */
    bool declaresExactLength() const noexcept { return exactLength; }

    /** Decodes the next frames in file order into float channels (numChannels of
        them; a frame with fewer channels repeats its first one). Returns the
        number of frames written, 0 at the end of the stream. */
    int readNextBlock (float* const* dest, int numFrames);

    /** True once a demuxing error (other than the end of the data) ended decoding. */
    bool stoppedOnError() const noexcept { return readError; }

    /** Packets the decoder refused as damaged so far, and frames it decoded. */
    int getDamagedPacketCount() const noexcept { return damagedPackets; }
    int getDecodedPacketCount() const noexcept { return decodedPackets; }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    struct Decoder;
    std::unique_ptr<Decoder> decoder;
    juce::int64 framesDelivered = 0;
    bool exactLength = false, readError = false;
    int damagedPackets = 0, decodedPackets = 0;

    bool openDecoder();
    bool decodeMore();
    void skipFrames (juce::int64 count);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibavAudioFormatReader)
};
} // namespace KavoAudio
