// The sound maker: makes every factory sound of the program at build time and
// packs each set into a versioned archive in the assets folder.
//
//   mv_soundmaker --out <assets folder> --work <scratch folder> [--jobs N]
//                 [--soundfont <file.sf3>] [--stamp <file>]
//   mv_soundmaker --self-test
//
// Clicks and the pure tone are synthesised, the counting voices spoken by
// espeak-ng and the instruments rendered from Debian's General MIDI soundfont.

#include "ClickSynth.h"
#include "FactoryRecipes.h"
#include "PitchAnalysis.h"
#include "SetWriter.h"
#include "SoundFontRenderer.h"
#include "Speech.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

namespace
{
// Used unless --soundfont names another file. The path is not checked at start-up: it is first
// opened when a worker reaches a recipe with a program of 0 or more, so a missing file shows up as
// a failed job.
constexpr const char* defaultSoundFont = "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3";

// Attached to the soundfont-rendered sets only; the synthesised pure tone, the clicks and the
// voices leave the credits alone here.
constexpr const char* soundFontCredits =
    "These samples were rendered at build time from the MuseScore_General soundfont\n"
    "(Debian package musescore-general-soundfont-small), which is\n"
    "Copyright (c) 2018-2021 S. Christian Collins, based on the Fluid (R3) GM soundfont,\n"
    "Copyright (c) 2000-2002, 2008 Frank Wen, and its mono version,\n"
    "Copyright (c) 2014-2017 Michael Cowgill; parts public domain or CC0.\n"
    "Its licence (MIT):\n\n"
    "Permission is hereby granted, free of charge, to any person obtaining a copy of this\n"
    "software and associated documentation files (the \"Software\"), to deal in the Software\n"
    "without restriction, including without limitation the rights to use, copy, modify,\n"
    "merge, publish, distribute, sublicense, and/or sell copies of the Software, and to\n"
    "permit persons to whom the Software is furnished to do so, subject to the following\n"
    "conditions:\n\n"
    "The above copyright notice and this permission notice shall be included in all copies\n"
    "or substantial portions of the Software.\n\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED,\n"
    "INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR\n"
    "PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE\n"
    "FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR\n"
    "OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER\n"
    "DEALINGS IN THE SOFTWARE.\n";

// Level of a typical instrument note, full scale: about -20 dB, which leaves room
// for chords and for the loudest notes' attacks (never above -1 dB).
constexpr double instrumentRms = 0.1;
constexpr float instrumentPeak = 0.89f;

// A default-constructed juce::File marks a path that was not given. For stamp that is allowed and
// means no stamp is written; out and work must be set unless selfTest is on.
struct Options
{
    juce::File out, work, stamp;
    std::string soundFont = defaultSoundFont;
    int jobs = 4;
    bool selfTest = false;
};

// Fills options from left to right, so a repeated option keeps its last value. An unknown argument
// returns false at once, which main answers with the usage text.
bool parse (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Moves i on to the value as it reads it, so the loop does not take the value for an
        // option. At the end of the line it gives an empty string: a closing "--jobs" becomes 0
        // and is then raised to 1.
        auto value = [&]() -> juce::String { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };
        if (arg == "--out")
            options.out = juce::File::getCurrentWorkingDirectory().getChildFile (value());
        else if (arg == "--work")
            options.work = juce::File::getCurrentWorkingDirectory().getChildFile (value());
        else if (arg == "--stamp")
            options.stamp = juce::File::getCurrentWorkingDirectory().getChildFile (value());
        else if (arg == "--soundfont")
            options.soundFont = value().toStdString();
        else if (arg == "--jobs")
            options.jobs = std::max (1, value().getIntValue());
        else if (arg == "--self-test")
            options.selfTest = true;
        else
            return false;
    }
    return options.selfTest || (options.out != juce::File() && options.work != juce::File());
}

