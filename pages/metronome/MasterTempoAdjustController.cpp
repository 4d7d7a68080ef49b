/*
 * Runs the page that scales a preset's tempos by a percentage and can bake that scale into the
 * tempos. Step buttons, drags, the keypad and the repeat timer all end in setScale, which hands
 * the controller a ratio, while the readouts come from the preset's own ratio. A press on "+" or
 * "-" arrives through buttonClicked, its drag and release as mouse events, and
 * config.tempo_popup_mode decides whether holding repeats steps or opens the wheel or slider. A
 * poll timer refreshes the readouts while the page is visible.
 */
#include "pages/metronome/MasterTempoAdjustController.h"

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "model/MetronomePresetGroup.h"
#include "pages/metronome/TempoSteps.h"
#include "state/AppState.h"
#include "widgets/NumericEntryView.h"
#include "widgets/PopupClosing.h"

#include <cmath>

namespace
{
// Values are 0xAARRGGBB, as juce::Colour takes them. An alpha below ff lets what lies behind show
// through: 0xb2262626 is about 70 % opaque.
struct Colours
{
    static constexpr juce::uint32 background = 0xff1a1a1a;
    static constexpr juce::uint32 caption = 0xc8b4b4b4;
    static constexpr juce::uint32 baseTempo = 0xff99dafb;
    static constexpr juce::uint32 pending = 0xffffb200;
    static constexpr juce::uint32 percentText = 0xffffff98;
    static constexpr juce::uint32 percentBackground = 0xb2262626;
    static constexpr juce::uint32 percentOutline = 0x4c4c4c4c;
    static constexpr juce::uint32 percentEditor = 0xff020202;
    static constexpr juce::uint32 adjustedTempo = 0xff8aec9c;
    static constexpr juce::uint32 done = 0xff66ccff;
    static constexpr juce::uint32 doneOnText = 0xff020202;
    static constexpr juce::uint32 permanentText = 0xffffa6a6;
    static constexpr juce::uint32 scope = 0xff65aacc;
};

/** Changes smaller than this (percent or BPM) leave the readouts as they are. */
constexpr double readoutTolerance = 1e-5;

juce::Font regularFont (float height)
{
    return juce::Font (height).withTypefaceStyle ("Regular");
}

ActionBridge* controller()
{
    return AppState::getInstance()->actionBridge;
}

// True for a pending start as well as for a running metronome, so makePermanent treats both alike.
// False without a controller.
bool metronomeRuns()
{
    auto* bridge = controller();
    return bridge != nullptr && bridge->isMetronomeEnabled();
}

// The preset last asked for, which a running engine may not have reached yet. The percent shown
// and edited here belongs to this preset. Falls back to 0 without a metronome.
int selectedIndex()
{
    auto* m = AppState::getInstance()->metronome;
    return m != nullptr ? m->requestedSequenceIndex.load() : 0;
}

/** Bakes the preset's tempo ratio into its tempos. */
void makeRatioPermanent (MetronomePreset& preset)
{
    // The ratio has to be used before it is reset. At 0.75 a tempo of 120 becomes 90 and the ratio
    // returns to 1, so the resulting tempo stays the same while the page's percent drops to 0.
    preset.scaleAllTemposBy (preset.tempo_adjust_ratio);
    preset.tempo_adjust_ratio = 1.0;
}

// JUCE takes w and h as the item's minimum size, so an item given withFlex grows from there to
// share the free space.
juce::FlexItem item (juce::Component& c, float w, float h)
{
    return juce::FlexItem (w, h, c);
}

juce::FlexItem spacer (float w, float h)
{
    return juce::FlexItem (w, h);
}

// The item keeps a pointer to the box, not a copy. The box must therefore outlive the layout, but
// it may still be filled after this call.
juce::FlexItem boxItem (juce::FlexBox& box, float w, float h)
{
    return juce::FlexItem (w, h, box);
}
} // namespace

