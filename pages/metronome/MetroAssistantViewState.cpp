// The assistant's edits of the active assistant preset, how they reach the
// engine, and the refresh of every control from the preset.
#include "controller/ActionBridge.h"
#include "model/MeterSubdivInfo.h"
#include "model/MetronomePreset.h"
#include "pages/metronome/MetroAssistantView.h"
#include "state/AppState.h"
#include "widgets/NumericEntryView.h"

#include <cmath>

namespace
{
constexpr double defaultTempo = 120.0; // what the switch gives a preset without a tempo
// Upper limit for a typed tempo bound; textEditorTextChanged lowers larger numbers to it before
// storing them.
constexpr double maxTempoBound = 1000000.0;
constexpr double boundGap = 10.0; // BPM kept between the bounds when one passes the other

/** Truncation toward zero, as the controls store counts. */
int whole (double v)
{
    return (int)v;
}

// Sets the state without a notification, so a refresh doesn't come back through buttonClicked and
// write to the preset it was read from.
void setToggle (juce::Button& b, bool on)
{
    b.setToggleState (on, juce::dontSendNotification);
}

// Describes one slider whose number can be typed on the keypad. The slider is held as a pointer to
// member, so one constant table serves all instances of the view; mouseUp resolves it with
// this->*.
struct KeypadRow
{
    juce::Slider MetroAssistantView::*slider;
    // The first flag is checked by mouseUp itself. The other three go to
    // NumericEntryView::launchEntry in this order, and the table fills them by position, so a
    // reordering here has to be repeated there.
    bool needsTempoChange, allowNegative, rejectZero, allowDecimal;
};

using V = MetroAssistantView;
// A slider without a row here opens no keypad, which holds for the silence counts, the silence
// chance and the bar limit. Of the rows present, changeBySlider alone accepts a negative number,
// because a stepped change may go down, and the three tempo rows alone accept decimals.
const KeypadRow keypadTable[] = {
    { &V::endTempoSlider, true, false, true, true },        { &V::startTempoSlider, true, false, false, true },
    { &V::changeBySlider, true, true, false, true },        { &V::everyBarsSlider, false, false, true, false },
    { &V::overBarsSlider, false, false, true, false },      { &V::rampMinutesSlider, false, false, false, false },
    { &V::rampSecondsSlider, false, false, false, false },  { &V::limitHoursSlider, false, false, false, false },
    { &V::limitMinutesSlider, false, false, false, false }, { &V::limitSecondsSlider, false, false, false, false },
};
} // namespace

// Derives the mode from two stored fields. Style 2 with transition 0 is stepped, style 1 with
// transition 0 is none, and any other pair counts as a ramp, so an unusual pair such as style 2
// with transition 1 still gets a mode. buttonClicked writes the pairs (2, 0) and (1, 1) to match.
MetroAssistantView::TempoMode MetroAssistantView::tempoModeOf (const MetronomeTempoMapInfo& t)
{
    if (t.tempo_style == 2 && t.transition == 0)
        return TempoMode::stepped;
    if (t.tempo_style == 1 && t.transition == 0)
        return TempoMode::none;
    return TempoMode::ramp;
}

// Asks the configuration on each call instead of keeping a reference, so an edit goes to the
// preset that is active at that moment. The method is const, yet callers may change the preset
// through the result.
MetronomePreset& MetroAssistantView::preset() const
{
    return AppState::getInstance()->config.getActiveAutomatePreset();
}

// Passes a stored edit on in a fixed order: the engine first, then this view's controls if asked,
// then the other metronome views. Without a bridge the edit stays in the preset and the controls
// can still be refreshed.
void MetroAssistantView::updateAfterChange (bool refreshControls)
{
    auto& state = *AppState::getInstance();
    if (state.actionBridge != nullptr)
    {
        // With auto advance on, the sequence items are brought up to date; otherwise the engine is
        // configured from the current settings.
        if (state.config.metroAutoAdvance)
            state.actionBridge->updateAllMetronomeSequenceItems();
        else
            state.actionBridge->configMetroFromSettings();
    }
    // The tempo sliders pass false here, which leaves their controls untouched while the user is
    // still moving them.
    if (refreshControls)
        updateState();
    if (state.actionBridge != nullptr)
        state.actionBridge->updateMetronomeViews();
}

