// The record/play sidebar against a controller without an audio device: what shows
// with and without a playback file, the toggles following recordings and playback
// started elsewhere, what each button does, the column's layout and the screens.
#include "pages/analysis/RecordPlaySidebar.h"

#include "pages/analysis/RecordPlayTestSupport.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <vector>

using namespace recordplaytest;

namespace
{
using R = juce::Rectangle<int>;
// The layout test relies on this height: 600 less the 40 of the close band leaves 560 for the
// column.
constexpr int stripWidth = 44, stripHeight = 600;

/** An owner as the pages are: listens, and may stop listening from a callback. */
struct Owner : RecordPlaySidebar::Listener
{
    void recordPlaySidebarRequestsHidden (RecordPlaySidebar*) override
    {
        // Logged before onCall runs, so the entry is there even when onCall removes a listener or
        // deletes the strip.
        calls.push_back ("hidden");
        if (onCall)
            onCall();
    }
    void recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar*) override
    {
        calls.push_back ("files");
        if (onCall)
            onCall();
    }
    std::vector<juce::String> calls;
    // Empty unless a test sets it. It stays set until cleared, so a later request to the same
    // owner runs it again.
    std::function<void()> onCall;
};

/** Counts the click notices of buttons. */
struct ClickCounter : juce::Button::Listener
{
    // Attached to the column's buttons to show that a refresh sets their toggles without sending a
    // click.
    void buttonClicked (juce::Button*) override { ++count; }
    int count = 0;
};

// Neither the engine nor the strip is made here. A test calls startEngine() if it needs one and
// then makeSidebar(), at the point where the strip should first see the controller's state.
class RecordPlaySidebarTest : public RecordPlayTest
{
protected:
    /** Built and shown as an owner builds it, at the strip's size. */
    RecordPlaySidebar& makeSidebar (bool withClose = false)
    {
        // A second call replaces the strip: the new one is built first, then the old one is
        // destroyed. References returned by earlier calls dangle from then on.
        sidebar = std::make_unique<RecordPlaySidebar> (withClose);
        sidebar->addListener (&owner);
        // Set before updateLayout(), because the column's height depends on this button: 338 with
        // it, 292 without.
        sidebar->recordInstrumentsButton.setVisible (true);
        sidebar->updateLayout();
        sidebar->setBounds (0, 0, stripWidth, stripHeight);
        // Showing the strip starts its refresh timer.
        sidebar->setVisible (true);
        sidebar->updateState();
        return *sidebar;
    }

    /** Every button of the container, in the column's order. */
    std::vector<juce::Component*> columnButtons() const
    {
        // The order matters: the layout tests compare this list index by index with the expected
        // rectangles.
        auto& s = *sidebar;
        return { &s.showFilesButton, &s.recordMicButton, &s.recordInstrumentsButton, &s.playButton,
                 &s.loopButton,      &s.analyzeButton,   &s.tempoPitchButton };
    }

    std::vector<juce::Component*> playbackControls() const
    {
        // The four buttons that need a playback file. Show Files and the two record buttons are
        // left out because they stay available without one.
        auto& s = *sidebar;
        return { &s.playButton, &s.loopButton, &s.analyzeButton, &s.tempoPitchButton };
    }

    // The corner is bare background only in a strip without the close button, whose band would
    // cover (2, 2). The tests that call this build the strip without it.
    juce::Colour background() { return widgettest::paintToImage (*sidebar).getPixelAt (2, 2); }

    // Declared before the strip and so destroyed after it: the strip never outlives the listener
    // registered with it.
    Owner owner;
    std::unique_ptr<RecordPlaySidebar> sidebar;
};
} // namespace

TEST_F (RecordPlaySidebarTest, BeforeTheEngineNothingChangesAndRecordAndPlayDoNothing)
{
    auto& s = makeSidebar();
    // As built: only Analyze is hidden.
    for (auto* c : columnButtons())
        EXPECT_EQ (c->isVisible(), c != &s.analyzeButton) << c->getName();

    // The casts give the list a single element type.
    for (auto* b :
         { (juce::Button*)&s.recordInstrumentsButton, (juce::Button*)&s.recordMicButton, (juce::Button*)&s.playButton })
    {
        kittest::tap (*b);
        EXPECT_FALSE (b->getToggleState()) << b->getName();
    }
    EXPECT_FALSE (bridge->isRecording());
    EXPECT_EQ (state().audioRecorder, nullptr);
    s.updateState();
    // There is no playback file, yet Play stays visible: without an engine updateState() leaves
    // the strip as it was built. With an engine, the same situation hides it, as the next test
    // shows.
    EXPECT_TRUE (s.playButton.isVisible());
    EXPECT_TRUE (widgettest::near (background(), juce::Colour (RecordPlaySidebar::idleColour)));

    // The owner's requests need no engine.
    kittest::tap (s.showFilesButton);
    EXPECT_EQ (owner.calls, std::vector<juce::String> ({ "files" }));
}

