#pragma once

#include "engine/ESFAudioFormat.h"
#include "engine/SampleSetInfo.h"
#include "engine/SampleSetManager.h"
#include "engine/SynthEngine.h"
#include "state/AppState.h"

#include <algorithm>
#include <cmath>
#include <juce_audio_formats/juce_audio_formats.h>
#include <numbers>
#include <string>
#include <vector>

/** Sample sets of plain sine tones written by the tests (a looping one sounds a
    steady tone of exactly its zone's pitch, a decaying one dies away within a
    second), the application's synthesiser playing one, and what it sends and
    sounds read back offline. */
namespace synthfixtures
{
constexpr double setRate = 44100.0;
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
        const double frequency = 440.0 * std::pow (2.0, (z.root - 69) / 12.0);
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

//==============================================================================
/** Makes the application's synthesiser play a one-zone sine set rooted on A4 over
    every key, loaded on this thread and prepared for offline rendering at
    sampleRate. A synthesiser, catalogue and format manager the state lacks are
    made and handed to it (the controller deletes them). True when the set loaded. */
inline bool useSineInstrument (AppState& state, const juce::File& folder, bool looping, double sampleRate = 48000.0)
{
    if (state.sampleSetManager == nullptr)
        state.sampleSetManager = new KavoAudio::SampleSetManager();
    if (state.audioFormatManager == nullptr)
    {
        state.audioFormatManager = new juce::AudioFormatManager();
        KavoAudio::SampleSet::registerFormats (*state.audioFormatManager, ESFAudioFormat::defaultKey);
    }
    if (state.synthEngine == nullptr)
        state.synthEngine = new KavoAudio::SynthEngine();
    auto& synth = *state.synthEngine;
    {
        const juce::ScopedLock sl (synth.getLock());
        synth.setSampleSetManager (state.sampleSetManager);
        synth.setAudioFormatManager (state.audioFormatManager);
    }
    const std::string name = looping ? "Test Sine Looping" : "Test Sine Decaying";
    ToneZone zone;
    zone.looping = looping;
    writeToneSet (folder.getChildFile (name), name, { zone });
    state.sampleSetManager->scanInDirectory (folder.getChildFile (name).getFullPathName().toStdString());
    synth.prepareToPlay (256, sampleRate);
    synth.loadInstrument (name, false);
    return synth.getSampleSet().getName() == name;
}

/** Takes every message out of the synthesiser's collector, oldest first. */
inline juce::MidiBuffer takeCollected (KavoAudio::SynthEngine& synth)
{
    juce::MidiBuffer collected, atStart;
    // Room for many seconds, so the collector never drops or squeezes events.
    synth.midiCollector.removeNextBlockOfMessages (collected, 1 << 20);
    for (const auto metadata : collected)
        atStart.addEvent (metadata.getMessage(), 0);
    return atStart;
}

/** The note numbers of the note-ons the collector holds (taken out), oldest first. */
inline std::vector<int> takeNoteOns (KavoAudio::SynthEngine& synth)
{
    std::vector<int> notes;
    for (const auto metadata : takeCollected (synth))
        if (metadata.getMessage().isNoteOn())
            notes.push_back (metadata.getMessage().getNoteNumber());
    return notes;
}

/** Renders the next frames offline, the messages taking effect at the start; the
    left channel. */
inline std::vector<float> renderOffline (KavoAudio::SynthEngine& synth, juce::MidiBuffer midi, int frames,
                                         int blockSize = 256)
{
    std::vector<float> left ((size_t)frames);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int start = 0; start < frames; start += blockSize)
    {
        const int n = std::min (blockSize, frames - start);
        synth.renderNextBlock (buffer, midi, 0, n);
        midi.clear();
        std::copy_n (buffer.getReadPointer (0), n, left.begin() + start);
    }
    return left;
}

/** The same with the messages the collector holds (taken out). */
inline std::vector<float> renderCollected (KavoAudio::SynthEngine& synth, int frames)
{
    return renderOffline (synth, takeCollected (synth), frames);
}

/** The frequency of a steady tone from its rising zero crossings (each placed
    between its two samples), Hz; 0 without two crossings. Over a second of a clean
    tone it is right to far better than a tenth of a cent. */
inline double zeroCrossingFrequency (const std::vector<float>& x, int from, int to, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = std::max (1, from); i < std::min ((int)x.size(), to); ++i)
    {
        const float a = x[(size_t)i - 1], b = x[(size_t)i];
        if (a < 0.0f && b >= 0.0f)
        {
            const double t = (double)(i - 1) + (double)a / (double)(a - b);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}

/** The largest magnitude over [from, to). */
inline float peak (const std::vector<float>& x, int from, int to)
{
    float p = 0.0f;
    for (int i = std::max (0, from); i < std::min ((int)x.size(), to); ++i)
        p = std::max (p, std::abs (x[(size_t)i]));
    return p;
}
} // namespace synthfixtures
