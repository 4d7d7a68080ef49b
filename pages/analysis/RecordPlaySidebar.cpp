/*
 * Runs a narrow column of buttons that turns presses into calls on the shared AppState objects and
 * then shows what those objects report. buttonClicked reads the bridge, recorder and transport
 * afresh on each press and, for recording, playing and looping, ends in updateState, which copies
 * the engine's state and the two config options back to the toggles. The timer and the transport's
 * change notices use the same updateState, so a change made elsewhere shows up by the same path.
 * Layout has two steps: updateLayout fills the flex box, and the next resized gives the buttons
 * their bounds.
 */
#include "pages/analysis/RecordPlaySidebar.h"

#include "controller/ActionBridge.h"
#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "pages/analysis/ImageButtonPictures.h"
#include "state/AppState.h"
#include "widgets/ColourSetting.h"

namespace
{
// Close and Tempo + Pitch show only their text.
constexpr ColourSetting textButtonColours[] = {
    { juce::TextButton::buttonColourId, 0x00000000 },
    { juce::TextButton::buttonOnColourId, 0x00000000 },
    { KavoTextButton::outlineColourId, 0x00000000 },
    { juce::TextButton::textColourOnId, 0xfff7f7f7 },
};

using L = RecordPlaySidebar::Layout;
constexpr ImageButtonPictures recordInstrumentsPictures{ "sidebar_record_instruments.svg",
                                                         "sidebar_record_instruments_on.svg", L::buttonWidth,
                                                         L::buttonHeight };
constexpr ImageButtonPictures recordMicPictures{ "sidebar_record_mic.svg", "sidebar_record_mic_on.svg", L::buttonWidth,
                                                 L::buttonHeight };
constexpr ImageButtonPictures showFilesPictures{ "sidebar_show_files.svg", "sidebar_show_files.svg", L::filesWidth,
                                                 L::buttonHeight };
constexpr ImageButtonPictures playPictures{ "sidebar_play.svg", "sidebar_pause.svg", L::buttonWidth, L::buttonHeight };
constexpr ImageButtonPictures loopPictures{ "sidebar_loop.svg", "sidebar_loop_on.svg", L::buttonWidth,
                                            L::buttonHeight };
constexpr ImageButtonPictures analyzePictures{ "sidebar_analyze_mic.svg", "sidebar_analyze_file.svg", L::buttonWidth,
                                               L::buttonHeight };

} // namespace

// The children and the viewport are in place before the size is set, because setSize calls resized
// at once. The flex box is still empty in that first pass; the buttons get their bounds from the
// next resized after updateLayout.
RecordPlaySidebar::RecordPlaySidebar (bool withCloseButton)
    : showCloseButton (withCloseButton)
    , tempoPitchButton (juce::translate ("Tempo + Pitch"))
{
    buttonContainer.setInterceptsMouseClicks (false, true);
    buttonContainer.setVisible (true);

    // Built in a fixed order, which is also the order of the container's children.
    setUpImageButton (recordInstrumentsButton, juce::translate ("Record Instruments"));
    recordInstrumentsPictures.applyTo (recordInstrumentsButton);
    recordInstrumentsButton.setTooltip (juce::translate ("Record Instruments or metronome"));
    setUpImageButton (recordMicButton, juce::translate ("Record from Mic"));
    recordMicPictures.applyTo (recordMicButton);
    recordMicButton.setTooltip (juce::translate ("Record from Mic"));
    setUpImageButton (showFilesButton, juce::translate ("Show Files"));
    showFilesPictures.applyTo (showFilesButton);
    setUpImageButton (playButton, juce::translate ("Play"));
    playPictures.applyTo (playButton);

    setUpTextButton (tempoPitchButton, smallLookAndFeel);
    buttonContainer.addAndMakeVisible (tempoPitchButton);

    if (showCloseButton)
    {
        // On the strip itself, above the scrolling buttons.
        closeButton = std::make_unique<KavoTextButton> ("<");
        closeButton->setName ("Close");
        setUpTextButton (*closeButton, closeLookAndFeel);
        addAndMakeVisible (*closeButton);
    }

    setUpImageButton (loopButton, juce::translate ("Loop"));
    loopPictures.applyTo (loopButton);
    setUpImageButton (analyzeButton, juce::translate ("Analyze File Playback"));
    analyzePictures.applyTo (analyzeButton);
    // The button flips before buttonClicked hears of the click, so that method reads the new
    // choice from it. Loop has no such setting and is inverted by hand there.
    analyzeButton.setClickingTogglesState (true);

    // The false leaves ownership with this class: buttonContainer is a member, and a viewport that
    // owned it would delete it a second time.
    viewport.setViewedComponent (&buttonContainer, false);
    viewport.setScrollBarsShown (false, false);
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible (viewport);

    setSize (Layout::initialWidth, Layout::initialHeight);
    analyzeButton.setVisible (false);
    updateLayout();
    initialised = true;
}

