#pragma once

#include "PitchAnalysis.h"
#include "engine/ESFAudioFormat.h"
#include "engine/SampleSetManager.h"
#include "engine/SynthEngine.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

/** Sample sets of plain sine tones written by the tests, and an offline renderer
    that drives a SynthEngine block by block with MIDI at exact sample positions. */
namespace synthfixtures
{
constexpr double setRate = 44100.0;
constexpr double deviceRate = 48000.0;
constexpr int blockSize = 256;
/** Every A (110, 220, 440, 880 Hz) repeats exactly every 4410 frames at 44.1 kHz:
    a loop of that many frames is seamless and keeps the pitch exact, so zones are
    rooted on an A. */
constexpr int periodsFrames = 4410;

/** A 24-bit mono WAV of a sine; decaySeconds > 0 makes it die away exponentially. */
inline bool writeSine (const juce::File& file, double frequency, int frames, float level, double decaySeconds = 0.0)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), setRate, 1, 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    juce::AudioBuffer<float> audio (1, frames);
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / setRate;
        const double envelope = decaySeconds > 0 ? std::exp (-t / decaySeconds) : 1.0;
        audio.setSample (0, i, (float)(level * envelope * std::sin (2.0 * std::numbers::pi * frequency * t)));
    }
    return writer->writeFromAudioSampleBuffer (audio, 0, frames);
}

struct ToneZone
{
    int root = 69;
    int lowKey = 0, highKey = 127;
    float level = 0.5f;
    bool looping = true;           // a steady tone looped over whole periods; else a decaying one
    int loopStart = periodsFrames; // and loopStart + 2 * periodsFrames the loop's end
};

/** Writes a set folder with one sine file per zone and its descriptor. */
inline KavoAudio::SampleSetInfo writeToneSet (const juce::File& folder, const std::string& name,
                                              const std::vector<ToneZone>& zones)
{
    folder.createDirectory();
    KavoAudio::SampleSetInfo info;
    info.name = name;
    info.category = "Instrument";
    int index = 0;
    for (auto& z : zones)
    {
        KavoAudio::SampleZoneInfo zone;
        zone.file = "tone" + std::to_string (index++) + ".wav";
        zone.rootNote = z.root;
        zone.lowKey = z.lowKey;
        zone.highKey = z.highKey;
        const double frequency = PitchAnalysis::noteFrequency (z.root);
        const int frames = z.looping ? 4 * periodsFrames : (int)setRate;
        writeSine (folder.getChildFile (zone.file), frequency, frames, z.level, z.looping ? 0.0 : 0.25);
        if (z.looping)
        {
            zone.looping = true;
            zone.loopStart = z.loopStart;
            zone.loopEnd = z.loopStart + 2 * periodsFrames;
        }
        info.zones.push_back (zone);
    }
    const auto path = folder.getChildFile (juce::String (name) + ".quil").getFullPathName().toStdString();
    info.writeToFile (path);
    return info;
}

/** A synthesiser prepared at 48 kHz with a catalogue of test sets, rendered offline. */
class OfflineSynth
{
public:
    OfflineSynth()
    {
        KavoAudio::SampleSet::registerFormats (formats, ESFAudioFormat::defaultKey);
        synth.setAudioFormatManager (&formats);
        synth.setSampleSetManager (&sets);
        synth.prepareToPlay (blockSize, deviceRate);
    }

    ~OfflineSynth() { synth.releaseResources(); }

    /** Adds a set to the catalogue (in a folder of its own). */
    void addSet (const std::string& name, const std::vector<ToneZone>& zones)
    {
        auto folder = root.get().getChildFile (name);
        writeToneSet (folder, name, zones);
        sets.scanInDirectory (folder.getFullPathName().toStdString());
    }

    /** Loads a set on this thread; true when it loaded. */
    bool load (const std::string& name)
    {
        synth.loadInstrument (name, false);
        return synth.getSampleSet().getName() == name;
    }

    /** Schedules a message at a sample position counted from the next render(). */
    void at (int sample, const juce::MidiMessage& message) { events.emplace_back (sample, message); }

    /** Renders the next frames, returning the left and right channels. */
    std::pair<std::vector<float>, std::vector<float>> render (int frames)
    {
        std::vector<float> left ((size_t)frames), right ((size_t)frames);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < frames; start += blockSize)
        {
            const int n = std::min (blockSize, frames - start);
            midi.clear();
            for (auto it = events.begin(); it != events.end();)
            {
                if (it->first < start + n)
                {
                    midi.addEvent (it->second, std::max (0, it->first - start));
                    it = events.erase (it);
                }
                else
                    ++it;
            }
            synth.renderNextBlock (buffer, midi, 0, n);
            std::copy_n (buffer.getReadPointer (0), n, left.begin() + start);
            std::copy_n (buffer.getReadPointer (1), n, right.begin() + start);
        }
        for (auto& e : events)
            e.first -= frames;
        return { std::move (left), std::move (right) };
    }

    std::vector<float> renderLeft (int frames) { return render (frames).first; }

    mvtest::TempFolder root;
    juce::AudioFormatManager formats;
    KavoAudio::SampleSetManager sets;
    KavoAudio::SynthEngine synth;

private:
    std::vector<std::pair<int, juce::MidiMessage>> events;
};

inline int samples (double seconds)
{
    return (int)std::lround (seconds * deviceRate);
}

inline float peak (const std::vector<float>& x, int from, int to)
{
    float p = 0;
    for (int i = std::max (0, from); i < std::min ((int)x.size(), to); ++i)
        p = std::max (p, std::abs (x[(size_t)i]));
    return p;
}

/** The largest step from one sample to the next: a click shows as a step larger
    than the signal's own steepest slope. */
inline float largestStep (const std::vector<float>& x, int from, int to)
{
    float step = 0;
    for (int i = std::max (1, from); i < std::min ((int)x.size(), to); ++i)
        step = std::max (step, std::abs (x[(size_t)i] - x[(size_t)i - 1]));
    return step;
}

/** The frequency of the tone over [start, start + window), Hz. */
inline double measureFrequency (const std::vector<float>& x, int start, int window, double nominal)
{
    const double period = PitchAnalysis::measurePeriod (x, start, window, deviceRate / nominal);
    return period > 0 ? deviceRate / period : 0.0;
}

inline juce::MidiMessage controller (int channel, int number, int value)
{
    return juce::MidiMessage::controllerEvent (channel, number, value);
}
} // namespace synthfixtures