// Builds the playing side of an instrument set from its recipe. For the Trumpet row that is a
// range of 54 to 84, a transpose of -2 and a default octave of 4, while the root note is 60 for
// every instrument.
KavoAudio::PatchConfig makePatch (const FactoryRecipes::InstrumentRecipe& recipe)
{
    KavoAudio::PatchConfig patch (recipe.name);
    patch.category = recipe.category;
    patch.sampleset_name = recipe.name;
    patch.patch_id = recipe.patchId;
    patch.root_note = 60;
    patch.transpose = recipe.transpose;
    patch.min_pitch = (float)recipe.lowNote;
    patch.max_pitch = (float)recipe.highNote;
    patch.default_octave = recipe.defaultOctave;
    patch.ignore_release = false;
    patch.attack_time = recipe.attack;
    patch.release_time = recipe.release;
    return patch;
}

/** The measuring the instruments rely on, checked on tones of known pitch. */
int selfTest()
{
    const double rate = FactoryRecipes::instrumentSampleRate;
    int failures = 0;
    // The third tone lies 0.37 cents above 440 Hz, at about 440.094 Hz, so a measurement that
    // merely snapped to the nearest note would fail.
    for (double f0 : { 41.2, 110.0, 440.0 * std::pow (2.0, 0.37 / 1200.0), 1046.5, 3951.0 })
    {
        std::vector<float> tone ((size_t)(2.0 * rate));
        for (size_t i = 0; i < tone.size(); ++i)
        {
            double v = 0;
            // Partials at or above half the sample rate would alias to wrong pitches, so they are
            // left out: 3951 Hz gets five of the six, as the sixth would be 23706 Hz. Adding h to
            // the phase staggers the partials.
            for (int h = 1; h <= 6 && h * f0 < rate / 2; ++h)
                v += std::sin (2 * M_PI * h * f0 * (double)i / rate + h) / h;
            tone[i] = (float)(0.3 * v * std::exp (-0.5 * (double)i / rate));
        }
        // The nominal period is deliberately about 7 cents off, so the result has to come from the
        // audio and not from the hint. Two seconds leave room for long lags: at 41.2 Hz the
        // refinement gets through 4 and 16 periods, and stops at 64 because that lag would run
        // past the end.
        const double period =
            PitchAnalysis::measurePeriod (tone, (int)(0.35 * rate), (int)(0.25 * rate), rate / (f0 * 1.004));
        // measurePeriod returns 0 when it finds no tone; the huge error turns that into a failure
        // and avoids dividing by zero.
        const double error = period > 0 ? PitchAnalysis::centsAbove (rate / period, f0) : 1e9;
        // A hundredth of a cent is about 0.0025 Hz at 440 Hz.
        const bool ok = std::abs (error) < 0.01;
        std::cout << (ok ? "ok   " : "FAIL ") << f0 << " Hz measured " << error << " cents off\n";
        failures += ok ? 0 : 1;
    }
    std::cout << (failures == 0 ? "self test passed\n" : "self test failed\n");
    return failures == 0 ? 0 : 1;
}

