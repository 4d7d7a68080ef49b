/*
 * Turns a semitone count into a note name and a signed label.
 */
#include "pages/tonegen/TransposeNames.h"

#include "model/NotationType.h"

namespace TransposeNames
{
juce::String keyOf (int semitones)
{
    // C++ keeps the sign in %, so -61 gives -1 and then 11.
    const int pitchClass = ((middleC + semitones) % 12 + 12) % 12;
    return objNoteNames[pitchClass];
}

juce::String describe (int semitones)
{
    return keyOf (semitones) + " (" + (semitones > 0 ? "+" : "") + juce::String (semitones) + ")";
}
} // namespace TransposeNames