//==============================================================================
juce::Label* MasterTempoAdjustController::makeLabel (const juce::String& text, bool topLeft)
{
    auto* label = new juce::Label ({}, text);
    label->setFont (regularFont (14.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (Colours::caption));
    label->setJustificationType (topLeft ? juce::Justification::topLeft : juce::Justification::centredLeft);
    return label;
}

// Returns a raw pointer that the caller has to own; the constructor puts it straight into a
// unique_ptr. Clicks come back through buttonClicked, which tells buttons apart by address.
juce::TextButton* MasterTempoAdjustController::makeBasicTextButton (const juce::String& text)
{
    auto* button = new juce::TextButton (text);
    button->addListener (this);
    return button;
}

// Makes one segment of the scope switch. The shared radio group lets a click turn one segment on
// and its siblings off, and the connected edges make neighbours look joined.
juce::TextButton* MasterTempoAdjustController::makeTextButton (const juce::String& text, int connectedEdges,
                                                               juce::uint32 colour)
{
    auto* button = makeBasicTextButton (text);
    button->setConnectedEdges (connectedEdges);
    button->setRadioGroupId (1);
    button->setClickingTogglesState (true);
    button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (colour));
    button->setColour (juce::TextButton::textColourOffId, juce::Colour (colour));
    button->setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    return button;
}

MasterTempoAdjustController::MasterTempoAdjustController()
{
    // The unique_ptr owns the label, as addAndMakeVisible only links it to the parent. The
    // justification given here replaces the one makeLabel sets.
    auto addCaption =
        [this] (std::unique_ptr<juce::Label>& label, const juce::String& text, juce::Justification justification)
    {
        label.reset (makeLabel (text, false));
        label->setJustificationType (justification);
        addAndMakeVisible (*label);
    };

    titleLabel = std::make_unique<juce::Label> ("titleLabel", TRANS ("Tempo Adjustment"));
    titleLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (*titleLabel);

    addCaption (baseCaption, TRANS ("Original"), juce::Justification::centred);
    addCaption (baseTempoLabel, {}, juce::Justification::centred);
    baseTempoLabel->setColour (juce::Label::textColourId, juce::Colour (Colours::baseTempo));
    baseTempoLabel->setFont (regularFont (18.0f));
    addCaption (pendingLabel, TRANS ("Pending Tempo Change"), juce::Justification::centred);
    pendingLabel->setColour (juce::Label::textColourId, juce::Colour (Colours::pending));
    pendingLabel->setFont (regularFont (12.0f));
    // addCaption has just made it visible; from here on updateLabels alone shows and hides it.
    pendingLabel->setVisible (false);

    addCaption (percentLabel, {}, juce::Justification::centredBottom);
    percentLabel->setFont (regularFont (20.0f));
    percentLabel->setEditable (false);
    percentLabel->setColour (juce::Label::textColourId, juce::Colour (Colours::percentText));
    percentLabel->setColour (juce::Label::backgroundColourId, juce::Colour (Colours::percentBackground));
    percentLabel->setColour (juce::Label::outlineColourId, juce::Colour (Colours::percentOutline));
    percentLabel->setColour (juce::TextEditor::backgroundColourId, juce::Colour (Colours::percentEditor));
    percentLabel->setInterceptsMouseClicks (true, true);
    percentLabel->addMouseListener (this, false);
    addCaption (percentCaption, TRANS ("Tempo Adjust"), juce::Justification::centredTop);
    // It lies over the readout, which takes the taps.
    percentCaption->setInterceptsMouseClicks (false, false);

    addCaption (adjustedCaption, TRANS ("Adjusted"), juce::Justification::centred);
    addCaption (adjustedTempoLabel, {}, juce::Justification::centred);
    adjustedTempoLabel->setColour (juce::Label::textColourId, juce::Colour (Colours::adjustedTempo));
    adjustedTempoLabel->setFont (regularFont (18.0f));
    addCaption (applyToLabel, TRANS ("Apply Change To"), juce::Justification::centredLeft);

    // Both buttons fire on mouse down, so buttonClicked marks the start of a press. The extra
    // mouse listener brings in the drag and the release, which a button listener is not told
    // about.
    for (auto [button, name, text] : { std::tuple (&minusButton, "Minus", "-"), std::tuple (&plusButton, "Plus", "+") })
    {
        *button = std::make_unique<KavoTextButton> (name);
        (*button)->setButtonText (text);
        (*button)->setLookAndFeel (&stepLookAndFeel);
        (*button)->setTriggeredOnMouseDown (true);
        (*button)->addListener (this);
        (*button)->addMouseListener (this, false);
        addAndMakeVisible (**button);
    }

    doneButton = std::make_unique<KavoTextButton>();
    doneButton->setButtonText (TRANS ("Done"));
    doneButton->setLookAndFeel (&doneLookAndFeel);
    doneButton->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    doneButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (Colours::done));
    doneButton->setColour (juce::TextButton::textColourOffId, juce::Colour (Colours::done));
    doneButton->setColour (juce::TextButton::textColourOnId, juce::Colour (Colours::doneOnText));
    doneButton->setColour (KavoTextButton::outlineColourId, juce::Colours::transparentBlack);
    doneButton->addListener (this);
    addAndMakeVisible (*doneButton);

    makePermanentButton.reset (makeBasicTextButton (TRANS ("Make Adjustment Permanent")));
    makePermanentButton->setColour (juce::TextButton::textColourOffId, juce::Colour (Colours::permanentText));
    addAndMakeVisible (*makePermanentButton);
    turnOffButton.reset (makeBasicTextButton (TRANS ("Turn Off Tempo Adjustment")));
    addAndMakeVisible (*turnOffButton);

    using B = juce::Button;
    presetScopeButton.reset (makeTextButton (TRANS ("Preset"), B::ConnectedOnRight, Colours::scope));
    rangeScopeButton.reset (
        makeTextButton (TRANS ("Selected Range"), B::ConnectedOnLeft | B::ConnectedOnRight, Colours::scope));
    groupScopeButton.reset (makeTextButton (TRANS ("Group"), B::ConnectedOnLeft, Colours::scope));
    for (auto* b : { presetScopeButton.get(), rangeScopeButton.get(), groupScopeButton.get() })
        addAndMakeVisible (*b);

    // Wheel and slider are added hidden: showTempoControl brings one of them up during a long
    // press, and the hide timer takes it away again.
    tempoSliderView = std::make_unique<TempoSliderView>();
    tempoSliderView->tempoMin = 10.0;
    tempoSliderView->tempoMax = 300.0;
    tempoSliderView->percentMin = minPercent;
    tempoSliderView->percentMax = maxPercent;
    tempoSliderView->showValue = true;
    addChildComponent (*tempoSliderView);

    tempoWheel = std::make_unique<TempoWheelView>();
    tempoWheel->tempoMin = minTempo;
    tempoWheel->tempoMax = maxTempo;
    tempoWheel->percentMin = minPercent;
    tempoWheel->percentMax = maxPercent;
    addChildComponent (*tempoWheel);

    // Only the percent is ever applied from them, so they always edit it.
    tempoSliderView->percentMode = tempoWheel->percentMode = true;

    preferredHeight = 274;
    // Comes last because it writes to the scope buttons and labels, which must all exist by then.
    updateState();
}

