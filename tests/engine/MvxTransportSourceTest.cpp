/*
 * Drives the transport source offline, as a controller would, and compares its output with the
 * decoded file. The fixture connects a change listener, gives the transport a player, writes test
 * files into a temporary folder and renders blocks on request. Audio moves only when a test calls
 * render, while notices such as ready, open failed and end of file come through the JUCE message
 * loop, so tests pump that loop to see them. At normal speed frames must match exactly; around
 * seeks, loop wraps and speed changes, where the transport crossfades, the largest step between
 * frames is checked instead.
 */
#include "engine/MvxTransportSource.h"

#include "engine/SyntheticAudio.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using KavoAudio::AdvancedAudioPlayer;

namespace
{
constexpr double deviceRate = 48000.0;

// JUCE delivers change messages later, from the message loop, and may merge several into one
// callback. Tests therefore compare with an earlier count and do not expect an exact number.
struct ChangeCounter : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

// Runs the message loop in slices of 10 ms until the condition holds or the time is up. Without
// it, timers and change messages would not run during a test, so it has to be called on the
// message thread.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // Asked once more after the loop, so a condition that came true in the last slice still
    // counts.
    return done();
}

/** A ramp from -1 to 1 over the file, so every frame names its own position. */
juce::AudioBuffer<float> makeRamp (int channels, int frames)
{
    // The second channel is the first one negated, which tells the channels apart. With 96000
    // frames, frame 24000 holds -0.5 and frame 48000 holds 0.
    return mvtest::makeAudio (channels, frames,
                              [=] (int ch, int i)
                              { return (ch == 0 ? 1.0f : -1.0f) * (2.0f * (float)i / (float)frames - 1.0f); });
}

/** The transport as the controller drives it, rendered offline. */
class Transport : public testing::Test
{
protected:
    void SetUp() override
    {
        transport.addChangeListener (&changes);
        transport.prepareToPlay (512, deviceRate);
        transport.setPlayer (std::make_unique<AdvancedAudioPlayer> ((int)deviceRate));
    }

    // changes is declared after transport and so is destroyed first. The listener has to be taken
    // off here, or the transport would keep a pointer to a dead object.
    void TearDown() override { transport.removeChangeListener (&changes); }

    AdvancedAudioPlayer& player() { return *transport.getPlayer(); }

    juce::File write (const juce::String& name, const juce::AudioBuffer<float>& audio, double rate = deviceRate)
    {
        const auto file = temp / name;
        // 24-bit storage rounds the samples, so exact comparisons use the file read back and not
        // the buffer passed in. EXPECT is used because ASSERT cannot return from a function that
        // yields a value.
        EXPECT_TRUE (mvtest::writePcmFile (file, audio, rate, 24));
        return file;
    }

    /** Opens the file the way loading a playback file does and waits for the
        notice and its change message. */
    bool load (const juce::File& file)
    {
        transport.ready = transport.openFailed = transport.endOfFile = false;
        // Taken before the open, so a message counted earlier cannot pass for the one about this
        // file. A failed open ends the wait as well, and the result is then false, as it is after
        // a timeout.
        const int before = changes.count;
        player().open (file.getFullPathName());
        transport.startTimer (200);
        return pumpUntil ([&] { return (transport.ready || transport.openFailed) && changes.count > before; }) &&
               transport.ready;
    }

    void start()
    {
        // Cleared first, so an end reported by an earlier run is not taken for the end of this
        // one.
        transport.endOfFile = false;
        player().play();
        transport.playing = true;
    }

