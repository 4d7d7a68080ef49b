/*
 * Builds the exercise control panel, connects its controls to the settings they change and lays
 * them out in two columns. Click handlers mostly follow one path: change the configuration in
 * AppState, pass the change to the action bridge or the metronome if there is one, then call
 * updateState to show the result. The panel also listens to three AppState broadcasters from
 * construction to destruction. The arrangement depends on isAutomatic, so a change between manual
 * and automatic needs a fresh call of resized.
 */
#include "pages/exercises/AutoExerciseMainView.h"

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "pages/exercises/AutoExercisePresetsView.h"
#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

namespace
{
/** Colours of the panel and its controls (ARGB). */
struct Colours
{
    static constexpr juce::uint32 background = 0xff2f2f2f;
    static constexpr juce::uint32 startButton = 0xe60a2e2e;
    static constexpr juce::uint32 startOn = 0xe6d4d6b8;
    static constexpr juce::uint32 startTextOn = 0xe6000033;
    static constexpr juce::uint32 kitOn = 0xff4073a6;
    static constexpr juce::uint32 kitOutline = 0xff525252;
    static constexpr juce::uint32 toggleOn = 0xe61a6699;
    static constexpr juce::uint32 countInOn = 0xe6996699;
    // The alpha byte is 00, so the count-in button gets no visible outline.
    static constexpr juce::uint32 countInOutline = 0x00999999;
    static constexpr juce::uint32 optionsOn = 0xcc669966;
    static constexpr juce::uint32 tempoBackground = 0xff000000;
    static constexpr juce::uint32 tempoText = 0xccffffff;
    static constexpr juce::uint32 modeButton = 0xff4c4c4c;
    static constexpr juce::uint32 label = 0xc8dcdcdc;
    static constexpr juce::uint32 rangeText = 0xffffffb2;
};

/** Flex layout numbers (pixels). */
struct Layout
{
    static constexpr float controlMinW = 50.0f, controlMinH = 34.0f;
    static constexpr float gapW = 4.0f, gapH = 20.0f;
    // endGrow is tiny so that the outer spacers take next to nothing while the columns can still
    // grow, yet is not zero, so that they take up the rest once both columns have reached
    // columnMaxW.
    static constexpr float endW = 2.0f, endGrow = 0.001f, middleW = 5.0f;
    static constexpr float columnMaxW = 300.0f, columnMargin = 1.0f;
    static constexpr float rowMaxH = 70.0f, rowMargin = 2.0f;
    static constexpr float rightTopRowGrow = 0.75f;
    static constexpr int tempoCaptionH = 15, rangeCaptionH = 20;
};

// With grow at 0 a control stays at its minimum width of 50, as the icon buttons do; controls with
// a positive grow share what is left of the row in proportion.
juce::FlexItem control (juce::Component& c, float grow = 0.0f)
{
    return juce::FlexItem (c)
        .withMinWidth (Layout::controlMinW)
        .withMinHeight (Layout::controlMinH)
        .withFlex (grow, 1.0f);
}

// An empty item that only keeps neighbours apart. With a positive grow it becomes a spring that
// pushes the items after it to the far end.
juce::FlexItem gap (float grow = 0.0f)
{
    return juce::FlexItem().withMinWidth (Layout::gapW).withMinHeight (Layout::gapH).withFlex (grow, 1.0f);
}

juce::FlexBox rowBox()
{
    juce::FlexBox b;
    b.flexDirection = juce::FlexBox::Direction::row;
    b.alignItems = juce::FlexBox::AlignItems::stretch;
    return b;
}

// The item keeps a reference to the box, not a copy, so the box has to outlive the performLayout
// call that uses it. The same holds for columnItem.
juce::FlexItem rowItem (juce::FlexBox& box, float grow)
{
    return juce::FlexItem (box)
        .withMinWidth (Layout::controlMinW)
        .withMinHeight (Layout::controlMinH)
        .withMaxHeight (Layout::rowMaxH)
        .withMargin (Layout::rowMargin)
        .withFlex (grow, 1.0f);
}

// The maximum width keeps buttons from stretching across a wide panel; the spacers at both ends of
// the outer row take the surplus.
juce::FlexItem columnItem (juce::FlexBox& box)
{
    return juce::FlexItem (box)
        .withMinWidth (Layout::controlMinW)
        .withMinHeight (Layout::controlMinH)
        .withMaxWidth (Layout::columnMaxW)
        .withMargin (Layout::columnMargin)
        .withFlex (1.0f, 1.0f);
}

// DrawableButton makes its own copies of the images, so the local drawables may go at the end of
// the function. Without onFile the button has no separate picture for its on state and shows that
// state by background colour alone.
void setIcon (juce::DrawableButton& b, const char* file, const char* onFile = nullptr)
{
    auto normal = ResourceDrawings::create (file);
    auto on = onFile != nullptr ? ResourceDrawings::create (onFile) : nullptr;
    b.setImages (normal.get(), nullptr, nullptr, nullptr, on.get());
}
} // namespace