TEST_F (RecordPlaySidebarTest, PlaybackControlsShowOnlyWithAPlaybackFileAndKeepTheirPlaces)
{
    startEngine();
    auto& s = makeSidebar();
    for (auto* c : playbackControls())
        EXPECT_FALSE (c->isVisible()) << c->getName();
    // Taken while the playback controls are hidden, to show that the layout holds their places
    // open and that nothing jumps when a file arrives.
    std::vector<R> places;
    for (auto* c : columnButtons())
        places.push_back (c->getBounds());

    loadTake();
    // The tick is called by hand, so the test does not wait for the real timer.
    s.timerCallback();
    for (auto* c : playbackControls())
        EXPECT_TRUE (c->isVisible()) << c->getName();
    for (size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ (columnButtons()[i]->getBounds(), places[i]) << columnButtons()[i]->getName();

    bridge->clearCurrentPlaybackFile();
    s.timerCallback();
    for (auto* c : playbackControls())
        EXPECT_FALSE (c->isVisible()) << c->getName();
}

TEST_F (RecordPlaySidebarTest, TogglesAndBackgroundFollowRecordingsAndPlaybackStartedElsewhere)
{
    startEngine();
    loadTake();
    auto& s = makeSidebar();
    ClickCounter clicks;
    for (auto* c : columnButtons())
        static_cast<juce::Button*> (c)->addListener (&clicks);

    // One change made through the controller, then the toggles and the background colour expected
    // after the next tick.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool instruments, mic, play;
        juce::uint32 colour;
    };
    // The steps build on each other and must run in this order: the second starts while the
    // microphone recording is still running, and "playing" needs the file that "stopped" leaves
    // behind.
    const Step steps[] = {
        { "microphone recording", [&] { bridge->startRecording(); }, false, true, false,
          RecordPlaySidebar::recordingColour },
        { "own sound recording", [&] { bridge->startRecordingTone(); }, true, false, false,
          RecordPlaySidebar::recordingColour },
        { "stopped", [&] { bridge->stopRecording(); }, false, false, false, RecordPlaySidebar::idleColour },
        // The recording just stopped is the playback file now; it plays once open.
        { "playing",
          [&]
          {
              bridge->startPlayback();
              // Playback begins only once the file is open, which needs the message loop. A failed
              // assertion here leaves just the lambda; the checks of the step still run.
              ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return transport().isPlaying(); }, 10000));
          },
          false, false, true, RecordPlaySidebar::playingColour },
        { "paused", [&] { bridge->pausePlayback(); }, false, false, false, RecordPlaySidebar::idleColour },
    };
    for (const auto& step : steps)
    {
        step.act();
        s.timerCallback();
        EXPECT_EQ (s.recordInstrumentsButton.getToggleState(), step.instruments) << step.what;
        EXPECT_EQ (s.recordMicButton.getToggleState(), step.mic) << step.what;
        EXPECT_EQ (s.playButton.getToggleState(), step.play) << step.what;
        EXPECT_TRUE (widgettest::near (background(), juce::Colour (step.colour))) << step.what;
    }

    // The two options, changed elsewhere.
    for (const bool on : { true, false })
    {
        // The two options get opposite values, so buttons wired to the wrong option would show up.
        state().config.loop_playback = on;
        state().config.analyze_playback = !on;
        s.timerCallback();
        EXPECT_EQ (s.loopButton.getToggleState(), on);
        EXPECT_EQ (s.analyzeButton.getToggleState(), !on);
    }

    // Refreshing never acts: no button heard a click, nothing reached the owner.
    EXPECT_EQ (clicks.count, 0);
    EXPECT_TRUE (owner.calls.empty());
    // The counter is local while the strip belongs to the fixture and lives longer, so the counter
    // has to be detached before it goes.
    for (auto* c : columnButtons())
        static_cast<juce::Button*> (c)->removeListener (&clicks);
}

