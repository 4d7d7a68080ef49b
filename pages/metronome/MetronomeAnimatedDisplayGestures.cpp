#include "engine/AudioTuner.h"
#include "model/TuningManager.h"
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
/** A note counts for the tuner bar while the detector's main track is this sure of it ... */
constexpr double minNoteValidity = 1.0;
constexpr double maxNoteSpread = 20.0;
/** ... and its start was steady: the stability track in use has this weight and
    a variance below the bound (a single-precision 0.44, as the tuner uses it). */
constexpr double minOnsetWeight = 2.0;
constexpr double maxOnsetVariance = (double)0.44f;

/** Semitones of the written key's offset for the movable-Do notations, whose
    syllables follow the key: the key's pitch class taken into -6..6. */
int movableDoTransposition (float keyNote)
{
    double t = std::fmod ((double)keyNote, 12.0);
    if (t > 6.0)
        t -= 12.0;
    else if (t < -6.0)
        t += 12.0;
    return (int)t;
}
} // namespace

juce::Point<int> MetronomeAnimatedDisplay::localPoint (const juce::MouseEvent& e) const
{
    return getLocalPoint (e.eventComponent, e.getPosition());
}

bool MetronomeAnimatedDisplay::cameFrom (const juce::MouseEvent& e, const juce::Component& c)
{
    return e.eventComponent == &c || c.isParentOf (e.eventComponent);
}

void MetronomeAnimatedDisplay::mouseDown (const juce::MouseEvent& e)
{
    handleTouchDown (e.source.getIndex(), e);
}

void MetronomeAnimatedDisplay::mouseDrag (const juce::MouseEvent& e)
{
    handleTouchDrag (e.source.getIndex(), e);
}

void MetronomeAnimatedDisplay::mouseUp (const juce::MouseEvent& e)
{
    handleTouchUp (e.source.getIndex(), e);
}

void MetronomeAnimatedDisplay::handleTouchDown (int touchIndex, const juce::MouseEvent&)
{
    dragging = swiped = longPressed = false;
    // Until the press is long, a finger moving over the pads may still become a swipe.
    for (auto* grid : { &beatGrid1, &beatGrid2 })
        grid->dragEnabled = false;
    touches.setBit (touchIndex);
    if (touches.countNumberOfSetBits() >= 2)
        multiTouch = true;
    startTimer (longPressTimerId, longPressMs);
}

void MetronomeAnimatedDisplay::handleTouchDrag (int, const juce::MouseEvent& e)
{
    const int travel = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    if (!longPressed && !dragging && std::abs (travel) >= swipeStartPixels)
    {
        // At the advanced level the pads take the area's gestures: only a finger in
        // the row of page dots swipes.
        if (!advancedMode || pageDots.getBounds().contains (localPoint (e)))
        {
            dragging = true;
            stopTimer (longPressTimerId);
            for (auto* grid : { &beatGrid1, &beatGrid2 })
                grid->gestureSuppressed = true;
        }
    }

    if (dragging && !swiped && std::abs (travel) >= swipeChangePixels)
    {
        const int last = numMetDisplayModes - 1;
        int next = displayMode;
        if (travel < 0)
            next = displayMode >= last ? (wrapPages ? 0 : last) : displayMode + 1;
        else
            next = displayMode <= 0 ? (wrapPages ? last : 0) : displayMode - 1;
        if (next != displayMode)
        {
            setDisplayMode ((MetronomeAnimatedDisplayMode)next, juce::sendNotificationSync);
            pageDots.setSelectedPage ((unsigned int)next);
        }
        swiped = true;
    }
}

void MetronomeAnimatedDisplay::handleTouchUp (int touchIndex, const juce::MouseEvent& e)
{
    for (auto* grid : { &beatGrid1, &beatGrid2 })
        grid->dragEnabled = true;
    touches.clearBit (touchIndex);
    stopTimer (longPressTimerId);
    if (!touches.isZero())
        return; // the last finger up ends the gesture

    // Cleared on every gesture's end, also one the pads or the timer panel took, so
    // that a later single tap is not taken for a two-finger one.
    const bool severalFingers = multiTouch;
    multiTouch = false;
    if (cameFrom (e, timerPanel) || cameFrom (e, beatGrid1) || cameFrom (e, beatGrid2))
        return;
    if (dragging || longPressed)
        return;
    if (severalFingers || e.mods.isRightButtonDown())
        twoFingerTappedHandler();
    else
        tappedHandler();
}

