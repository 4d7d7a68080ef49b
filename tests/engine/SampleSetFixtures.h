#pragma once

#include "engine/ESFAudioFormat.h"
#include "engine/SampleSetInfo.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** A child of a folder, as TempFolder's own operator reads. */
inline juce::File operator/ (const juce::File& folder, const char* child)
{
    return folder.getChildFile (child);
}

/** Small sample sets written by the tests themselves. */
namespace fixtures
{
/** A mono file of a known ramp in the format its extension names (".wav", ".aiff",
    ".flac" or ".esf"), 16-bit. */
inline bool writeRamp (const juce::File& file, int frames, double rate = 44100.0)
{
    std::unique_ptr<juce::AudioFormat> format;
    if (file.hasFileExtension ("wav"))
        format = std::make_unique<juce::WavAudioFormat>();
    else if (file.hasFileExtension ("aiff"))
        format = std::make_unique<juce::AiffAudioFormat>();
    else if (file.hasFileExtension ("flac"))
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<ESFAudioFormat>();

    file.deleteFile();
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), rate, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    juce::AudioBuffer<float> audio (1, frames);
    for (int i = 0; i < frames; ++i)
        audio.setSample (0, i, (float)((i % 200) - 100) / 128.0f);
    return writer->writeFromAudioSampleBuffer (audio, 0, frames);
}

inline KavoAudio::SampleZoneInfo zone (const std::string& file, int root, int lowKey, int highKey)
{
    KavoAudio::SampleZoneInfo z;
    z.file = file;
    z.rootNote = root;
    z.lowKey = lowKey;
    z.highKey = highKey;
    return z;
}

/** A set folder holding a descriptor and one ramp file per zone. */
inline KavoAudio::SampleSetInfo writeSet (const juce::File& folder, const std::string& name,
                                          const std::string& category, std::vector<KavoAudio::SampleZoneInfo> zones,
                                          int frames = 2000)
{
    folder.createDirectory();
    KavoAudio::SampleSetInfo info;
    info.name = name;
    info.category = category;
    info.zones = std::move (zones);
    for (auto& z : info.zones)
        writeRamp (folder.getChildFile (z.file), frames);
    const auto path = folder.getChildFile (juce::String (name) + ".quil").getFullPathName().toStdString();
    info.writeToFile (path);
    KavoAudio::SampleSetInfo read;
    read.readFromFile (path);
    return read;
}
} // namespace fixtures
