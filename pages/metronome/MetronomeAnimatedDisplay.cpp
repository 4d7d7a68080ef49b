/*
 * Builds the parts of the animated beat display and turns the tempo, pulse count and beat phase it
 * is fed into a travel direction, a flash colour and a redraw. The setters do nothing when their
 * value is unchanged, so they can be called on each tick; otherwise they store the value, refresh
 * what depends on it and redraw where needed. setSubdivisions() and setTempo() belong before
 * setBeatPhase(), which reads the flash window and bounce cycle they compute. The rest fills the
 * practice timer panel from the preset or the running event, and fades the hint and the character
 * in.
 */
#include "pages/metronome/MetronomeAnimatedDisplay.h"

#include "controller/ActionBridge.h"
#include "model/MeterSubdivInfo.h"
#include "model/MetronomePreset.h"
#include "state/AppState.h"
#include "state/SettingSpec.h"

#include <algorithm>
#include <cstring>
#include <variant>

namespace
{
/** The factory value of an int option of the settings table. */
int factoryOption (const char* key)
{
    // An entry counts only if its key matches and its factory value holds an int; a matching key
    // of another type is passed over.
    for (const auto& spec : MVConfig::getOptionTable())
        if (std::strcmp (spec.key, key) == 0)
            if (const auto* value = std::get_if<int> (&spec.factory))
                return *value;
    // An unknown key gives 0, which as a display mode is still a valid index.
    return 0;
}

void makePicture (juce::ImageComponent& picture)
{
    // Pictures never take a touch: the display beneath them sees every gesture.
    picture.setInterceptsMouseClicks (false, false);
    // Pictures are added as visible but fully transparent, so opacity rather than visibility
    // decides whether they are seen.
    picture.setAlpha (0.0f);
}
} // namespace

// Children are added from back to front, because JUCE paints later siblings over earlier ones. The
// call to updateModeState() comes last, when all the parts it adjusts have been set up.
MetronomeAnimatedDisplay::MetronomeAnimatedDisplay()
{
    auto addShape = [this]
    {
        auto* shape = new juce::DrawablePath(); // owned by the composite
        smiley.addAndMakeVisible (shape);
        return shape;
    };
    // The disc goes in first so that the mouth and eyes lie above it.
    faceDisc = addShape();
    mouthCurve = addShape();
    openMouth = addShape();
    eyes = addShape();

    faceDisc->setStrokeType (juce::PathStrokeType (1.0f));
    paintFace (juce::Colour (Palette::faceCyan));
    mouthCurve->setFill (juce::Colours::transparentBlack);
    mouthCurve->setStrokeFill (juce::Colours::black);
    // With no visible fill or stroke the open mouth starts unseen, and the face begins with the
    // line mouth alone.
    openMouth->setFill (juce::Colours::transparentBlack);
    openMouth->setStrokeFill (juce::Colours::transparentBlack);
    openMouth->setStrokeType (juce::PathStrokeType (0.0f));
    eyes->setFill (juce::Colours::transparentBlack);
    eyes->setStrokeFill (juce::Colours::black);

    pageDots.numPages = numMetDisplayModes;
    pageDots.updateState();
    // The page index is used directly as the mode, so the dots must keep the order of the mode
    // enum. The synchronous notification lets onModeChange hear of a click.
    pageDots.onPageSelected = [this] (int page)
    { setDisplayMode ((MetronomeAnimatedDisplayMode)page, juce::sendNotificationSync); };
    addAndMakeVisible (pageDots);

    infoLabel.setComponentID ("modeInfoLabel");
    infoLabel.setText (TRANS ("Swipe for different beat displays"), juce::dontSendNotification);
    infoLabel.setFont (juce::Font (Layout::infoFontHeight).withTypefaceStyle ("Regular"));
    infoLabel.setJustificationType (juce::Justification::centred);
    infoLabel.setEditable (false);
    infoLabel.setColour (juce::Label::textColourId, juce::Colour (Palette::infoText));
    infoLabel.setColour (juce::Label::backgroundColourId, juce::Colour (Palette::infoBackground));
    infoLabel.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    infoLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    // Lets a long translation be squeezed to 30 percent of its width before it is cut short.
    infoLabel.setMinimumHorizontalScale (0.3f);
    // The hint lies over the page dots; they must stay usable while it shows.
    infoLabel.setInterceptsMouseClicks (false, false);
    infoLabel.setAlpha (0.0f);
    addAndMakeVisible (infoLabel);

    for (auto* grid : { &beatGrid1, &beatGrid2 })
    {
        // A tap reaches the grid's owner only at release, so a swipe can still become a mode change.
        grid->pressOnDown = false;
        // Passing true also delivers events from the grid's nested children. They arrive relative
        // to the component that was hit, not to this display.
        grid->addMouseListener (this, true);
    }
    addAndMakeVisible (beatGrid1);
    addChildComponent (beatGrid2);

    for (auto* picture : { &blueHand, &greenHand, &watchHand, &sneaker, &mirroredSneaker })
    {
        makePicture (*picture);
        addAndMakeVisible (picture);
    }

    timerPanel.addMouseListener (this, true);
    // Each panel callback first applies the action and then reloads the panel from the state, so
    // the panel shows what took effect rather than what was pressed.
    timerPanel.onStart = [this] (bool withMetronome)
    {
        TimerDisplayView::startTimedPractice (withMetronome);
        updateTimerDisplayFromState();
    };
    timerPanel.onCancel = [this] (bool stopMetronome)
    {
        TimerDisplayView::cancelTimedPractice (stopMetronome);
        updateTimerDisplayFromState();
    };
    timerPanel.onDurationChanged = [this] (double seconds)
    {
        TimerDisplayView::storeDuration (seconds);
        updateTimerDisplayFromState();
    };
    addChildComponent (timerPanel);

    tunerBar.styleOption = 2.0f;
    tunerBar.showOnsetMarker = false;
    tunerBar.wideIndicatorBeyondRange = true;
    tunerBar.showLabels = true;
    tunerBar.setIdle (false);
    tunerBar.addMouseListener (this, true);
    addChildComponent (tunerBar);

    tunerLabel.setJustificationType (juce::Justification::centred);
    // It lies over the tuner bar, which must still hear its presses.
    tunerLabel.setInterceptsMouseClicks (false, false);
    addChildComponent (tunerLabel);

    // This second group is added after the grids, timer and tuner so that the faces and characters
    // lie in front of them.
    for (auto* picture : { &sleepingFace, &characterLit, &characterDark, &characterAsleep })
    {
        makePicture (*picture);
        addAndMakeVisible (picture);
    }

    for (auto* paddle : { &leftPaddle, &rightPaddle })
        paddle->setStrokeType (juce::PathStrokeType (1.0f));
    bouncerFrame.setFill (juce::Colours::transparentBlack);

    updateModeState();
}

