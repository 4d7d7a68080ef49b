/*
 * Stores audio enciphered and authenticated inside a RIFF or RF64 WAVE container, and plays it
 * back from there. A writer lays down a provisional header, then encodes, enciphers, hashes and
 * stores each block, and on destruction goes back to fill in the sizes and the tag. A reader walks
 * the chunks, hashes the whole data once to check the tag, and afterwards deciphers just the
 * ranges it is asked for. Both sides must count key-stream positions from the start of the data
 * and feed the hash in the same order. The format object derives the two sub-keys and gives each
 * reader and writer its own copy.
 */
#include "engine/ESFAudioFormat.h"

#include <cstring>
#include <sodium.h>

namespace
{
constexpr int esfVersion = 1;
constexpr int cipherXChaCha20Blake2b = 1;
constexpr int plainPcm = 1, plainFloat = 3;
// The sizes follow from the fields written in writeHeader(): 16 basic format bytes, a 2-byte
// extension size and 22 extension bytes make 40; four shorts, a 24-byte nonce and a 32-byte tag
// make 64; three 64-bit values and one 32-bit value make 28. Adding a field means changing the
// matching constant.
constexpr int fmtChunkSize = 40, headerChunkSize = 64, junkChunkSize = 28;
constexpr size_t nonceSize = crypto_stream_xchacha20_NONCEBYTES;
constexpr size_t tagSize = 32;
// Both the largest size a 32-bit RIFF field can hold and the marker by which an RF64 file sends
// the reader to its ds64 chunk.
constexpr juce::uint32 maxRiffSize = 0xffffffffu;

// The sub-format GUID that marks the data as ESF-enciphered (our own identifier).
constexpr unsigned char esfSubFormat[16] = { 0x71, 0x9e, 0x3c, 0x5a, 0x2b, 0x4d, 0x8a, 0x4f,
                                             0x9c, 0x61, 0x2e, 0x7b, 0x0d, 0x45, 0xa1, 0xf3 };

// Puts the first character in the lowest byte, so the result compares directly with a
// little-endian readInt(): "RIFF" becomes 0x46464952.
constexpr juce::uint32 fourcc (const char (&id)[5]) noexcept
{
    return (juce::uint32) (unsigned char)id[0] | ((juce::uint32) (unsigned char)id[1] << 8) |
           ((juce::uint32) (unsigned char)id[2] << 16) | ((juce::uint32) (unsigned char)id[3] << 24);
}

/** The stream cipher at an arbitrary byte position of the data chunk. */
void applyKeyStream (unsigned char* bytes, size_t length, juce::uint64 offset, const unsigned char* nonce,
                     const unsigned char* key) noexcept
{
    constexpr size_t block = 64; // XChaCha20 key-stream block, the unit of its counter
    // A range is split at block edges. With offset 100 and length 200, the first pass starts 36
    // bytes into block 1 and takes 28 bytes, the second takes the 128 bytes of blocks 2 and 3
    // directly, and the last takes the remaining 44 from block 4.
    while (length > 0)
    {
        const auto within = (size_t)(offset % block);
        const auto counter = offset / block;
        size_t n;
        if (within != 0 || length < block)
        {
            // The cipher can only start at a block boundary, so a partial block is placed at its
            // true position in a full one. The bytes around it are enciphered too but never copied
            // back.
            unsigned char scratch[block] = {};
            n = juce::jmin (block - within, length);
            std::memcpy (scratch + within, bytes, n);
            crypto_stream_xchacha20_xor_ic (scratch, scratch, block, nonce, counter, key);
            std::memcpy (bytes, scratch + within, n);
        }
        else
        {
            // Whole blocks are processed in place; a remainder shorter than a block goes through
            // the scratch branch on the next turn.
            n = length - length % block;
            crypto_stream_xchacha20_xor_ic (bytes, bytes, n, nonce, counter, key);
        }
        bytes += n;
        length -= n;
        offset += n;
    }
}

/** The fields the tag covers after the data, so a header edited to reinterpret
    the samples fails as surely as edited samples. */
struct TagTrailer
{
    int plainFormat, channels, sampleRate, bitsPerSample;
    juce::uint64 dataLength;
    const unsigned char* nonce;

