// The two drone keyboards: a key edits the drone's chord and sounds a preview;
// the engine hears of the chord once the last held key is lifted.
#include "controller/ActionBridge.h"
#include "model/MetronomePreset.h"
#include "model/TuningManager.h"
#include "pages/presets/MetroPresetEditView.h"
#include "state/AppState.h"

#include <algorithm>

namespace
{
constexpr KavoAudio::DroneNotePos presetStart{ 0, 0.0 };

bool isBlackPitchClass (int note)
{
    const int pc = (note % 12 + 12) % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}
} // namespace

MetroPresetEditView::DroneOptions MetroPresetEditView::droneOptions (MetronomePreset& p, bool countIn)
{
    if (countIn)
        return { &p.countInDroneSequencePreset, &p.sustaincountindrone,   &p.dronecountinbeatlen, &countInAddMode,
                 &countInKeyboardShown,         &countInKeyboardUpdating, &countInKeyboardState };
    return { &p.droneSequencePreset, &p.sustaindrone,        &p.dronebeatlen,    &droneAddMode,
             &droneKeyboardShown,    &droneKeyboardUpdating, &droneKeyboardState };
}

void MetroPresetEditView::rebuildEngineItems()
{
    auto& state = *AppState::getInstance();
    if (state.actionBridge == nullptr || groupIndex != state.config.current_met_group)
        return;
    if (state.config.metroAutoAdvance)
        state.actionBridge->updateAllMetronomeSequenceItems();
    else
        state.actionBridge->updateMetronomeSequenceItems (presetIndex, 1);
}

void MetroPresetEditView::handleNoteOn (juce::MidiKeyboardState* source, int, int n, float)
{
    const bool countIn = source == &countInKeyboardState;
    if ((!countIn && source != &droneKeyboardState) || (countIn ? countInKeyboardUpdating : droneKeyboardUpdating))
        return;
    auto* preset = editedPreset (false);
    if (preset == nullptr)
        return;
    const auto options = droneOptions (*preset, countIn);
    auto& sequence = options.drone->droneSequence;

    KavoAudio::DroneNote note;
    note.note = (float)n;
    note.lenBeat = *options.beatLength;
    note.lenBar = 0;
    note.fermata = *options.sustained;

    // The first key of a gesture starts a new chord; keys pressed while others are
    // held join it.
    const bool anyHeld = std::any_of (heldDroneKeys.begin(), heldDroneKeys.end(), [] (auto& k) { return k.held; });
    if (!anyHeld && !*options.addMode)
        sequence.notes.clear();

    bool removed = false;
    if (*options.addMode)
        for (auto it = sequence.notes.begin(); it != sequence.notes.end();)
            if (juce::roundToInt (it->second.note) == n)
            {
                it = sequence.notes.erase (it);
                removed = true;
            }
            else
                ++it;

    auto* bridge = AppState::getInstance()->actionBridge;
    if (!removed)
    {
        sequence.insertNote (presetStart, note, preset->getBeatsPerBarAtBeat (0));
        // A single note is the drone's key.
        if (sequence.notes.size() == 1)
        {
            sequence.keyChanges.clear();
            sequence.insertKeyChange (presetStart, preset->getBeatsPerBarAtBeat (0), { n, false, false, 0 });
        }

        const int slot = bridge != nullptr ? bridge->playNoteWithVelocity ((float)n, 1.0f, -1, false,
                                                                           ActionBridge::numVoiceSlots, false)
                                           : -1;
        auto free = std::find_if (heldDroneKeys.begin(), heldDroneKeys.end(), [] (auto& k) { return !k.held; });
        // A seventh key is not tracked: its release stops whatever sounds its note.
        if (free != heldDroneKeys.end())
            *free = { n, true, slot };
        numHeldDroneKeys =
            (int)std::count_if (heldDroneKeys.begin(), heldDroneKeys.end(), [] (auto& k) { return k.held; });
        updateDroneButtonState (countIn);
        return;
    }

    // The key took its note out of the chord, so the refresh below leaves it off
    // on the keyboard, and a key that is off reports no release: the gesture's
    // end is decided now, as its release would.
    updateDroneButtonState (countIn);
    if (!anyHeld)
        rebuildEngineItems();
}

void MetroPresetEditView::handleNoteOff (juce::MidiKeyboardState* source, int, int n, float)
{
    const bool countIn = source == &countInKeyboardState;
    if ((!countIn && source != &droneKeyboardState) || (countIn ? countInKeyboardUpdating : droneKeyboardUpdating))
        return;

    auto* bridge = AppState::getInstance()->actionBridge;
    // Each tracked key stops the slot its preview got, while that slot still
    // sounds its note (the preview may have gone to any of the slots).
    bool tracked = false;
    for (auto& key : heldDroneKeys)
        if (key.held && key.note == n)
        {
            tracked = true;
            if (bridge != nullptr && juce::isPositiveAndBelow (key.slot, ActionBridge::numVoiceSlots))
                if (const auto& v = bridge->voiceSlots[(size_t)key.slot]; v.active && v.requestedNote == n)
                    bridge->stopNote (key.slot, false);
            key = {};
        }
    numHeldDroneKeys = (int)std::count_if (heldDroneKeys.begin(), heldDroneKeys.end(), [] (auto& k) { return k.held; });

    if (numHeldDroneKeys == 0)
        rebuildEngineItems();

    if (!tracked && bridge != nullptr)
        for (int s = 0; s < ActionBridge::numVoiceSlots; ++s)
            if (const auto& v = bridge->voiceSlots[(size_t)s]; v.active && v.requestedNote == n)
                bridge->stopNote (s, false);

    updateDroneButtonState (countIn);
}

void MetroPresetEditView::updateDroneButtonState (bool countIn)
{
    auto* preset = editedPreset (false);
    if (preset == nullptr)
        return;
    const auto options = droneOptions (*preset, countIn);
    const auto& sequence = options.drone->droneSequence;
    const int beatsPerBar = preset->getBeatsPerBarAtBeat (0);
    const int transpose = AppState::getInstance()->config.transpose_note;

    juce::String text;
    *options.keyboardUpdating = true;
    options.keyboardState->allNotesOff (0);
    for (const auto& [position, note] : sequence.notes)
    {
        if (note.isRest())
        {
            text << " -";
            continue;
        }
        KavoAudio::KeyChange key;
        sequence.getKeyStateAt (position, beatsPerBar, key);
        // Written pitch; black keys spelt as the key change in force spells them.
        const int written = juce::roundToInt (note.note) - transpose;
        const auto spelling =
            isBlackPitchClass (written) ? (key.sharp ? kAccidentalsSharps : kAccidentalsFlats) : kAccidentalsOwn;
        text << " " << KavoAudio::TuningManager::getNoteName (written, gNotationType, spelling);
        if (const int shown = (int)note.note; juce::isPositiveAndBelow (shown, 128))
            options.keyboardState->noteOn (1, shown, 1.0f);
    }
    *options.keyboardUpdating = false;

    auto& button = countIn ? *countInNoteButton : *droneNoteButton;
    button.setButtonText (text);
}