// The animator belongs to the Desktop and outlives this display, so running fades are dropped
// before the faded members are destroyed. Passing false leaves each component as it is instead of
// jumping to its end state.
MetronomeAnimatedDisplay::~MetronomeAnimatedDisplay()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    for (auto* c : { static_cast<juce::Component*> (&infoLabel), static_cast<juce::Component*> (&characterLit) })
        animator.cancelAnimation (c, false);
    for (auto* c : { static_cast<juce::Component*> (&beatGrid1), static_cast<juce::Component*> (&beatGrid2),
                     static_cast<juce::Component*> (&timerPanel), static_cast<juce::Component*> (&tunerBar) })
        c->removeMouseListener (this);
}

// Returns a reference into the live settings, not a copy. Ask for it anew each time, since a held
// reference would not follow a change of the active preset.
MetronomePreset& MetronomeAnimatedDisplay::currentAutomationPreset()
{
    return AppState::getInstance()->config.getActiveAutomatePreset();
}

//==============================================================================
MetronomeAnimatedDisplayMode MetronomeAnimatedDisplay::resolvedMode (int mode) const
{
    if (juce::isPositiveAndBelow (mode, (int)numMetDisplayModes))
        return (MetronomeAnimatedDisplayMode)mode;
    // The statics are looked up once, at the first out-of-range mode, and kept for the life of the
    // program.
    static const int simpleFactory = factoryOption ("met_display_mode");
    static const int advancedFactory = factoryOption ("met_display_mode_adv");
    return (MetronomeAnimatedDisplayMode)(advancedMode ? advancedFactory : simpleFactory);
}

// The comparison uses the resolved mode, so an out-of-range request can match the mode already
// shown. In that case the stored setting is left untouched too.
void MetronomeAnimatedDisplay::setDisplayMode (MetronomeAnimatedDisplayMode mode, juce::NotificationType notify)
{
    const auto shown = resolvedMode (mode);
    if (shown == displayMode)
        return;
    displayMode = shown;
    auto& config = AppState::getInstance()->config;
    (advancedMode ? config.met_display_mode_adv : config.met_display_mode) = shown;
    updateModeState();
    updateState();
    // The callback runs last, so the owner finds the setting stored and the display already
    // redrawn.
    if (notify != juce::dontSendNotification && onModeChange)
        onModeChange (shown);
}

