// How the sampler synthesiser sounds against its quality targets, on the factory
// sounds at 48 kHz:
//  - pitch: a held note sounds at the requested pitch within 0.1 cent, also with a
//    reference other than 440 Hz and with pitch bend. Measured with a long FFT:
//    the phase the fundamental's bin turns between two frames gives its frequency
//    to far better than a thousandth of a cent for a steady tone.
//  - clicks: a gain change, a note-off and a sample-set switch never step the
//    signal by more than the tone's own steepest sample-to-sample step. Printed is
//    the largest step during the change over the largest step of the steady tone:
//    below 1 means no click.
#include "FactoryCatalogue.h"
#include "engine/ESFAudioFormat.h"
#include "engine/SynthEngine.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fftw3.h>
#include <numbers>
#include <vector>

namespace
{
constexpr double deviceRate = 48000.0;
constexpr int blockSize = 512;

/** A synthesiser on the factory catalogue, fed MIDI at exact sample positions. */
struct Player
{
    Player()
    {
        KavoAudio::SampleSet::registerFormats (formats, ESFAudioFormat::defaultKey);
        synth.setAudioFormatManager (&formats);
        synth.setSampleSetManager (&factoryCatalogue());
        synth.prepareToPlay (blockSize, deviceRate);
    }

    bool load (const std::string& name)
    {
        synth.loadInstrument (name, false);
        return synth.getSampleSet().getName() == name;
    }

    /** Renders frames of the left channel; messages sound at their offsets (0 = now). */
    std::vector<float> play (int frames, const std::vector<std::pair<int, juce::MidiMessage>>& messages = {})
    {
        std::vector<float> out;
        out.reserve ((size_t)frames);
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int start = 0; start < frames; start += blockSize)
        {
            const int n = std::min (blockSize, frames - start);
            juce::MidiBuffer midi;
            for (auto& [offset, message] : messages)
                if (offset >= start && offset < start + n)
                    midi.addEvent (message, offset - start);
            synth.renderNextBlock (buffer, midi, 0, n);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }
        return out;
    }

    juce::AudioFormatManager formats;
    KavoAudio::SynthEngine synth;
};

int frames (double seconds)
{
    return (int)std::lround (seconds * deviceRate);
}

/** The frequency of the strongest component within 3 % of expected, from the phase
    its bin turns between two Hann-windowed frames a hop apart. */
double measureFrequency (const std::vector<float>& x, int start, double expected)
{
    constexpr int size = 1 << 16, hop = 1 << 11;
    std::vector<float> frame (size);
    std::vector<std::complex<float>> first (size / 2 + 1), second (size / 2 + 1);
    auto plan =
        fftwf_plan_dft_r2c_1d (size, frame.data(), reinterpret_cast<fftwf_complex*> (first.data()), FFTW_ESTIMATE);
    auto transform = [&] (int offset, std::vector<std::complex<float>>& out)
    {
        for (int i = 0; i < size; ++i)
            frame[(size_t)i] =
                x[(size_t)(offset + i)] * (float)(0.5 - 0.5 * std::cos (2 * std::numbers::pi * i / size));
        fftwf_execute_dft_r2c (plan, frame.data(), reinterpret_cast<fftwf_complex*> (out.data()));
    };
    transform (start, first);
    transform (start + hop, second);
    fftwf_destroy_plan (plan);

    const int low = (int)(expected * 0.97 * size / deviceRate), high = (int)(expected * 1.03 * size / deviceRate) + 1;
    int bin = low;
    for (int k = low; k <= high; ++k)
        if (std::abs (first[(size_t)k]) > std::abs (first[(size_t)bin]))
            bin = k;
    double turn = std::arg (second[(size_t)bin]) - std::arg (first[(size_t)bin]) -
                  2 * std::numbers::pi * bin * hop / (double)size;
    turn = std::remainder (turn, 2 * std::numbers::pi);
    return (bin + turn * size / (2 * std::numbers::pi * hop)) * deviceRate / size;
}

double cents (double frequency, double reference)
{
    return 1200.0 * std::log2 (frequency / reference);
}

struct PitchCase
{
    const char* instrument;
    int note;
    double reference; // Hz at A4
    int bend;         // 14-bit
    float bendRange;  // semitones
};

double expectedFrequency (const PitchCase& c)
{
    const double bend = (c.bend - 8192) / 8192.0 * c.bendRange;
    return c.reference * std::exp2 ((c.note + bend - 69) / 12.0);
}

double pitchError (const PitchCase& c)
{
    Player player;
    if (!player.load (c.instrument))
        return NAN;
    player.synth.setReferenceFrequency (c.reference);
    player.synth.setMidiBendRange (c.bendRange);
    auto out = player.play (frames (3.0), { { 0, juce::MidiMessage::pitchWheel (1, c.bend) },
                                            { 0, juce::MidiMessage::noteOn (1, c.note, (juce::uint8)127) } });
    const double expected = expectedFrequency (c);
    return cents (measureFrequency (out, frames (1.0), expected), expected);
}

