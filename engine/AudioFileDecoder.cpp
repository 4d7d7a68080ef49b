#include "engine/AudioFileDecoder.h"

#include "engine/LibavAudioFormat.h"
#include "engine/LibavAudioFormatReader.h"
#include "model/OutsideFile.h"

extern "C"
{
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <array>
#include <vector>

namespace KavoAudio
{
namespace
{
constexpr int decodeBlockFrames = 16384;
constexpr int maxPlaybackChannels = 2;
constexpr double minimumSampleRate = 8000.0, maximumSampleRate = 384000.0;

constexpr std::array<const char*, 6> supportedExtensions{ ".wav", ".aif", ".aiff", ".flac", ".mp3", ".m4a" };

/** Forwards a file stream and notes, once armed, when a read comes back short
    or the reader asks whether the stream has ended while it has: JUCE's PCM
    and FLAC readers fill what a truncated file lacks with silence without
    saying so. libFLAC asks before each refill; a whole file's last frame is
    already buffered by then, so only a file that ends too early is asked
    about at its end. */
class ShortReadDetectingStream : public juce::InputStream
{
public:
    explicit ShortReadDetectingStream (std::unique_ptr<juce::InputStream> sourceStream)
        : source (std::move (sourceStream))
    {
    }

    bool armed = false, shortRead = false, endAsked = false;

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override
    {
        const bool exhausted = source->isExhausted();
        if (armed && exhausted)
            endAsked = true;
        return exhausted;
    }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override { return source->setPosition (position); }

    int read (void* dest, int numBytes) override
    {
        const int got = source->read (dest, numBytes);
        if (armed && got < numBytes)
            shortRead = true;
        return got;
    }

private:
    std::unique_ptr<juce::InputStream> source;
};

/** Sample-rate conversion of planar float blocks through libswresample (with
    the SoX resampler where the library has it). */
class Resampler
{
public:
    Resampler (int numChannels, double fromRate, double toRate)
        : channels (numChannels)
    {
        AVChannelLayout layout;
        av_channel_layout_default (&layout, numChannels);
        for (const bool useSoxr : { true, false })
        {
            if (swr_alloc_set_opts2 (&context, &layout, AV_SAMPLE_FMT_FLTP, (int)toRate, &layout, AV_SAMPLE_FMT_FLTP,
                                     (int)fromRate, 0, nullptr) < 0)
                break;
            if (useSoxr)
            {
                av_opt_set_int (context, "resampler", SWR_ENGINE_SOXR, 0);
                av_opt_set_int (context, "precision", 28, 0); // bits: the library's very-high-quality setting
            }
            else
            {
                av_opt_set_int (context, "filter_size", 64, 0);
            }
            if (swr_init (context) >= 0)
                break;
            swr_free (&context);
        }
        av_channel_layout_uninit (&layout);
    }

    ~Resampler() { swr_free (&context); }

    bool isReady() const noexcept { return context != nullptr; }

    /** Converts count input frames (null input: drains what the filter holds)
        and appends the result to the audio. */
    bool convert (const float* const* input, int count, DecodedAudio& target)
    {
        const int capacity = swr_get_out_samples (context, count) + 64;
        if (capacity <= 0)
            return capacity == 0;
        output.resize ((size_t)channels);
        for (auto& channel : output)
            channel.resize ((size_t)capacity);

        std::array<uint8_t*, maxPlaybackChannels> outPlanes{};
        std::array<const uint8_t*, maxPlaybackChannels> inPlanes{};
        for (int ch = 0; ch < channels; ++ch)
        {
            outPlanes[(size_t)ch] = reinterpret_cast<uint8_t*> (output[(size_t)ch].data());
            if (input != nullptr)
                inPlanes[(size_t)ch] = reinterpret_cast<const uint8_t*> (input[ch]);
        }

        const int got = swr_convert (context, outPlanes.data(), capacity, input != nullptr ? inPlanes.data() : nullptr,
                                     input != nullptr ? count : 0);
        if (got < 0)
            return false;

        std::array<const float*, maxPlaybackChannels> planes{};
        for (int ch = 0; ch < channels; ++ch)
            planes[(size_t)ch] = output[(size_t)ch].data();
        target.append (planes.data(), got);
        return true;
    }

    bool drain (DecodedAudio& target)
    {
        for (;;)
        {
            const auto before = target.getNumFrames();
            if (!convert (nullptr, 0, target))
                return false;
            if (target.getNumFrames() == before)
                return true;
        }
    }

private:
    SwrContext* context = nullptr;
    int channels;
    std::vector<std::vector<float>> output;
};

std::unique_ptr<juce::AudioFormat> formatFor (const juce::String& extension)
{
    if (extension == ".wav")
        return std::make_unique<juce::WavAudioFormat>();
    if (extension == ".aif" || extension == ".aiff")
        return std::make_unique<juce::AiffAudioFormat>();
    if (extension == ".flac")
        return std::make_unique<juce::FlacAudioFormat>();
    return std::make_unique<LibavAudioFormat>();
}

/** Whether a compressed stream decoded far enough: its declared length, where
    the container states it exactly, less what priming and padding of the
    codec can account for (a few thousand frames), and only a small share of
    damaged packets. */
bool compressedStreamIsWhole (const LibavAudioFormatReader& reader, juce::int64 decodedFrames)
{
    if (decodedFrames == 0 || reader.stoppedOnError())
        return false;
    if (reader.getDamagedPacketCount() * 20 > reader.getDecodedPacketCount())
        return false;
    const juce::int64 tolerance = 8192 + reader.lengthInSamples / 1000;
    return !reader.declaresExactLength() || decodedFrames + tolerance >= reader.lengthInSamples;
}
} // namespace

bool AudioFileDecoder::hasSupportedExtension (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();
    return std::find (supportedExtensions.begin(), supportedExtensions.end(), extension) != supportedExtensions.end();
}

std::unique_ptr<DecodedAudio> AudioFileDecoder::decode (const juce::File& file, double playbackRate,
                                                        const std::function<bool()>& shouldStop)
{
    if (playbackRate < minimumSampleRate || playbackRate > maximumSampleRate)
        return {};
    return run (file, playbackRate, shouldStop, true);
}

bool AudioFileDecoder::canDecode (const juce::File& file, const std::function<bool()>& shouldStop)
{
    return run (file, 0.0, shouldStop, false) != nullptr;
}

std::unique_ptr<DecodedAudio> AudioFileDecoder::run (const juce::File& file, double playbackRate,
                                                     const std::function<bool()>& shouldStop, bool keepSamples)
{
    // A named pipe or a device would hold the decoding thread for ever on the open.
    if (!hasSupportedExtension (file) || !OutsideFile::isRegular (file))
        return {};

    auto fileStream = std::make_unique<juce::FileInputStream> (file);
    if (!fileStream->openedOk())
        return {};

    const auto extension = file.getFileExtension().toLowerCase();
    const bool compressed = extension == ".mp3" || extension == ".m4a";
    const bool flac = extension == ".flac";
    auto format = formatFor (extension);

    ShortReadDetectingStream* detector = nullptr;
    juce::InputStream* stream = fileStream.release();
    if (!compressed)
        stream = detector = new ShortReadDetectingStream (std::unique_ptr<juce::InputStream> (stream));

    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream, true));
    if (reader == nullptr || reader->numChannels < 1 || reader->sampleRate < minimumSampleRate ||
        reader->sampleRate > maximumSampleRate || reader->lengthInSamples < 0)
        return {};

    if (playbackRate == 0.0)
        playbackRate = reader->sampleRate;
    const int channels = juce::jmin ((int)reader->numChannels, maxPlaybackChannels);
    const double ratio = playbackRate / reader->sampleRate;
    auto fitsInMemory = [&] (juce::int64 sourceFrames)
    { return (double)sourceFrames * ratio * channels * (double)sizeof (float) <= (double)maxDecodedBytes; };

    if (!fitsInMemory (reader->lengthInSamples))
        return {};
    if (!compressed && !flac &&
        (juce::int64)reader->numChannels * reader->bitsPerSample / 8 * reader->lengthInSamples > file.getSize())
        return {}; // the header promises more audio than the file holds

    auto audio = std::make_unique<DecodedAudio> (channels, playbackRate);
    audio->sourceSampleRate = reader->sampleRate;

    std::unique_ptr<Resampler> resampler;
    if (keepSamples && reader->sampleRate != playbackRate)
    {
        resampler = std::make_unique<Resampler> (channels, reader->sampleRate, playbackRate);
        if (!resampler->isReady())
            return {};
    }

    juce::AudioBuffer<float> block ((int)reader->numChannels, decodeBlockFrames);
    auto* libavReader = dynamic_cast<LibavAudioFormatReader*> (reader.get());
    if (detector != nullptr)
        detector->armed = true;

    juce::int64 decoded = 0;
    for (;;)
    {
        if (shouldStop && shouldStop())
            return {};

        int got = 0;
        if (libavReader != nullptr)
        {
            got = libavReader->readNextBlock (block.getArrayOfWritePointers(), decodeBlockFrames);
        }
        else
        {
            got = (int)juce::jmin<juce::int64> (decodeBlockFrames, reader->lengthInSamples - decoded);
            if (got > 0 && !reader->read (block.getArrayOfWritePointers(), (int)reader->numChannels, decoded, got))
                return {};
        }
        if (got <= 0)
            break;

        decoded += got;
        if (!fitsInMemory (decoded))
            return {};
        if (!keepSamples)
            continue;
        if (resampler == nullptr)
            audio->append (block.getArrayOfReadPointers(), got);
        else if (!resampler->convert (block.getArrayOfReadPointers(), got, *audio))
            return {};
    }

    if (resampler != nullptr && !resampler->drain (*audio))
        return {};
    // libFLAC reads ahead in blocks that end short at the end of a whole file too.
    if (detector != nullptr && (flac ? detector->endAsked : detector->shortRead))
        return {};
    if (libavReader != nullptr && !compressedStreamIsWhole (*libavReader, decoded))
        return {};

    audio->sourceFrames = decoded;
    return audio;
}
} // namespace KavoAudio
