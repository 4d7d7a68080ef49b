// The metronome page's life: becoming visible and hidden, activation, the three
// broadcasters it follows, its timers and the practice-time counter.
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/metronome/TempoFlasher.h"
#include "pages/metronome/TempoSliderView.h"
#include "pages/metronome/TempoWheelView.h"
#include "pages/presets/MetroPresetsViewComponent.h"
#include "state/AppState.h"
#include "widgets/BeatToggleGrid.h"
#include "widgets/KavoDrawableButton.h"

#include <algorithm>

namespace
{
constexpr int defaultMeterCode = 203; // 4/4
constexpr int volumePopupHoverMs = 2000;

// The desktop-wide animator is shared by the whole application. Starting a new animation on a
// component that is already moving replaces the old one.
juce::ComponentAnimator& animator()
{
    return juce::Desktop::getInstance().getAnimator();
}
} // namespace

//==============================================================================
void MetronomePage::callAfterDelay (int milliseconds, std::function<void (MetronomePage&)> call)
{
    // The SafePointer turns null when the page is deleted, so a call that comes due afterwards
    // does nothing. The page is handed to the callback as an argument, so callers need not capture
    // `this` and risk a dangling pointer.
    auto guarded = [page = juce::Component::SafePointer<MetronomePage> (this), call = std::move (call)]
    {
        if (auto* p = page.getComponent())
            call (*p);
    };
    // The hook, when set, takes the place of the JUCE timer. It receives the guarded call, so the
    // check for a deleted page holds on both routes.
    if (delayedCallHook)
        delayedCallHook (milliseconds, std::move (guarded));
    else
        juce::Timer::callAfterDelay (milliseconds, std::move (guarded));
}

//==============================================================================
void MetronomePage::visibilityChanged()
{
    // isShowing() also requires the parents to be visible, so a page made visible inside a hidden
    // parent takes the deactivating branch.
    if (!isShowing())
    {
        deactivateStuff();
        return;
    }

    activateStuff();
    if (!isQuickMetronome)
        showHints();
    hideTapTockwellImage (false);
}

void MetronomePage::showHints()
{
    auto& config = AppState::getInstance()->config;

    // The simple/advanced hint, once ever, unless the onboarding card covers the window.
    if (!config.shown_mettype_tooltip)
        callAfterDelay (Times::modeHintDelay,
                        [] (MetronomePage& page)
                        {
                            // Everything is tested again when the delay ends, since the page may
                            // have been hidden, the onboarding opened or the hint shown in the
                            // meantime. An early return leaves the flag unset, so the hint gets
                            // another chance the next time the page shows.
                            auto& state = *AppState::getInstance();
                            auto* services = state.mainComponentServices;
                            if (!page.isShowing() || services == nullptr || services->isOnboardViewShowing() ||
                                state.config.shown_mettype_tooltip)
                                return;
                            services->showPopTip (
                                juce::translate ("Switch between the simple and advanced metronome with this button."),
                                Times::modeHintShown, page.metmodeButton.get(), Times::modeHintWidth);
                            state.config.shown_mettype_tooltip = true;
                        });

    animatedDisplay->showSwipeInfoLabel (Times::swipeHintShown);

    // The sound levels slide in from the right edge: the hint slides in and out again.
    callAfterDelay (Times::mixerHintDelay,
                    [] (MetronomePage& page)
                    {
                        auto& hint = *page.mixerHintImage;
                        hint.setVisible (true);
                        page.raise (hint);
                        // Start and end speeds of 1.0 give a constant slide, and `false` moves the
                        // real component instead of a snapshot of it.
                        animator().animateComponent (&hint, page.mixerHintShown, 1.0f, Times::fade, false, 1.0, 1.0);
                        // This delay counts from the start of the slide-in, so the time at rest is
                        // shorter by Times::fade. Going through callAfterDelay again guards the
                        // second step against a deleted page as well.
                        page.callAfterDelay (Times::mixerHintShown,
                                             [] (MetronomePage& p) {
                                                 animator().animateComponent (p.mixerHintImage.get(), p.mixerHintHidden,
                                                                              1.0f, Times::fade, false, 1.0, 1.0);
                                             });
                    });

    // The character shows itself once per page, unless the display shows it anyway.
    if (!tockwellIntroShown && config.show_tockwell_met)
    {
        animatedDisplay->showTockwellWithTimeout (Times::characterIntroShown);
        tockwellIntroShown = true;
    }
}

