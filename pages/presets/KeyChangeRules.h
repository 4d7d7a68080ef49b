#pragma once

#include "model/KeyChange.h"

#include <juce_core/juce_core.h>

/** How the preset editor's key chooser turns one press into the drone's new key
    change. Keys are stored as the written pitch class plus the transposition in
    force when they were chosen; the chooser shows written pitch. Choosing a key
    or a mode also picks the usual spelling of that key signature, and choosing
    the accidentals may move to the mode whose signature they spell. */
namespace KeyChangeRules
{
/** The written pitch class 0..11 of a stored key under a transposition. */
int writtenPitchClass (int key, int transpose) noexcept;

/** Written pitch class `index` chosen: the key moves, the spelling follows the
    key in the stored mode. */
KavoAudio::KeyChange withKey (KavoAudio::KeyChange current, int index, int transpose) noexcept;

/** Major or minor chosen; the spelling follows the new mode when the written key
    lies in 0..11 (a key from the drone keyboard keeps its spelling). */
KavoAudio::KeyChange withMode (KavoAudio::KeyChange current, bool minor, int transpose) noexcept;

/** Flats or sharps chosen; the mode may follow when the written key lies in
    0..11. E is always spelt with sharps and F with flats. */
KavoAudio::KeyChange withAccidentals (KavoAudio::KeyChange current, bool sharp, int transpose) noexcept;

/** Temperament override 0 none, 1 equal, anything else alternate. */
KavoAudio::KeyChange withOverride (KavoAudio::KeyChange current, int value) noexcept;

/** The "Key / Temperament" button's text: the plain letter name spelt by the
    key change, lower case for minor, then " / Equal" or " / Alt". */
juce::String buttonLabel (const KavoAudio::KeyChange&, int transpose);
} // namespace KeyChangeRules
