// What the metronome page's buttons, sliders, presses, drags and pads do: the
// tempo steps and their hold and repeat, the tempo wheel and slider, tap tempo, the
// mode, accent and visual metronome, the keypad, the edit warning of a playing
// preset sequence.
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/metronome/TempoFlasher.h"
#include "pages/metronome/TempoSliderView.h"
#include "pages/metronome/TempoStep.h"
#include "pages/metronome/TempoWheelView.h"
#include "pages/presets/MetroPresetGroupView.h"
#include "pages/tuner/TunerReading.h"
#include "state/AppState.h"
#include "state/MainComponentServices.h"
#include "widgets/BeatToggleGrid.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoSlider.h"
#include "widgets/KavoTextButton.h"
#include "widgets/NumericEntryView.h"
#include "widgets/PopupClosing.h"
#include "widgets/ResourceDrawings.h"

#include <cmath>

namespace
{
/** The choosers' identifiers. */
constexpr int editWarningTag = 1, visualMetTag = 2;

/** The visual metronome chooser: its rows and their pictures. */
constexpr int visualRowHeight = 32, visualPictureSize = 64;
// The values are the row indexes in the order showVisualMetChooser adds its items, and
// genericItemChooserSelected switches on them, so a row that is added or moved has to change in
// both places.
enum VisualRow
{
    flashOffRow = 0,
    flashBeatsRow = 1,
    flashBarsRow = 2,
    currentBeatRow = 3
};
constexpr juce::uint32 visualBarsOnColour = 0xe6996699, visualBeatsOnColour = 0xe61a6699;

/** Below this a volume is silence, in dB. */
constexpr double silentDb = -90.0;

// True for the area itself and for anything nested in it at any depth, so an event from a child of
// the wheel counts as one on the wheel. Either pointer may be null, which gives false.
bool isWithin (const juce::Component* c, const juce::Component* area)
{
    return c != nullptr && area != nullptr && (c == area || area->isParentOf (c));
}

// Turns a tempo scale into the signed percentage that the steps and sliders work in: 1.05 gives 5,
// 0.9 gives -10 and 1.0 gives 0.
double percentOf (double scale)
{
    return (scale - 1.0) * 100.0;
}

// The inverse of percentOf: 5 gives 1.05 and -10 gives 0.9.
double scaleOf (double percent)
{
    return 1.0 + percent * 0.01;
}
} // namespace