MasterTempoAdjustController::~MasterTempoAdjustController()
{
    // The listener goes before the keypad is dismissed, so a value written while the box closes no
    // longer reaches this page.
    entryValue.removeListener (this);
    if (auto* keypad = keypadBox.get())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (keypad))
            box->dismiss();
    // JUCE requires that a look-and-feel is no longer assigned to a component when it is
    // destroyed, so the buttons let go of theirs first.
    for (auto* b : { minusButton.get(), plusButton.get(), doneButton.get() })
        b->setLookAndFeel (nullptr);
}

//==============================================================================
MetronomePreset& MasterTempoAdjustController::currentPreset()
{
    // Looked up afresh on each call, so a change of group or preset is followed without being
    // stored here. A current group must exist.
    return AppState::getInstance()->config.getCurrentMetronomeGroup()->getPreset (selectedIndex());
}

double MasterTempoAdjustController::currentPercent()
{
    // The inverse of setScale: a ratio of 0.75 reads as -25 and a ratio of 1 as 0.
    return (currentPreset().tempo_adjust_ratio - 1.0) * 100.0;
}

double MasterTempoAdjustController::baseTempo()
{
    auto& state = *AppState::getInstance();
    // The live engine tempo wins over the configured one, which serves only when there is no
    // metronome.
    return state.metronome != nullptr ? state.metronome->tempo.load() : state.config.tempo;
}

