#pragma once

#include "PitchAnalysis.h"
#include "engine/ESFAudioFormat.h"
#include "engine/SampleSetManager.h"
#include "engine/SynthEngine.h"
#include "support/SineSynth.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

/** An offline renderer that drives a SynthEngine block by block with MIDI at
    exact sample positions, playing the sine sample sets of support/SineSynth.h. */
namespace synthfixtures
{
constexpr double deviceRate = 48000.0;
constexpr int blockSize = 256;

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
