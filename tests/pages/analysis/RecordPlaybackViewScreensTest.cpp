// The recordings panel's screens in its owners' sizes and modes, and the empty
// playback thumbnail.
#include "pages/analysis/RecordingsPanelTestSupport.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

using namespace recordplaytest;

namespace
{
// Each test brings the panel into one state, writes a picture of it and checks a few facts the
// picture depends on. panelWithTake does the common set-up. What a test changes afterwards in the
// transport or the bridge reaches the panel through timerCallback or updateState, so one of those
// runs before the picture is written.
class RecordPlaybackViewScreens : public RecordingsPanelTest
{
protected:
    /** The tree, a two-second take as the playback file, and its waveform made. */
    RecordPlaybackView& panelWithTake (bool noTitleLabel, bool showClose, int width, int height)
    {
        // The engine starts before the file is loaded, and the scan ends before updateState, so
        // that the row and the waveform are both there for the tests. The checks are EXPECT
        // because ASSERT needs a void function and this one returns a reference.
        makeTree();
        // Four notes, each dying away, so the waveform shows its shape.
        const auto take = recordings().getChildFile ("a-take.wav");
        // Half a second for each of four notes makes the 2.0 seconds that the loops in the tests
        // below are shorter than.
        const int noteLength = (int)(0.5 * takeRate);
        const auto audio = mvtest::makeAudio (
            1, 4 * noteLength,
            [&] (int, int i)
            {
                // Time since the current note began, so the envelope falls from 0.8 to 0.8 * exp
                // (-2.5), about 0.07, and starts again. The sine runs on i and does not restart.
                const double t = (double)(i % noteLength) / takeRate;
                return (float)(0.8 * std::exp (-5.0 * t) *
                               std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double)i / takeRate));
            });
        EXPECT_TRUE (mvtest::writePcmFile (take, audio, takeRate));
        startEngine();
        EXPECT_TRUE (bridge->loadPlaybackFile (take.getFullPathName(), false));
        EXPECT_TRUE (kittest::runMessageLoopUntil ([this] { return transport().ready; }, 10000));
        auto& panel = makePanel (noTitleLabel, showClose, width, height);
        EXPECT_TRUE (waitForScan (panel));
        panel.updateState();
        waitForWaveform (panel);
        return panel;
    }

    static void waitForWaveform (RecordPlaybackView& panel)
    {
        // The pointer can be null, as the panel has no thumbnail before the engine runs. A failed
        // ASSERT leaves only this helper, not the test that called it.
        auto* thumbnail = panel.playbackThumbnail.thumbnail.get();
        ASSERT_NE (thumbnail, nullptr);
        EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return thumbnail->isFullyLoaded(); }, 10000));
    }

    /** Plays blocks as a device would, so that the position moves. */
    void playFor (double seconds)
    {
        juce::AudioBuffer<float> block (2, 480);
        // A hundred blocks to the second: 0.7 gives 70 blocks or 33600 frames, which is 0.7
        // seconds at 48000 Hz.
        for (int i = 0; i < (int)(seconds * 100); ++i)
            transport().getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, 480));
    }
};
} // namespace

TEST_F (RecordPlaybackViewScreens, MediaFilesWindowWithAFilePlaying)
{
    auto& panel = panelWithTake (false, false, 480, 320);
    bridge->startPlayback();
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return transport().isPlaying(); }, 10000));
    playFor (0.7);
    // Called by hand so that the play time and the cursor stand at the new position without
    // waiting for a tick.
    panel.timerCallback();
    panel.playbackThumbnail.updateCursorPosition();
    widgettest::writeScreen (panel, 480, 320, "media-files-window");
    EXPECT_TRUE (panel.playButton.getToggleState());
    EXPECT_FALSE (panel.closeButton.isVisible());
}

TEST_F (RecordPlaybackViewScreens, BrowseWithALoop)
{
    state().config.loop_playback = true;
    auto& panel = panelWithTake (false, true, 600, 400);
    transport().setLooping (true);
    bridge->playbackLoopStart = 0.5;
    bridge->playbackLoopLength = 0.9;
    // The transport gets the same start and length as the bridge, 0.5 to 1.4 seconds of the take.
    transport().setLoopRangeSec (0.5, 0.9);
    panel.timerCallback();
    widgettest::writeScreen (panel, 600, 400, "recordings-panel-browse");
    EXPECT_TRUE (panel.loopButton.getToggleState());
}

TEST_F (RecordPlaybackViewScreens, SelectMode)
{
    auto& panel = panelWithTake (false, true, 600, 400);
    kittest::clickToggle (panel.selectButton);
    widgettest::writeScreen (panel, 600, 400, "recordings-panel-select");
    EXPECT_FALSE (panel.playbackThumbnail.isVisible());
}

