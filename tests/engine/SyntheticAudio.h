#pragma once

// Synthetic audio for the engine tests and the playback benchmark: generated
// buffers, PCM files written with JUCE, and the measurement of a tone's pitch.
// Header only, so the benchmark programs can use it without the test library.

#include <cmath>
#include <functional>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>
#include <vector>

namespace mvtest
{
/** A buffer filled by generator (channel, frame) -> sample. */
inline juce::AudioBuffer<float> makeAudio (int channels, int frames, const std::function<float (int, int)>& generator)
{
    juce::AudioBuffer<float> audio (channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            audio.setSample (ch, i, generator (ch, i));
    return audio;
}

/** A sine of hz at level, the same in every channel. */
inline juce::AudioBuffer<float> makeTone (int channels, int frames, double sampleRate, double hz, float level = 0.5f)
{
    return makeAudio (channels, frames,
                      [=] (int, int i)
                      { return level * (float)std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate); });
}

/** Writes audio as a PCM file, ".wav", ".flac" or ".aif"/".aiff" by extension. */
inline bool writePcmFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                          int bitsPerSample = 16)
{
    std::unique_ptr<juce::AudioFormat> format;
    if (file.hasFileExtension ("wav"))
        format = std::make_unique<juce::WavAudioFormat>();
    else if (file.hasFileExtension ("flac"))
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::AiffAudioFormat>();

    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (!stream->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, (unsigned int)audio.getNumChannels(), bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

/** Reads a whole file through JUCE's basic formats (empty buffer when unreadable). */
inline juce::AudioBuffer<float> readWithJuce (const juce::File& file, double* sampleRate = nullptr)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int)reader->numChannels, (int)reader->lengthInSamples);
    reader->read (&audio, 0, (int)reader->lengthInSamples, 0, true, true);
    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;
    return audio;
}

/** The frequency of a steady tone, from the times of its upward zero crossings
    (interpolated between samples, fitted by least squares). */
inline double measureFrequency (const float* samples, int count, double sampleRate)
{
    std::vector<double> crossings;
    for (int i = 1; i < count; ++i)
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
            crossings.push_back (i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]));

    const double n = (double)crossings.size();
    if (n < 3)
        return 0.0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t k = 0; k < crossings.size(); ++k)
    {
        sx += (double)k;
        sy += crossings[k];
        sxx += (double)k * (double)k;
        sxy += (double)k * crossings[k];
    }
    return sampleRate * (n * sxx - sx * sx) / (n * sxy - sx * sy);
}

inline double centsBetween (double reference, double frequency)
{
    return 1200.0 * std::log2 (frequency / reference);
}
} // namespace mvtest
