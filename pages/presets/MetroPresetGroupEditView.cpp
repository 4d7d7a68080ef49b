// The group editor's construction, layout, painting, notices and timers.
#include "pages/presets/MetroPresetGroupEditView.h"

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "pages/metronome/MasterTempoAdjustController.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/presets/MetroPresetGroupsToolbarView.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/ResourceDrawings.h"

namespace
{
// Builds the pane as one scrolling column of name, count-in, option buttons and preset rows, and
// keeps it in step with the metronome. updateLayout rebuilds the flex boxes and resized applies
// them, in two passes because the rows depend on the viewport's new width. Broadcasts refresh the
// pane while it is on screen; between them a 50 ms timer reads the engine's atomics, moves the
// selection to the playing preset and advances its progress bar. Two further timers, each stopping
// after one tick, fade a hint in and out.
constexpr juce::uint32 backgroundColour = 0xff1a1a1a;
constexpr juce::uint32 hintText = 0xffb5b5b5, hintBackground = 0xff000000;
constexpr juce::uint32 eighthOnColour = 0xe61a6699, droneOnColour = 0xb2339966;
constexpr float nameFont = 16.0f, hintFont = 14.0f, hintMinimumScale = 0.4f;

/** Rows are 60 high with a margin of 1 above and below; the container adds 2. */
struct RowGeometry
{
    static constexpr int height = 60, margin = 1, pitch = height + 2 * margin, containerExtra = 2;
};

juce::FlexItem item (juce::Component& c, float w, float h, float grow = 0.0f)
{
    return juce::FlexItem (c).withMinWidth (w).withMinHeight (h).withFlex (grow);
}
// Takes up room without a component. Growing spacers at both ends of a row share the spare width
// equally and so centre what lies between.
juce::FlexItem spacer (float w, float grow = 0.0f)
{
    return juce::FlexItem().withMinWidth (w).withMinHeight (5).withFlex (grow);
}
} // namespace

MetroPresetGroupEditView::MetroPresetGroupEditView (MetroPresetGroupView* owningBrowser)
    : browser (owningBrowser)
    , groupNameLabel ({}, TRANS ("Group Name"))
    , countInToggle (TRANS ("Count-In"))
    , countInChoice ({})
    , countInLengthLabel ({}, TRANS ("1 bar"))
    , countInPrefs ("countInPrefs", juce::DrawableButton::ImageFitted)
    , presetInfoStaticLabel ("presetInfoStaticLabel", TRANS ("Hold or swipe to set range, or double-tap to edit."))
    , eighthEquals ("eighthEquals", juce::DrawableButton::ImageOnButtonBackground)
    , soundButton ("soundButton", juce::DrawableButton::ImageFitted)
    , accentButton ("accentButton", juce::DrawableButton::ImageFitted)
    , dronesButton (TRANS ("Toggle Drones"), juce::DrawableButton::ImageOnButtonBackground)
    , hostSeconds ([] { return juce::Time::getMillisecondCounterHiRes() / 1000.0; })
    , countInPrefsIcon (ResourceDrawings::create ("preset_countin_prefs.svg"))
    , eighthIcon (ResourceDrawings::create ("metronome_eighth_equals.svg"))
    , accentIcon (ResourceDrawings::create ("metronome_accent.svg"))
    , accentOnIcon (ResourceDrawings::create ("metronome_accent_on.svg"))
    , soundIcon (ResourceDrawings::create ("preset_sound.svg"))
    , droneIcon (ResourceDrawings::create ("drone.svg"))
{
    setLookAndFeel (&lookAndFeel);
    groupNameLabel.setJustificationType (juce::Justification::centred);
    groupNameEditor.setFont (juce::Font (nameFont));
    groupNameEditor.setJustification (juce::Justification::centredLeft);
    groupNameEditor.addListener (this);

    countInToggle.addListener (this);
    // The ids do not follow the display order: the second entry, Range Start, has id 4. A stored
    // choice must therefore be matched by id, not by position.
    for (const auto& entry : countInItems)
        countInChoice.addItem (juce::translate (entry.text), entry.id);
    countInChoice.setSelectedItemIndex (0);
    countInChoice.addListener (this);
    countInLengthLabel.setJustificationType (juce::Justification::centredRight);
    countInPrefs.setImages (countInPrefsIcon.get());

    presetInfoStaticLabel.setFont (juce::Font (hintFont, juce::Font::plain));
    presetInfoStaticLabel.setEditable (false);
    presetInfoStaticLabel.setColour (juce::Label::textColourId, juce::Colour (hintText));
    presetInfoStaticLabel.setColour (juce::Label::backgroundColourId, juce::Colour (hintBackground));
    presetInfoStaticLabel.setMinimumHorizontalScale (hintMinimumScale);
    presetInfoStaticLabel.setJustificationType (juce::Justification::centred);
    presetInfoStaticLabel.setAlpha (0.0f);
    // Presses on the label now reach the pane's mouseDown, which uses the event's component to
    // tell them from its own.
    presetInfoStaticLabel.addMouseListener (this, false);

    eighthEquals.setImages (eighthIcon.get());
    eighthEquals.setClickingTogglesState (false);
    eighthEquals.setColour (juce::TextButton::buttonOnColourId, juce::Colour (eighthOnColour));
    accentButton.setImages (accentIcon.get(), nullptr, nullptr, nullptr, accentOnIcon.get());
    soundButton.setImages (soundIcon.get());
    dronesButton.setImages (droneIcon.get());
    dronesButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (droneOnColour));
    for (juce::Button* b : std::initializer_list<juce::Button*>{ &countInPrefs, &eighthEquals, &soundButton,
                                                                 &accentButton, &dronesButton })
        b->addListener (this);

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &groupNameLabel, &groupNameEditor, &countInToggle, &countInChoice, &countInLengthLabel, &countInPrefs,
             &eighthEquals, &accentButton, &soundButton, &dronesButton, &rowsContainer })
        content.addAndMakeVisible (c);
    // Hidden while faded out: it lies over the option buttons and would take their presses.
    content.addChildComponent (presetInfoStaticLabel);
    // False because content is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible (viewport);

    auto& state = *AppState::getInstance();
    state.metronomeBroadcaster.addChangeListener (this);
    state.presetGroupsBroadcaster.addChangeListener (this);
}

