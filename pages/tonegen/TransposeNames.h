#pragma once

#include <juce_core/juce_core.h>

/** How the transposition chooser names a transposition: by the concert pitch a
    written C sounds at (B♭ for -2 semitones, the key the instrument is called
    by), in the plain English names, whatever the value (beyond an octave and
    negative ones included). */
namespace TransposeNames
{
constexpr int middleC = 60;

/** "B♭" for -2, "C" for 0 and for +12. */
juce::String keyOf (int semitones);

/** The key and the signed offset: "B♭ (-2)", "C (0)", "D (+14)". */
juce::String describe (int semitones);
} // namespace TransposeNames
