/*
 * Makes audio for sample sets in memory from recipes: three metronome clicks, or a pure tone at
 * spaced notes over a range. A click adds up decaying partials and noise, is ramped at both ends
 * and is then scaled to its variant's peak. A pure tone needs no ramps, since it is made as a
 * loop. The noise has a fixed seed, so the same recipe gives the same samples.
 */
#include "ClickSynth.h"

#include "PitchAnalysis.h"

#include <cmath>
#include <cstdint>

namespace ClickSynth
{
namespace
{
constexpr double twoPi = 6.283185307179586;
// The pure tone as loud as a typical instrument note: RMS 0.1 full scale.
constexpr double pureToneAmplitude = 0.1 * 1.4142135623730951;

/** Deterministic white noise, so every build makes the same clicks. */
class Noise
{
public:
    float next() noexcept
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper 53 bits, as many as a double holds exactly, are divided by 2^53 to give 0 up
        // to just below 1, then stretched to the range -1 to 1.
        return (float)((double)(state >> 11) / 9007199254740992.0 * 2.0 - 1.0);
    }

private:
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
};

void normalise (std::vector<float>& audio, float peak)
{
    float max = 0;
    for (auto v : audio)
        max = std::max (max, std::abs (v));
    // Silence is left alone, which avoids a division by zero.
    if (max > 0)
        for (auto& v : audio)
            v *= peak / max;
}

std::vector<float> renderClick (const FactoryRecipes::ClickSound& sound, const FactoryRecipes::ClickVariant& variant,
                                double sampleRate)
{
    const int frames = (int)std::lround (sound.lengthMs * 0.001 * sampleRate);
    std::vector<float> out ((size_t)frames, 0.0f);

    // A soft square keeps the partial's pitch but adds odd harmonics (cowbell, beep).
    const double drive = 1.0 + 8.0 * sound.squareness;
    // Dividing by tanh (drive) keeps the peak at 1. Zero squareness needs its own branch, because
    // a drive of 1 would still bend the sine.
    auto shape = [&] (double phase)
    { return sound.squareness > 0 ? std::tanh (drive * std::sin (phase)) / std::tanh (drive) : std::sin (phase); };

    for (auto& p : sound.partials)
    {
        if (p.level <= 0)
            continue;
        const double f = p.frequency * variant.pitch;
        // decayMs is the time to fall to 1/e: 10 ms at 48000 Hz is 480 samples, after which about
        // 37% of the level is left.
        const double decay = 1.0 / (p.decayMs * 0.001 * sampleRate);
        for (int i = 0; i < frames; ++i)
            out[(size_t)i] += (float)(p.level * std::exp (-i * decay) * shape (twoPi * f * i / sampleRate));
    }

    if (sound.noiseLevel > 0)
    {
        Noise noise;
        float previous = 0;
        const double decay = 1.0 / (sound.noiseDecayMs * 0.001 * sampleRate);
        for (int i = 0; i < frames; ++i)
        {
            const float white = noise.next();
            // The difference of neighbours cancels slow movement and keeps fast changes; halving
            // holds it within -1 to 1.
            const float bright = 0.5f * (white - previous);
            previous = white;
            const float n = sound.noiseBrightness * bright + (1.0f - sound.noiseBrightness) * white;
            out[(size_t)i] += (float)(sound.noiseLevel * std::exp (-i * decay)) * n;
        }
    }

    // A 0.5 ms rise keeps the onset crisp without a step, and a 5 ms fade ends it at zero.
    const int rise = std::max (1, (int)(0.0005 * sampleRate));
    const int fall = std::min (frames / 2, (int)(0.005 * sampleRate));
    for (int i = 0; i < rise && i < frames; ++i)
        out[(size_t)i] *= (float)(0.5 - 0.5 * std::cos (M_PI * i / rise));
    for (int i = 0; i < fall; ++i)
        out[(size_t)(frames - 1 - i)] *= (float)i / (float)fall;

    // Comes after the ramps, which could otherwise lower the peak.
    normalise (out, variant.peak);
    return out;
}
} // namespace

FactorySet makeClickSet (const FactoryRecipes::ClickSetRecipe& recipe)
{
    static constexpr const char* fileNames[] = { "accent", "normal", "subdivision" };
    static constexpr int keys[] = { KavoAudio::MetronomeSoundKeys::accent, KavoAudio::MetronomeSoundKeys::normal,
                                    KavoAudio::MetronomeSoundKeys::subdivision };

    FactorySet set;
    set.name = recipe.name;
    set.category = KavoAudio::SampleSetCategories::metronome;
    set.stem = recipe.stem;
    // File names, keys and the recipe's variants are matched by index, so their order must agree.
    for (int i = 0; i < 3; ++i)
    {
        MadeSample s;
        s.fileName = fileNames[i];
        s.sampleRate = FactoryRecipes::clickSampleRate;
        s.audio = renderClick (recipe.sound, recipe.variants[(size_t)i], s.sampleRate);
        s.zone.rootNote = s.zone.lowKey = s.zone.highKey = keys[i];
        set.samples.push_back (std::move (s));
    }
    return set;
}

FactorySet makePureTone (const FactoryRecipes::InstrumentRecipe& recipe)
{
    FactorySet set;
    set.name = recipe.name;
    set.category = KavoAudio::SampleSetCategories::instrument;
    set.stem = recipe.stem;
    set.encipher = true;

    const double rate = FactoryRecipes::instrumentSampleRate;
    // The last sample can lie below highNote: 40 to 50 in steps of 4 would give 40, 44 and 48.
    for (int note = recipe.lowNote; note <= recipe.highNote; note += FactoryRecipes::zoneSpacing)
    {
        const double f = PitchAnalysis::noteFrequency (note);
        // About half a second of whole cycles, as close to a whole sample count as
        // the cycle counts near it allow.
        const auto loop = PitchAnalysis::chooseLoop (rate / f, 0, rate, 0.5);
        const int length = loop.end;
        const double exactF = loop.frequency;

        MadeSample s;
        s.fileName = set.stem + "_" + juce::String (note).paddedLeft ('0', 3).toStdString();
        s.sampleRate = rate;
        s.audio.resize ((size_t)length);
        // The phase covers loop.periods whole cycles over length samples, so the value after the
        // last sample would equal the first and the loop has no jump.
        for (int i = 0; i < length; ++i)
            s.audio[(size_t)i] = (float)(pureToneAmplitude * std::sin (twoPi * loop.periods * i / length));
        s.zone.rootNote = note;
        // Fitting whole cycles into whole samples can shift the pitch slightly, and the zone
        // records the difference in cents.
        s.zone.fineTune = (float)PitchAnalysis::centsAbove (exactF, f);
        s.zone.loopStart = 0;
        s.zone.loopEnd = length;
        s.zone.looping = true;
        set.samples.push_back (std::move (s));
    }
    return set;
}
} // namespace ClickSynth