// Runs when the page shows and again when a suspension ends, so it has to tolerate being called
// while already active: registration is guarded by a flag, and starting a running timer merely
// restarts it.
void MetronomePage::activateStuff()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;

    // deactivateStuff() leaves the registration in place. A hidden page therefore still hears
    // changes, including the end of a suspension.
    if (!listenersAdded)
    {
        for (auto* b : { &state.suspendedBroadcaster, &state.metronomeBroadcaster, &state.tapTempoBroadcaster })
            b->addChangeListener (this);
        listenersAdded = true;
    }

    // Stays 0 when there is no meter table or the table lacks the default code. If the code is the
    // third entry, the index becomes 2.
    defaultMeterIndex = 0;
    if (const auto* info = state.meterSubdivInfo)
        if (const auto it = std::find (info->meterCodes.begin(), info->meterCodes.end(), defaultMeterCode);
            it != info->meterCodes.end())
            defaultMeterIndex = (int)std::distance (info->meterCodes.begin(), it);

    updateMisc();
    updateButtons (false);

    if (!config.use_basic_met)
        startTimer (presetInfoTimerId, Times::presetInfoDelay);
    if (!isQuickMetronome)
        startTimer (timeCounterTimerId, Times::timeCounterTick);

    // The beat timer is wanted for a running metronome and also for a timed event while the
    // metronome is stopped. In the second case beginBeatTimer() still declines on the compact
    // page.
    auto* bridge = state.actionBridge;
    if (state.metronome != nullptr && bridge != nullptr && bridge->isMetronomeEnabled())
        beginBeatTimer();
    tempoFlasher->updateFlashing();
    if (bridge != nullptr && bridge->timedEventStartTime > 0.0)
        beginBeatTimer();

    configureTunerBar();
}

// Copies the tuner settings into the display's bar on each activation, so changes made while the
// page was hidden are picked up.
void MetronomePage::configureTunerBar()
{
    auto& config = AppState::getInstance()->config;
    auto& bar = animatedDisplay->tunerBar;
    // Selects which skill setting applies: 0 takes the general one, 2 the voice one, and any other
    // value, such as 1 or 3, the string one.
    const int family = config.damp_mode;
    bar.setupCentThresholds (config, family);
    bar.skillMode = family == 0 ? config.skill_mode : family == 2 ? config.skill_mode_voice : config.skill_mode_string;
    bar.updateLegendView();
    bar.timbreLimit = config.timbre_limit;
    bar.showOnsetMarker = config.show_keyboard_onsets;
}

void MetronomePage::deactivateStuff()
{
    for (int id : { beatTimerId, tempoRepeatTimerId, tempoHoldTimerId, timeCounterTimerId })
        stopTimer (id);
    if (tempoFlasher != nullptr)
        tempoFlasher->setActive (false);
    if (auto* bridge = AppState::getInstance()->actionBridge)
        bridge->updateCountInView();
}

//==============================================================================
void MetronomePage::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A change message carries no data beyond its source, so the new values are read from the
    // application state.
    auto& state = *AppState::getInstance();

    if (source == &state.suspendedBroadcaster)
    {
        if (!state.suspended && isVisible())
            activateStuff();
        else
            deactivateStuff();
    }

    if (source != &state.tapTempoBroadcaster)
    {
        // The display's level still shows the other mode: the page changes shape.
        const bool modeChanged = animatedDisplay->advancedMode == state.config.use_basic_met;
        // The two flags have opposite senses, so equal values mean a mismatch: advancedMode true
        // with use_basic_met true is a display still in advanced mode after a switch to simple.
        // The comparison must come before updateMisc(), which brings the display into line, while
        // showModeInfo() must come after it, because updateMisc() sets the label's text.
        if (modeChanged)
            resized();
        metronomeStateChanged();
        updateMisc();
        updateButtons (false);
        if (modeChanged)
            showModeInfo();
        return;
    }

    showTapTempoResult();
}

void MetronomePage::showModeInfo()
{
    auto& label = *modeInfoLabel;
    // The alpha doubles as a busy flag. If the mode changes again while the label is up, only its
    // text changes and the fade-out already scheduled still applies; no second one is queued.
    if (label.getAlpha() > 0.0f)
        return;
    raise (label);
    label.setVisible (true);
    fadeTo (label, 1.0f, Times::fade);
    callAfterDelay (Times::modeInfoShown,
                    [] (MetronomePage& page) { fadeTo (*page.modeInfoLabel, 0.0f, Times::fade); });
}

