// Recording: the names of new recordings, what stopping does with the file, a
// recording that ends by itself, and a recording that cannot start.
#include "controller/RecordingsTestSupport.h"

using namespace mvtest;

namespace
{
using Recording = RecordingsTest;

constexpr int blockFrames = 480;

/** Runs the recorder's device callback over blocks of a quiet tone on its input. */
void feedInput (AudioRecorder& recorder, int blocks)
{
    juce::AudioBuffer<float> input (1, blockFrames), output (2, blockFrames);
    for (int i = 0; i < blockFrames; ++i)
        input.setSample (0, i, 0.25f * (float)std::sin (0.05 * i));
    const juce::AudioIODeviceCallbackContext context{};
    for (int b = 0; b < blocks; ++b)
        recorder.audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), 1, output.getArrayOfWritePointers(),
                                                   2, blockFrames, context);
}

RecStatsAggrResults storedRecordings()
{
    RecStatsAggrResults results;
    AppState::getInstance()->statsManager->getAggregateRecordStatsForTimeRange (0.0, 0.0, results);
    return results;
}
} // namespace

TEST_F (Recording, StoppedRecordingIsAnnouncedLoadedAndCounted)
{
    ChangeCounter recordings (state().recordingsBroadcaster);
    controller().startRecording();
    ASSERT_TRUE (controller().isRecording());
    EXPECT_FALSE (controller().isRecordingTone());
    const auto file = recordingsFolder().getChildFile ("Session_2024-03-05_14.07.09.wav");
    EXPECT_EQ (controller().recordingFile, file.getFullPathName());
    EXPECT_EQ (controller().recordingKind, 0);

    feedInput (recorder(), 20);
    host += 3.5;
    controller().stopRecording();
    EXPECT_FALSE (controller().isRecording());

    ASSERT_EQ (services->popTips.size(), 1u);
    EXPECT_EQ (services->popTips[0].text, "Saved file Session_2024-03-05_14.07.09.wav");
    EXPECT_EQ (services->popTips[0].durationMs, 2000);
    EXPECT_EQ (services->popTips[0].width, 100);
    EXPECT_EQ (controller().currentPlaybackFile, file.getFullPathName());
    EXPECT_EQ (readWithJuce (file).getNumSamples(), 20 * blockFrames);

    const auto stored = storedRecordings();
    EXPECT_EQ (stored.count, 1);
    EXPECT_DOUBLE_EQ (stored.duration, 3.5);
    EXPECT_EQ (controller().recordingWallStart, 0.0);
    pumpMessages();
    EXPECT_GE (recordings.count, 1);

    // A second stop has nothing to announce, load or count.
    controller().stopRecording();
    EXPECT_EQ (services->popTips.size(), 1u);
    EXPECT_EQ (storedRecordings().count, 1);
}

TEST_F (Recording, RecordingsOfTheSameSecondKeepDistinctFiles)
{
    controller().startRecording();
    feedInput (recorder(), 4);
    const auto firstName = controller().recordingFile;
    // Starting again ends the first recording properly before the second begins.
    controller().startRecording();
    const auto secondName = controller().recordingFile;
    feedInput (recorder(), 2);
    controller().stopRecording();
    controller().startRecordingTone();
    const auto toneName = controller().recordingFile;
    EXPECT_EQ (controller().recordingKind, 1);
    controller().stopRecording();

    EXPECT_EQ (juce::File (firstName).getFileName(), "Session_2024-03-05_14.07.09.wav");
    EXPECT_EQ (juce::File (secondName).getFileName(), "Session_2024-03-05_14.07.09(2).wav");
    EXPECT_EQ (juce::File (toneName).getFileName(), "ToneSession_2024-03-05_14.07.09.wav");
    EXPECT_EQ (readWithJuce (juce::File (firstName)).getNumSamples(), 4 * blockFrames) << "not overwritten";
    EXPECT_EQ (readWithJuce (juce::File (secondName)).getNumSamples(), 2 * blockFrames);
    EXPECT_EQ (services->popTips.size(), 3u);
    EXPECT_EQ (storedRecordings().count, 3);
}

TEST_F (Recording, MissingRecordingsFolderIsCreated)
{
    const auto folder = recordingsFolder().getChildFile ("Lessons/March");
    state().browseFolderUrl = juce::URL (folder);
    controller().startRecording();
    EXPECT_TRUE (controller().isRecording());
    EXPECT_EQ (juce::File (controller().recordingFile).getParentDirectory(), folder);
    controller().stopRecording();
}

TEST_F (Recording, ARecordingThatCannotStartNamesNoFileAndLoadsNothing)
{
    // A finished recording is the playback file...
    controller().startRecording();
    controller().stopRecording();
    const auto previous = controller().currentPlaybackFile;
    ASSERT_TRUE (previous.isNotEmpty());
    services->popTips.clear();

    // ... and a recordings folder the recorder refuses must not bring it back.
    const std::pair<const char*, juce::URL> refused[] = {
        { "not a local folder", juce::URL ("http://127.0.0.1/recordings") },
        { "a file, not a folder", juce::URL (juce::File (previous)) },
    };
    for (const auto& [name, url] : refused)
    {
        // A fresh copy moved in: JUCE's URL copy assignment hands memcpy a null
        // pointer for the empty post data.
        state().browseFolderUrl = juce::URL (url);
        controller().startRecording();
        EXPECT_FALSE (controller().isRecording()) << name;
        EXPECT_TRUE (controller().recordingFile.isEmpty()) << name;
        controller().stopRecording();
        EXPECT_TRUE (services->popTips.empty()) << name;
        EXPECT_EQ (controller().currentPlaybackFile, previous) << name;
    }
    EXPECT_EQ (storedRecordings().count, 1);
}

TEST_F (Recording, ARecordingThatEndsByItselfIsStoppedAsByTheUser)
{
    controller().startRecording();
    const auto file = juce::File (controller().recordingFile);
    {
        // The disk fills up: the recorder ends the recording on its own.
        const ScopedFileSizeLimit diskFull (16 * 1024);
        feedInput (recorder(), 200);
        // Waits without delivering messages: the statistics are written only once
        // the disk has room again.
        for (int i = 0; i < 500 && recorder().isRecording(); ++i)
            juce::Thread::sleep (10);
        ASSERT_FALSE (recorder().isRecording());
    }
    EXPECT_TRUE (recorder().lastRecordingFailed());
    ASSERT_TRUE (pumpUntil ([&] { return controller().recordingWallStart == 0.0; }));
    EXPECT_EQ (controller().currentPlaybackFile, file.getFullPathName());
    EXPECT_EQ (services->popTips.size(), 1u);
    EXPECT_EQ (storedRecordings().count, 1);
    EXPECT_GT (readWithJuce (file).getNumSamples(), 0) << "what reached the disk stays playable";
}