float largestStep (const std::vector<float>& x, int from, int to)
{
    float step = 0;
    for (int i = std::max (1, from); i < std::min ((int)x.size(), to); ++i)
        step = std::max (step, std::abs (x[(size_t)i] - x[(size_t)i - 1]));
    return step;
}

/** A steady note, then a change; the change's largest step over the steady tone's.
    (The steady tone after a gain rise is steeper: then the later tone is the measure.) */
template <typename Change>
float stepRatio (int note, float release, Change&& change)
{
    Player player;
    if (!player.load ("Pure Tone"))
        return NAN;
    player.synth.setAttackTime (0.01f);
    player.synth.setReleaseTime (release);
    auto before = player.play (frames (0.5), { { 0, juce::MidiMessage::noteOn (1, note, (juce::uint8)127) } });
    change (player);
    auto during = player.play (frames (0.3));
    const float steady =
        std::max (largestStep (before, frames (0.2), frames (0.5)), largestStep (during, frames (0.2), frames (0.3)));
    return largestStep (during, 0, frames (0.2)) / steady;
}
} // namespace

int main()
{
    if (factoryCatalogue().findSampleSet ("Pure Tone") == std::nullopt)
    {
        std::printf ("the factory sounds are not in the assets folder\n");
        return 1;
    }

    std::printf ("Pitch of a held note (cents off the requested pitch; target within 0.1)\n");
    std::printf ("  %-20s %5s %8s %7s %6s %11s %9s\n", "instrument", "note", "A4 Hz", "bend", "range", "expected Hz",
                 "error");
    const PitchCase cases[] = {
        { "Pure Tone", 45, 440.0, 8192, 2 },
        { "Pure Tone", 57, 440.0, 8192, 2 },
        { "Pure Tone", 60, 440.0, 8192, 2 },
        { "Pure Tone", 69, 440.0, 8192, 2 },
        { "Pure Tone", 76, 440.0, 8192, 2 },
        { "Pure Tone", 93, 440.0, 8192, 2 },
        { "Pure Tone", 69, 442.0, 8192, 2 },
        { "Pure Tone", 62, 415.3, 8192, 2 },
        { "Pure Tone", 67, 432.0, 8192, 2 },
        { "Pure Tone", 69, 440.0, 8192 + 4096, 2 },
        { "Pure Tone", 64, 440.0, 8192 - 2048, 12 },
        { "Pure Tone", 60, 442.0, 8192 + 1000, 2 },
        { "Pure Tone", 71, 415.3, 8192 - 77, 12 },
        { "Clarinet Full Range", 69, 440.0, 8192, 2 },
        { "Flute", 72, 442.0, 8192, 2 },
        { "Church Organ", 60, 440.0, 8192 + 4096, 2 },
        { "Trumpet", 65, 440.0, 8192, 2 },
        { "String Ensemble", 57, 415.3, 8192, 2 },
    };
    double worstPureTone = 0;
    for (auto& c : cases)
    {
        const double error = pitchError (c);
        std::printf ("  %-20s %5d %8.1f %+7d %6.0f %11.4f %+9.5f\n", c.instrument, c.note, c.reference, c.bend - 8192,
                     c.bendRange, expectedFrequency (c), error);
        if (std::string (c.instrument) == "Pure Tone")
            worstPureTone = std::max (worstPureTone, std::abs (error));
    }
    std::printf ("  largest error of the pure tone: %.5f cents\n\n", worstPureTone);

    std::printf ("Clicks: largest step during the change / largest step of the steady tone (below 1: no click)\n");
    for (int note : { 45, 69 })
    {
        const auto gainDown = stepRatio (note, 0.05f, [] (Player& p) { p.synth.setTargetGain (0.25f); });
        const auto gainUp = stepRatio (note, 0.05f,
                                       [] (Player& p)
                                       {
                                           p.synth.setTargetGain (0.25f);
                                           p.play (frames (0.2));
                                           p.synth.setTargetGain (1.0f);
                                       });
        auto noteOff = [note] (Player& p) { p.play (1, { { 0, juce::MidiMessage::noteOff (1, note) } }); };
        const auto release = stepRatio (note, 0.05f, noteOff);
        const auto shortest = stepRatio (note, 0.0f, noteOff);
        const auto switchSet = stepRatio (note, 0.05f, [] (Player& p) { p.load ("Flute"); });
        std::printf ("  note %d (%.0f Hz): gain -12 dB %.3f, gain +12 dB %.3f, note-off (0.05 s release) %.3f, "
                     "note-off (shortest release) %.3f, sample-set switch %.3f\n",
                     note, 440.0 * std::exp2 ((note - 69) / 12.0), gainDown, gainUp, release, shortest, switchSet);
    }
    return 0;
}
