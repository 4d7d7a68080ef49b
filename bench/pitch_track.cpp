// Runs the pitch detector, set up as the engine sets up the main detector,
// over a sound file and prints one line per analysis step:
//   seconds midi
// seconds: the end of the analysed frame from the start of the file; midi: the
// detected pitch as a fractional MIDI note at A4 = 440 Hz, 0 without a pitch.
//
//   pitch_track file.wav [channel]      (channel counts from 0; default 0)

#include "TunerEngineSetup.h"

#include <cstdio>
#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

namespace
{
class StepPrinter : public KavoAudio::AudioTuner::Listener
{
public:
    void analysisStepFinished (KavoAudio::AudioTuner& tuner, double framePosition) override
    {
        std::printf ("%.4f %.4f\n", framePosition / tuner.sampleRate, tuner.valid ? tuner.latestNote.get() : 0.0);
    }
};
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s file.wav [channel]\n", argv[0]);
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
    StepPrinter printer;
    tuner.setListener (&printer);

    // Blocks of a typical device buffer, delivered through the device callback.
    constexpr int blockSize = 512;
    juce::AudioBuffer<float> block ((int)reader->numChannels, blockSize);
    for (juce::int64 start = 0; start < reader->lengthInSamples; start += blockSize)
    {
        const int count = (int)juce::jmin<juce::int64> (blockSize, reader->lengthInSamples - start);
        block.clear();
        reader->read (&block, 0, count, start, true, true);
        tuner.audioDeviceIOCallbackWithContext (block.getArrayOfReadPointers(), block.getNumChannels(), nullptr, 0,
                                                count, {});
        tuner.inputChannel = channel;
        tuner.analysePending();
    }
    return 0;
}