    /** Renders frames of the transport's output in blocks of the given size. */
    juce::AudioBuffer<float> render (int frames, int blockSize = 512, int channels = 2)
    {
        juce::AudioBuffer<float> out (channels, frames);
        for (int done = 0; done < frames; done += blockSize)
        {
            // The last block is cut to what is left: 31000 frames in blocks of 333 make 93 full
            // blocks and one of 31.
            const int count = std::min (blockSize, frames - done);
            transport.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, done, count));
        }
        return out;
    }

    // Compares channel 0 of the output bit for bit with a stretch of the file. A failed ASSERT
    // leaves this helper but not the test that called it.
    static void expectSame (const juce::AudioBuffer<float>& actual, int actualStart,
                            const juce::AudioBuffer<float>& file, int fileChannel, int fileStart, int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ (actual.getSample (0, actualStart + i), file.getSample (fileChannel, fileStart + i))
                << "output frame " << actualStart + i << " against file frame " << fileStart + i;
    }

    // Finds clicks: a cut in the signal shows up as a jump between neighbouring frames much larger
    // than the signal's own slope.
    static float largestStep (const juce::AudioBuffer<float>& audio, int channel)
    {
        float largest = 0.0f;
        for (int i = 1; i < audio.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (audio.getSample (channel, i) - audio.getSample (channel, i - 1)));
        return largest;
    }

    // Declared first and so destroyed last, after the transport that may still have one of its
    // files open.
    mvtest::TempFolder temp;
    MvxTransportSource transport;
    ChangeCounter changes;
};
} // namespace

TEST_F (Transport, OpensAFileAndReportsItReady)
{
    const auto file = write ("take.wav", makeRamp (2, 66150), 44100.0); // 1.5 s at 44.1 kHz
    ASSERT_TRUE (load (file));

    EXPECT_GE (changes.count, 1);
    EXPECT_DOUBLE_EQ (transport.getLengthInSeconds(), 1.5);
    EXPECT_EQ (transport.getTotalLength(), 66150);
    EXPECT_EQ (transport.getCurrentPosition(), 0.0);
    EXPECT_FALSE (transport.isPlaying());

    // Without a stored loop the whole file is the loop, in seconds and in the file's samples.
    double loopStart = -1, length = -1;
    transport.getLoopRangeSec (loopStart, length);
    EXPECT_EQ (loopStart, 0.0);
    EXPECT_DOUBLE_EQ (length, 1.5);
    // The range is kept in frames of the file, not of the device: 0.10001 x 44100 = 4410.44
    // becomes 4410, and 0.5 s becomes 22050.
    transport.setLoopRangeSec (0.10001, 0.5);
    juce::int64 startSamples = 0, lengthSamples = 0;
    transport.getLoopRange (startSamples, lengthSamples);
    EXPECT_EQ (startSamples, 4410);
    EXPECT_EQ (lengthSamples, 22050);

    start();
    EXPECT_TRUE (transport.isPlaying());

    const int before = changes.count;
    transport.close();
    pumpUntil ([&] { return changes.count > before; });
    EXPECT_GT (changes.count, before);
    EXPECT_FALSE (transport.ready);
    EXPECT_FALSE (transport.isPlaying());
    EXPECT_EQ (transport.getLengthInSeconds(), 0.0);
    EXPECT_EQ (transport.getTotalLength(), 0);
}

TEST_F (Transport, PlaysTheFileSampleForSampleAtNormalSpeedThenReportsItsEnd)
{
    for (const int channels : { 2, 1 })
    {
        SCOPED_TRACE (channels);
        // The pitch climbs all the time, so a frame that is lost, repeated or shifted gives a
        // mismatch, which a steady tone could hide. The channel number shifts the phase, so
        // swapped channels show too.
        const auto audio = mvtest::makeAudio (
            channels, 30000, [] (int ch, int i) { return std::sin (0.001f * (float)i * (float)i + (float)ch) * 0.9f; });
        const auto file = write ("take" + juce::String (channels) + ".wav", audio);
        const auto decoded = mvtest::readWithJuce (file);
        ASSERT_TRUE (load (file));
        start();

        const int before = changes.count;
        // The extra 1000 frames run past the end of the file and must be silent. A mono file has
        // to appear alike on both output channels.
        const auto out = render (31000, 333); // a block size that never divides anything
        for (int outChannel = 0; outChannel < 2; ++outChannel)
            for (int i = 0; i < 31000; ++i)
                ASSERT_EQ (out.getSample (outChannel, i),
                           i < 30000 ? decoded.getSample (std::min (outChannel, channels - 1), i) : 0.0f)
                    << "channel " << outChannel << " frame " << i;

        EXPECT_FALSE (transport.isPlaying());
        EXPECT_DOUBLE_EQ (transport.getCurrentPosition(), 30000 / deviceRate);
        // Playing stops within the render itself, whereas endOfFile and the change message need
        // the message loop.
        ASSERT_TRUE (pumpUntil ([&] { return transport.endOfFile && changes.count > before; }));
        EXPECT_FALSE (transport.playing);
    }
}