void MasterTempoAdjustController::setScale (double percent)
{
    // Turns the percent into a ratio, -25 becoming 0.75. It refreshes no readouts or views, which
    // lets dragStepButton call it for every mouse move. Without a controller nothing happens.
    if (auto* bridge = controller())
        bridge->setMasterTempoScale (1.0 + percent / 100.0);
}

void MasterTempoAdjustController::updateViews()
{
    if (auto* bridge = controller())
        bridge->updateMetronomeViews();
}

void MasterTempoAdjustController::applyPercent (double percent)
{
    // The scale is set first because updateLabels takes its percent from the preset, not from this
    // argument.
    setScale (percent);
    updateLabels (false);
    updateViews();
}

//==============================================================================
void MasterTempoAdjustController::updateState()
{
    const int scope = AppState::getInstance()->config.tempo_adjust_commit_mode;
    // dontSendNotification keeps these changes from coming back through buttonClicked as if the
    // user had picked a scope.
    presetScopeButton->setToggleState (scope == 0, juce::dontSendNotification);
    rangeScopeButton->setToggleState (scope == 1, juce::dontSendNotification);
    groupScopeButton->setToggleState (scope == 2, juce::dontSendNotification);
    updateLabels (false);
}

// Works out what to show and skips the text updates when neither percent nor tempo has moved since
// the last call; force skips that comparison. The pending label is settled before it, so it can
// change even when the numbers do not.
void MasterTempoAdjustController::updateLabels (bool force)
{
    double p = currentPercent();
    const double t = baseTempo();
    const bool running = metronomeRuns();
    auto* m = AppState::getInstance()->metronome;

    // After a permanent change the engine still plays the old scale until it adopts
    // the rebuilt items: the readout shows what is heard meanwhile.
    const double heard = m != nullptr ? (m->appliedSequenceTempoScale.load() - 1.0) * 100.0 : p;
    // If a ratio of 1.1 has just been baked in, the preset reads 0 % while the engine still
    // applies 1.1, so +10 % stays on show. Once the two agree, or the metronome is not running,
    // the flag is cleared and the preset's own percent counts again.
    if (running && committedPending && std::abs (heard - p) > readoutTolerance)
    {
        p = heard;
        pendingLabel->setVisible (true);
    }
    else
    {
        committedPending = false;
    }
    // A tempo change waiting in the engine raises the same label. It is taken down only when
    // neither this nor a permanent change is outstanding.
    if (running && m != nullptr && m->tempoChanged.load())
        pendingLabel->setVisible (true);
    else if (pendingLabel->isVisible() && !committedPending)
        pendingLabel->setVisible (false);

    if (!force && std::abs (p - lastShownPercent) <= readoutTolerance &&
        std::abs (t - lastShownTempo) <= readoutTolerance)
        return;
    percentLabel->setText (juce::String::formatted ("%+.4g %%", p), juce::dontSendNotification);
    baseTempoLabel->setText (juce::String::formatted ("%.4g", t), juce::dontSendNotification);
    // A base tempo of 120 at -25 % gives 120 + 120 * -25 * 0.01 = 90. The formats keep four
    // significant digits, so 33.3333 shows as "+33.33 %".
    adjustedTempoLabel->setText (juce::String::formatted ("%.4g", t + t * p * 0.01), juce::dontSendNotification);
    lastShownPercent = p;
    lastShownTempo = t;
}

//==============================================================================
void MasterTempoAdjustController::buttonClicked (juce::Button* button)
{
    if (button == minusButton.get() || button == plusButton.get())
    {
        // A button listener gets no mouse event, so the press position is taken from the desktop
        // in screen coordinates and converted to this component's, the same space pointerIn uses
        // for drags.
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
        pressStepButton (button == plusButton.get(), getLocalPoint (nullptr, mouse));
    }
    else if (button == doneButton.get())
    {
        PopupClosing::closeEnclosingSheet (*this);
    }
    else if (button == turnOffButton.get())
    {
        applyPercent (0.0);
    }
    else if (button == makePermanentButton.get())
    {
        // The order of the rows matters: genericItemChooserSelected takes row 0 as the
        // confirmation and any other as a cancel.
        juce::Array<GenericItemChooserItem> items;
        items.add (GenericItemChooserItem (TRANS ("Confirm Tempo Changes")));
        items.add (GenericItemChooserItem (TRANS ("Cancel")));
        GenericItemChooser::launchPopupChooser (items, makePermanentButton->getBounds(),
                                                makePermanentButton->getParentComponent(), this, confirmChooserTag, -1,
                                                0);
    }
    else if (button == presetScopeButton.get())
    {
        scopeClicked (0);
    }
    else if (button == rangeScopeButton.get())
    {
        scopeClicked (1);
    }
    else if (button == groupScopeButton.get())
    {
        scopeClicked (2);
    }
}