    // Adds 46 bytes to a running hash and leaves finalising to the caller. The stream writes each
    // field little-endian at a fixed width, so the result doesn't depend on struct padding. Reader
    // and writer share this method; a change of order or width makes the tags of existing files
    // fail.
    void appendTo (crypto_generichash_state& state) const
    {
        juce::MemoryOutputStream out;
        out.writeShort ((short)esfVersion);
        out.writeShort ((short)cipherXChaCha20Blake2b);
        out.writeShort ((short)plainFormat);
        out.writeShort ((short)channels);
        out.writeInt (sampleRate);
        out.writeShort ((short)bitsPerSample);
        out.writeInt64 ((juce::int64)dataLength);
        out.write (nonce, nonceSize);
        crypto_generichash_update (&state, (const unsigned char*)out.getData(), out.getDataSize());
    }
};

int bytesPerSample (int bits) noexcept
{
    return bits / 8;
}

bool isValidSampleFormat (int plainFormat, int bits) noexcept
{
    // 32-bit integers are refused because convert() treats each width other than 16 and 24 as raw
    // float bits.
    return (plainFormat == plainPcm && (bits == 16 || bits == 24)) || (plainFormat == plainFloat && bits == 32);
}

//==============================================================================
class ESFReader : public juce::AudioFormatReader
{
public:
    // Stores the stream and the keys but reads nothing: the frame size, data position and length
    // are valid only after open() has returned true.
    ESFReader (juce::InputStream* in, const ESFAudioFormat::Keys& k)
        : juce::AudioFormatReader (in, ESFAudioFormat::formatName)
        , keys (k)
    {
    }

    ~ESFReader() override { sodium_memzero (keys.cipher.data(), keys.cipher.size()); }

    /** Reads the chunks and checks the tag over the whole data; false when the
        stream is not a complete ESF file enciphered with our key. */
    bool open()
    {
        const auto total = input->getTotalLength();
        // Twelve bytes hold the form id, its size and the WAVE id, which must be there before the
        // chunk walk can begin.
        if (total < 12)
            return false;

        const auto form = (juce::uint32)input->readInt();
        // Read to move past the field. The walk below is bounded by the stream's own length, not
        // by this value.
        const auto riffSize32 = (juce::uint32)input->readInt();
        if ((form != fourcc ("RIFF") && form != fourcc ("RF64")) || (juce::uint32)input->readInt() != fourcc ("WAVE"))
            return false;
        const bool rf64 = form == fourcc ("RF64");
        juce::ignoreUnused (riffSize32);

        juce::uint64 ds64DataSize = 0;
        bool haveFormat = false, haveHeader = false;
        // Needs a full 8-byte chunk header to go on. Ids without a branch, such as JUNK, fall
        // through to the skip at the bottom.
        while (input->getPosition() + 8 <= total)
        {
            const auto id = (juce::uint32)input->readInt();
            const auto size32 = (juce::uint32)input->readInt();
            const auto chunkStart = input->getPosition();
            juce::uint64 size = size32;

            if (id == fourcc ("ds64"))
            {
                // The first two 64-bit values are read here, and 24 bytes leave room for the
                // third. The chunk has to precede the data chunk, whose length may come from it.
                if (!rf64 || size32 < 24)
                    return false;
                input->readInt64(); // the RIFF size: not needed to read the file
                ds64DataSize = (juce::uint64)input->readInt64();
            }
            else if (id == fourcc ("fmt "))
            {
                if (size32 < (juce::uint32)fmtChunkSize || !readFormatChunk())
                    return false;
                haveFormat = true;
            }
            else if (id == fourcc ("esfh"))
            {
                if (size32 < (juce::uint32)headerChunkSize || !readHeaderChunk())
                    return false;
                haveHeader = true;
            }
            else if (id == fourcc ("data"))
            {
                // The 64-bit size replaces the 32-bit one only when that holds the marker; an RF64
                // file with an ordinary data size keeps it.
                if (rf64 && size32 == maxRiffSize)
                    size = ds64DataSize;
                dataStart = chunkStart;
                dataLength = size;
                if ((juce::int64) (dataStart + dataLength) > total)
                    return false; // truncated
                // The walk ends at the data, so the fmt and esfh chunks must come before it;
                // chunks behind it are not looked at.
                break;
            }

            // RIFF pads odd chunks to an even length without counting the pad: a chunk of size 5
            // is stepped over with 6 bytes. Seeking from chunkStart also skips whatever a chunk
            // parser left unread, so longer chunks are accepted.
            const auto next = chunkStart + (juce::int64)size + (juce::int64) (size & 1);
            if (next > total || !input->setPosition (next))
                return false;
        }

        // A dataStart of 0 means that no data chunk was met. The sample format is judged only here
        // because its two halves come from different chunks, the bit depth from fmt and the plain
        // format from esfh, which may appear in either order.
        if (!haveFormat || !haveHeader || dataStart == 0 || !isValidSampleFormat (plainFormat, (int)bitsPerSample) ||
            plainFormat != (bitsPerSample == 32 ? plainFloat : plainPcm))
            return false;

        const auto frameBytes = (juce::uint64)numChannels * (juce::uint64)bytesPerSample ((int)bitsPerSample);
        // Only whole frames are accepted. Stereo 24-bit has 6 bytes per frame, so 600 data bytes
        // give 100 frames while 601 are refused.
        if (frameBytes == 0 || dataLength % frameBytes != 0)
            return false;
        bytesPerFrame = (int)frameBytes;
        lengthInSamples = (juce::int64) (dataLength / frameBytes);
        // convert() delivers floats for integer files as well, so callers must treat the int
        // buffers as float buffers at each bit depth.
        usesFloatingPointData = true;
        // Runs last because it needs the parsed fields, and it reads all of the data: opening a
        // long file costs a full pass over it.
        return verifyTag();
    }