// For edits that show or hide rows. The controls are refreshed first because visibility decides
// the layout; the owner is told last, once this view has its new arrangement.
void MetroAssistantView::refit()
{
    updateAfterChange (true);
    resized();
    if (onLayoutChange)
        onLayoutChange();
}

// Sets a slider from the preset without the change being taken for a user's edit. Removing the
// listener is not enough by itself: value messages are delivered later, when the listener is back
// in place. The value is therefore noted in quietValues, where valueChanged looks it up.
void MetroAssistantView::setQuietly (juce::Slider& slider, double value)
{
    auto& v = slider.getValueObject();
    v.removeListener (this);
    slider.setValue (value, juce::dontSendNotification);
    v.addListener (this);
    // Read back from the slider rather than copied from the argument, because the slider may have
    // clamped or rounded the number to its range, and valueChanged compares for exact equality.
    quietValues[&slider] = slider.getValue();
}

//==============================================================================
void MetroAssistantView::buttonClicked (juce::Button* b)
{
    ConfigNavigationController::buttonClicked (b);
    auto& p = preset();
    // The first tempo entry is the one edited here, so the preset's tempo map must not be empty.
    auto& tempo = p.tempoMap.front();
    const bool on = b->getToggleState();

    if (b == &tempoChangeSwitch)
    {
        p.usetempo = on;
        // A preset whose tempo is 0 or less would have nothing to play at, so switching on gives
        // it 120. An existing positive tempo is kept.
        if (on && tempo.tempo <= 0.0)
            tempo.tempo = defaultTempo;
        refit();
    }
    else if (b == changeEveryButton.get())
    {
        // Style 2 with transition 0 is what tempoModeOf reads as stepped. The start, length and
        // end of a former ramp are cleared along with it.
        tempo.tempo_style = 2;
        tempo.transition = 0;
        tempo.transition_start = tempo.transition_len = tempo.transition_end_beat = 0;
        refit();
    }
    else if (b == tempoRangeButton.get())
    {
        // Any pair other than the two named in tempoModeOf would read as a ramp; this is the one
        // written for it.
        tempo.tempo_style = 1;
        tempo.transition = 1;
        refit();
    }
    else if (b == rampBarsButton.get() || b == rampTimeButton.get())
    {
        // The two buttons form one choice, so the flag follows which of them was clicked and not
        // its toggle state.
        p.usetimelimit = (b == rampTimeButton.get());
        refit();
    }
    else if (b == &stopAtLimitSwitch)
    {
        p.stop_on_tempo_limit = on;
        updateAfterChange (true);
    }
    else if (b == &barSilenceSwitch)
    {
        p.bar_silence_enabled = on;
        refit();
    }
    else if (b == &beatSilenceSwitch)
    {
        // The chance and downbeat rows come and go with this flag. updateState lays the view out
        // itself, so what remains is to tell the owner.
        p.random_beat_silence = on;
        updateAfterChange (true);
        if (onLayoutChange)
            onLayoutChange();
    }
    else if (b == &downbeatSwitch)
    {
        p.never_silence_downbeat = on;
        updateAfterChange (true);
    }
    else if (b == &timeLimitSwitch)
    {
        p.overrideDuration = on;
        refit();
    }
    else if (b == limitBarsButton.get() || b == limitTimeButton.get())
    {
        p.useOverallTimeLimit = (b == limitTimeButton.get());
        refit();
    }
    else if (b == &tempoChangeToolButton || b == &barSilenceToolButton || b == &beatSilenceToolButton ||
             b == &timeLimitToolButton)
        applySectionSwitch (*b);
    else if (b == &allOffButton)
    {
        // Clears the four section flags and nothing else: tempos, counts and limits stay in the
        // preset and are back when a section is switched on again.
        p.overrideDuration = p.usetempo = p.random_beat_silence = p.bar_silence_enabled = false;
        refit();
    }
    // consistentButton and randomButton act through their click callbacks.
}