TEST_F (Transport, RampsAGainChangeThenHoldsIt)
{
    const auto audio = mvtest::makeAudio (2, 48000, [] (int, int) { return 0.8f; });
    ASSERT_TRUE (load (write ("level.wav", audio)));
    start();
    render (512);

    // The first block was played at full gain, so the ramp has a level of 0.8 to start from. It
    // has to be finished within one block, since the next must hold 0.8 x 0.5 = 0.4 throughout.
    transport.setGain (0.5f);
    const auto ramp = render (512);
    for (int i = 1; i < 512; ++i)
        ASSERT_LE (ramp.getSample (0, i), ramp.getSample (0, i - 1));
    EXPECT_NEAR (ramp.getSample (0, 0), 0.8f, 0.01f);

    const auto held = render (512);
    for (int i = 0; i < 512; ++i)
        ASSERT_FLOAT_EQ (held.getSample (1, i), 0.4f);
}

TEST_F (Transport, LoopsOverItsRangeWithoutAClick)
{
    const auto audio = makeRamp (1, 96000);
    const auto decoded = mvtest::readWithJuce (write ("loop.wav", audio));
    ASSERT_TRUE (load (temp / "loop.wav"));
    transport.setLoopRangeSec (0.5, 0.25);
    transport.setLooping (true);
    EXPECT_DOUBLE_EQ (transport.getCurrentPosition(), 0.5); // switching the loop on moves into it

    // Started before the range, playback runs into the loop at 0.75 s and wraps to 0.5 s, again and again.
    transport.setPosition (0.0, false);
    start();
    const auto out = render (96000);
    // The range covers file frames 24000 to 36000. The way into it from frame 0 is plain playback
    // and must match without a gap.
    expectSame (out, 0, decoded, 0, 0, 36000);
    constexpr int fade = 480; // 10 ms
    // Output frame 36000 is the first wrap, back to file frame 24000. The 480 frames after it are
    // a mixture, so the exact comparison starts behind them and covers the remaining 11520 of the
    // pass.
    expectSame (out, 36000 + fade, decoded, 0, 24000 + fade, 12000 - fade);
    expectSame (out, 48000 + fade, decoded, 0, 24000 + fade, 12000 - fade);
    EXPECT_FALSE (transport.endOfFile);
    EXPECT_GE (transport.getCurrentPosition(), 0.5);
    EXPECT_LT (transport.getCurrentPosition(), 0.75);

    // The ramp falls by 1 at each wrap; the crossfade spreads that over 10 ms.
    juce::AudioBuffer<float> wrap (1, 2 * fade);
    // The 480 frames on each side of the first wrap. File frame 36000 holds -0.25 and frame 24000
    // holds -0.5, so a hard cut would step by 0.25; spread over 480 frames that is about 0.0005 a
    // frame.
    wrap.copyFrom (0, 0, out, 0, 36000 - fade, 2 * fade);
    EXPECT_LT (largestStep (wrap, 0), 0.01f);

    // A new range away from the position moves playback into it.
    transport.setLoopRangeSec (1.5, 0.2);
    EXPECT_DOUBLE_EQ (transport.getCurrentPosition(), 1.5);
    render (512);
    EXPECT_GE (transport.getCurrentPosition(), 1.5);
}