// AppState is fetched without creating it, since a strip destroyed late in shutdown must not bring
// the singleton back. The stored transport pointer is only compared at first, and used once it
// matches the current transport.
RecordPlaySidebar::~RecordPlaySidebar()
{
    stopTimer();
    // Only a transport that still exists can be left; a deleted one took its
    // listener list with it.
    if (auto* state = AppState::getInstanceWithoutCreating();
        state != nullptr && subscribedTransport != nullptr && state->transportSource == subscribedTransport)
        subscribedTransport->removeChangeListener (this);
}

void RecordPlaySidebar::setUpImageButton (juce::ImageButton& button, const juce::String& name)
{
    button.setName (name);
    button.setTitle (name);
    button.setTriggeredOnMouseDown (false);
    button.addListener (this);
    buttonContainer.addAndMakeVisible (button);
}

void RecordPlaySidebar::setUpTextButton (KavoTextButton& button, juce::LookAndFeel& lookAndFeel)
{
    applyColours (button, textButtonColours);
    // A component does not own its look and feel. Both objects passed here are members declared
    // before the buttons, so they are destroyed after them.
    button.setLookAndFeel (&lookAndFeel);
    button.addListener (this);
}

//==============================================================================
juce::Font RecordPlaySidebar::CondensedTextLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // Only the width shrinks: a line that would take 40 pixels takes 32, the width of the button.
    return MVXBigTextLookAndFeel::getTextButtonFont (button, buttonHeight).withHorizontalScale (horizontalScale);
}

//==============================================================================
template <typename Callback>
void RecordPlaySidebar::callListeners (Callback&& callback)
{
    // A listener may delete this strip (or hide and drop it) from its callback.
    juce::Component::BailOutChecker checker (this);
    // The checker is tested around the callbacks, and the loop ends once the strip is gone.
    // buttonClicked follows the same rule: it touches no member after either of its callListeners
    // calls.
    listeners.callChecked (checker, [&] (Listener& l) { callback (l); });
}

void RecordPlaySidebar::buttonClicked (juce::Button* button)
{
    auto& state = *AppState::getInstance();
    auto* bridge = state.actionBridge;
    auto* recorder = state.audioRecorder;
    auto* transport = state.transportSource;
    const bool engineExists = bridge != nullptr && recorder != nullptr && transport != nullptr;

    if (button == &recordInstrumentsButton || button == &recordMicButton)
    {
        if (!engineExists)
            return;
        // Either button ends whatever recording runs; otherwise it starts its own kind.
        if (recorder->isRecording())
            bridge->stopRecording();
        else if (button == &recordInstrumentsButton)
            bridge->startRecordingTone();
        else
            bridge->startRecording();
        // The toggles show what the recorder now does, also when a start failed.
        updateState();
    }
    else if (button == &showFilesButton)
    {
        callListeners ([this] (Listener& l) { l.recordPlaySidebarRequestFileBrowseToggle (this); });
    }
    else if (button == &playButton)
    {
        if (!engineExists)
            return;
        // A press on Play during a recording does two things: it ends the take, then starts
        // playback, or pauses it if the transport was already playing.
        if (recorder->isRecording())
        {
            bridge->stopRecording();
            recordMicButton.setToggleState (false, juce::dontSendNotification);
        }
        if (transport->isPlaying())
            bridge->pausePlayback();
        else
            bridge->startPlayback();
        updateState();
        repaint();
    }
    else if (closeButton != nullptr && button == closeButton.get())
    {
        callListeners ([this] (Listener& l) { l.recordPlaySidebarRequestsHidden (this); });
    }
    else if (button == &loopButton)
    {
        // The toggle still shows the old state here, so its inverse is the new choice. It goes
        // into config before updateState runs, because updateState sets the toggle from config;
        // the option is stored even when no transport exists.
        const bool loop = !loopButton.getToggleState();
        state.config.loop_playback = loop;
        if (transport != nullptr)
            transport->setLooping (loop);
        updateState();
    }
    else if (button == &analyzeButton)
    {
        // The button has flipped itself. The controller routes the file into the
        // analysis only as playback starts, so a running playback starts again.
        state.config.analyze_playback = analyzeButton.getToggleState();
        if (bridge != nullptr && transport != nullptr && transport->isPlaying())
        {
            bridge->pausePlayback();
            bridge->startPlayback();
        }
    }
    else if (button == &tempoPitchButton)
    {
        if (auto* services = state.mainComponentServices)
            services->showPitchStretchView (&tempoPitchButton);
    }
}