void MasterTempoAdjustController::scopeClicked (int scope)
{
    auto& setting = AppState::getInstance()->config.tempo_adjust_commit_mode;
    // Clicking the scope already in force changes nothing, so the buttons need no update. The
    // values 0, 1 and 2 are the cases makePermanent switches on.
    if (setting == scope)
        return;
    setting = scope;
    updateState();
}

//==============================================================================
void MasterTempoAdjustController::pressStepButton (bool plus, juce::Point<float> at)
{
    const int holdMode = AppState::getInstance()->config.tempo_popup_mode;
    if (holdMode != 1 && holdMode != 2)
    {
        // In this mode the first step is taken at once on the press, and the hold timer then
        // decides whether repeating begins. In modes 1 and 2 nothing changes until the release or
        // a drag.
        setScale (TempoSteps::single (currentPercent(), plus ? 1.0 : -1.0, minPercent, maxPercent));
        updateLabels (false);
        repeatStep = plus ? 1 : -1;
        buttonReleased = false;
        if (!holdArmed)
        {
            startTimer (holdTimerId, holdMs);
            holdArmed = true;
        }
        updateViews();
        return;
    }
    // The wheel or the slider shows when the press is held; a short one steps once.
    repeatStep = plus ? 1 : -1;
    // repeatStep remembers the direction for releaseStepButton, and touchPosition is where the
    // wheel or slider starts its gesture if the touch timer fires before the release.
    buttonReleased = false;
    touchPosition = at;
    startTimer (touchTimerId, touchMs);
}

void MasterTempoAdjustController::dragStepButton (juce::Point<float> at)
{
    // Until the touch timer has opened a control, a drag has nothing to move and must not alter
    // the tempo.
    if (!tempoControlShown())
        return;
    touchPosition = at;
    double percent = 0.0;
    if (AppState::getInstance()->config.tempo_popup_mode == 1)
    {
        tempoWheel->touchMoved (at);
        percent = tempoWheel->percentValue;
    }
    else
    {
        tempoSliderView->touchMoved (at);
        percent = tempoSliderView->percentValue;
    }
    // The readouts follow on the next poll.
    setScale (percent);
}

// Ends a press in either mode. The touch timer is stopped first, so a short press cannot open the
// wheel or slider after the finger has gone.
void MasterTempoAdjustController::releaseStepButton()
{
    stopTimer (touchTimerId);
    stopTimer (repeatTimerId);
    buttonReleased = true;
    const int holdMode = AppState::getInstance()->config.tempo_popup_mode;
    if (holdMode != 1 && holdMode != 2)
        return;
    // With a control open the drag has already set the percent, so the release only schedules its
    // hiding. Otherwise the press was a short one, and its single step is taken here, in the
    // direction repeatStep kept.
    if (tempoControlShown())
        startTimer (hideTimerId, hideMs);
    else
        applyPercent (TempoSteps::single (currentPercent(), repeatStep >= 0 ? 1.0 : -1.0, minPercent, maxPercent));
}

bool MasterTempoAdjustController::tempoControlShown() const
{
    return tempoWheel->isVisible() || tempoSliderView->isVisible();
}