//==============================================================================
void MetronomePage::buttonClicked (juce::Button* button)
{
    auto& state = *AppState::getInstance();
    auto* bridge = state.actionBridge;
    // The branches below use the engine and the bridge without testing them again, so this check
    // has to stay ahead of them all.
    if (state.metronome == nullptr || bridge == nullptr || button == nullptr)
        return;
    auto& config = state.config;
    const bool sequenceMode = config.metroAutoAdvance;

    // An open editor closes on a second press on its opener.
    const auto toggle = [this, button] (void (MetronomePage::*show)())
    {
        // The pressed button is the key to its own box, so this works only for openers that
        // visibleCallOutFor knows. For others it finds no box and opens one on each press.
        if (auto* box = visibleCallOutFor (button))
            box->dismiss();
        else
            (this->*show)();
    };

    if (button == tapTempoButton.get())
    {
        // With the tap options open, the press only closes them and returns, so it does not count
        // as a tap.
        if (auto* box = visibleCallOutFor (button))
        {
            box->dismiss();
            return;
        }
        // Here the status label takes the place of the long-press hint for a while. The tap itself
        // still goes to the bridge below, as in the other mode.
        if (config.tap_tempo_measure_only)
        {
            tapTempoLongPressLabel->setVisible (false);
            tapTempoStatusLabel->setVisible (true);
            startTimer (tapStatusTimerId, TempoTouch::tapStatusShown);
        }
        bridge->tapTempoAction();
    }
    else if (button == accentButton.get())
    {
        // The flag is kept in the preset group and copied to the engine. Changing only one of them
        // would leave the button and the sound in disagreement.
        auto& group = *config.getCurrentMetronomeGroup();
        group.accent_allowed = !group.accent_allowed;
        state.metronome->accentsAllowed = group.accent_allowed;
        updateButtons (false);
    }
    else if (button == visualMetButton.get())
    {
        showVisualMetChooser();
    }
    else if (button == metmodeButton.get())
    {
        if (config.use_basic_met)
            bridge->switchToMetronomeModeNormal();
        else
            bridge->switchToMetronomeModeBasic();
    }
    else if (button == assistantButton.get())
    {
        toggle (&MetronomePage::showMetAssistant);
    }
    else if (button == polyButton.get() || button == subdivButton.get() || button == meterButton.get())
    {
        // While a sequence plays, copySequenceItemToSettings writes each newly reached item's
        // meter, subdivision and poly values over the settings, so an edit made here would be
        // lost. The warning offers the preset editor or leaving sequence mode instead.
        if (sequenceMode)
            showEditWarning (button);
        else if (button == polyButton.get())
            toggle (&MetronomePage::showPolyConfig);
        else if (button == subdivButton.get())
            toggle (&MetronomePage::showSubdivList);
        else
            toggle (&MetronomePage::showMeterChooser);
    }
    else if (button == tempoDecreaseButton.get() || button == tempoIncreaseButton.get())
    {
        tempoButtonPressed (button == tempoIncreaseButton.get() ? 1 : -1);
    }
    else if (button == metronomeToggleButton.get())
    {
        // An index of -2 marks that nothing has been shown yet, which makes the next beat tick a
        // fresh one. The huge position does the same for a one-beat bar, whose index stays 0: its
        // tick counts as a new beat when the last position is above the current one, and 1000000
        // is above any position in the bar.
        lastBeatIndex = lastPolyBeatIndex = -2;
        lastBeatPosition = lastPolyBeatPosition = 1000000.0;
        const bool on = !bridge->isMetronomeEnabled();
        bridge->setMetronomeEnabled (on, 0);
        bridge->updateMetronomeViews();
        if (!on)
            hideTapTockwellImage (true);
        updateButtons (false);
    }
    else if (button == eighthIsEighthButton.get())
    {
        config.getCurrentMetronomeGroup()->eighth_equals_eighth = button->getToggleState();
        updateButtons (false);
    }
    else if (button == soundButton.get())
    {
        toggle (&MetronomePage::showSoundList);
    }
    else if (button == masterTempoAdj.get())
    {
        toggle (&MetronomePage::showMasterTempoPopup);
    }
    else if (button == tempoChoiceAutoButton.get() || button == tempoChoiceWheelButton.get() ||
             button == tempoChoiceSliderButton.get())
    {
        // The numbers are those of tempo_popup_mode throughout the page: 0 is automatic, 1 the
        // wheel and 2 the slider.
        chooseTempoPopupMode (button == tempoChoiceWheelButton.get()    ? 1
                              : button == tempoChoiceSliderButton.get() ? 2
                                                                        : 0);
    }
    else if (button == configMetButton.get())
    {
        showMetroConfig();
    }
}

//==============================================================================
void MetronomePage::tempoButtonPressed (int sign)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    if (config.tempo_popup_mode != 0)
    {
        // Held, the press opens the wheel or the slider; released early, it steps.
        startTimer (tempoTouchTimerId, TempoTouch::popupAfterPress);
        // A button click carries no position, so the pointer is asked for directly, in the page's
        // coordinates. The wheel and the slider later take this point as the start of their touch.
        lastPointer = getMouseXYRelative().toFloat();
        return;
    }

    const int increment = config.metro_increment_value;
    if (config.metroAutoAdvance)
    {
        // In sequence mode the press moves the master tempo rather than the tempo itself, by a
        // step of 1 or -1 on the percent scale. A scale of 1.05 is handed to the step as 5, and
        // the result is turned back into a scale.
        const double percent = TempoStep::step (percentOf (requestedPreset().tempo_adjust_ratio), (double)sign,
                                                minMasterPercent, maxMasterPercent);
        state.actionBridge->setMasterTempoScale (scaleOf (percent));
    }
    else
    {
        state.actionBridge->setTempo (TempoStep::step (engineTempo(), (double)(sign * increment), minTempo, maxTempo));
    }
    updateTempoTextScaleState();
    // The signed step is kept for the repeats: negative slows down, positive speeds up.
    tempoStep = sign * increment;
    holdReleased = false;
    // A press that comes while a hold test is still pending does not restart its timer, so the
    // test falls due by the first press. As holdReleased has just been cleared, it then judges the
    // latest press.
    if (!holdArmed)
    {
        startTimer (tempoHoldTimerId, TempoTouch::holdTest);
        holdArmed = true;
    }
    tempoTouchActive = true;
}

