/*
 * Writes small ESF files, reads them back and checks that samples survive bit for bit, do not lie
 * readable on disk, and are refused once damaged. writeEsf and openEsf carry audio from buffer to
 * file to reader, and both take the key, so a test can write with one and open with another. The
 * patch helpers overwrite a finished file at fixed byte offsets, which ties two of the tests to
 * the chunk layout. A null reader is how a refusal shows.
 */
#include "engine/ESFAudioFormat.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
/** Samples every bit depth stores exactly: multiples of 2^-15 fit 16, 24 and 32 bits. */
juce::AudioBuffer<float> makeSignal (int channels, int frames)
{
    juce::AudioBuffer<float> b (channels, frames);
    // The fixed seed gives the same samples on every run. nextInt (65536) - 32768 spans -32768 to
    // 32767, so values run from -1.0 to just below 1.0 and none clips at 16 bits.
    juce::Random random (42);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.setSample (c, i, (float)(random.nextInt (65536) - 32768) / 32768.0f);
    return b;
}

// Returns false when the format gives no writer for these settings or the samples cannot be
// written. The writer is destroyed on return and closes its stream, so callers can open or patch
// the file straight away.
bool writeEsf (const juce::File& file, const juce::AudioBuffer<float>& audio, int bits,
               const std::string& key = ESFAudioFormat::defaultKey, double rate = 44100.0)
{
    ESFAudioFormat format (key);
    // A JUCE output stream on an existing file starts at its end, so without this the new data
    // would be appended to the old.
    file.deleteFile();
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned int)audio.getNumChannels(), bits, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer owns the stream only once it exists. Releasing earlier would leak it when
    // createWriterFor returns null; keeping it here would delete it twice.
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// The stream is handed over for good: the true argument makes createReaderFor delete it when the
// file is refused, so the caller has only the reader to look after.
std::unique_ptr<juce::AudioFormatReader> openEsf (const juce::File& file,
                                                  const std::string& key = ESFAudioFormat::defaultKey)
{
    ESFAudioFormat format (key);
    return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (file.createInputStream().release(), true));
}

void truncateTo (const juce::File& file, juce::int64 size)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    file.replaceWithData (data.getData(), (size_t)juce::jmin<juce::int64> (size, (juce::int64)data.getSize()));
}

// Overwrites in place and keeps the file's length, so offset + size must lie within the present
// contents.
void patchBytes (const juce::File& file, juce::int64 offset, const void* bytes, size_t size)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    std::memcpy (static_cast<char*> (data.getData()) + offset, bytes, size);
    file.replaceWithData (data.getData(), data.getSize());
}

// RIFF number fields are little-endian: 22050 is 0x5622 and is stored as 22 56 00 00.
void putUint32 (const juce::File& file, juce::int64 offset, juce::uint32 value)
{
    juce::uint32 le = juce::ByteOrder::swapIfBigEndian (value);
    patchBytes (file, offset, &le, 4);
}
} // namespace

TEST (ESFAudioFormat, RoundTripIsBitExact)
{
    mvtest::TempFolder temp;
    struct Case
    {
        int channels, bits, frames;
        double rate;
    };
    // The shortest case, 777 frames, still has room for the partial read below, which ends at
    // frame 333 + 300 = 633.
    for (auto c : { Case{ 1, 16, 1001, 44100 }, Case{ 2, 24, 5000, 48000 }, Case{ 2, 32, 777, 96000 } })
    {
        SCOPED_TRACE (juce::String (c.channels) + " channels, " + juce::String (c.bits) + " bits");
        auto audio = makeSignal (c.channels, c.frames);
        auto file = temp / "round.esf";
        ASSERT_TRUE (writeEsf (file, audio, c.bits, ESFAudioFormat::defaultKey, c.rate));

        auto reader = openEsf (file);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->getFormatName(), "ESF file");
        EXPECT_EQ (reader->lengthInSamples, c.frames);
        EXPECT_EQ ((int)reader->numChannels, c.channels);
        EXPECT_EQ ((int)reader->bitsPerSample, c.bits);
        EXPECT_EQ (reader->sampleRate, c.rate);

        juce::AudioBuffer<float> back (c.channels, c.frames);
        ASSERT_TRUE (reader->read (&back, 0, c.frames, 0, true, true));
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.frames; ++i)
                ASSERT_EQ (back.getSample (ch, i), audio.getSample (ch, i)) << "frame " << i;

        // Reads from anywhere in the file decipher at the right key-stream position.
        juce::AudioBuffer<float> part (c.channels, 300);
        // Frame 333 begins at byte 666, 1998 or 2664 of the sample data in the three cases, so a
        // reader that restarted the key stream at each read would return noise here.
        ASSERT_TRUE (reader->read (&part, 0, 300, 333, true, true));
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (part.getSample (0, i), audio.getSample (0, 333 + i));
    }
}

TEST (ESFAudioFormat, SampleDataIsNotStoredInTheClear)
{
    mvtest::TempFolder temp;
    auto file = temp / "clear.esf";
    juce::AudioBuffer<float> audio (1, 4096);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.5f);
    ASSERT_TRUE (writeEsf (file, audio, 16));

    // 0.5 as 16-bit little-endian PCM is 00 40; a run of it must not appear.
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    // Four equal samples in a row. In clear PCM the run would repeat through all 8192 data bytes,
    // while eight bytes are too many to match by chance in so small a file.
    const unsigned char plain[] = { 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40 };
    EXPECT_EQ (std::search (data.begin(), data.end(), std::begin (plain), std::end (plain)), data.end());
}

