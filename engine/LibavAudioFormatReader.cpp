/*
 * Decodes MP3, AAC and ALAC audio through libav and serves it as float samples by position.
 * openDecoder() builds the libav chain on top of the JUCE stream, decodeMore() turns packets into
 * samples queued per channel, and readNextBlock() drains that queue. Decoding only runs forwards,
 * and framesDelivered records how far it has come. readSamples() therefore reaches a later
 * position by decoding and discarding, and an earlier one by reopening from the start. A null
 * decoder means that opening failed.
 */
#include "engine/LibavAudioFormatReader.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <mutex>
#include <vector>

namespace KavoAudio
{
namespace
{
constexpr int ioBufferBytes = 32768;
constexpr int maxChannels = 8;
constexpr double minimumSampleRate = 8000.0, maximumSampleRate = 384000.0;
// No MP3, AAC or ALAC frame comes anywhere near this; a larger one is damage.
constexpr int maxFrameSamples = 1 << 20;

int readFromStream (void* opaque, uint8_t* buffer, int size)
{
    const int got = static_cast<juce::InputStream*> (opaque)->read (buffer, size);
    // libav expects an explicit end-of-file code instead of 0. A negative result from the stream
    // is reported as the end as well.
    return got > 0 ? got : AVERROR_EOF;
}

int64_t seekInStream (void* opaque, int64_t offset, int whence)
{
    auto* stream = static_cast<juce::InputStream*> (opaque);
    const auto total = stream->getTotalLength();
    // The force flag may be combined with the other values and has to be removed before they are
    // compared.
    whence &= ~AVSEEK_FORCE;

    if (whence == AVSEEK_SIZE)
        return total >= 0 ? total : AVERROR (ENOSYS);

    // Stays -1 for an unknown mode, or for a seek from the end when the length is unknown, and is
    // then refused as invalid below. A target equal to the length is allowed.
    juce::int64 target = -1;
    if (whence == SEEK_SET)
        target = offset;
    else if (whence == SEEK_CUR)
        target = stream->getPosition() + offset;
    else if (whence == SEEK_END && total >= 0)
        target = total + offset;

    if (target < 0 || (total >= 0 && target > total))
        return AVERROR (EINVAL);
    return stream->setPosition (target) ? target : AVERROR (EIO);
}

bool isAllowedCodec (AVCodecID id) noexcept
{
    return id == AV_CODEC_ID_MP3 || id == AV_CODEC_ID_AAC || id == AV_CODEC_ID_ALAC;
}

/** One sample of an interleaved or planar libav buffer as a float. */
float sampleAt (const AVFrame& frame, int channel, int index, int frameChannels) noexcept
{
    const auto format = static_cast<AVSampleFormat> (frame.format);
    const bool planar = av_sample_fmt_is_planar (format) != 0;
    const uint8_t* plane = frame.extended_data[planar ? channel : 0];
    // Planar data has one plane per channel, indexed by frame; interleaved data has a single
    // plane, where frame 10 of channel 1 in stereo is element 21.
    const int at = planar ? index : index * frameChannels + channel;

    switch (av_get_packed_sample_fmt (format))
    {
    case AV_SAMPLE_FMT_FLT:
        return reinterpret_cast<const float*> (plane)[at];
    case AV_SAMPLE_FMT_DBL:
        return (float)reinterpret_cast<const double*> (plane)[at];
    case AV_SAMPLE_FMT_S16:
        return (float)reinterpret_cast<const int16_t*> (plane)[at] * (1.0f / 32768.0f);
    case AV_SAMPLE_FMT_S32:
        return (float)((double)reinterpret_cast<const int32_t*> (plane)[at] / 2147483648.0);
    case AV_SAMPLE_FMT_U8:
        // Unsigned 8-bit samples are centred on 128: 0 gives -1.0 and 255 about 0.992.
        return ((float)plane[at] - 128.0f) * (1.0f / 128.0f);
    default:
        return 0.0f;
    }
}

bool isConvertible (int format) noexcept
{
    // Must accept the same formats as sampleAt(), which returns silence for others. Planar formats
    // are mapped to their packed form first, so each case covers both layouts.
    switch (av_get_packed_sample_fmt (static_cast<AVSampleFormat> (format)))
    {
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_U8:
        return true;
    default:
        return false;
    }
}
} // namespace

struct LibavAudioFormatReader::Decoder
{
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int streamIndex = -1;
    bool flushSent = false, finished = false;