//==============================================================================
AutoExerciseMainView::AutoExerciseMainView()
{
    auto& state = *AppState::getInstance();
    brassFamilies = BrassInstruments::makeFamilies();
    // Takes up the brass family and instrument stored in the configuration.
    brassFamilyIndex = state.config.last_autoscale_brassindex;
    brassInstrumentIndex = state.config.last_autoscale_brassinstindex;

    // The controls held by pointer are null until this has run, so it comes before anything that
    // can trigger a refresh: the broadcaster registrations and updateState.
    createControls();

    state.suspendedBroadcaster.addChangeListener (this);
    state.metronomeBroadcaster.addChangeListener (this);
    state.notesStoppedBroadcaster.addChangeListener (this);
    updateState();
}

AutoExerciseMainView::~AutoExerciseMainView()
{
    if (presetsBrowser != nullptr)
        presetsBrowser->removeListener (this);
    // The broadcasters belong to the shared AppState and not to this panel. A registration left
    // behind would make them call a deleted object.
    auto& state = *AppState::getInstance();
    state.suspendedBroadcaster.removeChangeListener (this);
    state.metronomeBroadcaster.removeChangeListener (this);
    state.notesStoppedBroadcaster.removeChangeListener (this);
    // The look-and-feel is a member of this panel. The button has to let go of it first, because
    // JUCE does not allow a LookAndFeel to be destroyed while a component still uses it.
    countInButton.setLookAndFeel (nullptr);
}

// Makes a free-standing rounded button; the two unnamed int arguments have no effect. The caller
// adds it to the panel and sets its click handler.
std::unique_ptr<KavoTextButton> AutoExerciseMainView::makeKavoTextButton (const juce::String& text, int, int,
                                                                          juce::Colour onColour)
{
    auto b = std::make_unique<KavoTextButton> (text);
    b->setConnectedEdges (0);
    b->cornerRadius = 8.0f;
    b->setColour (juce::TextButton::buttonOnColourId, onColour);
    b->setColour (KavoTextButton::outlineColourId, juce::Colour (Colours::kitOutline));
    return b;
}

std::unique_ptr<juce::TextButton> AutoExerciseMainView::makeTextButton (const juce::String& text, int connectedEdges,
                                                                        int, juce::Colour onColour)
{
    auto b = std::make_unique<juce::TextButton> (text);
    b->setConnectedEdges (connectedEdges);
    // Buttons of one group under the same parent exclude each other: switching one on switches the
    // other off. Every button made here joins group 1, so a further pair would need a group of its
    // own.
    b->setRadioGroupId (1);
    b->setColour (juce::TextButton::buttonOnColourId, onColour);
    return b;
}

