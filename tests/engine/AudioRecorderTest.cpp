/*
 * Drives a recorder without sound hardware: the test thread plays the part of the audio device,
 * calling the callback with blocks of known input, and reads the resulting WAV files back to
 * compare them sample by sample. The recorder is told of a device first where the rate matters,
 * then started, fed and stopped. Its change messages and its reaction to write errors need the
 * message loop, so tests pump that loop before checking them. Besides plain recording, the tests
 * cover a render source, refused targets, failing storage, files read while still growing, the
 * thumbnail and a change of rate.
 */
#include "engine/AudioRecorder.h"

#include "engine/SyntheticAudio.h"
#include "support/TestEnvironment.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
constexpr float quantisation = 1.0f / 32768.0f; // one step of a 16-bit sample

// Only tells the recorder about a device, above all its sample rate. Opening and starting do
// nothing, because the fixture calls the recorder's callback itself.
class FakeDevice : public juce::AudioIODevice
{
public:
    explicit FakeDevice (double sampleRate)
        : juce::AudioIODevice ("fake", "fake")
        , rate (sampleRate)
    {
    }

    juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
    juce::StringArray getInputChannelNames() override { return { "in" }; }
    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
    int getDefaultBufferSize() override { return 512; }
    // An empty string is JUCE's sign for success.
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    // A bit mask with one bit per channel: 3 sets bits 0 and 1, a stereo output. The input mask of
    // 1 below is a single channel.
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 1; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    double rate;
};

/** A render source: a falling left channel and a quiet constant right one. */
struct FakeMix : juce::AudioIODeviceCallback
{
    int started = 0, stopped = 0;
    // Runs on across callbacks, so the signal depends only on the samples rendered so far and not
    // on how they are split into blocks.
    juce::int64 position = 0;

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        for (int i = 0; i < numSamples; ++i, ++position)
        {
            outputs[0][i] = left (position);
            if (numOutputs > 1)
                outputs[1][i] = 0.1f;
        }
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override { ++started; }
    void audioDeviceStopped() override { ++stopped; }

    // Falls from 0.8 at sample 0 to about 0.0002 at sample 4799, then jumps back to 0.8. It is
    // static so that tests can compute the expected value of any sample.
    static float left (juce::int64 i) { return 0.8f - (float)(i % 4800) / 6000.0f; }
};

// Counts change messages as they are delivered, so the count is read after the message loop has
// run.
struct ChangeCounter : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

/** Counts what reaches the thumbnail. */
struct FakeThumbnail : AudioRecorder::Thumbnail
{
    int resets = 0, channels = 0;
    double rate = 0.0;
    juce::int64 samples = 0, nextExpected = 0;
    // Not restored by reset(), so a gap in one recording still shows after the next has begun.
    bool inOrder = true;

    void reset (int numChannels, double sampleRate, juce::int64) override
    {
        ++resets;
        channels = numChannels;
        rate = sampleRate;
        samples = nextExpected = 0;
    }
    void addBlock (juce::int64 first, const juce::AudioBuffer<float>&, int, int numSamples) override
    {
        // Each block has to begin where the last one ended: after a block of 441 samples from 0,
        // the next must start at 441.
        inOrder = inOrder && first == nextExpected;
        nextExpected = first + numSamples;
        samples += numSamples;
    }
};

// Dispatches messages in slices of 10 ms until the condition holds or the time is up. The
// condition is tested before each slice and once more at the end, so it must bear being called
// repeatedly.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return done();
}

// Holds the recorder under test and acts as its audio device. Everything runs on the test thread,
// apart from what the recorder does on its own.
class Recorder : public testing::Test
{
protected:
    void SetUp() override { recorder.addChangeListener (&changes); }
    // `changes` is destroyed before `recorder`, so it has to be unregistered here or the recorder
    // would be left with a dangling listener.
    void TearDown() override { recorder.removeChangeListener (&changes); }