//==============================================================================
void RecordPlaySidebar::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // At the end of the file the transport goes back to the start, still stopped,
    // so the next Play plays the file again. Rewinding clears the transport's end
    // flag, and JUCE tells the latest listener first: the rewind waits until every
    // listener, the controller ending the playback analysis among them, has seen
    // the end.
    if (auto* transport = AppState::getInstance()->transportSource;
        transport != nullptr && source == transport && transport->endOfFile)
        juce::MessageManager::callAsync (
            [self = juce::Component::SafePointer<RecordPlaySidebar> (this)]
            {
                // The call runs later from the message queue, when the strip may be gone; the
                // SafePointer is null then.
                if (self != nullptr)
                    self->rewindAtEndOfFile();
            });
    updateState();
    repaint();
}

void RecordPlaySidebar::rewindAtEndOfFile()
{
    // Another strip may have rewound it already, or playback started again.
    auto* transport = AppState::getInstance()->transportSource;
    if (transport == nullptr || !transport->endOfFile)
        return;
    transport->setPosition (0.0, false);
    updateState();
    repaint();
}

// Polling is needed because the strip subscribes to the transport alone: it gets no notice from
// the recorder. A poll is also what finds a transport created after the strip was shown.
void RecordPlaySidebar::timerCallback()
{
    updateState();
}

// The timer follows the strip's own visible flag; isVisible does not look at parents, so a strip
// in a hidden parent polls on. The closing updateState spares a newly shown strip the first 250 ms
// wait.
void RecordPlaySidebar::visibilityChanged()
{
    if (!initialised)
        return;
    if (isVisible())
        startTimer (refreshIntervalMs);
    else
        stopTimer();
    updateState();
}

// Playing wins when playback and recording run together. A missing transport or bridge counts as
// not running, so with neither the answer is idle.
RecordPlaySidebar::Activity RecordPlaySidebar::currentActivity() const
{
    const auto& state = *AppState::getInstance();
    if (state.transportSource != nullptr && state.transportSource->isPlaying())
        return Activity::playing;
    if (state.actionBridge != nullptr && state.actionBridge->isRecording())
        return Activity::recording;
    return Activity::idle;
}

void RecordPlaySidebar::updateState()
{
    auto& state = *AppState::getInstance();
    auto* recorder = state.audioRecorder;
    auto* transport = state.transportSource;
    if (recorder == nullptr || transport == nullptr)
        return;

    if (transport != subscribedTransport)
    {
        transport->addChangeListener (this);
        subscribedTransport = transport;
    }

    const auto* bridge = state.actionBridge;
    const bool recordingTone = bridge != nullptr && bridge->isRecordingTone();
    // A notifying setToggleState would arrive in buttonClicked like a real press, and a mere
    // refresh could then start or stop the engine.
    recordInstrumentsButton.setToggleState (recordingTone, juce::dontSendNotification);
    // A recorder that runs for a tone must not light Mic too, so the two toggles are never on
    // together.
    recordMicButton.setToggleState (recorder->isRecording() && !recordingTone, juce::dontSendNotification);
    playButton.setToggleState (transport->isPlaying(), juce::dontSendNotification);
    loopButton.setToggleState (state.config.loop_playback, juce::dontSendNotification);
    analyzeButton.setToggleState (state.config.analyze_playback, juce::dontSendNotification);

    const bool fileLoaded = bridge != nullptr && bridge->currentPlaybackFile.isNotEmpty();
    for (auto* playbackControl :
         std::initializer_list<juce::Component*>{ &analyzeButton, &loopButton, &playButton, &tempoPitchButton })
        playbackControl->setVisible (fileLoaded);

    // The activity is stored before repaint because paint reads only this field. With four polls a
    // second, comparing first keeps an unchanged strip from being redrawn each time.
    if (const auto activity = currentActivity(); activity != shownActivity)
    {
        shownActivity = activity;
        repaint();
    }
}