TEST_F (RecordPlaybackViewScreens, SelectModeWithTheFileOperations)
{
    auto& panel = panelWithTake (false, true, 600, 400);
    mouse = std::make_unique<kittest::DesktopMouse> (panel);
    kittest::clickToggle (panel.selectButton);
    // The row of a-take.wav is already chosen as the playback file, so this click makes a second
    // one. That disables Rename and leaves the other operations enabled.
    clickRow (panel, "c-old.aif");
    widgettest::writeScreen (panel, 600, 400, "recordings-select-mode");
    for (auto* c :
         std::initializer_list<juce::Component*>{ &panel.shareButton, &panel.moveButton, &panel.deleteButton })
        EXPECT_TRUE (shows (*c) && c->isEnabled()) << c->getName();
    EXPECT_FALSE (panel.renameButton.isEnabled()); // two rows
}

TEST_F (RecordPlaybackViewScreens, MovePending)
{
    auto& panel = panelWithTake (false, true, 600, 400);
    kittest::clickToggle (panel.selectButton);
    // The press moves no file yet: the panel goes into a waiting state and says so in
    // moveInfoLabel.
    panel.buttonClicked (&panel.moveButton);
    widgettest::writeScreen (panel, 600, 400, "recordings-move-pending");
    EXPECT_TRUE (shows (panel.moveInfoLabel));
}

TEST_F (RecordPlaybackViewScreens, RenamePromptOverThePanel)
{
    auto& panel = panelWithTake (false, true, 600, 400);
    kittest::clickToggle (panel.selectButton);
    panel.buttonClicked (&panel.renameButton);
    ASSERT_NE (panel.renamePrompt, nullptr);
    widgettest::writeScreen (panel, 600, 400, "recordings-rename");
    // The prompt spans the panel's width and the top 160 of its 400 pixels, and it offers the name
    // without the extension.
    EXPECT_EQ (panel.renamePrompt->getBounds(), juce::Rectangle<int> (0, 0, 600, 160));
    EXPECT_EQ (panel.renamePrompt->textEditor.getText(), "a-take");
}

TEST_F (RecordPlaybackViewScreens, TrimChooser)
{
    auto& panel = panelWithTake (false, true, 600, 400);
    transport().setLoopRangeSec (0.5, 0.9);
    // Trim needs a loop shorter than the file, here 0.9 of 2.0 seconds, and updateState lets the
    // panel see that length before the press.
    bridge->playbackLoopLength = 0.9;
    panel.updateState();
    panel.buttonClicked (&panel.trimButton);
    ASSERT_NE (kittest::findCallOut (panel), nullptr);
    kittest::runMessageLoop (50);
    widgettest::writeScreen (panel, 600, 400, "recordings-trim-chooser");
}

TEST_F (RecordPlaybackViewScreens, InThePreferences)
{
    auto& panel = panelWithTake (true, true, 600, 400);
    widgettest::writeScreen (panel, 600, 400, "recordings-panel-preferences");
    // The first argument of panelWithTake leaves the title out, so titleLabel is null in such a
    // panel and must not be dereferenced.
    EXPECT_EQ (panel.titleLabel, nullptr);
}

TEST_F (RecordPlaybackViewScreens, WhileRecording)
{
    makeTree();
    startEngine();
    auto& panel = makePanel (false, true, 600, 400);
    ASSERT_TRUE (waitForScan (panel));
    bridge->startRecording();
    // Phrases of notes that swell and fade, so that the waveform shows its shape.
    const double rate = recorder().getSampleRate() > 0.0 ? recorder().getSampleRate() : takeRate;
    feedRecorder (400,
                  [rate] (int i)
                  {
                      // The phase runs from 0 to 1 over 0.6 seconds and half a sine over it makes
                      // the swell: at t = 0.75 the phase is 0.25 and the level 0.7 * sin (pi / 4),
                      // about 0.495.
                      const double t = i / rate, phase = std::fmod (t, 0.6) / 0.6;
                      return (float)(0.7 * std::sin (juce::MathConstants<double>::pi * phase) *
                                     std::sin (juce::MathConstants<double>::twoPi * 196.0 * t));
                  });
    panel.timerCallback();
    // The waveform may fill after feedRecorder has returned, so the picture waits until it covers
    // more than 3 seconds.
    ASSERT_TRUE (kittest::runMessageLoopUntil (
        [&] { return panel.recordingThumbnail.getThumbnail()->getTotalLength() > 3.0; }, 10000));
    widgettest::writeScreen (panel, 600, 400, "recordings-panel-recording");
    EXPECT_TRUE (panel.recordingThumbnail.isVisible());
    bridge->stopRecording();
}

TEST_F (RecordPlaybackViewScreens, EmptyPlaybackThumbnail)
{
    PlaybackThumbnail thumbnail;
    const auto image = widgettest::writeScreen (thumbnail, 400, 80, "playback-thumbnail-empty");
    // A thumbnail without a file paints its plain background, sampled here near the corner; no
    // engine or panel is needed.
    EXPECT_TRUE (widgettest::near (image.getPixelAt (3, 3), juce::Colour (PlaybackThumbnail::backgroundColour)));
}