    // A second call swaps the device without audioDeviceStopped() in between, which is how the
    // tests present a restart or a new rate.
    void startDevice (double rate)
    {
        device = std::make_unique<FakeDevice> (rate);
        recorder.audioDeviceAboutToStart (device.get());
    }

    /** Runs the device callback over input in blocks; returns what it output. */
    juce::AudioBuffer<float> feed (const juce::AudioBuffer<float>& input, int blockSize = 441, int start = 0,
                                   int count = -1)
    {
        // A negative count means everything from `start` to the end of the input.
        if (count < 0)
            count = input.getNumSamples() - start;
        // Holds only the range that was fed: output sample 0 belongs to input sample `start`.
        juce::AudioBuffer<float> output (2, count);
        for (int ch = 0; ch < 2; ++ch) // left over from earlier callbacks: must be overwritten
            juce::FloatVectorOperations::fill (output.getWritePointer (ch), 0.3f, count);
        for (int done = 0; done < count; done += blockSize)
        {
            // The last block may be shorter: 9600 samples in blocks of 512 make 18 full blocks and
            // one of 384.
            const int n = std::min (blockSize, count - done);
            // With mono input both pointers refer to the same channel, but the channel count
            // passed on is still 1.
            const float* in[2] = { input.getReadPointer (0, start + done),
                                   input.getReadPointer (input.getNumChannels() - 1, start + done) };
            float* out[2] = { output.getWritePointer (0, done), output.getWritePointer (1, done) };
            recorder.audioDeviceIOCallbackWithContext (in, input.getNumChannels(), out, 2, n, {});
        }
        return output;
    }

    // Reads the file back and compares it with `expected`, a function of the sample index. The
    // assertions end only this helper, so the calling test carries on after a failure here.
    static void expectRecorded (const juce::File& file, const std::function<float (int)>& expected, int length,
                                double rate)
    {
        juce::WavAudioFormat wav;
        // The reader owns the stream once it is created, and `true` has the stream deleted if the
        // file is no valid WAV.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->numChannels, 1u);
        EXPECT_EQ (reader->bitsPerSample, 16u);
        EXPECT_EQ (reader->sampleRate, rate);
        // Checked before reading, since the buffer and the loop below are sized by `length`.
        ASSERT_EQ (reader->lengthInSamples, length);
        juce::AudioBuffer<float> audio (1, length);
        reader->read (&audio, 0, length, 0, true, false);
        for (int i = 0; i < length; ++i)
            ASSERT_NEAR (audio.getSample (0, i), expected (i), quantisation) << "sample " << i;
    }

    mvtest::TempFolder temp;
    std::unique_ptr<FakeDevice> device;
    AudioRecorder recorder;
    ChangeCounter changes;
};
} // namespace

TEST_F (Recorder, RecordsTheInputAsAOneChannel16BitWavAtTheDeviceRate)
{
    startDevice (44100.0);
    const auto url = recorder.startRecording (juce::URL (temp.get()), "Session_2024-05-01_10.00.00.wav");
    EXPECT_EQ (url.getLocalFile(), temp / "Session_2024-05-01_10.00.00.wav");
    EXPECT_TRUE (recorder.isRecording());
    EXPECT_FALSE (recorder.lastRecordingFailed());
    // JUCE merges change messages that are still waiting. Taking in the one for the start now
    // keeps it apart from the one for the stop, which has to bring the count to 2.
    ASSERT_TRUE (pumpUntil ([&] { return changes.count == 1; }));

    // Two input channels: only the first is recorded, and the outputs stay silent.
    const auto input = mvtest::makeAudio (
        2, 66150, [] (int ch, int i) { return ch == 0 ? 0.6f * std::sin (0.05f * (float)i) : 0.9f; });
    // 66150 samples at 44100 Hz are 1.5 seconds. The constant 0.9 in the second channel would show
    // clearly if it were mixed into the file.
    const auto output = feed (input);
    // feed() filled the output with 0.3 beforehand, so zero proves that the recorder wrote silence
    // instead of leaving the buffer alone.
    EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f);
    EXPECT_DOUBLE_EQ (recorder.getRecordedLengthSeconds(), 1.5);

    recorder.stop();
    EXPECT_FALSE (recorder.isRecording());
    ASSERT_TRUE (pumpUntil ([&] { return changes.count == 2; }));
    expectRecorded (
        url.getLocalFile(), [&] (int i) { return input.getSample (0, i); }, 66150, 44100.0);
    EXPECT_DOUBLE_EQ (recorder.getRecordedLengthSeconds(), 1.5); // the last recording's, until the next one
}