TEST_F (Transport, SeeksExactlyWhilePausedAndSmoothlyWhilePlaying)
{
    const auto tone = mvtest::makeTone (1, 96000, deviceRate, 440.0);
    const auto decoded = mvtest::readWithJuce (write ("tone.wav", tone));
    ASSERT_TRUE (load (temp / "tone.wav"));

    transport.setPosition (0.3, false);
    EXPECT_DOUBLE_EQ (transport.getCurrentPosition(), 0.3);
    start();
    // 0.3 s is file frame 14400. A seek made while paused has no old sound to fade from, so the
    // match starts at the first frame.
    expectSame (render (4800), 0, decoded, 0, 14400, 4800);

    transport.setPosition (1.2345, false);
    const auto jumped = render (4800);
    EXPECT_LT (largestStep (jumped, 0), 0.06f); // a sine at 0.5 moves at most 0.029 a frame
    // 1.2345 s is file frame 59256. A seek during playback fades over 480 frames, and after those
    // the output must be at the new place exactly, not late by the length of the fade.
    expectSame (jumped, 480, decoded, 0, 59256 + 480, 4800 - 480);

    const int before = changes.count;
    // The second argument stops playback along with the move, so the render below must be silent.
    transport.setPosition (0.0, true);
    EXPECT_FALSE (transport.isPlaying());
    pumpUntil ([&] { return changes.count > before; });
    EXPECT_GT (changes.count, before);
    EXPECT_EQ (render (512).getMagnitude (0, 512), 0.0f);
}

namespace
{
// The rate asked for is 1 + tempoPercent / 100, while expectedRate is what is really heard. -75
// asks for 0.25 and is held at 0.501, and 150 asks for 2.5 and is held at 2.0.
struct StretchCase
{
    const char* name;
    double tempoPercent;
    double expectedRate;
    int cents;
};

void PrintTo (const StretchCase& c, std::ostream* os)
{
    *os << c.name;
}

class Stretching : public Transport, public testing::WithParamInterface<StretchCase>
{
};
} // namespace

TEST_P (Stretching, MovesAtTheRateAndShiftsOnlyByTheCents)
{
    // A 440 Hz tone whose level rises by 0.1 a second: the level heard tells
    // which part of the file is playing, the zero crossings its pitch.
    const auto& c = GetParam();
    // Eight seconds are enough: at double speed two seconds of output use up four, and the level
    // stays below 0.9.
    const auto tone = mvtest::makeAudio (1, (int)deviceRate * 8,
                                         [] (int, int i)
                                         {
                                             const double t = i / deviceRate;
                                             return (float)((0.1 + 0.1 * t) *
                                                            std::sin (juce::MathConstants<double>::twoPi * 440.0 * t));
                                         });
    ASSERT_TRUE (load (write ("tone.wav", tone)));
    transport.setTempoScale (c.tempoPercent);
    player().pitchShiftCents = c.cents;
    start();

    // Playback starts once the stretcher is primed, within 0.1 s.
    const auto out = render ((int)deviceRate * 2);
    const double position = transport.getCurrentPosition();
    // The lower bound allows 0.1 s of output for priming. At rate 0.75 the position must lie
    // between 1.425 and 1.5 s.
    EXPECT_LE (position, 2.0 * c.expectedRate + 0.001);
    EXPECT_GE (position, 1.9 * c.expectedRate);
    const int window = 2400;
    // For a sine, RMS times the square root of 2 is its peak. The last 50 ms hold 22 periods of
    // 440 Hz, enough for a steady reading; a peak of 0.25 means file second 1.5. This catches a
    // reported position that runs apart from the sound.
    const double level = out.getRMSLevel (0, out.getNumSamples() - window, window) * std::sqrt (2.0);
    EXPECT_NEAR ((level - 0.1) / 0.1, position, 0.1);

    // Leaves out the start, where the stretcher is still being primed and would spoil the pitch
    // measurement.
    const int skip = (int)(0.25 * deviceRate);
    const double hz = mvtest::measureFrequency (out.getReadPointer (0, skip), out.getNumSamples() - skip, deviceRate);
    EXPECT_NEAR (mvtest::centsBetween (440.0, hz), c.cents, 1.0);
}

