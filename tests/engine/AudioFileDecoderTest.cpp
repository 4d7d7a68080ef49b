/*
 * Writes short audio files into a temporary folder, hands them to the decoder and compares the
 * result with the samples that went in. One table of cases covers files that must decode, judged
 * sample by sample where nothing may change and by pitch, level and length elsewhere. A second
 * table covers files that must be refused with a null result. Single tests then take up a named
 * pipe, FLAC lengths around block borders and stopping a decode early. The last one reads
 * compressed files in ranges through a JUCE format manager.
 */
#include "engine/AudioFileDecoder.h"

#include "engine/EncodedAudio.h"
#include "engine/LibavAudioFormat.h"
#include "engine/LibavAudioFormatReader.h"
#include "engine/SyntheticAudio.h"
#include "support/TestEnvironment.h"
#include "support/WatchedNamedPipe.h"

#include <gtest/gtest.h>

using KavoAudio::AudioFileDecoder;
using KavoAudio::DecodedAudio;

namespace
{
// The rate every decode here asks for. Files written at this same rate need no resampling, which
// is what allows exact comparison of their samples.
constexpr double playbackRate = 48000.0;

// Picks the writer by extension. hasFileExtension ignores case, so "TONE.MP3" also goes to the
// encoder. `bits` counts only for the PCM writer and `lossless` only for the encoded one.
bool writeFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, int bits = 16,
                bool lossless = false)
{
    if (file.hasFileExtension ("mp3") || file.hasFileExtension ("m4a"))
        return mvtest::writeEncodedFile (file, audio, rate, lossless);
    return mvtest::writePcmFile (file, audio, rate, bits);
}

// Copies all decoded frames into a plain buffer so the measuring helpers can use them. The frame
// count is narrowed to int, which is ample for clips of a few seconds.
juce::AudioBuffer<float> toBuffer (const DecodedAudio& audio)
{
    juce::AudioBuffer<float> buffer (audio.getNumChannels(), (int)audio.getNumFrames());
    audio.read (0, buffer.getNumSamples(), buffer.getArrayOfWritePointers());
    return buffer;
}

/** The steady middle of a decoded tone, away from codec priming and fades. */
double middleFrequency (const juce::AudioBuffer<float>& audio, int channel, double rate)
{
    // A tenth of a second is dropped at both ends: at 48000 Hz that is 4800 frames each, leaving
    // 38400 of a one-second tone. Audio shorter than 0.2 s would leave nothing to measure.
    const int skip = (int)(0.1 * rate);
    return mvtest::measureFrequency (audio.getReadPointer (channel, skip), audio.getNumSamples() - 2 * skip, rate);
}

// One row of the table of decodable files. The extension in `fileName` selects the writer, and the
// upper-case names check that the decoder ignores case as well.
struct FormatCase
{
    const char* name;
    const char* fileName;
    int channels;
    // Also sets the length: the test writes this many frames, so the clip lasts one second at any
    // rate.
    double fileRate;
    int bits;
    bool lossless; // decoded samples equal the written ones
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo (const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecodesEveryFormat : public testing::TestWithParam<FormatCase>
{
};
} // namespace

TEST_P (DecodesEveryFormat, AtThePlaybackRate)
{
    const auto& c = GetParam();
    mvtest::TempFolder temp;
    const auto file = temp / c.fileName;
    const int frames = (int)c.fileRate; // one second
    // A tone in every channel, a different one per channel so a swap shows.
    auto source = mvtest::makeAudio (c.channels, frames,
                                     [&] (int ch, int i) {
                                         // Channel 0 gets 440 Hz, channel 1 550 Hz, channel 2 660
                                         // Hz and channel 3 770 Hz, all with a peak of 0.5, well
                                         // clear of clipping.
                                         return 0.5f * (float)std::sin (juce::MathConstants<double>::twoPi *
                                                                        (440.0 + 110.0 * ch) * i / c.fileRate);
                                     });
    // Only an m4a file has a choice between a lossless and a lossy encoding, so the flag is passed
    // on for that extension alone.
    ASSERT_TRUE (writeFile (file, source, c.fileRate, c.bits, c.lossless && file.hasFileExtension ("m4a")));

    auto decoded = AudioFileDecoder::decode (file, playbackRate);
    ASSERT_NE (decoded, nullptr);
    // Files with more than two channels keep the first two: the four-channel case expects 2, a
    // mono file stays at 1.
    EXPECT_EQ (decoded->getNumChannels(), std::min (c.channels, 2));
    EXPECT_EQ (decoded->getSampleRate(), playbackRate);
    EXPECT_EQ (decoded->sourceSampleRate, c.fileRate);
    // The length scales with the rates: 44100 source frames at 44100 Hz become 48000, and 96000 at
    // 96000 Hz also become 48000. Two frames of slack allow for rounding at the ends.
    EXPECT_NEAR ((double)decoded->getNumFrames(), decoded->sourceFrames * playbackRate / c.fileRate, 2.0);
    auto audio = toBuffer (*decoded);

    // Rows marked lossless must have a file rate equal to playbackRate. After resampling, frame i
    // of the result would no longer be frame i of the source and the exact comparison would fail.
    if (c.lossless)
    {
        // Exactly what a PCM reader gets from the same samples.
        const auto reference =
            file.hasFileExtension ("m4a")
                ? mvtest::makeAudio (c.channels, frames,
                                     [&] (int ch, int i)
                                     { return (float)std::lround (source.getSample (ch, i) * 32768.0f) / 32768.0f; })
                : mvtest::readWithJuce (file);
        // Must hold before the loops, which index both buffers up to `frames`. The reference may
        // have more channels than the result, as with four channels cut to two, so the loop runs
        // over the decoded ones.
        ASSERT_EQ (decoded->sourceFrames, frames);
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < frames; ++i)
                ASSERT_EQ (audio.getSample (ch, i), reference.getSample (ch, i)) << "channel " << ch << " frame " << i;
        return;
    }