    // Gives random access without deciphering from the start: one byte offset both locates the
    // frames in the file and selects the key-stream position.
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // Zeroes the part of the request that lies past the end and shortens numSamples to match,
        // so the loop below stays within the data and may not run at all.
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                           numSamples, lengthInSamples);
        // Bounds the scratch memory however large the request is: at 64 channels of 4 bytes, one
        // pass needs 1,048,576 bytes.
        constexpr int framesPerPass = 4096;
        while (numSamples > 0)
        {
            const int n = juce::jmin (numSamples, framesPerPass);
            const auto byteOffset = (juce::uint64)startSampleInFile * (juce::uint64)bytesPerFrame;
            const auto bytes = (size_t)n * (size_t)bytesPerFrame;
            scratch.ensureSize (bytes);
            auto* raw = static_cast<unsigned char*> (scratch.getData());
            if (!input->setPosition (dataStart + (juce::int64)byteOffset) ||
                input->read (raw, (int)bytes) != (int)bytes)
                return false;
            // The position counts from the data chunk, not from the file. Frame 1000 of a stereo
            // 24-bit file is at byte 6000, which is byte 48 of key-stream block 93.
            applyKeyStream (raw, bytes, byteOffset, nonce, keys.cipher.data());
            convert (raw, destChannels, numDestChannels, startOffsetInDestBuffer, n);
            startSampleInFile += n;
            startOffsetInDestBuffer += n;
            numSamples -= n;
        }
        return true;
    }