// The empty string is the component name and text is what is shown. The bool has no effect.
std::unique_ptr<juce::Label> AutoExerciseMainView::makeLabel (const juce::String& text, bool)
{
    auto l = std::make_unique<juce::Label> (juce::String(), text);
    l->setJustificationType (juce::Justification::centredLeft);
    l->setFont (juce::Font (12.0f, juce::Font::plain));
    l->setColour (juce::Label::textColourId, juce::Colour (Colours::label));
    // Captions lie over the tempo field and the range button: clicks go through.
    l->setInterceptsMouseClicks (false, false);
    return l;
}

void AutoExerciseMainView::createControls()
{
    const auto kitOn = juce::Colour (Colours::kitOn);
    // Applied after makeKavoTextButton, so startOn replaces the on colour that was passed to it.
    // Start and sustain share this look, as each is the main button of its mode.
    auto styleStart = [] (KavoTextButton& b)
    {
        b.setColour (juce::TextButton::buttonColourId, juce::Colour (Colours::startButton));
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Colours::startOn));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (Colours::startTextOn));
    };

    startButton = makeKavoTextButton (TRANS ("START"), 0, 0, kitOn);
    styleStart (*startButton);
    startButton->onClick = [this] { startButtonPressed(); };
    addAndMakeVisible (*startButton);

    sustainButton = makeKavoTextButton ({}, 0, 0, kitOn);
    styleStart (*sustainButton);
    // One button for both directions: with no played notes it activates the manual exercise, with
    // notes present it deactivates it. Without a bridge only the refresh happens.
    sustainButton->onClick = [this]
    {
        auto* bridge = AppState::getInstance()->actionBridge;
        if (bridge != nullptr)
            bridge->manualAECSetActive (bridge->playedNotes.empty());
        updateState();
    };
    // Starts hidden, like the other manual mode controls added with addChildComponent; resized
    // gives them a place only in manual mode.
    addChildComponent (*sustainButton);

    setIcon (presetButton, "exercise_preset.svg");
    presetButton.onClick = [this] { showExercisePresets (&presetButton); };
    addAndMakeVisible (presetButton);

    setIcon (metronomeToggle, "exercise_metronome.svg", "exercise_metronome_on.svg");
    metronomeToggle.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (Colours::toggleOn));
    metronomeToggle.onClick = [this]
    {
        auto& state = *AppState::getInstance();
        auto& exercise = state.config.getActiveAutomatePreset().droneSequencePreset;
        // The flag belongs to the active exercise, not to the panel, so another exercise can show
        // a different state.
        exercise.allow_met = !exercise.allow_met;
        if (state.actionBridge != nullptr)
        {
            // If the bridge reports the metronome as enabled, the settings are committed with a
            // restart; otherwise committing them is enough.
            if (state.actionBridge->isMetronomeEnabled())
                commitAutoScaleSettingsAndRestart();
            else
                state.actionBridge->commitDroneSequencerSettings();
        }
        updateState();
    };
    addAndMakeVisible (metronomeToggle);

    countInButton.setButtonText (TRANS ("1-2-\n3-4-"));
    countInButton.setLookAndFeel (&countInLookAndFeel);
    countInButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Colours::countInOn));
    countInButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    countInButton.setColour (KavoTextButton::outlineColourId, juce::Colour (Colours::countInOutline));
    countInButton.onClick = [this]
    {
        auto& state = *AppState::getInstance();
        auto* group = state.config.getCurrentMetronomeGroup();
        // Without a metronome group there is nowhere to store the choice, so the click has no
        // effect at all.
        if (group == nullptr)
            return;
        group->do_countin = !group->do_countin;
        if (state.actionBridge != nullptr)
        {
            // The sequencer settings are committed only in automatic mode, while the metronome's
            // count-in is configured in both.
            if (isAutomatic())
                state.actionBridge->commitDroneSequencerSettings();
            state.actionBridge->configMetroCountInFromSettings();
        }
        if (state.metronome != nullptr)
        {
            // The metronome has flags of its own, which are set directly. Switching the count-in
            // off also ends one that is under way; switching it on only enables it and does not
            // start one.
            state.metronome->countInEnabled = group->do_countin;
            if (!group->do_countin)
                state.metronome->countingIn = false;
        }
        updateState();
    };
    addAndMakeVisible (countInButton);

    setIcon (loopButton, "preset_loop.svg");
    loopButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (Colours::toggleOn));
    loopButton.onClick = [this]
    {
        auto& state = *AppState::getInstance();
        // The choice is stored in the group and copied to the metronome if there is one. With no
        // group nothing changes, but the panel is still refreshed.
        if (auto* group = state.config.getCurrentMetronomeGroup())
        {
            group->loop_presets = !group->loop_presets;
            if (state.metronome != nullptr)
                state.metronome->loopSequence = group->loop_presets;
        }
        updateState();
    };
    addAndMakeVisible (loopButton);

    setIcon (optionsButton, "exercise_transpose.svg");
    optionsButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (Colours::optionsOn));
    optionsButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Colours::optionsOn));
    optionsButton.onClick = [this] { showExerciseOptions (&optionsButton); };
    addAndMakeVisible (optionsButton);

    setIcon (chordToggle, "exercise_chord.svg");
    chordToggle.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (Colours::toggleOn));
    chordToggle.onClick = [this]
    {
        auto& config = AppState::getInstance()->config;
        config.auto_chord_mode = !config.auto_chord_mode;
        updateState();
    };
    addChildComponent (chordToggle);

    setIcon (keyChangeToggle, "exercise_key.svg");
    keyChangeToggle.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (Colours::toggleOn));
    keyChangeToggle.onClick = [this]
    {
        auto& config = AppState::getInstance()->config;
        config.tone_transpose_key = !config.tone_transpose_key;
        // Sets just its own state, with no refresh of the whole panel. dontSendNotification
        // matters: a notifying call would count as another click and run this handler again.
        keyChangeToggle.setToggleState (config.tone_transpose_key, juce::dontSendNotification);
    };
    addChildComponent (keyChangeToggle);

    // A starting text only; the false keeps it from being reported as a change.
    tempoField.setText ("120", false);
    tempoField.setFont (juce::Font (20.0f, juce::Font::bold));
    tempoField.setJustification (juce::Justification::centred);
    tempoField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (Colours::tempoBackground));
    tempoField.setColour (juce::TextEditor::textColourId, juce::Colour (Colours::tempoText));
    tempoField.setTitle (TRANS ("Tempo"));
    // Giving the focus away also triggers onFocusLost, so one press of Return leads to two
    // commits. commitTempoFromTextEditor therefore has to give the same result when repeated.
    tempoField.onReturnKey = [this]
    {
        commitTempoFromTextEditor();
        tempoField.giveAwayKeyboardFocus();
    };
    tempoField.onFocusLost = [this] { commitTempoFromTextEditor(); };
    // Puts back the text the editor holds for its empty state before the focus goes. The order
    // counts: losing the focus commits whatever is in the field, so the abandoned typing must be
    // gone by then.
    tempoField.onEscapeKey = [this]
    {
        tempoField.setText (tempoField.getTextToShowWhenEmpty(), true);
        tempoField.giveAwayKeyboardFocus();
    };
    addAndMakeVisible (tempoField);

    noteLengthButton.imageFraction = 0.9f;
    showNoteLengthPicture (2);
    noteLengthButton.onClick = [this] { showRhythmPopup (&noteLengthButton); };
    addAndMakeVisible (noteLengthButton);

    manualButton = makeTextButton (TRANS ("Manual"), juce::Button::ConnectedOnRight, 0, kitOn);
    automaticButton = makeTextButton (TRANS ("Automatic"), juce::Button::ConnectedOnLeft, 0, kitOn);
    for (auto* b : { manualButton.get(), automaticButton.get() })
    {
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (Colours::modeButton));
        // A click does not toggle a TextButton by itself, so the handler does it, and the radio
        // group releases the partner. This comes before modeChoiceChanged, which thus runs with
        // both buttons already showing the new choice.
        b->onClick = [this, b]
        {
            b->setToggleState (true, juce::dontSendNotification);
            modeChoiceChanged();
        };
        addAndMakeVisible (*b);
    }

    modeButton = makeKavoTextButton (TRANS ("Scale"), 0, 0, kitOn);
    // The text shows the current value and can change, so the title gives assistive technology a
    // fixed name for the control. The setup, pattern and range buttons do the same.
    modeButton->setTitle (TRANS ("Exercise Mode"));
    modeButton->onClick = [this] { showExerciseModePopup (modeButton.get()); };
    addAndMakeVisible (*modeButton);

    setupButton = makeKavoTextButton (TRANS ("Major"), 0, 0, kitOn);
    setupButton->setTitle (TRANS ("Scale"));
    setupButton->shouldFlash (false);
    setupButton->onClick = [this] { showSetupPopup (setupButton.get()); };
    addAndMakeVisible (*setupButton);

    patternButton = makeKavoTextButton ("Up/Down", 0, 0, kitOn);
    patternButton->setTitle (TRANS ("Pattern"));
    patternButton->onClick = [this] { showPatternPopup (patternButton.get()); };
    addAndMakeVisible (*patternButton);

    // Has no text of its own: rangeCaption and rangeText are laid over it and supply what the user
    // reads.
    rangeButton = makeKavoTextButton ({}, 0, 0, kitOn);
    rangeButton->setTitle (TRANS ("Octaves"));
    rangeButton->onClick = [this] { showRangePopup (rangeButton.get()); };
    addAndMakeVisible (*rangeButton);

    upButton = makeKavoTextButton (TRANS ("UP"), 0, 0, kitOn);
    // Captures nothing and looks the bridge up on each click, so a missing or replaced bridge is
    // handled. The up button passes 1, the down button -1.
    upButton->onClick = []
    {
        if (auto* bridge = AppState::getInstance()->actionBridge)
            bridge->doManualAecTransposeWithDirection (1);
    };
    addChildComponent (*upButton);

    downButton = makeKavoTextButton (TRANS ("DOWN"), 0, 0, kitOn);
    downButton->onClick = []
    {
        if (auto* bridge = AppState::getInstance()->actionBridge)
            bridge->doManualAecTransposeWithDirection (-1);
    };
    addChildComponent (*downButton);

    tempoCaption = makeLabel (TRANS ("Tempo"), false);
    rangeCaption = makeLabel (TRANS ("Range"), false);
    rangeText = makeLabel ("1 va", false);
    rangeText->setFont (juce::Font (18.0f, juce::Font::plain));
    rangeText->setColour (juce::Label::textColourId, juce::Colour (Colours::rangeText));
    tempoCaption->setJustificationType (juce::Justification::centred);
    rangeCaption->setJustificationType (juce::Justification::centred);
    rangeText->setJustificationType (juce::Justification::centredTop);
    // Added last, because later children are drawn in front: the labels have to lie above the
    // tempo field and the range button.
    for (auto* l : { tempoCaption.get(), rangeCaption.get(), rangeText.get() })
        addAndMakeVisible (*l);
}

