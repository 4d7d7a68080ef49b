/*
 * Keeps the display's parts in step with the chosen mode and the beat. updateModeState does the
 * full setup: it clears opacities and transforms left by the last mode, lays out the new one, and
 * switches panels and the tuner timer. updateState does the lighter work for a frame, moving what
 * the current mode shows, and hands over to updateIdleFrame while idle. The position methods write
 * alphas as well, so the order of assignments and calls decides the final opacity.
 */
#include "model/MetronomePreset.h"
#include "pages/metronome/MetronomeAnimatedDisplay.h"

void MetronomeAnimatedDisplay::updateModeState()
{
    const auto mode = displayMode;
    const bool characterMode = mode == metDisplayCharacter;
    paintFace (juce::Colour (idle ? Palette::faceCyan : Palette::faceGreen));
    pageDots.setSelectedPage ((unsigned int)mode);

    // A fade still under way would override the alphas set here.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&characterLit, false);
    characterLit.setVisible (true);
    // In character mode one of the lit and sleeping pictures is opaque, chosen by idle; in other
    // modes both are transparent. The dark one starts hidden and appears through
    // updateCharacterBlink.
    characterLit.setAlpha (characterMode && !idle ? 1.0f : 0.0f);
    characterDark.setAlpha (0.0f);
    characterAsleep.setAlpha (characterMode && idle ? 1.0f : 0.0f);

    // Starting from the defaults lets the cases below set just what their mode needs. It has to
    // come before the switch, or it would wipe their values.
    alphas = {};
    resetSmileyTransforms();
    for (auto* shoe : { &sneaker, &mirroredSneaker })
        if (mode != metDisplayShoeTap)
            shoe->setAlpha (0.0f);
    for (auto* hand : { &watchHand, &blueHand, &greenHand })
        if (mode != metDisplayHandClap)
            hand->setAlpha (0.0f);

    // An idle display is laid out as at the start of a beat, in the resting colour, whatever
    // beatPhase and beatColour last held.
    const float phase = idle ? 0.0f : beatPhase;
    const auto colour = idle ? juce::Colour (Palette::restingBlue) : beatColour;
    const bool gridsShown = mode == metDisplayNone && advancedMode;

    switch (mode)
    {
    case metDisplayCharacter:
        sleepingFace.setAlpha (0.0f);
        break;
    case metDisplayBox:
        alphas.box = 0.9f;
        alphas.smiley = 1.0f;
        break;
    case metDisplayWiper:
        alphas.wiper = 0.9f;
        updateWiperPositions (phase, colour);
        break;
    case metDisplaySmileWiper:
        alphas.leftPaddle = alphas.rightPaddle = 1.0f;
        // The position method has the last word on opacity: with wobble on, it replaces this 1.0
        // with a value that follows the phase.
        alphas.smiley = 1.0f;
        updateSmileWiperPositions (phase, colour);
        break;
    case metDisplaySmileBouncer:
        alphas.bouncerFrame = 1.0f;
        alphas.smiley = 1.0f;
        updateSmileBouncerPositions (phase, colour);
        break;
    case metDisplayPendulum:
        alphas.pendulum = 1.0f;
        updatePendulumPositions (phase, colour);
        break;
    case metDisplayWhip:
        alphas.whip = 1.0f;
        updateWhipPositions (phase, colour);
        break;
    case metDisplayShoeTap:
        updateShoePositions();
        alphas.wiper = 1.0f; // the wiper bar is the sneakers' floor
        break;
    case metDisplayHandClap:
        updateHandPositions();
        break;
    case metDisplayTimer:
    {
        const double limit = currentAutomationPreset().overallTimeLimit;
        // The chooser is updated just when the preset's limit differs from the one shown, so
        // repeated calls with the same limit leave it alone.
        if (timerPanel.duration != limit)
        {
            timerPanel.duration = limit;
            timerPanel.durationChooser.updateDuration (limit);
        }
        timerPanel.refresh();
        updateTimerPositions (juce::Colour (Palette::restingBlue));
        sleepingFace.setAlpha (0.0f);
        break;
    }
    default:
        break;
    }

    beatGrid1.setVisible (gridsShown);
    beatGrid2.setVisible (gridsShown && polyrhythmShown);
    timerPanel.setVisible (mode == metDisplayTimer);
    const bool tunerShown = mode == metDisplayTuner;
    tunerBar.setVisible (tunerShown);
    tunerLabel.setVisible (tunerShown);
    // The timer runs while the tuner is shown. Leaving the tuner has to pass through here, since
    // this is where it is stopped.
    if (tunerShown)
        startTimer (tunerTimerId, tunerPeriodMs);
    else
        stopTimer (tunerTimerId);

    updateTimerDisplayFromState();
    repaint();
}