// Opens the wheel for mode 1 and the slider for any other, hiding its counterpart. A control that
// is already visible is left as it is, so its values and gesture are not started over.
void MasterTempoAdjustController::showTempoControl (int holdMode)
{
    auto& shown =
        holdMode == 1 ? static_cast<juce::Component&> (*tempoWheel) : static_cast<juce::Component&> (*tempoSliderView);
    auto& other =
        holdMode == 1 ? static_cast<juce::Component&> (*tempoSliderView) : static_cast<juce::Component&> (*tempoWheel);
    if (!shown.isVisible())
    {
        shown.setVisible (true);
        if (holdMode == 1)
        {
            // Tempo and percent are filled in before touchStarted, so that the gesture begins from
            // the values now in force.
            tempoWheel->tempoValue = baseTempo();
            tempoWheel->percentValue = currentPercent();
            tempoWheel->touchStarted (touchPosition);
        }
        else
        {
            tempoSliderView->tempoValue = baseTempo();
            tempoSliderView->percentValue = currentPercent();
            tempoSliderView->touchStarted (touchPosition);
        }
        shown.toFront (false);
        other.setVisible (false);
    }
}

void MasterTempoAdjustController::timerCallback (int timerId)
{
    switch (timerId)
    {
    case pollTimerId:
        // The poll timer follows only this component's own visible flag; isShowing also covers a
        // hidden parent, where updating the labels would be wasted.
        if (isShowing())
            updateLabels (false);
        break;
    case holdTimerId:
        // A release does not stop this timer but sets buttonReleased, which is checked here so
        // that a short press never starts repeating.
        if (holdArmed && !buttonReleased)
        {
            repeatInterval = firstRepeatMs;
            startTimer (repeatTimerId, firstRepeatMs);
            // Held steps are ten times the first one: repeatStep goes from 1 to 10, or from -1 to
            // -10, and keeps its sign.
            repeatStep *= 10;
        }
        holdArmed = false;
        stopTimer (holdTimerId);
        break;
    case repeatTimerId:
        applyPercent (TempoSteps::repeat (currentPercent(), (double)repeatStep, minPercent, maxPercent));
        // Each tick restarts the timer with the interval multiplied by repeatShrink, until it is
        // no longer above fastestRepeatMs.
        if (repeatInterval > fastestRepeatMs)
        {
            repeatInterval *= repeatShrink;
            startTimer (repeatTimerId, (int)repeatInterval);
        }
        else if (repeatInterval > 0.0)
        {
            // The timer settles at its final rate. The zero marks this as done, so later ticks
            // neither shrink the interval nor restart the timer.
            startTimer (repeatTimerId, (int)fastestRepeatMs);
            repeatInterval = 0.0;
        }
        break;
    case touchTimerId:
    {
        const int holdMode = AppState::getInstance()->config.tempo_popup_mode;
        if (holdMode == 1 || holdMode == 2)
            showTempoControl (holdMode);
        // JUCE timers go on firing until stopped, so a one-shot timer like this one has to stop
        // itself.
        stopTimer (touchTimerId);
        break;
    }
    case hideTimerId:
        stopTimer (hideTimerId);
        tempoWheel->setVisible (false);
        tempoSliderView->setVisible (false);
        // While dragging, only the scale was sent, so the readouts and the controller's views are
        // brought up to date once the control is gone.
        updateLabels (false);
        updateViews();
        break;
    default:
        break;
    }
}

//==============================================================================
juce::Point<float> MasterTempoAdjustController::pointerIn (const juce::MouseEvent& e) const
{
    // The event's position is relative to the component that reported it, a step button for
    // instance, while the wheel and slider are handed points in this page's space.
    return getLocalPoint (e.eventComponent, e.position);
}

void MasterTempoAdjustController::mouseDrag (const juce::MouseEvent& e)
{
    if (e.originalComponent == minusButton.get() || e.originalComponent == plusButton.get())
        dragStepButton (pointerIn (e));
}

void MasterTempoAdjustController::mouseUp (const juce::MouseEvent& e)
{
    // This page's own mouse events arrive here too, so the original component decides. A tap on
    // the readout counts only if the finger is still inside it on release; sliding off cancels it.
    if (e.originalComponent == minusButton.get() || e.originalComponent == plusButton.get())
        releaseStepButton();
    else if (e.originalComponent == percentLabel.get() && percentLabel->getLocalBounds().contains (e.getPosition()))
        percentLabelTapped();
}