// Lets a toolbar button set the same preset flag as the switch inside its section; the refresh in
// refit then brings both into line. Whatever is not one of the first three buttons is taken for
// the time limit, so callers must pass one of the four.
void MetroAssistantView::applySectionSwitch (juce::Button& b)
{
    auto& p = preset();
    const bool on = b.getToggleState();
    if (&b == &tempoChangeToolButton)
        p.usetempo = on; // unlike the switch, no tempo is made up here
    else if (&b == &barSilenceToolButton)
        p.bar_silence_enabled = on;
    else if (&b == &beatSilenceToolButton)
        p.random_beat_silence = on;
    else
        p.overrideDuration = on;
    refit();
}

//==============================================================================
void MetroAssistantView::valueChanged (juce::Value& value)
{
    // Messages that arrive in the middle of updateState describe half-refreshed controls and must
    // not be stored.
    if (updatingControls)
        return;
    // The listener receives a Value and not the slider, so the slider is found by comparing value
    // sources. A new slider that edits the preset has to be added to this list, or its changes are
    // ignored.
    for (auto* slider :
         { &endTempoSlider, &startTempoSlider, &changeBySlider, &everyBarsSlider, &overBarsSlider, &maxAudibleSlider,
           &maxSilentSlider, &minAudibleSlider, &minSilentSlider, &silenceChanceSlider, &limitBarsSlider,
           &limitHoursSlider, &limitMinutesSlider, &limitSecondsSlider, &rampMinutesSlider, &rampSecondsSlider })
        if (value.refersToSameSourceAs (slider->getValueObject()))
        {
            // Tells a late message of a refresh from a user's edit. If a refresh set 90 and the
            // slider still holds 90, the message is skipped; if the user has moved it to 91 by
            // then, 91 is stored. The note is erased either way, so it can swallow one message at
            // most.
            const auto quiet = quietValues.find (slider);
            const bool fromRefresh = quiet != quietValues.end() && quiet->second == slider->getValue();
            if (quiet != quietValues.end())
                quietValues.erase (quiet);
            if (!fromRefresh)
                applySlider (*slider);
            return;
        }
}