private:
    ESFAudioFormat::Keys keys;
    int plainFormat = 0;
    unsigned char nonce[nonceSize] = {};
    unsigned char tag[tagSize] = {};
    juce::int64 dataStart = 0;
    juce::uint64 dataLength = 0;
    int bytesPerFrame = 0;
    juce::MemoryBlock scratch;

    // Reads the fields in their stored order, including those it has no use for, because each read
    // moves the stream on to the next. The bit depth is only stored here; open() decides whether
    // it is supported.
    bool readFormatChunk()
    {
        const auto formatTag = (juce::uint16)input->readShort();
        numChannels = (unsigned int)(juce::uint16)input->readShort();
        const auto rate = (juce::uint32)input->readInt();
        input->readInt(); // bytes per second
        const auto blockAlign = (juce::uint16)input->readShort();
        bitsPerSample = (unsigned int)(juce::uint16)input->readShort();
        const auto extraSize = (juce::uint16)input->readShort();
        input->readShort(); // valid bits
        input->readInt();   // channel mask
        unsigned char subFormat[16];
        if (input->read (subFormat, 16) != 16)
            return false;

        sampleRate = rate;
        // An extension of 22 bytes is what holds the valid bits, the channel mask and the
        // sub-format. The channel and rate limits match those of createWriterFor(), and the block
        // size must agree with the other fields: 2 channels of 24 bits require 6.
        return formatTag == 0xfffe && extraSize >= 22 && std::memcmp (subFormat, esfSubFormat, 16) == 0 &&
               numChannels >= 1 && numChannels <= 64 && rate >= 1000 && rate <= 768000 &&
               blockAlign == numChannels * (bitsPerSample / 8);
    }

    bool readHeaderChunk()
    {
        const int version = (juce::uint16)input->readShort();
        const int cipher = (juce::uint16)input->readShort();
        plainFormat = (juce::uint16)input->readShort();
        input->readShort(); // reserved
        // The order of the operands matters: the nonce and the tag are read from the stream as the
        // chain is evaluated, nonce first, and not at all when the version or the cipher is
        // unknown.
        return version == esfVersion && cipher == cipherXChaCha20Blake2b &&
               input->read (nonce, nonceSize) == (int)nonceSize && input->read (tag, tagSize) == (int)tagSize;
    }

    // Recomputes the tag from the stored bytes and compares. The hash covers the enciphered data,
    // so nothing is deciphered here, and the trailer must follow the last data byte just as it
    // does in the writer.
    bool verifyTag()
    {
        crypto_generichash_state state;
        crypto_generichash_init (&state, keys.mac.data(), keys.mac.size(), tagSize);
        if (!input->setPosition (dataStart))
            return false;

        // Hashing in 64 KiB passes keeps memory use independent of the file's length. The buffer
        // is the one readSamples() uses later.
        constexpr size_t pass = 65536;
        scratch.ensureSize (pass);
        auto* raw = static_cast<unsigned char*> (scratch.getData());
        for (juce::uint64 left = dataLength; left > 0;)
        {
            const auto n = (size_t)juce::jmin ((juce::uint64)pass, left);
            if (input->read (raw, (int)n) != (int)n)
                return false;
            crypto_generichash_update (&state, raw, n);
            left -= n;
        }
        TagTrailer{ plainFormat, (int)numChannels, (int)sampleRate, (int)bitsPerSample, dataLength, nonce }.appendTo (
            state);

        unsigned char computed[tagSize];
        crypto_generichash_final (&state, computed, tagSize);
        // Compares in constant time, so the duration doesn't reveal how many leading bytes
        // matched.
        return sodium_memcmp (computed, tag, tagSize) == 0;
    }

    // Splits interleaved little-endian frames into separate float channels. A null destination is
    // one the caller doesn't want, and destinations beyond the file's channels get silence.
    void convert (const unsigned char* raw, int* const* dest, int numDest, int destOffset, int frames) const noexcept
    {
        const int channels = (int)numChannels;
        const int width = bytesPerSample ((int)bitsPerSample);
        for (int ch = 0; ch < numDest; ++ch)
        {
            if (dest[ch] == nullptr)
                continue;
            auto* out = reinterpret_cast<float*> (dest[ch]) + destOffset;
            if (ch >= channels)
            {
                juce::FloatVectorOperations::clear (out, frames);
                continue;
            }
            // Each channel starts at its own sample in the first frame and steps by whole frames:
            // channel 1 of a stereo 24-bit file is read at bytes 3, 9, 15 and so on.
            const unsigned char* p = raw + ch * width;
            for (int i = 0; i < frames; ++i, p += bytesPerFrame)
            {
                // The cast to int16 restores the sign before scaling: 0x8000 becomes -1.0 and
                // 0x7fff about 0.99997.
                if (bitsPerSample == 16)
                    out[i] = (float)(juce::int16)juce::ByteOrder::littleEndianShort (p) * (1.0f / 32768.0f);
                else if (bitsPerSample == 24)
                    out[i] = (float)juce::ByteOrder::littleEndian24Bit (p) * (1.0f / 8388608.0f);
                else
                {
                    // Float samples are copied bit for bit, so values beyond 1.0 survive.
                    const auto bits = juce::ByteOrder::littleEndianInt (p);
                    std::memcpy (&out[i], &bits, sizeof (float));
                }
            }
        }
    }
};