// Undoes the registrations made with objects that can outlive the pane. A toolbar still set must
// exist here; one destroyed earlier has to be detached first with setToolbar (nullptr).
MetroPresetGroupEditView::~MetroPresetGroupEditView()
{
    auto& state = *AppState::getInstance();
    state.metronomeBroadcaster.removeChangeListener (this);
    state.presetGroupsBroadcaster.removeChangeListener (this);
    setToolbar (nullptr);
    presetInfoStaticLabel.removeMouseListener (this);
    // The desktop's animator is shared and lives on, so a running fade has to let go of the label.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&presetInfoStaticLabel, false);
    tempoCallOut.reset();
    soundCallOut.reset();
    // lookAndFeel is a member and is destroyed before the component base class, which must no
    // longer point to it by then.
    setLookAndFeel (nullptr);
}

// Null only detaches. The two button lists must stay the same: a button added but not removed
// would go on calling a pane that has been destroyed.
void MetroPresetGroupEditView::setToolbar (MetroPresetGroupsToolbarView* newToolbar)
{
    if (toolbar != nullptr)
        for (juce::Button* b : std::initializer_list<juce::Button*>{
                 &toolbar->addPresetButton, &toolbar->editButton, &toolbar->metronomeButton,
                 &toolbar->autoAdvanceButton, &toolbar->loopButton, &toolbar->tempoButton })
            b->removeListener (this);
    toolbar = newToolbar;
    if (toolbar != nullptr)
    {
        toolbar->editor = this;
        for (juce::Button* b : std::initializer_list<juce::Button*>{
                 &toolbar->addPresetButton, &toolbar->editButton, &toolbar->metronomeButton,
                 &toolbar->autoAdvanceButton, &toolbar->loopButton, &toolbar->tempoButton })
            b->addListener (this);
    }
}

// JUCE returns the component itself when it has no parent, so the pointer is not null even outside
// a window.
juce::Component& MetroPresetGroupEditView::topLevel()
{
    return *getTopLevelComponent();
}

//==============================================================================
void MetroPresetGroupEditView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