// Writes one slider's value to the preset field behind it and passes the change on. Returns true
// if the preset changed, and false if it held the value already or the slider is unknown.
bool MetroAssistantView::applySlider (juce::Slider& s)
{
    // A slider's value notification arrives after the call that set it, also after
    // a refresh: one that would store what the preset holds already changes nothing.
    auto& p = preset();
    auto& tempo = p.tempoMap.front();
    auto& meter = p.meterMap.front();
    const double v = s.getValue();
    // Compares before writing and reports whether anything changed, so that callers can stop
    // before the engine is reprogrammed for nothing.
    const auto store = [] (auto& field, auto newValue)
    {
        if (field == newValue)
            return false;
        field = newValue;
        return true;
    };

    if (&s == &endTempoSlider)
    {
        // Tempo edits skip the control refresh, as no other control in this view is derived from
        // them.
        if (!store (tempo.tempo, v))
            return false;
        updateAfterChange (false);
    }
    else if (&s == &startTempoSlider)
    {
        if (!store (tempo.starting_tempo, v))
            return false;
        updateAfterChange (false);
    }
    else if (&s == &changeBySlider)
    {
        if (!store (tempo.tempo_adj, v))
            return false;
        updateAfterChange (false);
    }
    else if (&s == &everyBarsSlider || &s == &overBarsSlider)
    {
        // Both sliders edit the same bar count; the mode decides which of them is visible.
        // Fractions are cut off and at least one bar is kept.
        if (!store (meter.barcount, juce::jmax (1, whole (v))))
            return false;
        // The values derived from the bar count have to be current before updateAfterChange hands
        // the preset to the engine.
        p.recomputeTotalBarBeatCount();
        p.recomputeTempoMapStartBeats();
        p.recomputeForAutomation();
        updateAfterChange (true);
    }
    else if (&s == &rampMinutesSlider || &s == &rampSecondsSlider)
    {
        // Minutes and seconds share one field in seconds, so both sliders are read whichever
        // moved: 2 min and 30 s store 150.
        if (!store (p.timelimit, rampMinutesSlider.getValue() * 60.0 + rampSecondsSlider.getValue()))
            return false;
        p.recomputeTotalBarBeatCount();
        p.recomputeForAutomation();
        updateAfterChange (true);
    }
    else if (&s == &maxAudibleSlider || &s == &maxSilentSlider || &s == &minAudibleSlider || &s == &minSilentSlider)
    {
        // Binds a reference to the field that belongs to the slider, so one store call serves all
        // four counts. The minimum of 1 keeps a silent or audible stretch from having no bars.
        auto& field = &s == &maxAudibleSlider   ? p.bar_silence_audible_bars
                      : &s == &maxSilentSlider  ? p.bar_silence_silent_bars
                      : &s == &minAudibleSlider ? p.bar_silence_audible_bars_min
                                                : p.bar_silence_silent_bars_min;
        if (!store (field, juce::jmax (1, whole (v))))
            return false;
        updateAfterChange (true);
    }
    else if (&s == &silenceChanceSlider)
    {
        // Percent to ratio: 30 becomes 0.3f. The cast comes before the comparison because a double
        // 0.3 differs from the stored float 0.3f, and an unchanged slider would then look like an
        // edit.
        if (!store (p.random_beat_silence_ratio, (float)(v * 0.01)))
            return false;
        updateAfterChange (true);
    }
    else if (&s == &limitHoursSlider || &s == &limitMinutesSlider || &s == &limitSecondsSlider)
    {
        // One field in seconds again, from three sliders: 1 h, 30 min and 15 s give 3600 + 1800 +
        // 15 = 5415.
        const double seconds = std::round (limitHoursSlider.getValue() * 3600.0) +
                               std::round (limitMinutesSlider.getValue() * 60.0) + limitSecondsSlider.getValue();
        if (!store (p.overallTimeLimit, seconds))
            return false;
        updateAfterChange (true);
    }
    else if (&s == &limitBarsSlider)
    {
        if (!store (p.overallBarLimit, whole (v)))
            return false;
        updateAfterChange (true);
    }
    else
        return false;
    return true;
}

//==============================================================================
void MetroAssistantView::textEditorTextChanged (juce::TextEditor& editor)
{
    // The leading number of the text; anything else counts as 0.
    const auto text = editor.getText().trimStart();
    // Cuts the text at the first character that can't belong to a number, so "120 bpm" gives 120
    // and "abc" gives an empty string, which reads as 0.
    const auto number = text.initialSectionContainingOnly ("+-.0123456789eE");
    double v = number.getDoubleValue();
    // Infinity and NaN become 0 like a negative number; they are not lowered to the cap.
    if (!std::isfinite (v) || v < 0.0)
        v = 0.0;
    v = juce::jmin (v, maxTempoBound);

    // Stored only: the bounds reach the engine with the next change of another control.
    auto& p = preset();
    if (&editor == &minTempoEditor)
    {
        // Keeps the bounds in order by moving the other one. With a maximum of 180, a typed
        // minimum of 200 raises the maximum to 210. The other editor shows this at the next
        // updateState.
        p.minTempoLimit = v;
        if (p.minTempoLimit > p.maxTempoLimit)
            p.maxTempoLimit = p.minTempoLimit + boundGap;
    }
    else if (&editor == &maxTempoEditor)
    {
        // The same from the other side, with 0 as the floor: a maximum of 5 under a minimum of 40
        // gives 5 - 10 = -5, so the minimum becomes 0.
        p.maxTempoLimit = v;
        if (p.minTempoLimit > p.maxTempoLimit)
            p.minTempoLimit = juce::jmax (p.maxTempoLimit - boundGap, 0.0);
    }
}