TEST_F (Recorder, RecordsAndPlaysItsRenderSourceInsteadOfTheInput)
{
    startDevice (48000.0);
    // Lives shorter than the fixture's recorder, so it is detached below before the test ends.
    FakeMix mix;
    recorder.setRenderSource (&mix);
    const auto url = recorder.startRecording (juce::URL (temp.get()), "ToneSession.wav");
    ASSERT_TRUE (url.isLocalFile());

    // The input is a constant 0.7, unlike anything in the mix, so it would be noticed in the
    // output or in the first 9600 recorded samples.
    const auto output = feed (mvtest::makeAudio (1, 9600, [] (int, int) { return 0.7f; }), 512);
    for (int i = 0; i < 9600; ++i)
    {
        ASSERT_EQ (output.getSample (0, i), FakeMix::left (i)); // the mix is heard
        ASSERT_EQ (output.getSample (1, i), 0.1f);
    }

    // The device's start and stop reach the render source, which is on no device itself.
    startDevice (48000.0);
    // Neither the restart at an unchanged rate nor this stop ends the recording: the 512 samples
    // fed later go into the same file.
    recorder.audioDeviceStopped();
    // One each, from the two calls above. Attaching the source while the device was already
    // running did not count as a start.
    EXPECT_EQ (mix.started, 1);
    EXPECT_EQ (mix.stopped, 1);

    recorder.setRenderSource (nullptr);
    // Without a render source the output is silent again and the input is what gets recorded.
    EXPECT_EQ (feed (mvtest::makeAudio (1, 512, [] (int, int) { return 0.7f; })).getMagnitude (0, 512), 0.0f);
    // The file is read right after this with no pumping, so stop() must have written and closed it
    // by the time it returns.
    recorder.stop();
    // The stereo mix is averaged to one channel: sample 0 is (0.8 + 0.1) / 2 = 0.45. From sample
    // 9600 on the file holds the plain input of 0.7.
    expectRecorded (
        url.getLocalFile(), [] (int i) { return i < 9600 ? (FakeMix::left (i) + 0.1f) / 2 : 0.7f; }, 9600 + 512,
        48000.0);
}

TEST_F (Recorder, NeverOverwritesAnEarlierRecording)
{
    const auto earlier = temp / "take.wav";
    // Plain text rather than audio: the name alone has to count as taken, whatever the file holds.
    ASSERT_TRUE (earlier.replaceWithText ("an earlier take"));

    const auto url = recorder.startRecording (juce::URL (temp.get()), "take.wav");
    // The caller learns the name really used from the returned URL, which may differ from the one
    // requested.
    EXPECT_EQ (url.getLocalFile().getFileName(), "take(2).wav");
    recorder.stop();
    EXPECT_EQ (earlier.loadFileAsString(), "an earlier take");
}

