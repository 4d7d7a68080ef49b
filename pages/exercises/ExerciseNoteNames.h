#pragma once

#include <juce_core/juce_core.h>

class MVConfig;

/** How the exercise views name notes: at written pitch, in the global notation
    with the notation's own accidentals. Message thread. */
namespace ExerciseNoteNames
{
/** The key's pitch class 0 <= k < 12 of a key_note value. */
float pitchClass (float keyNote);

/** Semitones between concert and written pitch: the key's pitch class (taken
    from -5 to 6) in the movable-Do notations, whose names follow the key, and the
    transposition otherwise. A concert note n is written n - offset. */
int writtenPitchOffset (const MVConfig&);

/** The name with octave of a note (rounded to the nearest one). */
juce::String withOctave (float note);

/** The name without octave of a note. */
juce::String withoutOctave (int note);
} // namespace ExerciseNoteNames