//==============================================================================
class ESFWriter : public juce::AudioFormatWriter
{
public:
    ESFWriter (juce::OutputStream* out, double rate, unsigned int channels, int bits, const ESFAudioFormat::Keys& k)
        : juce::AudioFormatWriter (out, ESFAudioFormat::formatName, rate, channels, (unsigned int)bits)
        , keys (k)
    {
        usesFloatingPointData = true;
        plainFormat = bits == 32 ? plainFloat : plainPcm;
        // Each file needs a new nonce: the same key and nonce would give two files the same key
        // stream.
        randombytes_buf (nonce, nonceSize);
        crypto_generichash_init (&tagState, keys.mac.data(), keys.mac.size(), tagSize);
        // The stream need not be at 0; finish() returns to this position. The first header has
        // zero sizes and, as finished is still false, a zero tag. It is as long as the final one,
        // so the data won't have to move.
        headerStart = output->getPosition();
        ok = writeHeader (0);
        dataStart = output->getPosition();
    }

    ~ESFWriter() override
    {
        // Has to happen in this destructor, because the base class deletes the output stream once
        // this body has run.
        finish();
        sodium_memzero (keys.cipher.data(), keys.cipher.size());
        sodium_memzero (keys.mac.data(), keys.mac.size());
    }

    bool write (const int** samplesToWrite, int numSamples) override
    {
        // A failure is permanent: later calls return false without touching the stream. An empty
        // block changes nothing.
        if (!ok || numSamples <= 0)
            return ok;
        const int width = bytesPerSample ((int)bitsPerSample);
        const auto frameBytes = (size_t)width * numChannels;
        const auto bytes = frameBytes * (size_t)numSamples;
        scratch.ensureSize (bytes);
        auto* raw = static_cast<unsigned char*> (scratch.getData());

        // The caller may pass fewer channels than the file has (the list ends at a
        // null pointer): the rest is written as silence.
        unsigned int provided = 0;
        while (provided < numChannels && samplesToWrite[provided] != nullptr)
            ++provided;
        for (unsigned int ch = 0; ch < numChannels; ++ch)
        {
            const auto* in = ch < provided ? reinterpret_cast<const float*> (samplesToWrite[ch]) : nullptr;
            unsigned char* p = raw + ch * (unsigned int)width;
            for (int i = 0; i < numSamples; ++i, p += frameBytes)
                encode (in != nullptr ? in[i] : 0.0f, p);
        }

        // Enciphering comes before hashing because the reader hashes the stored bytes. dataLength
        // must still be the count before this block, as that is the block's key-stream position:
        // after 400 bytes, the next block starts at byte 16 of key-stream block 6.
        applyKeyStream (raw, bytes, dataLength, nonce, keys.cipher.data());
        crypto_generichash_update (&tagState, raw, bytes);
        // A failed write also keeps finish() from replacing the provisional header, whose zero
        // sizes and tag then remain.
        ok = output->write (raw, bytes);
        dataLength += bytes;
        return ok;
    }

private:
    ESFAudioFormat::Keys keys;
    int plainFormat;
    unsigned char nonce[nonceSize];
    crypto_generichash_state tagState;
    juce::int64 headerStart = 0, dataStart = 0;
    juce::uint64 dataLength = 0;
    juce::MemoryBlock scratch;
    bool ok = true, finished = false;