TEST_F (RecordPlaySidebarTest, PlayDuringARecordingStopsItFirstThenPlaysTheRecording)
{
    startEngine();
    loadTake();
    auto& s = makeSidebar();
    kittest::tap (s.recordMicButton);
    ASSERT_TRUE (bridge->isRecording());
    EXPECT_FALSE (bridge->isRecordingTone());
    EXPECT_TRUE (s.recordMicButton.getToggleState());
    // Copied while the recording runs, to compare with the playback file after Play has stopped
    // it.
    const auto recording = bridge->recordingFile;
    feedRecorder (50);

    kittest::tap (s.playButton);
    EXPECT_FALSE (bridge->isRecording());
    EXPECT_FALSE (s.recordMicButton.getToggleState());
    EXPECT_EQ (bridge->currentPlaybackFile, recording) << "the new recording is what plays";
    // `playing` is set as soon as playback is requested, whereas isPlaying() turns true only
    // later, after the message loop has run. Hence the plain check here and the wait below.
    EXPECT_TRUE (transport().playing);
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return transport().isPlaying(); }, 10000));
    s.timerCallback();
    EXPECT_TRUE (s.playButton.getToggleState());

    // Play again pauses.
    kittest::tap (s.playButton);
    // Pausing takes effect within the tap, so neither a wait nor a tick is needed before checking.
    EXPECT_FALSE (transport().isPlaying());
    EXPECT_FALSE (s.playButton.getToggleState());
}

TEST_F (RecordPlaySidebarTest, EitherRecordButtonEndsTheRunningRecordingAndTheNextPressStartsItsOwn)
{
    startEngine();
    auto& s = makeSidebar();
    kittest::tap (s.recordInstrumentsButton);
    ASSERT_TRUE (bridge->isRecordingTone());
    EXPECT_TRUE (s.recordInstrumentsButton.getToggleState());
    EXPECT_FALSE (s.recordMicButton.getToggleState());

    // This press only stops the tone recording. It does not switch over to the microphone, so both
    // toggles go off and a second press is needed to start.
    kittest::tap (s.recordMicButton);
    EXPECT_FALSE (bridge->isRecording());
    EXPECT_FALSE (s.recordInstrumentsButton.getToggleState());
    EXPECT_FALSE (s.recordMicButton.getToggleState());

    kittest::tap (s.recordMicButton);
    EXPECT_TRUE (bridge->isRecording());
    EXPECT_FALSE (bridge->isRecordingTone());
    EXPECT_TRUE (s.recordMicButton.getToggleState());
    kittest::tap (s.recordMicButton);
    EXPECT_FALSE (bridge->isRecording());
}

TEST_F (RecordPlaySidebarTest, LoopAndAnalyzeStoreTheirOptionsAndAnalyzeRestartsOnlyARunningPlayback)
{
    startEngine();
    loadTake();
    auto& s = makeSidebar();
    state().config.loop_playback = false;
    // Brings the button in line with the option just written, so that the first tap turns looping
    // on.
    s.updateState();
    kittest::tap (s.loopButton);
    EXPECT_TRUE (state().config.loop_playback);
    // The tap reaches both the stored option and the transport, so looping can change without a
    // new start of playback.
    EXPECT_TRUE (transport().isLooping());
    EXPECT_TRUE (s.loopButton.getToggleState());
    kittest::tap (s.loopButton);
    EXPECT_FALSE (state().config.loop_playback);
    EXPECT_FALSE (transport().isLooping());

    // Paused: only the option changes; the next start applies it.
    ASSERT_TRUE (state().config.analyze_playback);
    // The assertion above fixes the starting point: Analyze is on, so this tap turns it off and
    // the next turns it back on.
    kittest::tap (s.analyzeButton);
    EXPECT_FALSE (state().config.analyze_playback);
    EXPECT_FALSE (s.analyzeButton.getToggleState());
    EXPECT_FALSE (transport().isPlaying());
    EXPECT_FALSE (bridge->analyzingPlayback);
    kittest::tap (s.analyzeButton);
    EXPECT_TRUE (state().config.analyze_playback);
    // Switching the option on while paused does not start an analysis; analyzingPlayback follows
    // only when Play is tapped below.
    EXPECT_FALSE (bridge->analyzingPlayback);
    kittest::tap (s.playButton);
    ASSERT_TRUE (transport().playing);
    EXPECT_TRUE (bridge->analyzingPlayback);

    // Playing: playback starts again so that the routing follows the option.
    kittest::tap (s.analyzeButton);
    // Unlike the paused case, the routing changes within the tap, and `playing` is still set after
    // the restart.
    EXPECT_FALSE (bridge->analyzingPlayback);
    EXPECT_TRUE (transport().playing);
    kittest::tap (s.analyzeButton);
    EXPECT_TRUE (bridge->analyzingPlayback);
    EXPECT_TRUE (transport().playing);
}

