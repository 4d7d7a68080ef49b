// Prints the onsets of the clicks in a recorded sound file, one line each:
//   sample peak
// sample: the first sample of a click, counted from the start of the file; peak: the
// click's largest magnitude. A click starts where the signal rises above the
// threshold after at least `gap` samples at or below it, so a click's own decay
// never starts a second one, and a click cut by the file's start is not counted.
//
//   click_onsets file.wav [threshold] [gap]   (defaults: 0.001 and 2000 samples)
//
// The threshold sits far below any click's level: a click rendered from the same
// sample crosses it on the same sample of its attack every time, so the distance
// between two onsets is the distance between the clicks to the sample.

#include <cmath>
#include <cstdio>
#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: click_onsets file.wav [threshold] [gap]\n");
        return 2;
    }
    const float threshold = argc > 2 ? juce::String (argv[2]).getFloatValue() : 0.001f;
    const int gap = argc > 3 ? juce::String (argv[3]).getIntValue() : 2000;
    if (!(threshold > 0.0f) || gap < 1)
    {
        std::fprintf (stderr, "%s: the threshold must be above 0 and the gap at least 1\n", argv[0]);
        return 2;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || reader->numChannels < 1)
    {
        std::fprintf (stderr, "%s: cannot read %s as a sound file\n", argv[0], argv[1]);
        return 1;
    }

    constexpr int blockSize = 4096;
    juce::AudioBuffer<float> block (1, blockSize);
    // Before the file counts as loud: a recording that starts inside a click's decay
    // does not make that decay a click.
    juce::int64 lastLoud = 0;
    juce::int64 onset = -1;
    float peak = 0.0f;
    const auto finish = [&]
    {
        if (onset >= 0)
            std::printf ("%lld %.6f\n", (long long)onset, (double)peak);
        onset = -1;
        peak = 0.0f;
    };
    for (juce::int64 start = 0; start < reader->lengthInSamples; start += blockSize)
    {
        const int count = (int)juce::jmin<juce::int64> (blockSize, reader->lengthInSamples - start);
        reader->read (&block, 0, count, start, true, false);
        const float* samples = block.getReadPointer (0);
        for (int i = 0; i < count; ++i)
        {
            const juce::int64 position = start + i;
            const float magnitude = std::abs (samples[i]);
            if (magnitude > threshold)
            {
                if (onset < 0 && position - lastLoud > gap)
                {
                    finish();
                    onset = position;
                }
                peak = juce::jmax (peak, magnitude);
                lastLoud = position;
            }
            else if (onset >= 0 && position - lastLoud > gap)
            {
                finish();
            }
        }
    }
    finish();
    return 0;
}