TEST (ESFAudioFormat, DamagedOrForeignFilesAreRefused)
{
    mvtest::TempFolder temp;
    auto audio = makeSignal (2, 2000);
    auto good = temp / "good.esf";
    ASSERT_TRUE (writeEsf (good, audio, 16));
    // The control: the undamaged file opens with the default key, so each refusal below comes from
    // its own damage or key.
    ASSERT_NE (openEsf (good), nullptr);

    const auto size = good.getSize();
    // Comes to 60, the first byte of the sample rate. The "truncated header" case also cuts at 60,
    // leaving a fmt chunk that ends before its rate.
    const juce::int64 fmtRateOffset = 12 + 8 + 28 + 8 + 4; // RIFF header, JUNK chunk, fmt header, tag + channels
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> damage;
        std::string key;
    };
    const std::vector<Case> cases{
        { "wrong key", [] (const juce::File&) {}, "another key" },
        { "truncated data", [&] (const juce::File& f) { truncateTo (f, size - 100); }, ESFAudioFormat::defaultKey },
        { "truncated header", [] (const juce::File& f) { truncateTo (f, 60); }, ESFAudioFormat::defaultKey },
        { "one sample byte changed",
          [&] (const juce::File& f)
          {
              // Flipped, not set: the enciphered byte differs with every write's nonce.
              juce::MemoryBlock data;
              f.loadFileAsData (data);
              const unsigned char b = (unsigned char)(data[(size_t)(size - 7)] ^ 0xff);
              patchBytes (f, size - 7, &b, 1);
          },
          ESFAudioFormat::defaultKey },
        { "sample rate changed", [&] (const juce::File& f) { putUint32 (f, fmtRateOffset, 22050); },
          ESFAudioFormat::defaultKey },
        { "empty file", [] (const juce::File& f) { truncateTo (f, 0); }, ESFAudioFormat::defaultKey },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto file = temp / "damaged.esf";
        // Every case starts from a fresh copy, so damage never adds up from one case to the next.
        ASSERT_TRUE (good.copyFileTo (file));
        c.damage (file);
        EXPECT_EQ (openEsf (file, c.key), nullptr);
    }
}

TEST (ESFAudioFormat, MislabelledFilesAreNotPlayedAsTheOtherFormat)
{
    mvtest::TempFolder temp;
    auto audio = makeSignal (1, 500);

    auto esfNamedWav = temp / "enciphered.wav";
    ASSERT_TRUE (writeEsf (esfNamedWav, audio, 16));

    auto wavNamedEsf = temp / "plain.esf";
    {
        // The inner scope destroys the writer, which completes the header and closes the file
        // before anything tries to read it.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (wavNamedEsf.createOutputStream().release(), 44100, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The manager takes ownership of the format; false keeps it from becoming the default one.
    formats.registerFormat (new ESFAudioFormat(), false);
    // The ".wav" name sends the file to the WAV reader, which must refuse the
    // enciphered data rather than play it as noise; and the other way round.
    EXPECT_EQ (std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (esfNamedWav)), nullptr);
    EXPECT_EQ (std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (wavNamedEsf)), nullptr);
}

TEST (ESFAudioFormat, ReadsTheRF64Form)
{
    // A file over 4 GiB is written as RF64 with its sizes in "ds64"; rewrite a small
    // file into that form (the reserved JUNK chunk becomes "ds64") and read it.
    mvtest::TempFolder temp;
    auto audio = makeSignal (1, 1234);
    auto file = temp / "rf64.esf";
    ASSERT_TRUE (writeEsf (file, audio, 16));
    const auto size = (juce::uint64)file.getSize();
    const juce::uint64 dataBytes = 1234 * 2;

    patchBytes (file, 0, "RF64", 4);
    // In RF64 a 32-bit size of 0xffffffff means that the real value stands in "ds64".
    putUint32 (file, 4, 0xffffffffu);
    patchBytes (file, 12, "ds64", 4);
    // In order: the RIFF size, which leaves out the first 8 bytes of the file, then the data size
    // of 2468 bytes, then the frame count. These 24 bytes go in at 20, after the chunk's id and
    // size, and fit the 28 reserved.
    juce::uint64 ds64[] = { size - 8, dataBytes, 1234 };
    patchBytes (file, 20, ds64, sizeof (ds64));
    // The samples are the last 2468 bytes of the file, and the data chunk's size field is the 4
    // bytes before them.
    const juce::int64 dataSizeOffset = (juce::int64)size - (juce::int64)dataBytes - 4;
    putUint32 (file, dataSizeOffset, 0xffffffffu);

    auto reader = openEsf (file);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 1234);
    juce::AudioBuffer<float> back (1, 1234);
    ASSERT_TRUE (reader->read (&back, 0, 1234, 0, true, false));
    // The last frame matches only if the length taken from "ds64" reaches the true end of the
    // data.
    EXPECT_EQ (back.getSample (0, 1233), audio.getSample (0, 1233));
}