// Turns a press into a repeating hold if it is still armed and has not been released in the
// meantime. Otherwise it only disarms, and the press remains the single step already made.
void MetronomePage::tempoHoldTest()
{
    if (holdArmed && !holdReleased)
    {
        if (!isQuickMetronome)
            showTempoChoiceView (true);
        // The interval is remembered beside the timer because tempoRepeat shortens it from here
        // on.
        repeatInterval = TempoTouch::firstRepeat;
        startTimer (tempoRepeatTimerId, TempoTouch::firstRepeat);
        // Enlarged once per hold, not once per repeat: all repeats of a hold use the same step
        // while only their interval shrinks.
        tempoStep *= TempoTouch::holdStepFactor;
    }
    // Cleared in both cases, since tempoButtonPressed starts a new hold test only when none is
    // armed.
    holdArmed = false;
}

// Makes one repeat of a held tempo button and sets the time to the next. It steps from the value
// in force at that moment rather than from a total of its own, so a tempo changed elsewhere during
// the hold is carried on from, not overwritten.
void MetronomePage::tempoRepeat()
{
    auto& state = *AppState::getInstance();
    // Without an engine, a bridge or a step there is nothing to repeat, and the timer would go on
    // firing for nothing, so it is stopped here.
    if (state.metronome == nullptr || state.actionBridge == nullptr || tempoStep == 0)
    {
        stopTimer (tempoRepeatTimerId);
        return;
    }
    const double s = tempoStep;
    if (state.config.metroAutoAdvance)
        state.actionBridge->setMasterTempoScale (scaleOf (TempoStep::repeat (
            percentOf (requestedPreset().tempo_adjust_ratio), s, minMasterPercent, maxMasterPercent)));
    else
        state.actionBridge->setTempo (TempoStep::repeat (engineTempo(), s, minTempo, maxTempo));
    updateTempoTextScaleState();

    // Faster and faster, down to ten steps a second.
    if (repeatInterval > TempoTouch::shortestRepeat)
    {
        // Restarting the timer replaces its interval. The shrinking value is kept apart from the
        // whole milliseconds given to the timer, so rounding does not build up.
        repeatInterval *= TempoTouch::repeatShrink;
        startTimer (tempoRepeatTimerId, (int)repeatInterval);
    }
    else if (repeatInterval > 0.0)
    {
        // Zero marks that the shortest interval has been reached. Later calls then pass both
        // branches, and the timer keeps running at that rate without being restarted.
        repeatInterval = 0.0;
        startTimer (tempoRepeatTimerId, TempoTouch::shortestRepeat);
    }
}

// Switches between automatic, wheel and slider, possibly in the middle of a touch, and carries the
// tempo and the pointer over to the newly chosen view.
void MetronomePage::chooseTempoPopupMode (int mode)
{
    auto& config = AppState::getInstance()->config;
    const int previous = config.tempo_popup_mode;
    // Read from the view in use before the mode changes, because showTempoPopup resets the shown
    // view's value to config.tempo.
    const double tempo = previous == 2   ? tempoSliderView->tempoValue
                         : previous == 1 ? tempoWheel->tempoValue
                                         : config.tempo;
    config.tempo_popup_mode = mode;
    if (mode != 0)
    {
        showTempoPopup();
        // These lines have to follow showTempoPopup, which would otherwise overwrite the tempo.
        // Both views get the same tempo and starting point, though only one is visible, and each
        // value is set before its touch starts.
        tempoSliderView->tempoValue = tempo;
        tempoSliderView->touchStarted (lastPointer);
        tempoWheel->tempoValue = tempo;
        tempoWheel->touchStarted (lastPointer);
        tempoPopupShown = true;
    }
    else
    {
        startTimer (tempoViewsTimerId, TempoTouch::closeAfterAutoChoice);
        startTimer (tempoChoiceTimerId, TempoTouch::closeAfterAutoChoice);
    }

    // The choice view is opened by a held tempo button, so its repeats may still be running. They
    // have to end here, or the tempo would keep moving under the new view. Setting holdReleased
    // keeps a hold test from starting them again.
    stopTimer (tempoRepeatTimerId);
    stopTimer (tempoHoldTimerId);
    holdReleased = true;
    // With neither tempo button held there is no release to wait for, so the closing of the views
    // is timed from here.
    if (!tempoDecreaseButton->isDown() && !tempoIncreaseButton->isDown())
        startTimer (tempoViewsTimerId, TempoTouch::closeAfterAutoChoice);
    resized();
}