// Starts each box from empty, since earlier items would pile up and could point to rows deleted
// meanwhile. Only rowsBox is applied here; resized applies the others, so a change to the rows
// needs both.
void MetroPresetGroupEditView::updateLayout()
{
    using R = RowGeometry;
    rowsBox = {};
    rowsBox.flexDirection = juce::FlexBox::Direction::column;
    for (auto* row : rows)
        rowsBox.items.add (item (*row, R::height, R::height).withMargin (R::margin));

    nameBox = {};
    nameBox.flexDirection = juce::FlexBox::Direction::row;
    nameBox.items.add (item (groupNameLabel, 70, 18).withMargin (2));
    nameBox.items.add (item (groupNameEditor, 12, 20, 1).withMargin (2));

    countInBox = {};
    countInBox.flexDirection = juce::FlexBox::Direction::row;
    countInBox.items.add (item (countInToggle, 90, 20).withMargin (2));
    countInBox.items.add (item (countInChoice, 80, 30, 1).withMargin (2));
    countInBox.items.add (item (countInLengthLabel, 40, 20, 1).withMargin (2));
    countInBox.items.add (item (countInPrefs, 40, 30).withMargin (2));

    optionsBox = {};
    optionsBox.flexDirection = juce::FlexBox::Direction::row;
    optionsBox.items.add (spacer (1, 1));
    optionsBox.items.add (item (eighthEquals, 50, 36).withMargin (2));
    optionsBox.items.add (spacer (20));
    optionsBox.items.add (item (accentButton, 50, 36).withMargin (2));
    optionsBox.items.add (spacer (20));
    optionsBox.items.add (item (soundButton, 50, 36).withMargin (2));
    optionsBox.items.add (spacer (20));
    optionsBox.items.add (item (dronesButton, 50, 36).withMargin (2));
    optionsBox.items.add (spacer (1, 1));

    // The scroll bar's thickness is set aside even while it is hidden, so the rows keep their
    // width when it appears: 320 with a bar of 8 gives 312. The floor of 0 covers a viewport not
    // yet sized.
    const int width = juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness());
    // Each row takes 62, so four rows need 4 * 62 + 2 = 250, and an empty group 2.
    rowsContainer.setSize (width, R::pitch * rows.size() + R::containerExtra);
    rowsBox.performLayout (rowsContainer.getLocalBounds().reduced (R::margin, 0));

    contentBox = {};
    contentBox.flexDirection = juce::FlexBox::Direction::column;
    // A FlexItem made from a FlexBox keeps a pointer to it, so the nested boxes are members that
    // stay alive until resized lays out contentBox.
    contentBox.items.add (juce::FlexItem (nameBox).withMinWidth (100).withMinHeight (40).withMargin (2));
    contentBox.items.add (juce::FlexItem (countInBox).withMinWidth (100).withMinHeight (40).withMargin (2));
    contentBox.items.add (juce::FlexItem (optionsBox).withMinWidth (100).withMinHeight (40).withMargin (2));
    contentBox.items.add (juce::FlexItem (rowsContainer)
                              .withMinWidth (100)
                              .withMinHeight ((float)rowsContainer.getHeight())
                              .withMargin (2));

    mainBox = {};
    mainBox.flexDirection = juce::FlexBox::Direction::column;
    mainBox.items.add (item (viewport, 100, 100, 1).withMargin (2));
}

void MetroPresetGroupEditView::resized()
{
    // Resizing the content can move the view, so its position is saved here and restored at the
    // end.
    const auto scroll = viewport.getViewPosition();
    // This pass fills mainBox; the row width it works out still comes from the old viewport size
    // and is replaced by the second pass.
    updateLayout();
    mainBox.performLayout (getLocalBounds());
    updateLayout(); // the rows take the width of the viewport just placed
    // name, count-in and options rows of 40 plus their margins, then the rows
    constexpr int headerHeight = 3 * (40 + 4);
    // With four rows this is 132 for the header, 250 for the container and 4 for its margins, 386
    // in all.
    content.setSize (juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness()),
                     headerHeight + rowsContainer.getHeight() + 4);
    contentBox.performLayout (content.getLocalBounds());
    // contentBox has just given the container its final bounds, narrower by a margin of 2 on each
    // side, so the rows are laid out once more.
    rowsBox.performLayout (rowsContainer.getLocalBounds().reduced (RowGeometry::margin, 0));
    // The button's position is up to date only after contentBox has been laid out. Label and
    // button share a parent, so the coordinates match.
    presetInfoStaticLabel.setBounds (2, eighthEquals.getY(), getWidth() - 4, eighthEquals.getHeight());
    viewport.setViewPosition (scroll);
}

//==============================================================================
void MetroPresetGroupEditView::mouseDown (const juce::MouseEvent& e)
{
    // JUCE's fadeOut hides the label at once and fades a snapshot of it, so the buttons beneath
    // take presses again from this moment.
    if (e.eventComponent == &presetInfoStaticLabel)
        juce::Desktop::getInstance().getAnimator().fadeOut (&presetInfoStaticLabel, hintFadeMs);
}

// isVisible covers only the pane's own flag; a hidden parent is noticed by the follow timer's
// check once a second.
void MetroPresetGroupEditView::visibilityChanged()
{
    if (!isVisible())
    {
        stopTimer (followTimer);
        return;
    }
    ensureUpdateTimer();
    if (!hintShown)
    {
        hintShown = true;
        startTimer (hintInTimer, hintInMs);
    }
}

