/*
 * Renders the thumbnail view off screen and judges it by its pixels. The thumbnail belongs to the
 * recorder, so the tests fetch it from there, let the recorder fill it with audio, and then hand
 * it to the view with setThumbnail. The result is read by exact colour: a pixel that differs from
 * the background counts as drawn, and the waveform colour shows where there is audio.
 */
#include "pages/analysis/RecordingThumbnail.h"

#include "engine/AudioRecorder.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour background{ 0xff555555 };
const juce::Colour waveform{ 0xffd3d3d3 };

juce::Image paint (RecordingThumbnail& view)
{
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    juce::Graphics g (image);
    view.paintEntireComponent (g, false);
    return image;
}

/** How many pixels of a column (or of a rectangle) are not the background. */
int marked (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y) != background ? 1 : 0;
    return count;
}

bool hasWaveformColour (const juce::Image& image, int x)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y) == waveform)
            return true;
    return false;
}
} // namespace

TEST (RecordingThumbnail, SaysNothingIsRecordedUntilThereIsAudio)
{
    RecordingThumbnail view;
    view.setSize (300, 80);
    AudioRecorder recorder;
    // Having no thumbnail at all and having one without audio must look the same.
    for (auto* thumbnail : { (juce::AudioThumbnail*)nullptr, &RecordingThumbnail::getRecorderThumbnail (recorder) })
    {
        view.setThumbnail (thumbnail);
        const auto image = paint (view);
        EXPECT_EQ (image.getPixelAt (0, 0), background);
        EXPECT_EQ (image.getPixelAt (299, 79), background);
        EXPECT_GT (marked (image, { 100, 30, 100, 20 }), 20); // the centred text
        EXPECT_EQ (marked (image, { 0, 0, 60, 80 }), 0);
    }
}

TEST (RecordingThumbnail, DrawsTheRecordingFromTheLeftOverThirtySecondsOrWhole)
{
    AudioRecorder recorder;
    auto& thumbnail = RecordingThumbnail::getRecorderThumbnail (recorder);
    EXPECT_EQ (&RecordingThumbnail::getRecorderThumbnail (recorder), &thumbnail); // kept by the recorder
    EXPECT_EQ (recorder.getThumbnail(), &thumbnail);

    mvtest::TempFolder temp;
    ASSERT_FALSE (recorder.startRecording (juce::URL (temp.get()), "take.wav").isEmpty());
    juce::AudioBuffer<float> input (1, 480);
    // The sign flips after 24 samples, which makes a square wave of 48 samples, or 1 kHz at 48
    // kHz. Its peaks stay at 0.9 throughout.
    for (int i = 0; i < 480; ++i)
        input.setSample (0, i, (i / 24) % 2 == 0 ? 0.9f : -0.9f);
    juce::AudioBuffer<float> output (2, 480);
    for (int block = 0; block < 300; ++block) // 3 s at 48 kHz
        recorder.audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), 1, output.getArrayOfWritePointers(),
                                                   2, 480, {});
    recorder.stop();
    ASSERT_NEAR (thumbnail.getTotalLength(), 3.0, 0.02);

    RecordingThumbnail view;
    view.setSize (302, 80);
    view.setThumbnail (&thumbnail);

    // 3 s of 30: the first tenth of the 298 pixels inside the 2-pixel border.
    auto image = paint (view);
    // A tenth of 298 is 29.8, so the audio ends near x = 32: column 15 lies inside it and column
    // 60 well past it.
    EXPECT_TRUE (hasWaveformColour (image, 15));
    EXPECT_FALSE (hasWaveformColour (image, 60));
    EXPECT_EQ (marked (image, { 0, 0, 302, 2 }), 0);

    view.setDisplayFullThumbnail (true);
    image = paint (view);
    // Shown whole, the 3 seconds spread over the full inner width, so column 250 now holds
    // waveform.
    EXPECT_TRUE (hasWaveformColour (image, 250));
    EXPECT_EQ (marked (image, { 0, 0, 2, 80 }), 0);
}