//==============================================================================
void MetronomePage::showVisualMetChooser()
{
    // The order of the items has to match VisualRow. The first three rows exclude one another,
    // while the last, set off by a separator, switches on its own.
    juce::Array<GenericItemChooserItem> items;
    const auto dark = ResourceDrawings::createImage ("metronome_bulb.svg", visualPictureSize, visualPictureSize);
    const auto lit = ResourceDrawings::createImage ("metronome_bulb_lit.svg", visualPictureSize, visualPictureSize);
    items.add ({ juce::translate ("Visual Flash OFF"), dark });
    items.add ({ juce::translate ("Visual Flash Beats"), lit });
    items.add ({ juce::translate ("Visual Flash Bars"), lit });
    GenericItemChooserItem currentBeat (juce::translate ("Show Current Beat"));
    currentBeat.separator = true;
    items.add (currentBeat);

    // The page listens to two kinds of chooser with the same callbacks, and the tag is how they
    // tell them apart.
    auto chooser = std::make_unique<GenericItemChooser> (items, visualMetTag, true);
    chooser->showCheckmarks = true;
    // The page marks the rows and closes the box itself.
    chooser->dismissOnSelect = false;
    chooser->keepSelectionOnClick = true;
    chooser->addListener (this);
    chooser->setRowHeight (visualRowHeight);
    juce::SparseSet<int> rows;
    updateVisualMetSelState (rows);
    chooser->setSelectionState (rows, false);

    // All setting up of the chooser has to be done before this call: the move hands it over and
    // leaves the local pointer empty.
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (chooser), visualMetButton->getBounds(), this);
    // A click outside then only closes the box and does not reach what lies beneath. Without this,
    // a second press on the opener would close the chooser and at once open it again.
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    updateButtons (false);
}