// While running, only the timer needs restarting. When stopped, the last lit pads and the display
// must be cleared here.
void MetronomePage::metronomeStateChanged()
{
    auto& state = *AppState::getInstance();
    auto* bridge = state.actionBridge;
    if (bridge != nullptr && bridge->isMetronomeEnabled())
    {
        beginBeatTimer();
    }
    else
    {
        stopTimer (beatTimerId);
        animatedDisplay->setIdle (true);
        animatedDisplay->updateTimerDisplayFromState();
        for (auto* grid : { beatGrid, polyBeatGrid })
            for (int i = 0; i < grid->pads.size(); ++i)
                grid->setActive (false, i, false);
        updateBeatDisplayWithOffset (true, state.config.avsync_offset);
        if (bridge != nullptr)
            bridge->updateCountInView();
        // The full page keeps ticking while stopped; beginBeatTimer leaves the
        // compact page alone.
        if (isShowing())
            beginBeatTimer();
    }
    tempoFlasher->updateFlashing();
}

// Pulls the configuration into the widgets. It can be repeated freely, as it reads the current
// state each time and sets the display mode and label text without notifications.
void MetronomePage::updateMisc()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;

    presetsView->updateState();

    auto& display = *animatedDisplay;
    display.setPolyrhythmShown (config.polybeat_enabled);
    display.setAdvancedMode (!config.use_basic_met);
    // Simple and advanced mode each remember their own display mode, so switching between them
    // restores the one last used there.
    const int mode = config.use_basic_met ? config.met_display_mode : config.met_display_mode_adv;
    display.setDisplayMode ((MetronomeAnimatedDisplayMode)mode, juce::dontSendNotification);
    display.updateModeState();
    display.updateState();
    display.updateTimerDisplayFromState();

    const bool timeShown = !isQuickMetronome && config.show_time_streaks;
    timeCounterLabel->setVisible (timeShown);
    timeStreakImage->setVisible (timeShown);

    // NEEDS_TRANS only marks the literals for translation tools; the lookup happens in translate()
    // on whichever one was chosen.
    modeInfoLabel->setText (
        juce::translate (config.use_basic_met ? NEEDS_TRANS ("Simple Metronome") : NEEDS_TRANS ("Advanced Metronome")),
        juce::dontSendNotification);

    const bool linked = state.actionBridge != nullptr && state.actionBridge->isAbletonLinkEnabled();
    tempolabel->setColour (juce::Label::backgroundColourId,
                           juce::Colour (linked ? Palette::tempoLabelLinkBackground : Palette::tempoLabelBackground));

    // Placed after the display mode is set because beatTimerPeriod() reads it: a switch to or from
    // the empty display can change the tick rate.
    if (state.actionBridge != nullptr && state.actionBridge->isMetronomeEnabled())
        beginBeatTimer();

    // Both flags are false, so the value popup appears neither on drag nor on hover, and the hover
    // time has no effect.
    volumeSlider->setPopupDisplayEnabled (false, false, this, volumePopupHoverMs);

    if (!config.show_tockwell_met)
        hideTapTockwellImage (false);
}

//==============================================================================
void MetronomePage::beginBeatTimer()
{
    auto& state = *AppState::getInstance();
    const bool running = state.actionBridge != nullptr && state.actionBridge->isMetronomeEnabled();
    if (isQuickMetronome && !running)
        return;
    // Starting a timer that already runs gives it the new period, so callers also use this method
    // to re-evaluate the tick rate.
    startTimer (beatTimerId, beatTimerPeriod());
}

int MetronomePage::beatTimerPeriod() const
{
    // Stopped, nothing the tick drives moves between two slow ticks: no pad lights,
    // the display rests, and the practice timer counts whole seconds.
    const auto* bridge = AppState::getInstance()->actionBridge;
    if (bridge == nullptr || !bridge->isMetronomeEnabled())
        return Times::slowBeatTick;
    // With four beats per bar the tick is fast only if the display is visible and its mode is not
    // metDisplayNone. With one beat per bar it is fast whatever the display does.
    const bool oneBeat = AppState::getInstance()->config.currentBeatsPerBar == 1;
    const bool animated = animatedDisplay->isVisible() && animatedDisplay->displayMode != metDisplayNone;
    return oneBeat || animated ? Times::fastBeatTick : Times::slowBeatTick;
}