void MetroAssistantView::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Return ends the typing by dropping the keyboard focus; the number was stored while it was
    // typed.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
}

//==============================================================================
void MetroAssistantView::mouseUp (const juce::MouseEvent& e)
{
    auto* target = e.eventComponent;
    for (const auto& row : keypadTable)
    {
        auto& slider = this->*row.slider;
        // The event may come from a child of the slider, such as its text box, so children count
        // as the slider.
        if (target != &slider && !slider.isParentOf (target))
            continue;
        // The slider's step buttons keep their own clicks.
        if (dynamic_cast<juce::Button*> (target) != nullptr)
            return;
        // The tempo sliders are disabled while the tempo change is off, and the keypad must not
        // offer a way around that.
        if (row.needsTempoChange && !tempoChangeSwitch.getToggleState())
            return;
        // The keypad gets the slider's own value object, so a number written there reaches the
        // preset through valueChanged, as a drag does.
        NumericEntryView::launchEntry (slider.getValueObject(), &slider, row.allowNegative, row.rejectZero,
                                       row.allowDecimal);
        return;
    }
}

void MetroAssistantView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& state = *AppState::getInstance();
    if (source == &state.metronomeBroadcaster)
    {
        // A view that is not on screen skips the refresh and its layout work.
        if (isShowing())
            updateState();
    }
    else if (runFinished != nullptr && source == runFinished)
    {
        // Makes the time limit good for one run when the user asked for it. setToggle is silent,
        // so buttonClicked does not run.
        if (disableAfterUseSwitch.getToggleState())
        {
            preset().overrideDuration = false;
            setToggle (timeLimitSwitch, false);
        }
    }
}

//==============================================================================
void MetroAssistantView::refreshToolbar()
{
    const auto& p = preset();
    setToggle (tempoChangeToolButton, p.usetempo);
    setToggle (barSilenceToolButton, p.bar_silence_enabled);
    setToggle (beatSilenceToolButton, p.random_beat_silence);
    setToggle (timeLimitToolButton, p.overrideDuration);
    // "All off" can be pressed while at least one of the four sections is on.
    allOffButton.setEnabled (p.usetempo || p.bar_silence_enabled || p.random_beat_silence || p.overrideDuration);
}