void MetronomeAnimatedDisplay::setIdle (bool shouldBeIdle)
{
    if (shouldBeIdle == idle)
        return;
    idle = shouldBeIdle;
    // Each start or stop begins from the same state. With the phase at 0 the first tick cannot
    // look like a fall in phase, so no beat is counted for it.
    direction = true;
    beatPhase = 0.0f;
    bounceCount = 0;
    paintFace (juce::Colour (idle ? Palette::faceCyan : Palette::faceGreen));
    updateWatchPicture();
    if (timerPanel.idle != idle)
    {
        timerPanel.idle = idle;
        timerPanel.updateState();
    }
    updateState();
}

void MetronomeAnimatedDisplay::setAdvancedMode (bool advanced)
{
    if (advanced == advancedMode)
        return;
    // The flag must change before the refreshes, because resolvedMode() and setDisplayMode()
    // choose the level's setting by it.
    advancedMode = advanced;
    updateModeState();
    updateState();
}

void MetronomeAnimatedDisplay::setPolyrhythmShown (bool shown)
{
    if (shown == polyrhythmShown)
        return;
    polyrhythmShown = shown;
    // The size does not change here, so JUCE would not call resized() by itself. The flag is
    // raised before the explicit call below so that a layout is already marked as due.
    layoutPending = true;
    updateModeState();
    updateState();
    resized();
}

void MetronomeAnimatedDisplay::setSubdivisions (int n)
{
    if (n == subdivisions)
        return;
    subdivisions = n;
    // The flash must stay inside half a pulse at the new count too, not only after
    // the next tempo change.
    updateFlashLength();
    // The face depends on the pulse length, which the count changes as much as the tempo does: at
    // 120 BPM a beat lasts 0.5 s, so four pulses last 0.125 s each.
    updateTempoBasedStuff();
}

void MetronomeAnimatedDisplay::setTempo (double bpm)
{
    if (bpm == tempo)
        return;
    tempo = bpm;
    updateFlashLength();
    // One more beat per direction change for every 30 BPM, from 2 below 60 BPM to 12
    // from 330 BPM. Written with comparisons so that no tempo converts out of range.
    const double steps = bpm / 30.0;
    // At 100 BPM steps is 3.33, k is 3 and the bouncer turns every 4 beats. At 0 BPM k falls back
    // to 1, which gives 2 beats.
    const int k = steps >= 11.0 ? 11 : steps >= 2.0 ? (int)steps : 1;
    bounceCycle = k + 1;
    updateTempoBasedStuff();
}

// The formula reduces to tempo times 0.002 beats, which is 0.12 s at any positive tempo until the
// cap applies. At tempo 0 the window is empty and nothing flashes.
void MetronomeAnimatedDisplay::updateFlashLength()
{
    // 0.2 of a beat at 100 BPM, longer as the beats get shorter, but never more than
    // half a pulse. Before any pulse count is known there is no cap.
    auto length = (float)(((tempo - 100.0) * 0.01 + 1.0) * 0.2);
    // At 120 BPM with four pulses the uncapped 0.24 of a beat is cut to 0.125.
    if (subdivisions > 0)
        length = juce::jmin (length, 1.0f / (2.0f * (float)subdivisions));
    flashLength = length;
}

void MetronomeAnimatedDisplay::setBeatPhase (float phase)
{
    // A beat start shows only as a fall in phase of more than half a beat. From 0.95 to 0.02
    // counts as a new beat; a small step back from 0.50 to 0.45 does not.
    if (beatPhase - phase > 0.5f)
    {
        // A new beat.
        if (!(displayMode == metDisplayWiper && wiperOneWay))
        {
            if (displayMode == metDisplaySmileBouncer && bounceCycle >= 2)
            {
                // The test is >= because a tempo change can shorten the cycle in mid-count: with 6
                // beats counted and a new cycle of 3, the next beat turns at once.
                if (++bounceCount >= bounceCycle)
                {
                    bounceCount = 0;
                    direction = !direction;
                }
            }
            else
            {
                direction = !direction;
            }
        }
    }
    // This test must follow the beat check but cannot hide a beat, since an unchanged phase has
    // not fallen.
    if (phase == beatPhase)
        return;
    beatPhase = phase;
    // With a flash length of 0.2, phases from 0 up to but not including 0.2 are green. The box
    // mode flashes only when both of its options are on.
    const bool flashing = flashLength > phase && (displayMode != metDisplayBox || (boxGreenFlash && boxShrink));
    beatColour = juce::Colour (flashing ? Palette::flashGreen : Palette::restingBlue);
    updateState();
}