    void encode (float value, unsigned char* p) const noexcept
    {
        if (bitsPerSample == 32)
        {
            juce::uint32 bits;
            std::memcpy (&bits, &value, sizeof (bits));
            p[0] = (unsigned char)bits;
            p[1] = (unsigned char)(bits >> 8);
            p[2] = (unsigned char)(bits >> 16);
            p[3] = (unsigned char)(bits >> 24);
            return;
        }
        const double scale = bitsPerSample == 16 ? 32768.0 : 8388608.0;
        // The upper limit is one step below full scale, as the integer range is not symmetric: at
        // 16 bits, 1.0 scales to 32768 and is held at 32767, while -1.0 gives -32768 and 0.5 gives
        // 16384. The float branch above doesn't clip.
        const auto v = (juce::int32)juce::jlimit (-scale, scale - 1.0, std::round ((double)value * scale));
        p[0] = (unsigned char)v;
        p[1] = (unsigned char)(v >> 8);
        if (bitsPerSample == 24)
            p[2] = (unsigned char)(v >> 16);
    }

    /** The chunks before the data, sized for dataBytes of samples. */
    bool writeHeader (juce::uint64 dataBytes)
    {
        const int width = bytesPerSample ((int)bitsPerSample);
        const auto padded = dataBytes + (dataBytes & 1);
        // The RIFF size counts everything after its own field, including the pad byte that the
        // data size leaves out. The fixed part is 168 bytes, so 1001 data bytes are padded to 1002
        // and give 1170.
        const juce::uint64 riffSize = 4 + (8 + junkChunkSize) + (8 + fmtChunkSize) + (8 + headerChunkSize) + 8 + padded;
        const bool rf64 = riffSize > maxRiffSize;

        auto& out = *output;
        bool good = out.write (rf64 ? "RF64" : "RIFF", 4) &&
                    out.writeInt ((int)(rf64 ? maxRiffSize : (juce::uint32)riffSize)) && out.write ("WAVE", 4);

        // Both variants take the same 36 bytes with their chunk header, so the form can change
        // from RIFF to RF64 at the end without shifting the samples.
        good = good && out.write (rf64 ? "ds64" : "JUNK", 4) && out.writeInt (junkChunkSize);
        good = good && out.writeInt64 (rf64 ? (juce::int64)riffSize : 0) &&
               out.writeInt64 (rf64 ? (juce::int64)dataBytes : 0) &&
               out.writeInt64 (rf64 ? (juce::int64) (dataBytes / ((juce::uint64)width * numChannels)) : 0) &&
               out.writeInt (0);

        good = good && out.write ("fmt ", 4) && out.writeInt (fmtChunkSize) &&
               out.writeShort ((short)(juce::uint16)0xfffe) && out.writeShort ((short)numChannels) &&
               out.writeInt ((int)sampleRate) && out.writeInt ((int)(sampleRate * width * numChannels)) &&
               out.writeShort ((short)(width * (int)numChannels)) && out.writeShort ((short)bitsPerSample) &&
               out.writeShort (22) && out.writeShort ((short)bitsPerSample) && out.writeInt (0) &&
               out.write (esfSubFormat, sizeof (esfSubFormat));

        unsigned char tag[tagSize] = {};
        if (finished)
        {
            // Finalising uses up a hash state, so a copy is finalised. The rate enters the hash as
            // the same truncated integer that the fmt chunk stores; a fractional rate would
            // otherwise fail on reading.
            auto state = tagState;
            TagTrailer{ plainFormat, (int)numChannels, (int)sampleRate, (int)bitsPerSample, dataBytes, nonce }
                .appendTo (state);
            crypto_generichash_final (&state, tag, tagSize);
        }
        good = good && out.write ("esfh", 4) && out.writeInt (headerChunkSize) && out.writeShort (esfVersion) &&
               out.writeShort (cipherXChaCha20Blake2b) && out.writeShort ((short)plainFormat) && out.writeShort (0) &&
               out.write (nonce, nonceSize) && out.write (tag, tagSize);

        return good && out.write ("data", 4) && out.writeInt ((int)(rf64 ? maxRiffSize : (juce::uint32)dataBytes));
    }