//==============================================================================
void RecordPlaySidebar::updateLayout()
{
    // The old items go first, or a second call would list the buttons twice. This only describes
    // the column; resized does the placing.
    flexBox.items.clear();
    flexBox.flexDirection = juce::FlexBox::Direction::column;

    // One spacer above and one below take equal shares of the spare height, which centres the
    // column. They have no minimum height, so they vanish when the column fills the container.
    auto spacer = [this] { flexBox.items.add (juce::FlexItem (Layout::spacerWidth, 0.0f).withFlex (1.0f)); };
    auto add = [this] (juce::Component& c, float width, float margin)
    {
        // The minimum height keeps the flex box from squashing a button on a short strip, and
        // resized adds up these same minimums to find the column's height.
        flexBox.items.add (juce::FlexItem (c)
                               .withWidth (width)
                               .withHeight (Layout::buttonHeight)
                               .withMinWidth (width)
                               .withMinHeight (Layout::buttonHeight)
                               .withMargin (margin));
    };

    spacer();
    add (showFilesButton, Layout::filesWidth, Layout::filesMargin);
    add (recordMicButton, Layout::buttonWidth, Layout::buttonMargin);
    if (recordInstrumentsButton.isVisible())
        add (recordInstrumentsButton, Layout::buttonWidth, Layout::buttonMargin);
    // The playback controls keep their places while hidden.
    add (playButton, Layout::buttonWidth, Layout::buttonMargin);
    add (loopButton, Layout::buttonWidth, Layout::playbackMargin);
    add (analyzeButton, Layout::buttonWidth, Layout::playbackMargin);
    add (tempoPitchButton, Layout::buttonWidth, Layout::playbackMargin);
    spacer();
}

void RecordPlaySidebar::resized()
{
    const int width = getWidth();
    // The band stays, empty, on a strip without Close, so strips with and without
    // it line their buttons up.
    if (closeButton != nullptr)
        closeButton->setBounds (0, 0, width, Layout::closeBandHeight);
    viewport.setBounds (0, Layout::closeBandHeight, width, juce::jmax (0, getHeight() - Layout::closeBandHeight));

    // A strip too short for the whole column scrolls by dragging down to its last button.
    float columnHeight = 0.0f;
    for (const auto& item : flexBox.items)
        columnHeight += item.minHeight + item.margin.top + item.margin.bottom;
    // With all seven buttons the column is 338 pixels: 56 for Show Files, three of 46 and three of
    // 48. In a strip 172 high the viewport has 132, so the container becomes 338 and scrolls; in
    // one 600 high it has 560, and each spacer gets 111. Without Record Instruments the column is
    // 292, and on a short strip the minimum of 300 applies.
    const int containerHeight =
        juce::jmax (viewport.getHeight(), Layout::minContainerHeight, (int)std::ceil (columnHeight));
    // The container is sized before the layout because the buttons are placed within its bounds.
    // Its width is the viewport's, so there is nothing to scroll sideways.
    buttonContainer.setSize (viewport.getWidth(), containerHeight);
    flexBox.performLayout (buttonContainer.getLocalBounds());
}

void RecordPlaySidebar::paint (juce::Graphics& g)
{
    const auto colour = shownActivity == Activity::playing     ? playingColour
                        : shownActivity == Activity::recording ? recordingColour
                                                               : idleColour;
    g.fillAll (juce::Colour (colour));
}
