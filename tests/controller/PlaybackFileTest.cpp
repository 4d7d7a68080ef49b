// The playback file: choosing it, its loop sidecar kept across switches, resuming
// after a switch, and the playback's transposition.
#include "controller/LoopSidecar.h"
#include "controller/RecordingsTestSupport.h"

using namespace mvtest;

namespace
{
using PlaybackFile = RecordingsTest;

constexpr int shortFileFrames = 24000; // half a second at 48 kHz
} // namespace

TEST_F (PlaybackFile, NothingLoadsWithoutATransportOrTwiceUnlessForced)
{
    const auto take = writeAudio ("take.wav", 1, shortFileFrames);
    // The pointer is only set aside, not released, and goes back into the state before the loads
    // that need it, so the fixture keeps its own transport.
    auto* kept = state().transportSource;
    state().transportSource = nullptr;
    EXPECT_FALSE (controller().loadPlaybackFile (take.getFullPathName(), false));
    EXPECT_TRUE (controller().currentPlaybackFile.isEmpty());
    state().transportSource = kept;

    // The counter is created before the first load so that it sees every notice. Change messages
    // are delivered asynchronously, and no messages are pumped until all three calls are done, so
    // the notices of the two successful loads merge into one delivery.
    ChangeCounter loads (state().playbackFileBroadcaster);
    EXPECT_TRUE (controller().loadPlaybackFile (take.getFullPathName(), false));
    EXPECT_EQ (controller().currentPlaybackFile, take.getFullPathName());
    // The path is already the current one, so an unforced load is refused. The same call with the
    // flag set loads it again.
    EXPECT_FALSE (controller().loadPlaybackFile (take.getFullPathName(), false));
    EXPECT_TRUE (controller().loadPlaybackFile (take.getFullPathName(), true));
    pumpMessages();
    EXPECT_EQ (loads.count, 1) << "posted by both loads, delivered once";
    EXPECT_TRUE (transport().isTimerRunning());
}

TEST_F (PlaybackFile, LoopIsReadOnLoadAndWrittenWhenTheFileIsReplacedOrCleared)
{
    const auto first = writeAudio ("first.wav", 1, shortFileFrames);
    const auto second = writeAudio ("second.wav", 1, shortFileFrames);
    // The sidecar has to exist before the load that reads it. The looping switch is turned off
    // next, so finding it on after the load proves the value came from the sidecar. All times here
    // are binary fractions, which is why exact comparison works.
    ASSERT_TRUE (LoopSidecar::write (first, { true, 0.125, 0.25 }));
    state().config.loop_playback = false;

    ASSERT_TRUE (controller().loadPlaybackFile (first.getFullPathName(), false));
    EXPECT_EQ (controller().playbackLoopStart, 0.125);
    EXPECT_EQ (controller().playbackLoopLength, 0.25);
    EXPECT_TRUE (state().config.loop_playback);
    // The loop must reach the transport as well as the controller's own fields, and both are
    // checked without waiting for the file to open.
    double start = 0.0, length = 0.0;
    transport().getLoopRangeSec (start, length);
    EXPECT_EQ (start, 0.125);
    EXPECT_EQ (length, 0.25);
    EXPECT_TRUE (transport().isLooping());

    // The views drag the loop; switching files keeps it in the first file's sidecar.
    controller().playbackLoopStart = 0.0625;
    controller().playbackLoopLength = 0.375;
    // The new values have to be in place before this call, because the load saves the outgoing
    // file's loop before it resets the fields for the next one. The looping switch is still on
    // from the first sidecar, so it is saved as on.
    ASSERT_TRUE (controller().loadPlaybackFile (second.getFullPathName(), false));
    auto kept = LoopSidecar::read (first);
    ASSERT_TRUE (kept.has_value());
    EXPECT_EQ (kept->start, 0.0625);
    EXPECT_EQ (kept->length, 0.375);
    EXPECT_TRUE (kept->looping);
    EXPECT_EQ (controller().playbackLoopStart, 0.0) << "the second file has no sidecar yet";
    EXPECT_EQ (controller().playbackLoopLength, 0.0);

    // These two values belong to the second file now, and clearing the playback file must save
    // them as a switch would: length 0.5, looping off.
    controller().playbackLoopLength = 0.5;
    state().config.loop_playback = false;
    controller().clearCurrentPlaybackFile();
    EXPECT_TRUE (controller().currentPlaybackFile.isEmpty());
    kept = LoopSidecar::read (second);
    ASSERT_TRUE (kept.has_value());
    EXPECT_EQ (kept->length, 0.5);
    EXPECT_FALSE (kept->looping);
}