// Handles the choices of both the visual metronome chooser and the edit warning. In each case the
// chooser is not touched again after its box has been dismissed.
void MetronomePage::genericItemChooserSelected (GenericItemChooser* chooser, int index)
{
    if (chooser == nullptr)
        return;
    auto& state = *AppState::getInstance();
    auto& config = state.config;

    if (chooser->tag == visualMetTag)
    {
        // Beats and bars are set as a pair: off is false and false, beats true and false, bars
        // true and true. Bars never go without beats here, which is why the button's toggle state
        // below needs only metro_visual_beat.
        switch (index)
        {
        case flashOffRow:
            config.metro_visual_beat = config.metro_visual_bar = false;
            break;
        case flashBeatsRow:
            config.metro_visual_beat = true;
            config.metro_visual_bar = false;
            break;
        case flashBarsRow:
            config.metro_visual_beat = config.metro_visual_bar = true;
            break;
        case currentBeatRow:
            // Independent of the flash rows. When it is off, the beat tick uses -1 as the beat to
            // show, so no pad is lit.
            config.metro_curr_beat = !config.metro_curr_beat;
            break;
        // An index that is no row changes nothing and leaves the box open.
        default:
            return;
        }
        // The marks are rebuilt from the settings, because one click can change several rows:
        // choosing a flash row also has to unmark the one chosen before.
        juce::SparseSet<int> rows;
        updateVisualMetSelState (rows);
        chooser->setSelectionState (rows, true);
        // This colour is drawn only while the button is toggled on, so with flashing off it does
        // not matter that the beats colour is set.
        visualMetButton->setColour (juce::DrawableButton::backgroundOnColourId,
                                    juce::Colour (config.metro_visual_bar ? visualBarsOnColour : visualBeatsOnColour));
        visualMetButton->setToggleState (config.metro_visual_beat, juce::dontSendNotification);
        visualMetButton->repaint();
        tempoFlasher->updateFlashing();
        // Comes last because the box holds the chooser, which is still used above.
        PopupClosing::dismissEnclosingCallOutBox (*chooser);
    }
    else if (chooser->tag == editWarningTag)
    {
        PopupClosing::dismissEnclosingCallOutBox (*chooser);
        // Row 0 opens the preset editor; any other index leaves sequence mode. The order is set in
        // showEditWarning.
        if (index == 0)
        {
            if (presetGroupView == nullptr)
            {
                // Built on first use and then kept. It is added invisible, so its preset, state
                // and bounds are in place before it appears.
                presetGroupView = std::make_unique<MetroPresetGroupView>();
                addChildComponent (*presetGroupView);
            }
            auto& view = *presetGroupView;
            view.resetToPresetViewMode();
            // Opens at the item now playing, not at one requested but not yet reached, and at the
            // first item if there is no engine.
            view.setPresetGroupAndIndex (config.current_met_group,
                                         state.metronome != nullptr ? state.metronome->currentSequenceIndex.load() : 0);
            view.updateState();
            const auto* parent = getParentComponent();
            view.setBounds (0, 0, parent != nullptr ? parent->getWidth() : getWidth(),
                            parent != nullptr ? parent->getHeight() : getHeight());
            raise (view);
            view.setVisible (true);
        }
        else if (state.actionBridge != nullptr)
        {
            state.actionBridge->setMetronomeAutoAdvance (false);
        }
    }
}

void MetronomePage::genericItemChooserSelectionChanged (GenericItemChooser* chooser, int)
{
    if (chooser != nullptr && chooser->tag == visualMetTag)
        tempoFlasher->updateFlashing();
}

// The anchor may be a button or a pad grid. Its bounds are relative to its parent, so the popup is
// launched in that parent, and an anchor without one shows nothing.
void MetronomePage::showEditWarning (juce::Component* anchor)
{
    if (anchor == nullptr || anchor->getParentComponent() == nullptr)
        return;
    juce::Array<GenericItemChooserItem> items;
    items.add ({ juce::translate ("Edit Active Preset") });
    items.add ({ juce::translate ("Turn Off Preset Sequence Mode") });
    GenericItemChooser::launchPopupChooser (items, anchor->getBounds(), anchor->getParentComponent(), this,
                                            editWarningTag, -1, 0);
}

//==============================================================================
void MetronomePage::sliderValueChanged (juce::Slider* slider)
{
    auto& state = *AppState::getInstance();
    auto* metronome = state.metronome;
    if (metronome == nullptr || slider == nullptr)
        return;
    auto& config = state.config;
    const double value = slider->getValue();

    if (slider == tempoIncDecSlider.get())
    {
        config.tempo = value;
        // Zero, negative and non-finite values are kept from the engine. The tempo is written
        // before the flag is raised, so whoever acts on tempoChanged finds the new value in place.
        if (value > 0.0 && std::isfinite (value))
        {
            metronome->tempo = value;
            metronome->tempoChanged = true;
        }
    }
    else if (slider == volumeSlider.get())
    {
        // Decibels to amplitude: 0 dB gives 1, -20 dB gives 0.1 and -6 dB about 0.5. At -90 dB or
        // below the gain is exactly 0 instead of the small remainder the formula would leave.
        const float gain = value > silentDb ? (float)std::pow (10.0, 0.05 * value) : 0.0f;
        config.metro_gain = gain;
        metronome->gain = gain;
        slider->setTitle (juce::translate ("Metronome Volume") + juce::String (value) + juce::translate ("dB"));
    }
}