TEST_F (RecordPlaySidebarTest, AtTheEndOfTheFileTheTransportIsRewoundAndPlayGoesOff)
{
    startEngine();
    loadTake (0.25);
    auto& s = makeSidebar();
    kittest::tap (s.playButton);
    ASSERT_TRUE (s.playButton.getToggleState());

    // No device runs the transport here: its blocks are rendered in its place.
    juce::AudioBuffer<float> block (2, 512);
    // Stops at the end of the file. The limit of 40 blocks, 20480 frames, keeps a player that
    // never gets there from looping forever; the assertion after it then fails.
    for (int i = 0; i < 40 && !transport().getPlayer()->eofReached(); ++i)
        transport().getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, 512));
    ASSERT_TRUE (transport().getPlayer()->eofReached());
    // Rendering alone leaves the position near the end of the 0.25 s take. The return to 0 must
    // therefore come from the notice handled in the message loop below.
    EXPECT_GT (transport().getCurrentPosition(), 0.2);

    // The transport's watch reports the end; the controller hears it first and ends
    // the playback analysis, then the strip rewinds.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return transport().getCurrentPosition() == 0.0; }, 10000));
    // Already true once the position reads 0, since the controller acts before the strip rewinds.
    // Only the button and the colour are brought up to date by the tick that follows.
    EXPECT_FALSE (transport().playing);
    EXPECT_FALSE (bridge->analyzingPlayback);
    s.timerCallback();
    EXPECT_FALSE (s.playButton.getToggleState());
    EXPECT_TRUE (widgettest::near (background(), juce::Colour (RecordPlaySidebar::idleColour)));
}

TEST_F (RecordPlaySidebarTest, HidingStopsTheTimerAndShowingRefreshesAtOnce)
{
    startEngine();
    auto& s = makeSidebar();
    EXPECT_TRUE (s.isTimerRunning());
    EXPECT_EQ (s.getTimerInterval(), RecordPlaySidebar::refreshIntervalMs);
    s.setVisible (false);
    EXPECT_FALSE (s.isTimerRunning());

    // Started while the strip is hidden and its timer stopped. No message loop runs before the
    // check, so the toggle can only come from the refresh made on showing.
    bridge->startRecording();
    s.setVisible (true);
    EXPECT_TRUE (s.recordMicButton.getToggleState());
    EXPECT_TRUE (s.isTimerRunning());

    // While visible the timer follows by itself; a quiet tick repaints nothing.
    bridge->stopRecording();
    // No tick is called by hand here: the strip's own timer has to fire in the message loop and
    // switch the button off.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return !s.recordMicButton.getToggleState(); }));
    // Attached once the button has settled, so the repaint for the stopped recording is not
    // counted against the quiet tick.
    widgettest::RepaintCounter repaints (s);
    s.timerCallback();
    EXPECT_EQ (repaints.count(), 0);
    bridge->startRecording();
    s.timerCallback();
    EXPECT_GT (repaints.count(), 0);
}

TEST_F (RecordPlaySidebarTest, ShowFilesAndCloseGoToTheOwnersAndTempoPitchToTheMainWindow)
{
    startEngine();
    loadTake();
    auto& s = makeSidebar (true);
    ASSERT_NE (s.closeButton, nullptr);
    EXPECT_EQ (s.closeButton->getButtonText(), "<");

    // An owner that another one removes during the callback is not called.
    Owner second;
    // The listener added last is called first. That lets `second` remove `owner` before its turn
    // comes, which is why owner.calls stays empty.
    s.addListener (&second);
    second.onCall = [&] { s.removeListener (&owner); };
    kittest::tap (s.showFilesButton);
    EXPECT_EQ (second.calls, std::vector<juce::String> ({ "files" }));
    EXPECT_TRUE (owner.calls.empty());

    // Cleared because it would remove `owner` again on the next request.
    second.onCall = nullptr;
    // Adding `owner` again puts it after `second`, so it is now called first.
    s.addListener (&owner);
    kittest::tap (*s.closeButton);
    EXPECT_EQ (owner.calls, std::vector<juce::String> ({ "hidden" }));
    EXPECT_EQ (second.calls, std::vector<juce::String> ({ "files", "hidden" }));

    // An owner may delete the strip from its callback.
    owner.onCall = [&] { sidebar = nullptr; };
    kittest::tap (*s.closeButton);
    EXPECT_EQ (sidebar, nullptr);

    // The old reference is dead, so the new strip gets its own name. owner.onCall would still
    // delete it, but a tap on Tempo/Pitch goes to the main window's services and not to the
    // owners.
    auto& again = makeSidebar (true);
    kittest::tap (again.tempoPitchButton);
    ASSERT_EQ (services->pitchStretchAnchors.size(), 1u);
    EXPECT_EQ (services->pitchStretchAnchors[0], &again.tempoPitchButton);
}