    void finish()
    {
        if (finished || output == nullptr)
            return;
        // Must be set before writeHeader() runs, since that flag makes it compute the real tag,
        // and it also keeps a second call from doing anything.
        finished = true;
        if (!ok)
            return;
        // The pad byte is neither enciphered, hashed nor counted in dataLength.
        if ((dataLength & 1) != 0)
            output->writeByte (0);
        const auto end = output->getPosition();
        if (output->setPosition (headerStart))
            writeHeader (dataLength);
        // Returns to the end of the file, so the stream isn't left just behind the header.
        output->setPosition (end);
        output->flush();
    }
};
} // namespace

//==============================================================================
ESFAudioFormat::ESFAudioFormat (const std::string& keyText)
    : juce::AudioFormat (formatName, extension)
{
    // Only a negative result is a failure; libsodium returns 1 when it is already initialised, so
    // further format objects pass.
    if (sodium_init() < 0)
        return; // the keys stay zero; every file then fails its tag check

    // The key text is a setting, so any text must give a full-strength key: hash it
    // to a master key, then derive one sub-key for the cipher and one for the tag.
    static constexpr unsigned char personal[crypto_generichash_blake2b_PERSONALBYTES] = "MVTuner-ESF-key";
    unsigned char master[crypto_kdf_KEYBYTES];
    crypto_generichash_blake2b_salt_personal (master, sizeof (master), (const unsigned char*)keyText.data(),
                                              keyText.size(), nullptr, 0, nullptr, personal);
    // The ids 1 and 2 keep the two sub-keys different under one context. Changing an id, the
    // context or the personalisation string yields other keys, and files already written would no
    // longer open.
    crypto_kdf_derive_from_key (keys.cipher.data(), keys.cipher.size(), 1, "ESFdata_", master);
    crypto_kdf_derive_from_key (keys.mac.data(), keys.mac.size(), 2, "ESFdata_", master);
    // sodium_memzero is used because a compiler may drop an ordinary clear of a local that is
    // about to go out of scope.
    sodium_memzero (master, sizeof (master));
}

ESFAudioFormat::~ESFAudioFormat()
{
    sodium_memzero (keys.cipher.data(), keys.cipher.size());
    sodium_memzero (keys.mac.data(), keys.mac.size());
}

juce::Array<int> ESFAudioFormat::getPossibleSampleRates()
{
    // This list only advertises common rates; createWriterFor() accepts others between 1000 and
    // 768000 Hz.
    return { 8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000 };
}

juce::Array<int> ESFAudioFormat::getPossibleBitDepths()
{
    // Unlike the rates, this list is binding: createWriterFor() rejects depths that are not in it.
    return { 16, 24, 32 };
}

juce::AudioFormatReader* ESFAudioFormat::createReaderFor (juce::InputStream* source, bool deleteStreamIfOpeningFails)
{
    if (source == nullptr)
        return nullptr;
    auto reader = std::make_unique<ESFReader> (source, keys);
    if (reader->open())
        return reader.release();
    // The reader owns the stream from construction and would delete it on return; clearing the
    // pointer leaves it with the caller.
    if (!deleteStreamIfOpeningFails)
        reader->input = nullptr;
    return nullptr;
}

juce::AudioFormatWriter* ESFAudioFormat::createWriterFor (juce::OutputStream* out, double sampleRate,
                                                          unsigned int numberOfChannels, int bitsPerSample,
                                                          const juce::StringPairArray&, int)
{
    // A null result leaves the stream with the caller, whereas a created writer takes ownership of
    // it.
    if (out == nullptr || numberOfChannels < 1 || numberOfChannels > 64 || sampleRate < 1000.0 ||
        sampleRate > 768000.0 || !getPossibleBitDepths().contains (bitsPerSample))
        return nullptr;
    return new ESFWriter (out, sampleRate, numberOfChannels, bitsPerSample, keys);
}
