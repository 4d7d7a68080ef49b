#pragma once

#include <array>
#include <cstdint>
#include <juce_audio_formats/juce_audio_formats.h>
#include <string>

/** The "ESF file" format (".esf"): the RIFF / RF64 WAVE layout whose sample data is
    enciphered, so that the factory instrument samples are not plain WAV files.

    Layout, all little-endian:
        "RIFF" size "WAVE"   (or "RF64" 0xFFFFFFFF "WAVE" with a "ds64" chunk)
        "JUNK" 28 bytes      (space for "ds64" when the file outgrows 4 GiB)
        "fmt " 40 bytes      WAVE_FORMAT_EXTENSIBLE; the sub-format is the ESF
                             identifier, so a plain WAV reader refuses the file
        "esfh" 64 bytes      version 1, cipher 1, the plain sample format (1 PCM
                             integer, 3 IEEE float), 24-byte nonce, 32-byte tag
        "data" size          the PCM bytes XORed with the XChaCha20 key stream
                             (libsodium), byte n at key-stream position n

    The tag is a keyed BLAKE2b-256 over the enciphered data followed by the format
    fields, so a wrong key, a tampered or a truncated file is refused when it is
    opened rather than played as noise. Both sub-keys are derived from one key
    text, a setting whose default is defaultKey. */
class ESFAudioFormat : public juce::AudioFormat
{
public:
    /** The default of the key setting (settings key "esf_key"); the factory samples
        are enciphered with it. */
    static constexpr const char* defaultKey = "MV Tuner factory samples 1";
    static constexpr const char* formatName = "ESF file";
    static constexpr const char* extension = ".esf";

    explicit ESFAudioFormat (const std::string& keyText = defaultKey);
    ~ESFAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    /** Null when the stream is not an ESF file of this key, or is damaged. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* source, bool deleteStreamIfOpeningFails) override;

    /** 16 or 24-bit integer or 32-bit float samples. The stream must be seekable:
        sizes and the tag are written when the writer is deleted. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* destStream, double sampleRate,
                                              unsigned int numberOfChannels, int bitsPerSample,
                                              const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;
    using juce::AudioFormat::createWriterFor;

    struct Keys
    {
        std::array<unsigned char, 32> cipher{};
        std::array<unsigned char, 32> mac{};
    };

private:
    Keys keys;

    JUCE_DECLARE_NON_COPYABLE (ESFAudioFormat)
};
