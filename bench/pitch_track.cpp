// Runs the pitch detector, set up as the engine sets up the main detector,
// over a sound file and prints one line per analysis step:
//   seconds midi
// seconds: the end of the analysed frame from the start of the file; midi: the
// detected pitch as a fractional MIDI note at A4 = 440 Hz, 0 without a pitch.
//
//   pitch_track [--slow] [--cost] file.wav [channel]   (channel counts from 0; default 0)
//
// --slow adds a third column: the slow track's mean (0 while no note sounds).
// --cost prints to stderr the analysis thread's CPU seconds and the seconds of audio.

#include "TunerEngineSetup.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

namespace
{
class StepPrinter : public KavoAudio::AudioTuner::Listener
{
public:
    bool withSlowTrack = false;

    void analysisStepFinished (KavoAudio::AudioTuner& tuner, double framePosition) override
    {
        if (withSlowTrack)
            std::printf ("%.4f %.4f %.4f\n", framePosition / tuner.sampleRate,
                         tuner.valid ? tuner.latestNote.get() : 0.0, tuner.noteActive ? tuner.slowPitch.get() : 0.0);
        else
            std::printf ("%.4f %.4f\n", framePosition / tuner.sampleRate, tuner.valid ? tuner.latestNote.get() : 0.0);
    }
};

double cpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1.0e-9 * (double)t.tv_nsec;
}
} // namespace

int main (int argc, char** argv)
{
    StepPrinter printer;
    bool printCost = false;
    while (argc > 1 && argv[1][0] == '-' && argv[1][1] == '-')
    {
        if (std::strcmp (argv[1], "--slow") == 0)
            printer.withSlowTrack = true;
        else if (std::strcmp (argv[1], "--cost") == 0)
            printCost = true;
        else
            break;
        ++argv;
        --argc;
    }
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: pitch_track [--slow] [--cost] file.wav [channel]\n");
        return 2;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->numChannels < 1)
    {
        std::fprintf (stderr, "%s: cannot read %s as a sound file\n", argv[0], argv[1]);
        return 1;
    }
    const int channel = argc > 2 ? juce::String (argv[2]).getIntValue() : 0;
    if (channel < 0 || channel >= (int)reader->numChannels)
    {
        std::fprintf (stderr, "%s: the file has %u channel(s)\n", argv[0], reader->numChannels);
        return 2;
    }

    KavoAudio::AudioTuner tuner (KavoAudio::AudioTuner::AnalysisThread::caller);
    configureLikeTheEngine (tuner, reader->sampleRate);
    tuner.setListener (&printer);
    tuner.analysePending(); // sets the analysis up (plans the FFTs) before the clock runs
    double analysisCpu = 0.0;

    // Blocks of a typical device buffer, delivered through the device callback.
    constexpr int blockSize = 512;
    juce::AudioBuffer<float> block ((int)reader->numChannels, blockSize);
    for (juce::int64 start = 0; start < reader->lengthInSamples; start += blockSize)
    {
        const int count = (int)juce::jmin<juce::int64> (blockSize, reader->lengthInSamples - start);
        block.clear();
        reader->read (&block, 0, count, start, true, true);
        tuner.inputChannel = channel;
        const double before = cpuSeconds();
        tuner.audioDeviceIOCallbackWithContext (block.getArrayOfReadPointers(), block.getNumChannels(), nullptr, 0,
                                                count, {});
        tuner.analysePending();
        analysisCpu += cpuSeconds() - before;
    }
    // The readings go out first: a caller may read both streams from one pipe.
    std::fflush (stdout);
    if (printCost)
        std::fprintf (stderr, "cost %.6f %.6f\n", analysisCpu, (double)reader->lengthInSamples / reader->sampleRate);
    return 0;
}
