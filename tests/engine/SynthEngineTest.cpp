/*
 * Plays a SynthEngine offline and checks loading, gain, reverb and collected MIDI input by
 * measuring the rendered samples. Instruments load in the background and report on the message
 * thread, so the tests serve the message loop while they wait. A gated format stops a load at a
 * known point, which lets rendering and newer requests be checked against a load that is still
 * running. Positions given to offline.at are samples counted from the start of the next render.
 */
#include "SynthFixtures.h"

#include <gtest/gtest.h>
#include <thread>

using namespace synthfixtures;
using juce::MidiMessage;

namespace
{
struct LoadRecorder : KavoAudio::SynthEngineListener
{
    void instrumentLoaded (bool success) override
    {
        results.push_back (success);
        // Turns false at the first call from another thread and then stays false, so a single
        // check at the end covers the calls before it.
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }
    std::vector<bool> results;
    bool onMessageThread = true;
};

/** Serves the message loop until the condition holds (at most ten seconds). */
bool waitFor (const std::function<bool()>& condition)
{
    // The test itself runs on the message thread, so plain sleeping would block the very callbacks
    // it waits for. Serving the loop in slices of 10 ms lets them through, and asking once more at
    // the end counts a success in the last slice.
    for (int i = 0; i < 1000 && !condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}

/** Reads WAV files, but every reader waits until the test opens the gate (or 20 s pass). */
class GatedWavFormat : public juce::AudioFormat
{
public:
    GatedWavFormat()
        : juce::AudioFormat ("Gated WAV file", ".wav")
    {
    }
    juce::Array<int> getPossibleSampleRates() override { return wav.getPossibleSampleRates(); }
    juce::Array<int> getPossibleBitDepths() override { return wav.getPossibleBitDepths(); }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override
    {
        // Set before the wait, so the test can tell that a load has got as far as opening a file.
        // Because the wait is bounded, a render that waited for the loader would end in a failed
        // check on timedOut and not in a hang.
        entered = true;
        if (!gate.wait (20000))
            timedOut = true;
        return wav.createReaderFor (stream, deleteStreamIfOpeningFails);
    }
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

    // With manual reset the gate stays open once signalled, so files opened later pass straight
    // through.
    juce::WaitableEvent gate{ true };
    // Written by the loading thread and read by the test, hence atomic.
    std::atomic<bool> entered{ false }, timedOut{ false };

private:
    juce::WavAudioFormat wav;
};

/** A format manager whose WAV readers wait at the gate. */
struct GatedFormats
{
    GatedFormats() { manager.registerFormat (gated, true); }

    bool waitUntilReading() const
    {
        // Sleeping is enough here, since the loading thread sets the flag by itself. As the
        // message loop is not served meanwhile, no listener is called either.
        for (int i = 0; i < 1000 && !gated->entered; ++i)
            juce::Thread::sleep (10);
        return gated->entered;
    }

    juce::AudioFormatManager manager;
    // registerFormat hands this object to the manager, which deletes it, so it must not be deleted
    // here. The pointer stays valid as long as the manager does.
    GatedWavFormat* gated = new GatedWavFormat();
};

class Synth : public ::testing::Test
{
protected:
    void SetUp() override
    {
        offline.addSet ("Sine", { ToneZone{} });
        // Root note 57 lies an octave below 69, so A4 plays this sample an octave up. Its level of
        // 0.3 tells it from Sine, which peaks at 0.5.
        offline.addSet ("Low", { ToneZone{ 57, 0, 127, 0.3f } });
        offline.synth.addListener (&recorder);
    }

    KavoAudio::SynthEngine& synth() { return offline.synth; }

    OfflineSynth offline;
    LoadRecorder recorder;
};
} // namespace

TEST_F (Synth, LoadsInTheBackgroundAndTellsItsListenersOnTheMessageThread)
{
    synth().addListener (&recorder); // a second add adds nothing
    synth().loadInstrument ("Sine");
    ASSERT_TRUE (waitFor ([&] { return recorder.results.size() == 1; }));
    EXPECT_TRUE (recorder.results[0]);
    EXPECT_EQ (synth().getSampleSet().getName(), "Sine");
    EXPECT_TRUE (synth().getSampleSet().firstSampleLoops());

    // A name the catalogue does not know keeps the instrument and reports failure.
    synth().loadInstrument ("Missing");
    ASSERT_TRUE (waitFor ([&] { return recorder.results.size() == 2; }));
    EXPECT_FALSE (recorder.results[1]);
    EXPECT_EQ (synth().getSampleSet().getName(), "Sine");
    EXPECT_TRUE (recorder.onMessageThread);

    offline.at (0, MidiMessage::noteOn (1, 69, (juce::uint8)127));
    // The first 0.1 s is left out so that the start of the note does not count.
    EXPECT_NEAR (peak (offline.renderLeft (samples (0.2)), samples (0.1), samples (0.2)), 0.5f, 0.01f);
}

TEST_F (Synth, RenderingNeverWaitsForALoadAndTheSwitchFadesTheOldSetOut)
{
    ASSERT_TRUE (offline.load ("Sine"));
    // Empties the list, so that whatever arrives from here on belongs to the gated load.
    recorder.results.clear();
    offline.at (0, MidiMessage::noteOn (1, 69, (juce::uint8)127));
    offline.render (samples (0.2));

    GatedFormats formats;
    auto* gated = formats.gated;
    synth().setAudioFormatManager (&formats.manager);
    synth().loadInstrument ("Low");
    ASSERT_TRUE (formats.waitUntilReading());

    // The loader is stuck reading; a second of blocks renders on meanwhile, and the
    // held note of the old set plays on through it.
    auto during = offline.renderLeft (samples (1.0));
    EXPECT_FALSE (gated->timedOut) << "rendering waited for the load";
    EXPECT_TRUE (recorder.results.empty());
    EXPECT_NEAR (peak (during, 0, (int)during.size()), 0.5f, 0.01f);
    // The end is checked on its own, because the peak over the whole second would also be reached
    // by a note that died halfway.
    EXPECT_GT (peak (during, (int)during.size() - 200, (int)during.size()), 0.45f);

    gated->gate.signal();
    ASSERT_TRUE (waitFor ([&] { return recorder.results.size() == 1; }));
    EXPECT_TRUE (recorder.results[0]);
    EXPECT_EQ (synth().getSampleSet().getName(), "Low");

    // The old set's voice fades out within a few milliseconds, without a step.
    auto switched = offline.renderLeft (samples (0.1));
    // A fade only scales the tone down, so its steps stay within those of the steady tone, give or
    // take 1 %. Cutting the voice off could jump by up to its full level.
    EXPECT_LE (largestStep (switched, 0, samples (0.02)), largestStep (during, 0, (int)during.size()) * 1.01f);
    EXPECT_EQ (peak (switched, samples (0.02), (int)switched.size()), 0.0f);

    // New notes play the new set: its 220 Hz sample an octave up for A4, at its level.
    offline.at (0, MidiMessage::noteOn (1, 69, (juce::uint8)127));
    auto fresh = offline.renderLeft (samples (0.6));
    EXPECT_NEAR (peak (fresh, samples (0.1), samples (0.2)), 0.3f, 0.01f);
    EXPECT_NEAR (PitchAnalysis::centsAbove (measureFrequency (fresh, samples (0.2), samples (0.2), 440.0), 440.0), 0.0,
                 0.1);
}

TEST_F (Synth, ARequestWaitingForTheLoaderGivesWayToANewerOne)
{
    GatedFormats formats;
    synth().setAudioFormatManager (&formats.manager);
    synth().loadInstrument ("Low");
    ASSERT_TRUE (formats.waitUntilReading());
    // Low is already being read and runs to its end, while Missing still waits and is replaced by
    // Sine. That makes two results and not three; a false among them would show that Missing had
    // been tried.
    synth().loadInstrument ("Missing");
    synth().loadInstrument ("Sine");
    formats.gated->gate.signal();

    ASSERT_TRUE (waitFor ([&] { return recorder.results.size() == 2; }));
    // Serves the loop a little longer, so that an unwanted third result has time to arrive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (recorder.results, (std::vector<bool>{ true, true }));
    EXPECT_EQ (synth().getSampleSet().getName(), "Sine");
}

TEST_F (Synth, OutputGainRampsToItsTargetWithoutSteps)
{
    ASSERT_TRUE (offline.load ("Sine"));
    offline.at (0, MidiMessage::noteOn (1, 69, (juce::uint8)127));
    auto before = offline.renderLeft (samples (0.2));
    const float slope = largestStep (before, samples (0.1), samples (0.2));

    float previous = 1.0f;
    for (float target : { 0.25f, 2.0f, 0.0f })
    {
        SCOPED_TRACE (target);
        synth().setTargetGain (target);
        EXPECT_EQ (synth().getTargetGain(), target);
        auto out = offline.renderLeft (samples (0.2));
        // getTargetGain shows the new value at once, while getGain follows the ramp and must have
        // landed exactly on the target after 0.2 s.
        EXPECT_EQ (synth().getGain(), target);
        EXPECT_NEAR (peak (out, samples (0.1), samples (0.2)), 0.5f * target, 0.01f);
        // The tone's slope grows with the gain, so the larger end of the ramp sets the limit. From
        // 0.25 to 2.0, and again from 2.0 to 0.0, that is twice the slope at gain 1.
        EXPECT_LE (largestStep (out, 0, samples (0.1)), slope * std::max (previous, target) * 1.01f);
        previous = target;
    }
}

TEST_F (Synth, ReverbRingsOnAfterTheNoteAndSwitchesOffWithoutSteps)
{
    ASSERT_TRUE (offline.load ("Sine"));
    synth().setReleaseTime (0.05f);
    juce::Reverb::Parameters room;
    room.roomSize = 0.8f;
    room.damping = 0.3f;
    room.wetLevel = 0.4f;
    room.dryLevel = 0.5f;
    synth().setReverbParameters (room);
    EXPECT_EQ (synth().getReverbParameters().roomSize, 0.8f);

    // Off comes first, so that the pass with the reverb on is the last and its tail still rings
    // for the check after the loop.
    for (bool on : { false, true })
    {
        SCOPED_TRACE (on ? "on" : "off");
        synth().setReverbEnabled (on);
        offline.at (0, MidiMessage::noteOn (1, 69, (juce::uint8)127));
        offline.at (samples (0.2), MidiMessage::noteOff (1, 69));
        auto out = offline.renderLeft (samples (0.5));
        // The note ends at 0.2 s and its release takes 0.05 s, so whatever sounds from 0.3 s on
        // comes from the reverb alone.
        const float tail = peak (out, samples (0.3), samples (0.5));
        if (on)
            EXPECT_GT (tail, 0.01f);
        else
            EXPECT_EQ (tail, 0.0f);
    }

    // Switched off while its tail rings, the reverb fades out instead of stopping dead.
    const float ringing = largestStep (offline.renderLeft (samples (0.1)), 0, samples (0.1));
    synth().setReverbEnabled (false);
    auto out = offline.renderLeft (samples (0.2));
    EXPECT_LE (largestStep (out, 0, samples (0.1)), ringing * 1.01f);
    EXPECT_EQ (peak (out, samples (0.06), (int)out.size()), 0.0f);
}

TEST_F (Synth, PlaysTheMessagesOfItsCollector)
{
    ASSERT_TRUE (offline.load ("Sine"));
    juce::AudioBuffer<float> buffer (2, blockSize);
    const juce::AudioSourceChannelInfo block (&buffer, 0, blockSize);
    synth().getNextAudioBlock (block);
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);

    auto noteOn = MidiMessage::noteOn (1, 69, (juce::uint8)127);
    // The collector places messages by their time stamp, in seconds of this clock. A message made
    // by noteOn carries no such time, so it is set by hand.
    noteOn.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
    synth().midiCollector.addMessageToQueue (noteOn);
    // The note may begin anywhere in the first block, so the levels are taken from the second,
    // which is what the buffer holds afterwards.
    synth().getNextAudioBlock (block);
    synth().getNextAudioBlock (block);
    EXPECT_NEAR (buffer.getMagnitude (0, 0, blockSize), 0.5f, 0.05f);
    EXPECT_NEAR (buffer.getMagnitude (1, 0, blockSize), 0.5f, 0.05f);
}
