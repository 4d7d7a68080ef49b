#include "Speech.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Speech
{
namespace
{
// The first frame louder than this share of the peak is where the word starts: the
// metronome plays a count exactly on its beat, so nothing may come before it. Low
// enough to keep soft first consonants ("s" of six, "f" of four); espeak-ng's
// silence is digital zero, so nothing quieter precedes them.
constexpr float onsetShareOfPeak = 0.01f;
constexpr float tailShareOfPeak = 0.005f;

// Runs a program to its end with its output thrown away; false when it cannot
// start, fails, or runs longer than the limit. posix_spawn, not fork: the sets are
// made on several threads, and a forked child that allocates before exec can hang
// on an allocator lock another thread held at the fork (the sanitizer builds do).
bool runQuietly (const std::vector<std::string>& args, int limitSeconds)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    if (started != 0)
        return false;

    int status = 0;
    for (int waited = 0;; waited += 10)
    {
        const pid_t done = waitpid (pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED (status) && WEXITSTATUS (status) == 0;
        if (done < 0 && errno != EINTR)
            return false;
        if (waited >= limitSeconds * 1000)
        {
            kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

bool speak (const FactoryRecipes::VoiceSetRecipe& recipe, const juce::String& text, bool accented,
            const juce::File& wavFile, std::vector<float>& audio, double& sampleRate, std::string& error)
{
    // espeak-ng is started with an argument list, never through a shell.
    const std::vector<std::string> args{ "espeak-ng",
                                         "-v",
                                         recipe.voice,
                                         "-s",
                                         std::to_string (recipe.wordsPerMinute),
                                         "-p",
                                         std::to_string (accented ? recipe.accentPitch : recipe.pitch),
                                         "-a",
                                         accented ? "190" : "150",
                                         "-w",
                                         wavFile.getFullPathName().toStdString(),
                                         text.toStdString() };
    wavFile.deleteFile();
    if (!runQuietly (args, 30) || !wavFile.existsAsFile())
    {
        error = "espeak-ng could not speak \"" + text.toStdString() + "\"";
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (wavFile.createInputStream().release(), true));
    if (reader == nullptr || reader->lengthInSamples <= 0)
    {
        error = "espeak-ng wrote no audio for \"" + text.toStdString() + "\"";
        return false;
    }
    juce::AudioBuffer<float> buffer (1, (int)reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
    sampleRate = reader->sampleRate;

    const float* x = buffer.getReadPointer (0);
    const int n = buffer.getNumSamples();
    float peak = 0;
    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));
    if (peak <= 0)
    {
        error = "espeak-ng spoke silence for \"" + text.toStdString() + "\"";
        return false;
    }

    int first = 0, last = n - 1;
    while (first < n && std::abs (x[first]) < onsetShareOfPeak * peak)
        ++first;
    while (last > first && std::abs (x[last]) < tailShareOfPeak * peak)
        --last;
    // A millisecond before the onset keeps the consonant's start whole.
    first = std::max (0, first - (int)(0.001 * sampleRate));

    // Accented counts are the loudest sounds of the set; plain ones sit below them.
    const float target = accented ? 0.95f : 0.75f;
    audio.assign (x + first, x + last + 1);
    for (auto& v : audio)
        v *= target / peak;
    const int fade = std::min ((int)audio.size() / 4, (int)(0.01 * sampleRate));
    for (int i = 0; i < fade; ++i)
        audio[audio.size() - 1 - (size_t)i] *= (float)i / (float)fade;
    return true;
}
} // namespace

bool makeVoiceSet (const FactoryRecipes::VoiceSetRecipe& recipe, const juce::File& workFolder, FactorySet& set,
                   std::string& error)
{
    namespace Keys = KavoAudio::MetronomeSoundKeys;
    set.name = recipe.name;
    set.stem = recipe.stem;
    set.category = recipe.numbers ? KavoAudio::SampleSetCategories::metronomeCount
                                  : KavoAudio::SampleSetCategories::metronomeWords;
    auto speechFolder = workFolder.getChildFile ("speech");
    speechFolder.createDirectory();

    auto add = [&] (const juce::String& text, const std::string& fileName, int key, bool accented, int lowVelocity,
                    int highVelocity)
    {
        MadeSample s;
        s.fileName = fileName;
        if (!speak (recipe, text, accented, speechFolder.getChildFile (fileName + ".wav"), s.audio, s.sampleRate,
                    error))
            return false;
        s.zone.rootNote = s.zone.lowKey = s.zone.highKey = key;
        s.zone.lowVelocity = lowVelocity;
        s.zone.highVelocity = highVelocity;
        set.samples.push_back (std::move (s));
        return true;
    };

    if (recipe.numbers)
    {
        for (int n = Keys::firstCount; n <= Keys::lastCount; ++n)
        {
            const auto base = "count_" + juce::String (n).paddedLeft ('0', 2).toStdString();
            if (!add (juce::String (n), base, n, false, 0, Keys::accentVelocity - 1) ||
                !add (juce::String (n), base + "_accent", n, true, Keys::accentVelocity, 127))
                return false;
        }
        return true;
    }

    for (size_t i = 0; i < Keys::countInWords.size(); ++i)
        if (!add (Keys::countInWords[i],
                  "word_" + juce::String ((int)i).paddedLeft ('0', 2).toStdString() + "_" + Keys::countInWords[i],
                  (int)i, false, 0, 127))
            return false;
    return true;
}
} // namespace Speech