void MasterTempoAdjustController::percentLabelTapped()
{
    // A second tap while the keypad is open must not reset the value being typed.
    if (auto* open = keypadBox.get(); open != nullptr && open->isVisible())
        return;
    // The keypad starts from the percent it edits; only typed keys are written.
    entryValue.removeListener (this);
    entryValue = currentPercent();
    entryValue.addListener (this);
    keypadBox = NumericEntryView::launchEntry (entryValue, percentLabel.get(), false, true, true);
}

void MasterTempoAdjustController::valueChanged (juce::Value& value)
{
    // JUCE may pass a different Value object than the one listened to, so the two are compared by
    // their shared source.
    if (!value.refersToSameSourceAs (entryValue))
        return;
    // Typed numbers are held to the same limits as the step buttons. The listener is then dropped,
    // and percentLabelTapped adds it again when the keypad is next opened.
    const double typed = juce::jlimit (minPercent, maxPercent, (double)value.getValue());
    entryValue.removeListener (this);
    applyPercent (typed);
}

//==============================================================================
void MasterTempoAdjustController::genericItemChooserSelected (GenericItemChooser* chooser, int index)
{
    if (chooser == nullptr || chooser->tag != confirmChooserTag)
        return;
    // The chooser closes for either row; only then is the choice looked at.
    PopupClosing::dismissEnclosingCallOutBox (*chooser);
    if (index != 0)
        return;
    makePermanent();
}

void MasterTempoAdjustController::makePermanent()
{
    auto& state = *AppState::getInstance();
    auto& group = *state.config.getCurrentMetronomeGroup();
    auto* bridge = state.actionBridge;
    const bool running = metronomeRuns();
    const int selected = selectedIndex();
    const int count = group.getNumPresets();

    // Each scope bakes the ratios first and only then has the controller rebuild the sequence
    // items, which would otherwise be made from the old tempos.
    switch (state.config.tempo_adjust_commit_mode)
    {
    case 0:
        makeRatioPermanent (group.getPreset (selected));
        if (bridge != nullptr)
        {
            bridge->updateMetronomeSequenceItems (selected, 1);
            // Only a stopped metronome is reloaded. A running one plays on and adopts the rebuilt
            // items by itself, which is the delay updateLabels shows as pending.
            if (!running)
                bridge->loadMetronomePresetWithIndex (selected);
            bridge->updateMetronomeViews();
        }
        break;
    case 1:
    {
        const int first = group.rangeStart;
        // end is one past the last preset. A range of 2 to 4 gives end 5 and covers presets 2, 3
        // and 4; a negative rangeEnd runs to the end of the group.
        const int end = group.rangeEnd < 0 ? count : group.rangeEnd + 1;
        // A negative start means that no range is selected, so no preset is touched.
        if (first < 0)
            break;
        for (int i = first; i < end && i < count; ++i)
            makeRatioPermanent (group.presets[(size_t)i]);
        if (bridge != nullptr)
        {
            bridge->updateMetronomeSequenceItems (first, end - first);
            if (!running)
                bridge->loadMetronomePresetWithIndex (selected);
            if (selected >= first && selected < end)
                bridge->updateMetronomeViews();
        }
        break;
    }
    case 2:
        for (auto& preset : group.presets)
            makeRatioPermanent (preset);
        if (bridge != nullptr)
        {
            bridge->updateAllMetronomeSequenceItems();
            if (!running)
                bridge->loadMetronomePresetWithIndex (selected);
            bridge->updateMetronomeViews();
        }
        break;
    default:
        break;
    }

    state.presetGroupsBroadcaster.sendChangeMessage();
    // Must be set before updateLabels, which then keeps showing the percent still heard, or clears
    // the flag at once if the metronome is not running.
    committedPending = true;
    updateLabels (false);
    updateViews();
}

//==============================================================================
void MasterTempoAdjustController::visibilityChanged()
{
    if (isVisible())
        startTimer (pollTimerId, pollMs);
    else
        stopTimer (pollTimerId);
}

void MasterTempoAdjustController::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (Colours::background));
}