void MetronomePage::valueChanged (juce::Value& value)
{
    // The keypad takes any positive number: the tempo keeps to the page's range,
    // as from every other tempo control.
    auto& state = *AppState::getInstance();
    const double typed = value.getValue();
    // Either keypad launch in mouseUp may have registered the page, so both values are let go;
    // removing a listener that was not added does nothing. This comes before the check below so
    // that a refused entry also ends the listening.
    tempoEntryValue.removeListener (this);
    tempoIncDecSlider->getValueObject().removeListener (this);
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite (typed) || typed <= 0.0)
        return;
    const double tempo = juce::jlimit (minTempo, maxTempo, typed);
    state.config.tempo = tempo;
    if (state.metronome != nullptr && state.actionBridge != nullptr)
        state.actionBridge->setTempo (tempo);
    updateTempoTextScaleState();
}

//==============================================================================
void MetronomePage::mouseDown (const juce::MouseEvent& e)
{
    auto& config = AppState::getInstance()->config;
    const auto* c = e.eventComponent;

    // With the wheel or slider chosen, a press on the label starts the same delayed opening as a
    // tempo button. In automatic mode it does nothing here, and the release opens an editor.
    if (e.originalComponent == tempolabel.get() && config.tempo_popup_mode != 0)
    {
        startTimer (tempoTouchTimerId, TempoTouch::popupAfterPress);
        // Converted to the page's coordinates, the space in which lastPointer is kept whichever
        // component was pressed.
        lastPointer = e.getEventRelativeTo (this).position;
        return;
    }
    if (c == countInButton.get())
    {
        // The hint appears only while the count-in is off; the release in mouseUp starts the timer
        // for it.
        if (!countInButton->getToggleState())
            fadeTo (*countInHintLabel, 1.0f, Times::fade);
    }
    else if (c == tapTempoButton.get())
    {
        startTimer (tapOptionsTimerId, TempoTouch::tapOptionsHold);
    }
    else if (isWithin (c, tempoWheel.get()) || isWithin (c, tempoSliderView.get()))
    {
        // A new touch calls off the closing that the last release had scheduled. The values are
        // then anchored at the new point, so the tempo does not jump by the distance between the
        // two touches.
        stopTimer (tempoViewsTimerId);
        lastPointer = e.getEventRelativeTo (this).position;
        setTouchTempoValues();
    }
    else
    {
        for (juce::Component* image :
             { (juce::Component*)tapTempoCharacterBackdrop.get(), (juce::Component*)tapTempoCharacterImage.get(),
               (juce::Component*)tapTempoGreenImage.get(), (juce::Component*)tapTempoRedImage.get(),
               (juce::Component*)tapTempoAmberImage.get() })
            if (isWithin (c, image))
            {
                hideTapTockwellImage (true);
                break;
            }
    }
}

void MetronomePage::mouseUp (const juce::MouseEvent& e)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    const auto* origin = e.originalComponent;
    // Read before metronomeButtonReleased runs, so that it tells what was visible at the moment of
    // release.
    const bool viewShown = tempoWheel->isVisible() || tempoSliderView->isVisible();

    if (isWithin (origin, tempoIncDecSlider.get()))
    {
        // Only one keypad is open at a time. The entry comes back through valueChanged, which also
        // removes the listener added here.
        if (tempoEntryView == nullptr)
        {
            tempoIncDecSlider->getValueObject().addListener (this);
            tempoEntryView = NumericEntryView::launchEntry (tempoIncDecSlider->getValueObject(),
                                                            tempoIncDecSlider.get(), false, true, true);
        }
    }
    else if (isWithin (origin, tempoWheel.get()) || isWithin (origin, tempoSliderView.get()))
    {
        startTimer (tempoViewsTimerId, TempoTouch::closeAfterWidgetUp);
    }
    else if (origin == tempolabel.get())
    {
        metronomeButtonReleased (tempolabel.get());
        // The release ended a touch on the wheel or slider, so it must not open the keypad as
        // well.
        if (viewShown)
            return;
        // In sequence mode a release closes an open master tempo box. Otherwise it opens one if
        // the requested preset sets its own tempo, and falls through to the keypad if it does not.
        if (config.metroAutoAdvance)
        {
            if (auto* box = visibleCallOutFor (masterTempoAdj.get()))
            {
                box->dismiss();
                return;
            }
            if (requestedPreset().usetempo)
            {
                showMasterTempoPopup();
                return;
            }
        }
        if (tempoEntryView == nullptr && state.metronome != nullptr)
        {
            // Filled in before the listener is added, so the starting value is not taken for a
            // typed one.
            tempoEntryValue = engineTempo();
            tempoEntryValue.addListener (this);
            tempoEntryView = NumericEntryView::launchEntry (tempoEntryValue, tempolabel.get(), false, true, true);
        }
    }
    else if (origin == tempoDecreaseButton.get() || origin == tempoIncreaseButton.get())
    {
        metronomeButtonReleased (const_cast<juce::Component*> (origin));
    }
    else if (origin == countInButton.get())
    {
        // If the count-in box is open, the hint's timer is not started from here.
        if (countinCallOut == nullptr || !countinCallOut->isVisible())
            startTimer (countInHintTimerId, TempoTouch::countInHintShown);
    }
    else if (origin == tapTempoButton.get())
    {
        stopTimer (tapOptionsTimerId); // a short press taps, it opens nothing
    }
    else if (timeCounterLabel->isVisible() &&
             timeCounterLabel->getBounds().contains (e.getEventRelativeTo (this).getPosition()))
    {
        // This case goes by where the pointer is released, not by where the press began, and is
        // reached only when none of the controls above was the origin.
        if (auto* services = state.mainComponentServices)
            services->showStatsChoicePopup (timeCounterLabel.get());
    }
}