// JUCE's MultiTimer repeats until stopped, so one-shot timers are made by stopping them on their
// first tick. That happens before the switch, so a handler that starts its own timer again is not
// undone.
void MetronomePage::timerCallback (int timerId)
{
    // The repeating ones: the beat tick, the held button's repeat (which sets its
    // own period) and the time counter.
    if (timerId != beatTimerId && timerId != tempoRepeatTimerId && timerId != timeCounterTimerId)
        stopTimer (timerId);

    switch (timerId)
    {
    case beatTimerId:
        updateBeatDisplayWithOffset (false, AppState::getInstance()->config.avsync_offset);
        break;
    case presetInfoTimerId:
        // The mode is checked again because it may have changed since activateStuff() started this
        // timer.
        if (!AppState::getInstance()->config.use_basic_met)
            showPresetInfoLabel (0);
        break;
    case timeCounterTimerId:
        updateTimeCounter();
        break;
    case tapStatusTimerId:
        tapTempoLongPressLabel->setVisible (true);
        tapTempoStatusLabel->setVisible (false);
        break;
    case tapCircleTimerId:
        showTapTempoStatCircle (false);
        break;
    case presetLabelTimerId:
        // The strip's caption comes back in place of its usage hint.
        if (!AppState::getInstance()->config.use_basic_met)
        {
            fadeTo (*presetStaticLabel, 1.0f, Times::fade);
            fadeTo (*presetInfoStaticLabel, 0.0f, Times::fade);
        }
        break;
    case countInHintTimerId:
        fadeTo (*countInHintLabel, 0.0f, Times::countInHintFade);
        break;
    case tempoHoldTimerId:
        tempoHoldTest();
        break;
    case tempoRepeatTimerId:
        tempoRepeat();
        break;
    case tempoTouchTimerId:
    {
        // Held long enough: the wheel or the slider takes the touch.
        const int mode = AppState::getInstance()->config.tempo_popup_mode;
        // Other modes open no popup, yet the touch still counts as active below.
        if (mode == 1 || mode == 2)
        {
            showTempoPopup();
            tempoPopupShown = true;
        }
        if (!isQuickMetronome)
            showTempoChoiceView (true);
        tempoTouchActive = true;
        break;
    }
    case tempoChoiceTimerId:
        showTempoChoiceView (false);
        break;
    case tapOptionsTimerId:
        showTapTempoOptions();
        break;
    // Closes all the tempo views together and clears both touch flags, so the next touch starts
    // from a clean state.
    case tempoViewsTimerId:
        tempoWheel->setVisible (false);
        tempoSliderView->setVisible (false);
        tempoChoiceView->setVisible (false);
        tempoTouchActive = tempoPopupShown = false;
        break;
    default:
        break;
    }
}

//==============================================================================
void MetronomePage::updateTimeCounter()
{
    auto& state = *AppState::getInstance();
    auto* bridge = state.actionBridge;
    if (!state.config.show_time_streaks || bridge == nullptr)
        return;
    // Limits how often the text is rebuilt. The time stamp is stored only after the label was
    // written, so a tick that returns early does not hold back the next one.
    const double now = secondsClock();
    if (now - lastTimeCounterUpdate < Times::timeCounterMinInterval)
        return;
    if (bridge->sessionStartTime <= 0.0)
        return;

    // Goals are checked only when this point is reached: with the counter enabled, a session
    // started and the page showing.
    if (isShowing())
        bridge->checkUsageGoals();

    // Without a timed event the text is the day's total: host time 1000, resumed at 400, with 1200
    // seconds practised earlier gives 600 + 1200 = 1800 seconds.
    const auto duration = [] (double seconds) { return ActionBridge::durationToString (seconds, false, false); };
    juce::String text;
    if (bridge->timedEventStartTime > 0.0)
    {
        // Elapsed time stays 0 until the event has a host start time. Started at 100 with the host
        // now at 130 and a target of 300, the text shows 30 seconds elapsed and 270 left.
        const double elapsed =
            bridge->timedEventStartHostTime > 0.0 ? bridge->hostNow() - bridge->timedEventStartHostTime : 0.0;
        const double target = bridge->timedEventTargetSeconds;
        text = duration (elapsed);
        if (target > 0.0)
            text << " (-" << duration (target - elapsed) << ")";
    }
    else
    {
        // The day's practice: this session so far and what was practised before it.
        text = duration (bridge->hostNow() - bridge->sessionResumeHostTime + bridge->todayPracticeSeconds);
    }
    timeCounterLabel->setText (text, juce::dontSendNotification);
    lastTimeCounterUpdate = now;
}

//==============================================================================
bool MetronomePage::isTempoChoiceViewShowing() const
{
    // The null test lets this be asked before the view has been created.
    return tempoChoiceView != nullptr && tempoChoiceView->isVisible();
}

bool MetronomePage::isVolumeSliderHeld() const
{
    return volumeSlider != nullptr && volumeSlider->isMouseButtonDown();
}
