// The sound page's note inputs: the piano keyboard and the two keyboard states it
// keeps in step, the string pads, the wheel's octave and the octave buttons, the
// note buttons, the listen intervals, the note-name tap and the range of a newly
// loaded instrument. Every note goes through the controller's voice slots.
#include "controller/ActionBridge.h"
#include "engine/PatchConfig.h"
#include "engine/SynthEngine.h"
#include "model/TuningManager.h"
#include "pages/tonegen/ToneGenPage.h"
#include "state/AppState.h"

#include <cmath>
#include <utility>

static_assert (std::tuple_size_v<decltype (ToneGenPage::padPressTimes)> == ActionBridge::numVoiceSlots);

namespace
{
constexpr int allSlots = ActionBridge::numVoiceSlots;
constexpr int keyboardHolder = 1; // the holder of the notes the piano keyboard's keys hold
constexpr int lowestOctave = 0, highestOctave = 8;
constexpr int notesPerOctave = 12;

AppState& appState()
{
    return *AppState::getInstance();
}

ActionBridge* controller()
{
    return AppState::getInstance()->actionBridge;
}

/** The current instrument's playable range in sounding pitch; all of MIDI's notes
    without one. */
std::pair<float, float> instrumentRange()
{
    if (const auto* patch = appState().currentPatch)
        return { patch->min_pitch, patch->max_pitch };
    return { 0.0f, 127.0f };
}

/** The lowest octave of written notes an instrument plays in, and the highest. */
std::pair<int, int> writtenOctaveRange (const ActionBridge& bridge, const KavoAudio::PatchConfig& patch)
{
    const float lo = bridge.reverseTranspose (patch.min_pitch);
    const float hi = bridge.reverseTranspose (patch.max_pitch);
    return { (int)(lo / 12.0f) - 1, (int)(hi / 12.0f) - 1 };
}
} // namespace

//==============================================================================
// The piano keyboard. The page's own keyboard state holds the keys the user
// plays; the controller's holds every sounding tone-generator note in sounding
// pitch, which the page shows on its keyboard at written pitch. While the page
// itself changes its state (mirroringKeyboard) neither callback acts, or a
// mirrored key would play a second note.

void ToneGenPage::handleNoteOn (juce::MidiKeyboardState* source, int, int note, float velocity)
{
    if (mirroringKeyboard)
        return;
    if (source == &keyboardState)
        playKey (note);
    else if (source != nullptr && source == controllerKeyboard)
        mirrorControllerNote (true, note, velocity);
}

void ToneGenPage::handleNoteOff (juce::MidiKeyboardState* source, int, int note, float velocity)
{
    if (mirroringKeyboard)
        return;
    if (source == &keyboardState)
        releaseKey (note, velocity);
    else if (source != nullptr && source == controllerKeyboard)
        mirrorControllerNote (false, note, velocity);
}

void ToneGenPage::playKey (int note)
{
    auto* bridge = controller();
    if (bridge == nullptr)
        return;

    int held = 0;
    for (const auto& v : bridge->voiceSlots)
        held += v.active && v.holder >= 0 ? 1 : 0;
    // With Chord Hold a new chord replaces the one the sustain keeps sounding.
    if (bridge->isSustained() && held == 0 && appState().config.piano_sustain_mode == 0)
        bridge->stopAllNotes();

    setToneOctaveFromNote ((float)note);
    {
        // The key's own velocity is not used: the keyboard always plays at full strength.
        const juce::ScopedLock voices (bridge->voiceLock);
        const int slot = bridge->playNoteWithVelocity ((float)note, 1.0f, -1, false, allSlots, false);
        if (juce::isPositiveAndBelow (slot, allSlots))
            bridge->voiceSlots[(size_t)slot].holder = keyboardHolder;
    }
    refreshExercisePanel();
}

void ToneGenPage::releaseKey (int note, float velocity)
{
    auto* bridge = controller();
    if (bridge == nullptr)
        return;

    if (bridge->isSustained())
    {
        // The sustain keeps the note: nothing holds it any more, and its key stays
        // drawn down until the sustain lets it go.
        bool kept = false;
        {
            const juce::ScopedLock voices (bridge->voiceLock);
            for (auto& v : bridge->voiceSlots)
                if (v.active && v.requestedNote == note)
                {
                    v.holder = -1;
                    kept = true;
                }
        }
        if (kept)
        {
            const juce::ScopedValueSetter<bool> mirroring (mirroringKeyboard, true);
            keyboardState.noteOn (1, note, velocity);
        }
        return;
    }

    for (int s = 0; s < allSlots; ++s)
        if (bridge->voiceSlots[(size_t)s].active && bridge->voiceSlots[(size_t)s].requestedNote == note)
            bridge->stopNote (s, false);
}