    // Lossy codecs work in fixed-size frames and may pad the start and end, so the source length
    // is only held to within 4096 frames.
    EXPECT_NEAR ((double)decoded->sourceFrames, frames, 4096.0);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        // A tenth of a cent is about 0.025 Hz at 440 Hz, so even a slight error in the resampling
        // ratio shows. Swapped channels would be off by some 386 cents.
        EXPECT_NEAR (mvtest::centsBetween (440.0 + 110.0 * ch, middleFrequency (audio, ch, playbackRate)), 0.0, 0.1);
        // A sine with a peak of 0.5 has an RMS level of 0.5 / sqrt (2), about 0.354. It is
        // measured over the middle 0.8 s, frames 4800 to 43200.
        EXPECT_NEAR (audio.getRMSLevel (ch, (int)(0.1 * playbackRate), (int)(0.8 * playbackRate)),
                     0.5 / std::sqrt (2.0), 0.02);
    }
}

// The name of each row becomes part of the test's name, so it has to be unique and made of letters
// and digits. File names may repeat, since each case works in a folder of its own.
INSTANTIATE_TEST_SUITE_P (AudioFileDecoder, DecodesEveryFormat,
                          testing::Values (FormatCase{ "wav16mono", "tone.wav", 1, 48000.0, 16, true },
                                           FormatCase{ "wav24stereo", "tone.wav", 2, 48000.0, 24, true },
                                           FormatCase{ "wavFourChannelsKeepsTwo", "tone.wav", 4, 48000.0, 16, true },
                                           FormatCase{ "aifStereo", "tone.aif", 2, 48000.0, 16, true },
                                           FormatCase{ "aiff44k", "tone.aiff", 2, 44100.0, 16, false },
                                           FormatCase{ "flacStereo", "tone.flac", 2, 48000.0, 16, true },
                                           FormatCase{ "flac24bit44k", "TONE.FLAC", 1, 44100.0, 24, false },
                                           FormatCase{ "wav96k", "tone.wav", 1, 96000.0, 24, false },
                                           FormatCase{ "m4aAlac", "tone.m4a", 1, 48000.0, 16, true },
                                           FormatCase{ "m4aAac44k", "tone.m4a", 2, 44100.0, 16, false },
                                           FormatCase{ "mp3Stereo44k", "tone.mp3", 2, 44100.0, 16, false },
                                           FormatCase{ "mp3Mono48k", "TONE.MP3", 1, 48000.0, 16, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
// The fixed seed gives the same noise in every run, so a refusal that fails can be repeated.
juce::MemoryBlock randomBytes (int size, juce::int64 seed)
{
    juce::Random random (seed);
    juce::MemoryBlock bytes ((size_t)size);
    random.fillBitsRandomly (bytes.getData(), bytes.getSize());
    return bytes;
}

/** A valid file of the given name, cut to the given share of its size. */
bool writeCut (const juce::File& file, double share)
{
    // Two seconds of stereo, long enough that a cut file still holds a good deal of audio at a
    // share of 0.5 or 0.6, while 0.01 or less leaves little beyond the header.
    if (!writeFile (file, mvtest::makeTone (2, 96000, 48000.0, 440.0), 48000.0))
        return false;
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // Shrinking keeps the leading bytes, so the header survives and still describes the full
    // length.
    bytes.setSize ((size_t)(bytes.getSize() * share));
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

// One row of the table of refused files. `make` receives the path to be decoded and puts the
// unsuitable content there.
struct RefusalCase
{
    const char* name;
    const char* fileName;
    std::function<bool (const juce::File&)> make; // false: leave no file
};

void PrintTo (const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusesFiles : public testing::TestWithParam<RefusalCase>
{
};
} // namespace

TEST_P (RefusesFiles, ItCannotPlayWhole)
{
    mvtest::TempFolder temp;
    const auto file = temp / GetParam().fileName;
    GetParam().make (file);
    // A refusal is a null result, not an exception or a shortened clip. A file cut at 60 percent
    // therefore has to give nothing rather than its first part.
    EXPECT_EQ (AudioFileDecoder::decode (file, playbackRate), nullptr);
}

// The rows cover absent and empty files, noise under a supported extension, valid files cut short,
// and valid files under another format's extension.
INSTANTIATE_TEST_SUITE_P (
    AudioFileDecoder, RefusesFiles,
    testing::Values (
        RefusalCase{ "missing", "none.wav", [] (const juce::File&) { return false; } },
        RefusalCase{ "unsupportedExtension", "tone.ogg",
                     [] (const juce::File& f)
                     {
                         // Written as a WAV and then renamed, so the content is a whole, readable
                         // file and only the extension can be the reason for refusing it.
                         return mvtest::writePcmFile (f.withFileExtension ("wav"),
                                                      mvtest::makeTone (1, 4800, 48000.0, 440.0), 48000.0) &&
                                f.withFileExtension ("wav").moveFileTo (f);
                     } },
        RefusalCase{ "emptyWav", "empty.wav", [] (const juce::File& f) { return f.create().wasOk(); } },
        RefusalCase{ "emptyM4a", "empty.m4a", [] (const juce::File& f) { return f.create().wasOk(); } },
        RefusalCase{ "noiseWav", "noise.wav",
                     [] (const juce::File& f) { return f.replaceWithData (randomBytes (4096, 1).getData(), 4096); } },
        RefusalCase{ "noiseMp3", "noise.mp3",
                     [] (const juce::File& f) { return f.replaceWithData (randomBytes (65536, 2).getData(), 65536); } },
        RefusalCase{ "noiseM4a", "noise.m4a",
                     [] (const juce::File& f) { return f.replaceWithData (randomBytes (65536, 3).getData(), 65536); } },
        RefusalCase{ "truncatedWav", "cut.wav", [] (const juce::File& f) { return writeCut (f, 0.6); } },
        RefusalCase{ "headerOnlyAiff", "cut.aiff", [] (const juce::File& f) { return writeCut (f, 0.001); } },
        RefusalCase{ "truncatedM4a", "cut.m4a", [] (const juce::File& f) { return writeCut (f, 0.6); } },
        RefusalCase{ "truncatedMp3", "cut.mp3", [] (const juce::File& f) { return writeCut (f, 0.5); } },
        RefusalCase{ "truncatedFlac", "cut.flac", [] (const juce::File& f) { return writeCut (f, 0.6); } },
        RefusalCase{ "headerOnlyFlac", "cut.flac", [] (const juce::File& f) { return writeCut (f, 0.01); } },
        RefusalCase{ "wavNamedFlac", "wave.flac",
                     [] (const juce::File& f)
                     {
                         // Here the extension is a supported one but the content belongs to
                         // another format, so the name alone must not decide.
                         return mvtest::writePcmFile (f.withFileExtension ("wav"),
                                                      mvtest::makeTone (1, 4800, 48000.0, 440.0), 48000.0) &&
                                f.withFileExtension ("wav").moveFileTo (f);
                     } },
        // Only the MP3 and MPEG-4 demuxers may read what claims to be compressed.
        RefusalCase{ "wavNamedM4a", "wave.m4a",
                     [] (const juce::File& f)
                     {
                         return mvtest::writePcmFile (f.withFileExtension ("wav"),
                                                      mvtest::makeTone (1, 4800, 48000.0, 440.0), 48000.0) &&
                                f.withFileExtension ("wav").moveFileTo (f);
                     } }),
    [] (const auto& info) { return std::string (info.param.name); });

// A named pipe in the recordings folder is no recording: opening it would wait for
// a writer for ever.
TEST (AudioFileDecoder, RefusesANamedPipeWithoutOpeningIt)
{
    mvtest::TempFolder temp;
    // The pipe carries a supported extension, so a check of the name would let it through. Only
    // its file type tells it from a recording.
    const mvtest::WatchedNamedPipe pipe (temp / "take.wav");
    ASSERT_TRUE (pipe.isValid());
    std::unique_ptr<DecodedAudio> decoded;
    // Starts as true so that the final check fails unless canDecode really ran and said no.
    bool playable = true;
    // Both calls run under a time limit, so a decoder that blocks on the pipe gives a failed
    // expectation.
    EXPECT_TRUE (pipe.finishesWithin (3000,
                                      [&]
                                      {
                                          decoded = AudioFileDecoder::decode (pipe.get(), playbackRate);
                                          playable = AudioFileDecoder::canDecode (pipe.get());
                                      }));
    EXPECT_EQ (decoded, nullptr);
    EXPECT_FALSE (playable);
}

TEST (AudioFileDecoder, WholeFlacFilesOfEveryLengthAndBlockingDecode)
{
    // A whole file is told from a cut one by whether the reader asks about the
    // stream's end: lengths around the encoder's blocks and the decode blocks.
    mvtest::TempFolder temp;
    // 4096 and 16384 are tried exactly, one below and one above. 32768 is two blocks of 16384,
    // 65537 is four and one frame more, 48000 is a multiple of neither, and 1 is the shortest file
    // possible.
    for (const int frames : { 1, 4095, 4096, 4097, 16383, 16384, 16385, 32768, 48000, 65537 })
        for (const int channels : { 1, 2 })
        {
            const auto file = temp / "take.flac";
            ASSERT_TRUE (writeFile (file, mvtest::makeTone (channels, frames, playbackRate, 440.0), playbackRate));
            const auto decoded = AudioFileDecoder::decode (file, playbackRate);
            ASSERT_NE (decoded, nullptr) << frames << " frames, " << channels << " channels";
            // The exact count matters: a decoder that dropped or padded the last partial block
            // would still return audio.
            EXPECT_EQ (decoded->sourceFrames, frames) << frames << " frames, " << channels << " channels";
        }
}

TEST (AudioFileDecoder, StopsWhenAskedTo)
{
    mvtest::TempFolder temp;
    const auto file = temp / "long.wav";
    // Five seconds, 240000 frames, so the decoder has enough work to ask more than twice whether
    // to stop.
    ASSERT_TRUE (mvtest::writePcmFile (file, mvtest::makeTone (2, 48000 * 5, 48000.0, 440.0), 48000.0));

    int polls = 0;
    // The callback answers no, no, then yes. The decode has to give up its partial result and
    // return null.
    EXPECT_EQ (AudioFileDecoder::decode (file, playbackRate, [&] { return ++polls > 2; }), nullptr);
    // Exactly three polls: the answer yes is acted on at once, without asking again.
    EXPECT_EQ (polls, 3);
}

TEST (LibavAudioFormat, ReadsAnyRangeExactlyThroughAFormatManager)
{
    // The thumbnails and the trimming read compressed files in ranges, forwards and back.
    mvtest::TempFolder temp;
    for (const auto* name : { "ramp.m4a", "ramp.mp3" })
    {
        const auto file = temp / name;
        // The m4a is written lossless and the mp3 lossy. Both can be compared exactly, because the
        // reference is the reader's own output and not the source tone.
        ASSERT_TRUE (mvtest::writeEncodedFile (file, mvtest::makeTone (2, 48000, 48000.0, 330.0), 48000.0,
                                               file.hasFileExtension ("m4a")));

        juce::AudioFormatManager formats;
        // The format manager takes ownership of the format, so it is not deleted here.
        formats.registerFormat (new KavoAudio::LibavAudioFormat(), false);
        std::unique_ptr<juce::AudioFormatReader> whole (formats.createReaderFor (file));
        ASSERT_NE (whole, nullptr) << name;
        EXPECT_EQ (whole->numChannels, 2u);
        EXPECT_EQ (whole->sampleRate, 48000.0);

        // Taken from the reader and not assumed to be 48000, since an encoded file may report
        // padding too.
        const int length = (int)whole->lengthInSamples;
        juce::AudioBuffer<float> inOrder (2, length);
        ASSERT_TRUE (whole->read (&inOrder, 0, length, 0, true, true));

        // The full read has left the reader at the end, so these go back to 30000, back to 1000,
        // forward to 29999, back to 0 and forward to the last 100 frames.
        for (const int start : { 30000, 1000, 29999, 0, length - 100 })
        {
            juce::AudioBuffer<float> part (2, 100);
            // An MP3 frame depends on data from the frames before it, so a seek has to rebuild
            // that state for these samples to match the ones read in order.
            ASSERT_TRUE (whole->read (&part, 0, 100, start, true, true));
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 100; ++i)
                    ASSERT_EQ (part.getSample (ch, i), inOrder.getSample (ch, start + i)) << name << " at " << start;
        }
    }
}