TEST_F (PlaybackFile, ADamagedSidecarLeavesTheLoopUnknownAndTheSwitchAlone)
{
    const auto take = writeAudio ("take.wav", 1, shortFileFrames);
    // The JSON breaks off inside its array, so it cannot be parsed. The switch is set to on
    // beforehand to show that a failed read does not turn it off.
    ASSERT_TRUE (LoopSidecar::fileFor (take).replaceWithText ("{\"loopinfo\": [1, 2"));
    state().config.loop_playback = true;

    // The load still succeeds. Start and length 0 stand for a loop that is not known yet.
    ASSERT_TRUE (controller().loadPlaybackFile (take.getFullPathName(), false));
    EXPECT_EQ (controller().playbackLoopStart, 0.0);
    EXPECT_EQ (controller().playbackLoopLength, 0.0);
    EXPECT_TRUE (state().config.loop_playback);

    // Once the file is open the transport's own loop (the whole file) is taken.
    ASSERT_TRUE (pumpUntil ([&] { return controller().playbackLoopLength > 0.0; }));
    // 24000 frames at 48 kHz make 0.5 seconds.
    EXPECT_NEAR (controller().playbackLoopLength, 0.5, 1e-9);
}

TEST_F (PlaybackFile, SwitchingWhilePlayingPausesAndResumesOnceTheNewFileIsReady)
{
    const auto first = writeAudio ("first.wav", 2, shortFileFrames);
    const auto second = writeAudio ("second.wav", 2, shortFileFrames);
    ASSERT_TRUE (controller().loadPlaybackFile (first.getFullPathName(), false));
    // Opening completes while messages are pumped, so playback may start only after the transport
    // reports that it is ready.
    ASSERT_TRUE (pumpUntil ([&] { return transport().ready; }));
    controller().startPlayback();
    ASSERT_TRUE (transport().isPlaying());

    ASSERT_TRUE (controller().loadPlaybackFile (second.getFullPathName(), false));
    // No messages have been pumped since the load, so the new file cannot have finished opening
    // and the paused state with its pending resume can be observed reliably.
    EXPECT_FALSE (transport().isPlaying());
    EXPECT_TRUE (controller().resumeAfterLoad);
    ASSERT_TRUE (pumpUntil ([&] { return transport().isPlaying(); }));
    // The request to resume is used up once playback restarts, so a later load does not start
    // playing because of it.
    EXPECT_FALSE (controller().resumeAfterLoad);
    EXPECT_EQ (transport().getPlayer()->getPath(), second.getFullPathName());

    controller().pausePlayback();
    EXPECT_FALSE (transport().isPlaying());
}

TEST_F (PlaybackFile, TranspositionIsTheSumOfHalfStepsAndFineTuneInWholeCents)
{
    // Without a transport nothing is kept.
    auto* kept = state().transportSource;
    state().transportSource = nullptr;
    controller().setHalfStepsScale (5.0);
    EXPECT_EQ (state().playbackHalfSteps, 0.0);
    state().transportSource = kept;

    const auto take = writeAudio ("take.wav", 1, shortFileFrames);
    ASSERT_TRUE (controller().loadPlaybackFile (take.getFullPathName(), false));
    // This reference is read again after the forced reload below, so the test relies on the
    // transport keeping the same player object across loads.
    auto& player = *transport().getPlayer();

    controller().setHalfStepsScale (-3.0);
    controller().setFineTuneScale (25.0);
    // Three half steps down are -300 cents, and the fine tune adds 25, which gives -275.
    EXPECT_EQ (player.pitchShiftCents.load(), -275);
    EXPECT_EQ (transport().lastPitchShift, -275);
    EXPECT_EQ (state().playbackHalfSteps, -3.0);
    EXPECT_EQ (state().playbackFineTune, 25.0);
    controller().setFineTuneScale (12.7);
    // The sum is -300 + 12.7 = -287.3 cents, and the player receives the whole number -287.
    EXPECT_EQ (player.pitchShiftCents.load(), -287);

    // A new file starts untransposed, at normal speed.
    state().playbackTempoScale = 30.0;
    // Tempo is changed in both the state and the transport, so the checks below can tell that the
    // reload resets each of them. A tempo scale of 0 corresponds to a playback rate of 1.
    transport().setTempoScale (30.0);
    ASSERT_TRUE (controller().loadPlaybackFile (take.getFullPathName(), true));
    EXPECT_EQ (player.pitchShiftCents.load(), 0);
    EXPECT_EQ (player.playbackRate.load(), 1.0);
    EXPECT_EQ (transport().tempoScale, 0.0);
    EXPECT_EQ (state().playbackHalfSteps, 0.0);
    EXPECT_EQ (state().playbackFineTune, 0.0);
    EXPECT_EQ (state().playbackTempoScale, 0.0);
}