void ToneGenPage::mirrorControllerNote (bool on, int soundingNote, float velocity)
{
    auto* bridge = controller();
    const int written = bridge != nullptr ? (int)bridge->reverseTranspose ((float)soundingNote) : soundingNote;
    {
        const juce::ScopedValueSetter<bool> mirroring (mirroringKeyboard, true);
        // A transposition can take a sounding note past the keyboard's ends.
        if (juce::isPositiveAndBelow (written, 128))
        {
            if (on)
                keyboardState.noteOn (1, written, velocity);
            else
                keyboardState.noteOff (1, written, velocity);
        }
        if (!on && bridge != nullptr && sustainButton.getToggleState() != bridge->isSustained())
            updateButtons();
    }
    // The wheel's sector highlights follow every sounding note.
    toneWheel.repaint();
}

void ToneGenPage::setToneOctaveFromNote (float writtenNote)
{
    auto& config = appState().config;
    const float key = std::fmod (config.key_note, 12.0f);
    const auto* bridge = controller();
    const float offset = bridge != nullptr ? bridge->getTransposeOffset() : 0.0f;
    config.tone_octave = (int)((writtenNote - (key - offset)) / 12.0f) - 1;
}

void ToneGenPage::refreshExercisePanel()
{
    if (isExercisePanelShown())
        autoExerciseView->updateState();
}

//==============================================================================
// The string pads. A pad is silent, sounding and held by a touch, or sounding
// and latched (held by nothing, struck again every padLatchSeconds). Each slot a
// pad sounds carries the pad's index as its item and the touch as its holder.

int ToneGenPage::touchIdOf (const KeyStringGrid* grid, const juce::MouseEvent* event)
{
    if (event == nullptr)
        return -1;
    if (grid != nullptr && grid->reportingTouch >= 0)
        return grid->reportingTouch;
    return event->source.getIndex();
}

float ToneGenPage::getNoteFromGridIndex (int pad)
{
    const auto& config = appState().config;
    if (const auto* tunings = appState().tuningManager)
        if (const auto* tuning =
                tunings->getStringTuning (config.selected_tuning_group, config.selected_tuning_group_item);
            tuning != nullptr && juce::isPositiveAndBelow (pad, (int)tuning->notes.size()))
            return tuning->notes[(size_t)pad];
    return 60.0f + (float)pad;
}

bool ToneGenPage::startPadNote (int pad, int touch, bool pressed)
{
    auto* bridge = controller();
    if (bridge == nullptr)
        return false;
    const float note = getNoteFromGridIndex (pad);
    setToneOctaveFromNote (note);
    const double now = noteClock();
    {
        const juce::ScopedLock voices (bridge->voiceLock);
        const int slot = bridge->playNoteWithVelocity (note, 1.0f, -1, false, allSlots, false);
        if (!juce::isPositiveAndBelow (slot, allSlots))
            return false;
        auto& v = bridge->voiceSlots[(size_t)slot];
        v.item = pad;
        v.holder = touch;
        padPressTimes[(size_t)slot] = now;
    }
    keyStringGrid.setSelected (true, pad);
    if (pressed)
        lastPadPressTime = now;
    return true;
}

void ToneGenPage::itemPressed (KeyStringGrid* grid, int pad, const juce::MouseEvent* event)
{
    auto* bridge = controller();
    if (bridge == nullptr)
        return;
    const int touch = touchIdOf (grid, event);
    // The first finger down clears every other pad; later ones add to the chord.
    const bool firstTouch = padTouches.isEmpty() && touch >= 0;

    bool padWasSounding = false;
    for (int s = 0; s < allSlots; ++s)
    {
        const auto& v = bridge->voiceSlots[(size_t)s];
        if (!v.active || (v.item != pad && !firstTouch))
            continue;
        // A finger on a sounding pad silences it; the re-press (no touch) strikes it again.
        if (v.item == pad && touch >= 0)
        {
            lastPadPressTime = 0.0;
            padWasSounding = true;
        }
        if (touch >= 0)
            latchedPads.removeValue (pad);
        keyStringGrid.setSelected (false, v.item);
        bridge->stopNote (s, false);
    }
    if (firstTouch)
        latchedPads.clear();

    if (!padWasSounding && !startPadNote (pad, touch, true))
        return; // no note: the touch is not recorded
    if (touch >= 0)
        padTouches.add (touch);
}