INSTANTIATE_TEST_SUITE_P (
    Transport, Stretching,
    testing::Values (StretchCase{ "slowest", -49.9, 0.501, 0 }, StretchCase{ "clampedBelow", -75.0, 0.501, 0 },
                     StretchCase{ "threeQuarters", -25.0, 0.75, 0 }, StretchCase{ "double", 100.0, 2.0, 0 },
                     StretchCase{ "clampedAbove", 150.0, 2.0, 0 }, StretchCase{ "halfStepUp", 0.0, 1.0, 100 },
                     StretchCase{ "octaveDown", 0.0, 1.0, -1200 }, StretchCase{ "fasterAndLower", 50.0, 1.5, -275 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (Transport, ComesBackToTheExactFileAfterStretching)
{
    const auto tone = mvtest::makeTone (2, 96000, deviceRate, 440.0);
    const auto decoded = mvtest::readWithJuce (write ("tone.wav", tone));
    ASSERT_TRUE (load (temp / "tone.wav"));
    start();
    render (4096);

    // Normal speed goes on while the stretcher is primed (about 60 ms), then 1.5 times.
    transport.setTempoScale (50.0);
    const auto stretched = render (9600);
    // With 60 ms of priming, 2880 frames pass at normal speed and 6720 at 1.5, so the position
    // comes to about 4096 + 12960 = 17056 frames. The bounds are 16096 and 18496.
    EXPECT_GT (transport.getCurrentPosition(), (4096 + 1.25 * 9600) / deviceRate);
    EXPECT_LE (transport.getCurrentPosition(), (4096 + 1.5 * 9600) / deviceRate);

    transport.setTempoScale (0.0);
    // These 1024 frames take in the change back to normal speed, so they are checked for
    // smoothness and not for equality.
    const auto back = render (1024);
    EXPECT_LT (largestStep (stretched, 0), 0.06f);
    EXPECT_LT (largestStep (back, 0), 0.06f);
    // From here the output must match the file again frame by frame, starting where the reported
    // position says. Rounding removes the small error of going through seconds.
    const int resumed = (int)std::lround (transport.getCurrentPosition() * deviceRate);
    expectSame (render (2048), 0, decoded, 0, resumed, 2048);
}

TEST_F (Transport, TempoScaleReachesThePlayerOnlyWhenItChanges)
{
    MvxTransportSource alone;
    // No player has been set on this one: the value must still be stored.
    alone.setTempoScale (20.0);
    EXPECT_EQ (alone.tempoScale, 20.0);

    transport.setTempoScale (20.0);
    EXPECT_DOUBLE_EQ (player().playbackRate.load(), 1.2);
    // The rate is altered behind the transport's back. If setting 20 again passed it on, this
    // would go back to 1.2; that it stays at 1.0 shows an unchanged value is not sent.
    player().playbackRate = 1.0;
    transport.setTempoScale (20.0);
    EXPECT_EQ (player().playbackRate.load(), 1.0);
    transport.setTempoScale (-75.0);
    EXPECT_DOUBLE_EQ (player().playbackRate.load(), 0.25); // stored as asked; the player clamps it
}

TEST_F (Transport, ReportsAFileItCannotOpenAndStaysUsable)
{
    const auto broken = temp / "broken.wav";
    ASSERT_TRUE (broken.replaceWithText ("RIFF but nothing more"));
    EXPECT_FALSE (load (broken));
    // load also returns false on a timeout, so this makes sure that the failure was really
    // reported.
    EXPECT_TRUE (transport.openFailed);
    EXPECT_GE (changes.count, 1);
    EXPECT_FALSE (transport.isPlaying());
    EXPECT_EQ (render (512).getMagnitude (0, 512), 0.0f);

    EXPECT_FALSE (load (temp / "missing.m4a"));
    EXPECT_TRUE (transport.openFailed);

    // The same transport and player must open a good file after two failures.
    ASSERT_TRUE (load (write ("good.wav", mvtest::makeTone (1, 4800, deviceRate, 440.0))));
    EXPECT_FALSE (transport.openFailed);
}

TEST_F (Transport, StopsWhenThePlayingFileIsDeleted)
{
    const auto file = write ("doomed.wav", mvtest::makeTone (1, 96000, deviceRate, 440.0));
    ASSERT_TRUE (load (file));
    start();
    render (4800);

    const int before = changes.count;
    ASSERT_TRUE (file.deleteFile());
    // Nothing is rendered while the loop is pumped, so the position stays at frame 4800 of 96000
    // and reaching the end of the file cannot be what stops it.
    ASSERT_TRUE (pumpUntil ([&] { return !transport.playing; }));
    EXPECT_FALSE (transport.isPlaying());
    EXPECT_FALSE (transport.ready);
    pumpUntil ([&] { return changes.count > before; });
    EXPECT_GT (changes.count, before);
    EXPECT_EQ (render (512).getMagnitude (0, 512), 0.0f);
}

TEST_F (Transport, FollowsANewDeviceRate)
{
    const auto decoded = mvtest::readWithJuce (write ("take.wav", makeRamp (1, 48000)));
    ASSERT_TRUE (load (temp / "take.wav"));
    start();
    render (24000);

    // Cleared by hand, so that the wait below sees a new notice and not the one left from loading.
    transport.ready = false;
    transport.prepareToPlay (512, 44100.0);
    EXPECT_EQ (player().getOutputSampleRate(), 44100);
    ASSERT_TRUE (pumpUntil ([&] { return transport.ready; }));
    EXPECT_DOUBLE_EQ (transport.getLengthInSeconds(), 1.0);
    EXPECT_NEAR (transport.getCurrentPosition(), 0.5, 1e-6);

    // It plays on from where it was, now converted to 44.1 kHz.
    const auto out = render (4410);
    // Output frame 2205 is 0.05 s on at 44.1 kHz, which is 2400 frames of the 48 kHz file. The
    // ramp climbs about 0.00004 a frame, so the tolerance allows a shift of some 24 frames.
    EXPECT_NEAR (out.getSample (0, 2205), decoded.getSample (0, 24000 + 2400), 0.001f);
}

TEST_F (Transport, LoopsAndEndsWhileStretchingToo)
{
    const auto tone = mvtest::makeTone (1, 24000, deviceRate, 440.0); // 0.5 s
    ASSERT_TRUE (load (write ("tone.wav", tone)));
    transport.setTempoScale (100.0);
    player().pitchShiftCents = 300;

    transport.setLoopRangeSec (0.1, 0.2);
    transport.setLooping (true);
    start();
    // At double speed 1.6 s of output cover up to 3.2 s of file, about sixteen passes of the 0.2 s
    // loop.
    for (int block = 0; block < 20; ++block) // 1.6 s of output: the loop comes round again and again
    {
        const auto out = render (3840);
        ASSERT_GE (transport.getCurrentPosition(), 0.1);
        ASSERT_LT (transport.getCurrentPosition(), 0.3 + 1e-9);
        // The first block includes the priming of the stretcher and is left out of the level
        // check. After it a sine with a peak of 0.5 has an RMS of about 0.35, so a gap at a wrap
        // would pull the level down.
        if (block > 0)
        {
            ASSERT_GT (out.getRMSLevel (0, 0, 3840), 0.2f);
        }
    }

    // Without the loop it plays on to the end of the file and stops there.
    transport.setLooping (false);
    // 7200 frames at double speed cover 0.3 s of file. By then the end at 0.5 s must have been
    // reached, so the last 2400 frames have to be silent.
    const auto rest = render (9600);
    EXPECT_EQ (rest.getMagnitude (0, 7200, 2400), 0.0f);
    EXPECT_DOUBLE_EQ (transport.getCurrentPosition(), 0.5);
    EXPECT_FALSE (transport.isPlaying());
    EXPECT_TRUE (pumpUntil ([&] { return transport.endOfFile; }));
}