//==============================================================================
void MetronomeAnimatedDisplay::updateState()
{
    if (idle)
    {
        updateIdleFrame();
        repaint();
        return;
    }

    sleepingFace.setAlpha (0.0f);
    switch (displayMode)
    {
    case metDisplayNone:
        if (advancedMode)
        {
            alphas.smiley = 0.0f;
        }
        else
        {
            alphas.smiley = 1.0f;
            updateSmileSwing();
        }
        break;
    case metDisplayCharacter:
        updateCharacterBlink();
        break;
    case metDisplayBox:
        updateBoxPositions (beatPhase, beatColour);
        break;
    case metDisplayWiper:
        updateWiperPositions (beatPhase, beatColour);
        break;
    case metDisplaySmileWiper:
        updateSmileWiperPositions (beatPhase, beatColour);
        break;
    case metDisplaySmileBouncer:
        updateSmileBouncerPositions (beatPhase, beatColour);
        break;
    case metDisplayPendulum:
        updatePendulumPositions (beatPhase, beatColour);
        break;
    case metDisplayWhip:
        updateWhipPositions (beatPhase, beatColour);
        break;
    case metDisplayShoeTap:
        updateShoePositions();
        break;
    case metDisplayHandClap:
        updateHandPositions();
        break;
    case metDisplayTimer:
        // The border blinks with the beat.
        updateTimerPositions (flashEnvelope (beatPhase, 1.0f) < 1.0f ? beatColour
                                                                     : juce::Colour (Palette::timerPurple));
        break;
    default:
        break;
    }
    // A running timer is updated in the other modes too. This follows the switch because
    // updateSmileWiperPositions sets alphas.timerBorder to zero.
    if (displayMode != metDisplayTimer && timerPanel.running)
        updateTimerPositions (beatColour);
    repaint();
}

void MetronomeAnimatedDisplay::updateIdleFrame()
{
    const auto resting = juce::Colour (Palette::restingBlue);
    alphas.whip = alphas.pendulum = alphas.box = alphas.wiper = 0.0f;

    switch (displayMode)
    {
    case metDisplayNone:
        if (advancedMode)
            sleepingFace.setAlpha (0.0f);
        else
            sleepingFace.setTransform ({});
        break;
    case metDisplayTuner:
        sleepingFace.setAlpha (0.0f);
        break;
    case metDisplayCharacter:
        characterAsleep.setAlpha (1.0f);
        characterLit.setAlpha (0.0f);
        characterDark.setAlpha (0.0f);
        sleepingFace.setAlpha (0.0f);
        break;
    case metDisplaySmileWiper:
    {
        updateSmileWiperPositions (0.0f, resting);
        // The call above lays out the paddles but also moves the awake face, so that transform is
        // undone here. setTransform replaces the old transform and getBounds ignores it, so
        // repeated idle frames do not shrink the sleeping face further.
        smiley.setTransform ({});
        const auto centre = sleepingFace.getBounds().getCentre().toFloat();
        sleepingFace.setTransform (juce::AffineTransform::scale (0.85f, 0.85f, centre.x, centre.y));
        break;
    }
    case metDisplaySmileBouncer:
    {
        updateSmileBouncerPositions (0.0f, resting);
        // Shrunk into the lower left corner, where the bouncer starts.
        const auto centre = sleepingFace.getBounds().getCentre().toFloat();
        const float h = (float)area.getHeight();
        // Scaling about the centre leaves the centre in place, so the shift is simply target minus
        // centre. With h = 100 the face ends up 20 right of the area's left edge and 80 below its
        // top.
        const auto t =
            juce::AffineTransform::scale (0.85f, 0.85f, centre.x, centre.y)
                .translated ((float)area.getX() + 0.2f * h - centre.x, (float)area.getY() + 0.8f * h - centre.y);
        sleepingFace.setTransform (t);
        smiley.setTransform (t);
        break;
    }
    case metDisplayBox:
    case metDisplayWiper:
    case metDisplayPendulum:
    case metDisplayWhip:
    {
        // The mode's resting layout may move the sleeping face; it starts centred.
        sleepingFace.setTransform ({});
        if (displayMode == metDisplayBox)
            updateBoxPositions (0.0f, resting);
        else if (displayMode == metDisplayWiper)
            updateWiperPositions (0.0f, resting);
        else if (displayMode == metDisplayPendulum)
            updatePendulumPositions (0.0f, resting);
        else
            updateWhipPositions (0.0f, resting);
        break;
    }
    case metDisplayShoeTap:
        updateShoePositions();
        sleepingFace.setAlpha (0.0f);
        break;
    case metDisplayHandClap:
        updateHandPositions();
        sleepingFace.setAlpha (0.0f);
        break;
    case metDisplayTimer:
        if (!timerPanel.running)
            alphas.timerBorder = 0.0f;
        break;
    default:
        sleepingFace.setTransform ({});
        break;
    }

    // This must follow the switch, because the smile wiper and bouncer methods make the awake face
    // visible again.
    alphas.smiley = 0.0f;
    // The second test relies on the order of the mode enumerators: a mode placed between
    // metDisplayBox and metDisplayWhip gets the sleeping face too. This step only raises the
    // opacity; modes that hide the face do so in their own case.
    const bool faceShown = (displayMode == metDisplayNone && !advancedMode) ||
                           (displayMode >= metDisplayBox && displayMode <= metDisplayWhip);
    if (faceShown)
        sleepingFace.setAlpha (1.0f);
    if (timerPanel.running)
        updateTimerPositions (juce::Colour (Palette::timerPurple));
}

void MetronomeAnimatedDisplay::updateCharacterBlink()
{
    // The sleeping character never shows while playing.
    characterAsleep.setAlpha (0.0f);
    if (!characterFlash)
    {
        characterLit.setVisible (true);
        characterLit.setAlpha (1.0f);
        characterDark.setAlpha (0.0f);
        return;
    }
    // The character is lit for the first quarter of the beat and dark for the rest. At exactly
    // 0.25 neither branch runs and the last picture stays.
    if (beatPhase < 0.25f)
    {
        characterLit.setVisible (true);
        characterLit.setAlpha (1.0f);
        characterDark.setAlpha (0.0f);
    }
    else if (beatPhase > 0.25f)
    {
        characterDark.setAlpha (1.0f);
        characterLit.setAlpha (0.0f);
    }
}