void ToneGenPage::itemMoved (KeyStringGrid* grid, int fromPad, int toPad, const juce::MouseEvent* event)
{
    auto* bridge = controller();
    if (bridge == nullptr)
        return;
    const int touch = touchIdOf (grid, event);

    bool targetWasSounding = false;
    for (int s = 0; s < allSlots; ++s)
    {
        const auto& v = bridge->voiceSlots[(size_t)s];
        if (v.active && v.holder == touch)
        {
            if (v.item >= 0)
                keyStringGrid.setSelected (false, v.item);
            bridge->stopNote (s, false);
            latchedPads.removeValue (fromPad);
        }
        // Sliding onto a sounding pad silences it and starts nothing.
        if (v.active && v.item == toPad)
        {
            keyStringGrid.setSelected (false, toPad);
            bridge->stopNote (s, false);
            latchedPads.removeValue (toPad);
            targetWasSounding = true;
        }
    }
    if (!targetWasSounding)
        startPadNote (toPad, touch, false);
}

void ToneGenPage::itemReleased (KeyStringGrid* grid, int pad, const juce::MouseEvent* event)
{
    auto* bridge = controller();
    if (bridge == nullptr)
        return;
    const int touch = touchIdOf (grid, event);

    bool latched = false;
    for (int s = 0; s < allSlots; ++s)
    {
        auto& v = bridge->voiceSlots[(size_t)s];
        if (!v.active || v.holder != touch)
            continue;
        // A long hold leaves the pad sounding; a short one was a plain strike.
        if (noteClock() > padPressTimes[(size_t)s] + padLatchHoldSeconds)
        {
            latchedPads.add (pad);
            latched = true;
        }
        else
        {
            keyStringGrid.setSelected (false, pad);
            bridge->stopNote (s, false);
            lastPadPressTime = 0.0;
        }
        const juce::ScopedLock voices (bridge->voiceLock);
        v.holder = -1;
        break;
    }
    if (touch >= 0)
        padTouches.removeValue (touch);
    if (latched)
        startTimer (padRepressTimerId, juce::roundToInt (padLatchSeconds * 1000.0));
}

void ToneGenPage::segmentChanged (KeyStringGrid*, int)
{
    // The old segment's pads have left the screen: nothing of theirs may sound or
    // stay drawn as sounding.
    if (auto* bridge = controller())
        bridge->stopAllNotes();
    for (int pad = 0; pad < keyStringGrid.pads.size(); ++pad)
        keyStringGrid.setSelected (false, pad);
    latchedPads.clear();
    stopTimer (padRepressTimerId);
}

void ToneGenPage::repressLatchedPads()
{
    // A sustaining instrument keeps sounding by itself: only decaying ones are struck again.
    if (const auto* synth = appState().synthEngine)
        if (const auto& set = synth->getSampleSet(); !set.isEmpty() && set.firstSampleLoops())
            return;
    juce::Array<int> pads;
    for (const int pad : latchedPads)
        pads.add (pad);
    for (const int pad : pads)
        itemPressed (&keyStringGrid, pad, nullptr);
}

//==============================================================================
// Octaves.

void ToneGenPage::tonewheelOctaveUpdated (int octave)
{
    wheelOctave = octave;
    appState().config.tone_octave = octave;
    updateButtons();
}

void ToneGenPage::setWheelOctave (int octave)
{
    wheelOctave = octave;
    appState().config.tone_octave = octave;
    toneWheel.octave = octave;
    toneWheel.repaint();
}

void ToneGenPage::stepOctave (int step)
{
    if (playType == TonePlayType::keyboard)
    {
        pianoKeyboard.scrollToKey (juce::jmax (0, pianoKeyboard.getLowestVisibleKey() + step * notesPerOctave));
        return;
    }
    const int octave = wheelOctave + step;
    if (octave < lowestOctave || octave > highestOctave)
        return;
    setWheelOctave (octave);
    updateButtons();
    refreshExercisePanel();
}

void ToneGenPage::checkOctaveRange()
{
    const auto* patch = appState().currentPatch;
    if (const auto* bridge = controller(); bridge != nullptr && patch != nullptr)
    {
        const float lo = bridge->reverseTranspose (patch->min_pitch);
        const float hi = bridge->reverseTranspose (patch->max_pitch);
        if (wheelOctave >= (int)(hi / 12.0f) || wheelOctave < (int)(lo / 12.0f) - 1)
            setWheelOctave (juce::jlimit (lowestOctave, highestOctave, (int)patch->default_octave));
    }
    updateButtons();
    updateMisc();
}