/** The jobs of one build, each making and writing one set. */
std::vector<std::function<bool (std::string&)>> makeJobs (const Options& options)
{
    // The jobs run later on other threads, so they hold their own copies of options. The recipes
    // may be held by reference because the tables are namespace constants that outlive every job.
    std::vector<std::function<bool (std::string&)>> jobs;
    auto write = [options] (FactorySet& set, std::string& error)
    { return SetWriter::writeArchive (set, options.work, options.out, error); };

    for (auto& recipe : FactoryRecipes::clickSets)
        jobs.push_back (
            [&recipe, write] (std::string& error)
            {
                auto set = ClickSynth::makeClickSet (recipe);
                return write (set, error);
            });

    for (auto& recipe : FactoryRecipes::voiceSets)
        jobs.push_back (
            [&recipe, write, options] (std::string& error)
            {
                FactorySet set;
                // Named after the stem, so the two voice jobs can run at the same time without
                // sharing a scratch folder.
                auto scratch = options.work.getChildFile (std::string (recipe.stem) + "-speech");
                // The archive is written only if the speech succeeded; otherwise error goes back
                // to the worker as it is.
                return Speech::makeVoiceSet (recipe, scratch, set, error) && write (set, error);
            });

    for (auto& recipe : FactoryRecipes::instruments)
        jobs.push_back (
            [&recipe, write, options] (std::string& error)
            {
                FactorySet set;
                if (recipe.program < 0)
                    set = ClickSynth::makePureTone (recipe);
                else
                {
                    // Loading the soundfont takes most of a second: one renderer per worker thread.
                    thread_local std::unique_ptr<SoundFontRenderer> renderer;
                    // Kept only once loading has succeeded, so a non-null renderer has its
                    // soundfont and later jobs on this thread can use it straight away.
                    if (renderer == nullptr)
                    {
                        auto made = std::make_unique<SoundFontRenderer>();
                        if (!made->loadSoundFont (options.soundFont, error))
                            return false;
                        renderer = std::move (made);
                    }
                    if (!renderer->render (recipe, set, error))
                        return false;
                    // Only rendered sets are levelled here; the pure tone skips this step.
                    SetWriter::normaliseLevel (set, instrumentRms, instrumentPeak);
                    set.credits = soundFontCredits;
                }
                SetWriter::spreadKeyRanges (set);
                // Only instruments get a patch. Click sets and voice sets leave this function's
                // jobs without one being assigned here.
                set.patch = makePatch (recipe);
                return write (set, error);
            });
    return jobs;
}
} // namespace

// Parses the options, then either runs the self test or lets worker threads draw jobs from one
// shared list until it is empty or a job fails. Returns 0 on success, 1 when a job, a folder or
// the self test fails, and 2 for a wrong command line.
int main (int argc, char** argv)
{
    Options options;
    if (!parse (argc, argv, options))
    {
        std::cerr << "usage: mv_soundmaker --out <folder> --work <folder> [--jobs N] [--soundfont F] [--stamp F]\n"
                     "       mv_soundmaker --self-test\n";
        return 2;
    }
    if (options.selfTest)
        return selfTest();

    // Made here, before the workers start: two threads creating the same missing
    // parent at once would see one of them fail.
    if (!options.work.createDirectory() || !options.out.createDirectory())
    {
        std::cerr << "mv_soundmaker: cannot create the output folders\n";
        return 1;
    }

    const auto started = juce::Time::getMillisecondCounterHiRes();
    // Complete before the first worker starts and not changed afterwards, so the workers read it
    // without a lock.
    auto jobs = makeJobs (options);
    std::atomic<size_t> next{ 0 };
    std::atomic<bool> failed{ false };
    std::mutex report;

    std::vector<std::thread> workers;
    // More threads than jobs would be idle: with 35 sets, "--jobs 64" starts 35 workers.
    for (int w = 0; w < std::min<int> (options.jobs, (int)jobs.size()); ++w)
        workers.emplace_back (
            [&]
            {
                // The fetch-and-add hands each index to one worker only. Each worker stops on its
                // first index past the end, so next may finish above jobs.size(). After a failure
                // no new job is begun once the flag is seen, but those already running finish.
                for (size_t i; !failed && (i = next++) < jobs.size();)
                {
                    std::string error;
                    if (!jobs[i](error))
                    {
                        // Keeps messages whole when several running jobs fail together; each of
                        // them is still reported.
                        std::lock_guard<std::mutex> guard (report);
                        std::cerr << "mv_soundmaker: " << error << "\n";
                        failed = true;
                    }
                }
            });
    // The workers use main's locals by reference, so they must end before those go away. After
    // this, failed has its final value.
    for (auto& w : workers)
        w.join();

    if (failed)
        return 1;
    // Reached only when every job succeeded, so a failed run neither creates nor refreshes the
    // stamp.
    if (options.stamp != juce::File())
        options.stamp.replaceWithText ("factory sounds made\n");
    std::cout << "mv_soundmaker: " << jobs.size() << " sets in "
              << juce::String ((juce::Time::getMillisecondCounterHiRes() - started) * 0.001, 1) << " s\n";
    return 0;
}
