#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace KavoAudio
{
/** The compressed formats JUCE cannot read on Linux (".m4a": AAC and ALAC in
    MPEG-4) and ".mp3", decoded through libav (see LibavAudioFormatReader).
    Read only. Registered after the basic formats, so where JUCE also offers
    ".mp3" a format manager keeps JUCE's reader for it. */
class LibavAudioFormat : public juce::AudioFormat
{
public:
    LibavAudioFormat();
    ~LibavAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    /** Always null: the format is read only. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;
    using juce::AudioFormat::createWriterFor;
};
} // namespace KavoAudio