    // Decoded samples not yet handed out, one vector per channel.
    std::vector<std::vector<float>> pending;
    // One start and one count serve all channels, so their vectors must be consumed and extended
    // together.
    size_t pendingStart = 0, pendingCount = 0;

    ~Decoder()
    {
        // The libav free functions accept null pointers, so a partly built decoder can be
        // destroyed too. Closing the format leaves custom I/O to its owner, which is why that goes
        // last. The buffer is freed through the context because libav may have replaced the one
        // originally passed in.
        av_frame_free (&frame);
        av_packet_free (&packet);
        avcodec_free_context (&codec);
        avformat_close_input (&format);
        if (io != nullptr)
        {
            av_freep (&io->buffer);
            avio_context_free (&io);
        }
    }
};

LibavAudioFormatReader::LibavAudioFormatReader (juce::InputStream* source)
    : juce::AudioFormatReader (source, "MP3/MPEG-4 audio file")
{
    // libav reports damaged input on stderr; the program logs nothing.
    static std::once_flag quiet;
    std::call_once (quiet, [] { av_log_set_level (AV_LOG_QUIET); });

    bitsPerSample = 32;
    usesFloatingPointData = true;
    if (!openDecoder())
        decoder.reset();
}

LibavAudioFormatReader::~LibavAudioFormatReader() = default;

bool LibavAudioFormatReader::openDecoder()
{
    // The new decoder is built in a local and moved into the member only at the end, so each early
    // return frees what exists so far and leaves the member null.
    decoder.reset();
    framesDelivered = 0;
    if (input == nullptr || !input->setPosition (0))
        return false;

    auto d = std::make_unique<Decoder>();
    auto* ioBuffer = static_cast<unsigned char*> (av_malloc (ioBufferBytes));
    if (ioBuffer == nullptr)
        return false;
    d->io = avio_alloc_context (ioBuffer, ioBufferBytes, 0, input, readFromStream, nullptr, seekInStream);
    if (d->io == nullptr)
    {
        // Without a context nothing owns the buffer yet, so it is freed by hand.
        av_free (ioBuffer);
        return false;
    }

    d->format = avformat_alloc_context();
    if (d->format == nullptr)
        return false;
    d->format->pb = d->io;
    d->format->flags |= AVFMT_FLAG_CUSTOM_IO;

    AVDictionary* options = nullptr;
    av_dict_set (&options, "format_whitelist", "mp3,mov", 0);
    av_dict_set (&options, "codec_whitelist", "mp3float,mp3,aac,aac_fixed,alac", 0);
    const int opened = avformat_open_input (&d->format, nullptr, nullptr, &options);
    // Frees the entries that opening did not consume. After a failed open libav has already freed
    // the format context and cleared the pointer, so the destructor finds null.
    av_dict_free (&options);
    if (opened < 0 || avformat_find_stream_info (d->format, nullptr) < 0)
        return false;

    const AVCodec* codecInfo = nullptr;
    d->streamIndex = av_find_best_stream (d->format, AVMEDIA_TYPE_AUDIO, -1, -1, &codecInfo, 0);
    if (d->streamIndex < 0 || codecInfo == nullptr || !isAllowedCodec (codecInfo->id))
        return false;

    // Other streams, such as embedded cover art, are marked so that the demuxer can drop their
    // packets.
    for (unsigned int i = 0; i < d->format->nb_streams; ++i)
        if ((int)i != d->streamIndex)
            d->format->streams[i]->discard = AVDISCARD_ALL;

    const AVStream* stream = d->format->streams[d->streamIndex];
    d->codec = avcodec_alloc_context3 (codecInfo);
    if (d->codec == nullptr || avcodec_parameters_to_context (d->codec, stream->codecpar) < 0)
        return false;
    // A single thread keeps the decoding on the calling thread.
    d->codec->thread_count = 1;
    if (avcodec_open2 (d->codec, codecInfo, nullptr) < 0)
        return false;

    const int channels = d->codec->ch_layout.nb_channels;
    const double rate = d->codec->sample_rate;
    if (channels < 1 || channels > maxChannels || rate < minimumSampleRate || rate > maximumSampleRate)
        return false;

    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    if (d->packet == nullptr || d->frame == nullptr)
        return false;
    d->pending.resize ((size_t)channels);

    sampleRate = rate;
    numChannels = (unsigned int)channels;
    lengthInSamples = 0;
    const AVRational perSample{ 1, d->codec->sample_rate };
    // The stream's own duration is preferred: 90000 units of 1/90000 s are one second, or 44100
    // samples at 44.1 kHz. The container's duration counts microseconds, so 2500000 gives 110250
    // samples. With neither, the length stays 0.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        lengthInSamples = av_rescale_q (stream->duration, stream->time_base, perSample);
    else if (d->format->duration != AV_NOPTS_VALUE && d->format->duration > 0)
        lengthInSamples = av_rescale (d->format->duration, d->codec->sample_rate, AV_TIME_BASE);
    // A duration estimated from the bit rate is only a guess, so the length isn't marked exact.
    exactLength = lengthInSamples > 0 && d->format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;

    decoder = std::move (d);
    return true;
}

// Appends one decoded frame to the queue and returns true, or returns false once the decoder is
// drained. Each turn first asks for a frame and feeds another packet only when none came out.
bool LibavAudioFormatReader::decodeMore()
{
    auto& d = *decoder;
    while (!d.finished)
    {
        const int received = avcodec_receive_frame (d.codec, d.frame);
        if (received == 0)
        {
            const int count = d.frame->nb_samples;
            const int frameChannels = d.frame->ch_layout.nb_channels;
            // An unusable frame is counted and skipped, so damage in one place doesn't end the
            // decoding.
            if (count <= 0 || count > maxFrameSamples || frameChannels < 1 || !isConvertible (d.frame->format))
            {
                ++damagedPackets;
                av_frame_unref (d.frame);
                continue;
            }

            for (size_t ch = 0; ch < d.pending.size(); ++ch)
            {
                auto& samples = d.pending[ch];
                // Samples already handed out are removed before the new ones are appended, which
                // limits the queue to the unread samples plus one frame.
                samples.erase (samples.begin(), samples.begin() + (std::ptrdiff_t)d.pendingStart);
                samples.resize (d.pendingCount + (size_t)count);
                // A frame with fewer channels than the opened stream repeats its last one: a mono
                // frame in a stereo file fills both sides. Surplus channels are ignored.
                const int source = std::min ((int)ch, frameChannels - 1);
                for (int i = 0; i < count; ++i)
                    samples[d.pendingCount + (size_t)i] = sampleAt (*d.frame, source, i, frameChannels);
            }
            // Reset only after the loop, because each channel's erase needs the old value.
            d.pendingStart = 0;
            d.pendingCount += (size_t)count;
            ++decodedPackets;
            av_frame_unref (d.frame);
            return true;
        }

        // Once the flush has been sent, a result without a frame ends the decoding, so an error
        // there can't keep the loop running.
        if (received == AVERROR_EOF || d.flushSent)
        {
            d.finished = true;
            break;
        }
        if (received != AVERROR (EAGAIN))
            ++damagedPackets;

        const int read = av_read_frame (d.format, d.packet);
        if (read < 0)
        {
            readError = read != AVERROR_EOF;
            // A null packet starts draining: the next turns collect the frames the codec still
            // holds, even when reading stopped on an error.
            avcodec_send_packet (d.codec, nullptr);
            d.flushSent = true;
            continue;
        }
        if (d.packet->stream_index == d.streamIndex)
        {
            const int sent = avcodec_send_packet (d.codec, d.packet);
            if (sent < 0 && sent != AVERROR (EAGAIN))
                ++damagedPackets;
        }
        av_packet_unref (d.packet);
    }
    return false;
}

// Returns fewer frames than asked for only when decoding has ended. dest needs an entry for each
// channel of the file; a null entry discards that channel while the others advance.
int LibavAudioFormatReader::readNextBlock (float* const* dest, int numFrames)
{
    if (decoder == nullptr)
        return 0;

    auto& d = *decoder;
    int done = 0;
    while (done < numFrames)
    {
        if (d.pendingCount == 0 && !decodeMore())
            break;

        // With frames of 1152 samples and 4096 requested, the loop takes 1152 three times and then
        // 640, leaving 512 queued for the next call.
        const auto take = std::min (d.pendingCount, (size_t)(numFrames - done));
        for (size_t ch = 0; ch < d.pending.size(); ++ch)
            if (dest[ch] != nullptr)
                std::copy_n (d.pending[ch].data() + d.pendingStart, take, dest[ch] + done);
        d.pendingStart += take;
        d.pendingCount -= take;
        done += (int)take;
    }
    framesDelivered += done;
    return done;
}

// Decodes into a throwaway buffer with a 4096-sample slice per channel, which keeps the position
// exact. Stops early if the audio ends first.
void LibavAudioFormatReader::skipFrames (juce::int64 count)
{
    constexpr int chunk = 4096;
    std::vector<float> scratch ((size_t)chunk * numChannels);
    std::vector<float*> channels;
    for (unsigned int ch = 0; ch < numChannels; ++ch)
        channels.push_back (scratch.data() + (size_t)ch * chunk);

    while (count > 0)
    {
        const int got = readNextBlock (channels.data(), (int)std::min<juce::int64> (count, chunk));
        if (got == 0)
            break;
        count -= got;
    }
}

bool LibavAudioFormatReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                          juce::int64 startSampleInFile, int numSamples)
{
    // Shortens numSamples to what lies before the known end and zeroes the rest, so the code below
    // deals with the remainder only.
    clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                       numSamples, lengthInSamples);
    if (numSamples <= 0)
        return true;

    auto clearFrom = [&] (int offset)
    {
        // Filling with integer 0 works for these buffers because a float 0.0 has all its bits
        // clear.
        for (int ch = 0; ch < numDestChannels; ++ch)
            if (destChannels[ch] != nullptr)
                std::fill_n (destChannels[ch] + startOffsetInDestBuffer + offset, numSamples - offset, 0);
    };

    // Going backwards restarts decoding, so what is read never depends on how the
    // decoder got there (a seek in an MP3 can only be approximate).
    if (decoder != nullptr && startSampleInFile < framesDelivered)
        openDecoder();
    // True when the file never opened, and also when the restart above failed.
    if (decoder == nullptr)
    {
        clearFrom (0);
        return false;
    }
    // With 5000 frames delivered, a request at 8000 discards 3000, while one at 3000 has restarted
    // from 0 and discards 3000 as well.
    if (startSampleInFile > framesDelivered)
        skipFrames (startSampleInFile - framesDelivered);

    // Sized by the file's channels, not the caller's, because readNextBlock() indexes each of
    // them; those the caller didn't supply stay null.
    std::vector<float*> channels ((size_t)numChannels, nullptr);
    for (int ch = 0; ch < std::min (numDestChannels, (int)numChannels); ++ch)
        if (destChannels[ch] != nullptr)
            channels[(size_t)ch] = reinterpret_cast<float*> (destChannels[ch] + startOffsetInDestBuffer);

    const int got = readNextBlock (channels.data(), numSamples);
    // Audio that ends before the stated length is completed with silence, and the call still
    // succeeds.
    if (got < numSamples)
        clearFrom (got);
    // Only the first got samples need clearing in the surplus channels, since clearFrom() has
    // already zeroed everything after them.
    for (int ch = (int)numChannels; ch < numDestChannels; ++ch)
        if (destChannels[ch] != nullptr)
            std::fill_n (destChannels[ch] + startOffsetInDestBuffer, got, 0);
    return true;
}
} // namespace KavoAudio