//==============================================================================
void MetronomeAnimatedDisplay::updateTimerDisplayFromState()
{
    auto& state = *AppState::getInstance();
    const auto& preset = currentAutomationPreset();
    const auto* bridge = state.actionBridge;
    const bool eventRuns = bridge != nullptr && bridge->timedEventStartTime > 0.0;

    double duration = 0.0;
    // The first source that applies wins: the target of a running timed event, then the preset's
    // time limit, then its bar limit. If none applies the duration stays 0.
    if (eventRuns)
    {
        duration = bridge->timedEventTargetSeconds;
    }
    else if (preset.useOverallTimeLimit)
    {
        duration = preset.overallTimeLimit;
    }
    else if (preset.overallBarLimit > 0)
    {
        // The display's tempo stays 0 until the owner feeds a running metronome; the
        // stored tempo stands in for it so that a stopped display gets a finite length.
        const double bpm = tempo > 0.0 ? tempo : state.config.tempo;
        double unit = preset.tempoMap.empty() ? 0.0 : preset.tempoMap.front().beat_unit;
        if (unit == 0.0)
        {
            // One branch is a temporary, so the conditional yields a copy, and the reference keeps
            // that copy alive to the end of this block.
            const auto& meter = preset.meterMap.empty() ? MetronomeMeterMapInfo() : preset.meterMap.front();
            // Meter code 0 has no family to look up, so the note base decides: 8 is eighth, 16 is
            // sixteenth and anything else is quarter.
            const auto family = meter.meter == 0 ? (meter.notebase == 8    ? MeterSubdivInfo::NoteFamily::eighth
                                                    : meter.notebase == 16 ? MeterSubdivInfo::NoteFamily::sixteenth
                                                                           : MeterSubdivInfo::NoteFamily::quarter)
                                                 : MeterSubdivInfo::familyForMeterCode (meter.meter);
            unit = family == MeterSubdivInfo::NoteFamily::eighth      ? 3.0
                   : family == MeterSubdivInfo::NoteFamily::sixteenth ? 2.0
                                                                      : 1.0;
        }
        // Sixteen bars of 4 beats with unit 1 at 120 BPM give 64 x 60 / 120 = 32 s; a unit of 3
        // would give a third of that. Without a positive tempo the duration stays 0 and no
        // division takes place.
        if (bpm > 0.0 && unit > 0.0)
            duration = preset.overallBarLimit * preset.getBeatsPerBarAtBeat (0) * 60.0 / (unit * bpm);
    }

    // The chooser is touched only on a real change, so repeated refreshes do not keep resetting
    // it.
    if (timerPanel.duration != duration)
    {
        timerPanel.duration = duration;
        timerPanel.durationChooser.updateDuration (duration);
    }

    const bool running = preset.overrideDuration || eventRuns;
    if (running != timerPanel.running)
    {
        timerPanel.running = running;
        // While a timed practice is under way the owner feeds the panel's time fields.
        timerPanel.active = running;
        timerPanel.updateState();
    }
    // Set on each call, not just when running changes, because the opacity also depends on the
    // current mode.
    alphas.timerBorder = running ? (displayMode == metDisplayTimer ? 1.0f : 0.8f) : 0.0f;
}

//==============================================================================
void MetronomeAnimatedDisplay::fadeInFor (juce::Component& c, int milliseconds, int fadeOutTimerId)
{
    c.toFront (false);
    c.setVisible (true);
    fadeTo (c, 1.0f);
    // The countdown starts together with the fade-in, so a request for 2000 ms gives about 300 ms
    // of fading in and 1700 ms at full strength. Starting a timer that already runs restarts it.
    startTimer (fadeOutTimerId, milliseconds);
}

// The target bounds are the current ones, so only the opacity moves. No proxy is used: the
// component's own alpha changes during the fade, which the getAlpha() checks below rely on.
void MetronomeAnimatedDisplay::fadeTo (juce::Component& c, float alpha)
{
    juce::Desktop::getInstance().getAnimator().animateComponent (&c, c.getBounds(), alpha, fadeMs, false, 1.0, 1.0);
}

void MetronomeAnimatedDisplay::showSwipeInfoLabel (int milliseconds)
{
    // An alpha above 0 also covers a fade in progress, so a request made during the fade-out is
    // dropped rather than prolonging the hint.
    if (infoLabel.getAlpha() > 0.0f)
        return;
    fadeInFor (infoLabel, milliseconds, infoFadeOutTimerId);
}

void MetronomeAnimatedDisplay::showTockwellWithTimeout (int milliseconds)
{
    if (displayMode == metDisplayCharacter || characterLit.getAlpha() > 0.0f)
        return;
    fadeInFor (characterLit, milliseconds, characterFadeOutTimerId);
}

//==============================================================================
void MetronomeAnimatedDisplay::choiceButtonSelected (KavoChoiceButton*, int, int id)
{
    // Takes the same route as a page dot, so onModeChange is told of this choice too.
    setDisplayMode ((MetronomeAnimatedDisplayMode)id, juce::sendNotificationSync);
}