// Copies the preset to the controls, in that direction only. Values go through setQuietly and
// toggles through setToggle so that nothing is written back. Visibility is settled before the
// layout at the end, which depends on it.
void MetroAssistantView::updateState()
{
    // Until the meter information exists, the toolbar is the one part that gets refreshed.
    if (AppState::getInstance()->meterSubdivInfo == nullptr)
    {
        refreshToolbar();
        return;
    }
    const auto& p = preset();
    const auto& tempo = p.tempoMap.front();
    const bool on = p.usetempo;
    const auto mode = tempoModeOf (tempo);
    const bool none = mode == TempoMode::none;
    const bool stepped = mode == TempoMode::stepped;
    const bool timeOn = p.overrideDuration;

    // A tempo of 0 or less means none is set; the slider then keeps the value it shows.
    if (tempo.tempo > 0.0)
        setQuietly (endTempoSlider, tempo.tempo);
    // Holds until the layout is done and makes valueChanged ignore what arrives in between.
    // Messages that arrive after that are caught by quietValues.
    updatingControls = true;

    // The tempo change.
    setToggle (tempoChangeSwitch, on);
    for (auto* s : { &endTempoSlider, &changeBySlider, &startTempoSlider })
        s->setEnabled (on);
    tempoRangeButton->setVisible (on);
    changeEveryButton->setVisible (on);
    for (auto* l : { &endTempoLabel, &changeByLabel, &startTempoLabel, &overEveryLabel })
        l->setAlpha (on ? 1.0f : 0.5f);
    overEveryLabel.setText (stepped ? TRANS ("Every") : TRANS ("Over"), juce::dontSendNotification);
    if (!none)
        setQuietly (startTempoSlider, tempo.starting_tempo);
    // A stepped change shows its step, also a step down.
    if (stepped)
        setQuietly (changeBySlider, tempo.tempo_adj);
    setToggle (*tempoRangeButton, !(stepped || none));
    setToggle (*changeEveryButton, stepped);

    const auto& config = AppState::getInstance()->config;
    const auto unitWord = config.use_basic_met ? TRANS ("Beats") : TRANS ("Bars");
    limitBarsLabel.setText (unitWord, juce::dontSendNotification);
    rampBarsButton->setButtonText (unitWord);
    limitBarsButton->setButtonText (unitWord);

    overBarsSlider.setEnabled (on);
    // Both bar sliders show the same count, and at most one is visible: this one for a ramp,
    // everyBarsSlider for steps. A ramp measured in time hides it in favour of minutes and
    // seconds.
    overBarsSlider.setVisible (on && !none && !stepped && !p.usetimelimit);
    everyBarsSlider.setVisible (on && stepped && !p.usetimelimit);
    for (juce::Component* c : { (juce::Component*)&overEveryLabel, (juce::Component*)rampBarsButton.get(),
                                (juce::Component*)rampTimeButton.get() })
        c->setVisible (on && !none);
    for (juce::Component* c :
         { (juce::Component*)&minTempoLabel, (juce::Component*)&maxTempoLabel, (juce::Component*)&minTempoEditor,
           (juce::Component*)&maxTempoEditor, (juce::Component*)&stopAtLimitSwitch, (juce::Component*)&stopAtLimitLabel,
           (juce::Component*)&changeBySlider, (juce::Component*)&changeByLabel })
        c->setVisible (on && stepped);
    // False suppresses the text change message, so textEditorTextChanged doesn't store the rounded
    // text. "%g" drops trailing zeros (240, not 240.000000) and writes 1000000 as 1e+06, which the
    // editor's number parsing accepts.
    minTempoEditor.setText (juce::String::formatted ("%g", p.minTempoLimit), false);
    maxTempoEditor.setText (juce::String::formatted ("%g", p.maxTempoLimit), false);
    setToggle (stopAtLimitSwitch, p.stop_on_tempo_limit);
    // Splits the seconds that applySlider joined: 150 gives 2 minutes and 30 seconds.
    setQuietly (rampMinutesSlider, whole (p.timelimit / 60.0));
    setQuietly (rampSecondsSlider, std::nearbyint (std::fmod (p.timelimit, 60.0)));
    rampMinutesSlider.setVisible (on && p.usetimelimit);
    rampSecondsSlider.setVisible (on && p.usetimelimit);
    // Without a tempo change over time this slider stands for the plain tempo, which is why its
    // label switches to "Tempo" in that mode.
    endTempoSlider.setVisible (on && !stepped);
    endTempoLabel.setVisible (on && !stepped);
    startTempoSlider.setVisible (on && !stepped && !none);
    startTempoLabel.setVisible (on && !stepped && !none);
    endTempoLabel.setText (none ? TRANS ("Tempo") : TRANS ("End Tempo"), juce::dontSendNotification);

    setQuietly (overBarsSlider, p.meterMap.front().barcount);
    setQuietly (everyBarsSlider, p.meterMap.front().barcount);
    setToggle (*rampBarsButton, !p.usetimelimit);
    setToggle (*rampTimeButton, p.usetimelimit);

    // The time limit.
    setToggle (timeLimitSwitch, timeOn);
    setToggle (*limitBarsButton, !p.useOverallTimeLimit);
    setToggle (*limitTimeButton, p.useOverallTimeLimit);
    setQuietly (limitBarsSlider, p.overallBarLimit);
    const double t = p.overallTimeLimit;
    // The reverse of the sum in applySlider. For 5415 s: 5415 / 3600 = 1.5 gives 1 h, 90.25 mod 60
    // = 30.25 gives 30 min, and 5415 mod 60 gives 15 s.
    setQuietly (limitHoursSlider, whole (t / 3600.0));
    setQuietly (limitMinutesSlider, whole (std::fmod (t / 60.0, 60.0)));
    setQuietly (limitSecondsSlider, std::nearbyint (std::fmod (t, 60.0)));
    limitBarsSlider.setVisible (timeOn && !p.useOverallTimeLimit);
    limitBarsLabel.setVisible (timeOn && !p.useOverallTimeLimit);
    for (auto* s : { &limitHoursSlider, &limitMinutesSlider, &limitSecondsSlider })
        s->setVisible (timeOn && p.useOverallTimeLimit);
    for (juce::Component* c : { (juce::Component*)&disableAfterUseSwitch, (juce::Component*)&disableAfterUseLabel,
                                (juce::Component*)limitBarsButton.get(), (juce::Component*)limitTimeButton.get() })
        c->setVisible (timeOn);
    durationLabel.setVisible (timeOn && p.useOverallTimeLimit);

    // separators and separatorRows run in parallel; a negative row marks a separator that is not
    // used.
    for (size_t i = 0; i < separators.size(); ++i)
        separators[i]->setVisible (separatorRows[i] >= 0);

    // Silencing.
    setToggle (barSilenceSwitch, p.bar_silence_enabled);
    setToggle (beatSilenceSwitch, p.random_beat_silence);
    // Rounded, not truncated: the float 0.29f times 100 is slightly below 29 and would otherwise
    // show as 28.
    setQuietly (silenceChanceSlider, std::round (p.random_beat_silence_ratio * 100.0));
    setToggle (downbeatSwitch, p.never_silence_downbeat);
    for (juce::Component* c : { (juce::Component*)&silenceChanceLabel, (juce::Component*)&silenceChanceSlider,
                                (juce::Component*)&downbeatLabel, (juce::Component*)&downbeatSwitch })
        c->setVisible (p.random_beat_silence);
    beatSilenceSwitch.setVisible (p.usemetbeats);
    beatSilenceLabel.setVisible (p.usemetbeats);
    const bool bars = p.bar_silence_enabled;
    // Mode 2 draws counts between a minimum and a maximum. In other modes the "max" fields serve
    // as the fixed counts, so their labels lose the word and the minimum rows are hidden.
    const bool randomCounts = p.bar_silence_mode == 2;
    consistentButton->setVisible (bars);
    randomButton->setVisible (bars);
    setToggle (*randomButton, randomCounts);
    setToggle (*consistentButton, !randomCounts);
    for (juce::Component* c : { (juce::Component*)&maxAudibleSlider, (juce::Component*)&maxSilentSlider,
                                (juce::Component*)&maxAudibleLabel, (juce::Component*)&maxSilentLabel })
        c->setVisible (bars);
    const auto audibleText = randomCounts ? TRANS ("Max Audible Bars") : TRANS ("Audible Bars");
    const auto silentText = randomCounts ? TRANS ("Max Silent Bars") : TRANS ("Silent Bars");
    maxAudibleLabel.setText (audibleText, juce::dontSendNotification);
    maxSilentLabel.setText (silentText, juce::dontSendNotification);
    // The title is what screen readers announce, so it has to change together with the visible
    // label.
    maxAudibleSlider.setTitle (audibleText);
    maxSilentSlider.setTitle (silentText);
    for (juce::Component* c : { (juce::Component*)&minAudibleSlider, (juce::Component*)&minSilentSlider,
                                (juce::Component*)&minAudibleLabel, (juce::Component*)&minSilentLabel })
        c->setVisible (bars && randomCounts);
    // Each count shows the field it edits.
    setQuietly (maxAudibleSlider, p.bar_silence_audible_bars);
    setQuietly (maxSilentSlider, p.bar_silence_silent_bars);
    setQuietly (minAudibleSlider, p.bar_silence_audible_bars_min);
    setQuietly (minSilentSlider, p.bar_silence_silent_bars_min);

    // Runs after the last visibility change and while updatingControls is still set.
    updateLayout();
    resized();
    updatingControls = false;
    refreshToolbar();
}
