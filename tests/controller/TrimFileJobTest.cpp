// Trimming a recording to its loop range: the copy's name and content, replacing
// the source, and the failures that must leave the source as it was.
#include "controller/LoopSidecar.h"
#include "controller/RecordingsTestSupport.h"

using namespace mvtest;

namespace
{
using TrimFileJob = RecordingsTest;

// With 48000 frames at this rate the source lasts exactly one second, so a time in seconds is also
// a fraction of the file: 0.25 is frame 12000.
constexpr double rate = 48000.0;
constexpr int sourceFrames = 48000;

/** Runs a trim on this thread, as a pool worker would. */
juce::File trim (ActionBridge& controller, const juce::File& source, double start, double length, bool replace)
{
    ActionBridge::TrimFileJob job (controller, source.getFullPathName(), start, length, replace);
    // A failed trim also ends with jobHasFinished. Failure shows in getResult(), which then gives
    // an empty File.
    EXPECT_EQ (job.runJob(), juce::ThreadPoolJob::jobHasFinished);
    return job.getResult();
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    // The result of the load is not looked at: an unreadable file gives an empty block, which
    // cannot equal the bytes saved from a real recording.
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Counts files directly in the folder under whatever name, so a leftover temporary file raises the
// number too.
int filesIn (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFiles);
}
} // namespace

TEST_F (TrimFileJob, KeepsTheFirstChannelOfTheRangeInAOneChannelCopy)
{
    const auto source = writeAudio ("take.wav", 2, sourceFrames, rate);
    const auto sourceAudio = readWithJuce (source);

    // Start 0.25 s is frame 12000 and length 0.5 s is 24000 frames, so sample i of the copy must
    // equal sample 12000 + i of the source's first channel.
    const auto result = trim (controller(), source, 0.25, 0.5, false);
    EXPECT_EQ (result, recordingsFolder().getChildFile ("take-trim.wav"));

    std::unique_ptr<juce::AudioFormatReader> reader (state().audioFormatManager->createReaderFor (result));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_EQ (reader->sampleRate, rate);
    const auto trimmed = readWithJuce (result);
    ASSERT_EQ (trimmed.getNumSamples(), sourceFrames / 2);
    // Compares 25 samples, from 0 to 23928, instead of all 24000.
    for (int i = 0; i < trimmed.getNumSamples(); i += 997)
        EXPECT_EQ (trimmed.getSample (0, i), sourceAudio.getSample (0, sourceFrames / 4 + i)) << i;

    // The copy becomes the playback file on the message thread.
    EXPECT_TRUE (controller().playbackFileRequest.load());
    // Called by hand in place of the message loop. The job itself has just raised the request
    // flag; this call takes the flag down and switches the playback file.
    controller().handleAsyncUpdate();
    EXPECT_FALSE (controller().playbackFileRequest.load());
    EXPECT_EQ (controller().currentPlaybackFile, result.getFullPathName());
}

TEST_F (TrimFileJob, TrimmingTwiceGivesTheNextFreeName)
{
    const auto source = writeAudio ("take.wav", 1, sourceFrames, rate);
    EXPECT_EQ (trim (controller(), source, 0.0, 0.5, false).getFileName(), "take-trim.wav");
    EXPECT_EQ (trim (controller(), source, 0.5, 0.25, false).getFileName(), "take-trim(2).wav");
    // A negative length keeps the rest of the file.
    const auto rest = trim (controller(), source, 0.75, -1.0, false);
    EXPECT_EQ (rest.getFileName(), "take-trim(3).wav");
    // From 0.75 s to the end at 1 s is a quarter of the file, 12000 frames.
    EXPECT_EQ (readWithJuce (rest).getNumSamples(), sourceFrames / 4);
    EXPECT_EQ (readWithJuce (source).getNumSamples(), sourceFrames) << "the source stays";
}