void MetronomePage::mouseDrag (const juce::MouseEvent& e)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    const auto* origin = e.originalComponent;
    // Drag events keep going to the component that was pressed. A finger that held a tempo button
    // or the label until the view opened can therefore steer it without lifting, and those origins
    // count too, but only while a view is visible.
    const bool onView = isWithin (origin, tempoWheel.get()) || isWithin (origin, tempoSliderView.get());
    const bool onControl =
        origin == tempoDecreaseButton.get() || origin == tempoIncreaseButton.get() || origin == tempolabel.get();
    if (!(onView || (onControl && (tempoWheel->isVisible() || tempoSliderView->isVisible()))))
        return;
    if (state.metronome == nullptr || state.actionBridge == nullptr)
        return;

    const int mode = config.tempo_popup_mode;
    if (mode != 1 && mode != 2)
        return;
    lastPointer = e.getEventRelativeTo (this).position;
    double tempo = 0.0;
    if (mode == 1)
    {
        tempoWheel->touchMoved (lastPointer);
        // In sequence mode the drag changes only the master scale: a percentage of 10 is sent as
        // 1.1. It returns before the tempo and its label are touched.
        if (config.metroAutoAdvance)
        {
            state.actionBridge->setMasterTempoScale (scaleOf (tempoWheel->percentValue));
            return;
        }
        tempo = tempoWheel->tempoValue;
    }
    else
    {
        tempoSliderView->touchMoved (lastPointer);
        if (config.metroAutoAdvance)
        {
            state.actionBridge->setMasterTempoScale (scaleOf (tempoSliderView->percentValue));
            return;
        }
        tempo = tempoSliderView->tempoValue;
    }
    // Zero means there is no tempo to set, and an unchanged one is not sent again for every small
    // movement.
    if (tempo != 0.0 && tempo != config.tempo)
    {
        state.actionBridge->setTempo (tempo);
        // Four significant digits: 120.46 is shown as 120.5, and 87.25 stays as it is.
        TunerReadout::setText (*tempolabel, juce::String::formatted ("%.4g", tempo));
    }
}

//==============================================================================
bool MetronomePage::beatToggleGridPressed (BeatToggleGrid* grid, int index, const juce::MouseEvent&)
{
    // In sequence mode the pads show the playing item's masks, so a press leads to the warning
    // instead of an edit. Otherwise the grid that was pressed decides which of the two layers is
    // changed.
    if (AppState::getInstance()->config.metroAutoAdvance)
        showEditWarning (grid);
    else
        toggleBeat (index, grid == polyBeatGrid);
    return true;
}

bool MetronomePage::beatToggleGridMoved (BeatToggleGrid* grid, int, int toIndex, const juce::MouseEvent&)
{
    // A drag across the pads toggles each pad it enters; the one it leaves was dealt with before.
    // In sequence mode it does nothing, as the press has already raised the warning.
    if (!AppState::getInstance()->config.metroAutoAdvance)
        toggleBeat (toIndex, grid == polyBeatGrid);
    return true;
}

