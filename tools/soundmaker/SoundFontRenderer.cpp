#include "SoundFontRenderer.h"

#include "DrySynth.h"
#include "PitchAnalysis.h"

#include <algorithm>
#include <cmath>
#include <fluidsynth.h>

namespace
{
constexpr int velocity = 100;
constexpr double rate = FactoryRecipes::instrumentSampleRate;

// Where the steady part of a held note is measured and looped, seconds after its
// onset: late enough that the attack has settled, early enough to stay before the
// note is released.
constexpr double measureFrom = 0.35, measureWindow = 0.25;
constexpr double loopStarts[] = { 0.8, 0.7, 0.9, 0.6, 1.0, 0.75, 0.85, 0.65, 0.95, 1.1 };
constexpr double loopSeconds = 0.5;
// Short enough that a wavering (vibrato) tone cannot drift far out of phase
// against itself inside the blend.
constexpr double crossfadeSeconds = 0.03;
// For decaying sounds the early, loudest part carries the pitch.
constexpr double decayMeasureFrom = 0.08;
// Rendered level below which a frame counts as silence (-70 dB full scale).
constexpr float silence = 3.0e-4f;

int firstSounding (const std::vector<float>& x)
{
    auto it = std::find_if (x.begin(), x.end(), [] (float v) { return std::abs (v) > silence; });
    return (int)(it - x.begin());
}
} // namespace

SoundFontRenderer::SoundFontRenderer()
{
    // The renderer reports its own failures; fluidsynth's chatter is not wanted in the build log.
    settings = newDrySynthSettings (rate);
    synth = new_fluid_synth (settings);
    if (synth != nullptr)
        fluid_synth_set_interp_method (synth, -1, FLUID_INTERP_HIGHEST);
}

SoundFontRenderer::~SoundFontRenderer()
{
    if (synth != nullptr)
        delete_fluid_synth (synth);
    if (settings != nullptr)
        delete_fluid_settings (settings);
}

bool SoundFontRenderer::loadSoundFont (const std::string& path, std::string& error)
{
    if (synth == nullptr)
    {
        error = "fluidsynth could not start";
        return false;
    }
    fontId = fluid_synth_sfload (synth, path.c_str(), 1);
    if (fontId == FLUID_FAILED)
    {
        error = "cannot load the soundfont " + path;
        return false;
    }
    return true;
}

std::vector<float> SoundFontRenderer::renderNote (int note, double holdSeconds, double releaseSeconds)
{
    fluid_synth_all_sounds_off (synth, 0);
    std::vector<float> left ((size_t)std::lround ((holdSeconds + releaseSeconds) * rate));
    std::vector<float> right (left.size());
    const int hold = (int)std::lround (holdSeconds * rate);

    fluid_synth_noteon (synth, 0, note, velocity);
    fluid_synth_write_float (synth, hold, left.data(), 0, 1, right.data(), 0, 1);
    fluid_synth_noteoff (synth, 0, note);
    fluid_synth_write_float (synth, (int)left.size() - hold, left.data() + hold, 0, 1, right.data() + hold, 0, 1);

    // Presets are mono or centred: the average of both sides is the whole sound.
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = 0.5f * (left[i] + right[i]);
    return left;
}

bool SoundFontRenderer::render (const FactoryRecipes::InstrumentRecipe& recipe, FactorySet& set, std::string& error)
{
    if (fluid_synth_program_select (synth, 0, fontId, recipe.bank, recipe.program) != FLUID_OK)
    {
        error = std::string ("the soundfont has no preset for ") + recipe.name;
        return false;
    }
    set.name = recipe.name;
    set.stem = recipe.stem;
    set.category = KavoAudio::SampleSetCategories::instrument;
    set.encipher = true;

    for (int note = recipe.lowNote; note <= recipe.highNote; note += FactoryRecipes::zoneSpacing)
    {
        const double release = recipe.sustained ? 0.05 : 0.6;
        auto audio = renderNote (note, recipe.noteSeconds, release);
        const int onset = firstSounding (audio);
        if (onset >= (int)audio.size() - (int)rate / 2)
        {
            error = std::string (recipe.name) + ": note " + std::to_string (note) + " is silent";
            return false;
        }
        // Start a couple of milliseconds before the onset so the attack stays whole.
        audio.erase (audio.begin(), audio.begin() + std::max (0, onset - (int)(0.002 * rate)));

        const double nominal = PitchAnalysis::noteFrequency (note);
        const int from = (int)((recipe.sustained ? measureFrom : decayMeasureFrom) * rate);
        const double period = PitchAnalysis::measurePeriod (audio, from, (int)(measureWindow * rate), rate / nominal);
        if (period <= 0)
        {
            error = std::string (recipe.name) + ": no steady pitch at note " + std::to_string (note);
            return false;
        }

        MadeSample s;
        s.fileName = set.stem + "_" + juce::String (note).paddedLeft ('0', 3).toStdString();
        s.sampleRate = rate;
        s.zone.rootNote = note;
        double sounding = rate / period;
        if (recipe.sustained)
        {
            // Try loop places until the cycle count followed through time and the
            // one read from the spectrum agree: there the loop's pitch is certain.
            PitchAnalysis::Loop loop;
            std::vector<float> looped;
            double cycles = 0;
            for (double from : loopStarts)
            {
                loop = PitchAnalysis::chooseLoopByPhase (audio, period, (int)(from * rate), rate, loopSeconds);
                if (loop.periods == 0 || loop.end > (int)(recipe.noteSeconds * rate))
                    continue;
                looped = audio;
                PitchAnalysis::makeSeamless (looped, loop, (int)(crossfadeSeconds * rate));
                cycles = PitchAnalysis::cyclesPerLoop (looped, loop, period);
                if (std::abs (cycles - std::round (cycles)) < 0.05 &&
                    PitchAnalysis::spectralCyclesPerLoop (looped, loop, cycles) == (int)std::lround (cycles))
                    break;
                loop.periods = 0;
            }
            if (loop.periods == 0)
            {
                error = std::string (recipe.name) + ": no steady place to loop note " + std::to_string (note);
                return false;
            }
            audio = std::move (looped);
            s.zone.loopStart = loop.start;
            s.zone.loopEnd = loop.end;
            s.zone.looping = true;
            // The loop holds a whole number of the tone's cycles: its mean frequency
            // over them is what a held note sounds.
            sounding = std::round (cycles) * rate / (loop.end - loop.start);
        }
        else
        {
            // Cut the decayed tail and fade the last 20 ms to zero.
            int end = (int)audio.size();
            while (end > 1 && std::abs (audio[(size_t)end - 1]) < silence)
                --end;
            audio.resize ((size_t)end);
            const int fade = std::min (end / 4, (int)(0.02 * rate));
            for (int i = 0; i < fade; ++i)
                audio[(size_t)(end - 1 - i)] *= (float)i / (float)fade;
        }
        s.zone.fineTune = (float)PitchAnalysis::centsAbove (sounding, nominal);
        if (std::abs (s.zone.fineTune) > 50.0f)
        {
            error = std::string (recipe.name) + ": note " + std::to_string (note) + " is out of tune";
            return false;
        }
        s.audio = std::move (audio);
        set.samples.push_back (std::move (s));
    }
    return true;
}