void MasterTempoAdjustController::resized()
{
    // The boxes are members and keep their items between calls, so without clearing them each
    // resize would add every item again.
    for (auto* box : { &mainBox, &titleRow, &scopeRow, &readoutRow, &baseColumn, &percentColumn, &percentRow, &stepRow,
                       &adjustedColumn })
        box->items.clear();
    for (auto* column : { &mainBox, &baseColumn, &percentColumn, &adjustedColumn })
        column->flexDirection = juce::FlexBox::Direction::column;

    titleRow.items.add (spacer (40, 20).withMargin (1));
    titleRow.items.add (item (*titleLabel, 60, 20).withFlex (1).withMargin (1));
    titleRow.items.add (item (*doneButton, 60, 20).withMargin (1));

    for (auto* b : { presetScopeButton.get(), rangeScopeButton.get(), groupScopeButton.get() })
        scopeRow.items.add (item (*b, 40, 36).withFlex (1));

    baseColumn.items.add (item (*baseCaption, 40, 15).withMargin (2));
    baseColumn.items.add (item (*baseTempoLabel, 40, 24));
    percentRow.items.add (item (*percentLabel, 80, 35).withFlex (1));
    stepRow.items.add (item (*minusButton, 30, 35).withFlex (1));
    stepRow.items.add (spacer (3, 3));
    stepRow.items.add (item (*plusButton, 30, 35).withFlex (1));
    percentColumn.items.add (boxItem (percentRow, 80, 42).withFlex (1));
    percentColumn.items.add (spacer (3, 3));
    percentColumn.items.add (boxItem (stepRow, 80, 36).withFlex (1));
    adjustedColumn.items.add (item (*adjustedCaption, 40, 15).withMargin (2));
    adjustedColumn.items.add (item (*adjustedTempoLabel, 40, 24));
    readoutRow.items.add (boxItem (baseColumn, 40, 40).withFlex (1).withMargin (1));
    readoutRow.items.add (boxItem (percentColumn, 74, 40).withFlex (2).withMargin (1));
    readoutRow.items.add (boxItem (adjustedColumn, 40, 40).withFlex (1).withMargin (1));

    mainBox.items.add (boxItem (titleRow, 100, 24).withMargin (2));
    mainBox.items.add (item (*applyToLabel, 40, 15).withMargin (2));
    mainBox.items.add (boxItem (scopeRow, 40, 36).withMargin (3));
    mainBox.items.add (spacer (40, 10));
    mainBox.items.add (item (*makePermanentButton, 40, 36).withMargin (3));
    mainBox.items.add (item (*turnOffButton, 40, 36).withMargin (3));
    mainBox.items.add (item (*pendingLabel, 40, 13));
    mainBox.items.add (boxItem (readoutRow, 40, 36).withMargin (2));
    // Lays out the nested boxes as well. Everything below reads component bounds and so has to
    // come after it.
    mainBox.performLayout (getLocalBounds());

    const auto readout = percentLabel->getBounds();
    // Caption and percent share one rectangle: the caption is aligned to its top, two pixels down,
    // and the number to its bottom.
    percentCaption->setBounds (readout.getX(), readout.getY() + 2, readout.getWidth(),
                               juce::jmax (0, readout.getHeight() - 2));

    // Both stand in for the readout row while a finger holds "+" or "-": they show its
    // three values themselves. Grown over the buttons above they would hide the very
    // controls the drag ends beside, and the pop-up's bottom would cut the wheel.
    const int readoutTop = juce::jmin (baseCaption->getY(), percentLabel->getY());
    const auto readoutArea = getLocalBounds().withTop (readoutTop);
    // Three quarters of the shorter side: a page of 400 by 274 gives 205. The next line holds it
    // between 100 and 400.
    int side = (int)(0.75 * juce::jmin (getWidth(), getHeight()));
    side = side <= 100 ? 100 : juce::jmin (side, 400);
    // The room left from the readouts down has the last word, even under the minimum of 100: with
    // 90 pixels of height a side of 205 becomes 90.
    side = juce::jmax (0, juce::jmin (side, readoutArea.getWidth(), readoutArea.getHeight()));
    tempoWheel->setBounds (juce::Rectangle<int> (side, side).withCentre (readoutArea.getCentre()));

    // The slider spans the three columns in width, and in height runs from the top of the percent
    // readout to the bottom of the step buttons.
    tempoSliderView->setBounds (juce::Rectangle<int>::leftTopRightBottom (
        baseCaption->getX(), percentLabel->getY(), adjustedCaption->getRight(), plusButton->getBottom()));
}