TEST_F (Recorder, RefusesPlacesItCannotRecordTo)
{
    // A remote address, a folder that does not exist, names that would leave the folder or reach
    // into a subfolder, and names that denote no file.
    const std::vector<std::pair<juce::URL, juce::String>> refused{
        { juce::URL ("https://example.com/recordings"), "take.wav" },
        { juce::URL (temp / "missing"), "take.wav" },
        { juce::URL (temp.get()), "../escape.wav" },
        { juce::URL (temp.get()), "sub/take.wav" },
        { juce::URL (temp.get()), "" },
        { juce::URL (temp.get()), ".." },
    };
    for (const auto& [folder, name] : refused)
    {
        EXPECT_TRUE (recorder.startRecording (folder, name).isEmpty()) << folder.toString (false) << " " << name;
        EXPECT_FALSE (recorder.isRecording());
        // A refused start counts as a failed recording, although none was running.
        EXPECT_TRUE (recorder.lastRecordingFailed());
    }
    // A refusal leaves nothing behind: no empty file, and the missing folder is not created
    // either.
    EXPECT_EQ (temp.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_FALSE (temp.get().getSiblingFile ("escape.wav").exists());

    if (::geteuid() != 0) // permissions do not bind the super-user
    {
        const auto locked = temp / "locked";
        ASSERT_TRUE (locked.createDirectory());
        ASSERT_TRUE (locked.setReadOnly (true));
        EXPECT_TRUE (recorder.startRecording (juce::URL (locked), "take.wav").isEmpty());
        locked.setReadOnly (false);
    }
}

TEST_F (Recorder, StopsCleanlyWhenTheDiskIsFullAndKeepsAValidFile)
{
    startDevice (48000.0);
    const auto url = recorder.startRecording (juce::URL (temp.get()), "full.wav");
    ASSERT_TRUE (url.isLocalFile());
    ASSERT_TRUE (pumpUntil ([&] { return changes.count == 1; }));

    // A file-size limit fails writes past 64 KiB just as a full disk does.
    constexpr rlim_t limitBytes = 65536;
    rlimit previous{};
    ::getrlimit (RLIMIT_FSIZE, &previous);
    // The default action of SIGXFSZ ends the process. When it is ignored, a write beyond the limit
    // returns an error, which is what the recorder has to handle.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user may raise the soft
    // one again afterwards.
    limited.rlim_cur = limitBytes;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);

    // Three seconds of 16-bit mono are 288000 bytes, more than four times the limit.
    const auto input =
        mvtest::makeAudio (1, 48000 * 3, [] (int, int i) { return 0.25f * std::sin (0.01f * (float)i); });
    feed (input, 480);
    // The recorder has to notice the failed write and stop by itself: the test only pumps messages
    // and never calls stop() before this.
    const bool stopped = pumpUntil ([&] { return !recorder.isRecording(); });

    ::setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    // Checked only now, because a failed assertion leaves the test at once and would otherwise
    // keep the limit in force for the whole process.
    ASSERT_TRUE (stopped);
    EXPECT_TRUE (recorder.lastRecordingFailed());
    ASSERT_TRUE (pumpUntil ([&] { return changes.count == 2; }));

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::FileInputStream (url.getLocalFile()), true));
    ASSERT_NE (reader, nullptr);
    // How much fitted is not known beforehand, so the length is taken from the file and bounded on
    // both sides.
    const auto length = (int)reader->lengthInSamples;
    EXPECT_GT (length, 16000);
    // Two bytes per sample, so at most 32768 samples can lie within 65536 bytes.
    EXPECT_LE (length * 2, (int)limitBytes);
    // What was kept must be the unbroken beginning of the input, not merely a file with a valid
    // header.
    expectRecorded (
        url.getLocalFile(), [&] (int i) { return input.getSample (0, i); }, length, 48000.0);
    recorder.stop(); // nothing left to stop
    EXPECT_TRUE (recorder.lastRecordingFailed());
}

TEST_F (Recorder, StopsWhenItsFolderDisappears)
{
    startDevice (48000.0);
    const auto folder = temp / "session";
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_FALSE (recorder.startRecording (juce::URL (folder), "take.wav").isEmpty());

    const auto input = mvtest::makeAudio (1, 48000 * 2, [] (int, int) { return 0.1f; });
    // A tenth of a second goes in while the folder still exists, the remaining 91200 samples after
    // it is gone.
    feed (input, 480, 0, 4800);
    ASSERT_TRUE (folder.deleteRecursively());
    feed (input, 480, 4800);

    // On POSIX systems a deleted file that is still open accepts writes without error, so the
    // recorder cannot rely on a failing write to notice this.
    ASSERT_TRUE (pumpUntil ([&] { return !recorder.isRecording(); }));
    EXPECT_TRUE (recorder.lastRecordingFailed());
}