// Messages that arrive while the pane is off screen are dropped. A metronome change forces only
// the tempo update, a change to the groups runs updateState.
void MetroPresetGroupEditView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (!isShowing())
        return;
    auto& state = *AppState::getInstance();
    if (source == &state.metronomeBroadcaster)
        updateTempo (true);
    else if (source == &state.presetGroupsBroadcaster)
        updateState();
}

void MetroPresetGroupEditView::ensureUpdateTimer()
{
    if (!isTimerRunning (followTimer))
        startTimer (followTimer, followMs);
}

void MetroPresetGroupEditView::timerCallback (int timerId)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    switch (timerId)
    {
    case followTimer:
    {
        followSequence();
        const double now = hostSeconds();
        if (now - lastVisibilityCheck > 1.0)
        {
            if (!isShowing())
                stopTimer (followTimer);
            lastVisibilityCheck = now;
        }
        break;
    }
    case hintInTimer:
        // These timers repeat until stopped, so each hint timer stops itself to fire once. The
        // hint appears after 1.5 seconds and leaves 7 seconds later, about 8.5 after the pane was
        // first made visible.
        stopTimer (hintInTimer);
        if (!presetInfoStaticLabel.isVisible() || presetInfoStaticLabel.getAlpha() <= 0.0f)
        {
            presetInfoStaticLabel.toFront (false);
            animator.fadeIn (&presetInfoStaticLabel, hintFadeMs);
            startTimer (hintOutTimer, hintOutMs);
        }
        break;
    case hintOutTimer:
        stopTimer (hintOutTimer);
        animator.fadeOut (&presetInfoStaticLabel, hintFadeMs);
        break;
    default:
        break;
    }
}

// Takes over a change of playing preset, updates the tempo, then moves the progress bar. The tempo
// is updated even when another group is playing; selection and progress are not.
void MetroPresetGroupEditView::followSequence()
{
    auto& state = *AppState::getInstance();
    auto* m = state.metronome;
    if (m == nullptr)
        return;
    auto& config = state.config;
    // The engine plays the current group: its position means nothing in another one,
    // whose rows never show a progress bar (their paint hides it again at once).
    const bool playsShownGroup = isCurrentGroup();
    if (config.metroAutoAdvance && m->running.load())
    {
        // Read once, because the audio thread can move on between two reads and the selection, the
        // scrolling and the listeners must agree on one index.
        const int playing = m->currentSequenceIndex.load();
        if (playsShownGroup && playing != followedIndex)
        {
            // Remembering the index keeps the next tick from handling the same preset again. The
            // group's stored selection and the pane's own change together.
            followedIndex = playing;
            group().currentPresetIndex = playing;
            currentPresetIndex = playing;
            updatePresets();
            ensureRowIsVisible (playing);
            listeners.call ([this, playing] (MetroPresetGroupEditViewListener& l)
                            { l.metroPresetGroupEditViewSelectPreset (this, playing); });
        }
        // The audio thread clears `running` only later: ask for the stop once,
        // while the controller still counts the metronome as on.
        if (m->endOfSequence.load() && state.actionBridge != nullptr && state.actionBridge->isMetronomeEnabled())
            setMetroState (false);
    }
    updateTempo (false);

    // Progress is left as it was for another group, for an empty sequence and during the count-in.
    if (!playsShownGroup || m->sequenceLength.load() <= 0 || (m->countInEnabled.load() && m->countingIn.load()))
        return;
    if (followedIndex < 0 || followedIndex >= rows.size())
        return;
    // Stays 0 while the metronome is stopped, which returns the bar to its start.
    double p = 0.0;
    if (m->running.load())
    {
        // An item of no beats (a damaged file, a drill chart) has no position inside it.
        const int total = m->getSequenceItemBeatCount (m->currentSequenceIndex.load());
        if (total > 0)
        {
            // The formula reads barPhase as the part of the bar still to come, and the beat count
            // as including the beat in progress, hence the minus 1. With 4 beats a bar, a phase of
            // 0.375, 3 beats played and 16 in total, 4 * 0.625 = 2.5 leaves a fraction of 0.5, and
            // (0.5 + 3 - 1) / 16 is about 0.156.
            const double intoBar = m->beatsPerBar.load() * (1.0 - m->barPhase.load());
            p = (intoBar - std::floor (intoBar) + m->beatsPlayedInItem.load() - 1) / total;
        }
    }
    auto& row = *rows[followedIndex];
    // Repainting only on a change spares 20 repaints a second while the position stands still.
    if (row.progress != p)
    {
        row.progress = p;
        row.progressBar.repaint();
    }
    if (!row.progressBar.isVisible())
        row.progressBar.setVisible (true);
}