void ToneGenPage::applyInstrumentRange()
{
    const auto* patch = appState().currentPatch;
    const auto* bridge = controller();
    if (patch == nullptr || bridge == nullptr)
        return;

    // Default octaves far outside the playable ones are left alone.
    float shownOctave = patch->default_octave;
    if (shownOctave > -3.0f && shownOctave < 10.0f)
    {
        const auto [lowest, highest] = writtenOctaveRange (*bridge, *patch);
        int octave = juce::jmin (juce::jmax ((int)shownOctave, lowest), highest);
        octave = juce::jlimit (lowestOctave, highestOctave, octave);
        if (wheelOctave < lowest || wheelOctave > highest)
        {
            setWheelOctave (octave);
            updateButtons();
        }
        shownOctave = (float)octave;
    }

    toneGridView.setNoteRange ((int)patch->min_pitch, (int)patch->max_pitch);
    // The keyboard keeps all 128 keys; it only scrolls to the instrument's octave.
    pianoKeyboard.scrollToKey (juce::jmax (0, (int)(12.0f * shownOctave)));
}

//==============================================================================
// The note buttons, the listen intervals and the note-name tap.

bool ToneGenPage::noteButtonClicked (juce::Button* button)
{
    auto* bridge = controller();
    auto& config = appState().config;
    if (button == &sustainButton || button == &susButton)
    {
        if (bridge != nullptr)
            bridge->setSustained (button->getToggleState());
        updateButtons();
        toneWheel.repaint();
    }
    else if (button == &chordHoldButton)
        config.piano_sustain_mode = chordHoldButton.getToggleState() ? 0 : 1;
    else if (button == &octaveDownButton)
        stepOctave (-1);
    else if (button == &octaveUpButton)
        stepOctave (1);
    else if (button == &micButton)
    {
        if (bridge != nullptr)
            bridge->setMicTrackingEnabled (micButton.getToggleState());
        // The listening controls show and hide with it (a hidden page refreshes
        // when it shows again).
        if (isShowing())
            updateButtons();
    }
    else if (button == &holdFirstButton)
    {
        if (bridge != nullptr && bridge->listenHold != holdFirstButton.getToggleState())
            bridge->listenHold = holdFirstButton.getToggleState();
    }
    else if (button == &keyFollowButton)
        config.listen_key_follow = keyFollowButton.getToggleState();
    else
        return false;
    return true;
}

void ToneGenPage::intervalChooserChanged (IntervalChooser* chooser, int index, int interval)
{
    auto& config = appState().config;
    const auto k = (size_t)juce::jlimit (0, 2, index);
    config.listenInterval[k] = (float)interval;
    // A voice that is on sounds the new interval at the next listening step.
    if (config.listenIntervalEnabled[k])
        if (auto* bridge = controller())
            bridge->trackedNote = 0.0f;

    for (auto* c = chooser != nullptr ? chooser->getParentComponent() : nullptr; c != nullptr;
         c = c->getParentComponent())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
        {
            box->dismiss();
            break;
        }
    updateButtons();
}

void ToneGenPage::noteNameTapPressed (const juce::MouseEvent& event)
{
    if (!noteNameLabel.isVisible() ||
        !noteNameLabel.getBounds().contains (event.getEventRelativeTo (this).getPosition()))
        return;
    auto* bridge = controller();
    if (bridge == nullptr)
        return;
    if (bridge->isSustained())
    {
        bridge->setSustained (false);
        return;
    }
    if (!(lastDetectedNote > 0.0f) || !std::isfinite (lastDetectedNote))
        return; // nothing heard yet

    // The detected pitch is what sounded: its nearest semitone, within the
    // instrument's range, played at the written pitch that sounds it.
    const auto [lowest, highest] = instrumentRange();
    float sounding = std::round (lastDetectedNote);
    while (lowest > sounding)
        sounding += 12.0f;
    while (sounding > highest)
        sounding -= 12.0f;
    bridge->playNoteWithVelocity (bridge->reverseTranspose (sounding), 1.0f, 0, false, allSlots, false);
    tappedNoteSounding = true;
    tappedNoteStartMs = (juce::int64) (noteClock() * 1000.0);
}

void ToneGenPage::noteNameTapReleased()
{
    if (tappedNoteSounding && (juce::int64) (noteClock() * 1000.0) - tappedNoteStartMs <= longTapMs)
        stopNote();
}

void ToneGenPage::stopNote()
{
    if (auto* bridge = controller(); bridge != nullptr && !bridge->isSustained())
        bridge->stopNote (0, false);
    tappedNoteSounding = false;
}