TEST_F (RecordPlaySidebarTest, TheColumnKeepsItsSizesAndMarginsAndTheCloseBandStaysWithoutClose)
{
    startEngine();
    for (const bool withClose : { false, true })
    {
        SCOPED_TRACE (withClose);
        auto& s = makeSidebar (withClose);
        EXPECT_EQ (s.closeButton != nullptr, withClose);
        if (withClose)
        {
            EXPECT_EQ (s.closeButton->getBounds(), R (0, 0, stripWidth, 40));
        }
        // The viewport starts at 40 with or without the close button, so the column sits at the
        // same height in both kinds of strip.
        EXPECT_EQ (s.viewport.getBounds(), R (0, 40, stripWidth, 560));
        EXPECT_EQ (s.buttonContainer.getBounds(), R (0, 0, stripWidth, 560));
        EXPECT_FALSE (s.viewport.isVerticalScrollBarShown());
        EXPECT_EQ (s.viewport.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);

        // The column is 338 high; the two spacers share the rest of the 560.
        const std::vector<R> expected = { { 6, 117, 20, 44 }, { 1, 168, 32, 44 }, { 1, 214, 32, 44 },
                                          { 1, 260, 32, 44 }, { 2, 307, 32, 44 }, { 2, 355, 32, 44 },
                                          { 2, 403, 32, 44 } };
        // Each spacer is (560 - 338) / 2 = 111. The first button lies 6 below that, at 117, and
        // the last ends at 403 + 44 = 447, 2 above the column's bottom at 449.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ (columnButtons()[i]->getBounds(), expected[i]) << columnButtons()[i]->getName();
    }

    // Without Record Instruments the column closes up: 292 high.
    auto& s = *sidebar;
    s.recordInstrumentsButton.setVisible (false);
    s.updateLayout();
    // The bounds have not changed, so no resize would follow by itself; it is called directly.
    // Each spacer is now (560 - 292) / 2 = 134, which puts the first button at 134 + 6 = 140.
    s.resized();
    EXPECT_EQ (s.showFilesButton.getBounds(), R (6, 140, 20, 44));
    EXPECT_EQ (s.playButton.getBounds(), R (1, 237, 32, 44));

    // A strip too short for the column drags down to its last button.
    s.recordInstrumentsButton.setVisible (true);
    s.updateLayout();
    s.setSize (stripWidth, 200);
    // Only 200 - 40 = 160 is visible, but the container keeps the column's full 338 instead of
    // shrinking to the viewport, so the rest can be reached by scrolling.
    EXPECT_EQ (s.buttonContainer.getHeight(), 338);
    EXPECT_LE (s.tempoPitchButton.getBottom(), s.buttonContainer.getHeight());
}

TEST_F (RecordPlaySidebarTest, Screens)
{
    startEngine();
    auto& idle = makeSidebar();
    const auto idleImage = widgettest::writeScreen (idle, stripWidth, stripHeight, "sidebar-no-file");
    EXPECT_TRUE (widgettest::near (idleImage.getPixelAt (2, 2), juce::Colour (RecordPlaySidebar::idleColour)));

    bridge->startRecording();
    // Built after the recording has started and never ticked by hand: the picture shows what a new
    // strip displays from its first refresh.
    auto& recording = makeSidebar();
    widgettest::writeScreen (recording, stripWidth, stripHeight, "sidebar-recording");
    bridge->stopRecording();

    loadTake();
    state().config.loop_playback = true;
    bridge->startPlayback();
    auto& playing = makeSidebar (true);
    // Loop was switched on above, while Analyze is expected on without being set, since the option
    // starts out on.
    widgettest::writeScreen (playing, stripWidth, stripHeight, "sidebar-playing");
    EXPECT_TRUE (playing.playButton.getToggleState());
    EXPECT_TRUE (playing.loopButton.getToggleState());
    EXPECT_TRUE (playing.analyzeButton.getToggleState());
}