void MetronomeAnimatedDisplay::tappedHandler()
{
    switch (displayMode)
    {
    case metDisplayNone:
        if (!advancedMode)
        {
            // (plain) -> (features follow the pulse) -> (and swing) -> (plain); the next tick redraws.
            auto& showSmile = AppState::getInstance()->config.met_animate_show_smile;
            if (!showSmile)
            {
                showSmile = true;
                smileSwing = false;
            }
            else if (!smileSwing)
            {
                smileSwing = true;
            }
            else
            {
                showSmile = false;
                smileSwing = false;
            }
        }
        return;
    case metDisplayCharacter:
        characterFlash = !characterFlash;
        break;
    case metDisplayBox:
        // (green, shrink) -> (green, fixed) -> (blue, shrink) -> (green, shrink)
        if (boxGreenFlash && boxShrink)
        {
            boxShrink = false;
        }
        else if (boxGreenFlash)
        {
            boxGreenFlash = false;
            boxShrink = true;
        }
        else
        {
            boxGreenFlash = boxShrink = true;
        }
        break;
    case metDisplayWiper:
        wiperOneWay = !wiperOneWay;
        break;
    case metDisplaySmileWiper:
        smileWobble = !smileWobble;
        break;
    case metDisplaySmileBouncer:
        boxGreenFlash = !boxGreenFlash;
        break;
    case metDisplayPendulum:
        subdivisionPulse = !subdivisionPulse;
        break;
    case metDisplayWhip:
        whipVertical = !whipVertical;
        break;
    case metDisplayShoeTap:
        if (!shoePair)
        {
            // (plain, toe) -> (mirrored, toe) -> (plain, heel) -> (mirrored, heel) -> (plain, toe)
            const bool heelBefore = shoeHeelTap;
            if (shoeMirrored)
                shoeHeelTap = !shoeHeelTap;
            shoeMirrored = !shoeMirrored;
            if (shoeHeelTap != heelBefore)
                updateShoeSizes();
        }
        updateModeState();
        return;
    case metDisplayHandClap:
        handsMirrored = !handsMirrored;
        updateHandPositions();
        return;
    case metDisplayTimer:
        timerFlash = !timerFlash;
        break;
    default:
        return;
    }
    // The option shows at once, also while the metronome is stopped.
    updateState();
}

void MetronomeAnimatedDisplay::twoFingerTappedHandler()
{
    if (displayMode != metDisplayShoeTap)
        return;
    shoePair = !shoePair;
    updateShoeSizes();
    updateModeState();
}

//==============================================================================
void MetronomeAnimatedDisplay::timerCallback (int timerId)
{
    if (timerId == longPressTimerId)
    {
        longPressed = true;
        // A finger resting on a pad may now slide from pad to pad.
        for (auto* grid : { &beatGrid1, &beatGrid2 })
            grid->dragEnabled = true;
        stopTimer (longPressTimerId);
    }
    else if (timerId == tunerTimerId)
    {
        updateTunerFeed();
    }
}

void MetronomeAnimatedDisplay::updateTunerFeed()
{
    auto& state = *AppState::getInstance();
    const auto* tuner = state.audioTuner;
    if (tuner == nullptr)
        return;
    const auto& config = state.config;

    // One snapshot of the detector's published values (read without a lock).
    const double pitch = tuner->currentPitch, slowPitch = tuner->slowPitch, onsetPitch = tuner->onsetPitch;
    const double validity = tuner->pitchValidity, spread = tuner->pitchSpread;
    const bool noteActive = tuner->noteActive;
    const auto& stability = tuner->responseMode == 0 ? tuner->slowTrack : tuner->normalTrack;
    const double onsetWeight = stability.weight, onsetVariance = stability.variance;
    const double heldSamples = (double)tuner->heldSamples.get(), sampleRate = tuner->sampleRate;
    const float timbre = tuner->timbre;

    tunerBar.showLabels = config.show_notename_display;

    const int notation = config.notation_type;
    const int transposition =
        notation == kNotationMoveableDo || notation == kNotationMoveableDoAsc || notation == kNotationMoveableDoDesc
            ? movableDoTransposition (config.key_note)
            : config.transpose_note;

    const auto* tuning = config.use_custom_temperament ? state.tuningManager : nullptr;
    auto nearestOf = [tuning, &config] (double p)
    {
        const auto nearest = (float)juce::roundToInt (p);
        return (double)(tuning != nullptr ? tuning->applyTemperament (nearest, config.key_note) : nearest);
    };
    const double nearest = nearestOf (pitch), slowNearest = nearestOf (slowPitch);

    const bool reading = validity > minNoteValidity && spread < maxNoteSpread && noteActive;
    const bool onsetSteady = onsetWeight > minOnsetWeight && onsetVariance < maxOnsetVariance;
    if (reading && onsetSteady && config.show_keyboard_tuner)
    {
        const double cents = config.use_slow_response ? 100.0 * (slowPitch - slowNearest) : 100.0 * (pitch - nearest);
        const float holdSeconds =
            config.getTunerThresholds (config.damp_mode, config.getSkillLevel (config.damp_mode)).holdSeconds;
        const double held = sampleRate > 0.0 && holdSeconds > 0.0 ? heldSamples / sampleRate / holdSeconds : 0.0;

        tunerBar.setNote (juce::roundToInt (nearest) - transposition);
        tunerBar.stabilityRatio = (float)juce::jlimit (0.0, 1.0, held);
        tunerBar.setOffsetCents ((float)cents);
        // The onset is measured against the same sounding note as the offset.
        tunerBar.setOnsetOffsetCents ((float)(100.0 * (onsetPitch - nearest)), timbre);
    }
    if (!noteActive && tunerBar.idle)
        tunerBar.setIdle (false); // the bar never takes its idle look here
}