//==============================================================================
void AutoExerciseMainView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (Colours::background));
}

void AutoExerciseMainView::resized()
{
    const bool automatic = isAutomatic();
    // Records which arrangement is in place, so that it can be compared with the current mode
    // later.
    laidOutAutomatic = automatic;

    // These boxes stay local but must all live until outer.performLayout, since the items made
    // from them only refer to them.
    auto leftTop = rowBox(), leftMiddle = rowBox(), leftBottom = rowBox();
    leftTop.items.addArray (
        { control (presetButton), gap(), control (*manualButton, 1.0f), control (*automaticButton, 1.0f) });
    // The left column holds tempo and transport controls in automatic mode, sustain and the
    // transpose buttons in manual mode. Controls of the other mode get no new bounds here and
    // their visibility is not touched.
    if (automatic)
    {
        leftMiddle.items.addArray (
            { control (countInButton), gap(), control (tempoField, 1.0f), gap(), control (noteLengthButton) });
        leftBottom.items.addArray (
            { control (metronomeToggle), gap(), control (*startButton, 1.0f), gap(), control (loopButton) });
    }
    else
    {
        leftMiddle.items.add (control (*sustainButton, 1.0f));
        leftBottom.items.addArray ({ control (*downButton, 1.0f), gap(), control (*upButton, 1.0f) });
    }

    auto rightTop = rowBox(), rightMiddle = rowBox(), rightBottom = rowBox();
    // The empty item at the end is as wide as optionsButton in the row below, so the mode and
    // setup buttons come out equally wide.
    rightTop.items.addArray (
        { control (*modeButton, 1.0f), gap(),
          juce::FlexItem().withMinWidth (Layout::controlMinW).withMinHeight (Layout::controlMinH) });
    rightMiddle.items.addArray ({ control (*setupButton, 1.0f), gap(), control (optionsButton) });
    // In automatic mode the pattern button grows twice as fast as the range button: of 90 spare
    // pixels it gets 60 and the range button 30. In manual mode the growing gap pushes both
    // toggles to the right edge.
    if (automatic)
        rightBottom.items.addArray ({ control (*rangeButton, 1.0f), gap(), control (*patternButton, 2.0f) });
    else
        rightBottom.items.addArray ({ gap (1.0f), control (chordToggle), gap(), control (keyChangeToggle) });

    juce::FlexBox left, right;
    left.flexDirection = right.flexDirection = juce::FlexBox::Direction::column;
    left.items.addArray ({ rowItem (leftTop, 1.0f), rowItem (leftMiddle, 1.0f), rowItem (leftBottom, 1.0f) });
    // The top row grows more slowly than the two below it. With 55 spare pixels the rows gain 15,
    // 20 and 20 on top of their minimum of 34, giving 49, 54 and 54, all under the limit of 70.
    right.items.addArray (
        { rowItem (rightTop, Layout::rightTopRowGrow), rowItem (rightMiddle, 1.0f), rowItem (rightBottom, 1.0f) });

    juce::FlexBox outer = rowBox();
    // On a wide panel the columns stop at 300 and the end spacers share the rest, which centres
    // the pair. At a width of 1000, two columns with margins take 604 and the middle 5, leaving
    // 391, or about 195 on each side.
    outer.items.addArray (
        { juce::FlexItem().withMinWidth (Layout::endW).withMinHeight (Layout::gapH).withFlex (Layout::endGrow, 1.0f),
          columnItem (left), juce::FlexItem().withMinWidth (Layout::middleW).withMinHeight (Layout::gapH),
          columnItem (right),
          juce::FlexItem().withMinWidth (Layout::endW).withMinHeight (Layout::gapH).withFlex (Layout::endGrow, 1.0f) });
    outer.performLayout (getLocalBounds());

    // The captions are in no flex box. They are placed over controls that performLayout has just
    // positioned, so this has to come after it.
    const auto field = tempoField.getBounds();
    tempoCaption->setBounds (field.withHeight (juce::jmin (field.getHeight(), Layout::tempoCaptionH)));
    const auto range = rangeButton->getBounds();
    // The caption takes at most 20 pixels from the top and the value gets the rest: a button 54
    // high gives 20 and 34. One only 12 high gives the caption all 12 and the value none, never a
    // negative height.
    const int c = juce::jmin (range.getHeight(), Layout::rangeCaptionH);
    rangeCaption->setBounds (range.withHeight (c));
    rangeText->setBounds (range.withTrimmedTop (c));

    float height = 0.0f;
    for (const auto& item : outer.items)
        height += item.minHeight + item.margin.top + item.margin.bottom;
    preferredHeight = juce::roundToInt (height);
}