TEST_F (TrimFileJob, ReplacingTakesTheSourcesPlaceAndDropsItsLoop)
{
    const auto source = writeAudio ("take.wav", 1, sourceFrames, rate);
    // storeFileMetadata() takes no path and works on the current playback file, so the source must
    // be loaded before its loop can be stored.
    ASSERT_TRUE (controller().loadPlaybackFile (source.getFullPathName(), false));
    controller().playbackLoopStart = 0.5;
    controller().playbackLoopLength = 0.25;
    controller().storeFileMetadata();
    // Without this check, the later one that the sidecar is gone would also pass if none had ever
    // been written.
    ASSERT_TRUE (LoopSidecar::fileFor (source).existsAsFile());

    // When replacing, the result is the source's own path, not a "-trim" name.
    EXPECT_EQ (trim (controller(), source, 0.5, 0.25, true), source);
    EXPECT_EQ (readWithJuce (source).getNumSamples(), sourceFrames / 4);
    EXPECT_FALSE (recordingsFolder().getChildFile ("take-trim.wav").exists());
    EXPECT_FALSE (LoopSidecar::fileFor (source).exists());

    // Reloaded with force, it starts with the whole (trimmed) file as its loop.
    controller().handleAsyncUpdate();
    // This path was already current before the trim, so it proves no reload; the loop values going
    // from 0.5 and 0.25 to zero do.
    EXPECT_EQ (controller().currentPlaybackFile, source.getFullPathName());
    EXPECT_EQ (controller().playbackLoopStart, 0.0);
    EXPECT_EQ (controller().playbackLoopLength, 0.0);
    EXPECT_FALSE (LoopSidecar::fileFor (source).exists()) << "the old loop is not written back";
}

TEST_F (TrimFileJob, AFailedTrimLeavesTheSourceAndAsksForNothing)
{
    const auto source = writeAudio ("take.wav", 2, sourceFrames, rate);
    const auto notAudio = recordingsFolder().getChildFile ("notes.wav");
    ASSERT_TRUE (notAudio.replaceWithText ("not a sound file"));
    // Taken after notes.wav was written, so the count below already includes it.
    const auto sourceBytes = bytesOf (source);
    const int filesBefore = filesIn (recordingsFolder());

    struct Case
    {
        const char* name;
        juce::File file;
        double start, length;
        bool diskFull;
    };
    // The range past the end starts at 2 s in a one-second file. NaN compares false with every
    // number, so a plain "start < 0" or "start > length" test would let it through.
    const Case cases[] = {
        { "disk full", source, 0.0, 1.0, true },
        { "not audio", notAudio, 0.0, 1.0, false },
        { "missing", recordingsFolder().getChildFile ("gone.wav"), 0.0, 1.0, false },
        { "range past the end", source, 2.0, 1.0, false },
        { "empty range", source, 0.5, 0.0, false },
        { "not a number", source, std::nan (""), 1.0, false },
    };
    for (const auto& c : cases)
    {
        // Both modes are run because replacing is the one that could damage the source.
        for (const bool replace : { false, true })
        {
            {
                // Past 20 kB every write fails, as on a full disk: the copy needs 48 kB.
                std::unique_ptr<ScopedFileSizeLimit> limit;
                // Created for the disk-full case alone, and destroyed by the inner braces before
                // the checks below read files or the next case runs.
                if (c.diskFull)
                    limit = std::make_unique<ScopedFileSizeLimit> (20 * 1024);
                EXPECT_EQ (trim (controller(), c.file, c.start, c.length, replace), juce::File()) << c.name;
            }
            EXPECT_FALSE (controller().playbackFileRequest.load()) << c.name;
            EXPECT_EQ (bytesOf (source), sourceBytes) << c.name;
            EXPECT_EQ (filesIn (recordingsFolder()), filesBefore) << c.name << ": no partial copy stays";
        }
    }

    // Comes last, because the guard lasts until the end of the test and GTEST_SKIP returns from
    // it; the cases above have run by then.
    const ScopedUnwritable unwritable (recordingsFolder());
    if (!unwritable.isActive())
        GTEST_SKIP() << "the folder cannot be made unwritable here";
    EXPECT_EQ (trim (controller(), source, 0.0, 1.0, true), juce::File());
    EXPECT_FALSE (controller().playbackFileRequest.load());
}

TEST_F (TrimFileJob, RunsOnTheControllersPool)
{
    const auto source = writeAudio ("take.wav", 1, sourceFrames, rate);
    // The second argument tells the pool to delete the job when it has finished, so the plain new
    // is not freed here.
    controller().threadPool->addJob (
        new ActionBridge::TrimFileJob (controller(), source.getFullPathName(), 0.0, 0.5, false), true);
    // The switch of the playback file happens on the message thread, so messages must be pumped
    // while waiting; a blocking wait here would hold up the very update it waits for.
    EXPECT_TRUE (pumpUntil ([&] { return controller().currentPlaybackFile.endsWith ("take-trim.wav"); }));
}