//==============================================================================
void MetronomePage::showTempoChoiceView (bool show)
{
    const int mode = AppState::getInstance()->config.tempo_popup_mode;
    auto& chosen = mode == 1 ? *tempoChoiceWheelButton : mode == 2 ? *tempoChoiceSliderButton : *tempoChoiceAutoButton;
    // Set without a notification, since a click message would run chooseTempoPopupMode as if the
    // user had chosen.
    chosen.setToggleState (true, juce::dontSendNotification);
    if (show)
    {
        raise (*tempoChoiceView);
        // Calls off a closing still pending from an earlier choice, which would otherwise hide the
        // view just shown.
        stopTimer (tempoChoiceTimerId);
    }
    tempoChoiceView->setVisible (show);
}

// Shows the view of the chosen mode and hides the other; in automatic mode it opens neither. The
// values are reset even if the view was already visible, so a caller that wants another tempo has
// to set it afterwards.
void MetronomePage::showTempoPopup()
{
    const int mode = AppState::getInstance()->config.tempo_popup_mode;
    if (mode == 1 && !tempoWheel->isVisible())
    {
        tempoWheel->setVisible (true);
        raise (*tempoWheel);
        tempoSliderView->setVisible (false);
    }
    else if (mode == 2 && !tempoSliderView->isVisible())
    {
        tempoSliderView->setVisible (true);
        raise (*tempoSliderView);
        tempoWheel->setVisible (false);
    }
    setTouchTempoValues();
    hideTapTockwellImage (false);
}

// Begins a touch on the view of the current mode: loads the tempo and master percentage, then
// takes lastPointer as the point that movement is measured from. percentMode follows the sequence
// mode, which also decides which of the two values mouseDrag reads.
void MetronomePage::setTouchTempoValues()
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    const double percent = state.metronome != nullptr ? percentOf (state.metronome->sequenceTempoScale.load()) : 0.0;
    if (config.tempo_popup_mode == 1)
    {
        auto& wheel = *tempoWheel;
        wheel.tempoValue = config.tempo;
        wheel.percentValue = percent;
        wheel.percentMode = config.metroAutoAdvance;
        wheel.touchStarted (lastPointer);
    }
    else if (config.tempo_popup_mode == 2)
    {
        auto& slider = *tempoSliderView;
        slider.tempoValue = config.tempo;
        slider.percentValue = percent;
        slider.percentMode = config.metroAutoAdvance;
        // Both points are the same and both offsets zero, so the slider starts from the loaded
        // values with no movement pending.
        slider.touchStart = slider.lastTouch = lastPointer;
        slider.startTempo = slider.tempoValue;
        slider.tempoOffset = 0.0;
        slider.startPercent = slider.percentValue;
        slider.percentOffset = 0.0;
        slider.repaint();
    }
}

//==============================================================================
juce::CallOutBox* MetronomePage::visibleCallOutFor (const juce::Component* opener) const
{
    // A box that exists but is hidden counts as closed, so callers can take null to mean that the
    // press should open it.
    const auto shown = [] (juce::CallOutBox* box) { return box != nullptr && box->isVisible() ? box : nullptr; };
    if (opener == subdivButton.get())
        return shown (subdivListCallOut.get());
    if (opener == countInButton.get())
        return shown (countinCallOut.get());
    if (opener == configMetButton.get())
        return shown (metroConfigCallOut.get());
    if (opener == soundButton.get())
        return shown (soundCallOut.get());
    if (opener == meterButton.get())
        return shown (meterChooserCallOut.get());
    if (opener == polyButton.get())
        return shown (polyCallOut.get());
    if (opener == assistantButton.get())
        return shown (assistantCallOut.get());
    // The label and the button share one box, so either can close what the other opened.
    if (opener == masterTempoAdj.get() || opener == tempolabel.get())
        return shown (masterTempoCallOut.get());
    if (opener == tapTempoButton.get())
        return shown (tapOptionsCallOut.get());
    // Any other opener, such as the visual metronome button, has no box tracked here.
    return nullptr;
}