TEST_F (Recorder, KeepsTheFileValidWhileItRecords)
{
    // Should the program die mid-recording, the file already reads as a WAV of
    // all but the last second.
    startDevice (48000.0);
    const auto file = recorder.startRecording (juce::URL (temp.get()), "take.wav").getLocalFile();
    // A ramp from 0 to 0.4995 that repeats every 1000 samples, so blocks that were lost or shifted
    // would not match.
    const auto input = mvtest::makeAudio (1, 48000 * 3, [] (int, int i) { return (float)(i % 1000) / 2000.0f; });
    feed (input, 480);

    juce::int64 onDisk = 0;
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            // The file is opened afresh at every attempt, since a reader keeps the length it found
            // in the header when it was created.
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatReader> reader (
                wav.createReaderFor (new juce::FileInputStream (file), true));
            onDisk = reader != nullptr ? reader->lengthInSamples : 0;
            // 96000 of the 144000 samples are two seconds out of three.
            return onDisk >= 96000;
        }));
    // Shows that the readable length came from an update during recording and not from the file
    // being closed.
    EXPECT_TRUE (recorder.isRecording());
    expectRecorded (
        file, [&] (int i) { return input.getSample (0, i); }, (int)onDisk, 48000.0);

    recorder.stop();
    // Reading the file in between must not have disturbed it: all three seconds are there after
    // the stop.
    expectRecorded (
        file, [&] (int i) { return input.getSample (0, i); }, 48000 * 3, 48000.0);
}

TEST_F (Recorder, FeedsItsThumbnailFromTheStartOfEachRecording)
{
    startDevice (44100.0);
    auto thumbnail = std::make_unique<FakeThumbnail>();
    // Moving the pointer hands over ownership but leaves the object where it is, so this reference
    // stays usable while the recorder keeps the thumbnail.
    auto& seen = *thumbnail;
    recorder.setThumbnail (std::move (thumbnail));
    EXPECT_EQ (recorder.getThumbnail(), &seen);

    // The second recording is shorter, so a count carried over from the first would show: 27000
    // instead of 7000. It asks for the same name again, which is by then taken.
    for (const int length : { 20000, 7000 })
    {
        recorder.startRecording (juce::URL (temp.get()), "take.wav");
        EXPECT_EQ (seen.channels, 1);
        EXPECT_EQ (seen.rate, 44100.0);
        feed (mvtest::makeAudio (1, length, [] (int, int) { return 0.2f; }));
        recorder.stop();
        // Read straight after stop() without pumping, so the last blocks must have reached the
        // thumbnail before it returned.
        EXPECT_EQ (seen.samples, length);
        EXPECT_TRUE (seen.inOrder);
    }
    EXPECT_EQ (seen.resets, 3); // on being attached and at each start
}

TEST_F (Recorder, ANewDeviceRateEndsTheRecording)
{
    startDevice (48000.0);
    const auto first = recorder.startRecording (juce::URL (temp.get()), "first.wav").getLocalFile();
    feed (mvtest::makeAudio (1, 4800, [] (int, int) { return 0.2f; }));

    startDevice (44100.0);
    // The recording ends within the call that announces the new rate. A WAV header holds a single
    // rate, so samples taken at 44100 Hz would play too fast in a file marked 48000.
    EXPECT_FALSE (recorder.isRecording());
    // What was recorded before the change is complete and keeps its own rate: 4800 samples, a
    // tenth of a second.
    expectRecorded (
        first, [] (int) { return 0.2f; }, 4800, 48000.0);

    const auto second = recorder.startRecording (juce::URL (temp.get()), "second.wav").getLocalFile();
    feed (mvtest::makeAudio (1, 4410, [] (int, int) { return 0.2f; }));
    recorder.stop();
    // The recorder has taken over the new rate for the next file: 4410 samples at 44100 Hz are
    // again a tenth of a second.
    expectRecorded (
        second, [] (int) { return 0.2f; }, 4410, 44100.0);
}
