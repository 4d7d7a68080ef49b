/*
 * Encodes a float buffer to a compressed file through libav, for tests that need real MP3, AAC or
 * ALAC input. writeEncodedFile sets up encoder, stream and container, then feeds the audio frame
 * by frame, and Encoding::writePackets moves finished packets into the container after each one.
 * The order is fixed: open the encoder, describe the stream, write the header, send frames, flush,
 * write the trailer, close. Encoding owns the libav objects, so every early return frees what was
 * made so far.
 */
#include "engine/EncodedAudio.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>

namespace mvtest
{
namespace
{
/** The libav objects of one encoding, freed together. */
struct Encoding
{
    AVFormatContext* output = nullptr;
    AVCodecContext* context = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();

    // The free calls accept null, so a half-built encoding is fine. The file must be closed before
    // avformat_free_context, which frees the struct holding pb but does not close it. stream needs
    // no call because output owns it.
    ~Encoding()
    {
        av_packet_free (&packet);
        av_frame_free (&frame);
        avcodec_free_context (&context);
        if (output != nullptr && output->pb != nullptr)
            avio_closep (&output->pb);
        avformat_free_context (output);
    }

    // Drains the encoder, which may return no packet or several for one frame. The loop normally
    // ends when the encoder wants more input or, after the flush, has reached its end.
    bool writePackets()
    {
        while (avcodec_receive_packet (context, packet) == 0)
        {
            // The muxer may have changed the stream's time base while writing the header, so
            // timestamps counted in samples have to be converted.
            av_packet_rescale_ts (packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame (output, packet) < 0)
                return false;
        }
        return true;
    }
};
} // namespace

bool writeEncodedFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, bool lossless)
{
    // The extension decides first: "mp3" gives MP3 even with lossless set, and any other name gets
    // the "ipod" (M4A) container with ALAC or AAC.
    const bool mp3 = file.hasFileExtension ("mp3");
    const AVCodec* codec = avcodec_find_encoder (mp3 ? AV_CODEC_ID_MP3 : lossless ? AV_CODEC_ID_ALAC : AV_CODEC_ID_AAC);
    const auto path = file.getFullPathName().toStdString();

    Encoding e;
    if (codec == nullptr || avformat_alloc_output_context2 (&e.output, nullptr, mp3 ? "mp3" : "ipod", path.c_str()) < 0)
        return false;

    const int channels = audio.getNumChannels();
    e.context = avcodec_alloc_context3 (codec);
    // Both formats are planar, which is why the copy loop below finds each channel in its own
    // data[ch].
    e.context->sample_fmt = lossless ? AV_SAMPLE_FMT_S16P : AV_SAMPLE_FMT_FLTP;
    e.context->sample_rate = (int)sampleRate;
    av_channel_layout_default (&e.context->ch_layout, channels);
    e.context->bit_rate = lossless ? 0 : 128000;
    e.context->time_base = { 1, (int)sampleRate };
    // Such containers keep the codec's setup data in the file header, not in the packets. The flag
    // takes effect only if set before avcodec_open2, and the parameters are copied after it so
    // that they include that data.
    if ((e.output->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        e.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2 (e.context, codec, nullptr) < 0 ||
        (e.stream = avformat_new_stream (e.output, nullptr)) == nullptr ||
        avcodec_parameters_from_context (e.stream->codecpar, e.context) < 0)
        return false;
    e.stream->time_base = e.context->time_base;
    if (avio_open (&e.output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header (e.output, nullptr) < 0)
        return false;

    // A frame_size of 0 means that the encoder takes any length. With 1024, for example, 5000
    // samples become four full frames and a last one of 904; only the last may be short.
    const int frameSize = e.context->frame_size > 0 ? e.context->frame_size : 4096;
    for (int start = 0; start < audio.getNumSamples(); start += frameSize)
    {
        const int count = std::min (frameSize, audio.getNumSamples() - start);
        // av_frame_unref below clears these fields on each pass, and av_frame_get_buffer needs
        // them to size the new buffer.
        e.frame->nb_samples = count;
        e.frame->format = e.context->sample_fmt;
        e.frame->sample_rate = e.context->sample_rate;
        av_channel_layout_copy (&e.frame->ch_layout, &e.context->ch_layout);
        if (av_frame_get_buffer (e.frame, 0) < 0)
            return false;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < count; ++i)
            {
                const float x = audio.getSample (ch, start + i);
                // Scaling 1.0 gives 32768, one more than int16_t holds, so it is limited to 32767;
                // 0.5 becomes 16384.
                if (lossless)
                    reinterpret_cast<int16_t*> (e.frame->data[ch])[i] =
                        (int16_t)juce::jlimit (-32768, 32767, (int)std::lround (x * 32768.0f));
                else
                    reinterpret_cast<float*> (e.frame->data[ch])[i] = x;
            }
        // The time base is one sample, so the start index is the timestamp.
        e.frame->pts = start;
        const bool sent = avcodec_send_frame (e.context, e.frame) >= 0;
        av_frame_unref (e.frame);
        if (!sent || !e.writePackets())
            return false;
    }
    // A null frame tells the encoder that the input is over, so it gives up the packets it still
    // holds. These must be written before the trailer.
    avcodec_send_frame (e.context, nullptr);
    const bool finished = e.writePackets() && av_write_trailer (e.output) >= 0;
    // Closing flushes buffered bytes, so getSize sees the finished file. It also sets pb to null,
    // which keeps the destructor from closing it again.
    avio_closep (&e.output->pb);
    return finished && file.getSize() > 0;
}
} // namespace mvtest
